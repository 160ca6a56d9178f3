#include "controllers/employee/employee_main_controller.h"

#include "core/api_client.h"
#include "core/navigator.h"
#include "core/services/toast_service.h"
#include "core/utils/guarded_action.h"
#include "core/utils/observable.h"
#include "core/utils/pagination_utils.h"
#include "data/models/etat_des_lieux.h"
#include "data/repositories/registered_repository.h"
#include "data/repositories/etat_des_lieux_repository.h"
#include "data/repositories/location_repository.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

EmployeeMainController::EmployeeMainController(QObject *parent) : QObject(parent)
{
    _reports = registeredRepository<EtatDesLieuxRepository>();
    _locations = Registry::instance().find<LocationRepository>();
}

void EmployeeMainController::onInit()
{
    refreshData();
}

void EmployeeMainController::setSearchText(const QString &text)
{
    if (text == _searchText)
        return;
    _searchText = text;
    _searchQuery = text.trimmed().toLower();
    emit searchTextChanged();
    emit listsChanged();
}

void EmployeeMainController::setLoading(bool value)
{
    setObservable(this, _isLoading, value, &EmployeeMainController::isLoadingChanged);
}

void EmployeeMainController::refreshData()
{
    startAction(runRefresh(), QStringLiteral("EmployeeMainController.refreshData"));
}

QCoro::Task<> EmployeeMainController::runRefresh()
{
    const int generation = ++_generation;
    const ActionGuard guard(this, [this] { return _closed; });
    ++_running;
    struct Running
    {
        QPointer<EmployeeMainController> owner;
        ~Running()
        {
            if (owner)
                --owner->_running;
        }
    } running{this};
    // A newer refresh has started: this one's answers are dropped.
    const auto stale = [this, generation] { return generation != _generation; };
    setLoading(true);
    try {
        const QueryFilters active{{QStringLiteral("statut"), QStringLiteral("Actif")}};
        QList<Location> rentals;
        for (int page = 1;; ++page) {
            const QJsonValue body = co_await guard(_locations->fetchRentals(active, page));
            if (stale())
                co_return;
            const QJsonArray members = PaginationUtils::parseMembers(body);
            for (const QJsonValue &member : members)
                rentals.append(Location::fromJson(member.toObject()));
            const int total = PaginationUtils::parseTotalItems(body);
            // Without a total, a full page means there may be more.
            const bool more = total > 0 ? rentals.size() < total : members.size() >= PageSize;
            if (members.isEmpty() || !more)
                break;
        }

        QSet<int> departed;
        for (const Location &rental : rentals) {
            if (!rental.id() || rental.statut() != QLatin1String("Actif"))
                continue;
            const QJsonObject body = co_await guard(_reports->fetchEtatDesLieux(*rental.id()));
            if (stale())
                co_return;
            for (const QJsonValue &member : PaginationUtils::parseMembers(body)) {
                const EtatDesLieux report = EtatDesLieux::fromJson(member.toObject());
                if (report.isDepart() && report.locationId())
                    departed.insert(*report.locationId());
            }
        }

        QList<Location> delivery;
        QList<Location> receipt;
        for (const Location &rental : rentals) {
            if (rental.statut() != QLatin1String("Actif"))
                continue;
            if (rental.id() && departed.contains(*rental.id()))
                receipt.append(rental);
            else
                delivery.append(rental);
        }
        _departed = departed;
        _deliveryList = delivery;
        _returnList = receipt;
        emit listsChanged();
    } catch (const ActionAbandoned &) {
        co_return;
    } catch (const std::exception &error) {
        // The request failed; the page may have closed meanwhile.
        if (!guard.alive())
            co_return;
        if (!stale())
            ToastService::showError(QStringLiteral("Erreur"),
                                    QStringLiteral("Impossible de charger les données: ") + actionFailureText(error));
    }
    if (!stale())
        setLoading(false);
}

QList<Location> EmployeeMainController::filterList(const QList<Location> &list) const
{
    if (_searchQuery.isEmpty())
        return list;
    QList<Location> found;
    for (const Location &rental : list) {
        QStringList fields;
        fields << (rental.client() ? rental.client()->nom() : QString());
        if (rental.voiture())
            fields << rental.voiture()->marque() << rental.voiture()->modele() << rental.voiture()->matricule();
        fields << (rental.id() ? QString::number(*rental.id()) : QString());
        if (std::any_of(fields.begin(), fields.end(),
                        [this](const QString &field) { return field.toLower().contains(_searchQuery); }))
            found.append(rental);
    }
    return found;
}

QVariantList EmployeeMainController::cards(const QList<Location> &list)
{
    QVariantList result;
    for (const Location &rental : list) {
        const bool active = rental.statut() == QLatin1String("Actif");
        const std::optional<Voiture> &car = rental.voiture();
        result.append(QVariantMap{
            {QStringLiteral("id"), rental.id().value_or(0)},
            {QStringLiteral("idText"), QStringLiteral(" #") + (rental.id() ? QString::number(*rental.id()) : QString())},
            {QStringLiteral("isActive"), active},
            {QStringLiteral("statut"), rental.statut()},
            {QStringLiteral("hasClient"), rental.client().has_value()},
            {QStringLiteral("client"), rental.client() ? rental.client()->nom() : QString()},
            {QStringLiteral("car"), (car ? car->marque() : QString()) + QLatin1Char(' ') + (car ? car->modele() : QString())
                                        + QStringLiteral(" (") + (car ? car->matricule() : QString()) + QLatin1Char(')')}});
    }
    return result;
}

QVariantList EmployeeMainController::deliveryCards() const
{
    return cards(filteredDeliveryList());
}

QVariantList EmployeeMainController::returnCards() const
{
    return cards(filteredReturnList());
}

void EmployeeMainController::startInspection(int rentalId)
{
    for (const QList<Location> *list : {&_deliveryList, &_returnList}) {
        for (const Location &rental : *list) {
            if (rental.id() == rentalId) {
                startInspection(rental);
                return;
            }
        }
    }
}

void EmployeeMainController::startInspection(const Location &rental)
{
    const bool departed = rental.id() && _departed.contains(*rental.id());
    Navigator::instance().pushNamed(departed ? QStringLiteral("/employee-return-wizard")
                                             : QStringLiteral("/employee-departure-wizard"),
                                    QVariant::fromValue(rental));
}

#include "moc_employee_main_controller.cpp"
