/*
 * Checks the fleet's rules without going through a QML page: how papers are grouped, how the next
 * service mileage is worked out, how a maintenance sheet is read, which texts and colours are
 * chosen, and how the controller pages, reloads and opens files. The formatting tests call
 * FleetFormat directly and compare plain values. The controller tests seed the stub server first,
 * then create a VoitureController through loaded(), which waits for its first fetch. The fixture
 * is started in init() and stopped in cleanup(), around each test function and data row.
 */
#include "api_stub/stub_fleet_routes.h"
#include "backoffice_fixture.h"
#include "controllers/settings/settings_controller.h"
#include "controllers/voiture/car_page_state.h"
#include "controllers/voiture/fleet_format.h"
#include "controllers/voiture/voiture_controller.h"
#include "data/models/voiture_document.h"
#include "test_waits.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

/// Records when each address reached the system opener.
class TimedOpener : public QObject
{
    Q_OBJECT

public:
    QElapsedTimer clock;
    QList<QPair<QUrl, qint64>> opened;

public slots:
    // QDesktopServices calls this by its name through the meta-object, so it has to stay a slot
    // named open with a single QUrl parameter.
    void open(const QUrl &url) { opened.append({url, clock.elapsed()}); }
};

// Builds a paper through fromJson(), the way an answer of the server is read, and wraps it in a
// QVariant for the grouping functions. Without an expiry the key is left out altogether, which
// makes a paper with no date.
QVariant document(const QString &type, const QString &expiry = {})
{
    QJsonObject json{{QStringLiteral("typeDocument"), type}, {QStringLiteral("filePath"), QStringLiteral("/uploads/x.pdf")}};
    if (!expiry.isEmpty())
        json.insert(QStringLiteral("dateExpiration"), expiry);
    return QVariant::fromValue(VoitureDocument::fromJson(json));
}

} // namespace

class TestFleetRules : public QObject
{
    Q_OBJECT

private:
    BackOfficeFixture _fx;

    // Adds one car on the server and returns its id. The plates differ by n, so seedCar(7) gives
    // 7-B-2. Call it before loaded(), whose first fetch sees what is seeded by then; the tests
    // count on ids that run from 1 in the order of seeding.
    qint64 seedCar(int n)
    {
        return _fx.stub->seed(BackOfficeFixture::tenant(), QStringLiteral("voitures"),
                              QJsonObject{{QStringLiteral("matricule"), QStringLiteral("%1-B-2").arg(n)},
                                          {QStringLiteral("marque"), QStringLiteral("Renault")},
                                          {QStringLiteral("modele"), QStringLiteral("Clio")},
                                          {QStringLiteral("prixParJour"), 250}});
    }

    // Creates the controller and hands it to the registry, which owns it from then on, then waits
    // until its list has stopped fetching. Returns null when the wait runs out, so callers check
    // the pointer first.
    VoitureController *loaded()
    {
        auto *c = Registry::instance().put(std::make_unique<VoitureController>());
        return BackOfficeFixture::waitUntil([c] { return !c->displayedItems()->isFetching(); }) ? c : nullptr;
    }

    // Counts instead of testing for presence, so that a car listed twice shows up as 2. The id is
    // optional, and a car without one matches no number.
    static int listed(const VoitureController *c, int id)
    {
        return static_cast<int>(std::count_if(c->allItems().begin(), c->allItems().end(),
                                              [id](const Voiture &car) { return car.id() == id; }));
    }

private slots:
    void init()
    {
        QVERIFY(_fx.start());
        installFleetRoutes(*_fx.stub);
    }
    void cleanup() { _fx.stop(); }

    // Five papers fall into three groups. Vignette leads because it appears first, and its
    // subtitle is the earlier of its two dates, 2024-05-02, although 2030-01-10 comes first in the
    // input.
    void documentsGroupByTypeInOrderOfFirstAppearance()
    {
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const QVariantList groups = FleetFormat::documentGroups(
            {document(QStringLiteral("Vignette"), QStringLiteral("2030-01-10")), document(QStringLiteral("Assurance")),
             document(QStringLiteral("Vignette"), QStringLiteral("2024-05-02")), document(QString(), today),
             document(QStringLiteral("Autre"), QStringLiteral("2031-01-01"))});
        QCOMPARE(groups.size(), 3);
        const auto group = [&](int i) { return groups.at(i).toMap(); };
        QCOMPARE(group(0).value("type").toString(), QStringLiteral("Vignette"));
        QCOMPARE(group(0).value("documents").toList().size(), 2);
        QCOMPARE(group(0).value("expiry").toString(), QStringLiteral("02/05/2024")); // the earliest
        QVERIFY(group(0).value("expired").toBool());
        QCOMPARE(group(1).value("type").toString(), QStringLiteral("Assurance"));
        QCOMPARE(group(1).value("expiry").toString(), QString()); // no date, no subtitle
        // An empty type joins "Autre"; a paper expiring today is already red.
        QCOMPARE(group(2).value("type").toString(), QStringLiteral("Autre"));
        QCOMPARE(group(2).value("documents").toList().size(), 2);
        QCOMPARE(group(2).value("expiry").toString(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        QVERIFY(group(2).value("expired").toBool());
        // Client papers group by their exact type: the empty one stays apart.
        QCOMPARE(FleetFormat::exactDocumentGroups({document(QString()), document(QStringLiteral("Autre"))}).size(), 2);
    }

    // The next mileage is the km plus an interval, for an oil change in any letter case. Without a
    // configuration the interval is 10000, so 45000 gives 55000; a configured 15000 gives 60000.
    // An empty km counts as 0 and gives 10000, and another type of work gives an empty text.
    void nextServiceMileage_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("km");
        QTest::addColumn<int>("interval"); // 0: no configuration loaded
        QTest::addColumn<QString>("next");
        QTest::addRow("oil change, default interval") << "Vidange moteur" << "45000" << 0 << "55000";
        QTest::addRow("any case, configured") << "VIDANGE" << "45000" << 15000 << "60000";
        QTest::addRow("km emptied") << "vidange" << "" << 0 << "10000";
        QTest::addRow("grouped km") << "vidange" << "45 000" << 0 << "55000";
        QTest::addRow("not an oil change") << "Révision" << "45000" << 0 << "";
    }
    void nextServiceMileage()
    {
        QFETCH(QString, type);
        QFETCH(QString, km);
        QFETCH(int, interval);
        QFETCH(QString, next);
        // An interval of 0 leaves the configuration out, so the default applies. Otherwise the row
        // is seeded before the controller that reads it is created, and the wait for hasConfig()
        // makes sure the interval has arrived before it is used.
        if (interval) {
            _fx.stub->seed(BackOfficeFixture::tenant(), QStringLiteral("societe_configs"),
                           QJsonObject{{QStringLiteral("nom"), QStringLiteral("X")}, {QStringLiteral("defaultMaintIntervalKm"), interval}});
            auto *settings = Registry::instance().put(std::make_unique<SettingsController>());
            QVERIFY(BackOfficeFixture::waitUntil([settings] { return settings->hasConfig(); }));
        }
        QCOMPARE(FleetFormat::nextServiceKm(type, km), next);
    }

    // An empty message marks an accepted row and is the switch the test uses; a refused row
    // carries invalid values and the text to expect. The texts show the rule: both mileages must
    // be whole numbers, while the cost may have decimals, written with a comma.
    void maintenanceSheetIsReadWithTheNumberReader_data()
    {
        QTest::addColumn<QString>("km");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("nextKm");
        QTest::addColumn<QVariant>("kilometrage"); // invalid: refused
        QTest::addColumn<QVariant>("cout");
        QTest::addColumn<QString>("message");
        QTest::addRow("comma decimal, grouped km") << "45 000" << "12,5" << "" << QVariant(45000) << QVariant(12.5) << "";
        QTest::addRow("letters in km") << "45k" << "100" << "" << QVariant() << QVariant() << "KM Actuel : nombre entier attendu";
        QTest::addRow("letters in cost") << "100" << "abc" << "" << QVariant() << QVariant() << "Coût (DH) : nombre attendu";
        QTest::addRow("letters in next km") << "100" << "1" << "x" << QVariant() << QVariant() << "À (KM) : nombre entier attendu";
        QTest::addRow("cost missing") << "100" << "" << "" << QVariant() << QVariant()
                                      << "Veuillez remplir les champs obligatoires (Type, KM, Coût)";
    }
    void maintenanceSheetIsReadWithTheNumberReader()
    {
        QFETCH(QString, km);
        QFETCH(QString, cost);
        QFETCH(QString, nextKm);
        QFETCH(QVariant, kilometrage);
        QFETCH(QVariant, cout);
        QFETCH(QString, message);
        const QVariantMap read = FleetFormat::readMaintenanceSheet(
            {{"type", "Vidange"}, {"km", km}, {"cost", cost}, {"nextKm", nextKm}, {"category", "Routine"}});
        QCOMPARE(read.value("ok").toBool(), message.isEmpty());
        QCOMPARE(read.value("message").toString(), message);
        if (message.isEmpty()) {
            const QVariantMap values = read.value("values").toMap();
            QCOMPARE(values.value("kilometrage"), kilometrage);
            QCOMPARE(values.value("cout").toDouble(), cout.toDouble());
            QVERIFY(!values.contains("nextKm")); // empty next mileage is none
        }
        // Through the controller: a refused sheet sends nothing and says why.
        VoitureController *c = loaded();
        QVERIFY(c);
        const bool started = c->submitMaintenance(1, 0, {{"type", "Vidange"}, {"km", km}, {"cost", cost}, {"nextKm", nextKm}}, {}, {});
        // A refusal is known when the call returns, so the error can be read without a wait. Its
        // text is the reader's own message with the title Erreur in front, which ties the two
        // paths to the same wording.
        QCOMPARE(started, message.isEmpty());
        if (!started)
            QCOMPARE(_fx.errorMessages(), QStringList{QStringLiteral("Erreur / ") + message});
    }

    // Three files give one notification. The first address is opened inside the call and the
    // others follow at about 300 and 600 ms; the http handler sends them to the opener instead of
    // a browser.
    void downloadAllSpacesTheOpeningsAndSaysOnce()
    {
        TimedOpener opener;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &opener, "open");
        VoitureController *c = loaded();
        QVERIFY(c);
        opener.clock.start();
        c->downloadAll({QStringLiteral("/uploads/a.pdf"), QStringLiteral("/uploads/b.png"), QStringLiteral("/uploads/c.pdf")});
        // The notification and the first opening come at once.
        QCOMPARE(opener.opened.size(), 1);
        QCOMPARE(_fx.toasts.size(), 1);
        QCOMPARE(_fx.toasts.first().message, QStringLiteral("Téléchargement de 3 fichiers lancé"));
        QVERIFY(TestWaits::letTimersDueWithin(600));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QCOMPARE(opener.opened.size(), 3);
        // The bounds lie 10 ms under 300 and 600, so a timer that fires slightly early still
        // passes. They are lower bounds because the rule is about the spacing.
        QVERIFY(opener.opened.at(1).second >= 290);
        QVERIFY(opener.opened.at(2).second >= 590);
        QVERIFY(opener.opened.at(2).first.path().endsWith(QLatin1String("/uploads/c.pdf")));
        QCOMPARE(_fx.toasts.size(), 1);
    }

    // Openings still waiting when the controller goes are dropped: of two files, the first one,
    // opened inside the call, is the only one to reach the opener.
    void downloadsLeftWhenTheControllerCloses()
    {
        TimedOpener opener;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &opener, "open");
        VoitureController *c = loaded();
        QVERIFY(c);
        c->downloadAll({QStringLiteral("/uploads/a.pdf"), QStringLiteral("/uploads/b.pdf")});
        QVERIFY(Registry::instance().remove<VoitureController>());
        // Deferred deletions normally wait for the event loop. Sending them now makes sure the
        // controller is gone before the time of the second opening comes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(TestWaits::letTimersDueWithin(300));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QCOMPARE(opener.opened.size(), 1);
    }

    // Twenty cars are seeded and a page holds 14: id 3 is on the first page, id 20 lies beyond it
    // but is known to the server, and 99 is not seeded.
    void carPageStates_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("inList");
        QTest::addColumn<bool>("found");
        QTest::addRow("in the list") << 3 << true << true;
        QTest::addRow("fetched alone") << 20 << false << true;
        QTest::addRow("unknown") << 99 << false << false;
    }
    void carPageStates()
    {
        QFETCH(int, id);
        QFETCH(bool, inList);
        QFETCH(bool, found);
        for (int i = 1; i <= 20; ++i)
            seedCar(i);
        VoitureController *c = loaded();
        QVERIFY(c);
        QCOMPARE(listed(c, id), inList ? 1 : 0);
        CarPageState state;
        QSignalSpy loading(&state, &CarPageState::isLoadingChanged);
        state.setController(c);
        state.setVoitureId(id);
        // A car from the list is there at once, so nothing is loading. Another id has to be asked
        // for alone, and loading stays true until the answer comes, found or not.
        QCOMPARE(state.isLoading(), !inList);
        QVERIFY(BackOfficeFixture::waitUntil([&] { return !state.isLoading(); }));
        QCOMPARE(state.hasCar(), found);
        QCOMPARE(state.notFound(), !found);
        if (found)
            QCOMPARE(state.car()->id(), id);
        // The page's copy never goes into the list, where its page would bring it twice.
        QCOMPARE(listed(c, id), inList ? 1 : 0);
        if (!found) {
            // "Réessayer" asks again; the server now knows the car.
            _fx.stub->seed(BackOfficeFixture::tenant(), QStringLiteral("voitures"),
                           QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("matricule"), QStringLiteral("NEW")}});
            state.retry();
            QVERIFY(BackOfficeFixture::waitUntil([&] { return state.hasCar(); }));
            QVERIFY(!state.notFound());
            QCOMPARE(state.car()->matricule(), QStringLiteral("NEW"));
        }
    }

    // The title's refresh (or a main-photo change on the settings page) reloads the fleet from
    // page 1: the car of page 2 used to fall into the error page though nothing failed.
    void reloadWithTheCarOnPageTwoKeepsIt()
    {
        for (int i = 1; i <= 20; ++i)
            seedCar(i);
        VoitureController *c = loaded();
        QVERIFY(c);
        c->loadMore();
        QVERIFY(BackOfficeFixture::waitUntil([c] { return c->allItems().size() == 20; }));
        CarPageState state;
        state.setController(c);
        state.setVoitureId(18);
        QVERIFY(state.hasCar());
        // The spies start after the car is shown, so they count just what the reload causes: the
        // car must be announced again, and the not-found state must not change even for a moment.
        QSignalSpy notFound(&state, &CarPageState::notFoundChanged);
        QSignalSpy cars(&state, &CarPageState::carChanged);
        c->reload(true);
        // The list empties inside reload(), before any answer. The page state must therefore hold
        // a car of its own, since the one in the list is already gone here.
        QVERIFY(c->allItems().isEmpty());
        QVERIFY(state.hasCar());
        QVERIFY(BackOfficeFixture::waitUntil([&] { return !c->displayedItems()->isFetching() && !state.isLoading(); }));
        // An idle state alone does not prove that the car was taken anew; the count of carChanged
        // does.
        QVERIFY(BackOfficeFixture::waitUntil([&] { return cars.count() > 0 && !state.isLoading(); }));
        QVERIFY(TestWaits::letTimersDueWithin(0));
        QCOMPARE(c->allItems().size(), 14);
        QCOMPARE(listed(c, 18), 0);
        QVERIFY(state.hasCar());
        QCOMPARE(state.car()->id(), 18);
        QCOMPARE(notFound.count(), 0);
        QVERIFY(_fx.requestsTo(QStringLiteral("/api/voitures/18")).size() >= 1);
        // Paging on brings it once.
        c->loadMore();
        QVERIFY(BackOfficeFixture::waitUntil([c] { return c->allItems().size() == 20; }));
        QCOMPARE(listed(c, 18), 1);
    }

    void emptyListTexts_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("text");
        QTest::addRow("search wins over chip") << "xyz" << "Vignette" << "Aucun résultat pour 'xyz'";
        QTest::addRow("chip") << "" << "Vignette" << "Aucun véhicule avec l'alerte 'Vignette'";
        QTest::addRow("nothing chosen") << "" << "Tous" << "Aucun véhicule dans la flotte";
    }
    void emptyListTexts()
    {
        QFETCH(QString, search);
        QFETCH(QString, chip);
        QFETCH(QString, text);
        QCOMPARE(FleetFormat::emptyText(search, chip), text);
    }

    // The badge and the status card have separate palettes. Louée is grey on the badge and red on
    // the card, Maintenance red and then amber; Contrat en cours has an orange badge of its own
    // but shares the green card of Disponible.
    void statusColours_data()
    {
        QTest::addColumn<QString>("statut");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("card");
        QTest::addRow("Disponible") << "Disponible" << "#10B981" << "#10B981";
        QTest::addRow("Louée") << "Louée" << "#9E9E9E" << "#EF4444";
        QTest::addRow("Maintenance") << "Maintenance" << "#EF4444" << "#F59E0B";
        QTest::addRow("Inactif") << "Inactif" << "#9E9E9E" << "#9E9E9E";
        QTest::addRow("Contrat en cours") << "Contrat en cours" << "#F97316" << "#10B981";
    }
    void statusColours()
    {
        QFETCH(QString, statut);
        QFETCH(QString, badge);
        QFETCH(QString, card);
        QCOMPARE(FleetFormat::badgeColor(statut), badge);
        QCOMPARE(FleetFormat::statusCardColor(statut), card);
    }
};

QTEST_MAIN(TestFleetRules)
#include "tst_fleet_rules.moc"
