#include "controllers/voiture/voiture_controller.h"

#include "controllers/admin/admin_nav_controller.h"
#include "core/app_error.h"
#include "core/services/data_refresh_service.h"
#include "core/utils/debouncer.h"
#include "core/utils/number_format.h"
#include "core/services/toast_service.h"
#include "data/repositories/voiture_repository.h"

#include <QDebug>
#include <QPointer>

namespace {
const QString kError = QStringLiteral("Erreur");
const QString kSuccess = QStringLiteral("Succès");

QString failureText(const std::exception &failure)
{
    if (const auto *app = dynamic_cast<const AppError *>(&failure))
        return app->message();
    return QString::fromUtf8(failure.what());
}
} // namespace

VoitureController::VoitureController(QObject *parent) : QObject(parent), _debouncer(new Debouncer(this))
{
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
    _matricule.clear();
    _marque.clear();
    _modele.clear();
    _prix.clear();
    emit formChanged();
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
    if (_searchQuery != text) {
        _searchQuery = text;
        emit searchQueryChanged();
    }
    _debouncer->call([this] { reload(true); });
}

void VoitureController::updateSearchColumn(const QString &column)
{
    if (_searchColumn != column) {
        _searchColumn = column;
        emit searchColumnChanged();
    }
    reload(true);
}

void VoitureController::setAlertFilter(const QString &filter)
{
    if (_alertFilter != filter) {
        _alertFilter = filter;
        emit alertFilterChanged();
    }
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
    if (_settingsPageVisible == visible)
        return;
    _settingsPageVisible = visible;
    emit settingsPageVisibleChanged();
}

void VoitureController::resetForm()
{
    _editedCar.reset();
    emit editedCarChanged();
    _matricule.clear();
    _marque.clear();
    _modele.clear();
    _prix.clear();
    _isRentable = true;
    emit formChanged();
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
    _matricule = car.matricule();
    _marque = car.marque();
    _modele = car.modele();
    _prix = NumberFormat::shortestDecimal(car.prixParJour());
    _isRentable = car.rentable();
    emit formChanged();
}

QVariantMap VoitureController::formBody() const
{
    return {{QStringLiteral("matricule"), _matricule},
            {QStringLiteral("marque"), _marque},
            {QStringLiteral("modele"), _modele},
            {QStringLiteral("prixParJour"), NumberFormat::parseDecimal(_prix).value_or(0.0)},
            {QStringLiteral("rentable"), _isRentable}};
}

QCoro::Task<> VoitureController::saveCar()
{
    if (_matricule.isEmpty()) {
        ToastService::showError(QStringLiteral("Champs requis"), QStringLiteral("Le matricule est obligatoire"));
        co_return;
    }
    QPointer<VoitureController> self(this);
    setSaving(true);
    VoitureRepository *repository = _repository;
    const std::optional<Voiture> edited = _editedCar;
    try {
        if (!repository)
            throw AppError(QStringLiteral("la flotte n'est pas disponible"));
        const bool creating = !edited || !edited->id();
        if (creating) {
            QCoro::Task<QJsonObject> task = repository->createCar(formBody());
            co_await std::move(task);
        } else {
            QCoro::Task<QJsonObject> task = repository->updateCar(*edited->id(), formBody());
            co_await std::move(task);
        }
        // The server holds the change whether or not this controller is still there.
        if (Registry::instance().isRegistered<DataRefreshService>())
            Registry::instance().find<DataRefreshService>()->notifyCarUpdate();
        if (self && !_closed)
            emit carSaved();
        ToastService::showSuccess(kSuccess, creating ? QStringLiteral("Véhicule ajouté ✅")
                                                     : QStringLiteral("Véhicule mis à jour ✅"));
    } catch (const std::exception &failure) {
        if (self && !_closed)
            ToastService::showError(kError, QStringLiteral("Échec de l'enregistrement: ") + failureText(failure));
    }
    if (self)
        setSaving(false);
}

QCoro::Task<> VoitureController::deleteCar(int id)
{
    QPointer<VoitureController> self(this);
    VoitureRepository *repository = _repository;
    try {
        if (!repository)
            throw AppError(QStringLiteral("la flotte n'est pas disponible"));
        QCoro::Task<> task = repository->deleteCar(id);
        co_await std::move(task);
        if (Registry::instance().isRegistered<DataRefreshService>())
            Registry::instance().find<DataRefreshService>()->notifyCarUpdate();
        ToastService::showSuccess(kSuccess, QStringLiteral("Véhicule supprimé"));
    } catch (const std::exception &failure) {
        if (self && !_closed)
            ToastService::showError(kError, QStringLiteral("Impossible de supprimer: ") + failureText(failure));
    }
}

void VoitureController::save()
{
    [](QPointer<VoitureController> self) -> QCoro::Task<> {
        if (self) {
            QCoro::Task<> task = self->saveCar();
            co_await std::move(task);
        }
    }(this);
}

void VoitureController::remove(int id)
{
    [](QPointer<VoitureController> self, int id) -> QCoro::Task<> {
        if (self) {
            QCoro::Task<> task = self->deleteCar(id);
            co_await std::move(task);
        }
    }(this, id);
}

QVariant VoitureController::editedCarValue() const
{
    return _editedCar ? QVariant::fromValue(*_editedCar) : QVariant();
}

void VoitureController::setMatricule(const QString &value)
{
    if (_matricule == value)
        return;
    _matricule = value;
    emit formChanged();
}

void VoitureController::setMarque(const QString &value)
{
    if (_marque == value)
        return;
    _marque = value;
    emit formChanged();
}

void VoitureController::setModele(const QString &value)
{
    if (_modele == value)
        return;
    _modele = value;
    emit formChanged();
}

void VoitureController::setPrix(const QString &value)
{
    if (_prix == value)
        return;
    _prix = value;
    emit formChanged();
}

void VoitureController::setRentable(bool value)
{
    if (_isRentable == value)
        return;
    _isRentable = value;
    emit formChanged();
}

void VoitureController::setSaving(bool value)
{
    if (_isSaving == value)
        return;
    _isSaving = value;
    emit isSavingChanged();
}

#include "moc_voiture_controller.cpp"
