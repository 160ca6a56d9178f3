/*
 * Tests the rental list controller against a stub server, checking both the state it ends in and
 * the requests it sends to get there. A case seeds records through the shared fixture, creates the
 * controller with list(), which waits for its first load, clears the request log where it matters,
 * then acts and compares. Seeding has to come before list(), because that first load reads what
 * the stub holds. The cases cover filter chips, reloads after a rental update, paging and search,
 * a fetch made while another runs, card contents and navigation.
 */
#include "location_fixture.h"

#include "controllers/location/location_list_controller.h"
#include "test_waits.h"

#include <QJsonArray>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <qcoro/qcorotask.h>

// The macro references the statically linked QML plugin so that the linker keeps it in the test
// binary. It has to stand at global scope, outside the namespace below.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

// Decodes as UTF-8 because the statuses carry accents; "Terminé" must match the text read from
// JSON.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

class TestLocationListController : public QObject
{
    Q_OBJECT

private:
    LocationFixture _fx;

    // Hands ownership of a new controller to the registry and keeps the returned pointer for the
    // test. Returns null if the first load is still running after 10 seconds, so callers check it
    // before use.
    LocationListController *list()
    {
        auto *c = Registry::instance().put(std::make_unique<LocationListController>());
        if (!QTest::qWaitFor([c] { return !c->isLoading(); }, 10000))
            return nullptr;
        return c;
    }

    static QStringList shownStatuses(LocationListController *c)
    {
        // Reads the filtered model rather than allItems(), in display order, so a comparison
        // checks the order as well as the selection.
        QStringList statuses;
        for (const Location &rental : c->displayedItems()->items())
            statuses << rental.statut();
        return statuses;
    }

private slots:
    // Qt Test runs init and cleanup around each data row, so every row starts from a freshly
    // started fixture.
    void init() { QVERIFY(_fx.start()); }
    void cleanup()
    {
        // The controllers go before the fixture stops, and none is left in the registry for the
        // next row to pick up.
        Registry::instance().remove<LocationListController>();
        Registry::instance().remove<LocationOperationsController>();
        Registry::instance().remove<AdminNavController>();
        _fx.stop();
    }

    void chipsFilterLoadedRentalsWithoutRequests_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");

        QTest::addRow("all") << "all" << QStringList{"Actif", "En révision", "Terminé", "Annulée", "En attente", "Actif"};
        QTest::addRow("active") << "active" << QStringList{"Actif", "Actif"};
        // A remainder of 0.01 already counts as debt, while 0.00 or a missing remainder does not,
        // so the finished rental stays out.
        QTest::addRow("debt") << "debt" << QStringList{"En révision", "Actif"};
        // Of the two active rentals only the second is expected, since the first has a departure
        // report seeded for it.
        QTest::addRow("no photos") << "no_photos" << QStringList{"Actif"};
        QTest::addRow("completed") << "completed" << QStringList{"Terminé"};
        QTest::addRow("cancelled") << "cancelled" << QStringList{"Annulée"};
        QTest::addRow("unknown key shows all") << "other" << QStringList{"Actif", "En révision", "Terminé", "Annulée", "En attente", "Actif"};
    }

    void chipsFilterLoadedRentalsWithoutRequests()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);

        // The seeding order is also the order expected in the rows. This id is kept to attach the
        // departure report below.
        const qint64 withReport = _fx.seed(s("locations"), {{s("statut"), s("Actif")}});
        _fx.seed(s("locations"), {{s("statut"), s("En révision")}, {s("resteAPayer"), s("0.01")}});
        _fx.seed(s("locations"), {{s("statut"), s("Terminé")}, {s("resteAPayer"), s("0.00")}});
        _fx.seed(s("locations"), {{s("statut"), s("Annulée")}});
        _fx.seed(s("locations"), {{s("statut"), s("En attente")}});
        _fx.seed(s("locations"), {{s("statut"), s("Actif")}, {s("resteAPayer"), s("500.00")}});
        _fx.seed(s("etat_des_lieux"), {{s("type"), s("depart")}, {s("location"), QStringLiteral("/api/locations/%1").arg(withReport)}});
        _fx.nav();
        QVERIFY(_fx.operations());
        LocationListController *c = list();
        QVERIFY(c);
        QCOMPARE(c->displayedItems()->count(), 6);
        // Forgets the loading traffic, so any request found at the end was caused by the filter.
        _fx.stub->clearRequests();
        c->setStatusFilter(filter);
        QCOMPARE(shownStatuses(c), shown);
        QVERIFY(_fx.stub->requests().isEmpty());
    }

    void reloadRule_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("withOperations");
        QTest::addColumn<bool>("reloads");

        QTest::addRow("dashboard") << 0 << 2 << true << true;
        // Tab 0 and tab 1 differ only in the expected reload. The next row but one repeats tab 0
        // without an operations controller, and the list is still expected to reload.
        QTest::addRow("operations, contracts tab") << 1 << 0 << true << true;
        QTest::addRow("operations, extensions tab") << 1 << 1 << true << false;
        QTest::addRow("operations, no operations controller") << 1 << 0 << false << true;
        QTest::addRow("finance") << 2 << 0 << true << false;
        QTest::addRow("settings") << 3 << 0 << true << false;
    }

    void reloadRule()
    {
        QFETCH(int, page);
        QFETCH(int, tab);
        QFETCH(bool, withOperations);
        QFETCH(bool, reloads);

        AdminNavController *nav = _fx.nav();
        LocationOperationsController *ops = withOperations ? _fx.operations() : nullptr;
        if (withOperations) {
            QVERIFY(ops);
            ops->setOperationsTabIndex(tab);
        }
        LocationListController *c = list();
        QVERIFY(c);
        nav->changeIndex(page);
        // Loads set off by the page change must end first, or they would be counted as results of
        // the notification.
        if (ops)
            QVERIFY(QTest::qWaitFor([ops] { return LocationFixture::idle(ops); }, 10000));
        QVERIFY(QTest::qWaitFor([c] { return !c->isLoading(); }, 10000));
        _fx.stub->clearRequests();
        _fx.refresh()->notifyRentalUpdate();
        // A reload empties the list and raises the loading flag at once.
        QCOMPARE(c->isLoading(), reloads);
        QVERIFY(QTest::qWaitFor([c] { return !c->isLoading(); }, 10000));
        if (ops)
            QVERIFY(QTest::qWaitFor([ops] { return LocationFixture::idle(ops); }, 10000));
        int listGets = 0;
        // Only requests for pages of 30 count, which keeps other reads of the same path out of the
        // total.
        for (const StubRequest &request : _fx.requestsTo(s("/api/locations"), s("GET")))
            listGets += request.queryValue(s("itemsPerPage")) == s("30") ? 1 : 0;
        // On the operations contracts tab both the list and the operations rentals reload.
        const int expected = !reloads ? 0 : (page == 1 && withOperations ? 2 : 1);
        QCOMPARE(listGets, expected);
    }

    void pagingAndSearch()
    {
        // With the finished rental added below there are 32 records, so the first page holds 30
        // and leaves 2.
        for (int i = 0; i < 31; ++i)
            _fx.seed(s("locations"), {{s("statut"), s("Actif")}});
        const qint64 car = _fx.seed(s("voitures"), {{s("matricule"), s("55-Z-5")}});
        _fx.seed(s("locations"), {{s("statut"), s("Terminé")}, {s("voiture"), QStringLiteral("/api/voitures/%1").arg(car)}});
        LocationListController *c = list();
        QVERIFY(c);
        QCOMPARE(c->allItems().size(), 30);
        QVERIFY(c->hasMore());
        // The page number already points at the next page to ask for, not at the one just loaded.
        QCOMPARE(c->currentPage(), 2);
        QCoro::waitFor(c->fetchRentals(false));
        QCOMPARE(c->allItems().size(), 32);
        QVERIFY(!c->hasMore());
        _fx.stub->clearRequests();
        // With hasMore() false, a further fetch must finish without sending a request.
        QCoro::waitFor(c->fetchRentals(false));
        QVERIFY(_fx.stub->requests().isEmpty());

        c->setSearchQuery(s("55-Z"));
        // Waiting for the count alone could match too early, so the loading flag must be down as
        // well.
        QVERIFY(QTest::qWaitFor([c] { return c->allItems().size() == 1 && !c->isLoading(); }, 10000));
        const StubRequest asked = _fx.requestsTo(s("/api/locations"), s("GET")).constLast();
        QCOMPARE(asked.queryValue(s("search")), s("55-Z"));
        QCOMPARE(asked.queryValue(s("page")), s("1"));
    }

    void fetchDroppedWhileOneRuns()
    {
        _fx.seed(s("locations"), {{s("statut"), s("Actif")}});
        LocationListController *c = list();
        QVERIFY(c);
        _fx.stub->clearRequests();
        // Holding the first answer for 600 ms keeps that fetch running while the second is made.
        // QCoro tasks start when called, so the first is already under way before it is awaited.
        _fx.stub->addFault(StubFault::delay(s("GET"), s("/api/locations"), 600));
        QCoro::Task<> first = c->fetchRentals(true);
        QCoro::waitFor(c->fetchRentals(true));
        QCoro::waitFor(std::move(first));
        // One request for two calls shows that the second was dropped, not queued.
        QCOMPARE(_fx.requestsTo(s("/api/locations"), s("GET")).size(), 1);
        QCOMPARE(c->allItems().size(), 1);
    }

    void cardTable_data()
    {
        QTest::addColumn<QString>("statut");
        QTest::addColumn<QString>("reste");
        QTest::addColumn<bool>("withReport");
        QTest::addColumn<QString>("color");
        QTest::addColumn<bool>("photos");
        QTest::addColumn<QString>("payment");

        // The total comes from 3 days, 5 to 8 January, at 200.00 a day, which gives 600. The
        // upper-case status checks that the colour does not depend on letter case.
        QTest::addRow("waiting, no report") << "EN ATTENTE" << "" << false << "#F59E0B" << true << "TOTAL 600 DH";
        QTest::addRow("active, report loaded") << "Actif" << "" << true << "#10B981" << false << "TOTAL 600 DH";
        // A remaining debt replaces the total, and 250.40 is shown without its decimals.
        QTest::addRow("active, debt") << "Actif" << "250.40" << false << "#10B981" << true << "RESTE 250 DH ⚠️";
        QTest::addRow("finished") << "Terminé" << "0.00" << false << "#64748B" << false << "TOTAL 600 DH";
        QTest::addRow("cancelled") << "Annulée" << "" << false << "#EF4444" << false << "TOTAL 600 DH";
        QTest::addRow("in review") << "En révision" << "" << false << "#3B82F6" << false << "TOTAL 600 DH";
    }

    void cardTable()
    {
        QFETCH(QString, statut);
        QFETCH(QString, reste);
        QFETCH(bool, withReport);
        QFETCH(QString, color);
        QFETCH(bool, photos);
        QFETCH(QString, payment);

        QJsonObject record{{s("statut"), statut}, {s("prixJournalier"), s("200.00")},
                           {s("dateDebut"), s("2025-01-05T10:00:00")}, {s("dateFinPrevue"), s("2025-01-08T10:00:00")}};
        // An empty cell leaves the key out of the record, which tests a missing remainder rather
        // than an empty string.
        if (!reste.isEmpty())
            record.insert(s("resteAPayer"), reste);
        const qint64 id = _fx.seed(s("locations"), record);
        if (withReport)
            _fx.seed(s("etat_des_lieux"), {{s("type"), s("depart")}, {s("location"), QStringLiteral("/api/locations/%1").arg(id)}});
        _fx.nav();
        QVERIFY(_fx.operations());
        LocationListController *c = list();
        QVERIFY(c);
        const QVariantMap card = c->card(QVariant::fromValue(c->displayedItems()->items().constFirst()));
        QCOMPARE(card.value(s("statusColor")).toString(), color);
        QCOMPARE(card.value(s("showPhotos")).toBool(), photos);
        QCOMPARE(card.value(s("paymentLabel")).toString() + s(" ") + card.value(s("paymentAmount")).toString(), payment);
        QCOMPARE(card.value(s("statusText")).toString(), statut.toUpper());
        QCOMPARE(card.value(s("start")).toString(), s("05 Jan 2025"));
        QCOMPARE(card.value(s("client")).toString(), s("Client inconnu"));
        // The record names neither a car nor a client, so both fallback texts are expected, and
        // the title keeps its leading space.
        QCOMPARE(card.value(s("title")).toString(), QStringLiteral(" #%1 - Véhicule inconnu").arg(id));
    }

    void cardOpensTheRentalDetail()
    {
        const qint64 id = _fx.seed(s("locations"), {{s("statut"), s("Actif")}});
        LocationListController *c = list();
        QVERIFY(c);
        // Starts from a known route, so the routes read below come from the two calls being
        // tested.
        Navigator::instance().offAllNamed(s("/employee-home"));
        c->openRental(int(id));
        QCOMPARE(Navigator::instance().currentRoute(), s("/rental-details"));
        QCOMPARE(Navigator::instance().arguments().toMap().value(s("rental_id")).toInt(), int(id));
        c->openDeparturePhotos(int(id));
        QCOMPARE(Navigator::instance().currentRoute(), s("/etat-des-lieux"));
        QCOMPARE(Navigator::instance().arguments().toMap().value(s("location_id")).toInt(), int(id));
    }
};

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// here, after the class.
QTEST_MAIN(TestLocationListController)
#include "tst_location_list_controller.moc"
