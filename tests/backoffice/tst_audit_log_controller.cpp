/*
 * Runs AuditLogController against the local API stub and checks its paging, filters, polling,
 * error reports and release. A test seeds entries and sets faults on the stub, then registers the
 * controller, which starts the first load at once; whatever that load should meet has to be in
 * place before registration. The checks then compare two sides: the state the controller exposes
 * and the requests the stub recorded. Comparing request counts is how the tests prove that a load
 * was dropped, or was not repeated.
 */
#include "controllers/settings/audit_log_controller.h"
#include "backoffice_fixture.h"
#include "stub_marker.h"
#include "test_waits.h"

#include <QAbstractItemModelTester>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Refers to the statically linked QML module, so that the linker keeps its registration code in
// the test executable.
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
        // Entry i is dated i minutes after 08:00, so id 120 falls at 10:00. Ids and dates rise
        // together, which lets the tests check the "newest first" order through the ids alone.
        const QDateTime base(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC);
        for (int i = 1; i <= count; ++i) {
            // Sign-ins are the ids divisible by three: ten of them among 30 entries (3, 6, up to
            // 30), and only id 3 among 5. The filter tests rely on these counts.
            _fx.stub->seed(BackOfficeFixture::tenant(), QStringLiteral("audit_logs"),
                           {{QStringLiteral("id"), i},
                            {QStringLiteral("action"), i % 3 == 0 ? QStringLiteral("LOGIN") : QStringLiteral("UPDATE")},
                            {QStringLiteral("tableName"), QStringLiteral("voiture")},
                            {QStringLiteral("createdAt"), base.addSecs(60 * i).toString(Qt::ISODate)}});
        }
    }

    /// Registers the controller (its first load starts) with a model tester over its list.
    static AuditLogController *registerWatched()
    {
        // The registry takes ownership; the returned pointer stays usable until the controller is
        // removed from it.
        auto *c = Registry::instance().put(std::make_unique<AuditLogController>());
        // The tester is a child of the controller and goes with it. In QtTest mode an inconsistent
        // model signal, such as a wrong row range, fails the running test.
        new QAbstractItemModelTester(c->logsModel(), QAbstractItemModelTester::FailureReportingMode::QtTest, c);
        return c;
    }

    // Returns null when loading does not end in time, so callers check the pointer before using
    // it. Loading also ends after a failed request: a non-null result does not mean that entries
    // arrived.
    AuditLogController *registerAndLoad()
    {
        AuditLogController *c = registerWatched();
        return BackOfficeFixture::waitUntil([c] { return !c->isLoading(); }) ? c : nullptr;
    }

    /// A page answered by `fault`: one entry and the given total.
    static QJsonValue pageWithTotal(const QJsonValue &total)
    {
        QJsonObject body{{QStringLiteral("hydra:member"), QJsonArray{QJsonObject{{QStringLiteral("id"), 1}}}}};
        // An undefined total leaves the key out of the answer altogether, which is how the
        // "absent" row is produced.
        if (!total.isUndefined())
            body.insert(QStringLiteral("hydra:totalItems"), total);
        return body;
    }

private slots:
    // QTest calls init and cleanup around each data row, not just each function, so recorded
    // requests, faults and error messages do not carry over from one row to the next.
    void init() { QVERIFY(_fx.start()); }
    void cleanup() { _fx.stop(); }

    void pagesFollowTheTotal_data()
    {
        // A page holds 50 entries. With 120, the first load lists 50 and one more page makes 100,
        // leaving 20 unasked. With exactly 50, the total is already reached, so no empty second
        // page may be requested.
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
        // While more entries remain, the current page is the next one to ask for; at the end of
        // the log it stays on the page fetched last.
        QCOMPARE(c->currentPage(), moreAfterFirst ? 2 : 1);
        if (entries > 0)
            QCOMPARE(*c->logs().first().id(), qint64(entries)); // newest first
        const StubRequest first = _fx.requestsTo(kLogs).first();
        QCOMPARE(first.queryValue(QStringLiteral("itemsPerPage")), QStringLiteral("50"));
        QCOMPARE(first.queryValue(QStringLiteral("page")), QStringLiteral("1"));
        QCOMPARE(first.queryValue(QStringLiteral("order[createdAt]")), QStringLiteral("desc"));
        // With no filter set the key is left out, rather than sent with an empty value.
        QVERIFY(!first.hasQuery(QStringLiteral("action")));

        // Called even when nothing remains: the row with 50 entries then checks that this sends no
        // request, its count staying at 1.
        QCoro::waitFor(c->fetchMore());
        QCOMPARE(c->logs().size(), afterMore);
        QCOMPARE(_fx.requestsTo(kLogs).size(), moreAfterFirst ? 2 : 1);
        if (moreAfterFirst)
            QCOMPARE(_fx.requestsTo(kLogs).last().queryValue(QStringLiteral("page")), QStringLiteral("2"));
        // The model is compared as well as the list, since an append has to update both.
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
        // Page 1 listed ids 120 to 71. With 121 to 125 now on top, page 2 covers ids 75 to 26; 75
        // to 71 are already listed, so 45 are appended and 50 + 45 = 95.
        QCoro::waitFor(c->fetchMore());
        QCOMPARE(c->logs().size(), 95);
        QSet<qint64> ids;
        for (const AuditLog &entry : c->logs())
            ids.insert(*entry.id());
        // The set drops duplicates, so an equal size proves that no id is listed twice.
        QCOMPARE(ids.size(), 95);
    }

    void filtersReachTheServerEncoded_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addRow("plain word") << "DELETE";
        // Unencoded, "&" would begin another key and "#" would cut off the rest of the query.
        QTest::addRow("ampersand and hash") << "A&B=1 #x";
        QTest::addRow("accents") << "Modifié";
    }
    void filtersReachTheServerEncoded()
    {
        QFETCH(QString, action);
        AuditLogController *c = registerAndLoad();
        QVERIFY(c);
        // Forgets the start-up load, so that the single request counted below is the one the
        // filter caused.
        _fx.stub->clearRequests();
        // Setting the filter starts the reload by itself; no refresh is called here.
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
        // Set before registration, because the first load leaves as soon as the controller is
        // registered.
        _fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), kLogs, 400));
        // Counts answers at the network level, so it also sees the one the controller throws away,
        // which leaves no trace in its state.
        QSignalSpy answers(_fx.api()->httpClient(), &QNetworkAccessManager::finished);
        AuditLogController *c = registerWatched();
        QVERIFY(c->isLoading());
        c->setActionFilter(QStringLiteral("LOGIN"));
        // Both answers in, the delayed first one included.
        QTRY_VERIFY_WITH_TIMEOUT(answers.count() >= 2 && !c->isLoading(), 30000);
        QVERIFY(TestWaits::letTimersDueWithin(0));
        QVERIFY(!c->isLoading());
        QCOMPARE(_fx.requestsTo(kLogs).size(), 2);
        // Ten of the 30 entries are sign-ins; had the old unfiltered answer been accepted, all 30
        // would be listed.
        QCOMPARE(c->logs().size(), 10);
        for (const AuditLog &entry : c->logs())
            QCOMPARE(entry.action(), QStringLiteral("LOGIN"));
    }

    void userLogsAskForThatUserOnly()
    {
        seedEntries(5);
        AuditLogController *c = registerAndLoad();
        QVERIFY(c);
        // A filter is set on the feed first, to show below that the user's history does not
        // inherit it.
        c->setActionFilter(QStringLiteral("LOGIN"));
        QVERIFY(BackOfficeFixture::waitUntil([c] { return !c->isLoading(); }));
        QCoro::waitFor(c->fetchUserLogs(7));
        const StubRequest sent = _fx.requestsTo(kLogs).last();
        QCOMPARE(sent.queryValue(QStringLiteral("user.id")), QStringLiteral("7"));
        QVERIFY(!sent.hasQuery(QStringLiteral("action")));
        QVERIFY(c->userLogs().isEmpty()); // no entry carries that user
        // The feed keeps its filtered entries: the history has a list of its own.
        QCOMPARE(c->logs().size(), 1);
        QVERIFY(!c->isLoading());
        QVERIFY(!c->isLoadingUserLogs());
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<bool>("fails");
        // A null member list is an error, whereas a missing one is read as an empty page without
        // any message. A list under "data" is accepted in place of "hydra:member".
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

    void startsExpectingEntries()
    {
        AuditLogController c; // not registered: nothing loads
        // Declared after the controller, so it is destroyed first, before the model it watches.
        QAbstractItemModelTester tester(c.logsModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(c.hasMore());
        QVERIFY(!c.isLoading());
        QCOMPARE(c.currentPage(), 1);
        // Page 1 to ask for and 0 fetched: the two differ, so the first load is not mistaken for a
        // page already fetched.
        QCOMPARE(c.lastFetchedPage(), 0);
        QVERIFY(c.logs().isEmpty());
    }

    // A poll reloads the first page: the feed must not go blank while it waits, nor after a failure.
    void refreshKeepsTheFeedUntilItsAnswer_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addRow("answered late") << false;
        QTest::addRow("failed") << true;
    }
    void refreshKeepsTheFeedUntilItsAnswer()
    {
        QFETCH(bool, fails);
        seedEntries(120);
        AuditLogController *c = registerAndLoad();
        QVERIFY(c);
        // A second page is loaded so that the effect of a refresh shows: 100 entries before its
        // answer, 50 after it.
        QCoro::waitFor(c->fetchMore());
        QCOMPARE(c->logs().size(), 100);
        // Created after both loads, so it counts only the resets caused by the refresh. The fault
        // is also added this late, to leave the first loads untouched.
        QSignalSpy resets(c->logsModel(), &QAbstractItemModel::modelReset);
        if (fails)
            _fx.stub->addFault(StubFault::withStatus(QStringLiteral("GET"), kLogs, 500, R"({"hydra:description":"boom"})"));
        else
            _fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), kLogs, 300));
        c->refresh();
        // Checked right after the call, before the event loop can deliver an answer: the old
        // entries must still be listed while the load runs.
        QVERIFY(c->isLoading());
        QCOMPARE(c->logs().size(), 100);
        QCOMPARE(c->logsModel()->rowCount(), 100);
        QVERIFY(BackOfficeFixture::waitUntil([c] { return !c->isLoading(); }));
        if (fails) {
            QCOMPARE(c->logs().size(), 100);
            // A failure must not reset the model even once, since a view would lose its scroll
            // position for unchanged entries.
            QCOMPARE(resets.count(), 0);
            QCOMPARE(_fx.errorMessages().size(), 1);
            // The refresh's reset stands: page 1 again, more expected.
            QCOMPARE(c->currentPage(), 1);
            QVERIFY(c->hasMore());
            // The paging is back in its initial state although 100 entries remain listed, so the
            // next load asks for page 1 again.
            QCOMPARE(c->lastFetchedPage(), 0);
        } else {
            QCOMPARE(c->logs().size(), 50);
            QCOMPARE(*c->logs().first().id(), qint64(120));
            // The new page replaces both old ones in a single reset, with no empty list in
            // between.
            QCOMPARE(resets.count(), 1);
            QCOMPARE(c->currentPage(), 2);
            QCOMPARE(c->lastFetchedPage(), 1);
            QVERIFY(_fx.errorMessages().isEmpty());
        }
    }

    void lastFetchedPageIsNotAskedTwice()
    {
        seedEntries(30);
        AuditLogController *c = registerAndLoad();
        QVERIFY(c);
        QVERIFY(!c->hasMore());
        // 30 entries fit on page 1, so the current page equals the last fetched one. That marks
        // the end: neither call below may send a request.
        QCOMPARE(c->currentPage(), c->lastFetchedPage());
        QCoro::waitFor(c->fetchLiveFeed(false));
        QCoro::waitFor(c->fetchMore());
        QCOMPARE(_fx.requestsTo(kLogs).size(), 1);
        QCOMPARE(c->logs().size(), 30);
    }

    // One load at a time: what is asked for while one runs is dropped, not queued.
    void loadsAskedWhileLoadingAreDropped()
    {
        seedEntries(5);
        _fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), kLogs, 300));
        AuditLogController *c = registerWatched();
        QVERIFY(c->isLoading());
        c->refresh();
        // Returns once the user's answer is in; the feed load may still be running then, hence the
        // wait that follows.
        QCoro::waitFor(c->fetchUserLogs(3));
        QVERIFY(BackOfficeFixture::waitUntil([c] { return !c->isLoading(); }));
        // The refresh was dropped; the user's history is not a feed load and runs on its own.
        QList<StubRequest> feed = _fx.requestsTo(kLogs);
        feed.removeIf([](const StubRequest &r) { return r.hasQuery(QStringLiteral("user.id")); });
        QCOMPARE(feed.size(), 1);
        // One start-up load and one user history; a queued refresh would have made three.
        QCOMPARE(_fx.requestsTo(kLogs).size(), 2);
        QCOMPARE(c->logs().size(), 5);
    }

    void totalsAreReadAsTextOrReal_data()
    {
        // The answer holds one entry whatever total it states. A total of 120, as text or as a
        // real, announces more; one that is absent or unreadable ends the paging without an error.
        QTest::addColumn<QJsonValue>("total");
        QTest::addColumn<bool>("more");
        QTest::addRow("digits as text") << QJsonValue(QStringLiteral("120")) << true;
        QTest::addRow("real") << QJsonValue(120.0) << true;
        QTest::addRow("text not a number") << QJsonValue(QStringLiteral("beaucoup")) << false;
        QTest::addRow("absent") << QJsonValue(QJsonValue::Undefined) << false;
        QTest::addRow("zero") << QJsonValue(0) << false;
    }
    void totalsAreReadAsTextOrReal()
    {
        QFETCH(QJsonValue, total);
        QFETCH(bool, more);
        _fx.stub->addFault(StubFault::wrongType(QStringLiteral("GET"), kLogs, pageWithTotal(total)));
        AuditLogController *c = registerAndLoad();
        QVERIFY(c);
        QCOMPARE(c->logs().size(), 1);
        QCOMPARE(c->hasMore(), more);
        QCOMPARE(c->currentPage(), more ? 2 : 1);
        QVERIFY(_fx.errorMessages().isEmpty());
    }

    // The audit screen asks for the next page within 200 px of the end of its list.
    void nextPageNearTheEnd_data()
    {
        QTest::addColumn<qreal>("contentY");
        QTest::addColumn<bool>("loads");
        QTest::addRow("201 px left") << 399.0 << false;
        QTest::addRow("200 px left") << 400.0 << true;
        QTest::addRow("at the end") << 600.0 << true;
    }
    void nextPageNearTheEnd()
    {
        QFETCH(qreal, contentY);
        QFETCH(bool, loads);
        seedEntries(120);
        AuditLogController *c = registerAndLoad();
        QVERIFY(c);
        // The distance left is content height minus view height minus position: 1000 - 400 - 399 =
        // 201 loads nothing, while 1000 - 400 - 400 = 200 does, so the limit is inclusive. The
        // returned value tells whether a load was started.
        QCOMPARE(c->loadMoreIfNeeded(contentY, 1000.0, 400.0), loads);
        QVERIFY(BackOfficeFixture::waitUntil([c] { return !c->isLoading(); }));
        QCOMPARE(c->logs().size(), loads ? 100 : 50);
        QCOMPARE(_fx.requestsTo(kLogs).size(), loads ? 2 : 1);
    }

    void pollingReloadsUntilStopped()
    {
        seedEntries(3);
        AuditLogController *c = registerAndLoad();
        QVERIFY(c);
        QCOMPARE(c->pollingIntervalSeconds(), 30);
        // A short period keeps the test fast; the load counts below depend on it.
        c->setPollingPeriodMs(80);
        c->startPolling();
        c->startPolling(); // one timer only
        QVERIFY(c->isPolling());
        // The reported interval goes from 30 to 60 when polling starts and does not follow the 80
        // ms period set above.
        QCOMPARE(c->pollingIntervalSeconds(), 60);
        const int before = _fx.requestsTo(kLogs).size();
        const auto atStart = StubMarker::requestsBefore(*_fx.stub, _fx.api()->httpClient());
        QVERIFY(atStart);
        QCOMPARE(StubMarker::to(*atStart, kLogs).size(), before); // no load as polling starts
        QVERIFY(BackOfficeFixture::waitUntil([&] { return _fx.requestsTo(kLogs).size() >= before + 2; }));
        const int ticks = _fx.requestsTo(kLogs).size() - before;
        // The wait ends at two new loads, but further ticks may pass before the condition is
        // looked at again, so up to four are accepted.
        QVERIFY2(ticks <= 4, qPrintable(QString::number(ticks)));
        c->stopPolling();
        QVERIFY(!c->isPolling());
        // A tick's load may still be on its way; once it is in, several periods bring no other.
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoading(), 30000);
        const int stopped = _fx.requestsTo(kLogs).size();
        // Four periods of 80 ms: a timer still running would have fired several times by then.
        QVERIFY(TestWaits::letTimersDueWithin(80 * 4));
        const auto afterStop = StubMarker::requestsBefore(*_fx.stub, _fx.api()->httpClient());
        QVERIFY(afterStop);
        QCOMPARE(StubMarker::to(*afterStop, kLogs).size(), stopped);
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
        // The answer is held back for 400 ms, eight polling periods, so it arrives long after the
        // controller has been released.
        if (midRequest)
            _fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), kLogs, 400));
        QSignalSpy answers(_fx.api()->httpClient(), &QNetworkAccessManager::finished);
        // A QPointer, because the test must see the object's deletion without touching freed
        // memory.
        QPointer<AuditLogController> c = registerWatched();
        c->setPollingPeriodMs(50);
        c->startPolling();
        QVERIFY(Registry::instance().remove<AuditLogController>());
        // Delivers the pending deferred deletions now, so that the next line can check that the
        // controller is really gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!c);
        // The start-up load's answer comes in and finds nobody; several periods bring no tick.
        QTRY_VERIFY_WITH_TIMEOUT(answers.count() >= 1, 30000);
        QVERIFY(TestWaits::letTimersDueWithin(50 * 4));
        // Only the start-up load went out; no tick after the release.
        QCOMPARE(_fx.requestsTo(kLogs).size(), 1);
        // A released controller must not notify the user either, whatever became of its load.
        QVERIFY(_fx.toasts.isEmpty());
    }
};

QTEST_MAIN(TestAuditLogController)
#include "tst_audit_log_controller.moc"
