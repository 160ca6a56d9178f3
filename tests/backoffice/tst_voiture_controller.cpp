/*
 * Runs VoitureController, the controller behind the car list and car form, against a stub HTTP
 * backend and checks what it sends, what state it ends in and which toasts appear. Each test first
 * arranges the stub with stored cars or a prepared fault, then puts the controller in the
 * registry, which starts the first page load, and then acts on it. Since that load begins at
 * registration, seeds and faults meant for it have to be in place beforehand. The list tests count
 * recorded requests to prove that a reload did or did not happen, while the save and delete tests
 * also watch the shared DataRefreshService counter that announces car changes.
 */
#include "controllers/admin/admin_nav_controller.h"
#include "backoffice_fixture.h"
#include "test_waits.h"
#include "core/services/data_refresh_service.h"
#include "core/utils/debouncer.h"
#include "controllers/voiture/voiture_controller.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Refers to the statically linked QML plugin by name, because the linker may otherwise leave out
// its type registration.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

// Serves both as the path given to stub faults and as the filter for recorded requests, so the two
// cannot drift apart.
const QString kCars = QStringLiteral("/api/voitures");

} // namespace

// QtTest runs init and cleanup around each test function and around each row of its _data table,
// so no row sees cars, faults or requests left by the previous one.
class TestVoitureController : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests. They compare absolute numbers of requests and toasts, so these must
    // start from zero for every row.
    BackOfficeFixture _fx;

    // Stores one car for the fixture's tenant and returns its id. The plate comes from n, so 3
    // gives "3-A-1" and distinct numbers give distinct plates. The alert key is left out entirely
    // when no alert is given, which lets a test mix cars that match an alert filter with cars that
    // don't.
    qint64 seedCar(int n, const QString &alert = {})
    {
        QJsonObject car{{QStringLiteral("matricule"), QStringLiteral("%1-A-1").arg(n)},
                        {QStringLiteral("marque"), QStringLiteral("Dacia")},
                        {QStringLiteral("modele"), QStringLiteral("Logan")},
                        {QStringLiteral("prixParJour"), 300},
                        {QStringLiteral("statut"), QStringLiteral("Disponible")}};
        if (!alert.isEmpty())
            car.insert(QStringLiteral("alert"), alert);
        return _fx.stub->seed(BackOfficeFixture::tenant(), QStringLiteral("voitures"), car);
    }

    // Waits for the list to stop fetching. The condition already holds when no fetch has begun, so
    // after a debounced action the caller must first wait for the request to appear.
    static bool settle(VoitureController *c)
    {
        return BackOfficeFixture::waitUntil([c] { return !c->displayedItems()->isFetching(); });
    }

    /// Registers the controller (its first page loads) with a model tester over its list.
    static VoitureController *registerWatched()
    {
        // The registry takes ownership and the returned pointer is only borrowed. The tester is
        // attached before control returns to the event loop, so it sees the first page's rows
        // being inserted, and a broken model signal fails the running test. Being a child of the
        // controller, it is destroyed with it.
        auto *c = Registry::instance().put(std::make_unique<VoitureController>());
        new QAbstractItemModelTester(c->displayedItems(), QAbstractItemModelTester::FailureReportingMode::QtTest, c);
        return c;
    }

    // Gives nullptr when the first load doesn't finish in time, hence the QVERIFY(c) in the
    // callers before any use. A failed load also counts as finished.
    VoitureController *registerAndLoad()
    {
        VoitureController *c = registerWatched();
        return settle(c) ? c : nullptr;
    }

    [[nodiscard]] QList<StubRequest> listRequests() const { return _fx.requestsTo(kCars); }

private slots:
    // A failed check here makes QtTest skip the test body, so no test runs on a fixture that
    // didn't start.
    void init() { QVERIFY(_fx.start()); }
    void cleanup() { _fx.stop(); }

    void pagesLoadNearTheEndOfTheList()
    {
        // With 14 items per page, 30 cars make pages of 14, 14 and 2, which covers a full page, a
        // middle page and a short last one.
        for (int i = 1; i <= 30; ++i)
            seedCar(i);
        VoitureController *c = registerAndLoad();
        QVERIFY(c);
        QCOMPARE(c->allItems().size(), 14);
        QCOMPARE(c->displayedItems()->rowCount(), 14);
        QCOMPARE(c->totalCount(), 30);
        QVERIFY(c->hasMore());
        // currentPage is the page to ask for next, not the one last loaded: it is 2 once page 1 is
        // in.
        QCOMPARE(c->currentPage(), 2);
        QCOMPARE(listRequests().first().queryValue(QStringLiteral("itemsPerPage")), QStringLiteral("14"));
        QCOMPARE(listRequests().first().queryValue(QStringLiteral("page")), QStringLiteral("1"));
        QCOMPARE(c->displayedItems()->data(c->displayedItems()->index(0), PagedListModel::ItemRole)
                     .value<Voiture>().matricule(),
                 QStringLiteral("1-A-1"));

        // Half-way down: nothing; at 90 % of the extent: the next page.
        QVERIFY(!c->displayedItems()->loadMoreIfNeeded(0, 1000, 500));
        // The arguments are scroll offset, content height and visible height. Here 400 + 500 = 900
        // of 1000, exactly 90 %, so the threshold itself counts as near the end, while the call
        // above reached only 500.
        QVERIFY(c->displayedItems()->loadMoreIfNeeded(400, 1000, 500));
        QVERIFY(c->isLoadingMore());
        QVERIFY(!c->displayedItems()->loadMoreIfNeeded(400, 1000, 500)); // one at a time
        QVERIFY(settle(c));
        QCOMPARE(c->allItems().size(), 28);
        QCOMPARE(listRequests().last().queryValue(QStringLiteral("page")), QStringLiteral("2"));
        QVERIFY(c->displayedItems()->loadMoreIfNeeded(950, 1000, 50));
        QVERIFY(settle(c));
        QCOMPARE(c->allItems().size(), 30);
        QVERIFY(!c->hasMore());
        // The counter moved to 3 after the second page and stays there after the last, as there is
        // no further page to ask for.
        QCOMPARE(c->currentPage(), 3);
        QVERIFY(!c->displayedItems()->loadMoreIfNeeded(950, 1000, 50));
        QCOMPARE(listRequests().size(), 3);
        QVERIFY(!c->isLoading() && !c->isLoadingMore());
    }

    void answerWithoutTotalEndsTheList()
    {
        // The prepared answer has two members but no total. The total then reads as 0, and the
        // list must treat what it received as complete instead of asking for pages forever.
        _fx.stub->addFault(StubFault::wrongType(
            QStringLiteral("GET"), kCars,
            QJsonObject{{QStringLiteral("member"), QJsonArray{QJsonObject{{QStringLiteral("id"), 1}},
                                                             QJsonObject{{QStringLiteral("id"), 2}}}}}));
        VoitureController *c = registerAndLoad();
        QVERIFY(c);
        QCOMPARE(c->allItems().size(), 2);
        QCOMPARE(c->totalCount(), 0);
        QVERIFY(!c->hasMore());
        // An explicit loadMore has to respect hasMore too, so the request count stays at one.
        c->loadMore();
        QVERIFY(settle(c));
        QCOMPARE(listRequests().size(), 1);
    }

    // Each row lists only the filter parameters expected in the query; the paging ones are the
    // same for all rows and are added in the test body.
    void filtersShapeTheQuery_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariantMap>("expected");
        QTest::addRow("all columns") << "all" << "Tous" << "dac" << QVariantMap{{"search", "dac"}};
        QTest::addRow("one column") << "marque" << "Tous" << "dac" << QVariantMap{{"marque", "dac"}};
        QTest::addRow("text not trimmed") << "matricule" << "Tous" << " 12 " << QVariantMap{{"matricule", " 12 "}};
        QTest::addRow("alert chip") << "all" << "Vignette" << "" << QVariantMap{{"alert", "Vignette"}};
        QTest::addRow("chip and column") << "modele" << "Carte Grise" << "Log"
                                         << QVariantMap{{"modele", "Log"}, {"alert", "Carte Grise"}};
        // A chosen column without text adds no parameter at all, rather than an empty one.
        QTest::addRow("column, empty text") << "marque" << "Tous" << "" << QVariantMap{};
    }
    void filtersShapeTheQuery()
    {
        QFETCH(QString, column);
        QFETCH(QString, alert);
        QFETCH(QString, typed);
        QFETCH(QVariantMap, expected);
        VoitureController *c = registerAndLoad();
        QVERIFY(c);
        c->searchDebouncer()->setInterval(30);
        c->filterBySearch(typed);
        // Waits for the second request first, because until the debounce fires nothing is fetching
        // and settle could return too early. Even an empty text leads to a request.
        QVERIFY(BackOfficeFixture::waitUntil([&] { return listRequests().size() == 2; }));
        QVERIFY(settle(c));
        c->setAlertFilter(alert);
        QVERIFY(settle(c));
        // The column changes after the text was typed, so the last request also proves that the
        // existing text moves to the new column without being typed again.
        c->updateSearchColumn(column);
        QVERIFY(settle(c));
        QCOMPARE(listRequests().size(), 4); // first load, debounce, chip, column: each reloads
        const StubRequest last = listRequests().last();
        expected.insert(QStringLiteral("itemsPerPage"), QStringLiteral("14"));
        expected.insert(QStringLiteral("page"), QStringLiteral("1"));
        QVariantMap sent;
        for (const auto &[key, value] : last.queryItems)
            sent.insert(key, value);
        // Comparing whole maps also catches surplus parameters, such as a "search" left over from
        // before the column was chosen.
        QCOMPARE(sent, expected);
    }

    void searchIsDebounced()
    {
        VoitureController *c = registerAndLoad();
        QVERIFY(c);
        QCOMPARE(c->searchDebouncer()->interval(), 500);
        // Must be set before typing. The three calls below follow each other far faster than 150
        // ms, so they fall within one wait.
        c->searchDebouncer()->setInterval(150);
        // Typed in one go: each letter restarts the wait.
        for (const QString &text : {QStringLiteral("d"), QStringLiteral("da"), QStringLiteral("dac")})
            c->filterBySearch(text);
        QVERIFY(c->searchDebouncer()->isPending());
        QCOMPARE(listRequests().size(), 1);
        QVERIFY(BackOfficeFixture::waitUntil([&] { return listRequests().size() == 2; }, 30000));
        // Waits out two further intervals to show that the earlier letters leave no late request
        // behind.
        QVERIFY(TestWaits::letTimersDueWithin(150 * 2));
        QCOMPARE(listRequests().size(), 2);
        QCOMPARE(listRequests().last().queryValue(QStringLiteral("search")), QStringLiteral("dac"));
    }

    void staleAnswerIsDropped()
    {
        // Five cars without an alert and three with one: the filtered answer holds 3, the
        // unfiltered one 8, so the final size tells which answer was applied.
        for (int i = 1; i <= 5; ++i)
            seedCar(i);
        for (int i = 6; i <= 8; ++i)
            seedCar(i, QStringLiteral("Vignette"));
        _fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), kCars, 400));
        // Counts finished network replies below the controller, the only way here to know that the
        // dropped answer really arrived. It has to exist before the first request is sent.
        QSignalSpy answers(_fx.api()->httpClient(), &QNetworkAccessManager::finished);
        VoitureController *c = registerWatched();
        // The load must still be under way when the filter changes, which is why this test doesn't
        // use registerAndLoad.
        QVERIFY(c->isLoading());
        QSignalSpy pages(c->displayedItems(), &PagedListModel::pageLoaded);
        c->setAlertFilter(QStringLiteral("Vignette"));
        // Both answers in, the delayed first one included.
        QTRY_VERIFY_WITH_TIMEOUT(answers.count() >= 2 && !c->isLoading(), 30000);
        QVERIFY(TestWaits::letTimersDueWithin(0));
        // Checked again once both answers are in: the late one must not disturb the loading flag
        // either.
        QVERIFY(!c->isLoading());
        QCOMPARE(listRequests().size(), 2);
        QCOMPARE(pages.count(), 1); // the first answer arrived and was dropped
        QCOMPARE(c->allItems().size(), 3);
        QCOMPARE(c->totalCount(), 3);
        QVERIFY(!c->hasMore());
    }

    void failedLoadClearsTheFlagsAndSays_data()
    {
        QTest::addColumn<int>("status");
        QTest::addRow("server error") << 500;
        QTest::addRow("forbidden") << 403;
    }
    void failedLoadClearsTheFlagsAndSays()
    {
        QFETCH(int, status);
        // The fault hits the first load only; the later fetchCars in this test gets a normal
        // answer from the stub.
        _fx.stub->addFault(StubFault::withStatus(QStringLiteral("GET"), kCars, status,
                                                 R"({"hydra:description":"Panne"})"));
        VoitureController *c = registerAndLoad();
        QVERIFY(c);
        QVERIFY(!c->isLoading() && !c->isLoadingMore());
        QVERIFY(c->allItems().isEmpty());
        QVERIFY(!c->displayedItems()->errorMessage().isEmpty());
        QCOMPARE(_fx.errorMessages().size(), 1);
        QCOMPARE(_fx.errorMessages().first(),
                 QStringLiteral("Erreur / Impossible de charger la flotte: ") + c->displayedItems()->errorMessage());
        // The same page is asked for again next time.
        QCOMPARE(c->currentPage(), 1);
        seedCar(1);
        // waitFor runs an event loop until the coroutine ends, so the results can be checked right
        // after it. The success must also clear the error text left by the failed load.
        QCoro::waitFor(c->fetchCars());
        QCOMPARE(c->allItems().size(), 1);
        QVERIFY(c->displayedItems()->errorMessage().isEmpty());
    }

    void carsCounterReloadsOnlyOnTheSettingsPage()
    {
        Registry &registry = Registry::instance();
        // Put in the registry before the car controller, so that it can already be found when that
        // one is constructed.
        auto *nav = registry.put(std::make_unique<AdminNavController>());
        auto *refresh = registry.find<DataRefreshService>();
        VoitureController *c = registerAndLoad();
        QVERIFY(c);
        QVERIFY(!c->settingsPageVisible());
        refresh->notifyCarUpdate();
        // A request that should not happen offers no condition to poll, so a fixed pause gives it
        // time to show up.
        QTest::qWait(100);
        QCOMPARE(listRequests().size(), 1);
        nav->changeIndex(AdminNavController::Settings);
        QVERIFY(c->settingsPageVisible());
        refresh->notifyCarUpdate();
        QVERIFY(settle(c));
        QCOMPARE(listRequests().size(), 2);
        // A reload caused by the counter starts over at page 1 instead of continuing with the next
        // page.
        QCOMPARE(listRequests().last().queryValue(QStringLiteral("page")), QStringLiteral("1"));
        nav->changeIndex(AdminNavController::Finances);
        // The broadcast to all counters is held to the same rule: away from the settings page it
        // causes no car request.
        refresh->notifyAll();
        QTest::qWait(100);
        QCOMPARE(listRequests().size(), 2);
    }

    // An empty method marks a row where the save is refused before anything is sent; sentPrice has
    // no meaning there.
    void saveCreatesOrUpdates_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("matricule");
        QTest::addColumn<QString>("prix");
        QTest::addColumn<QString>("method");
        QTest::addColumn<double>("sentPrice");
        QTest::addColumn<QString>("toast");
        QTest::addRow("new car") << false << "77-B-7" << "249.5" << "POST" << 249.5 << "Succès / Véhicule ajouté ✅";
        QTest::addRow("edited car") << true << "77-B-7" << "300.0" << "PATCH" << 300.0 << "Succès / Véhicule mis à jour ✅";
        // A decimal comma is read as the user meant it (it used to be sent as 0).
        QTest::addRow("decimal comma") << false << "77-B-7" << "12,5" << "POST" << 12.5 << "Succès / Véhicule ajouté ✅";
        // A space is accepted between proper groups of three digits, so "1 250,5" becomes 1250.5,
        // whereas "12 5" in a later row is refused rather than read as 125.
        QTest::addRow("grouped thousands") << false << "77-B-7" << "1 250,5" << "POST" << 1250.5 << "Succès / Véhicule ajouté ✅";
        // An empty price is valid and sent as 0, unlike text that can't be read as a number.
        QTest::addRow("empty price") << false << "77-B-7" << "" << "POST" << 0.0 << "Succès / Véhicule ajouté ✅";
        QTest::addRow("price in letters") << false << "77-B-7" << "douze" << "" << 0.0
                                          << "Valeur invalide / « Prix par jour (DH) » n'est pas un nombre valide.";
        QTest::addRow("split digits") << true << "77-B-7" << "12 5" << "" << 0.0
                                      << "Valeur invalide / « Prix par jour (DH) » n'est pas un nombre valide.";
        QTest::addRow("plate of blanks") << false << "   " << "1" << "POST" << 1.0 << "Succès / Véhicule ajouté ✅";
        QTest::addRow("empty plate") << false << "" << "100" << "" << 0.0 << "Champs requis / Le matricule est obligatoire";
    }
    void saveCreatesOrUpdates()
    {
        QFETCH(bool, editing);
        QFETCH(QString, matricule);
        QFETCH(QString, prix);
        QFETCH(QString, method);
        QFETCH(double, sentPrice);
        QFETCH(QString, toast);
        // Seeded in every row, though only the editing rows need it: its id forms the PATCH path.
        const qint64 id = seedCar(1);
        VoitureController *c = registerAndLoad();
        QVERIFY(c);
        if (editing)
            c->editCar(c->allItems().first());
        else
            c->resetForm();
        c->setMatricule(matricule);
        c->setMarque(QStringLiteral("Renault"));
        c->setPrix(prix);
        c->setRentable(false);
        auto *refresh = Registry::instance().find<DataRefreshService>();
        const int carsBefore = refresh->carUpdates();
        QSignalSpy saved(c, &VoitureController::carSaved);
        QSignalSpy saving(c, &VoitureController::isSavingChanged);
        // Drops the request of the first load, so that the refused rows can demand that nothing at
        // all was sent.
        _fx.stub->clearRequests();
        QCoro::waitFor(c->saveCar());
        QVERIFY(!c->isSaving());

        QStringList shown;
        for (const ShownToast &t : _fx.toasts)
            shown << t.title + QStringLiteral(" / ") + t.message;
        // Comparing the whole list also proves that exactly one toast was shown.
        QCOMPARE(shown, QStringList{toast});
        // canSave is read after the attempt. It is false for an unreadable price as well as for an
        // empty plate, and stays true after a successful save.
        QCOMPARE(c->canSave(), !method.isEmpty());
        if (method.isEmpty()) {
            QVERIFY(_fx.stub->requests().isEmpty());
            // Refused, not emptied: the user corrects what was typed.
            QCOMPARE(c->prix(), prix);
            QCOMPARE(c->matricule(), matricule);
            // A refusal comes before the saving state is entered, so a view bound to isSaving sees
            // no change.
            QCOMPARE(saving.count(), 0);
            QCOMPARE(saved.count(), 0);
            return;
        }
        const QString path = editing ? kCars + QStringLiteral("/%1").arg(id) : kCars;
        const QList<StubRequest> sent = _fx.requestsTo(path, method);
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(sent.first().body).object();
        // Pins the body to five keys, so an added or lost field is noticed; four of them are
        // checked by value.
        QCOMPARE(body.size(), 5);
        QCOMPARE(body.value(QStringLiteral("matricule")).toString(), matricule);
        QCOMPARE(body.value(QStringLiteral("marque")).toString(), QStringLiteral("Renault"));
        QCOMPARE(body.value(QStringLiteral("prixParJour")).toDouble(), sentPrice);
        QCOMPARE(body.value(QStringLiteral("rentable")), QJsonValue(false));
        // One save bumps the shared counter once, which is how other parts of the application
        // learn of the change.
        QCOMPARE(refresh->carUpdates(), carsBefore + 1);
        QCOMPARE(saved.count(), 1);
        // Two changes: isSaving goes to true when the save starts and back to false when it ends.
        QCOMPARE(saving.count(), 2);
    }

    // The second row covers the ambiguous failure: the client sees an error although the backend
    // has kept the car.
    void saveFailureKeepsTheForm_data()
    {
        QTest::addColumn<bool>("answerLost");
        QTest::addColumn<int>("carsStored");
        QTest::addRow("refused 422") << false << 0;
        QTest::addRow("stored, then the answer lost") << true << 1;
    }

    void saveFailureKeepsTheForm()
    {
        QFETCH(bool, answerLost);
        QFETCH(int, carsStored);
        VoitureController *c = registerAndLoad();
        QVERIFY(c);
        // The plate is the only field filled in, which is enough for the form to be sent.
        c->setMatricule(QStringLiteral("1-A-1"));
        if (answerLost)
            _fx.stub->addFault(StubFault::storedThenDropped(QStringLiteral("POST"), kCars));
        else
            _fx.stub->addFault(StubFault::withStatus(QStringLiteral("POST"), kCars, 422, R"({"hydra:description":"doublon"})"));
        const qsizetype carsBefore = _fx.stub->items(_fx.tenant(), QStringLiteral("voitures")).size();
        QSignalSpy saved(c, &VoitureController::carSaved);
        QCoro::waitFor(c->saveCar());
        QCOMPARE(saved.count(), 0);
        QCOMPARE(_fx.toasts.size(), 1); // the failure, and no success
        QCOMPARE(_fx.errorMessages().size(), 1);
        const QString shown = _fx.errorMessages().first();
        QVERIFY(shown.startsWith(QStringLiteral("Erreur / Échec de l'enregistrement: ")));
        // Compared in both directions: the advice to check before retrying must appear when the
        // answer was lost and must be absent after a plain refusal, where nothing was stored.
        QCOMPARE(shown.endsWith(QStringLiteral(" Vérifiez s'il a été enregistré avant de recommencer.")), answerLost);
        // No automatic retry is allowed, since repeating a POST whose answer was lost could create
        // the car twice.
        QCOMPARE(_fx.requestsTo(kCars, QStringLiteral("POST")).size(), 1);
        QCOMPARE(_fx.stub->items(_fx.tenant(), QStringLiteral("voitures")).size(), carsBefore + carsStored);
        QCOMPARE(c->matricule(), QStringLiteral("1-A-1"));
        QVERIFY(!c->isSaving());
    }

    // The price text keeps one decimal even for whole numbers, so 300 is shown as "300.0".
    void editCarFillsTheForm_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("text");
        QTest::addRow("whole") << 300.0 << "300.0";
        QTest::addRow("half") << 249.5 << "249.5";
        QTest::addRow("zero") << 0.0 << "0.0";
    }
    void editCarFillsTheForm()
    {
        QFETCH(double, price);
        QFETCH(QString, text);
        VoitureController *c = registerAndLoad();
        QVERIFY(c);
        // This car exists only here and was not stored in the stub: the form is filled from the
        // value passed in. rentable is false because an untouched form has it true, so the check
        // can't pass by default.
        const Voiture car = Voiture::fromJson({{QStringLiteral("id"), 4}, {QStringLiteral("matricule"), QStringLiteral("9-H-9")},
                                               {QStringLiteral("prixParJour"), price}, {QStringLiteral("rentable"), false}});
        c->editCar(QVariant::fromValue(car));
        QCOMPARE(c->prix(), text);
        QCOMPARE(c->matricule(), QStringLiteral("9-H-9"));
        QVERIFY(!c->isRentable());
        QVERIFY(c->editedCar().has_value());
        c->resetForm();
        QVERIFY(!c->editedCar());
        QVERIFY(c->prix().isEmpty() && c->isRentable());
    }

    // toastStart holds only the beginning of the text, as the failure message continues with a
    // detail that the table doesn't fix.
    void deleteCarReports_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("toastStart");
        QTest::addColumn<int>("bumps");
        QTest::addRow("deleted") << true << "Succès / Véhicule supprimé" << 1;
        QTest::addRow("unknown car") << false << "Erreur / Impossible de supprimer: " << 0;
    }
    void deleteCarReports()
    {
        QFETCH(bool, exists);
        QFETCH(QString, toastStart);
        QFETCH(int, bumps);
        // For the unknown car nothing is seeded, so 999 matches no record and the store is empty
        // at the end in both rows.
        const qint64 id = exists ? seedCar(1) : 999;
        VoitureController *c = registerAndLoad();
        QVERIFY(c);
        auto *refresh = Registry::instance().find<DataRefreshService>();
        const int before = refresh->carUpdates();
        QCoro::waitFor(c->deleteCar(int(id)));
        QCOMPARE(_fx.requestsTo(kCars + QStringLiteral("/%1").arg(id), QStringLiteral("DELETE")).size(), 1);
        QCOMPARE(_fx.toasts.size(), 1);
        QVERIFY((_fx.toasts.first().title + QStringLiteral(" / ") + _fx.toasts.first().message).startsWith(toastStart));
        // Only a successful delete may announce a change; after the failure the counter keeps its
        // value.
        QCOMPARE(refresh->carUpdates(), before + bumps);
        QCOMPARE(_fx.stub->items(BackOfficeFixture::tenant(), QStringLiteral("voitures")).isEmpty(), true);
    }

    void releasedMidRequestChangesNothing()
    {
        seedCar(1);
        _fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), kCars, 400));
        // Watches the network client, which outlives the controller, so the late reply can still
        // be observed after the removal.
        QSignalSpy answers(_fx.api()->httpClient(), &QNetworkAccessManager::finished);
        // QPointer turns null when the object is destroyed, which makes the destruction itself
        // testable; a plain pointer would dangle.
        QPointer<VoitureController> c = registerWatched();
        QVERIFY(c->isLoading());
        c->filterBySearch(QStringLiteral("x")); // a pending debounce dies with it too
        QVERIFY(Registry::instance().remove<VoitureController>());
        // Carries out any deletion postponed with deleteLater now, so that the controller is gone
        // while its request is still unanswered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!c);
        // The answer comes in and finds nobody; the debounce's time passes without a search.
        QTRY_VERIFY_WITH_TIMEOUT(answers.count() >= 1, 30000);
        // The interval was left at its default here, so the full default time has to pass before a
        // missing search request proves anything.
        QVERIFY(TestWaits::letTimersDueWithin(Debouncer::DefaultIntervalMs));
        QCOMPARE(listRequests().size(), 1);
        QVERIFY(_fx.toasts.isEmpty());
    }
};

// Supplies main with an application object and its event loop support, which timers and network
// replies depend on.
QTEST_MAIN(TestVoitureController)
#include "tst_voiture_controller.moc"
