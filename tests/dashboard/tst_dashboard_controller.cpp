/*
 * Runs the dashboard controller inside a started application against a stub server, and checks
 * what it keeps, replaces or empties for each form of answer. init() signs in an administrator and
 * registers an audit log controller. A typical case then registers a dashboard controller, waits
 * for its first load, queues a fault that shapes the next answer and triggers one more read.
 * Requests recorded by the stub show how many loads went out, and signal spies show how many
 * answers were taken in. Further cases cover page switches, polling and an answer that comes after
 * the close.
 */
#include "controllers/admin/admin_nav_controller.h"
#include "controllers/admin/dashboard_controller.h"
#include "controllers/settings/audit_log_controller.h"
#include "core/navigator.h"
#include "core/localization/app_translations.h"
#include "core/services/data_refresh_service.h"
#include "api_stub/stub_business_routes.h"
#include "stubbed_app.h"
#include "test_waits.h"

#include <QJsonDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Pulls the statically linked QML plugin into the program; without this reference its types could
// be missing when a page is loaded.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

const QString kTenant = QStringLiteral("DASH01");
const QString kStats = QStringLiteral("/api/dashboard/stats");
const QString kAlerts = QStringLiteral("/api/dashboard/alerts");
const QString kAudit = QStringLiteral("/api/audit_logs");

// Text that does not parse as a JSON object gives an empty object and no error, so a typing
// mistake in a row would quietly test the empty answer.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

class TestDashboardController : public QObject
{
    Q_OBJECT

private:
    StubbedApp _fx;

    /// A fresh controller, registered (its start loads and polls), after its first load.
    DashboardController *registerLoaded()
    {
        // The registry takes the ownership; the pointer handed to the cases is only borrowed.
        auto *c = Registry::instance().put(std::make_unique<DashboardController>());
        // A load that does not end in time gives null, which is why each caller checks the pointer
        // before using it.
        return StubbedApp::waitUntil([c] { return !c->isLoading(); }) ? c : nullptr;
    }

    /// The next statistics answer is `body`, whatever the records say.
    void answerStats(const QJsonObject &body)
    {
        // The fault replaces the whole body, so it serves for well-formed answers as well as for
        // wrong ones.
        _fx.stub->addFault(StubFault::wrongType(QStringLiteral("GET"), kStats, body));
    }

    static bool loadStats(DashboardController *c)
    {
        // The coroutine returns a value so that the wait can stand inside QVERIFY. True means only
        // that the load has ended, not that it succeeded. The closure holding `c` is a temporary,
        // but it lives until the end of the full expression, and waitFor() returns before that.
        return QCoro::waitFor([c]() -> QCoro::Task<bool> {
            co_await c->fetchStats();
            co_return true;
        }());
    }

    // Counts GET requests only, so a case clears the recorded ones first when it needs the number
    // for a single step.
    int count(const QString &path) const { return int(_fx.requestsTo(path, QStringLiteral("GET")).size()); }

private slots:
    void init()
    {
        auto stub = std::make_unique<ApiStub>();
        QVERIFY(stub->start());
        installBusinessRoutes(*stub);
        const QString token = stub->issueToken(kTenant, QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, 3600);
        // The stub moves into the fixture here; from now on the cases reach it through _fx.stub.
        QVERIFY(_fx.startWith(std::move(stub), {{QStringLiteral("societe_code"), kTenant}}, token));
        // The dashboard polls an audit log controller, so one is registered before a case builds a
        // dashboard.
        Registry::instance().put(std::make_unique<AuditLogController>());
    }

    void cleanup()
    {
        // Takes the pages down while the application they were opened in is still running.
        Navigator::instance().reset();
        _fx.stop();
    }

    // A first answer sets every member; the second one shows what each form keeps or takes.
    void statisticsAnswers_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("company");
        QTest::addColumn<int>("infractions");
        QTest::addColumn<double>("debt");
        QTest::addColumn<QStringList>("customers");
        QTest::addColumn<QStringList>("vehicles");
        QTest::addColumn<int>("documentAlerts");

        // Written as name, bar, detail: the same form that `pairs` builds from the controller's
        // rows.
        const QStringList before{QStringLiteral("Old|10.00 DH")};
        // The first answer left a debt of 250 and one document alert. With "finances" and "alerts"
        // absent both stay, while the name, the infractions and the tops fall back to "ZORLEN", 0
        // and empty lists.
        QTest::addRow("empty object: defaults, totals and alerts kept")
            << QJsonObject() << "ZORLEN" << 0 << 250.0 << QStringList() << QStringList() << 1;
        // Null is not the same as absent: the debt drops from 250 to 0 instead of staying.
        QTest::addRow("finances null: totals 0")
            << json(R"({"finances": null})") << "ZORLEN" << 0 << 0.0 << QStringList() << QStringList() << 1;
        // The empty third customer still gives a row, with "Inconnu" and 0.00 as defaults. A
        // vehicle without a model shows the make alone, with no space after it, and 0 rentals.
        QTest::addRow("tops with missing values")
            << json(R"({"societeName": "Atlas", "tops": {"customers": [{"nom": "Sara", "totalSpent": 1500},
                        {"nom": "Omar", "totalSpent": 99.5}, {}], "vehicles": [{"marque": "Dacia"}]}})")
            << "Atlas" << 0 << 250.0
            << QStringList{"Sara|1500.00 DH", "Omar|99.50 DH", "Inconnu|0.00 DH"} << QStringList{"Dacia|0 fois"} << 1;
        // The text "2" is not read as a number, and the reading ends there. Name, debt, tops and
        // alerts all keep the values of the first answer, although this one carries new ones; only
        // stats() already holds the new body.
        QTest::addRow("infractions as text: stops after stats")
            << json(R"({"infractions": "2", "societeName": "New", "finances": {"totalDebt": 1},
                        "tops": {"customers": []}, "alerts": {"documents": []}})")
            << "Before" << 3 << 250.0 << before << QStringList() << 1;
        // A number without a fractional part counts as whole, so the reading goes on: the name
        // changes and the two documents replace the one held before.
        QTest::addRow("infractions 2.0 reads as a whole number")
            << json(R"({"infractions": 2.0, "societeName": "New", "alerts": {"documents": [{}, {}]}})")
            << "New" << 2 << 250.0 << QStringList() << QStringList() << 2;
        // An "alerts" that is an array is passed over, so the one document stays. The space before
        // "Kia" is trimmed from the joined name.
        QTest::addRow("alerts not an object: tops taken, alerts kept")
            << json(R"({"tops": {"vehicles": [{"marque": " Kia", "modele": "Rio", "rentalCount": 4}]}, "alerts": []})")
            << "ZORLEN" << 0 << 250.0 << QStringList() << QStringList{"Kia Rio|4 fois"} << 1;
    }
    void statisticsAnswers()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, company);
        QFETCH(int, infractions);
        QFETCH(double, debt);
        QFETCH(QStringList, customers);
        QFETCH(QStringList, vehicles);
        QFETCH(int, documentAlerts);

        DashboardController *c = registerLoaded();
        QVERIFY(c);
        answerStats(json(R"({"societeName": "Before", "infractions": 3, "finances": {"totalDebt": 250, "totalCautions": 40},
                             "tops": {"customers": [{"nom": "Old", "totalSpent": 10}]},
                             "alerts": {"documents": [{"voitureId": 1}]}})"));
        QVERIFY(loadStats(c));
        QCOMPARE(c->companyName(), QStringLiteral("Before"));
        QCOMPARE(c->alertDocuments().size(), 1);

        answerStats(answer);
        // Created after the first load, so it counts the signal of the second answer alone.
        QSignalSpy statsSeen(c, &DashboardController::statsChanged);
        QVERIFY(loadStats(c));
        // Holds for the row that stops at the infractions too: the change is announced once even
        // when the rest of the answer is not taken.
        QCOMPARE(statsSeen.size(), 1);
        QCOMPARE(c->stats(), answer.toVariantMap());
        QCOMPARE(c->companyName(), company);
        QCOMPARE(c->infractionCount(), infractions);
        QCOMPARE(c->debtTotal(), debt);
        // Joins name and detail so that one comparison covers the wording, the number and the
        // order of the rows.
        const auto pairs = [](const QVariantList &rows) {
            QStringList out;
            for (const QVariant &row : rows)
                out << row.toMap().value("name").toString() + "|" + row.toMap().value("detail").toString();
            return out;
        };
        QCOMPARE(pairs(c->topCustomers()), customers);
        QCOMPARE(pairs(c->topVehicles()), vehicles);
        QCOMPARE(c->alertDocuments().size(), documentAlerts);
    }

    void financesAbsentKeepsTotals()
    {
        DashboardController *c = registerLoaded();
        QVERIFY(c);
        answerStats(json(R"({"finances": {"totalDebt": 1200.5, "totalCautions": 3000}})"));
        QVERIFY(loadStats(c));
        answerStats(json(R"({"societeName": "Atlas"})"));
        QVERIFY(loadStats(c));
        QCOMPARE(c->debtTotal(), 1200.5);
        QCOMPARE(c->depositTotal(), 3000.0);
        // 1200.5 is rounded up to 1 201. The replacement turns the plain space between the
        // thousands into a narrow no-break space and leaves the no-break space before "DH" alone.
        QCOMPARE(c->figures().value("debtText").toString(), QStringLiteral("1 201\u00a0DH").replace(' ', QChar(0x202f)));
    }

    void alertAnswers_data()
    {
        QTest::addColumn<StubFault>("fault");
        QTest::addColumn<int>("documents");
        QTest::addColumn<int>("maintenances");
        QTest::addColumn<int>("contracts");
        // A failed read tells nothing of the alerts: those shown stay.
        QTest::addRow("server error") << StubFault::withStatus("GET", kAlerts, 500) << 3 << 1 << 1;
        QTest::addRow("refused") << StubFault::withStatus("GET", kAlerts, 422) << 3 << 1 << 1;
        // One wrong list spoils the whole answer: the documents are valid and would count 1, but
        // all three lists end up empty. Unlike a failed read, this does not keep the alerts shown
        // before.
        QTest::addRow("a list that is not one")
            << StubFault::wrongType("GET", kAlerts, json(R"({"documents": [{}], "contracts": "x"})")) << 0 << 0 << 0;
        QTest::addRow("an element that is not an object")
            << StubFault::wrongType("GET", kAlerts, json(R"({"documents": [{}, 3]})")) << 0 << 0 << 0;
        // A null or missing list reads as an empty one and is no error, so the two contracts
        // beside it are taken.
        QTest::addRow("null and missing lists")
            << StubFault::wrongType("GET", kAlerts, json(R"({"documents": null, "contracts": [{}, {}]})")) << 0 << 0 << 2;
    }
    void alertAnswers()
    {
        QFETCH(StubFault, fault);
        QFETCH(int, documents);
        QFETCH(int, maintenances);
        QFETCH(int, contracts);
        DashboardController *c = registerLoaded();
        QVERIFY(c);
        // Fills the lists without a request, 3 + 1 + 1 = 5, so that each of them has something to
        // keep or to lose when the fault arrives.
        c->parseAlerts(json(R"({"documents": [{}, {}, {}], "maintenances": [{}], "contracts": [{}]})"));
        QCOMPARE(c->alertTotal(), 5);
        _fx.stub->addFault(fault);
        QVERIFY(QCoro::waitFor([c]() -> QCoro::Task<bool> {
            co_await c->fetchAlerts();
            co_return true;
        }()));
        QCOMPARE(c->alertDocuments().size(), documents);
        QCOMPARE(c->alertMaintenances().size(), maintenances);
        QCOMPARE(c->alertContracts().size(), contracts);
    }

    void smallAuditListReadsMembers()
    {
        // Seven entries are more than the small list shows, so the 5 expected below proves the
        // limit and not just the number of records.
        for (int i = 1; i <= 7; ++i)
            _fx.stub->seed(kTenant, QStringLiteral("audit_logs"), {{"id", i}, {"action", "UPDATE"}});
        DashboardController *c = registerLoaded();
        QVERIFY(c);
        QCOMPARE(c->recentAuditEntries().size(), 5);
        int small = 0;
        // The audit log controller may read the same path, so only requests for a page of five are
        // counted as the dashboard's own.
        for (const StubRequest &asked : _fx.requestsTo(kAudit, "GET"))
            small += asked.query.value("itemsPerPage") == QStringLiteral("5") ? 1 : 0;
        QCOMPARE(small, 1);

        // The members are numbers instead of objects. The list is then emptied rather than left
        // with the five entries it held.
        _fx.stub->addFault(StubFault::wrongType("GET", kAudit, json(R"({"hydra:member": [1, 2]})")));
        QVERIFY(QCoro::waitFor([c]() -> QCoro::Task<bool> {
            co_await c->fetchAuditLog();
            co_return true;
        }()));
        QVERIFY(c->recentAuditEntries().isEmpty());
    }

    // The three requests of a load are all out before the first answer arrives.
    void threeRequestsLeaveTogether()
    {
        DashboardController *c = registerLoaded();
        QVERIFY(c);
        _fx.stub->clearRequests();
        // The delay keeps every answer back long enough for all three requests to be counted
        // first. If they left one after the other, the second would wait for an answer and a
        // signal would already have been seen.
        for (const QString &path : {kStats, kAlerts, kAudit})
            _fx.stub->addFault(StubFault::delay("GET", path + ".*", 1500));
        QSignalSpy statsSeen(c, &DashboardController::statsChanged);
        QSignalSpy alertsSeen(c, &DashboardController::alertsChanged);
        c->reload();
        // Checked with no wait in between: the loading state must be set by the time reload()
        // returns, or the later wait for its end could pass too early.
        QVERIFY(c->isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(count(kStats) == 1 && count(kAlerts) == 1 && count(kAudit) == 1, 10000);
        QCOMPARE(statsSeen.size() + alertsSeen.size(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoading(), 15000);
        QCOMPARE(statsSeen.size(), 1);
        // The statistics carry alerts too: both answers fill the lists.
        QCOMPARE(alertsSeen.size(), 2);
    }

    // Counters reload the dashboard only while its page shows; the toolbar's refresh sends four loads.
    void countersReloadOnlyOnPageZero()
    {
        auto *nav = Registry::instance().put(std::make_unique<AdminNavController>());
        auto *refresh = Registry::instance().find<DataRefreshService>();
        DashboardController *c = registerLoaded();
        QVERIFY(c);
        // Leaves the dashboard before the requests are cleared, so the notifications below come
        // while another page shows.
        nav->changeIndex(AdminNavController::Finances);
        _fx.stub->clearRequests();
        refresh->notifyCarUpdate();
        refresh->notifyClientUpdate();
        // Back on the dashboard: this switch's own reload is the only one.
        nav->changeIndex(AdminNavController::Dashboard);
        // The audit path is only given a lower bound, because the audit log controller may ask for
        // it too.
        QTRY_VERIFY_WITH_TIMEOUT(count(kStats) == 1 && count(kAlerts) == 1 && count(kAudit) >= 1 && !c->isLoading(), 10000);
        // Gives a delayed extra reload the time to go out before the exact counts are compared.
        QVERIFY(TestWaits::letTimersDueWithin(200));
        QCOMPARE(count(kStats), 1);
        QCOMPARE(count(kAlerts), 1);

        _fx.stub->clearRequests();
        c->reload();
        refresh->notifyAll();
        // reload() makes one load and notifyAll() the other three. Each load reads the statistics
        // and the alerts once, so the two paths add up to 8.
        QTRY_VERIFY_WITH_TIMEOUT(count(kStats) == 4 && count(kAlerts) == 4 && !c->isLoading(), 10000);
        QVERIFY(TestWaits::letTimersDueWithin(200));
        QCOMPARE(count(kStats) + count(kAlerts), 8);
    }

    // Replacing the whole stack with the layout: the new dashboard polls the new audit log, once,
    // and the old one's close stops only its own.
    void replacedLayoutPollsItsOwnAuditLog()
    {
        // Takes out the controller that init() registered, so the one found below came with the
        // page.
        Registry::instance().remove<AuditLogController>();
        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")));
        // These pointers turn null when their object is deleted, so they can still be tested after
        // the second navigation has replaced the page.
        QPointer<DashboardController> first = Registry::instance().find<DashboardController>();
        QPointer<AuditLogController> firstAudit = Registry::instance().find<AuditLogController>();
        QVERIFY(first && firstAudit);
        QCOMPARE(first->pollingAuditLog(), firstAudit.data());
        QVERIFY(firstAudit->isPolling());

        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")));
        auto *second = Registry::instance().find<DashboardController>();
        auto *secondAudit = Registry::instance().find<AuditLogController>();
        QVERIFY(second != first.data());
        QVERIFY(secondAudit != firstAudit.data());
        QCOMPARE(second->pollingAuditLog(), secondAudit);
        QVERIFY(secondAudit->isPolling());
        // The old audit log may be gone or still exist; if it exists, it must have stopped
        // polling.
        QVERIFY(!firstAudit || !firstAudit->isPolling());

        // One timer drives the polling: with a short period the feed is asked for at that pace.
        secondAudit->stopPolling();
        // Set while the polling is stopped, so the timer starts with the new period. Three
        // requests then take roughly 300 ms, far within the limit below.
        secondAudit->setPollingPeriodMs(100);
        secondAudit->startPolling();
        int active = 0;
        for (QTimer *timer : secondAudit->findChildren<QTimer *>())
            active += timer->isActive() ? 1 : 0;
        // A second active timer would double the requests, which the lower bound on their number
        // further down would not reveal.
        QCOMPARE(active, 1);
        _fx.stub->clearRequests();
        QTRY_VERIFY_WITH_TIMEOUT(count(kAudit) >= 3, 10000);
        Navigator::instance().reset();
        QVERIFY(!secondAudit->isPolling() || !Registry::instance().isRegistered<AuditLogController>());
    }

    void lateAnswersTouchNothing()
    {
        _fx.stub->seed(kTenant, QStringLiteral("societe_configs"), {{"nom", "Late"}, {"telephone", "0600"}});
        _fx.stub->addFault(StubFault::delay("GET", kStats, 800));
        // Built outside the registry, so the case calls onInit() and onClose() itself and has to
        // delete the object at the end.
        auto *c = new DashboardController;
        c->onInit();
        // The close must come after the request has reached the server; otherwise there would be
        // no late answer to ignore.
        QTRY_VERIFY_WITH_TIMEOUT(count(kStats) == 1, 10000);
        c->onClose();
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoading(), 15000);
        // The default name and the empty statistics show that the delayed answer was dropped,
        // since the seeded company is called "Late".
        QCOMPARE(c->companyName(), QStringLiteral("ZORLEN"));
        QVERIFY(c->stats().isEmpty());
        QVERIFY(c->pollingAuditLog() == nullptr);
        // The audit log controller is still registered, but closing the dashboard has ended its
        // polling.
        QVERIFY(!Registry::instance().find<AuditLogController>()->isPolling());
        delete c;
    }

    void logoAddresses_data()
    {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<QString>("expected");
        // "BASE" holds the place of the stub's address, which is known only at run time; the case
        // puts it in before comparing.
        QTest::addRow("absolute server path") << "/uploads/logo.png" << "BASE/uploads/logo.png";
        QTest::addRow("relative path") << "uploads/logo.png" << "BASE/uploads/logo.png";
        QTest::addRow("full address") << "https://cdn.example.com/l.png" << "https://cdn.example.com/l.png";
        // No logo must stay an empty text: the bare server address would look like a picture to
        // load.
        QTest::addRow("none") << "" << "";
    }
    void logoAddresses()
    {
        QFETCH(QString, logo);
        QFETCH(QString, expected);
        DashboardController *c = registerLoaded();
        QVERIFY(c);
        answerStats(QJsonObject{{"societeLogo", logo}});
        QVERIFY(loadStats(c));
        QCOMPARE(c->logoUrl(), QString(expected).replace("BASE", _fx.settings()->baseUrl()));
    }
};

QTEST_MAIN(TestDashboardController)
#include "tst_dashboard_controller.moc"
