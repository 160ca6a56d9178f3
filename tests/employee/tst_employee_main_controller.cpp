/*
 * Checks how the employee home screen sorts active rentals into those to deliver and those to
 * receive, according to whether a departure report exists for them. A refresh first reads the
 * pages of active rentals, then asks for the departure reports of the rentals it listed, and
 * publishes the two lists once both stages have succeeded. The tests seed a stub server or replace
 * its answers, open the home screen and compare the lists, the search results, the cards and the
 * requests made. Further tests cover a refresh that fails, two refreshes that overlap and the
 * wizard that opens for a chosen rental.
 */
#include "employee_fixture.h"

#include "test_waits.h"

#include <QSignalSpy>

#include <atomic>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

using Kind = ToastService::Kind;

// Keeps the list's order, so comparisons check the order as well as the content. A rental without
// an id shows up as -1 instead of disappearing from the result.
QList<int> idsOf(const QList<Location> &list)
{
    QList<int> ids;
    for (const Location &rental : list)
        ids << rental.id().value_or(-1);
    return ids;
}

// Does the same for the cards shown to QML, so the tests can confirm that cards and lists agree. A
// card without an id would read as 0.
QList<int> cardIds(const QVariantList &cards)
{
    QList<int> ids;
    for (const QVariant &card : cards)
        ids << card.toMap().value(QStringLiteral("id")).toInt();
    return ids;
}

} // namespace

// The rows of each `_data` slot feed the test of the same name, and init() and cleanup() enclose
// each row, so seeded records and faults do not carry over.
class TestEmployeeMainController : public QObject
{
    Q_OBJECT

private:
    EmployeeFixture f;

private slots:
    void init() { QVERIFY(f.start()); }
    void cleanup() { f.stop(); }

    void classification_data()
    {
        QTest::addColumn<QString>("statut");
        QTest::addColumn<QString>("reportForm");
        QTest::addColumn<QString>("tab");
        // Three statuts and six report forms are combined into 18 rows. The empty string stands
        // for a rental sent without the field.
        const QStringList statuts{QStringLiteral("Actif"), QStringLiteral("En révision"), QString()};
        const QStringList forms{QStringLiteral("int"), QStringLiteral("object"), QStringLiteral("path"),
                                QStringLiteral("unreadable"), QStringLiteral("none"), QStringLiteral("retour")};
        for (const QString &statut : statuts) {
            for (const QString &form : forms) {
                QString tab;
                // A rental under revision belongs in neither list, whatever its report says, so
                // the statut is decided before the form is looked at.
                if (statut == QStringLiteral("En révision"))
                    tab = QStringLiteral("neither");
                else if (form == QLatin1String("unreadable") || form == QLatin1String("none")
                         || form == QLatin1String("retour"))
                    tab = QStringLiteral("deliver");
                else
                    tab = QStringLiteral("receive");
                QTest::addRow("%s / %s", statut.isEmpty() ? "no statut" : qPrintable(statut), qPrintable(form))
                    << statut << form << tab;
            }
        }
    }

    // The rental's statut (none sent reads "Actif") and the form in which its report names it.
    void classification()
    {
        QFETCH(QString, statut);
        QFETCH(QString, reportForm);
        QFETCH(QString, tab);
        constexpr int id = 5;
        QJsonObject rental{{QStringLiteral("id"), id},
                           {QStringLiteral("client"), QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("nom"), QStringLiteral("Ali")}}}};
        // The field is left out altogether instead of being sent empty, as these are different
        // inputs to the parser.
        if (!statut.isEmpty())
            rental.insert(QStringLiteral("statut"), statut);
        // The page of active rentals as the server would send it, statut as given.
        f.stub->addFault(StubFault::wrongType(QStringLiteral("GET"), QStringLiteral("/api/locations"),
                                              QJsonObject{{QStringLiteral("hydra:member"), QJsonArray{rental}},
                                                          {QStringLiteral("hydra:totalItems"), 1}},
                                              -1));
        QJsonValue location;
        if (reportForm == QLatin1String("int"))
            location = id;
        else if (reportForm == QLatin1String("object"))
            location = QJsonObject{{QStringLiteral("id"), id}};
        else if (reportForm == QLatin1String("path") || reportForm == QLatin1String("retour"))
            location = QStringLiteral("/api/locations/%1").arg(id);
        else if (reportForm == QLatin1String("unreadable"))
            location = QStringLiteral("quarante-deux");
        // For "none" no answer is replaced and no report is seeded, so the lookup finds nothing.
        if (reportForm != QLatin1String("none")) {
            const QJsonObject report{{QStringLiteral("id"), 9},
                                     {QStringLiteral("type"), reportForm == QLatin1String("retour") ? QStringLiteral("retour")
                                                                                                    : QStringLiteral("depart")},
                                     {QStringLiteral("location"), location}};
            // This answer ignores the requested type as well, so the "retour" row shows that the
            // controller checks the type of each report it receives.
            f.stub->addFault(StubFault::wrongType(QStringLiteral("GET"), QStringLiteral("/api/etat_des_lieux"),
                                                  QJsonObject{{QStringLiteral("hydra:member"), QJsonArray{report}}}, -1));
        }
        EmployeeMainController *home = f.openHome();
        QVERIFY(home);
        QVERIFY2(f.errorMessages().isEmpty(), qPrintable(f.errorMessages().join(QLatin1Char('\n'))));
        // Both lists are checked in each row: for "neither" both must be empty, and otherwise the
        // rental may not appear in the two at once.
        QCOMPARE(idsOf(home->deliveryList()), tab == QLatin1String("deliver") ? QList<int>{id} : QList<int>{});
        QCOMPARE(idsOf(home->returnList()), tab == QLatin1String("receive") ? QList<int>{id} : QList<int>{});
        // The set follows the classification: a rental under revision is absent from it even when
        // a readable departure report names it.
        QCOMPARE(home->departedLocationIds().contains(id), tab == QLatin1String("receive"));
    }

    // The active rentals of every page are listed; the departure reports are asked for the listed
    // rentals only, by their paths, fifty rentals per query, every page of each query read.
    void readsEveryPageAndTheListedRentalsReports()
    {
        f.seedCar(600);
        f.seedClient(600);
        // 601 to 675 make 75 active rentals, enough to need several pages and more than one report
        // query. Rental 676 has ended and must not appear anywhere.
        for (int id = 601; id <= 675; ++id)
            f.seedRental(id, 600, 600);
        f.seedRental(676, 600, 600, QStringLiteral("Terminé"));
        // Departure reports of other rentals: never read.
        for (int i = 0; i < 150; ++i)
            f.seedReport(700 + i, QStringLiteral("/api/locations/%1").arg(9000 + i));
        // 601 was handed over again and again: 602's report comes past the first hundred of its query.
        for (int i = 0; i < 110; ++i)
            f.seedReport(1000 + i, QStringLiteral("/api/locations/601"));
        f.seedReport(900, QStringLiteral("/api/locations/602"));
        // A return report alone does not move 603, so it stays among the rentals to deliver.
        f.seedReport(901, QStringLiteral("/api/locations/603"), QStringLiteral("retour"));
        // 660 sits in the second query.
        f.seedReport(902, QStringLiteral("/api/locations/660"));
        EmployeeMainController *home = f.openHome();
        QVERIFY(home);
        QList<int> expected;
        // Starts at 603 because 601 and 602 have departure reports, and skips 660 for the same
        // reason. That leaves 72 of the 75 rentals to deliver.
        for (int id = 603; id <= 675; ++id) {
            if (id != 660)
                expected << id;
        }
        QCOMPARE(idsOf(home->deliveryList()), expected);
        QCOMPARE(idsOf(home->returnList()), (QList<int>{601, 602, 660}));
        QVERIFY2(f.errorMessages().isEmpty(), qPrintable(f.errorMessages().join(QLatin1Char('\n'))));

        const QList<StubRequest> pages = f.requestsTo(QStringLiteral("/api/locations"), QStringLiteral("GET"));
        QCOMPARE(pages.size(), 3);
        // A set, because what matters is that each page was asked for, not in which order the
        // requests arrived.
        QSet<QString> pageNumbers;
        for (const StubRequest &page : pages) {
            QCOMPARE(page.queryValue(QStringLiteral("statut")), QStringLiteral("Actif"));
            pageNumbers << page.queryValue(QStringLiteral("page"));
        }
        QCOMPARE(pageNumbers, (QSet<QString>{"1", "2", "3"}));

        // Keyed by the rentals a query names, so the pages of one query become several entries
        // under the same key.
        QMultiHash<QString, QString> pagesAsked; // the rentals named -> page
        QStringList named;
        for (const StubRequest &request : f.requestsTo(QStringLiteral("/api/etat_des_lieux"), QStringLiteral("GET"))) {
            QCOMPARE(request.queryValue(QStringLiteral("type")), QStringLiteral("depart"));
            QCOMPARE(request.queryValue(QStringLiteral("itemsPerPage")), QStringLiteral("100"));
            QStringList rentals;
            // The parameter is repeated once per rental, so all the query items have to be walked
            // to collect its values.
            for (const auto &[key, value] : request.queryItems) {
                if (key == QLatin1String("location[]"))
                    rentals << value;
            }
            QVERIFY(rentals.size() <= 50);
            pagesAsked.insert(rentals.join(QLatin1Char(',')), request.queryValue(QStringLiteral("page")));
            // Further pages name the same rentals again. Taking the names from page 1 keeps each
            // rental from being counted more than once.
            if (request.queryValue(QStringLiteral("page")) == QLatin1String("1"))
                named << rentals;
        }
        QStringList expectedNamed;
        for (int id = 601; id <= 675; ++id)
            expectedNamed << QStringLiteral("/api/locations/%1").arg(id);
        // The queries may arrive in any order, so the names are sorted first. The ids all have
        // three digits, which makes text order equal to numeric order.
        std::sort(named.begin(), named.end());
        QCOMPARE(named, expectedNamed);
        // The first query (601 and its 110 reports) is read over two pages, the second over one.
        QCOMPARE(pagesAsked.size(), 3);
    }

    void failedLookupKeepsPreviousLists_data()
    {
        QTest::addColumn<QString>("path");
        // The two rows fail the two stages of a refresh: the lookup of the reports and, before it,
        // the reading of the rentals.
        QTest::addRow("a report lookup") << "/api/etat_des_lieux";
        QTest::addRow("a page of rentals") << "/api/locations";
    }

    void failedLookupKeepsPreviousLists()
    {
        QFETCH(QString, path);
        f.seedCar(600);
        f.seedClient(600);
        f.seedRental(601, 600, 600);
        f.seedRental(602, 600, 600);
        f.seedReport(900, QStringLiteral("/api/locations/602"));
        EmployeeMainController *home = f.openHome();
        QVERIFY(home);
        // Confirms the starting point, so that the unchanged lists after the failure mean
        // something.
        QCOMPARE(idsOf(home->deliveryList()), QList<int>{601});
        QCOMPARE(idsOf(home->returnList()), QList<int>{602});

        // Now 601 was handed over too, but its lookup fails: nothing is classified on partial data.
        f.seedReport(901, QStringLiteral("/api/locations/601"));
        f.stub->addFault(StubFault::withStatus(QStringLiteral("GET"), path, 500,
                                               R"({"hydra:description":"Panne serveur"})"));
        // Created after the first load, so it counts the emissions of the failing refresh alone.
        QSignalSpy lists(home, &EmployeeMainController::listsChanged);
        home->refreshData();
        // refreshData() raises the loading flag before it returns. The wait that follows therefore
        // cannot end before the refresh has begun.
        QVERIFY(home->isLoading());
        QTRY_VERIFY(!home->isLoading());
        // The signal is not emitted at all, so views bound to the lists are not rebuilt for a
        // refresh that brought nothing.
        QCOMPARE(lists.count(), 0);
        QCOMPARE(idsOf(home->deliveryList()), QList<int>{601});
        QCOMPARE(idsOf(home->returnList()), QList<int>{602});
        // One failed refresh gives one toast, not one per request.
        QCOMPARE(f.toasts.size(), 1);
        QCOMPARE(f.toasts.first().kind, Kind::Error);
        QCOMPARE(f.toasts.first().title, QStringLiteral("Erreur"));
        QVERIFY2(f.toasts.first().message.startsWith(QStringLiteral("Impossible de charger les données: ")),
                 qPrintable(f.toasts.first().message));
        // The message has to go beyond its fixed prefix, so that the cause of the failure is shown
        // as well.
        QVERIFY(f.toasts.first().message.size() > QStringLiteral("Impossible de charger les données: ").size());

        // The next refresh sees both reports.
        home->refreshData();
        QTRY_VERIFY(!home->isLoading());
        QCOMPARE(idsOf(home->deliveryList()), QList<int>{});
        QCOMPARE(idsOf(home->returnList()), (QList<int>{601, 602}));
    }

    // Two refreshes overlap: the first one's late answer does not replace the second one's lists.
    void lastStartedRefreshWins()
    {
        f.seedCar(600);
        f.seedClient(600);
        f.seedRental(601, 600, 600);
        // The first lookup is held back; the answers go out in the order they are served: the held
        // one, served last, says that no report exists yet.
        std::atomic<int> served = 0;
        // Holds the first refresh's lookup for 800 ms, long enough for the second refresh to start
        // and finish.
        f.stub->addFault(StubFault::delay(QStringLiteral("GET"), QStringLiteral("/api/etat_des_lieux"), 800));
        f.stub->addRoute(QStringLiteral("GET"), QStringLiteral("/api/etat_des_lieux"),
                         [&](const StubRequest &, StubStore &) {
                             // The second refresh's lookup is served first, finds the counter at 0
                             // and gets the report for 601. The held lookup comes next, finds 1
                             // and gets an empty list. If that late answer were applied, 601 would
                             // go back to the deliveries.
                             if (served++ > 0)
                                 return StubResponse::json(200, QJsonObject{{QStringLiteral("hydra:member"), QJsonArray{}}});
                             const QJsonObject report{{QStringLiteral("id"), 900}, {QStringLiteral("type"), QStringLiteral("depart")},
                                                      {QStringLiteral("location"), QStringLiteral("/api/locations/601")}};
                             return StubResponse::json(200, QJsonObject{{QStringLiteral("hydra:member"), QJsonArray{report}}});
                         });
        // Goes to the home route directly, since the test has to act while the first refresh is
        // still waiting for its reports.
        Navigator::instance().offAllNamed(QStringLiteral("/employee-home"));
        auto *home = Registry::instance().findIfBuilt<EmployeeMainController>();
        QVERIFY(home);
        // The first lookup must have reached the stub before the second refresh starts, or the
        // delay could fall on the wrong one.
        QTRY_COMPARE(f.requestsTo(QStringLiteral("/api/etat_des_lieux"), QStringLiteral("GET")).size(), 1);
        home->refreshData();
        QTRY_COMPARE(idsOf(home->returnList()), QList<int>{601});
        // Loading is over once the latest refresh is done, even if an earlier one is still
        // waiting. That one shows up in runningRefreshes().
        QVERIFY(!home->isLoading());
        // Waits for the held answer to be dealt with. Only then does checking the lists again
        // prove that it was discarded.
        QTRY_COMPARE(home->runningRefreshes(), 0);
        QCOMPARE(idsOf(home->returnList()), QList<int>{601});
        QCOMPARE(idsOf(home->deliveryList()), QList<int>{});
        QVERIFY(f.errorMessages().isEmpty());
    }

    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("delivery");
        QTest::addColumn<QList<int>>("receipt");
        // The blanks are trimmed, and "12" is looked for in ids and plates alike: 12 and 112 match
        // by id, 30 by the plate 12-C-6 and 40 by the plate 77-B-12.
        QTest::addRow("blanks and digits") << "  12 " << QList<int>{12, 30, 112} << QList<int>{40};
        // Case is ignored. Rentals 12, 20 and 112 have the Dacia of car 1 and 30 has the Sandero,
        // while 40 is on the Renault.
        QTest::addRow("capitals") << "DACIA" << QList<int>{12, 20, 30, 112} << QList<int>{};
        // Client 2 has both 20 and 40, so one search can match in the two lists at once.
        QTest::addRow("client name") << "benali" << QList<int>{20} << QList<int>{40};
        QTest::addRow("model") << "clio" << QList<int>{} << QList<int>{40};
        QTest::addRow("nothing matches") << "zzz" << QList<int>{} << QList<int>{};
        QTest::addRow("empty") << "" << QList<int>{12, 20, 30, 112} << QList<int>{40};
    }

    void search()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, delivery);
        QFETCH(QList<int>, receipt);
        f.seedCar(1, 45000, QStringLiteral("55555-A-6"));
        // Car 2 is seeded a second time below under the same id, as a Renault Clio. The "clio" and
        // "DACIA" rows depend on that later record being the one rental 40 refers to.
        QJsonObject clio = f.seedCar(2, 1000, QStringLiteral("77-B-12"));
        Q_UNUSED(clio)
        f.seed(QStringLiteral("voitures"), QJsonObject{{QStringLiteral("id"), 2}, {QStringLiteral("marque"), QStringLiteral("Renault")},
                                                       {QStringLiteral("modele"), QStringLiteral("Clio")},
                                                       {QStringLiteral("matricule"), QStringLiteral("77-B-12")}});
        f.seed(QStringLiteral("voitures"), QJsonObject{{QStringLiteral("id"), 3}, {QStringLiteral("marque"), QStringLiteral("Dacia")},
                                                       {QStringLiteral("modele"), QStringLiteral("Sandero")},
                                                       {QStringLiteral("matricule"), QStringLiteral("12-C-6")}});
        f.seedClient(1, QStringLiteral("Omar Tazi"));
        f.seedClient(2, QStringLiteral("Ali Benali"));
        // Rental 112 is seeded before 20 and 30, whereas the expected lists run by ascending id.
        f.seedRental(12, 1, 1);
        f.seedRental(112, 1, 1);
        f.seedRental(20, 1, 2);
        f.seedRental(30, 3, 1);
        f.seedRental(40, 2, 2);
        // This report puts 40 among the returns, so the search has something to filter on both
        // sides.
        f.seedReport(900, QStringLiteral("/api/locations/40"));
        EmployeeMainController *home = f.openHome();
        QVERIFY(home);
        home->setSearchText(typed);
        // The query used for matching is the trimmed, lower-case form of the text: "  12 " becomes
        // "12" and "DACIA" becomes "dacia".
        QCOMPARE(home->searchQuery(), typed.trimmed().toLower());
        QCOMPARE(idsOf(home->filteredDeliveryList()), delivery);
        QCOMPARE(idsOf(home->filteredReturnList()), receipt);
        // The cards must follow the same filter and order as the lists, because they are what the
        // screen shows.
        QCOMPARE(cardIds(home->deliveryCards()), delivery);
        QCOMPARE(cardIds(home->returnCards()), receipt);
        // Clearing restores both full lists.
        home->clearSearch();
        // The typed text is emptied along with the filter, so the search field and the lists stay
        // in step.
        QCOMPARE(home->searchText(), QString());
        QCOMPARE(idsOf(home->filteredDeliveryList()), (QList<int>{12, 20, 30, 112}));
        QCOMPARE(idsOf(home->filteredReturnList()), QList<int>{40});
    }

    void cardTexts()
    {
        f.seedCar(1, 45000, QStringLiteral("55555-A-6"));
        f.seedClient(1, QStringLiteral("Omar Tazi"));
        f.seedRental(7, 1, 1);
        // Given 0 for both car and client, this rental tests the card of a record with neither.
        f.seedRental(8, 0, 0);
        EmployeeMainController *home = f.openHome();
        QVERIFY(home);
        const QVariantList cards = home->deliveryCards();
        QCOMPARE(cards.size(), 2);
        const QVariantMap full = cards.at(0).toMap();
        // The id text carries its own leading blank.
        QCOMPARE(full.value(QStringLiteral("idText")).toString(), QStringLiteral(" #7"));
        QCOMPARE(full.value(QStringLiteral("client")).toString(), QStringLiteral("Omar Tazi"));
        QCOMPARE(full.value(QStringLiteral("car")).toString(), QStringLiteral("Dacia Logan (55555-A-6)"));
        QVERIFY(full.value(QStringLiteral("isActive")).toBool());
        const QVariantMap bare = cards.at(1).toMap();
        QVERIFY(!bare.value(QStringLiteral("hasClient")).toBool());
        // The text is built as make, blank, model, blank and the plate in brackets. With all three
        // empty, two blanks and "()" remain.
        QCOMPARE(bare.value(QStringLiteral("car")).toString(), QStringLiteral("  ()"));
    }

    void startInspectionOpensTheWizardWithTheRecord_data()
    {
        QTest::addColumn<bool>("departed");
        QTest::addColumn<QString>("route");
        QTest::addRow("to deliver") << false << "/employee-departure-wizard";
        QTest::addRow("to receive") << true << "/employee-return-wizard";
    }

    void startInspectionOpensTheWizardWithTheRecord()
    {
        QFETCH(bool, departed);
        QFETCH(QString, route);
        f.seedCar(1, 45000);
        f.seedClient(1, QStringLiteral("Omar Tazi"));
        // The departure mileage differs from the car's 45000, so a record mixing up the two would
        // be caught by the last check.
        f.seedRental(7, 1, 1, QStringLiteral("Actif"), {{QStringLiteral("kmDepart"), 44000}});
        if (departed)
            f.seedReport(900, QStringLiteral("/api/locations/7"));
        EmployeeMainController *home = f.openHome();
        QVERIFY(home);
        // The caller passes just the id; whether the rental has departed decides which of the two
        // wizards opens.
        home->startInspection(7);
        QTRY_COMPARE(Navigator::instance().currentRoute(), route);
        // The wizard is pushed on top of home and does not replace it, so going back returns to
        // the lists.
        QCOMPARE(Navigator::instance().depth(), 2);
        // The route argument must convert back to a rental record, which is what the departure
        // wizard requires to stay open.
        const std::optional<Location> argument = Location::fromVariant(Navigator::instance().arguments());
        QVERIFY(argument);
        QCOMPARE(argument->id(), std::optional<int>(7));
        // Client and car have to be nested in the record itself, since the wizard takes its
        // reference mileage from that car.
        QCOMPARE(argument->client()->nom(), QStringLiteral("Omar Tazi"));
        QCOMPARE(argument->voiture()->km(), std::optional<int>(45000));
    }

    void noActiveRentalLeavesBothListsEmpty()
    {
        f.seedCar(1);
        // The one rental has ended, so the list of active rentals comes back empty.
        f.seedRental(7, 1, 0, QStringLiteral("Terminé"));
        EmployeeMainController *home = f.openHome();
        QVERIFY(home);
        QVERIFY(home->deliveryCards().isEmpty());
        QVERIFY(home->returnCards().isEmpty());
        // With no rental listed, the report lookup is skipped altogether. A query naming no rental
        // would not be restricted to the listed ones.
        QVERIFY(f.requestsTo(QStringLiteral("/api/etat_des_lieux"), QStringLiteral("GET")).isEmpty());
    }
};

QTEST_MAIN(TestEmployeeMainController)
#include "tst_employee_main_controller.moc"
