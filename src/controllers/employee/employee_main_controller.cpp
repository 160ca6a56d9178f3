/*
 * Feeds the employee's home page: it reads the active rentals, looks up their departure reports
 * and splits the rentals into those to hand over and those to take back. runRefresh() drives this
 * through readAllPages(), which gathers one paged collection, and runBounded(), which limits how
 * many requests run together. Refreshes may overlap; a generation counter lets the newest one
 * alone publish its lists. The search works on the lists already loaded, and startInspection()
 * picks the wizard from the same set of departed ids that made the split.
 */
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

#include <deque>
#include <exception>
#include <functional>

EmployeeMainController::EmployeeMainController(QObject *parent) : QObject(parent)
{
    // Both repositories are looked up once, here; later refreshes use these pointers and do not
    // ask the registry again.
    _reports = registeredRepository<EtatDesLieuxRepository>();
    _locations = Registry::instance().find<LocationRepository>();
}

void EmployeeMainController::onInit()
{
    refreshData();
}

void EmployeeMainController::setSearchText(const QString &text)
{
    // The raw text is compared, so a trailing blank still counts as a change of searchText even
    // though the query stays the same.
    if (text == _searchText)
        return;
    _searchText = text;
    // Both fields are set before the first signal, because searchQuery is announced by
    // searchTextChanged and the cards are filtered with it.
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
    // No test for a running refresh: a new call overtakes the older one, which then drops its
    // answers.
    startAction(runRefresh(), QStringLiteral("EmployeeMainController.refreshData"));
}

namespace {

/// Requests in flight at once: what Qt opens per host.
constexpr int ParallelRequests = 6;
/// Departure reports asked per page.
constexpr int ReportPageSize = 100;
/// Rentals named in one report query: keeps its address well under what servers accept.
constexpr int RentalsPerReportQuery = 50;

using PageRequest = std::function<QCoro::Task<QJsonValue>(int page)>;

/// Runs `requests` with at most ParallelRequests in flight, stopping to start more once `guard`'s
/// owner is gone. Every started request is awaited before the first failure is thrown again, so
/// none is left running unseen. Answers come back in the order of `requests`.
QCoro::Task<QList<QJsonValue>> runBounded(QList<std::function<QCoro::Task<QJsonValue>()>> requests, ActionGuard guard)
{
    // Sized up front so that each answer can be stored at its request's index. The list of
    // requests is a by-value parameter for a reason: it keeps the callables, and what they
    // captured, alive in this frame until the last task has ended.
    QList<QJsonValue> answers(requests.size());
    std::deque<std::pair<qsizetype, QCoro::Task<QJsonValue>>> inFlight;
    std::exception_ptr failure;
    qsizetype next = 0;
    while (next < requests.size() || !inFlight.empty()) {
        // Tasks start running when made: the window fills before the first answer is awaited.
        while (!failure && guard.exists() && next < requests.size() && inFlight.size() < ParallelRequests) {
            // With 8 requests, 0 to 5 start at once; number 6 starts when 0 has been answered,
            // even if 1 to 5 finished earlier, because the oldest is awaited first.
            inFlight.emplace_back(next, requests[next]());
            ++next;
        }
        // Nothing is in flight and nothing more may start, after a failure or once the owner is
        // gone. Without this break the outer loop would spin, as next stays below the size.
        if (inFlight.empty())
            break;
        const qsizetype index = inFlight.front().first;
        // Moved out before the pop, which destroys the deque's element.
        QCoro::Task<QJsonValue> task = std::move(inFlight.front().second);
        inFlight.pop_front();
        try {
            QJsonValue answer = co_await std::move(task);
            answers[index] = answer;
        } catch (...) {
            // Later failures are swallowed; the loop goes on to drain the tasks already started.
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    // If the owner went away before all requests were started, some answers were never filled in,
    // so the guard is asked once more before they are handed out.
    guard.check();
    co_return answers;
}

/// Every member of a paged collection: the first page tells the total, the others are then asked
/// together. Without a total, pages are read one after another while they come back full.
QCoro::Task<QJsonArray> readAllPages(PageRequest fetchPage, int pageSize, ActionGuard guard)
{
    const QJsonValue first = co_await guard(fetchPage(1));
    QJsonArray members = PaginationUtils::parseMembers(first);
    const int total = PaginationUtils::parseTotalItems(first);
    // Also keeps perPage below from being 0, which would divide by zero.
    if (members.isEmpty())
        co_return members;
    if (total > 0) {
        // The server may serve fewer than asked per page: its first page tells how many.
        const int perPage = static_cast<int>(members.size());
        // Division rounded up: 95 members at 30 per page give (95 + 29) / 30 = 4, so pages 2 to 4
        // are still to read. If the first page holds them all, the result is 1 and nothing more is
        // asked.
        const int pages = (total + perPage - 1) / perPage;
        QList<std::function<QCoro::Task<QJsonValue>()>> rest;
        for (int page = 2; page <= pages; ++page)
            rest.append([fetchPage, page] { return fetchPage(page); });
        // Named: GCC 12 mishandles a co_await temporary in a range-for.
        const QList<QJsonValue> bodies = co_await runBounded(rest, guard);
        // The bodies are in page order, so the members keep the order of the collection.
        for (const QJsonValue &body : bodies) {
            for (const QJsonValue &member : PaginationUtils::parseMembers(body))
                members.append(member);
        }
        co_return members;
    }
    // pageSize matters on this path alone. With a size of 30, pages of 30, 30 and 12 end after the
    // third; exactly 60 members cost one more request, which comes back empty.
    for (int page = 2, lastCount = static_cast<int>(members.size()); lastCount >= pageSize; ++page) {
        const QJsonValue body = co_await guard(fetchPage(page));
        const QJsonArray more = PaginationUtils::parseMembers(body);
        lastCount = static_cast<int>(more.size());
        for (const QJsonValue &member : more)
            members.append(member);
    }
    co_return members;
}

} // namespace

QCoro::Task<> EmployeeMainController::runRefresh()
{
    // Each refresh keeps its own number; once a newer one has raised the member, stale() is true
    // for this one.
    const int generation = ++_generation;
    const ActionGuard guard(this, [this] { return _closed; });
    ++_running;
    struct Running
    {
        // The destructor lowers the count on every way out of the coroutine, early returns and
        // exceptions included. The pointer is a QPointer because the controller may be destroyed
        // while a request is pending.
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
        // A local copy, so that the request lambdas capture the repository and not the controller.
        LocationRepository *locations = _locations;
        const QueryFilters active{{QStringLiteral("statut"), QStringLiteral("Actif")}};
        const PageRequest rentalPage = [locations, active](int page) { return locations->fetchRentals(active, page); };
        const QJsonArray rentalMembers = co_await readAllPages(rentalPage, PageSize, guard);
        // A newer refresh is responsible for the lists and the loading flag from here on, so the
        // flag is left set.
        if (stale())
            co_return;
        QList<Location> rentals;
        for (const QJsonValue &member : rentalMembers)
            rentals.append(Location::fromJson(member.toObject()));

        // The departure reports of the listed rentals only, a few dozen rentals per query, the
        // queries side by side: a year of reports is never read, and no rental waits for another.
        QList<QueryFilters> queries;
        for (const Location &rental : rentals) {
            if (!rental.id() || rental.statut() != QLatin1String("Actif"))
                continue;
            // The "type" entry takes one place, so a size of 51 means 50 rentals and a query is
            // full. 120 active rentals give three queries, of 50, 50 and 20.
            if (queries.isEmpty() || queries.constLast().size() > RentalsPerReportQuery)
                queries.append(QueryFilters{{QStringLiteral("type"), QStringLiteral("depart")}});
            queries.last().append({QStringLiteral("location[]"), QStringLiteral("/api/locations/%1").arg(*rental.id())});
        }
        EtatDesLieuxRepository *reports = _reports;
        QList<std::function<QCoro::Task<QJsonValue>()>> reads;
        for (const QueryFilters &filters : queries) {
            // A coroutine lambda reads its captures from the closure, not from its own frame;
            // runBounded() holds its copy of the closures until every task is done.
            reads.append([reports, filters, guard]() -> QCoro::Task<QJsonValue> {
                const PageRequest page = [reports, filters](int n) {
                    return reports->fetchAllEtatsDesLieux(filters, ReportPageSize, n);
                };
                const QJsonArray members = co_await readAllPages(page, ReportPageSize, guard);
                // Wrapped as a value to fit runBounded(), and unpacked with toArray() below.
                co_return QJsonValue(members);
            });
        }
        const QList<QJsonValue> found = co_await runBounded(reads, guard);
        if (stale())
            co_return;

        QSet<int> departed;
        for (const QJsonValue &members : found) {
            for (const QJsonValue &member : members.toArray()) {
                const EtatDesLieux report = EtatDesLieux::fromJson(member.toObject());
                // The type is checked again on the parsed report, and one without a rental id
                // cannot be matched to anything.
                if (report.isDepart() && report.locationId())
                    departed.insert(*report.locationId());
            }
        }

        QList<Location> delivery;
        QList<Location> receipt;
        for (const Location &rental : rentals) {
            if (rental.statut() != QLatin1String("Actif"))
                continue;
            // A rental without an id cannot be matched to a report and lands in the delivery list.
            if (rental.id() && departed.contains(*rental.id()))
                receipt.append(rental);
            else
                delivery.append(rental);
        }
        // There is no co_await between the last stale() test and the signal, so no other refresh
        // can slip in and the two lists agree with the set. A failure earlier on leaves all three
        // as they were.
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
    // Left to the newest refresh: an overtaken one would switch the indicator off while the newest
    // is still loading.
    if (!stale())
        setLoading(false);
}

QList<Location> EmployeeMainController::filterList(const QList<Location> &list) const
{
    if (_searchQuery.isEmpty())
        return list;
    QList<Location> found;
    for (const Location &rental : list) {
        // Each field is matched by itself, so a query spanning make and model finds nothing. The
        // id is compared as text: "12" finds 12 and 312. Missing values become empty strings,
        // which cannot contain the non-empty query.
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
    // The record is copied into the QVariant, so a later refresh that replaces the lists does not
    // change what the wizard received.
    Navigator::instance().pushNamed(departed ? QStringLiteral("/employee-return-wizard")
                                             : QStringLiteral("/employee-departure-wizard"),
                                    QVariant::fromValue(rental));
}

#include "moc_employee_main_controller.cpp"
