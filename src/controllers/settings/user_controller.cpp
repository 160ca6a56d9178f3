/*
 * Runs the user accounts section of the settings: a paged, searchable list, the create, update and
 * delete requests, and the pick, crop and upload of a photo. Plain methods such as reload, add or
 * pickImage start a coroutine and return at once; results come back as signals, toasts or a
 * JavaScript callback. A successful write does not edit the list itself: it notifies the shared
 * refresh service, and the list reloads from that service's signal while the settings page is
 * current. onInit makes the first load and that subscription; onClose sets _closed, which fetches,
 * writes and uploads consult before they go on.
 */
#include "controllers/settings/user_controller.h"

#include "controllers/admin/admin_nav_controller.h"
#include "core/app_error.h"
#include "core/services/data_refresh_service.h"
#include "core/services/toast_service.h"
#include "core/utils/date_format.h"
#include "core/utils/debouncer.h"
#include "core/utils/guarded_action.h"
#include "core/utils/observable.h"
#include "data/repositories/user_repository.h"
#include "services/cropping_service.h"
#include "services/image_service.h"

#include <QColor>
#include <QDateTime>
#include <QJSEngine>
#include <QPointer>

namespace {
const QString kError = QStringLiteral("Erreur");
const QString kSuccess = QStringLiteral("Succès");
// Day first, 24-hour clock: 5 March 2024 at 2:07 in the afternoon is "05/03/2024 14:07".
const QString kDateTime = QStringLiteral("dd/MM/yyyy HH:mm");

// Gives nullptr for a type that is not registered, instead of asking the registry to find it, so
// callers must test the result.
template<class T>
T *registered()
{
    Registry &registry = Registry::instance();
    return registry.isRegistered<T>() ? registry.find<T>() : nullptr;
}

// Does nothing when no refresh service is registered; the write that called it still counts as a
// success.
void notifyUserUpdate()
{
    if (DataRefreshService *refresh = registered<DataRefreshService>())
        refresh->notifyUserUpdate();
}

/// A table cell: "-" only when the value is absent; an empty value stays empty.
QString cell(const std::optional<QString> &value)
{
    return value ? *value : QStringLiteral("-");
}

/// A details row: "Non renseigné" only when the value is absent.
QString detail(const std::optional<QString> &value)
{
    return value ? *value : QStringLiteral("Non renseigné");
}

// An absent date gives an empty text, not "-": a caller that wants a dash has to test the date
// first, as display does for "createdAtText".
QString dateText(const std::optional<QDateTime> &date)
{
    return date ? DateFormat::format(*date, kDateTime) : QString();
}
} // namespace

// The repository is looked up once, here, so one registered later is not picked up. It may stay
// null: requests test it when they run, not at construction.
UserController::UserController(QObject *parent) : QObject(parent), _debouncer(new Debouncer(this))
{
    _repository = registered<UserRepository>();
    _users.setNearEndFraction(NearEndFraction);
    _users.setErrorPrefix(QStringLiteral("Échec de la récupération des utilisateurs: "));
    // The search text and column are read when a page is requested, not when the callback is set,
    // so the request carries their values of that moment.
    _users.setPageRequest([this](int page) { return requestPage(page); });
    // The section opens on its first-load spinner.
    _users.setLoading(true);
    // The list's own signals are passed on because properties such as count and hasMore read
    // straight from _users. Connecting after setLoading(true) means that the initial loading state
    // is not announced through isLoadingChanged.
    connect(&_users, &PagedListModel::countChanged, this, &UserController::countChanged);
    connect(&_users, &PagedListModel::loadingChanged, this, &UserController::isLoadingChanged);
    connect(&_users, &PagedListModel::loadingMoreChanged, this, &UserController::isLoadingMoreChanged);
    connect(&_users, &PagedListModel::hasMoreChanged, this, &UserController::hasMoreChanged);
    connect(&_users, &PagedListModel::currentPageChanged, this, &UserController::currentPageChanged);
    connect(&_users, &PagedListModel::totalItemsChanged, this, &UserController::totalCountChanged);
}

void UserController::onInit()
{
    reload(false);
    // Without the refresh service the first page still loads, but later writes do not bring the
    // list up to date.
    if (DataRefreshService *refresh = registered<DataRefreshService>()) {
        // Passing this as the context object makes Qt drop the connection when the controller is
        // destroyed, so the lambda cannot run on a dead one.
        connect(refresh, &DataRefreshService::userUpdatesChanged, this, [this] {
            // Only the settings page shows the list: elsewhere a reload would be wasted.
            AdminNavController *nav = Registry::instance().findIfBuilt<AdminNavController>();
            // findIfBuilt can give null, in which case no page is known to be current and the
            // update is ignored.
            if (!_closed && nav && nav->currentIndex() == AdminNavController::Settings)
                reload(true);
        });
    }
}

// _closed is set first, so whatever the next calls trigger, and any coroutine that resumes later,
// already sees the controller as closed. The pending search is then cancelled, the list
// invalidated and the busy flag cleared.
void UserController::onClose()
{
    _closed = true;
    _debouncer->cancel();
    _users.invalidate();
    setUpdating(false);
}

// List -------------------------------------------------------------------------------------------

QVariantMap UserController::listQuery() const
{
    // With the text "ali", the column "all" gives {"search": "ali"} and a column such as "email"
    // gives {"email": "ali"}. An empty text gives an empty map whatever the column. The text is
    // not trimmed, so a single space counts as a search.
    QVariantMap query;
    if (!_searchQuery.isEmpty())
        query.insert(_searchColumn == QLatin1String("all") ? QStringLiteral("search") : _searchColumn, _searchQuery);
    return query;
}

QCoro::Task<QJsonValue> UserController::requestPage(int page)
{
    // Thrown inside a coroutine, the error reaches whoever awaits the page rather than the code
    // that created the task.
    if (!_repository)
        throw AppError(QStringLiteral("les utilisateurs ne sont pas disponibles"));
    QCoro::Task<QJsonObject> task = _repository->fetchUsers(page, listQuery());
    co_return QJsonValue(co_await std::move(task));
}

QCoro::Task<> UserController::fetchUsers(bool reset)
{
    if (_closed)
        co_return;
    // One fetch at a time: a reload asked for while one is in flight is dropped, not queued.
    if (_users.isFetching())
        co_return;
    QCoro::Task<> task = _users.fetch(reset);
    co_await std::move(task);
}

// Starts the fetch without awaiting it, so the list is not yet up to date when this returns.
void UserController::reload(bool reset)
{
    startAction(fetchUsers(reset), QStringLiteral("Loading the users stopped:"));
}

void UserController::loadMore()
{
    reload(false);
}

bool UserController::loadMoreIfNeeded(qreal position, qreal extent, qreal viewSize)
{
    if (_closed || _users.isFetching())
        return false;
    return _users.loadMoreIfNeeded(position, extent, viewSize);
}

// The text is stored at once but the request waits for the debouncer. The delayed call captures no
// text: listQuery reads _searchQuery when the request is made, so it uses the latest typing.
void UserController::filterBySearch(const QString &text)
{
    if (_closed)
        return;
    setObservable(this, _searchQuery, text, &UserController::searchQueryChanged);
    _debouncer->call([this] { reload(true); });
}

// A column is chosen in one step, unlike typed text, so the reload is asked for immediately and
// skips the debouncer.
void UserController::updateSearchColumn(const QString &column)
{
    if (_closed)
        return;
    setObservable(this, _searchColumn, column, &UserController::searchColumnChanged);
    reload(true);
}

void UserController::toggleViewMode()
{
    _isTableView = !_isTableView;
    emit isTableViewChanged();
}

// Writes -----------------------------------------------------------------------------------------

void UserController::setUpdating(bool value)
{
    // Announced through isLoadingChanged because isLoading is true when either the list is loading
    // or _updating is set.
    setObservable(this, _updating, value, &UserController::isLoadingChanged);
}

// The map is copied into the coroutine's by-value parameter, so it stays valid after the caller's
// own map is gone. update relies on the same copy.
void UserController::add(const QVariantMap &body)
{
    startAction(addUser(body), QStringLiteral("Adding a user stopped:"));
}

void UserController::update(int id, const QVariantMap &body)
{
    startAction(updateUser(id, body), QStringLiteral("Updating a user stopped:"));
}

void UserController::remove(int id)
{
    startAction(deleteUser(id), QStringLiteral("Deleting a user stopped:"));
}

QCoro::Task<> UserController::addUser(QVariantMap body)
{
    UserRepository *repository = _repository;
    // No busy callback is given here, so adding a user leaves isLoading alone, unlike updateUser.
    ActionReport report(QStringLiteral("Échec de l'ajout: "));
    // The captures live in the lambda object, not in the coroutine's frame, so that object must
    // outlive the steps; it is moved into runAction for that reason. Keep body and repository
    // captured by value.
    auto steps = [this, body, repository](const ActionGuard &guard) -> QCoro::Task<> {
        if (!repository)
            throw AppError(QStringLiteral("les utilisateurs ne sont pas disponibles"));
        QCoro::Task<QJsonObject> task = guard(repository->createUser(body));
        // A failed request throws here, which skips the notification, userSaved and the success
        // toast.
        co_await std::move(task);
        notifyUserUpdate();
        emit userSaved();
        ToastService::showSuccess(kSuccess, QStringLiteral("Utilisateur ajouté"));
    };
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

QCoro::Task<> UserController::updateUser(int id, QVariantMap body)
{
    UserRepository *repository = _repository;
    // The callback ties the busy state of the update to _updating, and through it to isLoading.
    ActionReport report(QStringLiteral("Échec de la mise à jour: "), [this](bool busy) { setUpdating(busy); });
    auto steps = [this, id, body, repository](const ActionGuard &guard) -> QCoro::Task<> {
        if (!repository)
            throw AppError(QStringLiteral("les utilisateurs ne sont pas disponibles"));
        QCoro::Task<QJsonObject> task = guard(repository->updateUser(id, body));
        co_await std::move(task);
        notifyUserUpdate();
        emit userSaved();
        ToastService::showSuccess(kSuccess, QStringLiteral("Utilisateur mis à jour"));
    };
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

QCoro::Task<> UserController::deleteUser(int id)
{
    QPointer<UserController> self(this);
    UserRepository *repository = _repository;
    // The outcome is kept in a flag so that the controller can be checked once, after the try
    // block, for success and failure alike.
    bool deleted = false;
    try {
        if (!repository)
            throw AppError(QStringLiteral("les utilisateurs ne sont pas disponibles"));
        QCoro::Task<> task = repository->deleteUser(id);
        co_await std::move(task);
        deleted = true;
    } catch (const std::exception &) {
    }
    // self must be tested first: _closed is a member and cannot be read once the controller is
    // destroyed.
    if (!self || _closed)
        co_return;
    if (!deleted) {
        // The bare text: the failure's own words are not shown here.
        ToastService::showError(kError, QStringLiteral("Échec de la suppression"));
        co_return;
    }
    notifyUserUpdate();
    ToastService::showSuccess(kSuccess, QStringLiteral("Utilisateur supprimé"));
}

void UserController::setUpload(double progress, const QString &message)
{
    // Exact comparison works because the values passed in are the literals 0.5 and 0.0, both
    // represented exactly in a double.
    if (progress == _uploadProgress && message == _uploadMessage)
        return;
    _uploadProgress = progress;
    _uploadMessage = message;
    emit uploadChanged();
}

QCoro::Task<std::optional<QString>> UserController::uploadImage(QByteArray bytes)
{
    QPointer<UserController> self(this);
    setUpload(0.5, QStringLiteral("Téléchargement de la photo..."));
    // The millisecond clock keeps names apart, as in "avatar_1700000000000.jpg"; the extension is
    // fixed and not derived from the bytes.
    const QString name = QStringLiteral("avatar_%1.jpg").arg(QDateTime::currentMSecsSinceEpoch());
    UserRepository *repository = _repository;
    std::optional<QString> url;
    try {
        if (repository) {
            QCoro::Task<std::optional<QString>> task = repository->uploadAvatar(name, std::move(bytes));
            url = co_await std::move(task);
        }
    } catch (const std::exception &) {
        // Silent by design: the avatar simply stays as it was.
        url.reset();
    }
    if (!self)
        co_return std::nullopt;
    // Reset before the outcome is looked at, so the progress and its message are cleared after a
    // success, a failure or a close.
    setUpload(0.0, QString());
    // An empty address counts as no address, so callers need only test whether the optional holds
    // a value.
    if (_closed || (url && url->isEmpty()))
        co_return std::nullopt;
    co_return url;
}

void UserController::pickImage(const QJSValue &onUploaded, const QJSValue &onCropped)
{
    startAction(pickAndUpload(onUploaded, onCropped), QStringLiteral("Picking a user photo stopped:"));
}

void UserController::uploadCropped(const QByteArray &bytes, const QJSValue &onUploaded)
{
    startAction(uploadAndAnswer(bytes, onUploaded), QStringLiteral("Uploading a user photo stopped:"));
}

QCoro::Task<> UserController::pickAndUpload(QJSValue onUploaded, QJSValue onCropped)
{
    QPointer<UserController> self(this);
    // The ratio 1.0 makes the crop square.
    const CropOptions options = CropOptions::defaults().copyWith(1.0, QColor(0x63, 0x66, 0xF1), true, CropOptions::Gallery);
    QCoro::Task<std::optional<QByteArray>> crop = CroppingService::pickAndCrop(options);
    const std::optional<QByteArray> bytes = co_await std::move(crop);
    if (!self || _closed)
        co_return;
    // Called before the bytes are examined, so it also runs after a cancelled pick. The default
    // argument is an undefined QJSValue, which is not callable and is skipped.
    if (onCropped.isCallable())
        onCropped.call();
    if (!bytes || bytes->isEmpty())
        co_return;
    QCoro::Task<> task = uploadAndAnswer(*bytes, onUploaded);
    co_await std::move(task);
}

QCoro::Task<> UserController::uploadAndAnswer(QByteArray bytes, QJSValue onUploaded)
{
    QPointer<UserController> self(this);
    QCoro::Task<std::optional<QString>> task = uploadImage(std::move(bytes));
    const std::optional<QString> url = co_await std::move(task);
    // No callback reports a failure: without an address onUploaded is simply not called.
    if (!self || !url)
        co_return;
    if (onUploaded.isCallable())
        onUploaded.call({QJSValue(*url)});
}

// Display ----------------------------------------------------------------------------------------

QString UserController::deleteText(const User &user)
{
    const QString name = user.fullName().isEmpty() ? user.email() : user.fullName();
    return QStringLiteral("Voulez-vous vraiment supprimer l'utilisateur ") + name
           + QStringLiteral(" ?\nCette action est irréversible.");
}

QVariantMap UserController::display(const User &user)
{
    const QString fullName = user.fullName();
    const QString photo = user.photo().value_or(QString());
    // Absent values differ by key: "telephone" gives "-", "telephoneDetail" gives "Non renseigné",
    // while the created and updated details give an empty text. For id 12 and the name "alice",
    // "idText" is "#12" and "initial" is "A"; without them they are "-" and "?".
    return {
        {QStringLiteral("id"), user.id() ? QVariant(*user.id()) : QVariant()},
        {QStringLiteral("idText"), user.id() ? QStringLiteral("#%1").arg(*user.id()) : QStringLiteral("-")},
        {QStringLiteral("fullName"), fullName},
        {QStringLiteral("initial"), fullName.isEmpty() ? QStringLiteral("?") : fullName.left(1).toUpper()},
        {QStringLiteral("email"), user.email()},
        // A stored path such as "/uploads/a.jpg" is completed with the server's address.
        {QStringLiteral("photoUrl"), photo.isEmpty() ? QString() : ImageService::normalizeUrl(photo)},
        {QStringLiteral("isAdmin"), user.isAdmin()},
        {QStringLiteral("roleText"), user.isAdmin() ? QStringLiteral("Admin") : QStringLiteral("Staff")},
        {QStringLiteral("detailRoleText"), user.isAdmin() ? QStringLiteral("Administrateur") : QStringLiteral("Staff")},
        {QStringLiteral("roleColor"), user.isAdmin() ? QStringLiteral("#EF4444") : QStringLiteral("#3B82F6")},
        {QStringLiteral("isActive"), user.isActive()},
        {QStringLiteral("statusColor"), user.isActive() ? QStringLiteral("#10B981") : QStringLiteral("#9E9E9E")},
        {QStringLiteral("statusText"), user.isActive() ? QStringLiteral("Actif") : QStringLiteral("Inactif")},
        {QStringLiteral("telephone"), cell(user.telephone())},
        {QStringLiteral("cin"), cell(user.cin())},
        {QStringLiteral("adresse"), cell(user.adresse())},
        {QStringLiteral("createdAtText"), user.createdAt() ? dateText(user.createdAt()) : QStringLiteral("-")},
        {QStringLiteral("createdByText"), cell(user.createdBy())},
        {QStringLiteral("telephoneDetail"), detail(user.telephone())},
        {QStringLiteral("cinDetail"), detail(user.cin())},
        {QStringLiteral("adresseDetail"), detail(user.adresse())},
        {QStringLiteral("createdAtDetail"), dateText(user.createdAt())},
        {QStringLiteral("createdByDetail"), user.createdBy().value_or(QString())},
        {QStringLiteral("updatedAtDetail"), dateText(user.updatedAt())},
        {QStringLiteral("updatedByDetail"), user.updatedBy().value_or(QString())},
        {QStringLiteral("deleteText"), deleteText(user)},
    };
}

#include "moc_user_controller.cpp"
