// An administrator meets a server that drops connections, loses answers and answers late, while
// cashing in a payment, activating a contract and adding a car: every failure is seen where the
// user is, nothing typed is lost, and a record the server made is shown rather than made twice.
#include "api_stub/stub_business_routes.h"
#include "controllers/location/location_detail_controller.h"
#include "controllers/location_form/location_form_controller.h"
#include "controllers/admin/admin_nav_controller.h"
#include "controllers/voiture/voiture_controller.h"
#include "core/navigator.h"
#include "core/services/network_state_controller.h"
#include "signed_in_stub_app.h"
#include "quick_items.h"
#include "test_waits.h"
#include "user_driver.h"

#include <QJsonDocument>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Drives the administrator's screens through the stub server with faults planted on chosen POST
// requests. init() starts a signed-in app, and the helpers seed records and bring the user to the
// detail page or to the wizard's recap. Each test then plants its fault just before the user's
// action, if it needs one, acts through UserDriver, and compares three views: the toasts shown,
// the state of the screen, and what the stub stored or logged. Comparing the stored records with
// the number of POSTs is what tells a lost request from a lost answer, and a recovery from a
// second write.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

using namespace Qt::StringLiterals;

namespace {

using Kind = ToastService::Kind;

// The same path plants the fault and counts the requests afterwards, so a test cannot break one
// endpoint and count another.
const QString kPayments = u"/api/paiements"_s;
const QString kCreateContract = u"/api/admin-direct/create-contract"_s;
// Begins with a space because it is the tail of a longer message; hasErrorEndingWith() compares it
// with the end of the toast, whatever reason stands before it.
const QString kLostAnswerHint = u" Vérifiez s'il a été enregistré avant de recommencer."_s;

class WalkFixture : public SignedInStubApp<WalkFixture>
{
public:
    static constexpr const char *Tenant = "LOST01";
};

} // namespace

class TestWriteFailureWalk : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the class; init() fills it with a new app and stub, and cleanup()
    // stops them, so nothing taken from it may be kept from one test to the next.
    WalkFixture _fx;

    // Dereferences the running app, so it may be called only after init() has started it.
    [[nodiscard]] QQuickWindow *window() const { return _fx.app->window(); }

    /// The administrator layout, shown and settled, as after signing in.
    bool openLayout()
    {
        // Replaces the whole page stack, so a test begins from the layout alone. Failures come
        // back as false because QVERIFY leaves only the function it stands in: the caller has to
        // do the verifying.
        if (!Navigator::instance().offAllNamed(u"/admin-dashboard"_s))
            return false;
        return QTest::qWaitFor([this] { return QuickItems::findShown(window(), u"adminBottomBar"_s) != nullptr; }, 30000)
            && TestWaits::stackSettled(window());
    }

    /// A rental's detail opened over the layout, its first loads in.
    LocationDetailController *openDetail(qint64 rental)
    {
        // The layout has to be there first, since the detail page is pushed on top of it. Null
        // stands for any step that failed or did not finish within its wait.
        if (!openLayout())
            return nullptr;
        Navigator::instance().pushNamed(u"/rental-details"_s, QVariantMap{{u"rental_id"_s, int(rental)}});
        auto *c = Registry::instance().findIfBuilt<LocationDetailController>();
        if (!c || !TestWaits::stackSettled(window()))
            return nullptr;
        // The three loading flags alone would also be down on a controller that holds no rental,
        // so hasRental() is asked as well. Acting before payments and invoices are in would mix
        // the page's first loads with those that follow a write.
        const bool settled = QTest::qWaitFor([c] {
            return c->hasRental() && !c->isLoading() && !c->isLoadingPaiements() && !c->isLoadingFactures();
        }, 30000);
        return settled ? c : nullptr;
    }

    /// An active 10-day rental at 200 a day (2000 due), with one payment of 500.
    qint64 seedRental()
    {
        // The order of seeding matters: the rental refers to the car and the client by path, and
        // the payment to the rental, so each id must exist before it is used. A car with id 3 is
        // written as "/api/voitures/3".
        const qint64 car = _fx.seed(u"voitures"_s, {{"marque", "Dacia"}, {"modele", "Logan"}, {"matricule", "1234-A-5"},
                                                    {"prixParJour", "200.00"}, {"statut", "Louée"}});
        const qint64 client = _fx.seed(u"clients"_s, {{"nom", "Idrissi"}, {"prenom", "Sara"}});
        const qint64 rental = _fx.seed(u"locations"_s, {{"voiture", u"/api/voitures/%1"_s.arg(car)},
                                                        {"client", u"/api/clients/%1"_s.arg(client)},
                                                        {"dateDebut", "2025-01-01T10:00:00Z"},
                                                        {"dateFinPrevue", "2025-01-11T10:00:00Z"},
                                                        {"prixJournalier", "200.00"},
                                                        {"statut", "Actif"}});
        // Leaves 2000 - 500 = 1500 to pay, so the 150 that the tests cash in fits the balance. It
        // also means a rental starts with one stored payment: a count of 1 later means nothing was
        // added, 2 that one was.
        _fx.seed(u"paiements"_s, {{"location", u"/api/locations/%1"_s.arg(rental)},
                                  {"montant", "500.00"},
                                  {"methodePaiement", "espece"},
                                  {"datePaiement", "2025-01-02T10:00:00Z"}});
        return rental;
    }

    /// The stub's payments of a rental.
    [[nodiscard]] QList<QJsonObject> paymentsOf(qint64 rental) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject &payment : _fx.stub->items(WalkFixture::tenant(), u"paiements"_s)) {
            // Compares the whole path, not its ending or a part of it, so rental 1 is not confused
            // with rental 11.
            if (payment.value(u"location"_s).toString() == u"/api/locations/%1"_s.arg(rental))
                found.append(payment);
        }
        return found;
    }

    /// A request of our own, and the log up to it: what the user's action sent came before it.
    QList<StubRequest> requestsUpToMarker()
    {
        const QString marker = u"/api/voitures"_s;
        // The rising number makes each marker unique. The app's own loads of the same path do not
        // carry it, and a marker from an earlier call has a lower number.
        const QVariantMap query{{u"marker"_s, QString::number(++_markers)}};
        try {
            QCoro::waitFor(_fx.api()->get(marker, query));
        } catch (const std::exception &) {
            return {};
        }
        QList<StubRequest> before;
        for (const StubRequest &request : _fx.stub->requests()) {
            // The marker itself is left out of the result, and so is whatever the log holds after
            // it.
            if (request.path == marker && request.queryValue(u"marker"_s) == QString::number(_markers))
                return before;
            before.append(request);
        }
        return {};
    }
    // Not reset by init(): Qt Test runs all tests on one object, so the number keeps growing
    // through the run.
    int _markers = 0;

    // Looks through every toast recorded so far, not just the latest. The reason in the middle of
    // the message is left free, and a caller passes {} for an end it does not want to check.
    [[nodiscard]] bool hasErrorEndingWith(const QString &start, const QString &end) const
    {
        for (const ShownToast &toast : _fx.toasts) {
            if (toast.kind == Kind::Error && toast.message.startsWith(start) && toast.message.endsWith(end))
                return true;
        }
        return false;
    }

    /// The wizard opened over the layout and filled up to its recap (the steps have their own walks):
    /// a client, 1 to 6 June 2024, a car at 300 a day, the declaration ticked.
    LocationFormController *openWizardOnRecap(qint64 *clientId, qint64 *carId)
    {
        // The two ids are written only once the layout is open; before that the caller's values
        // stay as they were.
        if (!openLayout())
            return nullptr;
        *clientId = _fx.seed(u"clients"_s, {{"nom", "Alaoui"}, {"prenom", "Amina"}, {"CIN", "BK1234"}});
        *carId = _fx.seed(u"voitures"_s, {{"marque", "Dacia"}, {"modele", "Sandero"}, {"matricule", "77-B-300"},
                                          {"prixParJour", "300.00"}, {"statut", "Disponible"}});
        Navigator::instance().pushNamed(u"/admin-direct"_s);
        auto *wizard = Registry::instance().findIfBuilt<LocationFormController>();
        if (!wizard || !TestWaits::stackSettled(window()))
            return nullptr;
        // Each choice is made before the nextStep() that leaves its step: client, then dates, then
        // car. The fourth nextStep() passes a step left as it stands and leads to the recap.
        wizard->selectClient(QVariantMap{{u"id"_s, *clientId}, {u"nom"_s, u"Amina Alaoui"_s}});
        wizard->nextStep();
        wizard->setStartDate(QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
        wizard->setPlannedEndDate(QDateTime(QDate(2024, 6, 6), QTime(0, 0)));
        wizard->nextStep();
        // The cars are loaded asynchronously after the dates are set, so the list is awaited until
        // it is filled; looping over it earlier would select nothing.
        if (!QTest::qWaitFor([wizard] { return !wizard->isLoadingCars() && !wizard->availableCarList().isEmpty(); }, 30000))
            return nullptr;
        // The car is picked by its seeded id, from the object the wizard itself loaded. The id is
        // optional and is tested before it is read.
        for (const Voiture &car : wizard->availableCarList()) {
            if (car.id() && *car.id() == *carId)
                wizard->selectCar(QVariant::fromValue(car), 300.0);
        }
        wizard->nextStep();
        wizard->nextStep();
        wizard->setConfirmed(true);
        // The calls above report nothing here, so the step reached is the proof that they worked:
        // a wizard that stopped earlier is returned as null.
        return wizard->currentStep() == LocationFormController::RecapStep ? wizard : nullptr;
    }

private slots:
    // Runs before every test and every data row, so faults, toasts and records from one row do not
    // reach the next. When a check fails here, Qt Test skips the test function.
    void init()
    {
        QVERIFY(_fx.startSignedIn(true, {1280, 900}, {u"ROLE_ADMIN"_s}, installBusinessRoutes));
        // Pages change without animation, which keeps the waits for a settled stack short.
        Navigator::instance().setTransitionMs(0);
    }

    void cleanup()
    {
        // The navigator is a singleton that outlives the app of one test, so its normal duration
        // is put back here, where it happens after a failed test too.
        Navigator::instance().setTransitionMs(Navigator::TransitionMs);
        _fx.stop();
    }

    // The amount "150,50" has a decimal comma. The form must refuse it by itself: error toast, no
    // POST, the one seeded payment still alone, and the text unchanged in the field.
    void cashInRefusesACommaAmount()
    {
        const qint64 rental = seedRental();
        QVERIFY(openDetail(rental));
        UserDriver user(window());
        QVERIFY2(user.press(u"💰 Encaisser"_s), qPrintable(user.error()));
        QVERIFY2(user.type(u"Montant à encaisser (DH)"_s, u"150,50"_s), qPrintable(user.error()));
        // Cleared just before the press, so that the log read below holds only what was sent from
        // then on.
        _fx.stub->clearRequests();
        QVERIFY2(user.press(u"Confirmer"_s), qPrintable(user.error()));

        QTRY_VERIFY(_fx.hasToast(Kind::Error, u"Erreur"_s, u"Veuillez entrer un montant valide"_s));
        // Nothing was sent, and the dialog stays with what was typed.
        const QList<StubRequest> sent = requestsUpToMarker();
        QVERIFY(std::none_of(sent.cbegin(), sent.cend(), [](const StubRequest &r) { return r.method == "POST"_L1; }));
        QCOMPARE(paymentsOf(rental).size(), 1);
        QQuickItem *amount = user.find(u"Montant à encaisser (DH)"_s);
        QVERIFY2(amount, qPrintable(user.error()));
        QCOMPARE(amount->property("text").toString(), u"150,50"_s);
    }

    // Two ways for a payment to fail with nothing stored: the server answers 422 with a reason, or
    // the connection breaks before the body is read. The user must see the same outcome in both.
    void cashInComesBackWithWhatWasTyped_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addRow("refused by the server") << "status";
        QTest::addRow("dropped before the body was read") << "dropped";
    }
    void cashInComesBackWithWhatWasTyped()
    {
        QFETCH(QString, fault);
        const qint64 rental = seedRental();
        QVERIFY(openDetail(rental));
        // The seeded rental still owes 1500, so the refusal of 150 comes from the planted 422 and
        // not from the amount. Only the POST is named, which leaves the loading of the payments
        // alone.
        _fx.stub->addFault(fault == "status"_L1
                               ? StubFault::withStatus(u"POST"_s, kPayments, 422,
                                                       R"({"hydra:description":"montant: trop élevé"})")
                               : StubFault::dropBeforeBody(u"POST"_s, kPayments));
        UserDriver user(window());
        QVERIFY2(user.press(u"💰 Encaisser"_s), qPrintable(user.error()));
        QVERIFY2(user.type(u"Montant à encaisser (DH)"_s, u"150"_s), qPrintable(user.error()));
        // The method from the drop-down's list, by keyboard: two down from "Espèces 💵".
        QVERIFY2(user.press(u"Mode de paiement"_s), qPrintable(user.error()));
        auto *methods = qvariant_cast<QObject *>(user.find(u"Mode de paiement"_s)->property("popup"));
        // The keys are sent only once the list is open, because on a closed drop-down they would
        // go to the control itself. From the first entry, two steps down select the third,
        // "Chèque".
        QTRY_VERIFY(methods && methods->property("opened").toBool());
        user.key(Qt::Key_Down);
        user.key(Qt::Key_Down);
        user.key(Qt::Key_Return);
        QTRY_VERIFY(!methods->property("visible").toBool());
        QCOMPARE(user.find(u"Mode de paiement"_s)->property("displayText").toString(), u"Chèque 📄"_s);
        QVERIFY2(user.type(u"Notes / Observations"_s, u"acompte"_s), qPrintable(user.error()));

        // Taken while the field is on screen, to check later that this same popup opens again
        // rather than another one.
        QPointer<QObject> dialog = UserDriver::popupOf(user.find(u"Montant à encaisser (DH)"_s));
        QVERIFY(dialog);
        QVERIFY2(user.press(u"Confirmer"_s), qPrintable(user.error()));

        // The dialog closed at once; it comes back with the amount, the method and the notes the
        // user had, once the failure is known.
        QTRY_VERIFY2(hasErrorEndingWith(u"Impossible d'enregistrer le versement : "_s, {}),
                     qPrintable(_fx.errorMessages().join(u'\n')));
        QTRY_VERIFY(dialog->property("opened").toBool());
        // A single POST shows that the app did not retry on its own when the dialog came back.
        QCOMPARE(_fx.requestsTo(kPayments, u"POST"_s).size(), 1);
        QQuickItem *amount = user.find(u"Montant à encaisser (DH)"_s);
        QVERIFY2(amount, qPrintable(user.error()));
        QCOMPARE(amount->property("text").toString(), u"150"_s);
        QCOMPARE(user.find(u"Notes / Observations"_s)->property("text").toString(), u"acompte"_s);
        QCOMPARE(user.find(u"Mode de paiement"_s)->property("currentValue").toString(), u"cheque"_s);
        QCOMPARE(paymentsOf(rental).size(), 1);
        QVERIFY(_fx.app->screenshot(u"CashInDialog-reopened-light-fr"_s));
    }

    // Here the payment is stored and only its answer is lost. Reopening the dialog would invite a
    // second payment, so the app must look at the history, say that the payment is there and leave
    // the dialog closed.
    void cashInWhoseAnswerWasLost()
    {
        const qint64 rental = seedRental();
        LocationDetailController *c = openDetail(rental);
        QVERIFY(c);
        _fx.stub->addFault(StubFault::storedThenDropped(u"POST"_s, kPayments));
        UserDriver user(window());
        QVERIFY2(user.press(u"💰 Encaisser"_s), qPrintable(user.error()));
        QVERIFY2(user.type(u"Montant à encaisser (DH)"_s, u"150"_s), qPrintable(user.error()));
        QPointer<QObject> dialog = UserDriver::popupOf(user.find(u"Montant à encaisser (DH)"_s));
        QVERIFY(dialog);
        QVERIFY2(user.press(u"Confirmer"_s), qPrintable(user.error()));

        // The failure is told over the detail page, then what the history says.
        QTRY_VERIFY2(hasErrorEndingWith(u"Impossible d'enregistrer le versement : "_s, kLostAnswerHint),
                     qPrintable(_fx.errorMessages().join(u'\n')));
        QTRY_VERIFY(_fx.hasToast(Kind::Info, u"Information"_s, u"Ce versement a déjà été enregistré."_s));
        // One payment of 150 came in, once; the dialog does not come back to make a second.
        QCOMPARE(_fx.requestsTo(kPayments, u"POST"_s).size(), 1);
        const QList<QJsonObject> stored = paymentsOf(rental);
        // The seeded 500 and the new 150. The amount is read through a variant, so a number and a
        // numeric string such as "150.00" compare alike.
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.last().value(u"montant"_s).toVariant().toDouble(), 150.0);
        // Waits for the reload to end before looking at the dialog; asked earlier, "not open"
        // would hold simply because the app had not decided yet.
        QTRY_VERIFY(!c->isLoading());
        QVERIFY(!dialog->property("opened").toBool());
        QTRY_COMPARE(c->paiementList().size(), 2);
    }

    void activationWhoseAnswerWasLost_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addRow("stored, then dropped") << "stored-then-dropped";
        QTest::addRow("answered after the time-out") << "late";
    }
    // Both rows store the contract without the client learning its id: the connection drops, or
    // the answer comes too late. In either case the wizard must find the contract and offer to
    // show it.
    void activationWhoseAnswerWasLost()
    {
        QFETCH(QString, fault);
        qint64 clientId = 0;
        qint64 carId = 0;
        LocationFormController *wizard = openWizardOnRecap(&clientId, &carId);
        QVERIFY(wizard);
        if (fault == "late"_L1) {
            // Shortened only after the wizard has loaded, so its own requests had the normal time.
            // The client gives up at 1500 ms while the answer takes 4000 ms, 2.5 seconds too late.
            _fx.api()->setTimeoutMs(1500);
            _fx.stub->addFault(StubFault::storedThenLate(u"POST"_s, kCreateContract, 4000));
        } else {
            _fx.stub->addFault(StubFault::storedThenDropped(u"POST"_s, kCreateContract));
        }
        UserDriver user(window());
        QVERIFY2(user.press(u"Activer le contrat ✅"_s), qPrintable(user.error()));

        // The failure shows over the wizard, which stays where it was.
        QTRY_VERIFY2_WITH_TIMEOUT(hasErrorEndingWith(u"Échec de l'activation: "_s, kLostAnswerHint),
                                  qPrintable(_fx.errorMessages().join(u'\n')), 20000);
        QCOMPARE(Navigator::instance().currentRoute(), u"/admin-direct"_s);
        // The contract the server made is found and offered in place of a second activation.
        QTRY_COMPARE_WITH_TIMEOUT(_fx.stub->items(WalkFixture::tenant(), u"locations"_s).size(), 1, 20000);
        // The id comes from the stub's own record, as the client never received it; the toast and
        // the page opened below must both name this same id.
        const qint64 made = _fx.stub->items(WalkFixture::tenant(), u"locations"_s).first().value(u"id"_s).toInteger();
        const QString found = u"Le contrat #%1 a été enregistré par le serveur."_s.arg(made);
        QTRY_VERIFY_WITH_TIMEOUT(_fx.hasToast(Kind::Info, u"Information"_s, found), 20000);
        QVERIFY2(user.find(u"Voir le contrat"_s), qPrintable(user.error()));
        // The activation button has to be gone, not merely joined by the other one: as long as it
        // shows, a second press could make a second contract.
        QVERIFY(!user.isShown(u"Activer le contrat ✅"_s));
        QVERIFY(_fx.app->screenshot(u"NewLocationForm-recovered-light-fr"_s));
        QVERIFY2(user.press(u"Voir le contrat"_s), qPrintable(user.error()));
        QTRY_COMPARE(Navigator::instance().currentRoute(), u"/rental-details"_s);
        QCOMPARE(Navigator::instance().arguments().toMap().value(u"rental_id"_s).toInt(), int(made));
        // One POST and one contract, counted after the detail page has opened, cover the recovery
        // as well as the first press.
        QCOMPARE(_fx.requestsTo(kCreateContract, u"POST"_s).size(), 1);
        QCOMPARE(_fx.stub->items(WalkFixture::tenant(), u"locations"_s).size(), 1);
    }

    // The counterpart of the lost answer: the request broke before its body was read, so there is
    // no contract to find and the button must be usable again.
    void activationThatNeverArrivedStaysOnTheRecap()
    {
        qint64 clientId = 0;
        qint64 carId = 0;
        LocationFormController *wizard = openWizardOnRecap(&clientId, &carId);
        QVERIFY(wizard);
        _fx.stub->addFault(StubFault::dropBeforeBody(u"POST"_s, kCreateContract));
        UserDriver user(window());
        QVERIFY2(user.press(u"Activer le contrat ✅"_s), qPrintable(user.error()));

        // Shown over the wizard although the layout under it is now offline.
        QTRY_VERIFY2(hasErrorEndingWith(u"Échec de l'activation: "_s, {}), qPrintable(_fx.errorMessages().join(u'\n')));
        // The button is judged only after the activation has ended, since its state during the
        // attempt says nothing about the outcome.
        QTRY_VERIFY(!wizard->isActivating());
        QCOMPARE(Navigator::instance().currentRoute(), u"/admin-direct"_s);
        QVERIFY(_fx.stub->items(WalkFixture::tenant(), u"locations"_s).isEmpty());
        // Nothing was made: the user may activate again.
        QQuickItem *activate = user.find(u"Activer le contrat ✅"_s);
        QVERIFY2(activate, qPrintable(user.error()));
        QVERIFY(activate->isEnabled());
        QVERIFY(!user.isShown(u"Voir le contrat"_s));
    }

    void carSheetSurvivesTheOfflineScreen()
    {
        QVERIFY(openLayout());
        Registry::instance().find<AdminNavController>()->changeIndex(AdminNavController::Settings);
        UserDriver user(window());
        QVERIFY2(user.press(u"Nouveau Véhicule"_s), qPrintable(user.error()));
        QVERIFY2(user.type(u"Matricule"_s, u"88-C-400"_s), qPrintable(user.error()));
        QVERIFY2(user.type(u"Marque"_s, u"Renault"_s), qPrintable(user.error()));
        QVERIFY2(user.type(u"Modèle"_s, u"Clio"_s), qPrintable(user.error()));
        QVERIFY2(user.type(u"Prix par jour (DH)"_s, u"280"_s), qPrintable(user.error()));
        // Planted on POST alone, so loading the cars by GET still works. The second save further
        // down counts on this fault striking only the first POST.
        _fx.stub->addFault(StubFault::dropBeforeBody(u"POST"_s, u"/api/voitures"_s));
        QVERIFY2(user.press(u"ENREGISTRER"_s), qPrintable(user.error()));

        // The offline screen covers the page and its sheet; the failure of the write is told.
        QQuickItem *retry = user.find(u"Réessayer"_s);
        QVERIFY2(retry, qPrintable(user.error()));
        QTRY_VERIFY2(hasErrorEndingWith({}, kLostAnswerHint), qPrintable(_fx.errorMessages().join(u'\n')));
        // The sheet is kept under the offline screen, but the user must not be able to get at its
        // fields there. After the retry the same question is asked of every field with the
        // opposite answer expected.
        QVERIFY(!user.reachable(user.findAll(u"Matricule"_s).value(0)));
        QVERIFY(_fx.app->screenshot(u"AdminLayoutView-offline-over-sheet-light-fr"_s));

        QVERIFY2(user.press(u"Réessayer"_s), qPrintable(user.error()));
        // The fields are looked at only once the offline screen has gone, as it would still cover
        // them.
        QVERIFY(user.waitGone(u"Réessayer"_s));
        // The sheet is where the user left it, with every value typed.
        for (const auto &[field, typed] : {std::pair{u"Matricule"_s, u"88-C-400"_s}, std::pair{u"Marque"_s, u"Renault"_s},
                                           std::pair{u"Modèle"_s, u"Clio"_s}, std::pair{u"Prix par jour (DH)"_s, u"280"_s}}) {
            QQuickItem *item = user.find(field);
            QVERIFY2(item, qPrintable(user.error()));
            QVERIFY2(user.reachable(item), qPrintable(field));
            QCOMPARE(item->property("text").toString(), typed);
        }
        // Saved again, it goes through.
        QVERIFY2(user.press(u"ENREGISTRER"_s), qPrintable(user.error()));
        // Reads the stub's cars anew at each call, so QTRY_VERIFY can repeat it until the save has
        // arrived.
        const auto saved = [this] {
            const QList<QJsonObject> cars = _fx.stub->items(WalkFixture::tenant(), u"voitures"_s);
            return std::any_of(cars.cbegin(), cars.cend(),
                               [](const QJsonObject &car) { return car.value(u"matricule"_s) == u"88-C-400"_s; });
        };
        QTRY_VERIFY(saved());
        // The dropped POST and the repeated one. A third would mean that "Réessayer" had sent the
        // write again by itself, besides the user's second press.
        QCOMPARE(_fx.requestsTo(u"/api/voitures"_s, u"POST"_s).size(), 2);
    }
};

// Supplies main() with the application object and runs the private slots. The moc file is included
// after it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestWriteFailureWalk)
#include "tst_write_failure_walk.moc"
