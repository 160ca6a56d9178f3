/*
 * Loads rentals page by page and shows the part of them that matches a status filter. fetchRentals
 * appends each page to _allItems, and _applyFilters copies the matching rentals into _displayed,
 * the list meant for the view. The search text goes to the server and restarts from page 1,
 * whereas the status filter works on the rentals already loaded. Update notices from
 * DataRefreshService cause a reload only while a relevant screen is selected. The class also turns
 * a rental into display values for a card.
 */
#include "controllers/location/location_list_controller.h"

#include "controllers/admin/admin_nav_controller.h"
#include "controllers/location/location_operations_controller.h"
#include "core/app_error.h"
#include "core/navigator.h"
#include "core/services/data_refresh_service.h"
#include "core/services/toast_service.h"
#include "core/utils/date_format.h"
#include "core/utils/debouncer.h"
#include "core/utils/guarded_action.h"
#include "core/utils/observable.h"
#include "core/utils/pagination_utils.h"
#include "data/models/model_fields.h"
#include "data/models/model_list.h"
#include "data/repositories/location_repository.h"

#include <QLocale>
#include <QPointer>

#include <cmath>

LocationListController::LocationListController(QObject *parent) : QObject(parent)
{
    _repository = Registry::instance().find<LocationRepository>();
    // The list and the debouncer get this controller as their QObject parent, which deletes them
    // with it.
    _displayed = new PagedList<Location>(this);
    _searchDebounce = new Debouncer(this);
}

void LocationListController::onInit()
{
    startAction(fetchRentals(true), QStringLiteral("Loading rentals stopped:"));
    if (Registry::instance().isRegistered<DataRefreshService>()) {
        // Passing this as the context object makes Qt drop the connection when the controller is
        // destroyed, so the lambda cannot run on a dead pointer.
        connect(Registry::instance().find<DataRefreshService>(), &DataRefreshService::rentalUpdatesChanged, this,
                [this] { onRentalsChanged(); });
    }
}

void LocationListController::onClose()
{
    _closed = true;
    // Without the cancel, a search typed just before leaving could still fire. A request already
    // under way is not aborted; fetchRentals discards its answer once it sees _closed.
    _searchDebounce->cancel();
}

// The keys must match those tested in passes. "all" has no test there and reaches the final
// return, which accepts each rental.
QVariantList LocationListController::filters() const
{
    const auto chip = [](const char *key, const char *label, const char *icon) {
        return QVariantMap{{QStringLiteral("key"), QString::fromLatin1(key)},
                           {QStringLiteral("labelKey"), QString::fromLatin1(label)},
                           {QStringLiteral("icon"), QString::fromLatin1(icon)}};
    };
    return {chip("all", "filter_all", "inbox"),
            chip("active", "filter_active", "car"),
            chip("debt", "filter_debt", "money"),
            chip("no_photos", "filter_no_photos", "camera"),
            chip("completed", "filter_completed", "check"),
            chip("cancelled", "filter_cancelled", "close")};
}

void LocationListController::setSearchQuery(const QString &text)
{
    if (!setObservable(this, _searchQuery, text, &LocationListController::searchQueryChanged))
        return;
    // Restarts from the first page, because pages gathered under the former text do not belong to
    // the new result. Debouncing avoids a request for each keystroke.
    _searchDebounce->call([this] { startAction(fetchRentals(true), QStringLiteral("A rental search stopped:")); });
}

void LocationListController::setStatusFilter(const QString &key)
{
    // No request is made: the choice is applied to _allItems, so rentals on pages not yet loaded
    // appear as those pages arrive.
    if (setObservable(this, _statusFilter, key, &LocationListController::statusFilterChanged))
        _applyFilters();
}

// Works in three modes: a reset empties everything and starts over, an empty list still on page 1
// counts as a first load, and the rest fetches the next page. The second mode lets a failed first
// load be repeated with the main loading flag.
QCoro::Task<> LocationListController::fetchRentals(bool reset)
{
    if (_isFetching || _closed)
        co_return;
    if (reset) {
        setCurrentPage(1);
        _allItems.clear();
        _displayed->replaceAll({});
        setLoading(true);
        setHasMore(true);
    } else if (_allItems.isEmpty() && _currentPage == 1) {
        setLoading(true);
    } else {
        if (_isLoadingMore || !_hasMore)
            co_return;
        setLoadingMore(true);
    }
    // Raised after the early exits, so none of them has to lower it, and before the wait, so a
    // second call cannot request the same page or change _currentPage meanwhile.
    _isFetching = true;
    QPointer<LocationListController> self(this);
    try {
        QueryFilters filters;
        if (!_searchQuery.isEmpty())
            filters.append({QStringLiteral("search"), _searchQuery});
        QCoro::Task<QJsonValue> request = _repository->fetchRentals(filters, _currentPage);
        const QJsonValue body = co_await std::move(request);
        // The pointer is tested first, because _closed may not be read once the controller has
        // been deleted during the wait.
        if (!self || _closed)
            co_return;
        const QList<Location> page = parseMembers<Location>(body);
        const int total = PaginationUtils::parseTotalItems(body);
        _allItems.append(page);
        _applyFilters();
        // Compares the unfiltered count with the server's total, which knows nothing of the status
        // filter. With a total of 45 and pages of 20, the counts 20 and 40 move on to pages 2 and
        // 3, and 45 ends the paging.
        setHasMore(_allItems.size() < total);
        if (_hasMore)
            setCurrentPage(_currentPage + 1);
    } catch (const std::exception &error) {
        if (!self || _closed)
            co_return;
        // The page number and the loaded rentals stay as they are, so the next call asks for the
        // same page again.
        ToastService::showError(QStringLiteral("Erreur"), actionFailureText(error));
    }
    setLoading(false);
    setLoadingMore(false);
    _isFetching = false;
}

void LocationListController::loadMore()
{
    startAction(fetchRentals(false), QStringLiteral("Loading rentals stopped:"));
}

void LocationListController::reload()
{
    startAction(fetchRentals(true), QStringLiteral("Loading rentals stopped:"));
}

bool LocationListController::loadMoreIfNeeded(qreal contentY, qreal contentHeight, qreal viewHeight)
{
    // A height of 0 means the view has no content laid out yet; the distance test below would then
    // pass at once and request a page too early.
    if (!_hasMore || _isLoadingMore || _isFetching || contentHeight <= 0)
        return false;
    // For content 3000 high in a view of 800, loading starts at 2200 minus the near-end distance,
    // before the user reaches the bottom.
    if (contentY < contentHeight - viewHeight - PagedListModel::DefaultNearEndDistance)
        return false;
    loadMore();
    return true;
}

// Collects rental ids from the reports held by the operations controller. If that controller has
// not been built the set is empty, so the "no_photos" filter then keeps every active rental.
QSet<int> LocationListController::rentalsWithDepartureReport()
{
    QSet<int> ids;
    const auto *operations = Registry::instance().findIfBuilt<LocationOperationsController>();
    if (!operations)
        return ids;
    for (const EtatDesLieux &report : operations->etatDesLieuxList()->items()) {
        if (report.locationId() && report.type() == QLatin1String("depart"))
            ids.insert(*report.locationId());
    }
    return ids;
}

// Statuses are compared in lower case and by fragment, so "termin" matches "Terminé" without
// depending on the accented letter. A missing balance counts as 0 and is no debt. A rental without
// an id cannot be tied to a report, so an active one passes "no_photos".
bool LocationListController::passes(const Location &rental, const QString &key, const QSet<int> &withDeparture)
{
    const QString statut = rental.statut().toLower();
    if (key == QLatin1String("active"))
        return statut.contains(QLatin1String("actif"));
    if (key == QLatin1String("debt"))
        return rental.resteAPayer().value_or(0.0) > 0;
    if (key == QLatin1String("no_photos"))
        return statut.contains(QLatin1String("actif")) && !(rental.id() && withDeparture.contains(*rental.id()));
    if (key == QLatin1String("completed"))
        return statut.contains(QLatin1String("termin"));
    if (key == QLatin1String("cancelled"))
        return statut.contains(QLatin1String("annul"));
    return true;
}

void LocationListController::_applyFilters()
{
    // The report look-up is built once per pass: the loaded reports can be thousands.
    const QSet<int> withDeparture =
        _statusFilter == QLatin1String("no_photos") ? rentalsWithDepartureReport() : QSet<int>();
    // Builds a new list and leaves _allItems whole, which is what allows switching back to a wider
    // filter without a request.
    QList<Location> kept;
    kept.reserve(_allItems.size());
    for (const Location &rental : _allItems) {
        if (passes(rental, _statusFilter, withDeparture))
            kept.append(rental);
    }
    _displayed->replaceAll(std::move(kept));
}

void LocationListController::onRentalsChanged()
{
    const auto *nav = Registry::instance().findIfBuilt<AdminNavController>();
    if (!nav)
        return;
    // Reloads just for the dashboard or the first operations tab; elsewhere the notice is dropped.
    // An operations controller that is not built yet is treated as being on its first tab.
    if (nav->currentIndex() == AdminNavController::Dashboard) {
        reload();
    } else if (nav->currentIndex() == AdminNavController::Operations) {
        const auto *operations = Registry::instance().findIfBuilt<LocationOperationsController>();
        if (!operations || operations->operationsTabIndex() == 0)
            reload();
    }
}

// The first matching fragment wins, so the order of the tests matters for a text containing two of
// them. An unknown status gets the last colour.
QString LocationListController::statusColor(const QString &statut)
{
    const QString lower = statut.toLower();
    if (lower.contains(QLatin1String("attente")))
        return QStringLiteral("#F59E0B");
    if (lower.contains(QLatin1String("actif")))
        return QStringLiteral("#10B981");
    if (lower.contains(QLatin1String("termin")))
        return QStringLiteral("#64748B");
    if (lower.contains(QLatin1String("annul")))
        return QStringLiteral("#EF4444");
    return QStringLiteral("#3B82F6");
}

// A variant that holds no rental gives an empty map. A rental without an id is shown as 0.
QVariantMap LocationListController::card(const QVariant &value) const
{
    const std::optional<Location> rental = ModelFields::fromVariant<Location>(value);
    if (!rental)
        return {};
    const QString statut = rental->statut();
    const QString lower = statut.toLower();
    const int id = rental->id().value_or(0);
    const auto date = [](const std::optional<QDateTime> &d) {
        // English month abbreviations whatever the interface language.
        return d && d->isValid() ? DateFormat::format(d->toLocalTime(), QStringLiteral("dd MMM yyyy"), QLocale(QLocale::English, QLocale::UnitedStates))
                                 : QStringLiteral("--");
    };
    const double reste = rental->resteAPayer().value_or(0.0);
    // Only a balance above zero is a debt; a settled or overpaid rental shows its estimated total
    // instead. Amounts are rounded to whole units, halves away from zero: 1250.5 left to pay reads
    // 1251 DH.
    const bool debt = rental->resteAPayer() && reste > 0;
    const auto whole = [](double amount) { return QString::number(static_cast<qint64>(std::llround(amount))); };
    // Wider than the "no_photos" filter, since pending rentals count too. The status is tested
    // first, so the report set is not built for finished or cancelled ones.
    const bool showPhotos = (lower.contains(QLatin1String("actif")) || lower.contains(QLatin1String("attente")))
                         && !rentalsWithDepartureReport().contains(id);
    const std::optional<Voiture> &car = rental->voiture();
    // A client with an empty name is treated like a missing client, so the card does not show a
    // blank line.
    const QString client = rental->client() && !rental->client()->nom().isEmpty() ? rental->client()->nom()
                                                                                 : QStringLiteral("Client inconnu");
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), QStringLiteral(" #%1 - ").arg(id) + (car ? car->displayName() : QStringLiteral("Véhicule inconnu"))},
        {QStringLiteral("statusText"), statut.toUpper()},
        {QStringLiteral("statusColor"), statusColor(statut)},
        {QStringLiteral("client"), client},
        {QStringLiteral("author"), rental->createdBy().value_or(QString())},
        {QStringLiteral("start"), date(rental->dateDebut())},
        {QStringLiteral("end"), date(rental->dateFinPrevue())},
        {QStringLiteral("paymentLabel"), debt ? QStringLiteral("RESTE") : QStringLiteral("TOTAL")},
        {QStringLiteral("paymentAmount"), debt ? whole(reste) + QStringLiteral(" DH ⚠️") : whole(rental->montantEstime()) + QStringLiteral(" DH")},
        {QStringLiteral("paymentIsDebt"), debt},
        {QStringLiteral("showPhotos"), showPhotos},
        {QStringLiteral("imagePath"), car ? car->mainImagePath().value_or(QString()) : QString()},
    };
}

void LocationListController::openRental(int id)
{
    Navigator::instance().pushNamed(QStringLiteral("/rental-details"), QVariantMap{{QStringLiteral("rental_id"), id}});
}

void LocationListController::openDeparturePhotos(int id)
{
    // This route takes the rental's id under "location_id", whereas openRental passes it as
    // "rental_id"; the two keys are not interchangeable.
    Navigator::instance().pushNamed(QStringLiteral("/etat-des-lieux"), QVariantMap{{QStringLiteral("location_id"), id}});
}

void LocationListController::setLoading(bool value)
{
    setObservable(this, _isLoading, value, &LocationListController::isLoadingChanged);
}

void LocationListController::setLoadingMore(bool value)
{
    setObservable(this, _isLoadingMore, value, &LocationListController::isLoadingMoreChanged);
}

void LocationListController::setHasMore(bool value)
{
    setObservable(this, _hasMore, value, &LocationListController::hasMoreChanged);
}

void LocationListController::setCurrentPage(int value)
{
    setObservable(this, _currentPage, value, &LocationListController::currentPageChanged);
}

#include "moc_location_list_controller.cpp"
