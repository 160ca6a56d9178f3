// The employee home with 100 active rentals (60 handed over), a year of reports (5,000) and 50 ms
// per answer: from opening "/employee-home" until both tabs show every card, against the hundred
// per-rental report requests sent one after another. The other ways of reading the departures are
// timed beside it for the record.
#include "employee_fixture.h"

#include "core/utils/pagination_utils.h"
#include "data/repositories/etat_des_lieux_repository.h"
#include "data/repositories/registered_repository.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <vector>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

constexpr int Rentals = 100;
constexpr int HandedOver = 60;
constexpr int Reports = 5000;
constexpr int AnswerMs = 50;
constexpr int Runs = 5;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double elapsedMs(const QElapsedTimer &clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

void seed(EmployeeFixture &fx)
{
    fx.seedCar(1);
    fx.seedClient(1);
    for (int id = 1; id <= Rentals; ++id)
        fx.seedRental(id, 1, 1);
    for (int id = 1; id <= HandedOver; ++id)
        fx.seedReport(id, QStringLiteral("/api/locations/%1").arg(id));
    // The year's closed rentals: a departure and a return each.
    for (int i = 0; i < Reports - HandedOver; ++i)
        fx.seedReport(1000 + i, QStringLiteral("/api/locations/%1").arg(1000 + i / 2),
                      i % 2 ? QStringLiteral("retour") : QStringLiteral("depart"));
}

/// Counts the cards of both tabs as the view lists them.
int cardsShown(QQuickWindow *window)
{
    int cards = 0;
    for (const char *name : {"employeeDeliveryList", "employeeReceiptList"}) {
        auto *list = window->findChild<QQuickItem *>(QString::fromLatin1(name));
        if (list)
            cards += list->property("count").toInt();
    }
    return cards;
}

/// Opening the home until both tabs hold every active rental; -1 when it never gets there.
double openHome(EmployeeFixture &fx)
{
    Navigator::instance().offAllNamed(QStringLiteral("/login"));
    QElapsedTimer clock;
    clock.start();
    Navigator::instance().offAllNamed(QStringLiteral("/employee-home"));
    auto *home = Registry::instance().findIfBuilt<EmployeeMainController>();
    QQuickWindow *window = fx.app->window();
    const bool ready = home && QTest::qWaitFor([&] {
        return !home->isLoading() && home->deliveryList().size() == Rentals - HandedOver
               && home->returnList().size() == HandedOver && cardsShown(window) == Rentals;
    }, 60000);
    return ready ? elapsedMs(clock) : -1;
}

/// The reference: each rental's reports, one request after the other.
double sequentialLookups(EtatDesLieuxRepository *reports)
{
    QElapsedTimer clock;
    clock.start();
    int departed = 0;
    for (int id = 1; id <= Rentals; ++id) {
        const QJsonObject body = QCoro::waitFor(reports->fetchEtatDesLieux(id));
        departed += static_cast<int>(PaginationUtils::parseMembers(body).size());
    }
    return departed == HandedOver ? elapsedMs(clock) : -1;
}

/// Each rental's reports, six requests in flight at a time.
double parallelLookups(EtatDesLieuxRepository *reports)
{
    QElapsedTimer clock;
    clock.start();
    int departed = 0;
    std::deque<QCoro::Task<QJsonObject>> inFlight;
    int next = 1;
    while (next <= Rentals || !inFlight.empty()) {
        while (next <= Rentals && inFlight.size() < 6)
            inFlight.push_back(reports->fetchEtatDesLieux(next++));
        QCoro::Task<QJsonObject> task = std::move(inFlight.front());
        inFlight.pop_front();
        departed += static_cast<int>(PaginationUtils::parseMembers(QCoro::waitFor(std::move(task))).size());
    }
    return departed == HandedOver ? elapsedMs(clock) : -1;
}

/// Every departure report of the agency, page after page, as the server lists them.
double departurePages(EtatDesLieuxRepository *reports)
{
    QElapsedTimer clock;
    clock.start();
    const QueryFilters departures{{QStringLiteral("type"), QStringLiteral("depart")}};
    int read = 0;
    for (int page = 1;; ++page) {
        const QJsonValue body = QCoro::waitFor(reports->fetchAllEtatsDesLieux(departures, 100, page));
        const auto members = PaginationUtils::parseMembers(body);
        read += static_cast<int>(members.size());
        if (members.size() < 100)
            break;
    }
    return read >= HandedOver ? elapsedMs(clock) : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    EmployeeFixture fx;
    if (!fx.start(true, {1280, 900}))
        return 2;
    Navigator::instance().setTransitionMs(0);
    seed(fx);
    fx.stub->setRequestLogLimit(2000);
    fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), QStringLiteral(".*"), AnswerMs, -1));
    auto *reports = registeredRepository<EtatDesLieuxRepository>();

    std::vector<double> homeTimes;
    for (int run = 0; run < Runs; ++run)
        homeTimes.push_back(openHome(fx));
    const double sequential = sequentialLookups(reports);
    const double parallel = parallelLookups(reports);
    const double pages = departurePages(reports);
    fx.stop();
    if (std::find(homeTimes.begin(), homeTimes.end(), -1.0) != homeTimes.end() || sequential < 0 || parallel < 0
        || pages < 0) {
        std::fprintf(stderr, "a load did not end complete\n");
        return 3;
    }
    const double home = median(homeTimes);
    const double ratio = home / sequential;
    std::printf("employee home: %d active rentals (%d handed over), %d reports, %d ms per answer\n", Rentals,
                HandedOver, Reports, AnswerMs);
    std::printf("  100 report requests one after another: %.0f ms\n", sequential);
    std::printf("  other ways, for the record: 100 requests six at a time %.0f ms; every departure page %.0f ms\n",
                parallel, pages);
    std::printf("  home ready, both tabs complete (median of %d): %.0f ms\n", Runs, home);
    std::printf("  ratio: %.2f (goal: at most 0.2) %s\n", ratio, ratio <= 0.2 ? "met" : "NOT met");
    return 0;
}
