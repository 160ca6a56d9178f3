/*
 * Tests the controller behind the operations and finance pages, which keeps six paged lists and
 * edits their records, against a stub server. A case seeds records, calls started() to open a page
 * and wait for the first loads, then runs an operation and checks the lists, the request bodies,
 * the toasts and the shared refresh counters. started() also clears the request log, so later
 * checks see only traffic that followed it. Calls that return a task are awaited; the submit calls
 * return at once and are followed by polling for a toast or an idle controller. Delayed answers
 * are used to make requests overlap or outlive the controller.
 */
#include "location_fixture.h"

#include "core/utils/iso_date.h"
#include "test_waits.h"

#include <QJSEngine>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <qcoro/qcorotask.h>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

using C = LocationOperationsController;

// The source text is UTF-8, and the toast messages and statuses compared below contain accents.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// The defaults are the baseline of the inspection cases: 1000 km and fuel 50 at departure, 2000 km
// and fuel 75 at return. A row expects a rental key to be sent only when its value differs from
// these, so changing a default changes what those rows mean.
QJsonObject rentalRecord(int km = 1000, int fuel = 50, int kmBack = 2000, int fuelBack = 75)
{
    return {{s("statut"), s("Actif")},
            {s("dateDebut"), s("2025-03-01T10:00:00+00:00")},
            {s("dateFinPrevue"), s("2025-03-05T10:00:00+00:00")},
            {s("kmDepart"), km},
            {s("carburantDepart"), fuel},
            {s("kmRetour"), kmBack},
            {s("carburantRetour"), fuelBack}};
}

// Builds a rental straight from JSON, without the stub, for checks that need no controller.
Location location(const QJsonObject &json)
{
    return Location::fromJson(json);
}

} // namespace

class TestLocationOperationsController : public QObject
{
    Q_OBJECT

private:
    LocationFixture _fx;

    /// The operations controller on the operations page, its first loads done.
    C *started(int page = AdminNavController::Operations)
    {
        AdminNavController *nav = _fx.nav();
        // The page is chosen before the controller exists, so the controller starts with that page
        // already on screen.
        nav->changeIndex(page);
        C *c = _fx.operations();
        // Null comes back both when the controller could not be had and when it is still busy
        // after 10 seconds, so each caller verifies the pointer first.
        if (c && !QTest::qWaitFor([c] { return LocationFixture::idle(c); }, 10000))
            return nullptr;
        // Cleared only once the controller is idle, otherwise a late first load would show up in
        // the test's own counts.
        _fx.stub->clearRequests();
        return c;
    }

    // Runs the event loop until the task ends, so the checks that follow see its final state. The
    // task is taken by value and moved because it cannot be copied.
    static void await(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }

private slots:
    void init() { QVERIFY(_fx.start()); }
    void cleanup()
    {
        // The controller is removed while the stub still runs, and before the navigation
        // controller it was started with.
        Registry::instance().remove<LocationOperationsController>();
        Registry::instance().remove<AdminNavController>();
        _fx.stop();
    }

    void startLoadsEverySixLists()
    {
        _fx.nav();
        // Drops whatever the navigation setup asked for, so the counts below belong to the
        // operations controller alone.
        _fx.stub->clearRequests();
        C *c = _fx.operations();
        QVERIFY(c);
        // Exactly one GET for each path, so a list that loads twice at start fails as surely as
        // one that does not load.
        for (const char *path : {"/api/factures", "/api/paiements", "/api/prolongations", "/api/locations",
                                 "/api/etat_des_lieux", "/api/infractions"})
            QCOMPARE(_fx.requestsTo(s(path), s("GET")).size(), 1);
        // Invoices newest first; offences at the server's own page size.
        QCOMPARE(_fx.requestsTo(s("/api/factures")).constFirst().queryValue(s("order[id]")), s("desc"));
        QVERIFY(!_fx.requestsTo(s("/api/infractions")).constFirst().hasQuery(s("itemsPerPage")));
    }

    void refreshReloadsOnlyTheListOnScreen_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("opsTab");
        QTest::addColumn<int>("financeTab");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("expected");

        // The counter differs from row to row on purpose: rental, car and dashboard updates each
        // lead to a reload of whichever list is on screen, and the tab alone decides the path.
        QTest::addRow("ops contracts, rentals") << 1 << 0 << 0 << "rental" << "/api/locations";
        QTest::addRow("ops extensions, cars") << 1 << 1 << 0 << "car" << "/api/prolongations";
        QTest::addRow("ops offences, dashboard") << 1 << 2 << 0 << "dashboard" << "/api/infractions";
        QTest::addRow("ops inspections, rentals") << 1 << 3 << 0 << "rental" << "/api/etat_des_lieux";
        QTest::addRow("finance receipts") << 2 << 0 << 0 << "rental" << "/api/paiements";
        QTest::addRow("finance invoices") << 2 << 0 << 1 << "car" << "/api/factures";
        // The deposits tab shows rentals, so it shares its path with the contracts tab. The
        // operations tab is set to 3 here to show that it has no say on the finance page.
        QTest::addRow("finance deposits") << 2 << 3 << 2 << "dashboard" << "/api/locations";
        // An empty path means that no list may reload. This tab is on the finance page and still
        // expects none.
        QTest::addRow("finance extras") << 2 << 0 << 3 << "rental" << "";
        QTest::addRow("dashboard page") << 0 << 1 << 0 << "rental" << "";
        QTest::addRow("settings page") << 3 << 2 << 1 << "car" << "";
        // These three rows stand on tabs that do reload for other counters, so the missing reload
        // is due to the counter and not to the page.
        QTest::addRow("clients counter") << 1 << 1 << 0 << "client" << "";
        QTest::addRow("users counter") << 1 << 2 << 0 << "user" << "";
        QTest::addRow("finance counter") << 2 << 0 << 0 << "finance" << "";
    }

    void refreshReloadsOnlyTheListOnScreen()
    {
        QFETCH(int, page);
        QFETCH(int, opsTab);
        QFETCH(int, financeTab);
        QFETCH(QString, counter);
        QFETCH(QString, expected);

        C *c = started(page);
        QVERIFY(c);
        c->setOperationsTabIndex(opsTab);
        c->setFinanceTabIndex(financeTab);
        // Any loads started by the two tab changes must finish before the log is cleared, or they
        // would be taken for the effect of the update.
        QVERIFY(QTest::qWaitFor([c] { return LocationFixture::idle(c); }, 10000));
        _fx.stub->clearRequests();

        DataRefreshService *refresh = _fx.refresh();
        // Maps the counter name of a row to the call that raises it. A name without an entry would
        // yield an empty function, and calling that throws, so a new row needs an entry here too.
        const QHash<QString, std::function<void()>> bump{
            {s("rental"), [refresh] { refresh->notifyRentalUpdate(); }},
            {s("car"), [refresh] { refresh->notifyCarUpdate(); }},
            {s("dashboard"), [refresh] { refresh->notifyDashboardUpdate(); }},
            {s("client"), [refresh] { refresh->notifyClientUpdate(); }},
            {s("user"), [refresh] { refresh->notifyUserUpdate(); }},
            {s("finance"), [refresh] { refresh->notifyFinanceUpdate(); }},
        };
        bump.value(counter)();
        // A reload starts at once: a list that is not fetching right after the bump was not reloaded.
        const QHash<QString, PagedListModel *> lists{
            {s("/api/factures"), c->factureList()}, {s("/api/paiements"), c->paiementList()},
            {s("/api/prolongations"), c->prolongationList()}, {s("/api/locations"), c->locationList()},
            {s("/api/etat_des_lieux"), c->etatDesLieuxList()}, {s("/api/infractions"), c->infractionList()}};
        // All six lists are checked, not only the expected one. An empty expected path equals no
        // key, so every list must then be at rest.
        for (auto it = lists.cbegin(); it != lists.cend(); ++it)
            QCOMPARE(it.value()->isFetching(), it.key() == expected);
        QVERIFY(QTest::qWaitFor([c] { return LocationFixture::idle(c); }, 10000));
        QStringList gets;
        for (const StubRequest &request : _fx.stub->requests())
            gets << request.path;
        // Comparing the whole log also catches a second GET of the right list, or a request to
        // some other path.
        QCOMPARE(gets, expected.isEmpty() ? QStringList() : QStringList{expected});
    }

    void pagingByTotal()
    {
        // 45 rentals make one full page of 30 and a rest of 15.
        for (int i = 0; i < 45; ++i)
            _fx.seed(s("locations"), rentalRecord());
        C *c = started();
        QVERIFY(c);
        PagedList<Location> *list = c->locationList();
        await(c->fetchLocations(true));
        QCOMPARE(list->count(), 30);
        QVERIFY(list->hasMore());
        QCOMPARE(list->currentPage(), 2);
        await(c->fetchLocations(false));
        QCOMPARE(list->count(), 45);
        QVERIFY(!list->hasMore());
        // The page number stays at 2 after the last page is read, since it moves on only while
        // more is to come.
        QCOMPARE(list->currentPage(), 2);
        _fx.stub->clearRequests();
        // The list already holds all 45, so this call must neither send a request nor add rows.
        await(c->fetchLocations(false));
        QCOMPARE(_fx.stub->requests().size(), 0);
        QCOMPARE(list->count(), 45);
    }

    void pagingReadsEveryAnswerShape_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("hasMore");

        // Each answer carries two records, and the total beside them decides whether more is
        // expected: 5 or 9 leaves some to load, 2 does not. A plain list has no total and counts
        // as complete.
        const QJsonArray two{QJsonObject{{s("id"), 1}}, QJsonObject{{s("id"), 2}}};
        QTest::addRow("plain list") << QJsonValue(two) << 2 << false;
        QTest::addRow("totalItems") << QJsonValue(QJsonObject{{s("member"), two}, {s("totalItems"), 5}}) << 2 << true;
        QTest::addRow("count") << QJsonValue(QJsonObject{{s("hydra:member"), two}, {s("count"), 2}}) << 2 << false;
        QTest::addRow("hydra total") << QJsonValue(QJsonObject{{s("hydra:member"), two}, {s("hydra:totalItems"), 9}}) << 2 << true;
    }

    void pagingReadsEveryAnswerShape()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(int, count);
        QFETCH(bool, hasMore);
        C *c = started();
        QVERIFY(c);
        // Replaces the stub's own answer with the one from the row. It is set after started(), so
        // the first load does not use it up.
        _fx.stub->addFault(StubFault::wrongType(s("GET"), s("/api/locations"), answer));
        await(c->fetchLocations(true));
        QCOMPARE(c->locationList()->count(), count);
        QCOMPARE(c->locationList()->hasMore(), hasMore);
    }

    // The offence list is not closed by a short page: it goes on until a page comes back empty.
    // With 4 records, page 1 brings all of them, yet hasMore() stays true until page 2 turns out
    // empty.
    void offencesEndAfterAnEmptyPage()
    {
        for (int i = 0; i < 3; ++i)
            _fx.seed(s("infractions"), {{s("matricule"), s("11-A-1")}, {s("typeInfraction"), s("Vitesse")}});
        _fx.seed(s("infractions"), {{s("matricule"), s("22-B-2")}});
        C *c = started();
        QVERIFY(c);
        PagedList<Infraction> *list = c->infractionList();
        QCOMPARE(list->count(), 4);
        QVERIFY(list->hasMore());
        c->loadMoreInfractions();
        // Waits for both flags, because the end of the list is known only when the answer has
        // arrived.
        QVERIFY(QTest::qWaitFor([list] { return !list->hasMore() && !list->isFetching(); }, 10000));
        QCOMPARE(list->count(), 4);
        const QList<StubRequest> asked = _fx.requestsTo(s("/api/infractions"));
        // The load of page 1 was cleared by started(), so the single request left is the one for
        // page 2.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.constFirst().queryValue(s("page")), s("2"));
        // Nothing more is asked once the empty page ended the list.
        c->loadMoreInfractions();
        await(c->fetchInfractions(false));
        // The count is still 1 after two more attempts, one through each entry point.
        QCOMPARE(_fx.requestsTo(s("/api/infractions")).size(), 1);

        // The plate search goes out as "matricule" and narrows the list.
        c->setInfractionSearch(s("22-B-2"));
        QVERIFY(QTest::qWaitFor([list] { return list->count() == 1 && !list->isFetching(); }, 10000));
        QCOMPARE(_fx.requestsTo(s("/api/infractions")).constLast().queryValue(s("matricule")), s("22-B-2"));
    }

    void offencesPageAtTheServersSize()
    {
        // 25 records fill page 1 with 20, leave 5 for page 2 and nothing for page 3.
        for (int i = 0; i < 25; ++i)
            _fx.seed(s("infractions"), {{s("matricule"), QStringLiteral("%1-A-1").arg(i)}});
        C *c = started();
        QVERIFY(c);
        PagedList<Infraction> *list = c->infractionList();
        QCOMPARE(list->count(), 20);
        await(c->fetchInfractions(false));
        QCOMPARE(list->count(), 25);
        // Page 2 was only partly filled, but the list still counts as open until the empty page 3
        // is read.
        QVERIFY(list->hasMore());
        await(c->fetchInfractions(false));
        QCOMPARE(list->count(), 25);
        QVERIFY(!list->hasMore());
        QStringList pages;
        for (const StubRequest &request : _fx.requestsTo(s("/api/infractions")))
            pages << request.queryValue(s("page"));
        // Page 1 is missing from the expected pages because its request came before started()
        // cleared the log.
        QCOMPARE(pages, (QStringList{s("2"), s("3")}));
    }

    void extensionsSortedByStartUndatedLast()
    {
        // Seeded as undated, 10 May, 1 May, which is the reverse of the expected order, so a list
        // left in seeding order fails.
        _fx.seed(s("prolongations"), {{s("nombreJours"), 1}});
        _fx.seed(s("prolongations"), {{s("dateDebutProlongation"), s("2025-05-10T00:00:00+00:00")}});
        _fx.seed(s("prolongations"), {{s("dateDebutProlongation"), s("2025-05-01T00:00:00+00:00")}});
        C *c = started();
        QVERIFY(c);
        const QList<Prolongation> &items = c->prolongationList()->items();
        // The size is checked before the positions are read, as at() must not go past the end.
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0).dateDebutProlongation()->date(), QDate(2025, 5, 1));
        QCOMPARE(items.at(1).dateDebutProlongation()->date(), QDate(2025, 5, 10));
        // An extension without a start date has an empty optional, so only its absence can be
        // tested; reading through it would be invalid.
        QVERIFY(!items.at(2).dateDebutProlongation());
    }

    void overlappingReloadsLandOnce()
    {
        for (int i = 0; i < 45; ++i)
            _fx.seed(s("locations"), rentalRecord());
        // The first load has taken page 1, so both reloads below replace a list that is already
        // filled.
        C *c = started();
        QVERIFY(c);
        // The first reload's answer arrives after the second's.
        _fx.stub->addFault(StubFault::delay(s("GET"), s("/api/locations"), 1200));
        QCoro::Task<> first = c->fetchLocations(true);
        // The second reload may start only once the first request has reached the stub. Otherwise
        // the delay could fall on the second one, and the answers would arrive in the usual order.
        QVERIFY(QTest::qWaitFor([this] { return _fx.requestsTo(s("/api/locations")).size() == 1; }, 10000));
        QCoro::Task<> second = c->fetchLocations(true);
        QCoro::waitFor(std::move(second));
        // The loading flag is already down although the first answer is still on its way: the
        // newer reload settles the state, and the older one must not keep the list busy.
        QVERIFY(c->locationList()->loading() == false);
        QCoro::waitFor(std::move(first));
        // Had both answers been applied, the list would hold 60 rows, or the page number would
        // have moved on to 3.
        QCOMPARE(c->locationList()->count(), 30);
        QCOMPARE(c->locationList()->currentPage(), 2);
        QVERIFY(c->locationList()->hasMore());

        // A next page whose answer arrives after a reload is dropped too.
        _fx.stub->addFault(StubFault::delay(s("GET"), s("/api/locations"), 1200));
        QCoro::Task<> more = c->fetchLocations(false);
        // Two reloads were logged before, so the third request is the next page. Waiting for it
        // puts the delay on that page and not on the reload below.
        QVERIFY(QTest::qWaitFor([this] { return _fx.requestsTo(s("/api/locations")).size() == 3; }, 10000));
        QCoro::Task<> reload = c->fetchLocations(true);
        QCoro::waitFor(std::move(reload));
        QCoro::waitFor(std::move(more));
        QCOMPARE(c->locationList()->count(), 30);
        QCOMPARE(c->locationList()->currentPage(), 2);
        // The dropped page must still release its own flag, or the list would look busy for good.
        QVERIFY(!c->locationList()->loadingMore());
    }

    void overlappingOffenceResetsNoDuplicates()
    {
        for (int i = 0; i < 3; ++i)
            _fx.seed(s("infractions"), {{s("matricule"), s("33-C-3")}});
        C *c = started();
        QVERIFY(c);
        // The same overlap as for the rentals, here on the list that has no total and pages until
        // an empty answer.
        _fx.stub->addFault(StubFault::delay(s("GET"), s("/api/infractions"), 1200));
        QCoro::Task<> first = c->fetchInfractions(true);
        QVERIFY(QTest::qWaitFor([this] { return _fx.requestsTo(s("/api/infractions")).size() == 1; }, 10000));
        QCoro::Task<> second = c->fetchInfractions(true);
        QCoro::waitFor(std::move(second));
        QCoro::waitFor(std::move(first));
        // Three rows, not six: the late answer must not be appended to the list that the second
        // reset filled.
        QCOMPARE(c->infractionList()->count(), 3);
        QCOMPARE(c->infractionList()->currentPage(), 2);
    }

    void updateInspectionWritesWhatChanged_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("mileage");
        QTest::addColumn<int>("fuel");
        QTest::addColumn<QStringList>("rentalKeys");

        // A row expects only the rental keys whose value differs from rentalRecord(). With 1000 km
        // and fuel 50 stored, 1200 and 50 send "kmDepart" alone, and 1200 and 60 send both keys.
        QTest::addRow("depart changed km") << "depart" << 1200 << 50 << QStringList{"kmDepart"};
        QTest::addRow("depart changed both") << "depart" << 1200 << 60 << QStringList{"carburantDepart", "kmDepart"};
        QTest::addRow("depart unchanged") << "depart" << 1000 << 50 << QStringList{};
        QTest::addRow("retour changed fuel") << "retour" << 2000 << 80 << QStringList{"carburantRetour"};
        QTest::addRow("retour unchanged") << "retour" << 2000 << 75 << QStringList{};
        // This type is compared with the return values despite the "depart" in its name: 2100
        // differs from the stored 2000 km, so "kmRetour" is written.
        QTest::addRow("remplacement changed") << "remplacement_depart" << 2100 << 75 << QStringList{"kmRetour"};
        QTest::addRow("remplacement unchanged") << "remplacement_depart" << 2000 << 75 << QStringList{};
    }

    void updateInspectionWritesWhatChanged()
    {
        QFETCH(QString, type);
        QFETCH(int, mileage);
        QFETCH(int, fuel);
        QFETCH(QStringList, rentalKeys);

        const qint64 rentalId = _fx.seed(s("locations"), rentalRecord());
        const qint64 reportId = _fx.seed(s("etat_des_lieux"), {{s("type"), type},
                                                                {s("location"), QStringLiteral("/api/locations/%1").arg(rentalId)},
                                                                {s("imagesPath"), QJsonArray{s("/uploads/a.jpg")}}});
        C *c = started();
        QVERIFY(c);
        // A copy, so the edit works on a value that stays the same even if the list changes while
        // it runs.
        const EtatDesLieux report = c->etatDesLieuxList()->items().constFirst();
        const std::optional<Location> rental = c->loadedRental(report.locationId());
        // The rental must be among the loaded ones. Without it no mileage or fuel would be sent,
        // and the unchanged rows would pass for the wrong reason.
        QVERIFY(rental);
        // The counter may already be above zero after the start, so the check below compares the
        // difference.
        const int before = _fx.refresh()->rentalUpdates();
        await(c->updateInspection(report, rental, {s("/uploads/a.jpg")}, fuel, {}, mileage, s("Rayure")));

        const QList<StubRequest> reportPatches = _fx.requestsTo(QStringLiteral("/api/etat_des_lieux/%1").arg(reportId), s("PATCH"));
        // The report itself is written once in every row, even when the rental needs no change.
        QCOMPARE(reportPatches.size(), 1);
        const QJsonObject reportBody = LocationFixture::bodyOf(reportPatches.constFirst());
        QCOMPARE(reportBody.value(s("notes")).toString(), s("Rayure"));
        QCOMPARE(reportBody.value(s("imagesPath")).toArray(), QJsonArray{s("/uploads/a.jpg")});

        const QList<StubRequest> rentalPatches = _fx.requestsTo(QStringLiteral("/api/locations/%1").arg(rentalId), s("PATCH"));
        QCOMPARE(rentalPatches.size(), rentalKeys.isEmpty() ? 0 : 1);
        if (!rentalKeys.isEmpty()) {
            QStringList keys = LocationFixture::bodyOf(rentalPatches.constFirst()).keys();
            // Sorted so that the comparison depends on which keys were sent and not on their
            // order.
            keys.sort();
            QCOMPARE(keys, rentalKeys);
        }
        // Other screens are told of a rental change only if the rental was in fact written.
        QCOMPARE(_fx.refresh()->rentalUpdates(), before + (rentalKeys.isEmpty() ? 0 : 1));
        QVERIFY(_fx.hasToast(ToastService::Kind::Success, s("Succès"), s("L'état des lieux a été mis à jour.")));
        QVERIFY(!c->etatDesLieuxList()->loading());
    }

    void inspectionDialogReadsWholeNumbers_data()
    {
        QTest::addColumn<QString>("mileage");
        QTest::addColumn<QString>("fuel");
        QTest::addColumn<QStringList>("rentalKeys");

        // The dialog passes text. A value that is not a plain whole number counts as not entered,
        // and its rental key is left out without stopping the edit.
        QTest::addRow("plain digits") << "1200" << "60" << QStringList{"carburantDepart", "kmDepart"};
        // "1 200" is not read as 1200, and the fuel equals the stored 50, so the rental gets no
        // PATCH.
        QTest::addRow("grouped digits are not one number") << "1 200" << "50" << QStringList{};
        QTest::addRow("decimal point") << "1200.5" << "50" << QStringList{};
        QTest::addRow("empty") << "" << "" << QStringList{};
        // The two fields are judged separately: the mileage is dropped, while fuel 60 against the
        // stored 50 is still sent.
        QTest::addRow("letters") << "abc" << "60" << QStringList{"carburantDepart"};
    }

    void inspectionDialogReadsWholeNumbers()
    {
        QFETCH(QString, mileage);
        QFETCH(QString, fuel);
        QFETCH(QStringList, rentalKeys);

        const qint64 rentalId = _fx.seed(s("locations"), rentalRecord());
        _fx.seed(s("etat_des_lieux"), {{s("type"), s("depart")}, {s("location"), QStringLiteral("/api/locations/%1").arg(rentalId)}});
        C *c = started();
        QVERIFY(c);
        bool done = false;
        // The callback value belongs to this engine, so the engine is declared first and lives
        // through the wait below.
        QJSEngine engine;
        QJSValue onDone = engine.evaluate(s("(function() { return true; })"));
        c->submitInspectionEdit(QVariant::fromValue(c->etatDesLieuxList()->items().constFirst()), {}, fuel, {}, mileage,
                                s("ok"), onDone);
        // The submit call is not awaited, so the success toast marks the end of the edit. Only
        // after it can the absence of a rental PATCH mean anything.
        QVERIFY(QTest::qWaitFor([this, &done] {
            done = _fx.hasToast(ToastService::Kind::Success, s("Succès"), s("L'état des lieux a été mis à jour."));
            return done;
        }, 10000));
        const QList<StubRequest> patches = _fx.requestsTo(QStringLiteral("/api/locations/%1").arg(rentalId), s("PATCH"));
        QCOMPARE(patches.size(), rentalKeys.isEmpty() ? 0 : 1);
        if (!rentalKeys.isEmpty()) {
            QStringList keys = LocationFixture::bodyOf(patches.constFirst()).keys();
            keys.sort();
            QCOMPARE(keys, rentalKeys);
        }
    }

    void updateInspectionUploads()
    {
        const qint64 rentalId = _fx.seed(s("locations"), rentalRecord());
        const qint64 reportId = _fx.seed(s("etat_des_lieux"), {{s("type"), s("depart")},
                                                                {s("location"), QStringLiteral("/api/locations/%1").arg(rentalId)}});
        C *c = started();
        QVERIFY(c);
        const EtatDesLieux report = c->etatDesLieuxList()->items().constFirst();
        QTemporaryDir dir;
        const QString path = dir.filePath(s("photo.jpg"));
        {
            // The inner block closes the file, which writes its bytes to disk before the path is
            // used to pick the photo.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("jpegbytes");
        }
        const PickedFile photo = PickedFile::fromPath(path);

        // No rental known: mileage and fuel are not sent; an answer without "url" is skipped.
        _fx.stub->addFault(StubFault::wrongType(s("POST"), s("/api/upload"), QJsonObject{{s("ok"), true}}));
        // Two photos are sent and one upload is answered without a "url", so two uploads must lead
        // to a single stored path. The mileage 999 and fuel 10 both differ from the rental's
        // values, so only the missing rental explains why they are not sent.
        await(c->updateInspection(report, std::nullopt, {}, 10, {photo, photo}, 999, s("x")));
        QCOMPARE(_fx.requestsTo(s("/api/upload"), s("POST")).size(), 2);
        const QJsonArray paths = LocationFixture::bodyOf(
            _fx.requestsTo(QStringLiteral("/api/etat_des_lieux/%1").arg(reportId), s("PATCH")).constFirst()).value(s("imagesPath")).toArray();
        QCOMPARE(paths.size(), 1);
        QVERIFY(paths.at(0).toString().endsWith(s(".jpg")));
        QVERIFY(_fx.requestsTo(QStringLiteral("/api/locations/%1").arg(rentalId), s("PATCH")).isEmpty());
        QVERIFY(_fx.requestsTo(s("/api/upload"), s("POST")).constFirst().formParts.constFirst().fileName.startsWith(s("inspection_edit_")));

        // A failed upload stops the edit before the report is touched.
        _fx.stub->clearRequests();
        _fx.stub->addFault(StubFault::withStatus(s("POST"), s("/api/upload"), 500));
        // This time the rental is passed, so the missing rental PATCH comes from the failed upload
        // and not from an unknown rental.
        await(c->updateInspection(report, c->loadedRental(report.locationId()), {}, 10, {photo}, 999, s("x")));
        QVERIFY(_fx.requestsTo(QStringLiteral("/api/etat_des_lieux/%1").arg(reportId), s("PATCH")).isEmpty());
        QVERIFY(_fx.requestsTo(QStringLiteral("/api/locations/%1").arg(rentalId), s("PATCH")).isEmpty());
        QVERIFY(!_fx.errorMessages().filter(s("Impossible de mettre à jour l'état des lieux : ")).isEmpty());
        // The failure path has to lower the loading flag as well, or the list would stay in its
        // busy state.
        QVERIFY(!c->etatDesLieuxList()->loading());
    }

    void extensionEditBody_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("sentDays");
        QTest::addColumn<double>("sentPrice");
        QTest::addColumn<double>("sentTotal");

        // The total is days times price: 5 at 200 gives 1000, and 2 at 150.25 gives 300.5. Both
        // are exact in binary, so the comparison of doubles is not disturbed by rounding.
        QTest::addRow("3 to 5 days at 200") << "5" << "200" << true << 5 << 200.0 << 1000.0;
        QTest::addRow("decimal price") << "2" << "150.25" << true << 2 << 150.25 << 300.5;
        // This form takes only a decimal point, unlike the offence forms further down, which
        // accept "150,50".
        QTest::addRow("comma price refused") << "2" << "150,25" << false << 0 << 0.0 << 0.0;
        QTest::addRow("letters") << "deux" << "150" << false << 0 << 0.0 << 0.0;
        QTest::addRow("decimal days") << "2.5" << "150" << false << 0 << 0.0 << 0.0;
    }

    void extensionEditBody()
    {
        QFETCH(QString, days);
        QFETCH(QString, price);
        QFETCH(bool, accepted);
        QFETCH(int, sentDays);
        QFETCH(double, sentPrice);
        QFETCH(double, sentTotal);

        const qint64 id = _fx.seed(s("prolongations"), {{s("nombreJours"), 3}, {s("prixParJour"), s("200.00")},
                                                        {s("dateDebutProlongation"), s("2025-05-01T00:00:00+00:00")}});
        C *c = started();
        QVERIFY(c);
        const int rentals = _fx.refresh()->rentalUpdates();
        // The answer comes at once, before any request has finished, and tells only whether the
        // input was accepted.
        QCOMPARE(c->submitProlongationEdit(int(id), days, price), accepted);
        if (!accepted) {
            // Gives a request sent by mistake the time to appear in the log before its absence is
            // checked.
            QVERIFY(QTest::qWaitFor([c] { return LocationFixture::idle(c); }));
            QVERIFY(_fx.requestsTo(QStringLiteral("/api/prolongations/%1").arg(id), s("PATCH")).isEmpty());
            return;
        }
        QVERIFY(QTest::qWaitFor([this] {
            return _fx.hasToast(ToastService::Kind::Success, s("Succès"), s("La prolongation a été mise à jour."));
        }, 10000));
        const QJsonObject body = LocationFixture::bodyOf(_fx.requestsTo(QStringLiteral("/api/prolongations/%1").arg(id), s("PATCH")).constFirst());
        // The count guards against extra fields; the three checks below name the expected ones.
        QCOMPARE(body.keys().size(), 3);
        QCOMPARE(body.value(s("nombreJours")).toInt(), sentDays);
        QCOMPARE(body.value(s("prixParJour")).toDouble(), sentPrice);
        QCOMPARE(body.value(s("montantTotal")).toDouble(), sentTotal);
        // Asks for at least one more update without fixing the number.
        QVERIFY(_fx.refresh()->rentalUpdates() > rentals);
        // The log was cleared in started(), so this GET is the list being read again after the
        // edit.
        QVERIFY(!_fx.requestsTo(s("/api/prolongations"), s("GET")).isEmpty());
    }

    void coveringBoundsInclusive_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("withRealEnd");
        QTest::addColumn<bool>("covered");

        // Both ends belong to the rental, and one second outside either end is no longer covered.
        QTest::addRow("at start") << "2025-03-01T10:00:00+00:00" << false << true;
        QTest::addRow("at planned end") << "2025-03-05T10:00:00+00:00" << false << true;
        QTest::addRow("one second before start") << "2025-03-01T09:59:59+00:00" << false << false;
        QTest::addRow("after planned end") << "2025-03-05T10:00:01+00:00" << false << false;
        // The real end on 3 March takes precedence over the planned one on 5 March, so 4 March is
        // no longer covered.
        QTest::addRow("before planned end, after real end") << "2025-03-04T10:00:00+00:00" << true << false;
        QTest::addRow("at real end") << "2025-03-03T10:00:00+00:00" << true << true;
    }

    void coveringBoundsInclusive()
    {
        QFETCH(QString, date);
        QFETCH(bool, withRealEnd);
        QFETCH(bool, covered);
        QJsonObject json = rentalRecord();
        if (withRealEnd)
            json.insert(s("dateFinReelle"), s("2025-03-03T10:00:00+00:00"));
        // The parsed date is read without a check, so every row must hold a valid ISO date.
        QCOMPARE(C::covers(location(json), *IsoDate::parse(date)), covered);
        // A rental without a start covers no date, not even one that lay inside its bounds a
        // moment ago.
        json.remove(s("dateDebut"));
        QVERIFY(!C::covers(location(json), *IsoDate::parse(date)));
    }

    void contractSearchAndBlacklist()
    {
        // Embedding is set up before started(), because the first loads already read rentals.
        _fx.stub->setEmbedded(s("locations"), s("client"));
        _fx.stub->setEmbedded(s("locations"), s("voiture"));
        const qint64 car = _fx.seed(s("voitures"), {{s("matricule"), s("77-D-7")}, {s("marque"), s("Dacia")}, {s("modele"), s("Logan")}});
        const qint64 ali = _fx.seed(s("clients"), {{s("nom"), s("Ali")}});
        const qint64 sara = _fx.seed(s("clients"), {{s("nom"), s("Sara")}});
        const QString carPath = QStringLiteral("/api/voitures/%1").arg(car);
        // The three rentals share one car, so a plate alone cannot tell them apart and the offence
        // date has to. 7 March lies in both March rentals, 2 June only in the last one.
        const auto rent = [&](qint64 client, const char *start, const char *end) {
            return _fx.seed(s("locations"), {{s("voiture"), carPath}, {s("client"), QStringLiteral("/api/clients/%1").arg(client)},
                                             {s("dateDebut"), s(start)}, {s("dateFinPrevue"), s(end)}, {s("statut"), s("Actif")}});
        };
        rent(ali, "2025-03-01T00:00:00+00:00", "2025-03-10T00:00:00+00:00");
        rent(sara, "2025-03-05T00:00:00+00:00", "2025-03-20T00:00:00+00:00");
        rent(sara, "2025-06-01T00:00:00+00:00", "2025-06-10T00:00:00+00:00");
        C *c = started();
        QVERIFY(c);
        // The spies are connected before the first call, since they record only signals sent while
        // they exist.
        QSignalSpy choices(c, &C::rentalChoiceRequested);
        QSignalSpy confirmations(c, &C::blacklistConfirmationRequested);

        // Two rentals cover 7 March: the search lists all three, the blacklist only the two.
        const Infraction both = Infraction::fromJson({{s("id"), 1}, {s("matricule"), s("77-D-7")},
                                                      {s("dateInfraction"), s("2025-03-07T12:00:00+00:00")},
                                                      {s("typeInfraction"), s("Vitesse")}, {s("montant"), 300}});
        await(c->findContractForInfraction(both));
        QCOMPARE(choices.size(), 1);
        // takeFirst() also empties the spy, which is why the next check can expect a count of 1
        // again.
        QCOMPARE(choices.takeFirst().at(0).toList().size(), 3);
        const StubRequest search = _fx.requestsTo(s("/api/locations"), s("GET")).constLast();
        // The plate is the only query item. The offence date is not sent, so picking the covering
        // rentals happens in the controller.
        QCOMPARE(search.queryItems.size(), 1);
        QCOMPARE(search.queryValue(s("voiture.matricule")), s("77-D-7"));

        await(c->blacklistClient(both));
        QCOMPARE(choices.size(), 1);
        QCOMPARE(choices.takeFirst().at(0).toList().size(), 2);
        // With two candidates no client may be proposed for the blacklist; the user has to link a
        // contract first.
        QVERIFY(confirmations.isEmpty());
        QVERIFY(_fx.hasToast(ToastService::Kind::Info, s("Attention"),
                             s("Plusieurs contrats trouvés. Veuillez d'abord lier l'infraction à un contrat.")));

        // One covering rental: its client, its contract in the dialog, the reason on confirmation.
        const Infraction one = Infraction::fromJson({{s("id"), 2}, {s("matricule"), s("77-D-7")},
                                                     {s("dateInfraction"), s("2025-06-02T08:00:00+00:00")},
                                                     {s("typeInfraction"), s("Feu rouge")}, {s("montant"), s("300.00")}});
        await(c->blacklistClient(one));
        QCOMPARE(confirmations.size(), 1);
        const QVariantMap details = confirmations.takeFirst().at(0).toMap();
        // The offence names no client, so this id can only come from the one rental that covers
        // its date.
        QCOMPARE(details.value(s("clientId")).toInt(), int(sara));
        QCOMPARE(details.value(s("client")).toString(), s("Sara"));
        QCOMPARE(details.value(s("vehicule")).toString(), s("Dacia Logan (77-D-7)"));
        QCOMPARE(details.value(s("contratDate")).toString(), s("Du 01/06/25 au 10/06/25"));
        // The amount was given as the text "300.00" here and as a number in the offence before;
        // the dialog shows it with one decimal.
        QCOMPARE(details.value(s("montant")).toString(), s("300.0 DH"));
        // The dialog is only a question. The client is written by this separate call, which builds
        // the reason from the offence again.
        await(c->confirmBlacklist(int(sara), one));
        const QJsonObject body = LocationFixture::bodyOf(_fx.requestsTo(QStringLiteral("/api/clients/%1").arg(sara), s("PATCH")).constFirst());
        QCOMPARE(body.value(s("estBlackliste")).toBool(), true);
        QCOMPARE(body.value(s("raisonBlacklist")).toString(), s("Infraction: Feu rouge - Montant: 300.0 DH"));

        // A client named by the offence needs no identification; without a date the dialog
        // goes without a contract, and a missing amount reads "--".
        _fx.stub->clearRequests();
        const Infraction named = Infraction::fromJson({{s("id"), 3}, {s("matricule"), s("77-D-7")},
                                                       {s("client"), QStringLiteral("/api/clients/%1").arg(ali)}});
        await(c->blacklistClient(named));
        QCOMPARE(confirmations.size(), 1);
        const QVariantMap undated = confirmations.takeFirst().at(0).toMap();
        QVERIFY(undated.value(s("contractId")).isNull());
        QCOMPARE(undated.value(s("client")).toString(), QStringLiteral("Client #%1").arg(ali));
        QCOMPARE(undated.value(s("montant")).toString(), s("-- DH"));
        // The missing type leaves an empty place between the colon and the dash, hence the two
        // spaces.
        QCOMPARE(C::blacklistReason(named), s("Infraction:  - Montant: -- DH"));
    }

    void newOffenceBody_data()
    {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QVariant>("sent");
        QTest::addColumn<QString>("error");

        // Each row gives the typed text, the number expected in the body and the error text. An
        // empty error means that the form is accepted, and the test derives the expected result
        // from that.
        QTest::addRow("trimmed, 300") << "  12345-A-6 " << " Vitesse " << "300" << QVariant(300.0) << "";
        QTest::addRow("comma decimal") << "1-A-1" << "Feu" << "150,50" << QVariant(150.5) << "";
        QTest::addRow("point decimal") << "1-A-1" << "Feu" << "150.5" << QVariant(150.5) << "";
        // Letters get a message of their own about the amount, while the empty plate below gets
        // the general one for missing fields.
        QTest::addRow("letters") << "1-A-1" << "Feu" << "abc" << QVariant() << "Montant invalide : saisissez un nombre (ex. 150,50).";
        QTest::addRow("empty plate") << "" << "Feu" << "300" << QVariant() << "Tous les champs sont obligatoires";
        QTest::addRow("blank type passes the check") << "1-A-1" << "  " << "300" << QVariant(300.0) << "";
    }

    void newOffenceBody()
    {
        QFETCH(QString, plate);
        QFETCH(QString, type);
        QFETCH(QString, amount);
        QFETCH(QVariant, sent);
        QFETCH(QString, error);

        C *c = started();
        QVERIFY(c);
        // Built without a time zone argument, so it is local time and the expected text is the
        // same on any machine.
        const QDateTime when(QDate(2025, 4, 2), QTime(14, 30));
        const bool accepted = c->submitNewInfraction(plate, when, type, amount);
        QCOMPARE(accepted, error.isEmpty());
        if (!accepted) {
            // A refusal is reported by an error toast, and nothing may have been posted by then.
            QVERIFY(_fx.hasToast(ToastService::Kind::Error, s("Erreur"), error));
            QVERIFY(_fx.requestsTo(s("/api/infractions"), s("POST")).isEmpty());
            return;
        }
        QVERIFY(QTest::qWaitFor([this] {
            return _fx.hasToast(ToastService::Kind::Success, s("Succès"), s("L'infraction a été enregistrée."));
        }, 10000));
        const QJsonObject body = LocationFixture::bodyOf(_fx.requestsTo(s("/api/infractions"), s("POST")).constFirst());
        // The caller supplies four values; the fifth key is the status, which the controller fills
        // in itself.
        QCOMPARE(body.keys().size(), 5);
        QCOMPARE(body.value(s("matricule")).toString(), plate.trimmed());
        QCOMPARE(body.value(s("typeInfraction")).toString(), type.trimmed());
        QCOMPARE(body.value(s("montant")).toDouble(), sent.toDouble());
        QCOMPARE(body.value(s("statut")).toString(), s("A payer"));
        // Local time, written without a zone.
        QCOMPARE(body.value(s("dateInfraction")).toString(), s("2025-04-02T14:30:00.000"));
        // The list reloads from page 1 after the creation.
        QVERIFY(c->infractionList()->count() >= 1);
        // The creation itself is a POST, so a GET on this path after started() shows that the list
        // was read again.
        QVERIFY(!_fx.requestsTo(s("/api/infractions"), s("GET")).isEmpty());
    }

    void offenceEditSendsFourKeys_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("sent");

        // The amount reaches the form as text, "300.0", and must come back as the same number when
        // the user leaves it alone.
        QTest::addRow("unchanged amount") << "300.0" << true << 300.0;
        QTest::addRow("comma amount") << "150,50" << true << 150.5;
        // An emptied field is accepted and sent as 0, whereas text that is not a number stops the
        // edit.
        QTest::addRow("emptied amount sends 0") << "" << true << 0.0;
        QTest::addRow("letters refused") << "abc" << false << 0.0;
    }

    void offenceEditSendsFourKeys()
    {
        QFETCH(QString, amount);
        QFETCH(bool, accepted);
        QFETCH(double, sent);

        // The plate is seeded but must not be among the keys sent: an edit covers type, amount,
        // status and date only.
        const qint64 id = _fx.seed(s("infractions"), {{s("matricule"), s("9-Z-9")}, {s("typeInfraction"), s("Vitesse")},
                                                      {s("montant"), s("300.00")}, {s("statut"), s("A payer")}});
        C *c = started();
        QVERIFY(c);
        const QDateTime when(QDate(2025, 4, 2), QTime(9, 5));
        // The type is passed with spaces around it, and the body is expected to hold the trimmed
        // "Vitesse".
        QCOMPARE(c->submitInfractionEdit(int(id), s("  Vitesse "), amount, s("Payée"), when), accepted);
        if (!accepted) {
            QVERIFY(!_fx.errorMessages().isEmpty());
            QVERIFY(_fx.requestsTo(QStringLiteral("/api/infractions/%1").arg(id), s("PATCH")).isEmpty());
            return;
        }
        QVERIFY(QTest::qWaitFor([this] {
            return _fx.hasToast(ToastService::Kind::Success, s("Succès"), s("L'infraction a été mise à jour."));
        }, 10000));
        const QJsonObject body = LocationFixture::bodyOf(_fx.requestsTo(QStringLiteral("/api/infractions/%1").arg(id), s("PATCH")).constFirst());
        QStringList keys = body.keys();
        // Sorted to match the alphabetical list below, whatever order the keys came in.
        keys.sort();
        QCOMPARE(keys, (QStringList{"dateInfraction", "montant", "statut", "typeInfraction"}));
        QCOMPARE(body.value(s("typeInfraction")).toString(), s("Vitesse"));
        QCOMPARE(body.value(s("montant")).toDouble(), sent);
        QCOMPARE(body.value(s("statut")).toString(), s("Payée"));
    }

    void deleteOffenceKeepsOrder()
    {
        const qint64 a = _fx.seed(s("infractions"), {{s("matricule"), s("A")}});
        // The middle record is the one deleted, so a wrong shift of the remaining rows would show
        // in their ids.
        const qint64 b = _fx.seed(s("infractions"), {{s("matricule"), s("B")}});
        const qint64 d = _fx.seed(s("infractions"), {{s("matricule"), s("C")}});
        C *c = started();
        QVERIFY(c);
        await(c->deleteInfraction(int(b)));
        QCOMPARE(c->infractionList()->count(), 2);
        QCOMPARE(c->infractionList()->items().at(0).id(), int(a));
        QCOMPARE(c->infractionList()->items().at(1).id(), int(d));
        // The row is taken out of the loaded list directly; no GET follows, so the order seen
        // above is not the work of a reload.
        QVERIFY(_fx.requestsTo(s("/api/infractions"), s("GET")).isEmpty());
    }

    void paymentUpdateInAndOutOfTheList_data()
    {
        QTest::addColumn<bool>("listed");
        // Both rows update a payment that exists on the server. They differ only in whether the
        // controller has it in its list.
        QTest::addRow("listed") << true;
        QTest::addRow("not loaded") << false;
    }

    void paymentUpdateInAndOutOfTheList()
    {
        QFETCH(bool, listed);
        const qint64 id = _fx.seed(s("paiements"), {{s("montant"), s("100.00")}, {s("methodePaiement"), s("espece")}});
        C *c = started();
        QVERIFY(c);
        // Empties only the controller's list. The record stays on the server, so the PATCH can
        // still succeed.
        if (!listed)
            c->paiementList()->replaceAll({});
        const int rentals = _fx.refresh()->rentalUpdates();
        const int dashboard = _fx.refresh()->dashboardUpdates();
        await(c->updatePaiement(int(id), {{s("montant"), 120.0}}));
        QVERIFY(_fx.hasToast(ToastService::Kind::Success, s("Succès"), s("Le reçu a été mis à jour.")));
        // The other screens are notified only for a listed payment, although the success toast
        // appears in both rows.
        QCOMPARE(_fx.refresh()->rentalUpdates(), rentals + (listed ? 1 : 0));
        QCOMPARE(_fx.refresh()->dashboardUpdates(), dashboard + (listed ? 1 : 0));
        // The reload set off by the update has to finish before its requests are counted.
        QVERIFY(QTest::qWaitFor([c] { return LocationFixture::idle(c); }));
        QCOMPARE(_fx.requestsTo(s("/api/paiements"), s("GET")).size(), listed ? 1 : 0);
    }

    void paymentCancelBumpsRentalsAndDashboard()
    {
        const qint64 id = _fx.seed(s("paiements"), {{s("montant"), s("100.00")}});
        // On the dashboard a rental update reloads none of the lists, so the payment must leave
        // the list through the cancellation itself.
        C *c = started(AdminNavController::Dashboard);
        QVERIFY(c);
        QCOMPARE(c->paiementList()->count(), 1);
        const int rentals = _fx.refresh()->rentalUpdates();
        const int dashboard = _fx.refresh()->dashboardUpdates();
        await(c->deletePaiementWithReason(int(id), s("Erreur de saisie")));
        QCOMPARE(c->paiementList()->count(), 0);
        QCOMPARE(_fx.refresh()->rentalUpdates(), rentals + 1);
        QCOMPARE(_fx.refresh()->dashboardUpdates(), dashboard + 1);
        // A cancellation goes out as a POST with a reason in its body, not as a DELETE on the
        // payment.
        const StubRequest post = _fx.requestsTo(QStringLiteral("/api/admin-direct/paiements/%1/delete").arg(id), s("POST")).constFirst();
        QCOMPARE(LocationFixture::bodyOf(post).value(s("reason")).toString(), s("Erreur de saisie"));
    }

    void updateLocationTellsItsOutcome_data()
    {
        QTest::addColumn<int>("status");
        // Status 0 means that no fault is set and the stub answers normally; the other values are
        // returned as HTTP errors.
        QTest::addColumn<bool>("ok");
        QTest::addRow("accepted") << 0 << true;
        QTest::addRow("server error") << 500 << false;
        QTest::addRow("refused") << 422 << false;
    }

    void updateLocationTellsItsOutcome()
    {
        QFETCH(int, status);
        QFETCH(bool, ok);
        const qint64 id = _fx.seed(s("locations"), rentalRecord());
        C *c = started(AdminNavController::Dashboard);
        QVERIFY(c);
        // The path is a pattern, so it matches the rental whatever id the stub gave it.
        if (status)
            _fx.stub->addFault(StubFault::withStatus(s("PATCH"), s("/api/locations/.*"), status));
        const int rentals = _fx.refresh()->rentalUpdates();
        // The task carries a bool, so the caller learns the outcome directly and need not look for
        // a toast.
        const bool result = QCoro::waitFor(c->updateLocation(int(id), {{s("statutCaution"), s("restituee")}}));
        QCOMPARE(result, ok);
        // A failed write must not make other screens reload.
        QCOMPARE(_fx.refresh()->rentalUpdates(), rentals + (ok ? 1 : 0));
        QCOMPARE(_fx.hasToast(ToastService::Kind::Error, s("Erreur"), s("Impossible de mettre à jour le contrat.")), !ok);
    }

    void invoiceDeleteAndPrint()
    {
        const qint64 kept = _fx.seed(s("factures"), {{s("numeroFacture"), s("FAC-2025-0001")}, {s("nomClient"), s("Ali")}});
        const qint64 gone = _fx.seed(s("factures"), {{s("numeroFacture"), s("FAC-2025-0002")}, {s("nomClient"), s("Sara")}});
        C *c = started(AdminNavController::Finances);
        QVERIFY(c);
        QCOMPARE(c->factureList()->count(), 2);
        const DataRefreshService *refresh = _fx.refresh();
        // Rental, finance and dashboard counters in one list, so that a single comparison shows
        // that none of them moved.
        const QList<int> before{refresh->rentalUpdates(), refresh->financeUpdates(), refresh->dashboardUpdates()};
        await(c->deleteFacture(int(gone)));
        QCOMPARE(c->factureList()->count(), 1);
        QCOMPARE(c->factureList()->items().constFirst().id(), int(kept));
        QCOMPARE((QList<int>{refresh->rentalUpdates(), refresh->financeUpdates(), refresh->dashboardUpdates()}), before);
        QVERIFY(_fx.hasToast(ToastService::Kind::Success, s("Succès"), s("La facture a été supprimée.")));

        // A number that would leave the folder is made safe; an unreadable configuration still
        // gives the preview.
        _fx.stub->addFault(StubFault::withStatus(s("GET"), s("/api/societe_configs"), 500));
        // Sets a known route first, so the preview route found below was opened by the print call.
        Navigator::instance().offAllNamed(s("/employee-home"));
        // Built from JSON and never seeded: printing works from the invoice passed in and does not
        // need it in the list.
        const Facture odd = Facture::fromJson({{s("id"), 9}, {s("numeroFacture"), s("../FAC-9")}, {s("nomClient"), s("Ali")}});
        await(c->printFacture(odd));
        QCOMPARE(Navigator::instance().currentRoute(), s("/receipt-preview"));
        const QVariantMap args = Navigator::instance().arguments().toMap();
        // The title keeps the number as it is written, and only the file name is changed.
        QCOMPARE(args.value(s("title")).toString(), s("Facture ../FAC-9"));
        const QString fileName = args.value(s("fileName")).toString();
        // Checks the slash, the prefix and the ending rather than one exact name, and prints the
        // name if the check fails.
        QVERIFY2(!fileName.contains(QLatin1Char('/')) && fileName.startsWith(s("facture_")) && fileName.endsWith(s(".pdf")),
                 qPrintable(fileName));
        // The document is produced even though reading the company configuration failed with
        // status 500.
        QVERIFY(!args.value(s("pdfBytes")).toByteArray().isEmpty());
    }

    void layoutReplacedMidRequest()
    {
        _fx.nav()->changeIndex(AdminNavController::Operations);
        _fx.stub->addFault(StubFault::delay(s("GET"), s("/api/.*"), 800, 6));
        // Registered directly and not through started(), which would wait until the loads are
        // over. This case needs them still running.
        auto *c = Registry::instance().put(std::make_unique<LocationOperationsController>());
        // A QPointer turns null when its object is destroyed, so it can be asked about the
        // controller without touching freed memory.
        QPointer<C> watched(c);
        // All six first loads must be out before the controller is removed, so that each has an
        // answer pending.
        QVERIFY(QTest::qWaitFor([this] { return _fx.stub->requests().size() >= 6; }, 10000));
        QVERIFY(Registry::instance().remove<LocationOperationsController>());
        // Polls instead of checking at once, which also allows for a deletion carried out later by
        // the event loop.
        QVERIFY(QTest::qWaitFor([&watched] { return watched.isNull(); }, 10000));
        // The answers arrive for a controller that is gone; nothing reaches it.
        _fx.stub->clearRequests();
        // Raises the counter that would reload the contracts list if the old controller were still
        // listening.
        _fx.refresh()->notifyRentalUpdate();
        // The window of 1000 ms is longer than the 800 ms delay, so the held answers fall due
        // inside it. A shorter one would end before there was anything to observe.
        QVERIFY(TestWaits::letTimersDueWithin(1000));
        QVERIFY(_fx.errorMessages().isEmpty());
        QVERIFY(_fx.stub->requests().isEmpty());
    }
};

// QTEST_MAIN defines main(), so this source is built as a test program of its own. The moc output
// follows because the class is declared here and not in a header.
QTEST_MAIN(TestLocationOperationsController)
#include "tst_location_operations_controller.moc"
