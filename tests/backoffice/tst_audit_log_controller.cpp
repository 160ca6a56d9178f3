#include "controllers/settings/audit_log_controller.h"
#include "backoffice_fixture.h"
#include "test_waits.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

const QString kLogs = QStringLiteral("/api/audit_logs");

} // namespace

class TestAuditLogController : public QObject
{
    Q_OBJECT

private:
    BackOfficeFixture _fx;

    /// `count` entries, the newest with the highest id; every third one a sign-in.
    void seedEntries(int count)
    {
        const QDateTime base(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC);
        for (int i = 1; i <= count; ++i) {
            _fx.stub->seed(BackOfficeFixture::tenant(), QStringLiteral("audit_logs"),
                           {{QStringLiteral("id"), i},
                            {QStringLiteral("action"), i % 3 == 0 ? QStringLiteral("LOGIN") : QStringLiteral("UPDATE")},
                            {QStringLiteral("tableName"), QStringLiteral("voiture")},
                            {QStringLiteral("createdAt"), base.addSecs(60 * i).toString(Qt::ISODate)}});
        }
    }

    AuditLogController *registerAndLoad()
    {
        auto *c = Registry::instance().put(std::make_unique<AuditLogController>());
        return BackOfficeFixture::waitUntil([c] { return !c->isLoading(); }) ? c : nullptr;
    }

private slots:
    void init() { QVERIFY(_fx.start()); }
    void cleanup() { _fx.stop(); }

    void pagesFollowTheTotal_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("firstCount");
        QTest::addColumn<bool>("moreAfterFirst");
        QTest::addColumn<int>("afterMore");
        QTest::addRow("120 entries") << 120 << 50 << true << 100;
        QTest::addRow("exactly one page") << 50 << 50 << false << 50;
        QTest::addRow("empty log") << 0 << 0 << false << 0;
    }
    void pagesFollowTheTotal()
    {
        QFETCH(int, entries);
        QFETCH(int, firstCount);
        QFETCH(bool, moreAfterFirst);
        QFETCH(int, afterMore);
        seedEntries(entries);
        AuditLogController *c = registerAndLoad();
        QVERIFY(c);
        QCOMPARE(c->logs().size(), firstCount);
        QCOMPARE(c->hasMore(), moreAfterFirst);
        QCOMPARE(c->lastFetchedPage(), 1);
        QCOMPARE(c->currentPage(), moreAfterFirst ? 2 : 1);
        if (entries > 0)
            QCOMPARE(*c->logs().first().id(), qint64(entries)); // newest first
        const StubRequest first = _fx.requestsTo(kLogs).first();
        QCOMPARE(first.queryValue(QStringLiteral("itemsPerPage")), QStringLiteral("50"));
        QCOMPARE(first.queryValue(QStringLiteral("page")), QStringLiteral("1"));
        QCOMPARE(first.queryValue(QStringLiteral("order[createdAt]")), QStringLiteral("desc"));
        QVERIFY(!first.hasQuery(QStringLiteral("action")));

        QCoro::waitFor(c->fetchMore());
        QCOMPARE(c->logs().size(), afterMore);
        QCOMPARE(_fx.requestsTo(kLogs).size(), moreAfterFirst ? 2 : 1);
        if (moreAfterFirst)
            QCOMPARE(_fx.requestsTo(kLogs).last().queryValue(QStringLiteral("page")), QStringLiteral("2"));
        QCOMPARE(c->logsModel()->rowCount(), afterMore);
    }

    void appendedPageSkipsListedEntries()
    {
        seedEntries(120);
        AuditLogController *c = registerAndLoad();
        QVERIFY(c);
        // Five new entries shift the page limits: page 2 now repeats five listed ones.
        for (int i = 121; i <= 125; ++i)
            _fx.stub->seed(BackOfficeFixture::tenant(), QStringLiteral("audit_logs"),
                           {{QStringLiteral("id"), i}, {QStringLiteral("action"), QStringLiteral("INSERT")},
                            {QStringLiteral("createdAt"), QStringLiteral("2025-01-01T00:00:0%1Z").arg(i - 121)}});
        QCoro::waitFor(c->fetchMore());
        QCOMPARE(c->logs().size(), 95);
        QSet<qint64> ids;
        for (const AuditLog &entry : c->logs())
            ids.insert(*entry.id());
        QCOMPARE(ids.size(), 95);
    }

    void filtersReachTheServerEncoded_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addRow("plain word") << "DELETE";
        QTest::addRow("ampersand and hash") << "A&B=1 #x";
        QTest::addRow("accents") << "Modifié";
    }
    void filtersReachTheServerEncoded()
    {
        QFETCH(QString, action);
        AuditLogController *c = registerAndLoad();
        QVERIFY(c);
        _fx.stub->clearRequests();
        c->setActionFilter(action);
        QVERIFY(BackOfficeFixture::waitUntil([c] { return !c->isLoading(); }));
        const QList<StubRequest> sent = _fx.requestsTo(kLogs);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().queryValue(QStringLiteral("action")), action);
        QCOMPARE(sent.first().queryValue(QStringLiteral("page")), QStringLiteral("1"));
        // Nothing of the value leaks into other keys.
        QCOMPARE(sent.first().queryItems.size(), 4);
    }

    void filterChangedMidLoadDropsTheOldAnswer()
    {
        seedEntries(30);
        _fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), kLogs, 400));
        QSignalSpy answers(_fx.api()->httpClient(), &QNetworkAccessManager::finished);
        auto *c = Registry::instance().put(std::make_unique<AuditLogController>());
        QVERIFY(c->isLoading());
        c->setActionFilter(QStringLiteral("LOGIN"));
        // Both answers in, the delayed first one included.
        QTRY_VERIFY_WITH_TIMEOUT(answers.count() >= 2 && !c->isLoading(), 30000);
        QVERIFY(TestWaits::letTimersDueWithin(0));
        QVERIFY(!c->isLoading());
        QCOMPARE(_fx.requestsTo(kLogs).size(), 2);
        QCOMPARE(c->logs().size(), 10);
        for (const AuditLog &entry : c->logs())
            QCOMPARE(entry.action(), QStringLiteral("LOGIN"));
    }

    void userLogsAskForThatUserOnly()
    {
        seedEntries(5);
        AuditLogController *c = registerAndLoad();
        QVERIFY(c);
        c->setActionFilter(QStringLiteral("LOGIN"));
        QVERIFY(BackOfficeFixture::waitUntil([c] { return !c->isLoading(); }));
        QCoro::waitFor(c->fetchUserLogs(7));
        const StubRequest sent = _fx.requestsTo(kLogs).last();
        QCOMPARE(sent.queryValue(QStringLiteral("user.id")), QStringLiteral("7"));
        QVERIFY(!sent.hasQuery(QStringLiteral("action")));
        QVERIFY(c->logs().isEmpty()); // no entry carries that user
        QVERIFY(!c->isLoading());
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<bool>("fails");
        QTest::addRow("null members") << QJsonValue(QJsonObject{{QStringLiteral("hydra:member"), QJsonValue::Null}}) << true;
        QTest::addRow("members under data") << QJsonValue(QJsonObject{{QStringLiteral("data"), QJsonArray{QJsonObject{{QStringLiteral("id"), 1}}}}}) << false;
        QTest::addRow("no member key") << QJsonValue(QJsonObject{{QStringLiteral("x"), 1}}) << false;
    }
    void failuresAreReported()
    {
        QFETCH(QJsonValue, body);
        QFETCH(bool, fails);
        _fx.stub->addFault(StubFault::wrongType(QStringLiteral("GET"), kLogs, body));
        AuditLogController *c = registerAndLoad();
        QVERIFY(c);
        QVERIFY(!c->isLoading());
        // A failed refresh keeps its reset: more pages still expected.
        QCOMPARE(c->hasMore(), fails);
        QCOMPARE(_fx.errorMessages().size(), fails ? 1 : 0);
        if (fails)
            QVERIFY(_fx.errorMessages().first().startsWith(QStringLiteral("Erreur / Impossible de charger le journal d'activité: ")));
        else
            QCOMPARE(c->logs().size(), body.toObject().contains(QStringLiteral("data")) ? 1 : 0);
    }

    void pollingReloadsUntilStopped()
    {
        seedEntries(3);
        AuditLogController *c = registerAndLoad();
        QVERIFY(c);
        QCOMPARE(c->pollingIntervalSeconds(), 30);
        c->setPollingPeriodMs(80);
        c->startPolling();
        c->startPolling(); // one timer only
        QVERIFY(c->isPolling());
        QCOMPARE(c->pollingIntervalSeconds(), 60);
        const int before = _fx.requestsTo(kLogs).size();
        QTest::qWait(30);
        QCOMPARE(_fx.requestsTo(kLogs).size(), before); // no load as polling starts
        QVERIFY(BackOfficeFixture::waitUntil([&] { return _fx.requestsTo(kLogs).size() >= before + 2; }));
        const int ticks = _fx.requestsTo(kLogs).size() - before;
        QVERIFY2(ticks <= 4, qPrintable(QString::number(ticks)));
        c->stopPolling();
        QVERIFY(!c->isPolling());
        // A tick's load may still be on its way; once it is in, several periods bring no other.
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoading(), 30000);
        const int stopped = _fx.requestsTo(kLogs).size();
        QVERIFY(TestWaits::letTimersDueWithin(80 * 4));
        QCOMPARE(_fx.requestsTo(kLogs).size(), stopped);
        c->stopPolling(); // harmless
        QVERIFY(!c->isPolling());
    }

    void releasedControllerNeitherPollsNorLands_data()
    {
        QTest::addColumn<bool>("midRequest");
        QTest::addRow("polling") << false;
        QTest::addRow("load in flight") << true;
    }
    void releasedControllerNeitherPollsNorLands()
    {
        QFETCH(bool, midRequest);
        seedEntries(3);
        if (midRequest)
            _fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), kLogs, 400));
        QSignalSpy answers(_fx.api()->httpClient(), &QNetworkAccessManager::finished);
        QPointer<AuditLogController> c = Registry::instance().put(std::make_unique<AuditLogController>());
        c->setPollingPeriodMs(50);
        c->startPolling();
        QVERIFY(Registry::instance().remove<AuditLogController>());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!c);
        // The start-up load's answer comes in and finds nobody; several periods bring no tick.
        QTRY_VERIFY_WITH_TIMEOUT(answers.count() >= 1, 30000);
        QVERIFY(TestWaits::letTimersDueWithin(50 * 4));
        // Only the start-up load went out; no tick after the release.
        QCOMPARE(_fx.requestsTo(kLogs).size(), 1);
        QVERIFY(_fx.toasts.isEmpty());
    }
};

QTEST_MAIN(TestAuditLogController)
#include "tst_audit_log_controller.moc"
