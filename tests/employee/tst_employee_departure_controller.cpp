/*
 * Drives the employee departure wizard's controller from opening to submission, with a stub server
 * answering its requests and a scripted picker supplying its photos. Most tests open the wizard on
 * a seeded rental, fill the photo slots, tick the certification and submit. They then check the
 * requests recorded by the stub, the toasts and the current route. A submission is a chain: photo
 * uploads, then the inspection report, then the rental update, so a failure injected at one link
 * shows what the later links and a retry do. Picking and sending finish later than the call that
 * starts them, so the tests wait on a visible result before comparing anything else.
 */
#include "employee_fixture.h"

#include "test_waits.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Refers to the statically linked QML plugin so that the linker keeps it and its types can be
// found when the wizard's pages load.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

using C = EmployeeDepartureController;
using Kind = ToastService::Kind;

// Also compared with the navigator's current route, to show that a failed submission leaves the
// wizard open.
const QString kRoute = QStringLiteral("/employee-departure-wizard");
constexpr int RentalId = 610;
// Spells out the number in RentalId, so the two must change together. It serves as the report's
// `location` value and as the address of the rental's PATCH.
const QString kRentalPath = QStringLiteral("/api/locations/610");

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in `_data` supplies the rows for the
// slot named before that suffix. Helpers such as open() therefore stay outside the slots section,
// or they would be run as tests themselves.
class TestEmployeeDepartureController : public QObject
{
    Q_OBJECT

private:
    EmployeeFixture f;

    /// The wizard opened on rental 610, its car's recorded mileage `km` (none when undefined).
    C *open(const QJsonValue &km = 45000, const QJsonObject &clientExtra = {})
    {
        // The recorded mileage belongs to the car, not to the rental. The wizard is handed a
        // complete rental record with car and client nested in it, and its reference mileage comes
        // from there.
        const QJsonObject car = f.seedCar(610, km);
        const QJsonObject client = f.seedClient(610, QStringLiteral("Ali Benali"), clientExtra);
        f.seedRental(RentalId, 610, 610);
        return f.openWizard<C>(kRoute, QVariant::fromValue(EmployeeFixture::rentalRecord(RentalId, car, client)));
    }

    /// Five photos, `extras` damage photos, the box ticked.
    bool fillAll(C *controller, int extras = 0)
    {
        // Returns false instead of using QVERIFY, because the Qt Test macros return from a void
        // function. Callers wrap the call in QVERIFY, so a failure still stops the test.
        if (!f.fillSlots(controller, InspectionPhotos::slotKeys()))
            return false;
        for (int i = 0; i < extras; ++i) {
            // One photo is queued, requested and waited for at a time. The count must reach i + 1
            // before the next request, which keeps the extras in a known order for the tests that
            // check upload names.
            f.picker->queue({f.photo(QStringLiteral("extra_%1").arg(i), Qt::darkRed)});
            controller->addExtraPhoto(EmployeeWizardController::Camera);
            if (!QTest::qWaitFor([&] { return controller->extraCount() == i + 1; }))
                return false;
        }
        controller->setCertified(true);
        return true;
    }

private slots:
    // Runs before each test function and each data row, so no row sees the requests, toasts or
    // stored records of the one before. When it fails, Qt Test skips that test body.
    void init() { QVERIFY(f.start()); }
    // Qt Test calls this after a failed check too, so the next row can start again.
    void cleanup() { f.stop(); }

    void prefilledFromTheCar_data()
    {
        QTest::addColumn<QJsonValue>("km");
        QTest::addColumn<int>("reference");
        QTest::addRow("recorded") << QJsonValue(45000) << 45000;
        // A car without mileage gives a reference of 0, and the text field then shows "0" rather
        // than staying empty.
        QTest::addRow("no mileage") << QJsonValue(QJsonValue::Undefined) << 0;
    }

    void prefilledFromTheCar()
    {
        QFETCH(QJsonValue, km);
        QFETCH(int, reference);
        C *controller = open(km);
        QVERIFY(controller);
        QCOMPARE(controller->referenceKm(), reference);
        // The field starts out equal to the reference, and an equal value is no discrepancy, so a
        // freshly opened wizard asks for no justification.
        QCOMPARE(controller->kmText(), QString::number(reference));
        QVERIFY(!controller->kmDiscrepancy());
        QCOMPARE(controller->fuelLevel(), 50);
        QCOMPARE(controller->currentStep(), 0);
    }

    void discrepancy_data()
    {
        QTest::addColumn<QJsonValue>("reference");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("flagged");
        // The comparison is strict: against 850, the text 849 is flagged while 850 and 851 are
        // not.
        QTest::addRow("849 under 850") << QJsonValue(850) << "849" << true;
        QTest::addRow("850 under 850") << QJsonValue(850) << "850" << false;
        QTest::addRow("851 under 850") << QJsonValue(850) << "851" << false;
        // Text that holds no number cannot be compared, so neither an empty field nor letters
        // raise the flag. An empty field is held back by the rule of step 1 instead.
        QTest::addRow("empty under 850") << QJsonValue(850) << "" << false;
        QTest::addRow("letters under 850") << QJsonValue(850) << "abc" << false;
        // The blank used as a thousands separator is ignored when the text is read: "44 990"
        // counts as 44990, which is under 45000.
        QTest::addRow("grouped 44 990 under 45000") << QJsonValue(45000) << "44 990" << true;
        // A reference of 0 is compared like any other value, and a minus sign is read as part of
        // the number, so -1 is flagged.
        QTest::addRow("-1 under 0") << QJsonValue(0) << "-1" << true;
        QTest::addRow("0 under 0") << QJsonValue(0) << "0" << false;
    }

    void discrepancy()
    {
        QFETCH(QJsonValue, reference);
        QFETCH(QString, typed);
        QFETCH(bool, flagged);
        C *controller = open(reference);
        QVERIFY(controller);
        controller->setKmText(typed);
        QCOMPARE(controller->kmDiscrepancy(), flagged);
        // The label switches with the flag, which tells the employee that the note has become
        // compulsory.
        QCOMPARE(controller->notesLabel(), flagged ? QStringLiteral("Observations (OBLIGATOIRE - Justifier KM)")
                                                   : QStringLiteral("Observations"));
        // The warning quotes the text as typed, for example "(44 990)" and not the parsed
        // "(44990)".
        if (flagged)
            QVERIFY(controller->discrepancyText().contains(QStringLiteral("(") + typed + QStringLiteral(")")));
    }

    // Each step's rule, checked by walking forward; an incomplete step says so and stays.
    void canGoNextPerStep()
    {
        // A reference of 850 lets the 800 typed further down raise a discrepancy. The mileage
        // field is already filled with "850", so the meter photo is the one thing lacking on
        // arriving at step 1.
        C *controller = open(850);
        QVERIFY(controller);
        QVERIFY(controller->canGoNext()); // step 0: always
        controller->nextStep();
        QCOMPARE(controller->currentStep(), 1);

        // Step 1: a mileage text and the meter photo.
        QVERIFY(!controller->canGoNext());
        // Moving on from an incomplete step leaves the step number alone and shows an information
        // toast.
        controller->nextStep();
        QCOMPARE(controller->currentStep(), 1);
        QVERIFY(f.hasToast(Kind::Info, QStringLiteral("Champs requis"), QStringLiteral("Veuillez remplir tous les éléments obligatoires.")));
        QVERIFY(f.fillSlots(controller, {QStringLiteral("km")}));
        QVERIFY(controller->canGoNext());
        // With the photo in place, emptying the text blocks the step again, so both conditions are
        // needed together.
        controller->setKmText(QString());
        QVERIFY(!controller->canGoNext());
        // A mileage below the reference does not block step 1. It has its effect on step 3, where
        // the note becomes compulsory.
        controller->setKmText(QStringLiteral("800"));
        QVERIFY(controller->canGoNext());
        controller->nextStep();
        QCOMPARE(controller->currentStep(), 2);

        // Step 2: the four sides.
        QVERIFY(f.fillSlots(controller, {QStringLiteral("front"), QStringLiteral("back"), QStringLiteral("right")}));
        QVERIFY(!controller->canGoNext());
        QVERIFY(f.fillSlots(controller, {QStringLiteral("left")}));
        QVERIFY(controller->canGoNext());
        controller->nextStep();
        QCOMPARE(controller->currentStep(), 3);

        // Step 3: 800 under 850 asks for a note other than blanks.
        QVERIFY(controller->kmDiscrepancy());
        QVERIFY(!controller->canGoNext());
        // Blanks alone do not count as a justification, so the step still refuses to advance.
        controller->setNotesText(QStringLiteral("   "));
        QVERIFY(!controller->canGoNext());
        controller->setNotesText(QStringLiteral(" compteur changé "));
        QVERIFY(controller->canGoNext());
        controller->nextStep();
        QCOMPARE(controller->currentStep(), 4);

        // Step 4: the certification; without it nothing is sent.
        QVERIFY(!controller->canGoNext());
        // submitDeparture() checks the certification itself instead of relying on canGoNext(). The
        // check comes before any upload, so no POST may have been recorded.
        controller->submitDeparture();
        QVERIFY(f.hasToast(Kind::Info, QStringLiteral("Certification requis"), QStringLiteral("Veuillez cocher la case d'acceptation.")));
        QVERIFY(f.writes().filter(QStringLiteral("POST")).isEmpty());

        // Back through every step; a photo cleared on an earlier step blocks it again.
        controller->clearPhoto(QStringLiteral("front"));
        for (int step = 3; step >= 0; --step) {
            controller->prevStep();
            QCOMPARE(controller->currentStep(), step);
        }
        // At step 0 there is nothing before, and the call leaves the number at 0 instead of going
        // negative.
        controller->prevStep();
        QCOMPARE(controller->currentStep(), 0);
        // Steps 0 and 1 still pass, since the meter photo and the text "800" were kept. Step 2
        // then refuses because its front photo is gone.
        controller->nextStep();
        controller->nextStep();
        QCOMPARE(controller->currentStep(), 2);
        QVERIFY(!controller->canGoNext());
    }

    void removeExtraPhotoOutsideChangesNothing()
    {
        C *controller = open();
        QVERIFY(controller);
        QVERIFY(fillAll(controller, 2));
        // With two extras the valid indexes are 0 and 1, so 2 tests the first position past the
        // end, next to a negative index and one far outside.
        for (int index : {-1, 2, 10})
            controller->removeExtraPhoto(index);
        QCOMPARE(controller->extraCount(), 2);
        QCOMPARE(controller->extraPhotoUrls().size(), 2);
        // A valid index removes one photo from the count and from the stored bytes alike. If the
        // two drifted apart, the submission would not match what the screen shows.
        controller->removeExtraPhoto(0);
        QCOMPARE(controller->extraCount(), 1);
        QCOMPARE(controller->photoModel().extraBytes().size(), 1);
    }

    void pickerFailureKeepsTheSlot()
    {
        C *controller = open();
        QVERIFY(controller);
        QVERIFY(f.fillSlots(controller, {QStringLiteral("front")}));
        // Kept so that the test can show the failed pick left the same bytes in the slot, not
        // merely that the slot is still filled.
        const QByteArray before = controller->photoModel().slotBytes(QStringLiteral("front"));
        f.picker->queueFailure(QStringLiteral("caméra occupée"));
        controller->pickImage(QStringLiteral("front"), EmployeeWizardController::Camera);
        // The toast is awaited first because the failure arrives after pickImage() returns.
        // Comparing the bytes earlier would pass without having tested anything. For a slot, the
        // error text follows a fixed prefix.
        QTRY_VERIFY(f.hasToast(Kind::Error, QStringLiteral("Erreur"), QStringLiteral("Impossible d'accéder à la source: caméra occupée")));
        QCOMPARE(controller->photoModel().slotBytes(QStringLiteral("front")), before);
        // A damage photo's failure shows the error's text alone.
        f.picker->queueFailure(QStringLiteral("galerie fermée"));
        controller->addExtraPhoto(EmployeeWizardController::Gallery);
        QTRY_VERIFY(f.hasToast(Kind::Error, QStringLiteral("Erreur"), QStringLiteral("galerie fermée")));
        QCOMPARE(controller->extraCount(), 0);
    }

    // Uploads in slot order then the extras, the report, then the rental; no counter is bumped.
    void submissionOrderNamesAndBodies()
    {
        C *controller = open(45000);
        QVERIFY(controller);
        QVERIFY(fillAll(controller, 2));
        // Letters give no discrepancy, so no note is required, and there is no number to send. The
        // rental update is expected to carry a null mileage below.
        controller->setKmText(QStringLiteral("abc"));
        // The slider delivers a fraction, and the request must carry a whole number: 12.5 is sent
        // as 12.
        controller->setFuelFromSlider(12.5);
        const QDateTime start(QDate(2026, 6, 1), QTime(9, 30));
        controller->setActualStartDate(start);
        // The third photo's answer carries no url.
        f.stub->addFault(StubFault::uploadWithoutUrl(QStringLiteral("depart_[0-9]+_3\\.jpg")));
        // Connected before the submission starts, so that no emission during it can be missed.
        QSignalSpy rentals(f.refresh(), &DataRefreshService::rentalUpdatesChanged);
        QSignalSpy stages(controller, &InspectionController::uploadStatusChanged);
        QStringList seen;
        // Stores the text current at each emission. That gives the sequence of stages, with
        // repeats, for the checks at the end.
        connect(controller, &InspectionController::uploadStatusChanged, this,
                [&] { seen << controller->uploadStatus(); });

        controller->submitDeparture();
        // Arriving at the home route marks the end of the whole chain, so the recorded requests
        // below are complete. A depth of 1 shows that the wizard is no longer on the stack to go
        // back to.
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"));
        QCOMPARE(Navigator::instance().depth(), 1);
        QVERIFY(f.hasToast(Kind::Success, QStringLiteral("Succès"),
                           QStringLiteral("L'état des lieux de départ est validé. Le contrat est Actif.")));

        // Five slots and two extras make seven uploads, the one answered without an address
        // included. Comparing the whole list also rules out any additional write and fixes the
        // order.
        QStringList expectedWrites(7, QStringLiteral("POST /api/upload"));
        expectedWrites << QStringLiteral("POST /api/etat_des_lieux") << QStringLiteral("PATCH ") + kRentalPath;
        QCOMPARE(f.writes(), expectedWrites);
        const QStringList names = f.uploadNames();
        // Slot photos are numbered from 1 and extras from 0. The digits in the middle may have any
        // value, and the anchored match below makes the pattern cover the whole name.
        const QStringList patterns{"depart_(\\d+)_1\\.jpg", "depart_(\\d+)_2\\.jpg", "depart_(\\d+)_3\\.jpg",
                                   "depart_(\\d+)_4\\.jpg", "depart_(\\d+)_5\\.jpg", "depart_extra_(\\d+)_0\\.jpg",
                                   "depart_extra_(\\d+)_1\\.jpg"};
        for (int i = 0; i < patterns.size(); ++i)
            QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(patterns.at(i))).match(names.at(i)).hasMatch(),
                     qPrintable(names.at(i)));

        const QJsonObject report = f.bodies(QStringLiteral("/api/etat_des_lieux"), QStringLiteral("POST")).first();
        // QJsonObject::keys() returns sorted names, so this checks the exact set of fields
        // whatever order they were inserted in.
        QCOMPARE(report.keys(), (QStringList{"imagesPath", "location", "notes", "type"}));
        QCOMPARE(report.value(QStringLiteral("location")).toString(), kRentalPath);
        QCOMPARE(report.value(QStringLiteral("type")).toString(), QStringLiteral("depart"));
        // The prefix is sent even when the employee wrote no note.
        QCOMPARE(report.value(QStringLiteral("notes")).toString(), QStringLiteral("Notes: "));
        const QJsonArray images = report.value(QStringLiteral("imagesPath")).toArray();
        // Seven uploads less the one without an address leave six paths. A photo whose answer
        // lacks an address is left out and does not stop the submission.
        QCOMPARE(images.size(), 6);
        for (const QJsonValue &image : images)
            QVERIFY(!image.toString().contains(QRegularExpression(QStringLiteral("/depart_\\d+_3-"))));
        // Paths in upload order: the fourth photo's comes third.
        QVERIFY(images.at(2).toString().contains(QRegularExpression(QStringLiteral("/depart_\\d+_4-"))));
        // Slot photos 1, 2, 4 and 5 take indexes 0 to 3, so the first extra is at index 4.
        QVERIFY(images.at(4).toString().contains(QRegularExpression(QStringLiteral("/depart_extra_\\d+_0-"))));

        const QJsonObject rental = f.bodies(kRentalPath, QStringLiteral("PATCH")).first();
        QCOMPARE(rental.value(QStringLiteral("statut")).toString(), QStringLiteral("Actif"));
        // An unreadable mileage goes out as an explicit null rather than being left out. The two
        // differ in a PATCH, where an absent field usually means "leave as it is".
        QVERIFY(rental.contains(QStringLiteral("kmDepart")));
        QVERIFY(rental.value(QStringLiteral("kmDepart")).isNull());
        // QJsonValue::toInt() gives 0 for a number with a fraction, so reading 12 here proves that
        // a whole number was sent.
        QCOMPARE(rental.value(QStringLiteral("carburantDepart")).toInt(), 12);
        // The chosen local time is written with milliseconds and without any zone suffix.
        QCOMPARE(rental.value(QStringLiteral("dateDebutReelle")).toString(), QStringLiteral("2026-06-01T09:30:00.000"));

        // The departure neither emits the rental update signal nor patches the car, so the mileage
        // typed here reaches the rental alone.
        QCOMPARE(rentals.count(), 0);
        QVERIFY(f.requestsTo(QStringLiteral("/api/voitures/610"), QStringLiteral("PATCH")).isEmpty());
        QCOMPARE(seen.first(), QStringLiteral("Préparation des photos..."));
        // The total in the status counts the five slot photos, while the extras have a stage of
        // their own.
        for (const QString &stage : {QStringLiteral("Envoi photo 1/5..."), QStringLiteral("Envoi photo 5/5..."),
                                     QStringLiteral("Envoi des photos supplémentaires (2)..."),
                                     QStringLiteral("Création du rapport d'inspection..."),
                                     QStringLiteral("Mise à jour du contrat...")})
            QVERIFY2(seen.contains(stage), qPrintable(stage));
        // indexOf() gives -1 for a missing text, which would satisfy this comparison by accident.
        // The loop above has already shown that both stages occurred.
        QVERIFY(seen.indexOf(QStringLiteral("Création du rapport d'inspection..."))
                < seen.indexOf(QStringLiteral("Mise à jour du contrat...")));
        // The two extras share a single status, set once for the group and not once per photo.
        QCOMPARE(seen.count(QStringLiteral("Envoi des photos supplémentaires (2)...")), 1);
    }

    void numberedFromOneOverFilledSlotsOnly()
    {
        C *controller = open(45000);
        QVERIFY(controller);
        // Two of the five slots are filled and the steps are not walked through. submitDeparture()
        // goes ahead all the same, since it asks for the certification and does not apply the step
        // rules again.
        QVERIFY(f.fillSlots(controller, {QStringLiteral("back"), QStringLiteral("km")}));
        controller->setCertified(true);
        controller->setNotesText(QStringLiteral("RAS"));
        // The grouped text is read as 46000, the same reading that the discrepancy check uses.
        controller->setKmText(QStringLiteral("46 000"));
        controller->submitDeparture();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"));
        const QStringList names = f.uploadNames();
        QCOMPARE(names.size(), 2);
        // Numbers follow the position among the filled slots, so two photos are 1 and 2 without
        // gaps, wherever their slots stand in the full list.
        QVERIFY(names.at(0).endsWith(QStringLiteral("_1.jpg")));
        QVERIFY(names.at(1).endsWith(QStringLiteral("_2.jpg")));
        const QJsonObject rental = f.bodies(kRentalPath, QStringLiteral("PATCH")).first();
        QCOMPARE(rental.value(QStringLiteral("kmDepart")).toInt(), 46000);
        QCOMPARE(f.bodies(QStringLiteral("/api/etat_des_lieux"), QStringLiteral("POST")).first().value(QStringLiteral("notes")).toString(),
                 QStringLiteral("Notes: RAS"));
    }

    void reportFailureSendsNoRentalUpdate()
    {
        C *controller = open();
        QVERIFY(controller);
        QVERIFY(fillAll(controller));
        f.stub->addFault(StubFault::withStatus(QStringLiteral("POST"), QStringLiteral("/api/etat_des_lieux"), 500,
                                               R"({"hydra:description":"Panne serveur"})"));
        controller->submitDeparture();
        QTRY_VERIFY(!f.toasts.isEmpty());
        // Waits for the toast and for the end of the submission separately, so the test does not
        // depend on which comes first.
        QTRY_VERIFY(!controller->isSubmitting());
        // The progress text is cleared on failure, so no stage stays on screen once nothing is
        // being sent.
        QCOMPARE(controller->uploadStatus(), QString());
        QCOMPARE(f.toasts.last().kind, Kind::Error);
        QCOMPARE(f.toasts.last().title, QStringLiteral("Erreur"));
        QVERIFY2(f.toasts.last().message.startsWith(QStringLiteral("Fin de l'opération: ")), qPrintable(f.toasts.last().message));
        // The rental becomes active in the last link of the chain. With no report created, it must
        // not be updated.
        QVERIFY(f.requestsTo(kRentalPath, QStringLiteral("PATCH")).isEmpty());
        QCOMPARE(Navigator::instance().currentRoute(), kRoute);
        QCOMPARE(controller->currentStep(), 0);
        // The wizard stays open with its five photos, so the employee can submit again without
        // taking them anew.
        QCOMPARE(controller->photoCount(), 5);
    }

    // The rental update fails after the report exists: a retry neither re-uploads nor posts a
    // second report, and goes on with the rental.
    void retryAfterRentalFailureKeepsProgress()
    {
        C *controller = open();
        QVERIFY(controller);
        QVERIFY(fillAll(controller, 1));
        // The fault strikes the first PATCH; the one sent by the second submission gets through.
        f.stub->addFault(StubFault::withStatus(QStringLiteral("PATCH"), kRentalPath, 500,
                                               R"({"hydra:description":"Panne serveur"})"));
        controller->submitDeparture();
        QTRY_VERIFY(!f.toasts.isEmpty());
        QTRY_VERIFY(!controller->isSubmitting());
        // Five slot photos and one extra were sent before the failure. The same figure after the
        // retry proves that none was sent twice.
        QCOMPARE(f.uploadNames().size(), 6);
        QCOMPARE(f.requestsTo(QStringLiteral("/api/etat_des_lieux"), QStringLiteral("POST")).size(), 1);

        controller->submitDeparture();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"));
        QCOMPARE(f.uploadNames().size(), 6);
        QCOMPARE(f.requestsTo(QStringLiteral("/api/etat_des_lieux"), QStringLiteral("POST")).size(), 1);
        // One PATCH that failed and one that succeeded. The store check below confirms that a
        // single report exists.
        QCOMPARE(f.requestsTo(kRentalPath, QStringLiteral("PATCH")).size(), 2);
        QCOMPARE(f.stub->items(f.tenant(), QStringLiteral("etat_des_lieux")).size(), 1);
    }

    // A photo replaced after a failed report is sent again and the report patched, not doubled.
    void retryAfterChangedPhotoPatchesTheReport()
    {
        C *controller = open();
        QVERIFY(controller);
        QVERIFY(fillAll(controller));
        f.stub->addFault(StubFault::withStatus(QStringLiteral("PATCH"), kRentalPath, 500, R"({"hydra:description":"x"})"));
        controller->submitDeparture();
        QTRY_VERIFY(!f.toasts.isEmpty());
        QTRY_VERIFY(!controller->isSubmitting());
        // The new file's name is what identifies the replacement later, since the slot was already
        // filled before.
        f.picker->queue({f.photo(QStringLiteral("front_again"), Qt::yellow)});
        controller->pickImage(QStringLiteral("front"), EmployeeWizardController::Gallery);
        // An emptied queue shows that the picker has answered, and the slot's path shows that the
        // new photo is in place. Submitting before that could send the old one.
        QTRY_COMPARE(f.picker->answers.size(), std::size_t(0));
        QTRY_VERIFY(controller->photoModel().slotPath(QStringLiteral("front"))->contains(QStringLiteral("front_again")));
        controller->submitDeparture();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"));
        // Five uploads from the first attempt and one for the replaced photo. The four unchanged
        // photos keep the paths they already have.
        QCOMPARE(f.uploadNames().size(), 6);
        QCOMPARE(f.requestsTo(QStringLiteral("/api/etat_des_lieux"), QStringLiteral("POST")).size(), 1);
        const QList<QJsonObject> items = f.stub->items(f.tenant(), QStringLiteral("etat_des_lieux"));
        QCOMPARE(items.size(), 1);
        // Still five paths: the new photo's path replaces the old one in the report instead of
        // being added as a sixth.
        QCOMPARE(items.first().value(QStringLiteral("imagesPath")).toArray().size(), 5);
        // The trailing slash matches the address of one report, which a PATCH uses. The POST goes
        // to the collection, without that slash, and is not counted.
        QCOMPARE(f.writes().filter(QStringLiteral("/api/etat_des_lieux/")).size(), 1);
    }

    void notARentalClosesTheWizard_data()
    {
        QTest::addColumn<QVariant>("argument");
        // Even a map that names a rental id is refused, because the wizard needs a rental record
        // and does not look one up from an id.
        QTest::addRow("a map") << QVariant(QVariantMap{{QStringLiteral("location_id"), 5}});
        QTest::addRow("a number") << QVariant(5);
        QTest::addRow("a text") << QVariant(QStringLiteral("5"));
    }

    void notARentalClosesTheWizard()
    {
        QFETCH(QVariant, argument);
        // Home is opened first so that the closing wizard has a page beneath it to return to.
        QVERIFY(f.openHome());
        Navigator::instance().pushNamed(kRoute, argument);
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"));
        QTRY_VERIFY(f.hasToast(Kind::Error, QStringLiteral("Erreur"), QStringLiteral("Aucune donnée de contrat trouvée")));
    }

    // Left while a photo travels: nothing more is sent and nothing breaks.
    void leftMidUploadSendsNothingMore()
    {
        C *controller = open();
        QVERIFY(controller);
        QVERIFY(fillAll(controller));
        // Holds the answer to the first upload for 500 ms, which leaves time to close the wizard
        // while the request is under way.
        f.stub->addFault(StubFault::delay(QStringLiteral("POST"), QStringLiteral("/api/upload"), 500));
        controller->submitDeparture();
        // Leaving has to happen after the first request has reached the stub, or the test would
        // cover a submission that had not begun.
        QTRY_COMPARE(f.requestsTo(QStringLiteral("/api/upload"), QStringLiteral("POST")).size(), 1);
        Navigator::instance().back();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"));
        // Waits until the controller is no longer registered. The checks from here on use the
        // recorded requests and leave the `controller` pointer alone.
        QTRY_VERIFY(!Registry::instance().isRegistered<C>());
        // The held upload's answer arrives: the next photo would follow it at once if anything were left.
        QVERIFY(TestWaits::letTimersDueWithin(700));
        QCOMPARE(f.requestsTo(QStringLiteral("/api/upload"), QStringLiteral("POST")).size(), 1);
        QVERIFY(f.writes().filter(QStringLiteral("etat_des_lieux")).isEmpty());
        QVERIFY(f.errorMessages().isEmpty());
    }

    void phoneUrl_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("url");
        QTest::addRow("plain") << "0661234567" << "tel:0661234567";
        // Blanks, the plus sign and the dash are kept as typed, not stripped.
        QTest::addRow("international") << "+212 661-234567" << "tel:+212 661-234567";
        // Input that does not look like a phone number yields an empty URL, so a text bringing its
        // own scheme cannot be opened as a link.
        QTest::addRow("another scheme") << "https://example.com" << "";
        QTest::addRow("script") << "javascript:alert(1)" << "";
        QTest::addRow("path tricks") << "../../etc/passwd" << "";
        QTest::addRow("empty") << "" << "";
    }

    void phoneUrl()
    {
        QFETCH(QString, number);
        QFETCH(QString, url);
        // A static function, so no wizard has to be opened for it.
        const QUrl built = C::phoneUrl(number);
        // Decoded for the comparison because the URL may hold the blank in percent-encoded form.
        QCOMPARE(built.toString(QUrl::FullyDecoded), url);
        // Checked apart from the text, to show that "tel" was taken as the scheme and not as part
        // of a path.
        if (!url.isEmpty())
            QCOMPARE(built.scheme(), QStringLiteral("tel"));
    }
};

// Generates main() with an application object. The class is declared in a .cpp file, so the moc
// output must be included after it for the signals and slots to link.
QTEST_MAIN(TestEmployeeDepartureController)
#include "tst_employee_departure_controller.moc"
