/*
 * Walks the rental wizard through its steps (client, dates, car, finance, recap) against a stub
 * server, from the first search to the activated contract and the pages that follow it. init opens
 * a new wizard with short debounce pauses; a test then either takes the steps by hand or lets
 * fillToRecap do it, and checks the wizard's state, the requests the stub recorded, the toasts and
 * the current route. The order of steps matters, since nextStep moves on only when the current
 * step is complete. Several tests delay or fail a chosen request to pin down what happens with
 * late answers, repeated presses and errors.
 */
#include "wizard_fixture.h"

#include "core/services/data_refresh_service.h"
#include "core/app_error.h"
#include "core/utils/debouncer.h"
#include "data/repositories/location_form_repository.h"

#include <QFile>
#include <QPointer>
#include <qcoro/qcorotask.h>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Keeps the statically linked QML plugin in this binary, as the wizard's pages come from it.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

using W = LocationFormController;

const QString kContract = QStringLiteral("/api/admin-direct/create-contract");
const QString kSearch = QStringLiteral("/api/admin-direct/search-customer");

// Builds a car through the same JSON parsing as a server answer. It is not stored in the stub, so
// it suits tests of the steps and of the price field but not those that send a contract.
Voiture car(qint64 id, double price)
{
    return Voiture::fromJson(QJsonObject{{QStringLiteral("id"), id},
                                         {QStringLiteral("marque"), QStringLiteral("Dacia")},
                                         {QStringLiteral("modele"), QStringLiteral("Logan")},
                                         {QStringLiteral("matricule"), QStringLiteral("1-A-1")},
                                         {QStringLiteral("prixParJour"), price}});
}

// The QFile closes when the function returns, so the bytes are on disk before the caller uses the
// path. The directory deletes its content when it is destroyed, so it has to outlive the upload.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

} // namespace

class TestLocationFormController : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(fx.start());
        wizard = fx.open();
        // If the wizard did not open, the test body is skipped, so the bodies use the pointer
        // unchecked.
        QVERIFY(wizard);
        // Short pauses keep the polling tests quick. Tests that must not have a typed filter start
        // its own request raise the interval again.
        wizard->searchDebouncer()->setInterval(20);
        wizard->maxPriceDebouncer()->setInterval(20);
    }

    void cleanup() { fx.stop(); }

    void datePickerBounds_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("initial");
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<QDateTime>("last");
        // Fixed times keep the rows independent of the clock. No 29 February lies within a year of
        // this date on either side, so 365 days lead to 1 June 2025 and 1 June 2027, both at 9:30.
        const QDateTime now(QDate(2026, 6, 1), QTime(9, 30));
        // Earlier than now on purpose: a picker that opens on the start and one that opens on now
        // give different results.
        const QDateTime start(QDate(2026, 3, 5), QTime(0, 0));
        QTest::addRow("start without a start") << "start" << QDateTime() << now << now.addSecs(-365LL * 86400)
                                               << now.addSecs(365LL * 86400);
        QTest::addRow("start opens on now, not on the start") << "start" << start << now << QDateTime(QDate(2025, 6, 1), QTime(9, 30))
                                                              << QDateTime(QDate(2027, 6, 1), QTime(9, 30));
        // For the end date, the start is both the opening day and the earliest day. The last day
        // still counts from now: 1 June 2027, not a year after 5 March 2026.
        QTest::addRow("end opens on the start") << "end" << start << start << start << QDateTime(QDate(2027, 6, 1), QTime(9, 30));
        // With no start to lean on, now takes its place as opening day and as lower limit, so the
        // end cannot go back a year as the start can.
        QTest::addRow("end without a start") << "end" << QDateTime() << now << now << QDateTime(QDate(2027, 6, 1), QTime(9, 30));
    }

    void datePickerBounds()
    {
        QFETCH(QString, which);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, initial);
        QFETCH(QDateTime, first);
        QFETCH(QDateTime, last);
        // Has to be the same moment as in the data slot, because the expected bounds were worked
        // out from it.
        const QDateTime now(QDate(2026, 6, 1), QTime(9, 30));
        const QVariantMap bounds = LocationFormController::datePickerBounds(which, start, now);
        QCOMPARE(bounds.value(QStringLiteral("initial")).toDateTime(), initial);
        QCOMPARE(bounds.value(QStringLiteral("first")).toDateTime(), first);
        QCOMPARE(bounds.value(QStringLiteral("last")).toDateTime(), last);
    }

    // The offset is added to a start on 10 June 2024, so -2 makes the end 8 June. Mode 0 lets that
    // pass, mode 1 refuses it, and mode 1 still accepts an end on the start day.
    void canProceedPerStep_data()
    {
        QTest::addColumn<int>("dayMode");
        QTest::addColumn<int>("endOffsetDays");
        QTest::addColumn<bool>("datesPass");
        QTest::newRow("standard, end before start: at least one day") << 0 << -2 << true;
        QTest::newRow("mode 1, end before start: refused") << 1 << -2 << false;
        QTest::newRow("mode 1, same day: one day") << 1 << 0 << true;
    }

    void canProceedPerStep()
    {
        QFETCH(int, dayMode);
        QFETCH(int, endOffsetDays);
        QFETCH(bool, datesPass);
        const FixedDayCount mode(dayMode);
        // Set before the dates step, because the day count it supplies decides whether that step
        // lets the user go on.
        CompanyConfigSource::setCurrent(&mode);

        QVERIFY(!wizard->canProceed());
        // With no client chosen, the call changes nothing and the wizard stays on its first step.
        wizard->nextStep();
        QCOMPARE(wizard->currentStep(), int(W::ClientStep));
        wizard->selectClient(QVariantMap{{QStringLiteral("id"), 1}});
        QVERIFY(wizard->canProceed());
        wizard->nextStep();

        const QDateTime start(QDate(2024, 6, 10), QTime(0, 0));
        wizard->setStartDate(start);
        // A start alone is not enough to leave the dates step.
        QVERIFY(!wizard->canProceed());
        wizard->setPlannedEndDate(start.addDays(endOffsetDays));
        QCOMPARE(wizard->canProceed(), datesPass);
        // Three days after the start passes in both modes, so the refused row can also go on to
        // the car step.
        wizard->setPlannedEndDate(start.addDays(3));
        wizard->nextStep();
        QCOMPARE(wizard->currentStep(), int(W::CarStep));

        // A car whose list price is 0 and no typed price: no way on.
        wizard->selectCar(car(9, 0), 0);
        QVERIFY(!wizard->canProceed());
        // The typed price makes up for the list price of 0, so the same car now lets the step
        // pass.
        wizard->setPriceCtrl(QStringLiteral("250"));
        QVERIFY(wizard->canProceed());
        // The first call goes to finance and the second to the recap: finance lets the wizard
        // through with nothing entered.
        wizard->nextStep();
        wizard->nextStep();
        QCOMPARE(wizard->currentStep(), int(W::RecapStep));
        // The recap is complete only once the user has ticked the confirmation.
        QVERIFY(!wizard->canProceed());
        wizard->setConfirmed(true);
        QVERIFY(wizard->canProceed());
        CompanyConfigSource::setCurrent(nullptr);
    }

    void headerJumpsOnlyBack()
    {
        wizard->selectClient(QVariantMap{{QStringLiteral("id"), 1}});
        wizard->nextStep();
        // Step 3 lies ahead of the current step 1, so the jump is ignored; going back to 0 is
        // allowed.
        wizard->goToStep(3);
        QCOMPARE(wizard->currentStep(), 1);
        wizard->goToStep(0);
        QCOMPARE(wizard->currentStep(), 0);
        // Nothing is cleared on the way back.
        QCOMPARE(wizard->selectedClient().toMap().value(QStringLiteral("id")).toInt(), 1);
    }

    void clientSearchNeedsThreeCharactersAndDropsStaleAnswers()
    {
        fx.seedClient(QStringLiteral("Karim Tazi"));
        fx.seedClient(QStringLiteral("Karima Idrissi"));
        // Three characters are just enough for a request, and "Kar" matches both seeded names.
        wizard->searchCustomer(QStringLiteral("Kar"));
        QTRY_COMPARE(wizard->clientResults().size(), 2);
        QCOMPARE(fx.requestsTo(kSearch).size(), 1);

        // Two characters: the results go at once, no request.
        wizard->searchCustomer(QStringLiteral("Ka"));
        // Checked without polling: the list has to be empty as soon as the call returns, not after
        // the debounce pause.
        QVERIFY(wizard->clientResults().isEmpty());
        QVERIFY(!wizard->isSearchingClient());
        QCOMPARE(fx.requestsTo(kSearch).size(), 1);

        // The answer for "Kari" comes after the one for "Tazi": it is dropped.
        fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), kSearch, 500));
        // QCoro tasks start running when they are created, so "Kari" is sent first and meets the
        // delay. Keeping both tasks lets the test await them in the opposite order.
        QCoro::Task<> older = wizard->searchCustomerTask(QStringLiteral("Kari"));
        QCoro::Task<> newer = wizard->searchCustomerTask(QStringLiteral("Tazi"));
        QCoro::waitFor(std::move(newer));
        QCOMPARE(wizard->clientResults().size(), 1);
        // The late answer has to have arrived before the checks below, or they would pass without
        // testing the drop.
        QCoro::waitFor(std::move(older));
        // "Kar", "Kari" and "Tazi" make three, so the older search really went out and it was its
        // answer that was dropped.
        QCOMPARE(fx.requestsTo(kSearch).size(), 3);
        QVERIFY(!wizard->isSearchingClient());
        // "Kari" matches both clients, so two results here would mean that the stale answer had
        // won.
        QCOMPARE(wizard->clientResults().size(), 1);
        QCOMPARE(wizard->clientResults().constFirst().toMap().value(QStringLiteral("nom")).toString(),
                 QStringLiteral("Karim Tazi"));
    }

    void clientSearchFailureKeepsResults()
    {
        fx.seedClient(QStringLiteral("Salma Bennani"));
        wizard->searchCustomer(QStringLiteral("Salma"));
        QTRY_COMPARE(wizard->clientResults().size(), 1);
        fx.stub->addFault(StubFault::withStatus(QStringLiteral("GET"), kSearch, 500));
        // Four characters, so the request is sent and meets the 500. The earlier result has to
        // survive that failure, while the searching flag still goes back to false.
        wizard->searchCustomer(QStringLiteral("Salm"));
        QTRY_VERIFY(!fx.errorMessages().isEmpty());
        QVERIFY(fx.errorMessages().constFirst().startsWith(QStringLiteral("Erreur / Recherche échouée: ")));
        QTRY_VERIFY(!wizard->isSearchingClient());
        QCOMPARE(wizard->clientResults().size(), 1);
    }

    void selectClientResetsOverride()
    {
        // The override was given before this client was chosen. It must not carry over, or the
        // next blacklisted client would pass on a consent meant for somebody else.
        wizard->setBlacklistOverride(true);
        wizard->selectClient(QVariantMap{{QStringLiteral("id"), 4}, {QStringLiteral("estBlackliste"), true}});
        QVERIFY(!wizard->blacklistOverride());
    }

    void carQueryAndLoadedOnce()
    {
        fx.seedCar(QStringLiteral("Dacia"), 250);
        wizard->selectClient(QVariantMap{{QStringLiteral("id"), 1}});
        wizard->nextStep();
        wizard->setStartDate(QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
        wizard->setPlannedEndDate(QDateTime(QDate(2024, 6, 4), QTime(0, 0)));
        // Entering the car step is what starts the first load; the test makes no fetch call of its
        // own.
        wizard->nextStep();
        QTRY_COMPARE(wizard->availableCarList().size(), 1);
        const QList<StubRequest> first = fx.requestsTo(QStringLiteral("/api/voitures"), QStringLiteral("GET"));
        QCOMPARE(first.size(), 1);
        // The dates go out as local date and time with milliseconds and no zone suffix.
        QCOMPARE(first.constFirst().queryValue(QStringLiteral("available_from")), QStringLiteral("2024-06-01T00:00:00.000"));
        QCOMPARE(first.constFirst().queryValue(QStringLiteral("available_to")), QStringLiteral("2024-06-04T00:00:00.000"));
        QCOMPARE(first.constFirst().queryValue(QStringLiteral("statut")), QStringLiteral("Disponible"));
        // Empty filters are left out of the query altogether, not sent as empty values.
        QVERIFY(!first.constFirst().hasQuery(QStringLiteral("search")));
        QVERIFY(!first.constFirst().hasQuery(QStringLiteral("prixParJour[lte]")));
        QVERIFY(!first.constFirst().hasQuery(QStringLiteral("itemsPerPage")));

        // Back to the dates and on again: the cars loaded stay, no new request.
        wizard->previousStep();
        wizard->setPlannedEndDate(QDateTime(QDate(2024, 6, 5), QTime(0, 0)));
        wizard->nextStep();
        QCOMPARE(fx.requestsTo(QStringLiteral("/api/voitures"), QStringLiteral("GET")).size(), 1);

        // Filters go trimmed, each after its own pause.
        wizard->setCarSearchCtrl(QStringLiteral("  Dac  "));
        wizard->setMaxPriceCtrl(QStringLiteral(" 400 "));
        // Both fields were set before the event loop ran again, so whichever pause ends first, the
        // request can already carry both filters. One or two requests may follow, which is why
        // this asks for at least two in total.
        QTRY_VERIFY(fx.requestsTo(QStringLiteral("/api/voitures"), QStringLiteral("GET")).size() >= 2);
        QTRY_VERIFY(!wizard->isLoadingCars());
        const StubRequest last = fx.requestsTo(QStringLiteral("/api/voitures"), QStringLiteral("GET")).constLast();
        QCOMPARE(last.queryValue(QStringLiteral("search")), QStringLiteral("Dac"));
        QCOMPARE(last.queryValue(QStringLiteral("prixParJour[lte]")), QStringLiteral("400"));
        // The end date changed earlier without a reload shows up here, in the next request that is
        // sent.
        QCOMPARE(last.queryValue(QStringLiteral("available_to")), QStringLiteral("2024-06-05T00:00:00.000"));
        // Trimming applies to the query alone; the field keeps the spaces the user typed.
        QCOMPARE(wizard->carSearchText(), QStringLiteral("  Dac  "));
    }

    // With a limit of 300 the car at 300 stays and the one at 301 goes, so the limit itself is
    // included. The expected names follow the order in which the cars are seeded.
    void availabilityAndPriceFilters_data()
    {
        QTest::addColumn<QString>("maxPrice");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("any price") << QString() << QStringList{"Cancelled", "Before", "After", "Free"};
        QTest::newRow("at most 300") << QStringLiteral("300") << QStringList{"Cancelled", "Before"};
    }

    void availabilityAndPriceFilters()
    {
        QFETCH(QString, maxPrice);
        QFETCH(QStringList, offered);
        // Stores a rental in the stub that refers to its car by API path, as the server's own
        // objects do, and not by a bare id.
        const auto rental = [&](qint64 carId, const QString &start, const QString &end, const QString &status) {
            fx.seed(QStringLiteral("locations"), {{QStringLiteral("voiture"), QStringLiteral("/api/voitures/%1").arg(carId)},
                                                  {QStringLiteral("dateDebut"), start},
                                                  {QStringLiteral("dateFinPrevue"), end},
                                                  {QStringLiteral("statut"), status}});
        };
        // The period asked for: 10 to 15 June 2024.
        rental(fx.seedCar(QStringLiteral("Overlapping"), 250), QStringLiteral("2024-06-14T09:00:00"),
               QStringLiteral("2024-06-20T09:00:00"), QStringLiteral("Actif"));
        // Lies fully inside the period, but a cancelled rental does not hold the car.
        rental(fx.seedCar(QStringLiteral("Cancelled"), 250), QStringLiteral("2024-06-11T09:00:00"),
               QStringLiteral("2024-06-12T09:00:00"), QStringLiteral("Annulée"));
        // Ends on the 9th, a day before the period begins. Its price is exactly the limit of the
        // second row.
        rental(fx.seedCar(QStringLiteral("Before"), 300), QStringLiteral("2024-06-01T09:00:00"),
               QStringLiteral("2024-06-09T09:00:00"), QStringLiteral("Terminé"));
        // Starts on the 16th, a day after the period ends, and costs 1 more than the limit.
        rental(fx.seedCar(QStringLiteral("After"), 301), QStringLiteral("2024-06-16T09:00:00"),
               QStringLiteral("2024-06-18T09:00:00"), QStringLiteral("Actif"));
        fx.seedCar(QStringLiteral("Free"), 450);
        // Has no rental at all and is the cheapest, so its own status is what keeps it off the
        // list in both rows.
        fx.seedCar(QStringLiteral("Rented"), 200, {{QStringLiteral("statut"), QStringLiteral("Louée")}});
        wizard->setStartDate(QDateTime(QDate(2024, 6, 10), QTime(0, 0)));
        wizard->setPlannedEndDate(QDateTime(QDate(2024, 6, 15), QTime(0, 0)));
        // Ten minutes, then a cancel: typing the price must not start a second load beside the one
        // awaited below.
        wizard->maxPriceDebouncer()->setInterval(600000);
        wizard->setMaxPriceCtrl(maxPrice);
        wizard->maxPriceDebouncer()->cancel();
        // Called directly, so the wizard need not leave its first step; the dates and the price
        // limit are enough for the query.
        QCoro::waitFor(wizard->fetchAvailableCars(true));
        QStringList names;
        for (const Voiture &car : wizard->availableCarList())
            names << car.marque();
        QCOMPARE(names, offered);
    }

    void contractWithoutClientOrCarIsRefused_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("client") << QStringLiteral("client_id");
        QTest::newRow("car") << QStringLiteral("voiture_id");
    }

    void contractWithoutClientOrCarIsRefused()
    {
        QFETCH(QString, missing);
        // Starts from a complete body and takes out one key, so a refusal can only be due to that
        // key.
        QVariantMap body{{QStringLiteral("client_id"), fx.seedClient(QStringLiteral("Nora"))},
                         {QStringLiteral("voiture_id"), fx.seedCar(QStringLiteral("Kia"), 200)},
                         {QStringLiteral("date_debut"), QStringLiteral("2024-06-01T00:00:00.000")},
                         {QStringLiteral("date_fin_prevue"), QStringLiteral("2024-06-03T00:00:00.000")}};
        body.remove(missing);
        bool refused = false;
        // A lambda coroutine reads its captures from the lambda object while it runs, so the
        // lambda has a name and stays alive until waitFor returns. Calling a temporary lambda here
        // would leave the captures dangling after the first suspension.
        auto attempt = [&]() -> QCoro::Task<> {
            try {
                QCoro::Task<QJsonObject> creating = Registry::instance().find<LocationFormRepository>()->createContract(body);
                co_await std::move(creating);
            } catch (const AppError &) {
                refused = true;
            }
        };
        QCoro::Task<> running = attempt();
        QCoro::waitFor(std::move(running));
        QVERIFY(refused);
        QCOMPARE(fx.stub->items(fx.tenant(), QStringLiteral("locations")).size(), 0);
        // Shows that the request was sent and refused by the answer, not stopped before it left.
        QCOMPARE(fx.stub->lastRequest().path, kContract);
    }

    void carPagingAndStaleResetPages()
    {
        // Names run from Car00 to Car44 with two digits, so a search for "Car0" matches ten of
        // them and "Car44" exactly one. Prices run from 200 to 244.
        for (int i = 0; i < 45; ++i)
            fx.seedCar(QStringLiteral("Car%1").arg(i, 2, 10, QLatin1Char('0')), 200 + i);
        wizard->selectClient(QVariantMap{{QStringLiteral("id"), 1}});
        wizard->nextStep();
        wizard->setStartDate(QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
        wizard->setPlannedEndDate(QDateTime(QDate(2024, 6, 4), QTime(0, 0)));
        wizard->nextStep();
        // The first page holds 30 of the 45 cars. carPage already names the page to ask for next,
        // hence 2.
        QTRY_COMPARE(wizard->availableCarList().size(), 30);
        QVERIFY(wizard->hasMoreCars());
        QCOMPARE(wizard->carPage(), 2);
        // Scrolled to within 200 px of the end: the rest.
        wizard->carGridScrolled(1000, 1300, 150);
        QTRY_COMPARE(wizard->availableCarList().size(), 45);
        QVERIFY(!wizard->hasMoreCars());
        // With nothing left to load the call has no effect: the total stays at the two page
        // requests.
        wizard->loadMoreCars();
        QCOMPARE(fx.requestsTo(QStringLiteral("/api/voitures"), QStringLiteral("GET")).size(), 2);

        // A reset while an older reset's page is on its way: only the newer query lands.
        wizard->searchDebouncer()->setInterval(600000);
        fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), QStringLiteral("/api/voitures"), 500));
        wizard->setCarSearchCtrl(QStringLiteral("Car0"));
        // Sent first, so it meets the delay and its answer arrives after the one for "Car44".
        QCoro::Task<> older = wizard->fetchAvailableCars(true);
        wizard->setCarSearchCtrl(QStringLiteral("Car44"));
        QCoro::Task<> newer = wizard->fetchAvailableCars(true);
        wizard->searchDebouncer()->cancel();
        QCoro::waitFor(std::move(newer));
        QCOMPARE(wizard->availableCarList().size(), 1);
        QCoro::waitFor(std::move(older));
        // Two pages and two resets. The older reset did reach the stub, so its answer was dropped
        // on arrival and not held back.
        QCOMPARE(fx.requestsTo(QStringLiteral("/api/voitures"), QStringLiteral("GET")).size(), 4);
        // Still one car after the late answer; taking that in would have put the "Car0" matches in
        // the list.
        QCOMPARE(wizard->availableCarList().size(), 1);
        QCOMPARE(wizard->availableCarList().constFirst().marque(), QStringLiteral("Car44"));
        QVERIFY(!wizard->isLoadingCars());
    }

    // The field shows whole numbers with halves rounded up, while the exact value is kept for the
    // contract: 299.5 shows as 300 but is sent as 299.5.
    void selectCarKeepsExactPrice_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("shown");
        QTest::newRow("299.5") << 299.5 << QStringLiteral("300");
        QTest::newRow("287.5") << 287.5 << QStringLiteral("288");
        QTest::newRow("whole") << 350.0 << QStringLiteral("350");
    }

    void selectCarKeepsExactPrice()
    {
        QFETCH(double, price);
        QFETCH(QString, shown);
        QVERIFY(fx.fillToRecap(wizard, 300));
        // Going back keeps the chosen car, so it can be read and selected again at another price.
        wizard->goToStep(W::CarStep);
        // A copy, because selectCar replaces the car that the wizard holds.
        const Voiture chosen = *wizard->selectedCar();
        wizard->selectCar(chosen, price);
        QCOMPARE(wizard->priceCtrl(), shown);
        QCOMPARE(wizard->negotiatedPrice(), price);
        // Two steps, through finance to the recap, from where the contract is activated.
        wizard->nextStep();
        wizard->nextStep();
        wizard->activateContract();
        QTRY_COMPARE(fx.contractBodies().size(), 1);
        QCOMPARE(fx.contractBodies().constFirst().value(QStringLiteral("prix_override")).toDouble(), price);
        // Typing afterwards uses the typed value; text that is not a number falls back to the car's price.
        wizard->setPriceCtrl(QStringLiteral("275"));
        // Once the user types, the kept exact price no longer counts.
        QCOMPARE(wizard->negotiatedPrice(), 275.0);
        wizard->setPriceCtrl(QStringLiteral("abc"));
        QCOMPARE(wizard->negotiatedPrice(), 300.0);
    }

    void carConfirmation()
    {
        const Voiture first = car(1, 300);
        const Voiture other = car(2, 420);
        wizard->selectClient(QVariantMap{{QStringLiteral("id"), 1}});
        wizard->nextStep();
        wizard->setStartDate(QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
        wizard->setPlannedEndDate(QDateTime(QDate(2024, 6, 3), QTime(0, 0)));
        wizard->nextStep();

        // Preparing the dialog puts the car's list price in the field but does not select the car.
        wizard->prepareCarConfirmation(QVariant::fromValue(first));
        QCOMPARE(wizard->priceCtrl(), QStringLiteral("300"));
        wizard->setPriceCtrl(QStringLiteral("287,5"));
        // Unlike the amounts on the finance step, the price does not accept a comma: it is refused
        // with the message for a price not above 0, and no car gets selected.
        QVERIFY(!wizard->confirmCar(QVariant::fromValue(first)));
        QVERIFY(fx.hasToast(ToastService::Kind::Warning, QStringLiteral("Prix invalide"),
                            QStringLiteral("Le prix journalier doit être supérieur à 0 DH.")));
        QVERIFY(!wizard->selectedCar());
        // Outer spaces do no harm. A successful confirmCar selects the car and moves the wizard to
        // the finance step in one go.
        wizard->setPriceCtrl(QStringLiteral(" 287.5 "));
        QVERIFY(wizard->confirmCar(QVariant::fromValue(first)));
        QCOMPARE(wizard->currentStep(), int(W::FinanceStep));
        QCOMPARE(wizard->negotiatedPrice(), 287.5);

        // Reopening the selected car keeps the negotiated price in the field.
        wizard->prepareCarConfirmation(QVariant::fromValue(first));
        // The field shows 287.5 rounded to a whole number.
        QCOMPARE(wizard->priceCtrl(), QStringLiteral("288"));
        // Another car's dialog, then "Annuler": its list price stays in the field.
        wizard->prepareCarConfirmation(QVariant::fromValue(other));
        QCOMPARE(wizard->priceCtrl(), QStringLiteral("420"));
        QCOMPARE(*wizard->selectedCar()->id(), 1);
        QCOMPARE(wizard->negotiatedPrice(), 420.0);
    }

    // Covers how the typed texts become JSON: empty amounts go as 0, an empty reference as null,
    // and a comma counts as the decimal sign, so "1500,5" is sent as 1500.5.
    void contractBody_data()
    {
        QTest::addColumn<QString>("advance");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("noGuarantee");
        QTest::addColumn<QJsonObject>("expected");
        QTest::newRow("nothing typed") << QString() << QString() << QString() << false
                                       << QJsonObject{{QStringLiteral("montant_avance"), 0},
                                                      {QStringLiteral("valeur_caution"), 0},
                                                      {QStringLiteral("numero_caution"), QJsonValue::Null}};
        QTest::newRow("comma amounts, reference untrimmed")
            << QStringLiteral("500,5") << QStringLiteral("1500,5") << QStringLiteral(" AB 12 ") << false
            << QJsonObject{{QStringLiteral("montant_avance"), 500.5},
                           {QStringLiteral("valeur_caution"), 1500.5},
                           {QStringLiteral("numero_caution"), QStringLiteral(" AB 12 ")}};
        // Dropping the guarantee clears its value, reference and files, but the advance of 200 is
        // a payment and stays.
        QTest::newRow("no guarantee after entries")
            << QStringLiteral("200") << QStringLiteral("1500") << QStringLiteral("REF") << true
            << QJsonObject{{QStringLiteral("montant_avance"), 200},
                           {QStringLiteral("valeur_caution"), 0},
                           {QStringLiteral("numero_caution"), QJsonValue::Null},
                           {QStringLiteral("type_caution"), QStringLiteral("Aucune garantie")}};
    }

    void contractBody()
    {
        QFETCH(QString, advance);
        QFETCH(QString, value);
        QFETCH(QString, reference);
        QFETCH(bool, noGuarantee);
        QFETCH(QJsonObject, expected);
        QTemporaryDir dir;
        QVERIFY(fx.fillToRecap(wizard));
        wizard->setAdvanceCtrl(advance);
        wizard->setGuaranteeValueCtrl(value);
        wizard->setGuaranteeRefCtrl(reference);
        // The last value is the size in bytes: "%PDF-1.4" has 8.
        wizard->addGuaranteeFile({QStringLiteral("scan.pdf"), writeFile(dir, QStringLiteral("scan.pdf"), "%PDF-1.4"), 8});
        // Set after the entries, so that the row tests the clearing of data already typed and not
        // just an untouched form.
        if (noGuarantee)
            wizard->setCautionType(W::NoGuarantee);
        wizard->activateContract();
        QTRY_COMPARE(fx.contractBodies().size(), 1);
        const QJsonObject body = fx.contractBodies().constFirst();
        // The count catches an extra key and the loop below a missing one.
        QCOMPARE(QStringList(body.keys()).size(), W::contractKeys().size());
        for (const QString &key : W::contractKeys())
            QVERIFY2(body.contains(key), qPrintable(key));
        // The dates come from fillToRecap: 1 to 6 June 2024, which is five days.
        QCOMPARE(body.value(QStringLiteral("date_debut")).toString(), QStringLiteral("2024-06-01T00:00:00.000"));
        QCOMPARE(body.value(QStringLiteral("date_fin_prevue")).toString(), QStringLiteral("2024-06-06T00:00:00.000"));
        QCOMPARE(body.value(QStringLiteral("methode_paiement")).toString(), QStringLiteral("Espèces"));
        QCOMPARE(body.value(QStringLiteral("prix_override")).toDouble(), 300.0);
        // JSON has one number type, which Qt reports as double; the point is that the ids are not
        // sent as strings.
        QVERIFY(body.value(QStringLiteral("client_id")).isDouble());
        QVERIFY(body.value(QStringLiteral("voiture_id")).isDouble());
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(body.value(it.key()), it.value());
        // Without a guarantee the file is not merely left out of the contract: it is not uploaded
        // either.
        QCOMPARE(body.value(QStringLiteral("images_caution")).toArray().size(), noGuarantee ? 0 : 1);
        QCOMPARE(fx.requestsTo(QStringLiteral("/api/upload"), QStringLiteral("POST")).size(), noGuarantee ? 0 : 1);
    }

    void lettersInAnAmountRefuseTheStep()
    {
        QVERIFY(fx.fillToRecap(wizard));
        wizard->goToStep(W::FinanceStep);
        // The last two characters are the letter O, not zeros, so the text is not a number.
        wizard->setGuaranteeValueCtrl(QStringLiteral("15OO"));
        QVERIFY(!wizard->canProceed());
        wizard->nextStep();
        QCOMPARE(wizard->currentStep(), int(W::FinanceStep));
        // canProceed and nextStep together give one toast, so asking whether the step is complete
        // does not pile up messages.
        QCOMPARE(fx.toasts.size(), 1);
        QCOMPARE(fx.toasts.constFirst().title, QString::fromLatin1(FormController::InvalidNumberTitle));
        QVERIFY(fx.toasts.constFirst().message.contains(QStringLiteral("Valeur de la caution/garantie (DH)")));
        // Activation has its own check and does not rely on the steps having been passed: called
        // from the finance step, it ends without sending a contract.
        wizard->activateContract();
        QVERIFY(StubbedApp::waitUntil([&] { return !wizard->isActivating(); }));
        QVERIFY(fx.contractBodies().isEmpty());
    }

    void failedDocumentIsNamedAndLeftOut()
    {
        QTemporaryDir dir;
        QVERIFY(fx.fillToRecap(wizard));
        wizard->addGuaranteeFile({QStringLiteral("a.pdf"), writeFile(dir, QStringLiteral("a.pdf"), "%PDF-a"), 6});
        // The second one is gone from the disk by the time it is sent.
        wizard->addGuaranteeFile({QStringLiteral("b.jpg"), dir.filePath(QStringLiteral("missing.jpg")), 10});
        wizard->addGuaranteeFile({QStringLiteral("c.png"), writeFile(dir, QStringLiteral("c.png"), "png-c"), 5});
        // Records progress and status at each signal, because the overlay is reset again by the
        // time the contract has been sent.
        QList<QPair<double, QString>> overlay;
        connect(wizard, &W::uploadChanged, this,
                [&] { overlay.append({wizard->uploadProgress(), wizard->uploadStatus()}); });
        wizard->activateContract();
        QTRY_COMPARE(fx.contractBodies().size(), 1);
        const QJsonArray urls = fx.contractBodies().constFirst().value(QStringLiteral("images_caution")).toArray();
        // The failed upload does not stop the contract, which goes out with the two addresses that
        // were obtained.
        QCOMPARE(urls.size(), 2);
        // One signal for each of the three documents and one for the reset. The failed document
        // counts as a step too, so the progress runs 1/3, 2/3, 1 and then back to 0.
        QCOMPARE(overlay.size(), 4);
        QCOMPARE(overlay.at(0).first, 1.0 / 3);
        QCOMPARE(overlay.at(0).second, QStringLiteral("Envoi du document de garantie 1 sur 3..."));
        QCOMPARE(overlay.at(1).first, 2.0 / 3);
        QCOMPARE(overlay.at(2).first, 1.0);
        QCOMPARE(overlay.at(2).second, QStringLiteral("Envoi du document de garantie 3 sur 3..."));
        QCOMPARE(overlay.at(3).first, 0.0);
        QVERIFY(fx.hasToast(ToastService::Kind::Warning, QStringLiteral("Attention"),
                            QStringLiteral("Documents de garantie non envoyés: b.jpg")));
    }

    // A missing receipt number is shown as "---" and the dialog still opens. A missing rental id
    // means no dialog, since its buttons need the id to open their pages.
    void activationAnswers_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("full answer") << QJsonObject{{QStringLiteral("location_id"), 42}, {QStringLiteral("numero_recu"), QStringLiteral("REC-9")}}
                                     << QStringLiteral("REC-9") << true;
        QTest::newRow("no receipt number") << QJsonObject{{QStringLiteral("location_id"), 42}} << QStringLiteral("---") << true;
        QTest::newRow("no rental id") << QJsonObject{{QStringLiteral("numero_recu"), QStringLiteral("REC-9")}}
                                      << QStringLiteral("REC-9") << false;
    }

    void activationAnswers()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, receipt);
        QFETCH(bool, dialog);
        QVERIFY(fx.fillToRecap(wizard));
        auto *refresh = Registry::instance().find<DataRefreshService>();
        // The spies have to exist before the activation, because they record only what is emitted
        // after they are created.
        QSignalSpy rentals(refresh, &DataRefreshService::rentalUpdatesChanged);
        QSignalSpy cars(refresh, &DataRefreshService::carUpdatesChanged);
        QSignalSpy dashboard(refresh, &DataRefreshService::dashboardUpdatesChanged);
        // The stub answers the contract request with the row's object, so the id 42 can be
        // expected exactly.
        fx.stub->addFault(StubFault::wrongType(QStringLiteral("POST"), kContract, answer));
        QPointer<W> guard(wizard);
        wizard->activateContract();
        QTRY_VERIFY(fx.hasToast(ToastService::Kind::Success, QStringLiteral("Succès ✅"),
                                QStringLiteral("Contrat activé - Reçu N°: ") + receipt));
        // One signal each for rentals, cars and the dashboard, even when the answer has no rental
        // id.
        QCOMPARE(rentals.size(), 1);
        QCOMPARE(cars.size(), 1);
        QCOMPARE(dashboard.size(), 1);
        if (dialog) {
            // The dialog opens over the wizard, whose route stays current; the buttons are what
            // leave it.
            QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-direct"));
            QVERIFY(wizard->postActivationOpen());
            QCOMPARE(wizard->postActivationRentalId(), 42);
            QCOMPARE(wizard->postActivationReceipt(), receipt);
            QVERIFY(!wizard->isActivating());
        } else {
            // With no dialog to wait for, the wizard closes by itself and the home page below
            // comes back.
            QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"));
        }
    }

    void activationErrors_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        // What reaches the wizard is the request layer's message for the answer.
        QTest::newRow("server description") << 422
                                            << QByteArray(R"({"@type":"hydra:Error","hydra:description":"Véhicule déjà loué"})")
                                            << QStringLiteral("Véhicule déjà loué");
        // When the whole answer is a web page, none of its markup reaches the user, just the
        // status.
        QTest::newRow("html page") << 500 << QByteArray("<!DOCTYPE html><html><body>Oops</body></html>")
                                   << QStringLiteral("Erreur serveur (500)");
        // Here the markup sits in a proper JSON answer. The text shown is the one that
        // activationErrorText gives for html.
        QTest::newRow("html in the description") << 500
                                                 << QByteArray(R"({"hydra:description":"<html> proxy error"})")
                                                 << QStringLiteral("Erreur serveur (500). Veuillez contacter l'administrateur.");
    }

    void activationErrors()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        QVERIFY(fx.fillToRecap(wizard));
        // The content type follows the body's first character, so the web page is sent as html and
        // the others as JSON-LD.
        const QByteArray type = body.startsWith("<") ? QByteArray("text/html") : QByteArray("application/ld+json");
        fx.stub->addFault(StubFault::withStatus(QStringLiteral("POST"), kContract, status, body, type));
        wizard->activateContract();
        QTRY_VERIFY(!fx.errorMessages().isEmpty());
        QCOMPARE(fx.errorMessages().constFirst(), QStringLiteral("Erreur / Échec de l'activation: ") + shown);
        QVERIFY(!wizard->isActivating());
        // After a failure the wizard stays on the recap and does not count as activated, so the
        // user can press again.
        QCOMPARE(wizard->currentStep(), int(W::RecapStep));
        QVERIFY(!wizard->contractActivated());
    }

    // The violation text is looked for first, so it wins when a message contains both. A text with
    // neither mark is shown unchanged.
    void activationErrorText_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("shown");
        QTest::newRow("violations") << QStringLiteral("ConstraintViolationList: x")
                                    << QStringLiteral("Certaines données sont invalides ou manquantes. Veuillez vérifier les étapes précédentes.");
        QTest::newRow("both") << QStringLiteral("<html> ConstraintViolationList")
                              << QStringLiteral("Certaines données sont invalides ou manquantes. Veuillez vérifier les étapes précédentes.");
        QTest::newRow("html") << QStringLiteral("<!DOCTYPE html><html>")
                              << QStringLiteral("Erreur serveur (500). Veuillez contacter l'administrateur.");
        QTest::newRow("other") << QStringLiteral("Voiture not found") << QStringLiteral("Voiture not found");
    }

    // The function gets the message text alone, so the 500 in its html answer is fixed wording and
    // not the status of the request.
    void activationErrorText()
    {
        QFETCH(QString, failure);
        QFETCH(QString, shown);
        QCOMPARE(W::activationErrorText(failure), shown);
    }

    // Presses the button twice more, once while the first request is on its way and once after it
    // has succeeded. Both have to be ignored, or the same rental would be stored twice.
    void noSecondContract()
    {
        QVERIFY(fx.fillToRecap(wizard));
        // The 400 ms keep the first request open long enough for the second press to fall within
        // it.
        fx.stub->addFault(StubFault::delay(QStringLiteral("POST"), kContract, 400));
        wizard->activateContract();
        QTRY_VERIFY(wizard->isActivating());
        wizard->activateContract();
        QTRY_VERIFY(wizard->contractActivated());
        QVERIFY(!wizard->isActivating());
        // The dialog's receipt leaves the wizard live under the preview: a new press does nothing.
        wizard->activateContract();
        QVERIFY(StubbedApp::waitUntil([&] { return !wizard->isActivating(); }));
        // Counts the requests sent as well as the rentals stored: a second request would be wrong
        // even if the server refused it.
        QCOMPARE(fx.contractBodies().size(), 1);
        QCOMPARE(fx.stub->items(fx.tenant(), QStringLiteral("locations")).size(), 1);
    }

    // Depth 2 means that the new page has taken the wizard's place above the home page. Finish
    // clears the stack, so the dashboard is alone at depth 1 and gets no arguments.
    void dialogRoutes_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariant>("args");
        QTest::addColumn<int>("depth");
        QTest::newRow("inspection") << QStringLiteral("goToInspection") << QStringLiteral("/etat-des-lieux")
                                    << QVariant(QVariantMap{{QStringLiteral("location_id"), 1}}) << 2;
        QTest::newRow("details") << QStringLiteral("goToDetails") << QStringLiteral("/rental-details")
                                 << QVariant(QVariantMap{{QStringLiteral("rental_id"), 1}}) << 2;
        QTest::newRow("finish") << QStringLiteral("finish") << QStringLiteral("/admin-dashboard") << QVariant() << 1;
    }

    void dialogRoutes()
    {
        QFETCH(QString, button);
        QFETCH(QString, route);
        QFETCH(QVariant, args);
        QFETCH(int, depth);
        QVERIFY(fx.fillToRecap(wizard));
        wizard->activateContract();
        QTRY_VERIFY(wizard->postActivationOpen());
        // Read before the button is pressed, because the wizard goes away with its route.
        const int rentalId = wizard->postActivationRentalId();
        QVERIFY(rentalId > 0);
        QPointer<W> guard(wizard);
        // Calls the slot by its name, as the row gives it; the name has to match a method known to
        // the meta-object system.
        QMetaObject::invokeMethod(wizard, button.toLatin1().constData());
        QCOMPARE(Navigator::instance().currentRoute(), route);
        QCOMPARE(Navigator::instance().depth(), depth);
        if (args.isValid()) {
            QVariantMap expected = args.toMap();
            // The row supplies the argument's key, and the real id is known only after the
            // activation, so it is put in here.
            expected.insert(expected.firstKey(), rentalId);
            QCOMPARE(Navigator::instance().arguments().toMap(), expected);
            // A map comparison can treat equal numbers of different types as equal, so the type is
            // checked on its own: the id has to be an int.
            QCOMPARE(Navigator::instance().arguments().toMap().first().metaType(), QMetaType::fromType<int>());
        }
        // The wizard's route is gone, and its controller with it.
        QTRY_VERIFY(!Registry::instance().findIfBuilt<W>());
    }

    void receiptThenInspection()
    {
        QVERIFY(fx.fillToRecap(wizard));
        // An advance above 0 is needed for the stored payment checked below.
        wizard->setAdvanceCtrl(QStringLiteral("500"));
        wizard->setPaymentMethod(QStringLiteral("Carte bancaire"));
        wizard->activateContract();
        QTRY_VERIFY(wizard->postActivationOpen());
        const int rentalId = wizard->postActivationRentalId();
        // The stub keeps the advance as the rental's "avance" and as its first payment.
        const std::optional<QJsonObject> stored = fx.stub->item(fx.tenant(), QStringLiteral("locations"), rentalId);
        QVERIFY(stored);
        QCOMPARE(stored->value(QStringLiteral("statut")).toString(), QStringLiteral("Actif"));
        // The amount is stored as text with two decimals, so 500 reads "500.00".
        QCOMPARE(stored->value(QStringLiteral("avance")).toString(), QStringLiteral("500.00"));
        QCOMPARE(fx.stub->items(fx.tenant(), QStringLiteral("paiements")).size(), 1);

        wizard->openReceipt();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/receipt-preview"));
        const QVariantMap preview = Navigator::instance().arguments().toMap();
        QCOMPARE(preview.value(QStringLiteral("title")).toString(), QStringLiteral("Reçu Contrat #%1").arg(rentalId));
        QCOMPARE(preview.value(QStringLiteral("fileName")).toString(), QStringLiteral("recu_contrat_%1.pdf").arg(rentalId));
        // The preview gets the finished document as bytes, and a PDF begins with this mark.
        QVERIFY(preview.value(QStringLiteral("pdfBytes")).toByteArray().startsWith("%PDF"));
        // Closing the preview is what leads on to the inspection; the user presses no further
        // button.
        Navigator::instance().back();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/etat-des-lieux"));
        QCOMPARE(Navigator::instance().arguments().toMap().value(QStringLiteral("location_id")).toInt(), rentalId);
        // The home page and the inspection: neither the preview nor the wizard is left in between.
        QCOMPARE(Navigator::instance().depth(), 2);
    }

    void failedReceiptStillLeadsToInspection()
    {
        QVERIFY(fx.fillToRecap(wizard));
        wizard->activateContract();
        QTRY_VERIFY(wizard->postActivationOpen());
        const int rentalId = wizard->postActivationRentalId();
        // Added after the activation, so it hits the reading of the rental for the receipt. The
        // path is a pattern that fits any numeric id.
        fx.stub->addFault(StubFault::withStatus(QStringLiteral("GET"), QStringLiteral("/api/locations/\\d+"), 500));
        wizard->openReceipt();
        // The rental exists whether or not its receipt can be made, so the error is shown once and
        // the inspection opens all the same.
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/etat-des-lieux"));
        QCOMPARE(Navigator::instance().arguments().toMap().value(QStringLiteral("location_id")).toInt(), rentalId);
        QCOMPARE(fx.errorMessages().size(), 1);
        QVERIFY(fx.errorMessages().constFirst().startsWith(QStringLiteral("Erreur / Impossible de générer le reçu: ")));
    }

    // The payment is derived from the rental's advance: "500.00" becomes 500, the label becomes a
    // code such as TPE for a card, and createdAt gives the date with milliseconds added. With an
    // advance of 0 there is no payment.
    void receiptPayments_data()
    {
        QTest::addColumn<QJsonObject>("rental");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("date");
        const QJsonObject paid{{QStringLiteral("id"), 5}, {QStringLiteral("avance"), QStringLiteral("500.00")},
                               {QStringLiteral("createdAt"), QStringLiteral("2024-06-01T09:30:00")}};
        QTest::newRow("card") << paid << QStringLiteral("Carte bancaire") << QStringLiteral("TPE")
                              << QStringLiteral("2024-06-01T09:30:00.000");
        QTest::newRow("transfer") << paid << QStringLiteral("Virement") << QStringLiteral("virement")
                                  << QStringLiteral("2024-06-01T09:30:00.000");
        QTest::newRow("cash") << paid << QStringLiteral("Espèces") << QStringLiteral("espece")
                              << QStringLiteral("2024-06-01T09:30:00.000");
        QTest::newRow("no advance") << QJsonObject{{QStringLiteral("id"), 5}, {QStringLiteral("avance"), 0}}
                                    << QStringLiteral("Virement") << QString() << QString();
    }

    void receiptPayments()
    {
        QFETCH(QJsonObject, rental);
        QFETCH(QString, method);
        QFETCH(QString, code);
        QFETCH(QString, date);
        const QList<QJsonObject> payments = W::receiptPayments(Location::fromJson(rental), method);
        // An empty code marks the row that expects no payment; returning here keeps constFirst
        // below away from an empty list.
        if (code.isEmpty()) {
            QVERIFY(payments.isEmpty());
            return;
        }
        QCOMPARE(payments.size(), 1);
        QCOMPARE(payments.constFirst().value(QStringLiteral("montant")).toDouble(), 500.0);
        QCOMPARE(payments.constFirst().value(QStringLiteral("methodePaiement")).toString(), code);
        QCOMPARE(payments.constFirst().value(QStringLiteral("datePaiement")).toString(), date);
    }

    void clientFormFromTheWizard()
    {
        // A controller left over from an edit elsewhere is replaced by a fresh one.
        auto *stale = Registry::instance().put(std::make_unique<ClientController>());
        // The values differ from a new form's defaults, so the checks below can tell a fresh
        // controller from this one.
        stale->setNom(QStringLiteral("Ancien"));
        stale->setSelectedType(QStringLiteral("Entreprise"));
        // The Registry owns the old controller, which is replaced here, so its pointer is not used
        // from this point on.
        wizard->addNewClient();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/client-form"));
        auto *form = Registry::instance().findIfBuilt<ClientController>();
        QVERIFY(form);
        QCOMPARE(form->selectedType(), QStringLiteral("Particulier"));
        QCOMPARE(form->noteClient(), QStringLiteral("5.0"));
        QVERIFY(form->nom().isEmpty());
        QVERIFY(!form->isEditing());

        // Back without a result: nothing changes.
        Navigator::instance().back();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-direct"));
        QCOMPARE(wizard->currentStep(), int(W::ClientStep));
        // Both an invalid and a null value count as no client chosen.
        QVERIFY(!wizard->selectedClient().isValid() || wizard->selectedClient().isNull());

        wizard->addNewClient();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/client-form"));
        // Looked up again, because the controller of the first visit belonged to a page that has
        // been closed.
        form = Registry::instance().findIfBuilt<ClientController>();
        QVERIFY(form);
        form->setNom(QStringLiteral("Youssef Amrani"));
        form->setCin(QStringLiteral("BK998"));
        form->save();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-direct"));
        // The created client comes back as the page's result; the wizard selects it and goes on to
        // the dates without a further press.
        QTRY_COMPARE(wizard->currentStep(), int(W::DatesStep));
        const QVariantMap selected = wizard->selectedClient().toMap();
        QCOMPARE(selected.value(QStringLiteral("nom")).toString(), QStringLiteral("Youssef Amrani"));
        QVERIFY(selected.value(QStringLiteral("id")).toInt() > 0);
        // The raw object of the server, with its JSON-LD keys.
        QVERIFY(selected.contains(QStringLiteral("@id")));
        // The form's controller went with its page.
        QTRY_VERIFY(!Registry::instance().findIfBuilt<ClientController>());
    }

    // With 300 a day for five days the total is 1500. An advance of 2000 leaves -500, which is
    // shown as a negative amount and not cut off at 0.
    void textsTheStepsShow()
    {
        QVERIFY(fx.fillToRecap(wizard, 300));
        wizard->setAdvanceCtrl(QStringLiteral("2000"));
        wizard->setGuaranteeValueCtrl(QStringLiteral("1500"));
        // Nothing is sent in this test, so the file need not exist.
        wizard->addGuaranteeFile({QStringLiteral("a.pdf"), QStringLiteral("/tmp/a.pdf"), 1});
        QCOMPARE(wizard->nombreJours(), 5);
        QCOMPARE(wizard->montantTotalText(), QStringLiteral("1500.00 DH"));
        QCOMPARE(wizard->resteAPayerText(), QStringLiteral("-500.00 DH"));
        QCOMPARE(wizard->detailText(), QStringLiteral("300 DH × 5 jours"));
        QCOMPARE(wizard->guaranteeAmountText(), QStringLiteral("1500.0 DH"));
        QCOMPARE(wizard->guaranteeCountText(), QStringLiteral("1 fichiers"));
        // Day and month carry no leading zero here.
        QCOMPARE(wizard->startDateText(), QStringLiteral("1/6/2024"));
        wizard->setCautionType(W::NoGuarantee);
        QCOMPARE(wizard->guaranteeAmountText(), QStringLiteral("0.0 DH"));
        QCOMPARE(wizard->guaranteeCountText(), QStringLiteral("0 fichiers"));
        // Going back to a guarantee type shows that the 1500 was really cleared, not merely hidden
        // while there was no guarantee.
        wizard->setCautionType(QStringLiteral("Garantie bancaire"));
        QVERIFY(wizard->guaranteeValueCtrl().isEmpty());
    }

private:
    WizardFixture fx;
    // Not owned here: init gets it from the fixture. Once a test has left the wizard's route the
    // controller is gone, so such a test goes on with values read earlier.
    W *wizard = nullptr;
};

// Provides main with an application object and event loop, which the polling checks and the
// coroutines need. The moc output follows because the class is declared in this .cpp.
QTEST_MAIN(TestLocationFormController)
#include "tst_location_form_controller.moc"
