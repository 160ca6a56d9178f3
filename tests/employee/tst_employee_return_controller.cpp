/*
 * Drives the employee return wizard through its controller against a stubbed server, and checks
 * both the state the controller shows and the requests it sends. A typical test seeds a car, a
 * client and rental 620 through open(), which also opens the page, then walks the steps or fills
 * the form with fillAll() and submits. Results are read from the controller, the toasts, the
 * current route, the stub's request log and its stored records. The departure lookup begins as the
 * page opens, so a fault or report meant for it has to be in place before open() is called.
 */
#include "employee_fixture.h"

#include "services/image_service.h"
#include "test_waits.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The QML module comes in as a static plugin. Without this import nothing in the program refers to
// it, the linker may leave it out, and its QML types would not be found.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

using C = EmployeeReturnController;
using Kind = ToastService::Kind;

const QString kRoute = QStringLiteral("/employee-return-wizard");
constexpr int RentalId = 620;
// Rental, car and client share the number 620 in these tests, so the path, not the id, tells which
// record a request is about.
const QString kRentalPath = QStringLiteral("/api/locations/620");
const QString kCarPath = QStringLiteral("/api/voitures/620");

} // namespace

class TestEmployeeReturnController : public QObject
{
    Q_OBJECT

private:
    EmployeeFixture f;

    /// The wizard opened on rental 620 (departure mileage `kmDepart`, none when undefined).
    C *open(const QJsonValue &kmDepart = 45000, bool withCar = true)
    {
        // Without a car the seeded rental gets car id 0 and the record an empty car object, the
        // case noCarIdNoCarUpdate() relies on.
        const QJsonObject car = withCar ? f.seedCar(620, 45000) : QJsonObject();
        const QJsonObject client = f.seedClient(620, QStringLiteral("Ali Benali"), {{QStringLiteral("cin"), QStringLiteral("BE123")}});
        QJsonObject extra;
        // An undefined value leaves the key out altogether, which is not the same as sending 0. It
        // has to be passed explicitly, because an omitted argument means 45000.
        if (!kmDepart.isUndefined())
            extra.insert(QStringLiteral("kmDepart"), kmDepart);
        f.seedRental(RentalId, withCar ? 620 : 0, 620, QStringLiteral("Actif"), extra);
        // The record handed to the wizard is built from the same car, client and extra fields as
        // the seeded rental, so the page and the stub agree on the departure mileage.
        return f.openWizard<C>(kRoute, QVariant::fromValue(EmployeeFixture::rentalRecord(RentalId, car, client, extra)));
    }

    // Fills the form without moving through the steps: the tests then submit straight from step 0,
    // so submitReturn() does not depend on having reached the last step. Failure is reported as
    // false because QVERIFY leaves with a bare return, which a bool function cannot have; callers
    // wrap the result in QVERIFY instead.
    bool fillAll(C *controller, const QString &km = QStringLiteral("46000"), int extras = 0)
    {
        if (!f.fillSlots(controller, InspectionPhotos::slotKeys()))
            return false;
        for (int i = 0; i < extras; ++i) {
            // The photo must be queued before addExtraPhoto() asks the picker for it. The count is
            // awaited after each pick: with i = 1 the loop goes on once extraCount() is 2, so two
            // picks cannot overlap.
            f.picker->queue({f.photo(QStringLiteral("extra_%1").arg(i), Qt::darkRed)});
            controller->addExtraPhoto(EmployeeWizardController::Gallery);
            if (!QTest::qWaitFor([&] { return controller->extraCount() == i + 1; }))
                return false;
        }
        controller->setKmText(km);
        controller->setCertified(true);
        return true;
    }

private slots:
    // Qt Test runs init() and cleanup() around each data row, not just around each test function,
    // so a row has to seed what it needs itself.
    void init() { QVERIFY(f.start()); }
    void cleanup() { f.stop(); }

    void reminder_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("urls");
        QTest::addRow("none") << "none" << QStringList{};
        QTest::addRow("without photos") << "empty" << QStringList{};
        QTest::addRow("photos") << "photos" << QStringList{"/uploads/a.jpg", "https://cdn.example.com/b.jpg"};
        QTest::addRow("only a return report") << "retour" << QStringList{};
        QTest::addRow("lookup fails") << "fails" << QStringList{};
    }

    void reminder()
    {
        QFETCH(QString, state);
        QFETCH(QStringList, urls);
        // "empty" seeds a departure report without images, which still counts as a departure
        // report. "none" and "fails" seed nothing for this rental, and "retour" seeds a report of
        // the wrong type.
        if (state == QLatin1String("empty"))
            f.seedReport(900, kRentalPath);
        else if (state == QLatin1String("photos"))
            f.seedReport(900, kRentalPath, QStringLiteral("depart"), QJsonArray{"/uploads/a.jpg", "https://cdn.example.com/b.jpg"});
        else if (state == QLatin1String("retour"))
            f.seedReport(900, kRentalPath, QStringLiteral("retour"), QJsonArray{"/uploads/r.jpg"});
        // Another rental's departure is not this one's.
        f.seedReport(901, QStringLiteral("/api/locations/621"), QStringLiteral("depart"), QJsonArray{"/uploads/x.jpg"});
        // The lookup is held so that its loading state shows.
        f.stub->addFault(StubFault::delay(QStringLiteral("GET"), QStringLiteral("/api/etat_des_lieux"), 300, 1));
        // This row puts a second fault on the same GET as the delay. A failed lookup has to end
        // like a missing report: loading over, no departure report, no photos and no error toast.
        if (state == QLatin1String("fails"))
            f.stub->addFault(StubFault::withStatus(QStringLiteral("GET"), QStringLiteral("/api/etat_des_lieux"), 500,
                                                   R"({"hydra:description":"x"})"));
        C *controller = open();
        QVERIFY(controller);
        QVERIFY(controller->isLoading());
        QVERIFY(!controller->hasDepartEtat());
        QTRY_VERIFY(!controller->isLoading());
        QCOMPARE(controller->hasDepartEtat(), state == QLatin1String("empty") || state == QLatin1String("photos"));
        QStringList expected;
        for (const QString &url : urls)
            expected << ImageService::normalizeUrl(url);
        QCOMPARE(controller->reminderUrls(), expected);
        // The expected list is itself made with normalizeUrl(), so this is the check that proves
        // "/uploads/a.jpg" really got the server's address in front.
        if (!urls.isEmpty())
            QVERIFY(controller->reminderUrls().first().startsWith(f.stub->baseUrl().toString()));
        const QList<StubRequest> asked = f.requestsTo(QStringLiteral("/api/etat_des_lieux"), QStringLiteral("GET"));
        QVERIFY(!asked.isEmpty());
        // The lookup names the rental by its API path, "/api/locations/620", not by the bare
        // number.
        QCOMPARE(asked.last().queryValue(QStringLiteral("location")), kRentalPath);
        QVERIFY(f.errorMessages().isEmpty());
    }

    void startsEmptyAgainstTheDepartureMileage()
    {
        C *controller = open(45000);
        QVERIFY(controller);
        QCOMPARE(controller->kmText(), QString());
        QCOMPARE(controller->departureKm(), 45000);
        QCOMPARE(controller->kmHint(), QStringLiteral("Départ: 45000 KM"));
        // Blank text is no mileage and must not be compared with 45000 as if it were 0.
        QVERIFY(!controller->kmDiscrepancy());
    }

    void discrepancy_data()
    {
        QTest::addColumn<QJsonValue>("kmDepart");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("flagged");
        // The rows sit around the limit: 44990 is under 45000 and flagged, while 45000 itself and
        // 45001 are not. The blank in "44 990" is read as digit grouping, so it is flagged like
        // the plain number. Text that is no whole number raises no flag here; submitReturn()
        // refuses it later.
        QTest::addRow("44990") << QJsonValue(45000) << "44990" << true;
        QTest::addRow("grouped 44 990") << QJsonValue(45000) << "44 990" << true;
        QTest::addRow("45000") << QJsonValue(45000) << "45000" << false;
        QTest::addRow("45001") << QJsonValue(45000) << "45001" << false;
        QTest::addRow("letters") << QJsonValue(45000) << "abc" << false;
        QTest::addRow("12,5") << QJsonValue(45000) << "12,5" << false;
        // The car still stands at 45000 in this row, so a typed 0 would be flagged if the car's
        // mileage stood in for the missing departure value.
        QTest::addRow("no departure mileage") << QJsonValue(QJsonValue::Undefined) << "0" << false;
    }

    void discrepancy()
    {
        QFETCH(QJsonValue, kmDepart);
        QFETCH(QString, typed);
        QFETCH(bool, flagged);
        C *controller = open(kmDepart);
        QVERIFY(controller);
        controller->setKmText(typed);
        QCOMPARE(controller->kmDiscrepancy(), flagged);
        QCOMPARE(controller->notesLabel(), flagged ? QStringLiteral("Notes de retour (OBLIGATOIRE - Justifier KM)")
                                                   : QStringLiteral("Notes de retour"));
    }

    void stepRules()
    {
        C *controller = open(45000);
        QVERIFY(controller);
        // Step 0: the mileage and the meter photo, each alone not enough.
        controller->setKmText(QStringLiteral("44990"));
        // What blocks here is the missing meter photo, not the low mileage: the same 44990 passes
        // further down once the photo is there. The discrepancy holds nobody up until step 2.
        QVERIFY(!controller->canGoNext());
        controller->nextStep();
        QCOMPARE(controller->currentStep(), 0);
        QVERIFY(f.hasToast(Kind::Info, QStringLiteral("Champs requis"), QStringLiteral("Veuillez remplir tous les éléments obligatoires.")));
        controller->setKmText(QString());
        QVERIFY(f.fillSlots(controller, {QStringLiteral("km")}));
        QVERIFY(!controller->canGoNext());
        controller->setKmText(QStringLiteral("44990"));
        QVERIFY(controller->canGoNext());
        controller->nextStep();
        QCOMPARE(controller->currentStep(), 1);
        // Step 1: the four sides; the batch gallery fills none of them.
        f.picker->queue({f.photo(QStringLiteral("b1")), f.photo(QStringLiteral("b2")), f.photo(QStringLiteral("b3"))});
        controller->pickBatchGallery();
        QTRY_COMPARE(controller->extraCount(), 3);
        QVERIFY(f.picker->lastMultiple);
        // photoCount() counts filled slots, here "km" alone. The three batch photos raise
        // extraCount() instead, so they cannot complete step 1.
        QCOMPARE(controller->photoCount(), 1);
        QVERIFY(!controller->canGoNext());
        QVERIFY(f.fillSlots(controller, {QStringLiteral("front"), QStringLiteral("back"), QStringLiteral("right"), QStringLiteral("left")}));
        controller->nextStep();
        QCOMPARE(controller->currentStep(), 2);
        // Step 2: 44990 under 45000 needs a note other than blanks.
        QVERIFY(!controller->canGoNext());
        controller->setNotesText(QStringLiteral(" \t"));
        QVERIFY(!controller->canGoNext());
        controller->setNotesText(QStringLiteral("compteur"));
        controller->nextStep();
        QCOMPARE(controller->currentStep(), 3);
        // Step 3: the certification.
        QVERIFY(!controller->canGoNext());
        controller->setCertified(true);
        QVERIFY(controller->canGoNext());
        controller->prevStep();
        QCOMPARE(controller->currentStep(), 2);
    }

    // Uploads, the report, the rental, then the car; the batch photos travel as extras.
    void submissionOrderAndBodies()
    {
        C *controller = open(45000);
        QVERIFY(controller);
        // The grouped "46 250" has to arrive as the number 46250 in both the rental and the car
        // update.
        QVERIFY(fillAll(controller, QStringLiteral("46 250")));
        f.picker->queue({f.photo(QStringLiteral("b1")), f.photo(QStringLiteral("b2"))});
        controller->pickBatchGallery();
        QTRY_COMPARE(controller->extraCount(), 2);
        // 87.5 lies between two whole percents. The rental body is expected to hold 87, so the
        // fraction is cut off rather than rounded up to 88.
        controller->setFuelFromSlider(87.5);
        controller->setActualReturnDate(QDateTime(QDate(2026, 6, 10), QTime(18, 5)));
        // Both spies are connected just before the submission, so signals from opening the wizard
        // are not counted. They must stay at 0: a finished return raises neither signal.
        QSignalSpy rentals(f.refresh(), &DataRefreshService::rentalUpdatesChanged);
        QSignalSpy cars(f.refresh(), &DataRefreshService::carUpdatesChanged);

        controller->submitReturn();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"));
        QVERIFY(f.hasToast(Kind::Success, QStringLiteral("Succès"), QStringLiteral("Le véhicule est maintenant réceptionné (Terminé).")));
        // Five slot photos and two extras make seven uploads. Comparing the whole ordered list
        // also catches a write that should not be there.
        QStringList expected(7, QStringLiteral("POST /api/upload"));
        expected << QStringLiteral("POST /api/etat_des_lieux") << QStringLiteral("PATCH ") + kRentalPath
                 << QStringLiteral("PATCH ") + kCarPath;
        QCOMPARE(f.writes(), expected);
        const QStringList names = f.uploadNames();
        // Slot photos are numbered from 1 and extras from 0, under different prefixes. Names 0 to
        // 4 are therefore slots _1 to _5, and names 5 and 6 are extras _0 and _1.
        QVERIFY(QRegularExpression(QStringLiteral("^retour_\\d+_1\\.jpg$")).match(names.first()).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^retour_\\d+_5\\.jpg$")).match(names.at(4)).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^retour_extra_\\d+_0\\.jpg$")).match(names.at(5)).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^retour_extra_\\d+_1\\.jpg$")).match(names.at(6)).hasMatch());

        const QJsonObject report = f.bodies(QStringLiteral("/api/etat_des_lieux"), QStringLiteral("POST")).first();
        QCOMPARE(report.value(QStringLiteral("type")).toString(), QStringLiteral("retour"));
        QCOMPARE(report.value(QStringLiteral("location")).toString(), kRentalPath);
        QCOMPARE(report.value(QStringLiteral("notes")).toString(), QString());
        QCOMPARE(report.value(QStringLiteral("imagesPath")).toArray().size(), 7);
        const QJsonObject rental = f.bodies(kRentalPath, QStringLiteral("PATCH")).first();
        QCOMPARE(rental.value(QStringLiteral("statut")).toString(), QStringLiteral("Terminé"));
        QCOMPARE(rental.value(QStringLiteral("kmRetour")).toInt(), 46250);
        QCOMPARE(rental.value(QStringLiteral("carburantRetour")).toInt(), 87);
        // The chosen date goes out as it was set, with milliseconds and without a zone suffix.
        QCOMPARE(rental.value(QStringLiteral("dateFinReelle")).toString(), QStringLiteral("2026-06-10T18:05:00.000"));
        const QJsonObject car = f.bodies(kCarPath, QStringLiteral("PATCH")).first();
        // The whole object is compared, so a further field in the car update would fail the test
        // as well.
        QCOMPARE(car, (QJsonObject{{QStringLiteral("statut"), QStringLiteral("Disponible")}, {QStringLiteral("km"), 46250}}));
        QCOMPARE(f.stub->item(f.tenant(), QStringLiteral("voitures"), 620)->value(QStringLiteral("km")).toInt(), 46250);
        QCOMPARE(rentals.count(), 0);
        QCOMPARE(cars.count(), 0);
    }

    void noCarIdNoCarUpdate()
    {
        C *controller = open(45000, false);
        QVERIFY(controller);
        QVERIFY(fillAll(controller));
        controller->submitReturn();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"));
        QVERIFY(f.writes().filter(QStringLiteral("/api/voitures")).isEmpty());
        QCOMPARE(f.requestsTo(kRentalPath, QStringLiteral("PATCH")).size(), 1);
    }

    void carFailureThenRetrySendsOneReport()
    {
        C *controller = open();
        QVERIFY(controller);
        QVERIFY(fillAll(controller));
        // The car update is the last request, so its failure leaves the earlier ones done: the
        // rental is already "Terminé" on the server while the wizard stays open for another try.
        f.stub->addFault(StubFault::withStatus(QStringLiteral("PATCH"), kCarPath, 500, R"({"hydra:description":"Panne"})"));
        controller->submitReturn();
        QTRY_VERIFY(!f.errorMessages().isEmpty());
        QTRY_VERIFY(!controller->isSubmitting());
        QCOMPARE(controller->uploadStatus(), QString());
        QVERIFY2(f.toasts.last().message.startsWith(QStringLiteral("Fin de l'opération: ")), qPrintable(f.toasts.last().message));
        QCOMPARE(f.stub->item(f.tenant(), QStringLiteral("locations"), RentalId)->value(QStringLiteral("statut")).toString(),
                 QStringLiteral("Terminé"));
        QCOMPARE(Navigator::instance().currentRoute(), kRoute);

        // The second submission resumes at the failed request. Over both runs that makes 5
        // uploads, one report, one rental update and two car updates; starting over would give 10
        // uploads and a second report.
        controller->submitReturn();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"));
        QCOMPARE(f.requestsTo(QStringLiteral("/api/etat_des_lieux"), QStringLiteral("POST")).size(), 1);
        QCOMPARE(f.uploadNames().size(), 5);
        QCOMPARE(f.requestsTo(kRentalPath, QStringLiteral("PATCH")).size(), 1);
        QCOMPARE(f.requestsTo(kCarPath, QStringLiteral("PATCH")).size(), 2);
        QCOMPARE(f.stub->item(f.tenant(), QStringLiteral("voitures"), 620)->value(QStringLiteral("statut")).toString(),
                 QStringLiteral("Disponible"));
    }

    void notWholeMileageRefusedBeforeAnyRequest_data()
    {
        QTest::addColumn<QString>("typed");
        // A blank is accepted in "46 250", but "12 5" is no grouped number and must not be read as
        // 125.
        QTest::addRow("blank inside") << "12 5";
        QTest::addRow("comma") << "12,5";
        QTest::addRow("point") << "12.5";
        QTest::addRow("letters") << "abc";
        QTest::addRow("blanks") << "   ";
    }

    void notWholeMileageRefusedBeforeAnyRequest()
    {
        QFETCH(QString, typed);
        C *controller = open();
        QVERIFY(controller);
        QVERIFY(fillAll(controller, typed));
        controller->submitReturn();
        QTRY_VERIFY(!f.errorMessages().isEmpty());
        QCOMPARE(f.toasts.last().message, QStringLiteral("Kilométrage invalide : saisissez un nombre entier."));
        // The refusal has to come before the first upload, or photos would be sent for a return
        // that cannot be completed.
        QVERIFY(f.writes().isEmpty());
        QVERIFY(!controller->isSubmitting());
        QCOMPARE(f.stub->item(f.tenant(), QStringLiteral("voitures"), 620)->value(QStringLiteral("km")).toInt(), 45000);
    }

    void notARentalClosesTheWizard()
    {
        QVERIFY(f.openHome());
        // The route gets a plain map instead of a rental record. The wizard has to close itself,
        // and depth 1 shows that it left no page behind on top of the home page.
        Navigator::instance().pushNamed(kRoute, QVariantMap{{QStringLiteral("location_id"), 5}});
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"));
        QCOMPARE(Navigator::instance().depth(), 1);
    }

    void leftMidUploadSendsNothingMore()
    {
        C *controller = open();
        QVERIFY(controller);
        QVERIFY(fillAll(controller));
        // The page is left while the first upload is held for 500 ms. The later wait of 700 ms
        // outlasts that delay, so a controller still at work would have had time to send the
        // second photo.
        f.stub->addFault(StubFault::delay(QStringLiteral("POST"), QStringLiteral("/api/upload"), 500));
        controller->submitReturn();
        QTRY_COMPARE(f.requestsTo(QStringLiteral("/api/upload"), QStringLiteral("POST")).size(), 1);
        Navigator::instance().back();
        QTRY_VERIFY(!Registry::instance().isRegistered<C>());
        QVERIFY(TestWaits::letTimersDueWithin(700));
        QCOMPARE(f.requestsTo(QStringLiteral("/api/upload"), QStringLiteral("POST")).size(), 1);
        QVERIFY(f.writes().filter(QStringLiteral("PATCH")).isEmpty());
    }
};

// The test class is defined in this .cpp file, so the moc output with its meta-object has to be
// included after the definition. Qt Test finds the private slots through that meta-object.
QTEST_MAIN(TestEmployeeReturnController)
#include "tst_employee_return_controller.moc"
