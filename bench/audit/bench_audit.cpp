// The audit log's card list with 5,000 entries read 50 at a time: time to append page 100 against
// page 2 in one run. Listed ids are kept in a set, pages are appended as rows (no model reset).

#include "api_stub/stub_business_routes.h"
#include "controllers/admin/admin_nav_controller.h"
#include "controllers/settings/audit_log_controller.h"
#include "core/navigator.h"
#include "stubbed_app.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>

// Seeds an API stub with audit entries, starts the app against it as an admin and opens the
// settings page on its audit tab. Once the first page of rows and the card list are there, it
// fetches the other pages one by one and times each from the request until its rows are in the
// model and pending events are handled. The wait helper keeps the event loop turning, because the
// whole run is driven from the main thread. Exit code 0 means the goal is met, 2 that it is
// missed, and 1 that a step on the way did not succeed.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

constexpr int Entries = 5000;
constexpr int PageSize = 50;
constexpr double RatioGoal = 2.0;
const QString kTenant = QStringLiteral("BENCHAUDIT");

// Searches depth first through the visual children, which also reaches items whose QObject parent
// lies elsewhere. The first match wins; a null root or no match gives null.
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

bool waitUntil(const std::function<bool()> &done, int ms = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        // Returns as soon as nothing is pending, so the loop polls without sleeping and adds
        // little to a timed page.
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
    installBusinessRoutes(*stub);
    const QDateTime base(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = 1; i <= Entries; ++i)
        stub->seed(kTenant, QStringLiteral("audit_logs"),
                   QJsonObject{{"id", i},
                               {"action", i % 3 ? "UPDATE" : "INSERT"},
                               {"tableName", "voiture"},
                               {"entityId", i % 40 + 1},
                               {"userName", "Sara Alami"},
                               {"oldValue", QJsonObject{{"km", i}}},
                               {"newValue", QJsonObject{{"km", i + 10}}},
                               {"createdAt", base.addSecs(60LL * i).toString(Qt::ISODate)}});
    StubbedApp fx;
    // The token has to be issued before the stub is moved into the fixture below, which leaves
    // this pointer empty.
    const QString token = stub->issueToken(kTenant, QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, 3600);
    if (!fx.startWith(std::move(stub), {{QStringLiteral("societe_code"), kTenant}}, token, true, {1280, 800}))
        return 1;
    if (!Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")))
        return 1;
    if (!waitUntil([] { return Registry::instance().isRegistered<AuditLogController>(); }))
        return 1;
    Registry::instance().find<AdminNavController>()->changeIndex(AdminNavController::Settings, QVariantMap{{"tabIndex", 3}});
    auto *audit = Registry::instance().find<AuditLogController>();
    // A refresh in the middle of the loop would add work to a timed page.
    audit->stopPolling();
    PagedListModel *model = audit->logsModel();
    // Exactly one page and no running fetch is the starting point that the row counts in the loop
    // build on.
    if (!waitUntil([&] { return model->rowCount() == PageSize && !model->isFetching(); }))
        return 1;
    QQuickItem *list = nullptr;
    // The assignment inside the condition keeps the item once found. The item is not read later;
    // its presence shows that the view exists, so its work is part of the times.
    if (!waitUntil([&] { return (list = findItem(fx.app->window()->contentItem(), QStringLiteral("auditCards"))); }))
        return 1;

    // Attached after the first page, so resets during the initial load do not count.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QList<qint64> times;
    // Runs to 5000 / 50 = 100, which gives 99 times: index 0 is page 2 and index 98 is page 100.
    for (int page = 2; page <= Entries / PageSize; ++page) {
        QElapsedTimer clock;
        clock.start();
        QCoro::waitFor(audit->fetchMore());
        // The count must match exactly; a page that brings fewer rows runs into the timeout and
        // ends the run with 1.
        if (!waitUntil([&] { return model->rowCount() == page * PageSize && !model->isFetching(); }))
            return 1;
        // Let the view lay the new rows out before the clock stops.
        QCoreApplication::processEvents();
        times.append(clock.elapsed());
    }
    // The fastest of five pages at each end: a busy machine stalls single pages at random, while
    // a cost that grows with the list slows every late page.
    const auto fastest = [&](int first, int count) {
        qint64 best = times.at(first);
        for (int i = first; i < first + count; ++i)
            best = std::min(best, times.at(i));
        return static_cast<double>(best);
    };
    // Pages 2 to 6 against pages 96 to 100.
    const double early = std::max(1.0, fastest(0, 5));
    // With 99 times this starts at index 94, which is page 96. Times are whole milliseconds and
    // can be 0, so both ends are raised to at least 1 to keep the division valid: 0 ms against 3
    // ms gives a ratio of 3.
    const double late = std::max(1.0, fastest(static_cast<int>(times.size()) - 5, 5));
    const double ratio = late / early;
    std::printf("audit: %d entries, %d pages of %d\n", Entries, Entries / PageSize, PageSize);
    std::printf("audit: fastest of pages 2-6 %.1f ms, of pages 96-100 %.1f ms, ratio %.2f (goal <= %.1f)\n", early,
                late, ratio, RatioGoal);
    std::printf("audit: model resets while paging %d\n", static_cast<int>(resets.count()));
    fx.stop();
    return ratio <= RatioGoal && resets.isEmpty() ? 0 : 2;
}
