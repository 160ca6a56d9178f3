#include "controllers/voiture/voiture_controller.h"

#include "controllers/admin/admin_nav_controller.h"
#include "core/app_error.h"
#include "core/services/data_refresh_service.h"
#include "core/utils/debouncer.h"
#include "core/utils/guarded_action.h"
#include "core/utils/observable.h"
#include "core/utils/number_format.h"
#include "core/services/toast_service.h"
#include "data/repositories/voiture_repository.h"

#include <QDebug>

namespace {
const QString kError = QStringLiteral("Erreur");
const QString kSuccess = QStringLiteral("Succès");
const QString kAdded = QStringLiteral("Véhicule ajouté ✅");
const QString kUpdated = QStringLiteral("Véhicule mis à jour ✅");
const QString kDeleted = QStringLiteral("Véhicule supprimé");

void notifyCarUpdate()
{
    if (Registry::instance().isRegistered<DataRefreshService>())
        Registry::instance().find<DataRefreshService>()->notifyCarUpdate();
}
} // namespace

VoitureController::VoitureController(QObject *parent) : FormController(parent), _debouncer(new Debouncer(this))
{
    // A plate of blanks counts as filled; an empty price is 0.
    addField(Field::textField(MatriculeKey, QStringLiteral("Matricule"))
                 .required(QStringLiteral("Champs requis"), QStringLiteral("Le matricule est obligatoire")));
    addField(Field::textField(MarqueKey, QStringLiteral("Marque")));
    addField(Field::textField(ModeleKey, QStringLiteral("Modèle")));
    addField(Field::decimalField(PrixKey, QStringLiteral("Prix par jour (DH)"), 0.0));
    Registry &registry = Registry::instance();
    if (registry.isRegistered<VoitureRepository>())
        _repository = registry.find<VoitureRepository>();
    _cars.setNearEndFraction(NearEndFraction);
    _cars.setErrorPrefix(QStringLiteral("Impossible de charger la flotte: "));
    _cars.setPageRequest([this](int page) { return requestPage(page); });
    connect(&_cars, &PagedListModel::loadingChanged, this, &VoitureController::isLoadingChanged);
    connect(&_cars, &PagedListModel::loadingMoreChanged, this, &VoitureController::isLoadingMoreChanged);
    connect(&_cars, &PagedListModel::totalItemsChanged, this, &VoitureController::totalCountChanged);
    connect(&_cars, &PagedListModel::currentPageChanged, this, &VoitureController::currentPageChanged);
    connect(&_cars, &PagedListModel::hasMoreChanged, this, &VoitureController::hasMoreChanged);
}

void VoitureController::onInit()
{
    reload(false);
    watchSettingsPage();
    Registry &registry = Registry::instance();
    if (registry.isRegistered<DataRefreshService>()) {
        connect(registry.find<DataRefreshService>(), &DataRefreshService::carUpdatesChanged, this, [this] {
            if (_settingsPageVisible && !_closed)
                reload(true);
        });
    }
}

void VoitureController::onClose()
{
    _closed = true;
    _debouncer->cancel();
    _cars.invalidate();
    clearTexts();
}

void VoitureController::watchSettingsPage()
{
    Registry &registry = Registry::instance();
    if (!registry.isRegistered<AdminNavController>())
        return;
    auto *nav = registry.find<AdminNavController>();
    const auto follow = [this, nav] { setSettingsPageVisible(nav->currentIndex() == AdminNavController::Settings); };
    connect(nav, &AdminNavController::currentIndexChanged, this, follow);
    follow();
}

QCoro::Task<QJsonValue> VoitureController::requestPage(int page)
{
    if (!_repository)
        throw AppError(QStringLiteral("la flotte n'est pas disponible"));
    QCoro::Task<QJsonObject> task = _repository->fetchCars(listQuery(), page);
    co_return QJsonValue(co_await std::move(task));
}

QVariantMap VoitureController::listQuery() const
{
    QVariantMap query;
    if (!_searchQuery.isEmpty())
        query.insert(_searchColumn == QLatin1String("all") ? QStringLiteral("search") : _searchColumn, _searchQuery);
    if (_alertFilter != QLatin1String("Tous"))
        query.insert(QStringLiteral("alert"), _alertFilter);
    query.insert(QStringLiteral("itemsPerPage"), PageSize);
    return query;
}

QCoro::Task<> VoitureController::fetchCars(bool reset)
{
    if (_closed || !hasRepository())
        co_return;
    QCoro::Task<> task = _cars.fetch(reset);
    co_await std::move(task);
}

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

bool VoitureController::hasRepository() const
{
    // Pages opened without the data layer (start-up without repositories) stay quiet.
    if (!_repository)
        qWarning() << "VoitureController: no VoitureRepository registered, the fleet is not loaded";
    return _repository != nullptr;
}

void VoitureController::filterBySearch(const QString &text)
{
    setObservable(this, _searchQuery, text, &VoitureController::searchQueryChanged);
    _debouncer->call([this] { reload(true); });
}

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

void VoitureController::resetForm()
{
    _editedCar.reset();
    emit editedCarChanged();
    _isRentable = true;
    clearTexts();
}

void VoitureController::editCar(const QVariant &car)
{
    if (const std::optional<Voiture> value = Voiture::fromVariant(car))
        editCar(*value);
}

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

QVariantMap VoitureController::formBody() const
{
    return {{MatriculeKey, matricule()},
            {MarqueKey, marque()},
            {ModeleKey, modele()},
            {PrixKey, decimal(PrixKey).value_or(0.0)},
            {QStringLiteral("rentable"), _isRentable}};
}

QCoro::Task<> VoitureController::saveCar()
{
    // A missing plate or a price that is not a number is refused before anything is sent.
    if (!checkBeforeSave())
        co_return;
    const std::optional<Voiture> edited = _editedCar;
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
        if (guard)
            emit carSaved();
        ToastService::showSuccess(kSuccess, creating ? kAdded : kUpdated);
    };
    // Named, not a temporary inside co_await: GCC 12 destroys such temporaries twice.
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

QCoro::Task<> VoitureController::deleteCar(int id)
{
    VoitureRepository *repository = _repository;
    ActionReport report(QStringLiteral("Impossible de supprimer: "));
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

void VoitureController::save()
{
    startAction(saveCar(), QStringLiteral("Saving a car stopped:"));
}

void VoitureController::remove(int id)
{
    startAction(deleteCar(id), QStringLiteral("Deleting a car stopped:"));
}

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

void VoitureController::setRentable(bool value)
{
    setObservable(this, _isRentable, value, &VoitureController::formChanged);
}

void VoitureController::setSaving(bool value)
{
    setObservable(this, _isSaving, value, &VoitureController::isSavingChanged);
}

#include "moc_voiture_controller.cpp"
