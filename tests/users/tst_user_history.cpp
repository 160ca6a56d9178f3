/*
 * Tests the audit trail controller against a stub server. The controller keeps two lists, the feed
 * of entries and the history of one user, and the tests check that loading, filtering, polling or
 * failing in one leaves the other intact. Before each test the fixture starts and sixty entries
 * are seeded; the test then registers the controller, whose first feed load begins at once. Delays
 * and errors set on the stub make the requests overlap or fail in a chosen order.
 */
#include "controllers/settings/audit_log_controller.h"
#include "data/models/user.h"
#include "test_waits.h"
#include "users_fixture.h"

#include <QAbstractItemModelTester>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Pulls in the statically linked QML plugin, which the linker could otherwise drop because no code
// refers to it.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {
// Feed and history ask the same path, so a fault set on it can hit the request of either.
const QString kLogs = QStringLiteral("/api/audit_logs");

// An entry without an author is listed as -1 instead of being skipped, so a stray one shows up in
// the comparisons.
QList<qint64> authorsOf(const QList<AuditLog> &entries)
{
    QList<qint64> authors;
    for (const AuditLog &entry : entries)
        authors.append(entry.userId().value_or(-1));
    return authors;
}
} // namespace

class TestUserHistory : public QObject
{
    Q_OBJECT

private:
    UsersFixture _fx;

    /// Sixty entries: user 7 wrote ids 801-805, user 9 ids 806-808, the others the rest.
    void seedTrail()
    {
        // Even values of `i` give LOGIN, so 30 of the 60 entries match that filter. The minute is
        // `i` padded to two digits, for example 08:04 for id 805, so a higher id is also a newer
        // entry.
        for (int i = 0; i < 60; ++i) {
            const qint64 id = 801 + i;
            const qint64 author = i < 5 ? 7 : i < 8 ? 9 : 3;
            _fx.seedEntry(id, i % 2 ? QStringLiteral("UPDATE") : QStringLiteral("LOGIN"), author,
                          QStringLiteral("2024-05-01T08:%1:00Z").arg(i, 2, 10, QLatin1Char('0')));
        }
    }

    // The registry takes ownership and the caller gets a plain pointer. The model testers are
    // children of the controller, so they watch both models until it is destroyed. A fault meant
    // for the first feed load must be set before this call, as loading starts here.
    AuditLogController *registerController()
    {
        auto *c = Registry::instance().put(std::make_unique<AuditLogController>());
        new QAbstractItemModelTester(c->logsModel(), QAbstractItemModelTester::FailureReportingMode::QtTest, c);
        new QAbstractItemModelTester(c->userLogsModel(), QAbstractItemModelTester::FailureReportingMode::QtTest, c);
        return c;
    }

private slots:
    // Should a check fail in here, Qt Test does not run the test function itself.
    void init()
    {
        QVERIFY(_fx.start());
        seedTrail();
    }
    void cleanup() { _fx.stop(); }

    void historyAsksForPageOneOfThatUserAlone()
    {
        AuditLogController *c = registerController();
        QVERIFY(UsersFixture::waitUntil([c] { return !c->isLoading(); }));
        // Sets a feed filter that could leak into the history request; the checks on `action` and
        // `tableName` below show that it does not.
        c->setActionFilter(QStringLiteral("LOGIN"));
        QVERIFY(UsersFixture::waitUntil([c] { return !c->isLoading(); }));
        // Cleared once the feed is idle, so the single request counted next is the history's own.
        _fx.stub->clearRequests();
        QCoro::waitFor(c->fetchUserLogs(7));
        const QList<StubRequest> sent = _fx.requestsTo(kLogs);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().queryValue(QStringLiteral("user.id")), QStringLiteral("7"));
        QCOMPARE(sent.first().queryValue(QStringLiteral("page")), QStringLiteral("1"));
        QVERIFY(!sent.first().hasQuery(QStringLiteral("action")));
        QVERIFY(!sent.first().hasQuery(QStringLiteral("tableName")));
        // With the LOGIN filter applied, only ids 801, 803 and 805 would be left of these five.
        QCOMPARE(authorsOf(c->userLogs()), (QList<qint64>{7, 7, 7, 7, 7}));
        // Newest first.
        QCOMPARE(*c->userLogs().first().id(), qint64(805));
        // The feed keeps the filtered entries it listed.
        QCOMPARE(c->logs().size(), 30);
        for (const AuditLog &entry : c->logs())
            QCOMPARE(entry.action(), QStringLiteral("LOGIN"));
    }

    void historyOpenedWhileTheFeedLoadsListsOnlyThatUser()
    {
        // Set before the controller exists, so that the feed's first request is slow and the
        // history overtakes it.
        _fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), kLogs, 500));
        AuditLogController *c = registerController();
        QVERIFY(c->isLoading());
        QCoro::waitFor(c->fetchUserLogs(7));
        QVERIFY(!c->isLoadingUserLogs());
        QCOMPARE(authorsOf(c->userLogs()), (QList<qint64>{7, 7, 7, 7, 7}));
        // The feed's own answer lands in the feed, not in the history.
        QVERIFY(UsersFixture::waitUntil([c] { return !c->isLoading(); }, 30000));
        // A page holds 50 entries, so the feed lists 50 of the 60 seeded.
        QCOMPARE(c->logs().size(), 50);
        QCOMPARE(authorsOf(c->userLogs()), (QList<qint64>{7, 7, 7, 7, 7}));
    }

    void pollLeavesTheOpenHistoryAlone()
    {
        AuditLogController *c = registerController();
        QVERIFY(UsersFixture::waitUntil([c] { return !c->isLoading(); }));
        QCoro::waitFor(c->fetchUserLogs(9));
        QCOMPARE(authorsOf(c->userLogs()), (QList<qint64>{9, 9, 9}));
        // Reloading the history would reset its model, even if the same rows came back; comparing
        // the authors alone would miss that.
        QSignalSpy historyRows(c->userLogsModel(), &QAbstractItemModel::modelReset);
        c->setPollingPeriodMs(50);
        c->startPolling();
        // Cleared after the history has loaded, so the two requests awaited next were sent while
        // polling was on.
        _fx.stub->clearRequests();
        QTRY_VERIFY_WITH_TIMEOUT(_fx.requestsTo(kLogs).size() >= 2, 30000);
        c->stopPolling();
        // A last poll may still be under way after stopPolling(); its answer has to arrive before
        // the lists are compared.
        QVERIFY(UsersFixture::waitUntil([c] { return !c->isLoading(); }));
        QCOMPARE(historyRows.count(), 0);
        QCOMPARE(authorsOf(c->userLogs()), (QList<qint64>{9, 9, 9}));
        QCOMPARE(c->logs().size(), 50);
    }

    void laterUserWinsOverTheEarlierAnswer()
    {
        AuditLogController *c = registerController();
        QVERIFY(UsersFixture::waitUntil([c] { return !c->isLoading(); }));
        // User 7's answer is slow; user 9 is opened meanwhile.
        _fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), kLogs, 500));
        // Counts replies at the network layer, because the overtaken answer for user 7 leaves no
        // trace in the controller.
        QSignalSpy answers(_fx.api()->httpClient(), &QNetworkAccessManager::finished);
        c->loadUserLogs(7);
        QVERIFY(c->isLoadingUserLogs());
        c->loadUserLogs(9);
        QTRY_VERIFY_WITH_TIMEOUT(answers.count() >= 2, 30000);
        // The signal only tells that the replies have finished; this lets timers already due run
        // before the result is read.
        QVERIFY(TestWaits::letTimersDueWithin(0));
        QVERIFY(!c->isLoadingUserLogs());
        QCOMPARE(authorsOf(c->userLogs()), (QList<qint64>{9, 9, 9}));
    }

    void failedHistoryKeepsItsTextAndAnEmptyList()
    {
        AuditLogController *c = registerController();
        QVERIFY(UsersFixture::waitUntil([c] { return !c->isLoading(); }));
        QCoro::waitFor(c->fetchUserLogs(9));
        // The list holds user 9 at this point. The server's description, "panne", is expected at
        // the end of the message shown.
        _fx.stub->addFault(StubFault::withStatus(QStringLiteral("GET"), kLogs, 500, R"({"hydra:description":"panne"})"));
        QCoro::waitFor(c->fetchUserLogs(7));
        QCOMPARE(_fx.errorMessages(), QStringList{QStringLiteral("Erreur / Impossible de charger l'historique de l'utilisateur: panne")});
        // Nothing of user 9 stays under user 7's name.
        QVERIFY(c->userLogs().isEmpty());
        QVERIFY(!c->isLoadingUserLogs());
        QCOMPARE(c->logs().size(), 50);
    }

    void writesAndSignInsLeaveOneEntryInTheirAgency()
    {
        const qint64 admin = _fx.stub->addUser(UsersFixture::tenant(), QStringLiteral("admin"), QStringLiteral("pw123456"),
                                               {QStringLiteral("ROLE_ADMIN")},
                                               {{QStringLiteral("prenom"), QStringLiteral("Sara")}, {QStringLiteral("nom"), QStringLiteral("Alami")}});
        // The same login in a second agency: an entry filed under the wrong one would show in the
        // last trail check.
        _fx.stub->addUser(QStringLiteral("OTHER"), QStringLiteral("admin"), QStringLiteral("pw123456"), {QStringLiteral("ROLE_ADMIN")});
        // Measured instead of assumed to be 60, because the checks below depend on positions
        // counted from it.
        const int before = int(_fx.stub->items(UsersFixture::tenant(), QStringLiteral("audit_logs")).size());
        AuditLogController *c = registerController();
        QVERIFY(UsersFixture::waitUntil([c] { return !c->isLoading(); }));
        // A write through the real client, then a sign-in.
        const QJsonObject created =
            QCoro::waitFor(_fx.api()->post(QStringLiteral("/api/users"),
                                           QJsonObject{{QStringLiteral("email"), QStringLiteral("n@zorlen.ma")},
                                                       {QStringLiteral("plainPassword"), QStringLiteral("secret1")}}))
                .data().toObject();
        QVERIFY(!created.contains(QStringLiteral("plainPassword")));
        // The account names its author, as the details sheet's "Créé par" shows it.
        QCOMPARE(User::fromJson(created).createdBy().value_or(QString()), QStringLiteral("Alami Sara"));
        QVERIFY(!User::fromJson(created).updatedBy());
        QVERIFY(QCoro::waitFor(_fx.auth()->login(QStringLiteral("admin"), QStringLiteral("pw123456"))).success());
        const QList<QJsonObject> trail = _fx.stub->items(UsersFixture::tenant(), QStringLiteral("audit_logs"));
        // Creating the user and signing in add one entry each: with 60 before, INSERT is at index
        // 60 and LOGIN at 61.
        QCOMPARE(trail.size(), before + 2);
        const QJsonObject insert = trail.at(before);
        QCOMPARE(insert.value(QStringLiteral("action")).toString(), QStringLiteral("INSERT"));
        QCOMPARE(insert.value(QStringLiteral("tableName")).toString(), QStringLiteral("user"));
        QCOMPARE(insert.value(QStringLiteral("entityId")).toInteger(), created.value(QStringLiteral("id")).toInteger());
        QCOMPARE(insert.value(QStringLiteral("userId")).toInteger(), admin);
        QCOMPARE(insert.value(QStringLiteral("userName")).toString(), QStringLiteral("Sara Alami"));
        QVERIFY(!insert.value(QStringLiteral("newValue")).toObject().contains(QStringLiteral("plainPassword")));
        QCOMPARE(trail.at(before + 1).value(QStringLiteral("action")).toString(), QStringLiteral("LOGIN"));
        // The other agency's trail stays empty.
        QVERIFY(_fx.stub->items(QStringLiteral("OTHER"), QStringLiteral("audit_logs")).isEmpty());
        // The feed lists the newest first, and the user filter finds the author.
        c->refresh();
        QVERIFY(UsersFixture::waitUntil([c] { return !c->isLoading(); }));
        QCOMPARE(c->logs().first().action(), QStringLiteral("LOGIN"));
        QCoro::waitFor(c->fetchUserLogs(int(admin)));
        // These are the INSERT and the LOGIN; the count holds as long as the stub gives the admin
        // an id other than 3, 7 and 9, the seeded authors.
        QCOMPARE(c->userLogs().size(), 2);
    }
};

QTEST_MAIN(TestUserHistory)
#include "tst_user_history.moc"
