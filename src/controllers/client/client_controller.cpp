/*
 * Feeds the client screens from the repositories. A change to the search or the filters is stored
 * in a member first, and the next page request reads it back through listQuery(). The void methods
 * start coroutines without waiting, and these send the request, then update members and raise
 * toasts. A client save or deletion also notifies DataRefreshService, whose signal comes back to
 * the handler set in onInit() and reloads the list. onClose() sets _closed, which coroutines test
 * after a wait along with a QPointer or an ActionGuard, because the controller may be closed or
 * destroyed while a request is in flight.
 */
#include "controllers/client/client_controller.h"

#include "controllers/batch_upload.h"

#include "controllers/admin/admin_nav_controller.h"
#include "core/app_error.h"
#include "core/navigator.h"
#include "core/services/data_refresh_service.h"
#include "core/services/toast_service.h"
#include "core/utils/debouncer.h"
#include "core/utils/guarded_action.h"
#include "core/utils/iso_date.h"
#include "core/utils/number_format.h"
#include "core/utils/observable.h"
#include "core/utils/pagination_utils.h"
#include "data/repositories/client_repository.h"
#include "data/repositories/location_repository.h"
#include "data/repositories/repository_requests.h"
#include "services/asset_opener.h"
#include "services/upload_service.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>
#include <QDebug>

namespace {
const QString kError = QStringLiteral("Erreur");
const QString kSuccess = QStringLiteral("Succès");

// Looks a service up without requiring it: find() is asked only for a type that is registered, and
// a missing one gives nullptr. Callers therefore test the pointer, and the repositories kept by
// the constructor may be null for the controller's whole life.
template<class T>
T *registered()
{
    Registry &registry = Registry::instance();
    return registry.isRegistered<T>() ? registry.find<T>() : nullptr;
}

// Does nothing when no refresh service is registered. When there is one, its signal reaches the
// handler connected in onInit(), so a save or a deletion needs no reload of its own.
void notifyClientUpdate()
{
    if (DataRefreshService *refresh = registered<DataRefreshService>())
        refresh->notifyClientUpdate();
}

// An invalid date becomes an explicit null value, so its key stays in the request body instead of
// being left out.
QVariant dateOrNull(const QDateTime &date)
{
    return date.isValid() ? QVariant(IsoDate::toIsoDate(date)) : QVariant::fromValue(nullptr);
}
} // namespace

// Declares the form fields before any text is set, then wires the paged list to this controller.
// The field keys serve twice: they name the texts of the form and, in formBody(), the keys of the
// request.
ClientController::ClientController(QObject *parent) : FormController(parent), _debouncer(new Debouncer(this))
{
    // A name of blanks passes; an empty one refuses the save.
    addField(Field::textField(NomKey, QStringLiteral("Nom complet / Raison Sociale"))
                 .required(kError, QStringLiteral("Le nom est obligatoire")));
    addField(Field::textField(TelephoneKey, QStringLiteral("Téléphone")));
    addField(Field::textField(CinKey, QStringLiteral("N° CIN")));
    addField(Field::textField(IceKey, QStringLiteral("ICE")));
    addField(Field::textField(IfKey, QStringLiteral("IF")));
    addField(Field::textField(RcKey, QStringLiteral("Registre de Commerce (RC)")));
    addField(Field::textField(AdresseKey, QStringLiteral("Adresse")));
    addField(Field::textField(NotesKey, QStringLiteral("Note (Commentaires / Remarques)")));
    // A rating that is not a number refuses the save with the field's message, never saved as 5.0.
    addField(Field::decimalField(NoteClientKey, QStringLiteral("Note Client (0.0 - 5.0)"), 5.0));
    addField(Field::textField(RaisonKey, QStringLiteral("Raison de la liste noire")));
    setText(NoteClientKey, QStringLiteral("5.0"));

    // Either pointer may be null here. Each coroutine tests its own before use and turns a null
    // into an AppError or an empty result, so the controller can be built without the
    // repositories.
    _repository = registered<ClientRepository>();
    _locationRepository = registered<LocationRepository>();
    _clients.setNearEndFraction(NearEndFraction);
    _clients.setErrorPrefix(QStringLiteral("Échec de récupération des clients: "));
    // The list asks for pages through this callback, so each request is built from the search and
    // filter values held at that moment, not from those held when the list was created.
    _clients.setPageRequest([this](int page) { return requestPage(page); });
    // The getters isLoading(), hasMore() and the like read straight from _clients, so its signals
    // are passed on under this class's names. Without these connections the bound properties would
    // keep their old values in QML.
    connect(&_clients, &PagedListModel::loadingChanged, this, &ClientController::isLoadingChanged);
    connect(&_clients, &PagedListModel::loadingMoreChanged, this, &ClientController::isLoadingMoreChanged);
    connect(&_clients, &PagedListModel::hasMoreChanged, this, &ClientController::hasMoreChanged);
    connect(&_clients, &PagedListModel::currentPageChanged, this, &ClientController::currentPageChanged);
    connect(&_clients, &PagedListModel::totalItemsChanged, this, &ClientController::totalCountChanged);
}

void ClientController::onInit()
{
    reload(false);
    if (DataRefreshService *refresh = registered<DataRefreshService>()) {
        // Passing this as the context ends the connection when the controller is destroyed. A
        // closed controller that still exists is covered by the _closed test inside.
        connect(refresh, &DataRefreshService::clientUpdatesChanged, this, [this] {
            // Only the settings page shows the list: elsewhere a reload would be wasted.
            AdminNavController *nav = Registry::instance().findIfBuilt<AdminNavController>();
            if (!_closed && nav && nav->currentIndex() == AdminNavController::Settings)
                reload(true);
        });
    }
}

void ClientController::onClose()
{
    // Set before the other steps, so that whatever they trigger already finds the controller
    // closed: reload(), loadMore() and fetchClients() then return without a request.
    _closed = true;
    // A search typed just before closing may still be waiting for its delay, so it is dropped
    // here.
    _debouncer->cancel();
    _clients.invalidate();
    clearTexts();
}

// List -------------------------------------------------------------------------------------------

QVariantMap ClientController::listQuery() const
{
    QVariantMap query;
    if (!_searchQuery.isEmpty())
        query.insert(_searchColumn == QLatin1String("all") ? QStringLiteral("search") : _searchColumn, _searchQuery);
    if (_typeFilter != QLatin1String("all"))
        query.insert(QStringLiteral("typeClient"), _typeFilter);
    return query;
}

// A missing repository is thrown as an error rather than answered with an empty page, which would
// look like a list without clients.
QCoro::Task<QJsonValue> ClientController::requestPage(int page)
{
    if (!_repository)
        throw AppError(QStringLiteral("les clients ne sont pas disponibles"));
    QCoro::Task<QJsonObject> task = _repository->fetchClients(page, listQuery());
    co_return QJsonValue(co_await std::move(task));
}

// The variant to await, used after a document change so that the steps that follow run once the
// list has been fetched. reload() starts the same fetch without waiting for it.
QCoro::Task<> ClientController::fetchClients(bool reset)
{
    if (_closed)
        co_return;
    QCoro::Task<> task = _clients.fetch(reset);
    co_await std::move(task);
}

// The returned task is dropped on purpose: a QCoro task starts at once and runs to its end without
// an owner.
void ClientController::reload(bool reset)
{
    if (!_closed)
        _clients.fetch(reset);
}

void ClientController::loadMore()
{
    if (!_closed)
        _clients.loadMore();
}

// The text is stored and announced at once, so the search field stays in step, while the request
// waits for the debouncer. The delayed call carries no text of its own: it reads _searchQuery when
// it fires and so uses the latest one.
void ClientController::filterBySearch(const QString &text)
{
    setObservable(this, _searchQuery, text, &ClientController::searchQueryChanged);
    _debouncer->call([this] { reload(true); });
}

void ClientController::updateSearchColumn(const QString &column)
{
    setObservable(this, _searchColumn, column, &ClientController::searchColumnChanged);
    reload(true);
}

// Puts the search column back to "all" but keeps the search text, so a typed search goes on within
// the new type. The column is set directly, not through updateSearchColumn(), which would start a
// second reload. Both members must be set before reload(), since the query is read from them.
void ClientController::filterByType(const QString &type)
{
    setObservable(this, _typeFilter, type, &ClientController::typeFilterChanged);
    setObservable(this, _searchColumn, QStringLiteral("all"), &ClientController::searchColumnChanged);
    reload(true);
}

void ClientController::toggleViewMode()
{
    _isTableView = !_isTableView;
    emit isTableViewChanged();
}

// Form -------------------------------------------------------------------------------------------

QVariant ClientController::editedClientValue() const
{
    return _editedClient ? QVariant::fromValue(*_editedClient) : QVariant();
}

// Entry for QML. A value that holds no Client leaves the form as it is.
void ClientController::editClient(const QVariant &client)
{
    if (const std::optional<Client> value = Client::fromVariant(client))
        editClient(*value);
}

// Fills the whole form from one record. Holding a value in _editedClient is what makes
// saveClient() update rather than create, and the copy also keeps the stored licence date for
// datePermisValue().
void ClientController::editClient(const Client &client)
{
    _editedClient = client;
    emit editedClientChanged();
    setSelectedType(client.typeClient());
    // Absent values are written as empty texts instead of being skipped; otherwise the texts of
    // the client edited before would remain and be saved into this one. An absent rating shows as
    // 5.0.
    setTexts({{NomKey, client.nom()},
              {TelephoneKey, client.telephone().value_or(QString())},
              {CinKey, client.cin().value_or(QString())},
              {IceKey, client.ice().value_or(QString())},
              {IfKey, client.identifiantFiscal().value_or(QString())},
              {RcKey, client.rc().value_or(QString())},
              {AdresseKey, client.adresseLegale().value_or(QString())},
              {NotesKey, client.notes().value_or(QString())},
              {RaisonKey, client.raisonBlacklist().value_or(QString())},
              {NoteClientKey, NumberFormat::shortestDecimal(client.noteClient().value_or(5.0))}});
    // A missing date and a text that cannot be parsed both end as an invalid QDateTime, which also
    // clears the date of the previous client. The difference is not lost: the stored text stays in
    // _editedClient.
    setSelectedDatePermis(client.datePermis() ? IsoDate::parse(*client.datePermis()).value_or(QDateTime()) : QDateTime());
    setVip(client.estVip());
    setBlacklisted(client.estBlackliste());
}

void ClientController::resetForm()
{
    // Without an edited client the next saveClient() creates a record. This must also happen
    // before a new form is shown, as the form state outlives the page.
    _editedClient.reset();
    emit editedClientChanged();
    setSelectedType(QStringLiteral("Particulier"));
    clearTexts();
    setText(NoteClientKey, QStringLiteral("5.0"));
    setSelectedDatePermis({});
    setVip(false);
    setBlacklisted(false);
}

void ClientController::setSelectedType(const QString &type)
{
    setObservable(this, _selectedType, type, &ClientController::selectedTypeChanged);
}

void ClientController::setSelectedDatePermis(const QDateTime &date)
{
    // The signal is sent only for a real change. It serves both the date and its display text, so
    // the two bindings update together.
    if (date == _selectedDatePermis)
        return;
    _selectedDatePermis = date;
    emit datePermisChanged();
}

QString ClientController::datePermisText() const
{
    return _selectedDatePermis.isValid() ? _selectedDatePermis.date().toString(QStringLiteral("dd/MM/yyyy"))
                                         : QStringLiteral("Choisir une date");
}

void ClientController::setVip(bool value)
{
    setObservable(this, _isVip, value, &ClientController::isVipChanged);
}

void ClientController::setBlacklisted(bool value)
{
    setObservable(this, _isBlacklisted, value, &ClientController::isBlacklistedChanged);
}

// Picks the licence date in three steps. A valid picked date wins and is sent in ISO form; failing
// that, a non-empty text stored on the edited client is sent unchanged; a new client with no date
// chosen sends null.
QVariant ClientController::datePermisValue() const
{
    if (_selectedDatePermis.isValid())
        return IsoDate::toIsoDate(_selectedDatePermis);
    // A stored text that is no date is sent back as it was, never wiped by an edit.
    if (_editedClient && _editedClient->datePermis() && !_editedClient->datePermis()->isEmpty())
        return *_editedClient->datePermis();
    return QVariant::fromValue(nullptr);
}

// Reads the form as it is now, without checking it; saveClient() runs checkBeforeSave() first. The
// rating falls back to 5.0 when its field yields no number.
QVariantMap ClientController::formBody() const
{
    return {{QStringLiteral("typeClient"), _selectedType},
            {NomKey, nom()},
            {TelephoneKey, telephone()},
            {CinKey, cin()},
            {QStringLiteral("datePermis"), datePermisValue()},
            {IceKey, ice()},
            {IfKey, identifiantFiscal()},
            {RcKey, rc()},
            {AdresseKey, adresse()},
            {NotesKey, notes()},
            {NoteClientKey, decimal(NoteClientKey).value_or(5.0)},
            {QStringLiteral("estVip"), _isVip},
            {QStringLiteral("estBlackliste"), _isBlacklisted},
            {RaisonKey, raisonBlacklist()}};
}

void ClientController::setSaving(bool value)
{
    setObservable(this, _isSaving, value, &ClientController::isSavingChanged);
}

void ClientController::save()
{
    startAction(saveClient(), QStringLiteral("Saving a client stopped:"));
}

// Checks the form, copies what the request needs, then runs the steps through runAction(). Whether
// it creates or updates depends only on _editedClient having a value at the start. Failures inside
// the steps are thrown, so that the report built here can show them under its prefix.
QCoro::Task<> ClientController::saveClient()
{
    if (!checkBeforeSave())
        co_return;
    // The client and the body are copied before the first wait. Someone may type on, or open
    // another client, while the request runs, and neither must change what is being sent or which
    // record it goes to.
    const std::optional<Client> edited = _editedClient;
    const QVariantMap body = formBody();
    ClientRepository *repository = _repository;
    ActionReport report(QStringLiteral("Échec de l'enregistrement: "), [this](bool busy) { setSaving(busy); });
    // The steps capture copies and not this, so they can go on after the controller is gone. The
    // guard is tested before navigating because going back at that point would close some other
    // page.
    auto steps = [edited, body, repository](const ActionGuard &guard) -> QCoro::Task<> {
        if (!repository)
            throw AppError(QStringLiteral("les clients ne sont pas disponibles"));
        if (!edited) {
            QCoro::Task<QJsonObject> task = repository->createClient(body);
            const QJsonObject created = co_await std::move(task);
            notifyClientUpdate();
            // The page closes with the server's own object: the new-rental wizard selects it.
            if (guard)
                Navigator::instance().back(QVariant(created.toVariantMap()));
            ToastService::showSuccess(kSuccess, QStringLiteral("Client ajouté ✅"));
            co_return;
        }
        // An edited record with no id cannot be addressed on the server, so it is refused before
        // any request. It is not turned into a creation, which would leave a duplicate.
        if (!edited->id())
            throw AppError(QStringLiteral("le client n'a pas d'identifiant"));
        QCoro::Task<QJsonObject> task = repository->updateClient(*edited->id(), body);
        co_await std::move(task);
        notifyClientUpdate();
        if (guard)
            Navigator::instance().back();
        ToastService::showSuccess(kSuccess, QStringLiteral("Client mis à jour ✅"));
    };
    // Named, not a temporary inside co_await: GCC 12 destroys such temporaries twice.
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

// Deletion and rentals -----------------------------------------------------------------------------

void ClientController::setBusy(bool value)
{
    if (setObservable(this, _busy, value, &ClientController::isLoadingChanged))
        return;
}

void ClientController::remove(int id)
{
    startAction(deleteClient(id), QStringLiteral("Deleting a client stopped:"));
}

QCoro::Task<> ClientController::deleteClient(int id)
{
    ClientRepository *repository = _repository;
    ActionReport report(QStringLiteral("Failed to delete client: "), [this](bool busy) { setBusy(busy); });
    // Unlike the steps of a save, these capture this, so members may be touched only inside the
    // guard test after the wait. The notification and the toast use no member and run either way.
    auto steps = [this, id, repository](const ActionGuard &guard) -> QCoro::Task<> {
        if (!repository)
            throw AppError(QStringLiteral("les clients ne sont pas disponibles"));
        QCoro::Task<> task = repository->deleteClient(id);
        co_await std::move(task);
        if (guard) {
            // Adjusts the shown total at once, without waiting for a reload: 41 becomes 40. The
            // lower bound keeps a total of 0 from becoming -1. The row itself is not removed here.
            _clients.setTotalItems(std::max(0, _clients.totalItems() - 1));
            emit clientDeleted(id);
        }
        notifyClientUpdate();
        ToastService::showSuccess(kSuccess, QStringLiteral("Client supprimé avec succès"));
    };
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

// Wraps each rental in a QVariant, since QML cannot read a QList of Location directly.
QVariantList ClientController::clientRentalsValue() const
{
    QVariantList list;
    for (const Location &rental : _clientRentals)
        list.append(QVariant::fromValue(rental));
    return list;
}

void ClientController::loadClientRentals(int clientId)
{
    startAction(fetchClientRentals(clientId), QStringLiteral("Loading a client's rentals stopped:"));
}

// Empties the old rentals before asking for the new ones, so that the previous client's contracts
// are not shown under another client while the request runs.
QCoro::Task<> ClientController::fetchClientRentals(int clientId)
{
    setObservable(this, _isLoadingRentals, true, &ClientController::isLoadingRentalsChanged);
    _clientRentals.clear();
    emit clientRentalsChanged();
    QPointer<ClientController> self(this);
    LocationRepository *repository = _locationRepository;
    // Stays without a value when the request or the parsing fails. This separates a failure, which
    // shows an error, from a client who has no rentals, which gives an empty list and no message.
    std::optional<QList<Location>> rentals;
    try {
        if (!repository)
            throw AppError(QStringLiteral("les locations ne sont pas disponibles"));
        QCoro::Task<QJsonValue> task =
            repository->fetchRentals({{QStringLiteral("client"), QString::number(clientId)}}, 1);
        const QJsonValue body = co_await std::move(task);
        rentals = parseMembers<Location>(PaginationUtils::parseMembers(body));
    } catch (const std::exception &) {
    }
    // After the wait the object may no longer exist, so the QPointer is tested before any member
    // is read. The order inside the condition matters: _closed may be read only once self is known
    // to be set.
    if (!self || self->_closed)
        co_return;
    if (rentals) {
        _clientRentals = *rentals;
        emit clientRentalsChanged();
    } else {
        ToastService::showError(kError, QStringLiteral("Failed to fetch client rentals"));
    }
    setObservable(this, _isLoadingRentals, false, &ClientController::isLoadingRentalsChanged);
}

// Documents --------------------------------------------------------------------------------------

void ClientController::setUpload(double progress, const QString &message)
{
    if (progress == _uploadProgress && message == _uploadMessage)
        return;
    _uploadProgress = progress;
    _uploadMessage = message;
    emit uploadChanged();
}

// Uploads one file and returns the address given by the server. It shows its own error toast and
// then returns no value, so a caller has only to test the result. An empty address counts as a
// failure, because a document could not be reached through it.
QCoro::Task<std::optional<QString>> ClientController::_uploadFile(QString path)
{
    ClientRepository *repository = _repository;
    try {
        if (!repository)
            throw AppError(QStringLiteral("l'envoi de fichiers n'est pas disponible"));
        // Streamed from disk under its own name.
        QCoro::Task<std::optional<QString>> task = repository->uploadFile(path, QFileInfo(path).fileName());
        std::optional<QString> url = co_await std::move(task);
        if (!url || url->isEmpty())
            throw AppError(QStringLiteral("aucune adresse reçue"));
        co_return url;
    } catch (const std::exception &error) {
        ToastService::showError(kError, QStringLiteral("Upload failed: ") + actionFailureText(error));
    }
    co_return std::nullopt;
}

void ClientController::addDocuments(int clientId, const QVariantList &files, const QString &type,
                                    const QDateTime &expiry, const QString &notes)
{
    startAction(uploadClientDocument(clientId, files, type, expiry, notes),
                QStringLiteral("Adding client documents stopped:"));
}

// Sends the files through a BatchUpload, each one uploaded and then recorded as a document of the
// client, and refreshes the list and the client afterwards. The parameters are taken by value
// because the coroutine outlives the call that started it: references to the arguments of
// addDocuments() would dangle after the first wait.
QCoro::Task<> ClientController::uploadClientDocument(int clientId, QVariantList files, QString type, QDateTime expiry,
                                                     QString notes)
{
    QPointer<ClientController> self(this);
    ClientRepository *repository = _repository;
    setBusy(true);
    setUpload(0.0, QString());
    int recorded = 0;
    QList<PickedFile> picked;
    // Accepts both picked files and plain paths: whatever does not convert to PickedFile is read
    // as a path string.
    for (const QVariant &file : files)
        picked.append(file.canConvert<PickedFile>() ? file.value<PickedFile>() : PickedFile::fromPath(file.toString()));
    // The part of the request shared by all the files. The client is given as a resource path, so
    // id 12 becomes "/api/clients/12".
    const QVariantMap base{{QStringLiteral("client"), QStringLiteral("/api/clients/%1").arg(clientId)},
                           {QStringLiteral("typeDocument"), type},
                           {QStringLiteral("dateExpiration"), dateOrNull(expiry)},
                           {QStringLiteral("notes"), notes}};
    // Held in a named variable for the whole run. The recording step is a lambda coroutine, whose
    // captures stay in the lambda object and are not copied into its frame, so destroying the
    // batch early would leave repository and base dangling.
    const BatchUpload batch{[self](double progress, const QString &caption) { self->setUpload(progress, caption); },
                            [this](const PickedFile &file) { return _uploadFile(file.path()); },
                            [repository, base](QString url) -> QCoro::Task<> {
                                if (!repository)
                                    throw AppError(QStringLiteral("les clients ne sont pas disponibles"));
                                // Each file gets its own copy of the base, so the filePath of one
                                // never reaches the next.
                                QVariantMap body = base;
                                body.insert(QStringLiteral("filePath"), url);
                                QCoro::Task<QJsonObject> adding = repository->addClientDocument(body);
                                co_await std::move(adding);
                            },
                            [self] {
                                if (!self)
                                    throw ActionAbandoned{};
                            },
                            QStringLiteral("Envoi du document %1 sur %2...")};
    try {
        QCoro::Task<> sending = batch.run(std::move(picked), recorded);
        co_await std::move(sending);
    } catch (const ActionAbandoned &) {
        co_return;
    } catch (const std::exception &error) {
        if (self && !self->_closed)
            ToastService::showError(kError, QStringLiteral("Échec de l'enregistrement: ") + actionFailureText(error));
    }
    // Tested after the error handling, not inside the try, so a batch that failed half way still
    // refreshes what was written. If 2 of 3 documents were counted before the failure, the error
    // toast is followed by a reload and a message for 2.
    if (recorded > 0 && self && !self->_closed) {
        QCoro::Task<> reloading = fetchClients(true);
        co_await std::move(reloading);
        // Tested again because the reload was another wait, during which the controller may have
        // been closed or destroyed.
        if (self && !self->_closed) {
            QCoro::Task<std::optional<Client>> refreshing = self->refreshClient(clientId);
            co_await std::move(refreshing);
        }
        ToastService::showSuccess(kSuccess, QString::number(recorded) + QStringLiteral(" document(s) enregistré(s) ✅"));
    }
    if (self) {
        self->setBusy(false);
        self->setUpload(0.0, QString());
    }
}

void ClientController::changeDocument(int documentId, const QString &type, const QDateTime &expiry,
                                      const QString &notes, const QVariant &replacement, int clientId)
{
    // QML passes a plain int, so 0 or a negative number stands for no client and becomes an empty
    // optional; 7 becomes an optional holding 7.
    startAction(updateClientDocument(documentId, type, expiry, notes, replacement,
                                     clientId > 0 ? std::optional<int>(clientId) : std::nullopt),
                QStringLiteral("Changing a client document stopped:"));
}

void ClientController::removeDocument(int documentId, int clientId)
{
    startAction(deleteClientDocument(documentId, clientId > 0 ? std::optional<int>(clientId) : std::nullopt),
                QStringLiteral("Deleting a client document stopped:"));
}

QCoro::Task<> ClientController::updateClientDocument(int documentId, QString type, QDateTime expiry, QString notes,
                                                     QVariant replacement, std::optional<int> clientId)
{
    // Turns true only once the server has accepted the change. If the list reload after it throws,
    // the refresh below still runs, because the document has changed all the same.
    bool wrote = false;
    QPointer<ClientController> self(this);
    ClientRepository *repository = _repository;
    setBusy(true);
    // A fixed half-way value: this path measures no progress. It returns to 0.0 at the end,
    // together with the caption.
    setUpload(0.5, QStringLiteral("Mise à jour du document..."));
    try {
        if (!repository)
            throw AppError(QStringLiteral("les clients ne sont pas disponibles"));
        QVariantMap body{{QStringLiteral("typeDocument"), type},
                         {QStringLiteral("dateExpiration"), dateOrNull(expiry)},
                         {QStringLiteral("notes"), notes}};
        // With no replacement the body carries no filePath, so the update concerns only the type,
        // the expiry date and the notes.
        if (replacement.isValid() && !replacement.isNull()) {
            const QString path = replacement.canConvert<PickedFile>() ? replacement.value<PickedFile>().path()
                                                                       : replacement.toString();
            QCoro::Task<std::optional<QString>> sending = _uploadFile(path);
            if (const std::optional<QString> url = co_await std::move(sending))
                body.insert(QStringLiteral("filePath"), *url);
        }
        QCoro::Task<QJsonObject> updating = repository->updateClientDocument(documentId, body);
        co_await std::move(updating);
        wrote = true;
        if (self && !self->_closed) {
            QCoro::Task<> reloading = fetchClients(true);
            co_await std::move(reloading);
        }
        ToastService::showSuccess(kSuccess, QStringLiteral("Document mis à jour ✅"));
    } catch (const std::exception &error) {
        // A controller released meanwhile (signed out) reports nothing on the next screen.
        if (self && !self->_closed)
            ToastService::showError(kError, QStringLiteral("Échec de la mise à jour: ") + actionFailureText(error));
    }
    if (wrote && clientId && self && !self->_closed) {
        QCoro::Task<std::optional<Client>> refreshing = self->refreshClient(*clientId);
        co_await std::move(refreshing);
    }
    if (self) {
        self->setBusy(false);
        self->setUpload(0.0, QString());
    }
}

// Follows the same order as an update: write, mark as written, reload the list, then refresh the
// client by id. It shows no upload progress, only the busy state.
QCoro::Task<> ClientController::deleteClientDocument(int documentId, std::optional<int> clientId)
{
    bool wrote = false;
    QPointer<ClientController> self(this);
    ClientRepository *repository = _repository;
    setBusy(true);
    try {
        if (!repository)
            throw AppError(QStringLiteral("les clients ne sont pas disponibles"));
        QCoro::Task<> deleting = repository->deleteClientDocument(documentId);
        co_await std::move(deleting);
        wrote = true;
        if (self && !self->_closed) {
            QCoro::Task<> reloading = fetchClients(true);
            co_await std::move(reloading);
        }
        ToastService::showSuccess(kSuccess, QStringLiteral("Document supprimé"));
    } catch (const std::exception &error) {
        // A controller released meanwhile (signed out) reports nothing on the next screen.
        if (self && !self->_closed)
            ToastService::showError(kError, QStringLiteral("Échec de la suppression: ") + actionFailureText(error));
    }
    if (wrote && clientId && self && !self->_closed) {
        QCoro::Task<std::optional<Client>> refreshing = self->refreshClient(*clientId);
        co_await std::move(refreshing);
    }
    if (self)
        self->setBusy(false);
}

bool ClientController::downloadAsset(const QString &link)
{
    return AssetOpener::open(link, QStringLiteral("Impossible d'ouvrir le lien: ") + link);
}

// One client ---------------------------------------------------------------------------------------

std::optional<Client> ClientController::findClient(int id) const
{
    for (const Client &client : _clients.items()) {
        if (client.id() == id)
            return client;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<Client>> ClientController::fetchClientAlone(int id)
{
    ClientRepository *repository = _repository;
    // An id of 0 or less is answered without a request, as is a missing repository. The caller
    // sees the same empty result as after a failed request.
    if (!repository || id <= 0)
        co_return std::nullopt;
    try {
        QCoro::Task<QJsonObject> task = repository->fetchClient(id);
        const QJsonObject json = co_await std::move(task);
        co_return RepositoryRequests::readRecord(json, QStringLiteral("ClientRepository.fetchClient"),
                                                 [](const QJsonObject &o) { return Client::fromJson(o); });
    } catch (const std::exception &error) {
        // The page shows its own error state; the repository logged the failure.
        qWarning().noquote() << QStringLiteral("Fetching client %1 failed:").arg(id) << actionFailureText(error);
    }
    co_return std::nullopt;
}

// Fetches the record, puts it into the list if a row has that id, and announces it. The record is
// returned even if the controller went away during the wait, because it is a local copy; only the
// list and the signal are then left alone.
QCoro::Task<std::optional<Client>> ClientController::refreshClient(int id)
{
    QPointer<ClientController> self(this);
    if (_closed)
        co_return std::nullopt;
    QCoro::Task<std::optional<Client>> task = fetchClientAlone(id);
    const std::optional<Client> fresh = co_await std::move(task);
    if (!self || self->_closed || !fresh)
        co_return fresh;
    const QList<Client> &items = self->_clients.items();
    for (int row = 0; row < items.size(); ++row) {
        if (items.at(row).id() == id) {
            self->_clients.replaceAt(row, *fresh);
            break;
        }
    }
    emit self->clientRefreshed(id, QVariant::fromValue(*fresh));
    co_return fresh;
}

void ClientController::startRefreshClient(int id)
{
    // The lambda captures nothing and takes its values as parameters. Parameters are copied into
    // the coroutine frame, whereas captures would vanish with the lambda when this function
    // returns, while the refresh may still be running.
    auto task = [](QPointer<ClientController> self, int id) -> QCoro::Task<> {
        if (!self)
            co_return;
        QCoro::Task<std::optional<Client>> refreshing = self->refreshClient(id);
        co_await std::move(refreshing);
    };
    startAction(task(this, id), QStringLiteral("Refreshing a client stopped:"));
}

// Relies on the rental count stored in the given record and asks the server nothing. A count of 0
// allows the deletion and 1 refuses it; a value that holds no Client is refused with the same
// message.
bool ClientController::mayDelete(const QVariant &client)
{
    const std::optional<Client> value = Client::fromVariant(client);
    if (value && value->rentalCount() < 1)
        return true;
    ToastService::showError(QStringLiteral("Action Impossible"),
                            QStringLiteral("Impossible de supprimer un client ayant des contrats de location."));
    return false;
}

namespace {
const QUrl kFormPage(QStringLiteral("qrc:/Zorlen/ui/views/admin/settings/settings_sections/components/ClientFormView.qml"));
}

// The form is filled before the page is pushed, so the page finds its values on opening. It
// receives this same controller and therefore edits the state that save() reads.
void ClientController::openEditForm(const QVariant &client)
{
    editClient(client);
    Navigator::instance().pushPage(kFormPage, {{QStringLiteral("controller"), QVariant::fromValue(this)}});
}

void ClientController::openNewForm()
{
    resetForm();
    Navigator::instance().pushPage(kFormPage, {{QStringLiteral("controller"), QVariant::fromValue(this)}});
}

void ClientController::closePageAndDelete(int id)
{
    Navigator::instance().back();
    remove(id);
}

void ClientController::openRental(int rentalId)
{
    Navigator::instance().pushNamed(QStringLiteral("/rental-details"), QVariantMap{{QStringLiteral("rental_id"), rentalId}});
}

// Returns the one registered instance, so that all pages share the same list and form state. The
// registry takes ownership of a new one.
ClientController *ClientController::resolve()
{
    Registry &registry = Registry::instance();
    if (registry.isRegistered<ClientController>())
        return registry.find<ClientController>();
    // Made for the administrator layout: released with it on sign-out, so that the next agency
    // never sees these clients.
    std::optional<Registry::ScopeGuard> scope;
    if (const std::optional<Registry::Scope> admin = Navigator::instance().routeScope(QStringLiteral("/admin-dashboard")))
        scope.emplace(registry, *admin);
    return registry.put(std::make_unique<ClientController>());
}

void ClientController::openClient(qint64 id)
{
    static const QUrl page(
        QStringLiteral("qrc:/Zorlen/ui/views/admin/settings/settings_sections/components/ClientDetailsView.qml"));
    // The page finds the controller itself (and finds it again should it be replaced).
    resolve();
    Navigator::instance().pushPage(page, {{QStringLiteral("clientId"), static_cast<int>(id)}});
}

#include "moc_client_controller.cpp"
