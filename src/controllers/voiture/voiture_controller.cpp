/*
 * Keeps the fleet list, the car form, and the photos, documents and maintenance records of single
 * cars. The paged model pulls its pages through requestPage, which builds its query from the
 * current search and alert filter. Form saves and deletions run as guarded actions and then tell
 * DataRefreshService, whose car signal reloads the list while the settings page is showing. Writes
 * to one car go through writeCar, which sends the change, reloads that car and shows the result.
 * The start... methods, save and remove turn plain or QVariant arguments into these coroutines
 * without waiting for them. The _closed flag, set in onClose, is what callbacks and resumed
 * coroutines test before touching the page's state.
 */
#include "controllers/voiture/voiture_controller.h"

#include "controllers/batch_upload.h"

#include "controllers/admin/admin_nav_controller.h"
#include "controllers/voiture/fleet_format.h"
#include "core/app_error.h"
#include "core/navigator.h"
#include "core/services/data_refresh_service.h"
#include "core/utils/debouncer.h"
#include "core/utils/guarded_action.h"
#include "core/utils/observable.h"
#include "core/utils/number_format.h"
#include "core/services/toast_service.h"
#include "core/utils/iso_date.h"
#include "data/repositories/voiture_repository.h"
#include "services/asset_opener.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>

namespace {
const QString kError = QStringLiteral("Erreur");
const QString kSuccess = QStringLiteral("Succès");
const QString kAdded = QStringLiteral("Véhicule ajouté ✅");
const QString kUpdated = QStringLiteral("Véhicule mis à jour ✅");
const QString kDeleted = QStringLiteral("Véhicule supprimé");

// The trailing slash matters, because carIri appends the id directly.
const QString kVoituresPath = QStringLiteral("/api/voitures/");

// The reference to a car used in request bodies: id 12 gives "/api/voitures/12".
QString carIri(int id)
{
    return kVoituresPath + QString::number(id);
}

/// A picked file from QML: a PickedFile value, or a local path or file URL.
std::optional<PickedFile> pickedFileOf(const QVariant &value)
{
    // canConvert alone would also accept a type that merely has a conversion to PickedFile, so the
    // exact type is compared too.
    if (value.canConvert<PickedFile>() && value.metaType() == QMetaType::fromType<PickedFile>())
        return value.value<PickedFile>();
    QString text = value.toString();
    if (value.metaType() == QMetaType::fromType<QUrl>())
        text = value.toUrl().toLocalFile();
    else if (text.startsWith(QLatin1String("file:")))
        text = QUrl(text).toLocalFile();
    if (text.isEmpty())
        return std::nullopt;
    return PickedFile::fromPath(text);
}

// Keeps the order of the picks and drops the entries that give no file, so the result can be
// shorter than the input. Callers that need at least one file must test this result and not the
// raw list.
QList<PickedFile> pickedFilesOf(const QVariantList &values)
{
    QList<PickedFile> files;
    for (const QVariant &value : values) {
        if (const std::optional<PickedFile> file = pickedFileOf(value))
            files.append(*file);
    }
    return files;
}

// Does nothing when no refresh service is registered. It uses no controller state, so a coroutine
// may call it after the controller is gone.
void notifyCarUpdate()
{
    if (Registry::instance().isRegistered<DataRefreshService>())
        Registry::instance().find<DataRefreshService>()->notifyCarUpdate();
}
} // namespace

// Declares the form's fields, looks up the repository and wires the paged model. The model's
// signals are forwarded one by one so that bindings on this controller follow the list.
// isLoadingChanged has a second source, setWriting, because writes to a car count as loading too.
VoitureController::VoitureController(QObject *parent) : FormController(parent), _debouncer(new Debouncer(this))
{
    // A plate of blanks counts as filled; an empty price is 0.
    addField(Field::textField(MatriculeKey, QStringLiteral("Matricule"))
                 .required(QStringLiteral("Champs requis"), QStringLiteral("Le matricule est obligatoire")));
    addField(Field::textField(MarqueKey, QStringLiteral("Marque")));
    addField(Field::textField(ModeleKey, QStringLiteral("Modèle")));
    addField(Field::decimalField(PrixKey, QStringLiteral("Prix par jour (DH)"), 0.0));
    Registry &registry = Registry::instance();
    // Looked up once, here: a repository registered later is not picked up by this instance, and
    // hasRepository then keeps the list from loading.
    if (registry.isRegistered<VoitureRepository>())
        _repository = registry.find<VoitureRepository>();
    _cars.setNearEndFraction(NearEndFraction);
    _cars.setErrorPrefix(QStringLiteral("Impossible de charger la flotte: "));
    // The model decides when a page is needed and calls back here. The query is built at that
    // moment, so each page is asked for with the filters then in force.
    _cars.setPageRequest([this](int page) { return requestPage(page); });
    connect(&_cars, &PagedListModel::loadingChanged, this, &VoitureController::isLoadingChanged);
    connect(&_cars, &PagedListModel::loadingMoreChanged, this, &VoitureController::isLoadingMoreChanged);
    connect(&_cars, &PagedListModel::totalItemsChanged, this, &VoitureController::totalCountChanged);
    connect(&_cars, &PagedListModel::currentPageChanged, this, &VoitureController::currentPageChanged);
    connect(&_cars, &PagedListModel::hasMoreChanged, this, &VoitureController::hasMoreChanged);
}

// Starts the first load before any listening begins, then follows the navigation and the car
// updates. Both services are optional; without them the list still loads but does not refresh by
// itself.
void VoitureController::onInit()
{
    reload(false);
    watchSettingsPage();
    Registry &registry = Registry::instance();
    if (registry.isRegistered<DataRefreshService>()) {
        // An update that arrives while another admin page is showing is ignored here rather than
        // queued. The reload starts over from the first page's state, since a changed fleet can
        // shift rows between pages.
        connect(registry.find<DataRefreshService>(), &DataRefreshService::carUpdatesChanged, this, [this] {
            if (_settingsPageVisible && !_closed)
                reload(true);
        });
    }
}

// The flag is set first so that whatever the later steps set off already sees the controller as
// closed. The pending search is cancelled because it would otherwise call reload after the page
// has gone.
void VoitureController::onClose()
{
    _closed = true;
    _debouncer->cancel();
    _cars.invalidate();
    clearTexts();
}

// Without an AdminNavController the visibility flag keeps its present value, and only
// setSettingsPageVisible called from elsewhere changes it.
void VoitureController::watchSettingsPage()
{
    Registry &registry = Registry::instance();
    if (!registry.isRegistered<AdminNavController>())
        return;
    auto *nav = registry.find<AdminNavController>();
    const auto follow = [this, nav] { setSettingsPageVisible(nav->currentIndex() == AdminNavController::Settings); };
    connect(nav, &AdminNavController::currentIndexChanged, this, follow);
    // The signal reports changes only, so the current index is read once by hand; otherwise a
    // controller created while Settings is already open would not know it.
    follow();
}

// Throws when there is no repository, which hands the model a failure to report instead of an
// empty page. The usual entry points test hasRepository before they reach this.
QCoro::Task<QJsonValue> VoitureController::requestPage(int page)
{
    if (!_repository)
        throw AppError(QStringLiteral("la flotte n'est pas disponible"));
    QCoro::Task<QJsonObject> task = _repository->fetchCars(listQuery(), page);
    co_return QJsonValue(co_await std::move(task));
}

// Builds the query for one page. With the column "all" the text "abc" is sent as search=abc; with
// the column "marque" it becomes marque=abc, because the column name itself serves as the
// parameter name. An empty text adds no search parameter.
QVariantMap VoitureController::listQuery() const
{
    QVariantMap query;
    if (!_searchQuery.isEmpty())
        query.insert(_searchColumn == QLatin1String("all") ? QStringLiteral("search") : _searchColumn, _searchQuery);
    // "Tous" means no filter and is left out of the request. It must stay the same text as the
    // first entry of alertFilterOptions.
    if (_alertFilter != QLatin1String("Tous"))
        query.insert(QStringLiteral("alert"), _alertFilter);
    query.insert(QStringLiteral("itemsPerPage"), PageSize);
    return query;
}

// The awaitable form of reload, for callers that need to know when the page has arrived.
QCoro::Task<> VoitureController::fetchCars(bool reset)
{
    if (_closed || !hasRepository())
        co_return;
    QCoro::Task<> task = _cars.fetch(reset);
    co_await std::move(task);
}

// Starts a fetch without waiting for it. _closed is tested before hasRepository because the latter
// logs a warning, which would be noise once the page is closed.
void VoitureController::reload(bool reset)
{
    if (!_closed && hasRepository())
        _cars.fetch(reset);
}

void VoitureController::loadMore()
{
    if (!_closed && hasRepository())
        _cars.loadMore();
}

// Logs on each failed test, so it belongs last in a condition.
bool VoitureController::hasRepository() const
{
    // Pages opened without the data layer (start-up without repositories) stay quiet.
    if (!_repository)
        qWarning() << "VoitureController: no VoitureRepository registered, the fleet is not loaded";
    return _repository != nullptr;
}

// The text is stored at once so that bindings follow the typing, while the request waits for the
// debouncer. The delayed call reads _searchQuery when it runs, so it sends the newest text and not
// the one that scheduled it.
void VoitureController::filterBySearch(const QString &text)
{
    setObservable(this, _searchQuery, text, &VoitureController::searchQueryChanged);
    _debouncer->call([this] { reload(true); });
}

// Reloads at once, without the debouncer, since choosing a column is a single act and not a run of
// keystrokes. The reload happens even when the column is unchanged.
void VoitureController::updateSearchColumn(const QString &column)
{
    setObservable(this, _searchColumn, column, &VoitureController::searchColumnChanged);
    reload(true);
}

void VoitureController::setAlertFilter(const QString &filter)
{
    setObservable(this, _alertFilter, filter, &VoitureController::alertFilterChanged);
    reload(true);
}

// These texts are both shown and sent: apart from "Tous", the chosen one goes unchanged into the
// "alert" parameter. Rewording an entry therefore changes the request.
QStringList VoitureController::alertFilterOptions()
{
    return {QStringLiteral("Tous"),        QStringLiteral("Assurance"),   QStringLiteral("Visite Technique"),
            QStringLiteral("Vignette"),    QStringLiteral("Carte Grise"), QStringLiteral("Maintenance")};
}

void VoitureController::toggleViewMode()
{
    _isTableView = !_isTableView;
    emit isTableViewChanged();
}

void VoitureController::setSettingsPageVisible(bool visible)
{
    setObservable(this, _settingsPageVisible, visible, &VoitureController::settingsPageVisibleChanged);
}

// Puts the form back into creation mode: with no edited car, saveCar creates instead of updating.
// A new car starts out as rentable.
void VoitureController::resetForm()
{
    _editedCar.reset();
    emit editedCarChanged();
    _isRentable = true;
    clearTexts();
}

// A value that cannot be read as a car leaves the form as it was.
void VoitureController::editCar(const QVariant &car)
{
    if (const std::optional<Voiture> value = Voiture::fromVariant(car))
        editCar(*value);
}

// Fills the form from the car and remembers it, since its id is what later makes saveCar an
// update. The price is turned into text because the field holds what is typed; formBody reads it
// back as a number.
void VoitureController::editCar(const Voiture &car)
{
    _editedCar = car;
    emit editedCarChanged();
    _isRentable = car.rentable();
    setTexts({{MatriculeKey, car.matricule()},
              {MarqueKey, car.marque()},
              {ModeleKey, car.modele()},
              {PrixKey, NumberFormat::shortestDecimal(car.prixParJour())}});
}

// The request body for both creating and updating. The price goes out as a number, 0 when the
// field is empty, while the other three fields go out as text.
QVariantMap VoitureController::formBody() const
{
    return {{MatriculeKey, matricule()},
            {MarqueKey, marque()},
            {ModeleKey, modele()},
            {PrixKey, decimal(PrixKey).value_or(0.0)},
            {QStringLiteral("rentable"), _isRentable}};
}

// Creates or updates the car, depending on whether the edited car has an id. The isSaving flag
// follows the action through the report's callback.
QCoro::Task<> VoitureController::saveCar()
{
    // A missing plate or a price that is not a number is refused before anything is sent.
    if (!checkBeforeSave())
        co_return;
    // The edited car, the mode and the body are copied before anything is sent, so typing or
    // opening another car during the request cannot change what is being saved.
    const std::optional<Voiture> edited = _editedCar;
    // An edited car without an id counts as new, so the update branch below always has an id to
    // dereference.
    const bool creating = !edited || !edited->id();
    const QVariantMap body = formBody();
    VoitureRepository *repository = _repository;
    ActionReport report(QStringLiteral("Échec de l'enregistrement: "), [this](bool busy) { setSaving(busy); });
    auto steps = [this, edited, creating, body, repository](const ActionGuard &guard) -> QCoro::Task<> {
        if (!repository)
            throw AppError(QStringLiteral("la flotte n'est pas disponible"));
        if (creating) {
            QCoro::Task<QJsonObject> task = repository->createCar(body);
            co_await std::move(task);
        } else {
            QCoro::Task<QJsonObject> task = repository->updateCar(*edited->id(), body);
            co_await std::move(task);
        }
        // The server holds the change whether or not this controller is still there.
        notifyCarUpdate();
        // The guard turns false once the controller is closed or gone, and then nothing may be
        // emitted from it. The toast needs no controller and is shown either way.
        if (guard)
            emit carSaved();
        ToastService::showSuccess(kSuccess, creating ? kAdded : kUpdated);
    };
    // Named, not a temporary inside co_await: GCC 12 destroys such temporaries twice.
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

// Deletes a car on the server and announces it. The row is not taken out of the list here; it goes
// with the next reload.
QCoro::Task<> VoitureController::deleteCar(int id)
{
    VoitureRepository *repository = _repository;
    ActionReport report(QStringLiteral("Impossible de supprimer: "));
    // Captures the id and the repository but not the controller, so a deletion already sent can
    // finish and be announced after the page has closed.
    auto steps = [id, repository](const ActionGuard &) -> QCoro::Task<> {
        if (!repository)
            throw AppError(QStringLiteral("la flotte n'est pas disponible"));
        QCoro::Task<> task = repository->deleteCar(id);
        co_await std::move(task);
        notifyCarUpdate();
        ToastService::showSuccess(kSuccess, kDeleted);
    };
    // Named, not a temporary inside co_await: GCC 12 destroys such temporaries twice.
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

// For callers that cannot await: the coroutine runs on its own, and the text labels the log entry
// if it stops on an error.
void VoitureController::save()
{
    startAction(saveCar(), QStringLiteral("Saving a car stopped:"));
}

void VoitureController::remove(int id)
{
    startAction(deleteCar(id), QStringLiteral("Deleting a car stopped:"));
}

// Without an edited car this is an invalid QVariant, which QML sees as undefined.
QVariant VoitureController::editedCarValue() const
{
    return _editedCar ? QVariant::fromValue(*_editedCar) : QVariant();
}

void VoitureController::setMatricule(const QString &value)
{
    setText(MatriculeKey, value);
}

void VoitureController::setMarque(const QString &value)
{
    setText(MarqueKey, value);
}

void VoitureController::setModele(const QString &value)
{
    setText(ModeleKey, value);
}

void VoitureController::setPrix(const QString &value)
{
    setText(PrixKey, value);
}

// The switch is not a text field, so it announces itself through formChanged.
void VoitureController::setRentable(bool value)
{
    setObservable(this, _isRentable, value, &VoitureController::formChanged);
}

void VoitureController::setSaving(bool value)
{
    setObservable(this, _isSaving, value, &VoitureController::isSavingChanged);
}

// One car's photos, documents and maintenance records ------------------------------------------

std::optional<Voiture> VoitureController::findCar(int id) const
{
    // Looks only through the cars already held and sends no request, so a car on a page not loaded
    // yet is not found. The id is optional, and a car without one equals no number.
    for (const Voiture &car : allItems()) {
        if (car.id() == id)
            return car;
    }
    return std::nullopt;
}

// The page receives this controller and the id rather than a copy of the car, so it can ask
// carById again after a refresh.
void VoitureController::openCar(int id)
{
    static const QUrl page(
        QStringLiteral("qrc:/Zorlen/ui/views/admin/settings/settings_sections/components/VoitureDetailsView.qml"));
    Navigator::instance().pushPage(page, {{QStringLiteral("controller"), QVariant::fromValue(this)},
                                          {QStringLiteral("voitureId"), id}});
}

QVariant VoitureController::carById(int id) const
{
    const std::optional<Voiture> car = findCar(id);
    return car ? QVariant::fromValue(*car) : QVariant();
}

// Picks the car a write belongs to: the id given, otherwise the id of the car in the form,
// otherwise 0. For example, no id with car 7 being edited gives 7.
int VoitureController::carIdOr(std::optional<int> carId) const
{
    if (carId)
        return *carId;
    return _editedCar && _editedCar->id() ? *_editedCar->id() : 0;
}

// Reloads one car and puts it into the list. A failure is logged and not thrown on, so writeCar,
// which awaits this after a write that succeeded, still goes on to its success message.
QCoro::Task<> VoitureController::refreshCar(int id)
{
    QPointer<VoitureController> self(this);
    VoitureRepository *repository = _repository;
    if (!repository || _closed)
        co_return;
    try {
        QCoro::Task<QJsonObject> task = repository->fetchCar(id);
        const QJsonObject json = co_await std::move(task);
        // The controller may have been destroyed during the request. The QPointer must be tested
        // first, because reading _closed already needs a living object.
        if (!self || _closed)
            co_return;
        const Voiture car = Voiture::fromJson(json);
        // The row is looked up after the answer and not before, since the list may have been
        // reloaded or extended in the meantime.
        const QList<Voiture> &items = _cars.items();
        const auto found = std::find_if(items.begin(), items.end(), [id](const Voiture &c) { return c.id() == id; });
        // A car found in the third row is replaced at index 2, without disturbing its neighbours.
        // One that is not among the loaded rows is appended, so that findCar can return it
        // afterwards.
        if (found != items.end())
            _cars.replaceAt(static_cast<int>(found - items.begin()), car);
        else
            _cars.append({car});
        // The form's car gets the new data but the typed texts are not filled in again, so unsaved
        // input survives a refresh.
        if (_editedCar && _editedCar->id() == id) {
            _editedCar = car;
            emit editedCarChanged();
        }
        emit carRefreshed(id);
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("Error refreshing car %1: %2").arg(id).arg(actionFailureText(error));
    }
}

// Fetches a car without touching the list, the form or any signal. A missing repository and a
// failed request look the same to the caller: no value.
QCoro::Task<std::optional<Voiture>> VoitureController::fetchCarAlone(int id)
{
    VoitureRepository *repository = _repository;
    if (!repository)
        co_return std::nullopt;
    try {
        QCoro::Task<QJsonObject> task = repository->fetchCar(id);
        const QJsonObject json = co_await std::move(task);
        co_return Voiture::fromJson(json);
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("Error refreshing car %1: %2").arg(id).arg(actionFailureText(error));
    }
    co_return std::nullopt;
}

// Uploads one file and returns its address, or nothing on failure. The errors raised below are
// caught here and shown as a toast, so the caller sees an empty result rather than an exception.
QCoro::Task<std::optional<QString>> VoitureController::uploadFile(const PickedFile &file)
{
    QPointer<VoitureController> self(this);
    VoitureRepository *repository = _repository;
    // Name and bytes are copied before the first co_await. A coroutine does not keep the object
    // behind a reference parameter alive, so `file` must not be read after that point.
    QString name = file.name();
    QByteArray bytes = file.bytes();
    // The file is read from where it was picked when its bytes were not kept.
    if (bytes.isEmpty() && !file.path().isEmpty()) {
        // The whole file is read into memory. One that cannot be opened leaves the bytes empty and
        // is refused below, as is a file of zero length.
        QFile disk(file.path());
        if (disk.open(QIODevice::ReadOnly))
            bytes = disk.readAll();
        if (name.isEmpty())
            name = QFileInfo(file.path()).fileName();
    }
    try {
        if (!repository)
            throw AppError(QStringLiteral("la flotte n'est pas disponible"));
        if (bytes.isEmpty())
            throw AppError(QStringLiteral("fichier illisible: ") + name);
        QCoro::Task<std::optional<QString>> task = repository->uploadFile(name, bytes);
        const std::optional<QString> url = co_await std::move(task);
        // An upload without an address in the answer is useless to the record that should point to
        // it, so it counts as a failure.
        if (!url)
            throw AppError(QStringLiteral("réponse sans adresse"));
        co_return url;
    } catch (const std::exception &error) {
        // After the controller has closed the failure stays silent; the empty result still tells
        // the caller.
        if (self && !_closed)
            ToastService::showError(kError, QStringLiteral("Upload failed: ") + actionFailureText(error));
    }
    co_return std::nullopt;
}

// Counts writes instead of keeping a flag, so overlapping ones do not end each other's busy state.
// With the list idle, two writes give 0, 1, 2, 1, 0, and isLoadingChanged is emitted on the first
// and last step only. The lower bound of 0 absorbs an end without a matching start.
void VoitureController::setWriting(bool busy)
{
    const bool before = isLoading();
    _writes = std::max(0, _writes + (busy ? 1 : -1));
    if (before != isLoading())
        emit isLoadingChanged();
}

void VoitureController::setUpload(qreal progress, const QString &message)
{
    setObservable(this, _uploadProgress, progress, &VoitureController::uploadProgressChanged);
    setObservable(this, _uploadMessage, message, &VoitureController::uploadMessageChanged);
}

// Runs a batch of uploads, reporting progress through setUpload, and returns how many records were
// created. The guard is held by reference, so the caller has to keep it alive until this task has
// finished.
QCoro::Task<int> VoitureController::uploadBatch(QList<PickedFile> files, QString label,
                                                std::function<QCoro::Task<>(QString url)> record,
                                                const ActionGuard &guard)
{
    // Handed to the batch, which does the counting. It lives in this coroutine's frame and so
    // stays valid while the batch is suspended.
    int created = 0;
    // Kept as a named local because its callbacks are used for as long as the run lasts; it must
    // not be destroyed before the co_await below has finished.
    const BatchUpload batch{[this](double progress, const QString &caption) { setUpload(progress, caption); },
                            [this](const PickedFile &file) { return uploadFile(file); }, std::move(record),
                            [&guard] { guard.check(); }, label};
    QCoro::Task<> sending = batch.run(std::move(files), created);
    co_await std::move(sending);
    co_return created;
}

// The common course of writes to one car: send the change, reload the car, tell the rest of the
// application if asked, then show the message. The write returns its success text; an empty text
// means nothing was changed, and the action then ends without a reload or a message.
QCoro::Task<> VoitureController::writeCar(int carId, ActionReport report, CarWrite write, bool tellFleet)
{
    VoitureRepository *repository = _repository;
    // The write is moved into this closure because a coroutine lambda reaches its captures through
    // the closure object. If that were destroyed while the write is suspended, the captures would
    // go with it.
    auto steps = [this, carId, repository, write = std::move(write), tellFleet](const ActionGuard &guard) -> QCoro::Task<> {
        if (!repository)
            throw AppError(QStringLiteral("la flotte n'est pas disponible"));
        QCoro::Task<QString> writing = write(*repository, guard);
        const QString done = co_await std::move(writing);
        if (done.isEmpty())
            co_return;
        // The reload works on this controller's list, so the action stops here if the controller
        // was closed during the write. The change itself has already been sent.
        guard.check();
        QCoro::Task<> refresh = refreshCar(carId);
        co_await guard(std::move(refresh));
        // Comes after the reload, so a listener that reacts to the update finds the fresh car in
        // this list. setAsMainImage asks for it, because the main photo also appears outside the
        // car's page.
        if (tellFleet)
            notifyCarUpdate();
        ToastService::showSuccess(kSuccess, done);
    };
    // Named, not a temporary inside co_await: GCC 12 destroys such temporaries twice.
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

// The busy callback for uploads with progress. When the action ends, progress and caption are
// cleared, so the next upload does not start with the old ones showing.
std::function<void(bool)> VoitureController::writingFlag()
{
    return [this](bool busy) {
        setWriting(busy);
        if (!busy)
            setUpload(0.0, QString());
    };
}

// Uploads the files and creates one document record for each address obtained, with the same type,
// expiry and notes. The arguments are taken by value because the coroutine outlives the call that
// started it.
QCoro::Task<> VoitureController::uploadCarDocuments(int carId, QList<PickedFile> files, QString type, QDateTime expiry,
                                                    QString notes)
{
    auto write = [this, carId, files, type, expiry, notes](VoitureRepository &repository,
                                                           const ActionGuard &guard) -> QCoro::Task<QString> {
        const QVariantMap base{{QStringLiteral("voiture"), carIri(carId)},
                               {QStringLiteral("typeDocument"), type},
                               {QStringLiteral("dateExpiration"), IsoDate::toIsoDate(expiry)},
                               {QStringLiteral("notes"), notes}};
        // Each record starts from a fresh copy of the common fields and adds its own address, so
        // one file's path cannot end up in another's record.
        auto record = [&repository, base](QString url) -> QCoro::Task<> {
            QVariantMap body = base;
            body.insert(QStringLiteral("filePath"), url);
            QCoro::Task<QJsonObject> task = repository.addCarDocument(body);
            co_await std::move(task);
        };
        QCoro::Task<int> batch = uploadBatch(files, QStringLiteral("Envoi du document %1 sur %2..."), record, guard);
        const int created = co_await std::move(batch);
        // With no record created the empty text keeps writeCar from announcing a success; with
        // three it reads "3 document(s) enregistré(s) ✅".
        co_return created == 0 ? QString()
                               : QString::number(created) + QStringLiteral(" document(s) enregistré(s) ✅");
    };
    QCoro::Task<> action = writeCar(carId, ActionReport(QStringLiteral("Échec de l'enregistrement: "), writingFlag()), write);
    co_await std::move(action);
}

// Works like uploadCarDocuments, but a photo's record holds just the car and the address.
QCoro::Task<> VoitureController::uploadCarImages(int carId, QList<PickedFile> images)
{
    qInfo().noquote() << QStringLiteral("Starting batch image upload for vehicle %1: %2 files").arg(carId).arg(images.size());
    auto write = [this, carId, images](VoitureRepository &repository, const ActionGuard &guard) -> QCoro::Task<QString> {
        auto record = [&repository, carId](QString url) -> QCoro::Task<> {
            QCoro::Task<QJsonObject> task = repository.addCarImage(
                {{QStringLiteral("voiture"), carIri(carId)}, {QStringLiteral("imagePath"), url}});
            co_await std::move(task);
        };
        QCoro::Task<int> batch = uploadBatch(images, QStringLiteral("Envoi de l'image %1 sur %2..."), record, guard);
        const int created = co_await std::move(batch);
        co_return created == 0 ? QString() : QString::number(created) + QStringLiteral(" image(s) ajoutée(s) ✅");
    };
    QCoro::Task<> action =
        writeCar(carId, ActionReport(QStringLiteral("Échec de l'enregistrement des images: "), writingFlag()), write);
    co_await std::move(action);
}

// Marks the photo as main in the list straight away, then sends the change. On success the reload
// in writeCar replaces the provisional row with the server's data; on failure the former photos
// are put back.
QCoro::Task<> VoitureController::setAsMainImage(int photoId, int carId, QList<VoitureImage> images)
{
    const QList<VoitureImage> kept = images;
    // Shown at once; the row it went into is remembered so that a refusal restores that row only.
    int row = -1;
    std::optional<Voiture> shown;
    for (int i = 0; i < _cars.items().size(); ++i) {
        if (_cars.items().at(i).id() == carId) {
            row = i;
            break;
        }
    }
    // A car that is not in the loaded rows has nothing to show in advance, and its row stays -1,
    // which also turns the restore below into a no-op.
    if (row >= 0) {
        QList<VoitureImage> marked;
        for (const VoitureImage &image : images) {
            QJsonObject json = image.toJson();
            // The flag is written on each photo, not only on the chosen one, so a single photo
            // stays main: for photos 4, 5 and 6 with 5 chosen, the flags become false, true,
            // false.
            json.insert(QStringLiteral("isMain"), image.id() == photoId);
            marked.append(VoitureImage::fromJson(json));
        }
        shown = _cars.items().at(row).copyWith(marked);
        _cars.replaceAt(row, *shown);
    }
    // The list may have changed while the request ran, so the row is used only if it still exists
    // and still holds this car. Only the photos are put back, on the car as it is now, which keeps
    // other fields that were refreshed meanwhile.
    const auto restore = [this, row, carId, kept] {
        if (row >= 0 && row < _cars.items().size() && _cars.items().at(row).id() == carId)
            _cars.replaceAt(row, _cars.items().at(row).copyWith(kept));
    };
    auto write = [photoId, restore](VoitureRepository &repository, const ActionGuard &guard) -> QCoro::Task<QString> {
        try {
            QCoro::Task<QJsonObject> task = repository.updateCarImage(photoId, {{QStringLiteral("isMain"), true}});
            const QJsonObject answer = co_await std::move(task);
            qInfo().noquote() << "setAsMainImage response:"
                              << QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact));
        } catch (const ActionAbandoned &) {
            // An abandoned action means the controller is no longer in use, so there is no list to
            // put right. This handler has to come before the general one.
            throw;
        } catch (...) {
            // restore uses the controller, hence the guard. The exception is passed on so that the
            // action still reports the failure.
            if (guard)
                restore();
            throw;
        }
        co_return QStringLiteral("Image principale mise à jour ✅");
    };
    // Without a repository writeCar fails before it calls the write, so the handler above would
    // not run and the provisional mark has to be undone here.
    if (!_repository)
        restore();
    QCoro::Task<> action =
        writeCar(carId, ActionReport(QStringLiteral("Échec de la mise à jour: ")), write, /*tellFleet=*/true);
    co_await std::move(action);
}

// The guard around the request ends the action if the controller closes meanwhile. The photo
// leaves the list through the reload in writeCar.
QCoro::Task<> VoitureController::deleteCarImage(int photoId, std::optional<int> carId)
{
    auto write = [photoId](VoitureRepository &repository, const ActionGuard &guard) -> QCoro::Task<QString> {
        QCoro::Task<> task = repository.deleteCarImage(photoId);
        co_await guard(std::move(task));
        co_return QStringLiteral("Image supprimée");
    };
    QCoro::Task<> action = writeCar(carIdOr(carId), ActionReport(QStringLiteral("Échec de la suppression: ")), write);
    co_await std::move(action);
}

// Body for a new record. Fields without a value are left out entirely: with no next mileage there
// is no "nextMaintenanceKm" key, in contrast to updateMaintenanceBody.
QVariantMap VoitureController::addMaintenanceBody(int carId, const MaintenanceInput &input, const QStringList &documents)
{
    QVariantMap body{{QStringLiteral("voiture"), carIri(carId)},
                     {QStringLiteral("typeMaintenance"), input.type},
                     {QStringLiteral("kilometrage"), input.kilometrage},
                     {QStringLiteral("cout"), input.cout},
                     {QStringLiteral("dateMaintenance"), IsoDate::toIsoDate(input.date)},
                     {QStringLiteral("category"), input.category}};
    if (!input.description.isEmpty())
        body.insert(QStringLiteral("description"), input.description);
    if (input.nextDate)
        body.insert(QStringLiteral("nextMaintenanceDate"), IsoDate::toIsoDate(*input.nextDate));
    if (input.nextKm)
        body.insert(QStringLiteral("nextMaintenanceKm"), *input.nextKm);
    if (!documents.isEmpty())
        body.insert(QStringLiteral("documents"), documents);
    return body;
}

// Body for a change. Each field is present, since leaving one out would not say that it was
// emptied: a cleared next date or mileage is sent as null, and the document list is sent even when
// empty. The car is not part of it.
QVariantMap VoitureController::updateMaintenanceBody(const MaintenanceInput &input, const QStringList &documents)
{
    return {{QStringLiteral("typeMaintenance"), input.type},
            {QStringLiteral("kilometrage"), input.kilometrage},
            {QStringLiteral("cout"), input.cout},
            {QStringLiteral("dateMaintenance"), IsoDate::toIsoDate(input.date)},
            {QStringLiteral("category"), input.category},
            {QStringLiteral("description"), input.description},
            {QStringLiteral("nextMaintenanceDate"),
             input.nextDate ? QVariant(IsoDate::toIsoDate(*input.nextDate)) : QVariant::fromValue(nullptr)},
            {QStringLiteral("nextMaintenanceKm"), input.nextKm ? QVariant(*input.nextKm) : QVariant::fromValue(nullptr)},
            {QStringLiteral("documents"), documents}};
}

// Uploads the files one after the other and appends their addresses to those already given. A
// failed upload is skipped, having shown its own message: starting from one kept address, two
// files of which the second fails give two addresses.
QCoro::Task<QStringList> VoitureController::uploadEach(QList<PickedFile> files, QStringList urls,
                                                      const ActionGuard &guard)
{
    for (const PickedFile &file : files) {
        QCoro::Task<std::optional<QString>> upload = uploadFile(file);
        const std::optional<QString> url = co_await guard(std::move(upload));
        if (url)
            urls.append(*url);
    }
    co_return urls;
}

// The files go first because the record's body carries their addresses. A file that fails does not
// hold back the record, which is then saved without it.
QCoro::Task<> VoitureController::addMaintenance(int carId, MaintenanceInput input)
{
    auto write = [this, carId, input](VoitureRepository &repository, const ActionGuard &guard) -> QCoro::Task<QString> {
        QCoro::Task<QStringList> uploads = uploadEach(input.files, {}, guard);
        const QStringList urls = co_await std::move(uploads);
        QCoro::Task<QJsonObject> task = repository.addMaintenance(addMaintenanceBody(carId, input, urls));
        co_await guard(std::move(task));
        co_return QStringLiteral("Entretien enregistré ✅");
    };
    QCoro::Task<> action =
        writeCar(carId, ActionReport(QStringLiteral("Échec: "), [this](bool busy) { setWriting(busy); }), write);
    co_await std::move(action);
}

// The `kept` addresses come first in the new document list and fresh uploads follow. A document
// the user removed is simply absent from `kept`, and so from the list that is sent.
QCoro::Task<> VoitureController::updateMaintenance(int id, std::optional<int> carId, MaintenanceInput input,
                                                   QStringList kept)
{
    auto write = [this, id, input, kept](VoitureRepository &repository, const ActionGuard &guard) -> QCoro::Task<QString> {
        QCoro::Task<QStringList> uploads = uploadEach(input.files, kept, guard);
        const QStringList urls = co_await std::move(uploads);
        QCoro::Task<QJsonObject> task = repository.updateMaintenance(id, updateMaintenanceBody(input, urls));
        co_await guard(std::move(task));
        co_return QStringLiteral("Entretien mis à jour ✅");
    };
    QCoro::Task<> action = writeCar(
        carIdOr(carId), ActionReport(QStringLiteral("Échec de mise à jour: "), [this](bool busy) { setWriting(busy); }),
        write);
    co_await std::move(action);
}

QCoro::Task<> VoitureController::deleteMaintenance(int id, std::optional<int> carId)
{
    auto write = [id](VoitureRepository &repository, const ActionGuard &guard) -> QCoro::Task<QString> {
        QCoro::Task<> task = repository.deleteMaintenance(id);
        co_await guard(std::move(task));
        co_return QStringLiteral("Entretien supprimé");
    };
    QCoro::Task<> action = writeCar(carIdOr(carId), ActionReport(QStringLiteral("Échec de la suppression: ")), write);
    co_await std::move(action);
}

// Changes the type, expiry and notes of a document; the stored file and its address are not part
// of the request.
QCoro::Task<> VoitureController::updateCarDocument(int id, QString type, QDateTime expiry, QString notes,
                                                   std::optional<int> carId)
{
    auto write = [id, type, expiry, notes](VoitureRepository &repository, const ActionGuard &guard) -> QCoro::Task<QString> {
        QCoro::Task<QJsonObject> task = repository.updateCarDocument(
            id, {{QStringLiteral("typeDocument"), type},
                 {QStringLiteral("dateExpiration"), IsoDate::toIsoDate(expiry)},
                 {QStringLiteral("notes"), notes}});
        co_await guard(std::move(task));
        co_return QStringLiteral("Document mis à jour ✅");
    };
    QCoro::Task<> action = writeCar(
        carIdOr(carId),
        ActionReport(QStringLiteral("Échec de la mise à jour: "), [this](bool busy) { setWriting(busy); }), write);
    co_await std::move(action);
}

QCoro::Task<> VoitureController::deleteCarDocument(int id, std::optional<int> carId)
{
    auto write = [id](VoitureRepository &repository, const ActionGuard &guard) -> QCoro::Task<QString> {
        QCoro::Task<> task = repository.deleteCarDocument(id);
        co_await guard(std::move(task));
        co_return QStringLiteral("Document supprimé");
    };
    QCoro::Task<> action = writeCar(carIdOr(carId), ActionReport(QStringLiteral("Échec de la suppression: ")), write);
    co_await std::move(action);
}

// Opens the first file at once and spaces out the others: with a spacing of 300 ms the third one
// starts after 600 ms. The message announces how many were requested, not how many succeeded.
void VoitureController::downloadAll(const QStringList &paths)
{
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths.at(i);
        if (i == 0)
            downloadAsset(path);
        else
            QTimer::singleShot(_downloadSpacingMs * i, this, [this, path] {
                if (!_closed)
                    downloadAsset(path);
            });
    }
    ToastService::showInfo(QStringLiteral("Téléchargement"),
                           QStringLiteral("Téléchargement de %1 fichiers lancé").arg(paths.size()));
}

bool VoitureController::downloadAsset(const QString &url)
{
    return AssetOpener::open(url, QStringLiteral("Impossible d'ouvrir le lien"));
}

// QML side -----------------------------------------------------------------------------------

namespace {
// Turns the values from QML into the typed input of a maintenance record. The required fields are
// expected to have been tested before, as submitMaintenance does through FleetFormat.
VoitureController::MaintenanceInput maintenanceInputOf(const QVariantMap &values, const QVariantList &files)
{
    VoitureController::MaintenanceInput input;
    input.type = values.value(QStringLiteral("type")).toString();
    input.kilometrage = values.value(QStringLiteral("kilometrage")).toInt();
    input.cout = values.value(QStringLiteral("cout")).toDouble();
    const QVariant date = values.value(QStringLiteral("date"));
    // A JavaScript Date arrives as a date-time while C++ callers may pass a plain date, so both
    // are accepted. A missing or unreadable date becomes today.
    input.date = date.metaType() == QMetaType::fromType<QDate>() ? date.toDate() : date.toDateTime().date();
    if (!input.date.isValid())
        input.date = QDate::currentDate();
    // The default applies only when the key is missing; a category present but empty stays empty.
    input.category = values.value(QStringLiteral("category"), QStringLiteral("Routine")).toString();
    input.description = values.value(QStringLiteral("description")).toString();
    const QVariant next = values.value(QStringLiteral("nextDate"));
    // The next date and mileage stay unset when absent or null, which the body builders turn into
    // a missing key or a null.
    if (next.isValid() && !next.isNull()) {
        const QDate nextDate = next.metaType() == QMetaType::fromType<QDate>() ? next.toDate() : next.toDateTime().date();
        if (nextDate.isValid())
            input.nextDate = nextDate;
    }
    const QVariant nextKm = values.value(QStringLiteral("nextKm"));
    if (nextKm.isValid() && !nextKm.isNull())
        input.nextKm = nextKm.toInt();
    input.files = pickedFilesOf(files);
    return input;
}
} // namespace

void VoitureController::startRefreshCar(int id)
{
    startAction(refreshCar(id), QStringLiteral("Reloading a car stopped:"));
}

// Returns whether an upload was started, not whether it succeeded. An empty selection is refused
// here with a message, because further on a batch that creates nothing ends silently.
bool VoitureController::startUploadCarDocuments(int carId, const QVariantList &files, const QString &type,
                                                 const QDateTime &expiry, const QString &notes)
{
    if (pickedFilesOf(files).isEmpty()) {
        ToastService::showError(kError, QStringLiteral("Veuillez choisir au moins un fichier"));
        return false;
    }
    startAction(uploadCarDocuments(carId, pickedFilesOf(files), type, expiry, notes),
                QStringLiteral("Uploading car documents stopped:"));
    return true;
}

// Reads the sheet and starts the write only if it is valid; otherwise the message is shown and
// false lets the caller keep the sheet open. True means started, not saved. A maintenanceId above
// 0 updates that record, while 0 or less adds a new one, and `kept` is then not used.
bool VoitureController::submitMaintenance(int carId, int maintenanceId, const QVariantMap &sheet,
                                          const QStringList &kept, const QVariantList &files)
{
    const QVariantMap read = FleetFormat::readMaintenanceSheet(sheet);
    if (!read.value(QStringLiteral("ok")).toBool()) {
        ToastService::showError(kError, read.value(QStringLiteral("message")).toString());
        return false;
    }
    const QVariantMap values = read.value(QStringLiteral("values")).toMap();
    if (maintenanceId > 0)
        startUpdateMaintenance(maintenanceId, carId, values, kept, files);
    else
        startAddMaintenance(carId, values, files);
    return true;
}

void VoitureController::startUploadCarImages(int carId, const QVariantList &images)
{
    startAction(uploadCarImages(carId, pickedFilesOf(images)), QStringLiteral("Uploading car photos stopped:"));
}

// The photos are taken from the car as held in the list. If it is not there, the list passed on is
// empty and the change is sent without being shown in advance.
void VoitureController::startSetAsMainImage(int photoId, int carId)
{
    const std::optional<Voiture> car = findCar(carId);
    startAction(setAsMainImage(photoId, carId, car ? car->images() : QList<VoitureImage>()),
                QStringLiteral("Choosing the main photo stopped:"));
}

// The id given here always counts, even 0; the fallback to the edited car in carIdOr is for
// callers that pass no id.
void VoitureController::startDeleteCarImage(int photoId, int carId)
{
    startAction(deleteCarImage(photoId, carId), QStringLiteral("Deleting a car photo stopped:"));
}

void VoitureController::startAddMaintenance(int carId, const QVariantMap &values, const QVariantList &files)
{
    startAction(addMaintenance(carId, maintenanceInputOf(values, files)), QStringLiteral("Adding a maintenance stopped:"));
}

// The values and files are converted before the coroutine starts, so later changes to the sheet do
// not reach the request.
void VoitureController::startUpdateMaintenance(int id, int carId, const QVariantMap &values, const QStringList &kept,
                                               const QVariantList &files)
{
    startAction(updateMaintenance(id, carId, maintenanceInputOf(values, files), kept),
                QStringLiteral("Updating a maintenance stopped:"));
}

void VoitureController::startDeleteMaintenance(int id, int carId)
{
    startAction(deleteMaintenance(id, carId), QStringLiteral("Deleting a maintenance stopped:"));
}

void VoitureController::startUpdateCarDocument(int id, const QString &type, const QDateTime &expiry,
                                               const QString &notes, int carId)
{
    startAction(updateCarDocument(id, type, expiry, notes, carId), QStringLiteral("Updating a car document stopped:"));
}

void VoitureController::startDeleteCarDocument(int id, int carId)
{
    startAction(deleteCarDocument(id, carId), QStringLiteral("Deleting a car document stopped:"));
}

#include "moc_voiture_controller.cpp"
