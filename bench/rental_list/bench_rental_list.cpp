// The rental list's status filters over 3,000 loaded rentals and 3,000 loaded inspection
// reports: "no_photos" (which looks the reports up) next to "active" (status alone).
#include "controllers/location/location_list_controller.h"
#include "controllers/location/location_operations_controller.h"
#include "api_stub/api_stub.h"
#include "test_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <vector>

// References the Zorlen plugin by symbol, so that a statically linked QML module is kept by the
// linker and registers its types.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

constexpr int Count = 3000;
const QString Tenant = QStringLiteral("BENCH01");

// Returns the milliseconds of a single _applyFilters() run for `key`. The list is left on that
// filter, which main() relies on when it counts the displayed rows after the second call.
double timeFilter(LocationListController &list, const QString &key)
{
    list.setStatusFilter(QStringLiteral("all"));
    list.setStatusFilter(key); // applies the filter once, untimed: warms the caches
    QElapsedTimer timer;
    timer.start();
    list._applyFilters();
    // Nanoseconds to milliseconds with the fraction kept: 2,500,000 ns gives 2.5.
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ApiStub stub;
    if (!stub.start())
        return 1;
    // Every third rental is finished: i = 0, 3, ... 2997 gives 1,000 "Terminé" and leaves 2,000
    // "Actif".
    for (int i = 0; i < Count; ++i)
        stub.seed(Tenant, QStringLiteral("locations"),
                  {{QStringLiteral("statut"), i % 3 == 0 ? QStringLiteral("Terminé") : QStringLiteral("Actif")}});
    const QString token = stub.issueToken(Tenant, QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, 3600);
    TestApp program({{QStringLiteral("server_ip"), QStringLiteral("127.0.0.1")},
                     {QStringLiteral("server_port"), QString::number(stub.port())},
                     {QStringLiteral("server_protocol"), QStringLiteral("http")},
                     {QStringLiteral("societe_code"), Tenant}});
    // The token is written before the services start, so it is already in the store when they come
    // up.
    QCoro::waitFor(program.tokenStore()->write(QStringLiteral("jwt_token"), token));
    if (!program.startServices())
        return 1;

    auto *operations = Registry::instance().put(std::make_unique<LocationOperationsController>());
    QList<EtatDesLieux> reports;
    // One report per rental number, alternating in type: i = 0 is a "depart" for /api/locations/1,
    // i = 1 a "retour" for /api/locations/2.
    for (int i = 0; i < Count; ++i) {
        reports.append(EtatDesLieux::fromJson({{QStringLiteral("id"), i + 1},
                                               {QStringLiteral("type"), i % 2 ? QStringLiteral("retour") : QStringLiteral("depart")},
                                               {QStringLiteral("location"), QStringLiteral("/api/locations/%1").arg(i + 1)}}));
    }
    // The controller's own fetch has to be over before replaceAll() below, or its late answer
    // could take the place of the reports built here.
    if (!QTest::qWaitFor([operations] { return !operations->etatDesLieuxList()->isFetching(); }, 30000)) {
        std::printf("the reports never finished loading\n");
        return 1;
    }
    operations->etatDesLieuxList()->replaceAll(reports);

    auto *list = Registry::instance().put(std::make_unique<LocationListController>());
    if (!QTest::qWaitFor([list] { return !list->isLoading(); }, 30000)) {
        std::printf("the rentals never finished loading\n");
        return 1;
    }
    // Fetches page after page until the list says there are no more; the count check below then
    // catches a load that ended short.
    while (list->hasMore()) {
        QCoro::waitFor(list->fetchRentals(false));
    }
    if (list->allItems().size() != Count) {
        std::printf("loaded %lld rentals, expected %d\n", static_cast<long long>(list->allItems().size()), Count);
        return 1;
    }

    const double active = timeFilter(*list, QStringLiteral("active"));
    const double noPhotos = timeFilter(*list, QStringLiteral("no_photos"));
    // Read after the second timing, so it counts the rows "no_photos" shows, not those of
    // "active".
    const qsizetype shown = list->displayedItems()->count();
    std::printf("rental_list: %d rentals, %d reports\n", Count, Count);
    std::printf("  _applyFilters \"active\":    %.3f ms\n", active);
    std::printf("  _applyFilters \"no_photos\": %.3f ms (%lld shown), %.2fx \"active\"\n", noPhotos,
                static_cast<long long>(shown), active > 0 ? noPhotos / active : 0.0);
    // The 0.5 ms floor keeps timer noise from deciding: with "active" at 0.1 ms the limit is 1.5
    // ms, not 0.3. At 2 ms it is 6 ms, and above about 5.3 ms the fixed 16 ms limit is the tighter
    // one.
    const bool ok = noPhotos < 16.0 && noPhotos <= 3.0 * std::max(active, 0.5);
    std::printf("  goal (< 16 ms, at most 3x \"active\"): %s\n", ok ? "met" : "missed");
    // Taken down in reverse: the registry is emptied while the program and the stub still run. The
    // exit code is 0 for a met goal, 2 for a missed one and 1 when the setup failed.
    Registry::instance().clear();
    program.stop();
    stub.stop();
    return ok ? 0 : 2;
}
