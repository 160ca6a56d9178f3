// The fleet's card list with 1,400 cars loaded 14 at a time: time to append page 100 against page
// 1 in one run. Pages are appended as rows (no model reset) and the scroll position is kept.

#include "api_stub/stub_fleet_routes.h"
#include "controllers/admin/admin_nav_controller.h"
#include "controllers/voiture/voiture_controller.h"
#include "core/navigator.h"
#include "stubbed_app.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

// Fills a stub with cars, starts the app on it and waits until the fleet list shows its first
// page. It then asks for one page after another, noting for each how long the rows took to arrive
// and whether the list's scroll offset moved. The averages of the first and last three timed pages
// give the ratio. The exit code is 0 only if the ratio is within the goal, no model reset was seen
// and the offset held; 2 means one of these failed, 1 that a step did not complete.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

constexpr int Cars = 1400;
// Taken from the controller, so the expected row counts follow its page size. Only whole pages are
// counted, so Cars should stay a multiple of it.
constexpr int PageSize = VoitureController::PageSize;
constexpr double RatioGoal = 2.0;
const QString kTenant = QStringLiteral("BENCH");

// Walks the visual tree depth first and returns the first item with this object name, or null.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Tests the condition before the clock, so a condition that already holds returns without handling
// events. Gives false once the time is used up.
bool waitUntil(const std::function<bool()> &done, int ms = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    auto stub = std::make_unique<ApiStub>();
    if (!stub->start())
        return 1;
    installFleetRoutes(*stub);
    // The running number makes each plate unique: car 95 becomes "95-A-5" at a price of 345.
    for (int i = 0; i < Cars; ++i)
        stub->seed(kTenant, QStringLiteral("voitures"),
                   QJsonObject{{"matricule", QStringLiteral("%1-A-%2").arg(i).arg(i % 90)}, {"marque", "Dacia"},
                               {"modele", "Logan"}, {"prixParJour", 300 + i % 50}, {"statut", "Disponible"}});
    StubbedApp fx;
    const QString token = stub->issueToken(kTenant, QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, 3600);
    // The fixture takes over the stub here, so seeding and issuing the token have to come first.
    if (!fx.startWith(std::move(stub), {{QStringLiteral("societe_code"), kTenant}}, token, true, {1280, 800}))
        return 1;
    if (!Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")))
        return 1;
    if (!waitUntil([] { return Registry::instance().isRegistered<VoitureController>(); }))
        return 1;
    Registry::instance().find<AdminNavController>()->changeIndex(AdminNavController::Settings);
    auto *cars = Registry::instance().find<VoitureController>();
    PagedListModel *model = cars->displayedItems();
    if (!waitUntil([&] { return model->rowCount() == PageSize && !model->isFetching(); }))
        return 1;
    QQuickItem *list = nullptr;
    if (!waitUntil([&] { return (list = findItem(fx.app->window()->contentItem(), QStringLiteral("fleetCards"))); }))
        return 1;

    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QList<qint64> times;
    bool positionKept = true;
    for (int page = 2; page <= Cars / PageSize; ++page) {
        // Read anew for each page, so a jump is noticed at the page that caused it.
        const qreal before = list->property("contentY").toReal();
        QElapsedTimer clock;
        clock.start();
        // Nothing is awaited on this call; the row count and the fetching flag below tell when the
        // page is in.
        cars->loadMore();
        if (!waitUntil([&] { return model->rowCount() == page * PageSize && !model->isFetching(); }))
            return 1;
        // Let the view lay the new rows out before the clock stops.
        QCoreApplication::processEvents();
        times.append(clock.elapsed());
        // qFuzzyCompare works relative to its operands and is no use near 0, which is the offset
        // of an unscrolled list, so 1 is added to both sides. Once false, the flag stays false.
        positionKept = positionKept && qFuzzyCompare(before + 1, list->property("contentY").toReal() + 1);
    }
    // Page 1 is the first append on an empty list; page 2 is its counterpart in this loop.
    const auto average = [&](int first, int count) {
        qint64 sum = 0;
        for (int i = first; i < first + count; ++i)
            sum += times.at(i);
        return static_cast<double>(sum) / count;
    };
    const double early = std::max(1.0, average(0, 3));
    // The 99 times put pages 2 to 4 at indexes 0 to 2 and pages 98 to 100 at 96 to 98. Averages
    // below 1 ms count as 1, which rules out a division by zero.
    const double late = std::max(1.0, average(static_cast<int>(times.size()) - 3, 3));
    const double ratio = late / early;
    std::printf("fleet: %d cars, %d pages of %d\n", Cars, Cars / PageSize, PageSize);
    std::printf("fleet: first pages %.1f ms, last pages %.1f ms, ratio %.2f (goal <= %.1f)\n", early, late, ratio, RatioGoal);
    std::printf("fleet: model resets while paging %d, scroll position kept %s\n", static_cast<int>(resets.count()),
                positionKept ? "yes" : "no");
    fx.stop();
    return ratio <= RatioGoal && resets.isEmpty() && positionKept ? 0 : 2;
}
