/*
 * Runs the departure inspection controller against a stub server, from the mileage prefill to the
 * saved contract. Tests open the page through the fixture, fill photos, mileage and certification,
 * call save() and then compare the stub's request log and stored items with what one save may
 * send. Here the rental is updated before the report is created, the reverse of the return page.
 * Several tests delay or fail a chosen request to check typing during the load, repeated saves,
 * retries and leaving the page.
 */
#include "inspection_fixture.h"

#include "test_waits.h"

#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Makes the statically linked QML module available to this test program too; each test executable
// needs its own import.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

using C = EtatLieuxStartController;
using Kind = ToastService::Kind;

// The route that must still be current after a refused or failed save.
const QString kDeparture = QStringLiteral("/etat-des-lieux");

} // namespace

// Every data row gets a started fixture from init() and a stopped one from cleanup(), so page and
// request log belong to one row.
class TestEtatLieuxStartController : public QObject
{
    Q_OBJECT

private:
    InspectionFixture f;

    /// The departure page opened on the seeded rental, its car's mileage loaded.
    C *openLoaded(const QJsonValue &km = 54200)
    {
        // The mileage is passed as a JSON value so that a test can also seed null, a car without a
        // recorded mileage.
        f.seedRental(km);
        C *controller = f.openDeparture();
        if (!controller)
            return nullptr;
        // A logged request is not enough, since its answer may still be on the way; the prefilled
        // text shows that it has arrived. A test that types before the answer cannot use this
        // helper, as its own text would end the wait too early.
        if (!QTest::qWaitFor([&] { return !f.requestsTo(f.rentalPath(), QStringLiteral("GET")).isEmpty()
                                          && !controller->kmText().isEmpty(); }))
            return nullptr;
        return controller;
    }

    /// Five photos in place, the mileage typed and the data certified.
    void fillForm(C *controller, const QString &km = QStringLiteral("54200"))
    {
        // Gives every slot its own file, slot_0 to slot_4, so that photos cannot be confused.
        int i = 0;
        for (const QString &key : InspectionPhotos::slotKeys())
            controller->photos()->setSlot(key, f.photo(QStringLiteral("slot_%1").arg(i++)));
        controller->setKmText(km);
        controller->setCertified(true);
    }

private slots:
    void init() { QVERIFY(f.start()); }
    void cleanup() { f.stop(); }

    // A discrepancy is a mileage below the record, or one that is empty or not a number. It blocks
    // saving until a note is given, and a single space counts as one. Examples: 54199 against
    // 54200 is flagged, 54200 is not, and 100 passes when nothing is recorded because the
    // reference is then 0.
    void discrepancyAndCanSave_data()
    {
        QTest::addColumn<QJsonValue>("reference");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<bool>("discrepancy");
        QTest::addColumn<bool>("canSave");
        QTest::addRow("one below the record") << QJsonValue(54200) << "54199" << "" << true << false;
        QTest::addRow("equal to the record") << QJsonValue(54200) << "54200" << "" << false << true;
        QTest::addRow("emptied field") << QJsonValue(54200) << "" << "" << true << false;
        QTest::addRow("letters") << QJsonValue(54200) << "abc" << "" << true << false;
        QTest::addRow("no recorded mileage") << QJsonValue(QJsonValue::Null) << "100" << "" << false << true;
        QTest::addRow("one-space note") << QJsonValue(54200) << "54199" << " " << true << true;
    }

    void discrepancyAndCanSave()
    {
        QFETCH(QJsonValue, reference);
        QFETCH(QString, typed);
        QFETCH(QString, notes);
        QFETCH(bool, discrepancy);
        QFETCH(bool, canSave);
        C *controller = openLoaded(reference);
        QVERIFY(controller);
        // A null mileage is read as 0, so no valid distance from 0 upwards can fall below it.
        QCOMPARE(controller->referenceKm(), reference.isNull() ? 0 : reference.toInt());
        fillForm(controller, typed);
        controller->setNotesText(notes);
        QCOMPARE(controller->kmDiscrepancy(), discrepancy);
        QCOMPARE(controller->canSave(), canSave);
        // Without the certification nothing can be saved.
        controller->setCertified(false);
        QVERIFY(!controller->canSave());
    }

    // The late answer may fill an empty field but must not overwrite typed text. It still sets the
    // reference, so 1000 typed early is flagged once 54200 is known, while 60000 is not.
    void prefillLeavesTypedMileage_data()
    {
        QTest::addColumn<QString>("typedFirst");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("discrepancy");
        QTest::addRow("empty field is prefilled") << "" << "54200" << false;
        QTest::addRow("typed before the answer stays") << "60000" << "60000" << false;
        QTest::addRow("typed low before the answer is flagged") << "1000" << "1000" << true;
    }

    void prefillLeavesTypedMileage()
    {
        QFETCH(QString, typedFirst);
        QFETCH(QString, expected);
        QFETCH(bool, discrepancy);
        f.seedRental(54200);
        // Holds back the rental's answer for 400 ms, which leaves a gap to type before the
        // prefill.
        f.stub->addFault(StubFault::delay(QStringLiteral("GET"), f.rentalPath(), 400));
        C *controller = f.openDeparture();
        QVERIFY(controller);
        if (!typedFirst.isEmpty())
            controller->setKmText(typedFirst);
        // Waits on the reference and not on the text: in two rows the text is already there and
        // would not show that the answer came.
        QTRY_COMPARE(controller->referenceKm(), 54200);
        QCOMPARE(controller->kmText(), expected);
        QCOMPARE(controller->kmDiscrepancy(), discrepancy);
    }

    // With front and left held, three slots are free. The first three of 7 images go to back,
    // right and km in slot order, and the other four become extras.
    void batchFillsEmptySlotsThenExtras_data()
    {
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<int>("images");
        QTest::addColumn<QStringList>("filledFromBatch");
        QTest::addColumn<int>("extras");
        QTest::addRow("7 images, front and left held")
            << QStringList{"front", "left"} << 7 << QStringList{"back", "right", "km"} << 4;
        QTest::addRow("3 images, nothing held") << QStringList{} << 3 << QStringList{"front", "back", "right"} << 0;
    }

    // On this page a batch goes around photos already taken, whereas on the return page it
    // replaces them by position.
    void batchFillsEmptySlotsThenExtras()
    {
        QFETCH(QStringList, held);
        QFETCH(int, images);
        QFETCH(QStringList, filledFromBatch);
        QFETCH(int, extras);
        C *controller = openLoaded();
        QVERIFY(controller);
        // Held photos are placed before the spy is created, so its first signal belongs to the
        // batch.
        for (const QString &key : held)
            controller->photos()->setSlot(key, f.photo(QStringLiteral("held_") + key));
        const QStringList batch = f.photos(QStringLiteral("batch"), images);
        f.picker->queue(batch);
        QSignalSpy changed(controller->photos(), &InspectionPhotos::photosChanged);
        controller->pickBatchGallery();
        QTRY_VERIFY(!changed.isEmpty());
        // The batch button must ask the picker for several images at once.
        QVERIFY(f.picker->lastMultiple);
        for (const QString &key : held)
            QCOMPARE(controller->photoModel().slotPath(key), std::optional<QString>(f.photoDir.filePath(QStringLiteral("held_") + key + QStringLiteral(".png"))));
        for (int i = 0; i < filledFromBatch.size(); ++i)
            QCOMPARE(controller->photoModel().slotPath(filledFromBatch.at(i)), std::optional<QString>(batch.at(i)));
        // Extras keep the picking order: whatever follows the images used for slots, here from
        // index 3 on.
        QCOMPARE(controller->photoModel().extraPaths(), batch.mid(filledFromBatch.size()));
        QCOMPARE(controller->photoModel().extraCount(), extras);
    }

    void pickerFailureShowsErrorAndKeepsSlots()
    {
        C *controller = openLoaded();
        QVERIFY(controller);
        const QString held = f.photo(QStringLiteral("held"));
        controller->photos()->setSlot(QStringLiteral("front"), held);
        // Queued as the picker's next answer; its text must appear at the end of the toast.
        f.picker->queueFailure(QStringLiteral("no camera"));
        controller->takePhoto(QStringLiteral("front"));
        QTRY_VERIFY(f.hasToast(Kind::Error, QStringLiteral("Erreur"), QStringLiteral("Impossible d'ouvrir la caméra: no camera")));
        // A failed shot must not clear the photo that was already in the slot.
        QCOMPARE(controller->photoModel().slotPath(QStringLiteral("front")), std::optional<QString>(held));
        // Another key than the five does nothing.
        f.picker->queue({f.photo(QStringLiteral("other"))});
        controller->takePhoto(QStringLiteral("roof"));
        // The queued photo is still waiting, which shows that the picker was not opened for the
        // unknown key.
        QCOMPARE(f.picker->answers.size(), size_t(1));
    }

    // One complete save with an upload whose answer lacks an address. That photo is left out of
    // the report and the save still succeeds.
    void saveUploadsInOrderThenRentalThenReport()
    {
        C *controller = openLoaded();
        QVERIFY(controller);
        fillForm(controller);
        controller->photos()->appendExtras(f.photos(QStringLiteral("extra"), 2));
        const QDateTime start(QDate(2026, 6, 1), QTime(9, 30));
        controller->setActualStartDate(start);
        // The car's back is stored but its answer carries no address.
        f.stub->addFault(StubFault::uploadWithoutUrl(QStringLiteral("back.jpg")));

        // Text and progress are stored as pairs while they change. The empty status is skipped, so
        // that the last entry is the final stage and not the reset after it.
        QList<QPair<QString, double>> stages;
        connect(controller, &InspectionController::uploadStatusChanged, this, [&] {
            if (!controller->uploadStatus().isEmpty())
                stages.append({controller->uploadStatus(), controller->uploadProgress()});
        });
        // The shared list records the order of the refresh signals; unlike a return, a departure
        // also refreshes the dashboard.
        QStringList bumps;
        DataRefreshService *refresh = f.refresh();
        connect(refresh, &DataRefreshService::rentalUpdatesChanged, this, [&] { bumps << "rentals"; });
        connect(refresh, &DataRefreshService::carUpdatesChanged, this, [&] { bumps << "cars"; });
        connect(refresh, &DataRefreshService::dashboardUpdatesChanged, this, [&] { bumps << "dashboard"; });

        controller->save();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"));
        QVERIFY(f.hasToast(Kind::Success, QStringLiteral("Succès"), QStringLiteral("Contrat activé et état des lieux enregistré ✅")));

        const QStringList names{"front.jpg", "back.jpg", "right.jpg", "left.jpg", "km.jpg", "extra_0.jpg", "extra_1.jpg"};
        // The upload without an address still counts as sent, so seven names are expected here
        // although the report lists six paths.
        QCOMPARE(f.uploadNames(), names);
        // The fixture's photos are .png files, so a body starting with the JPEG marker FF D8 shows
        // that the image was converted before sending.
        for (const StubRequest &upload : f.requestsTo(QStringLiteral("/api/upload"), QStringLiteral("POST")))
            QVERIFY2(upload.formParts.first().content.startsWith("\xFF\xD8"), "each photo travels re-encoded as JPEG");
        // Progress counts the photo being sent, not those finished: the first of 7 already shows
        // 1/7, and the final stage shows 1.0.
        QCOMPARE(stages.first(), (QPair<QString, double>(QStringLiteral("Uploader front.jpg..."), 1.0 / 7)));
        QCOMPARE(stages.last().first, QStringLiteral("Enregistrement final..."));
        QCOMPARE(stages.last().second, 1.0);

        QStringList writes = f.writes();
        writes.removeAll(QStringLiteral("POST /api/upload"));
        // Once the uploads are removed, the contract update must come first and the report second.
        QCOMPARE(writes, (QStringList{QStringLiteral("PATCH ") + f.rentalPath(), QStringLiteral("POST /api/etat_des_lieux")}));
        const QJsonObject rental = f.bodies(f.rentalPath(), QStringLiteral("PATCH")).first();
        QCOMPARE(rental.value("kmDepart").toInt(), 54200);
        QCOMPARE(rental.value("carburantDepart").toInt(), 80);
        // Sent with milliseconds and without a time zone suffix.
        QCOMPARE(rental.value("dateDebutReelle").toString(), QStringLiteral("2026-06-01T09:30:00.000"));
        QCOMPARE(rental.value("statut").toString(), QStringLiteral("Actif"));

        const QJsonObject report = f.bodies(QStringLiteral("/api/etat_des_lieux"), QStringLiteral("POST")).first();
        QCOMPARE(report.value("location").toString(), f.rentalPath());
        QCOMPARE(report.value("type").toString(), QStringLiteral("depart"));
        const QJsonArray paths = report.value("imagesPath").toArray();
        // Seven uploads less the back photo leave six paths. The gap closes up, so right moves to
        // index 1 and the second extra is at index 5.
        QCOMPARE(paths.size(), 6);
        QVERIFY(paths.at(0).toString().startsWith("/uploads/front"));
        QVERIFY(paths.at(1).toString().startsWith("/uploads/right"));
        QVERIFY(paths.at(5).toString().startsWith("/uploads/extra_1"));
        // An empty note is replaced by a generated one that holds the number of extras, the
        // mileage and the fuel level.
        QCOMPARE(report.value("notes").toString(), QStringLiteral("Auto-generated with 2 extra photos (KM: 54200, Fuel: 80%)"));
        QCOMPARE(bumps, (QStringList{"rentals", "cars", "dashboard"}));
    }

    // Saving with a flagged mileage is allowed when a note exists. The contract then gets the
    // review status instead of the active one.
    void discrepancySavesNoteAndReviewStatus()
    {
        C *controller = openLoaded();
        QVERIFY(controller);
        // 54100 lies below the seeded 54200 and raises the flag; the one-space note then unlocks
        // saving.
        fillForm(controller, QStringLiteral("54100"));
        controller->setNotesText(QStringLiteral(" "));
        QVERIFY(controller->canSave());
        controller->save();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"));
        QCOMPARE(f.bodies(f.rentalPath(), QStringLiteral("PATCH")).first().value("statut").toString(),
                 QStringLiteral("En révision"));
        // The space is sent as typed: it is neither trimmed nor replaced by the generated text,
        // which is used for an empty note.
        QCOMPARE(f.bodies(QStringLiteral("/api/etat_des_lieux"), QStringLiteral("POST")).first().value("notes").toString(),
                 QStringLiteral(" "));
    }

    // A note lifts the block for any flagged mileage, including text such as "54k", so save()
    // itself has to check that a number can be sent.
    void nonNumericMileageIsRefused()
    {
        C *controller = openLoaded();
        QVERIFY(controller);
        fillForm(controller, QStringLiteral("54k"));
        controller->setNotesText(QStringLiteral("compteur illisible"));
        QVERIFY(controller->kmDiscrepancy());
        QVERIFY(controller->canSave());
        // Clears what loading left in the log; writes() then reflects the save alone.
        f.stub->clearRequests();
        controller->save();
        QTRY_VERIFY(f.hasToast(Kind::Error, QStringLiteral("Erreur"), QStringLiteral("Kilométrage invalide : saisissez un nombre entier.")));
        QVERIFY(f.writes().isEmpty());
        // A refused save must release the page again, otherwise a corrected second attempt would
        // be ignored.
        QVERIFY(!controller->isSubmitting());
        QCOMPARE(controller->kmText(), QStringLiteral("54k"));
        QCOMPARE(controller->notesText(), QStringLiteral("compteur illisible"));
        QVERIFY(controller->photoModel().allSlotsFilled());
        QCOMPARE(Navigator::instance().currentRoute(), kDeparture);
    }

    // Mileage is prefilled and the form is certified, so the missing photos are the reason for the
    // refusal.
    void refusedSaveWithoutRequiredFields()
    {
        C *controller = openLoaded();
        QVERIFY(controller);
        controller->setCertified(true);
        controller->save();
        // save() repeats the check that canSave() makes for the button, because it can be called
        // directly, as here.
        QTRY_VERIFY(f.hasToast(Kind::Error, QStringLiteral("Champs requis"), QStringLiteral("Veuillez prendre les 5 photos obligatoires")));
        QVERIFY(f.uploadNames().isEmpty());
    }

    // Both counts cover the failed save and the retry together. A failed rental update is sent
    // again, giving 2. A failed report leaves the finished update alone, giving 1, unless the
    // mileage changes to 54300 and the update has to go out again. A failed upload stops the save
    // before the update, giving 1, and right.jpg appears twice.
    void retryAfterFailureSendsOnlyWhatFailed_data()
    {
        QTest::addColumn<QString>("failingWrite");
        QTest::addColumn<QString>("correctedKm");
        QTest::addColumn<int>("patches");
        QTest::addColumn<QStringList>("uploads");
        const QStringList once{"front.jpg", "back.jpg", "right.jpg", "left.jpg", "km.jpg", "extra_0.jpg", "extra_1.jpg"};
        QTest::addRow("rental update fails") << "PATCH rental" << "" << 2 << once;
        QTest::addRow("report fails, nothing changed") << "POST report" << "" << 1 << once;
        QTest::addRow("report fails, mileage corrected") << "POST report" << "54300" << 2 << once;
        QTest::addRow("third upload fails")
            << "upload right.jpg" << "" << 1
            << QStringList{"front.jpg", "back.jpg", "right.jpg", "right.jpg", "left.jpg", "km.jpg", "extra_0.jpg", "extra_1.jpg"};
    }

    // A retry picks up where the failed save stopped: finished uploads are kept, and a finished
    // rental update is repeated just when its content has changed.
    void retryAfterFailureSendsOnlyWhatFailed()
    {
        QFETCH(QString, failingWrite);
        QFETCH(QString, correctedKm);
        QFETCH(int, patches);
        QFETCH(QStringList, uploads);
        C *controller = openLoaded();
        QVERIFY(controller);
        fillForm(controller);
        controller->photos()->appendExtras(f.photos(QStringLiteral("extra"), 2));
        const QByteArray error = R"({"@type":"hydra:Error","hydra:description":"Base indisponible"})";
        if (failingWrite == QLatin1String("PATCH rental")) {
            f.stub->addFault(StubFault::withStatus(QStringLiteral("PATCH"), f.rentalPath(), 500, error));
        } else if (failingWrite.startsWith(QLatin1String("upload "))) {
            StubFault fault = StubFault::withStatus(QStringLiteral("POST"), QStringLiteral("/api/upload"), 500, error);
            // Limits the fault to one file. The prefix "upload " has 7 characters, so mid(7)
            // leaves "right.jpg".
            fault.uploadName = failingWrite.mid(7);
            f.stub->addFault(fault);
        } else
            f.stub->addFault(StubFault::withStatus(QStringLiteral("POST"), QStringLiteral("/api/etat_des_lieux"), 500, error));
        // Counts refresh signals to show that a failed save announces no change, even when the
        // rental was already updated.
        QSignalSpy rentals(f.refresh(), &DataRefreshService::rentalUpdatesChanged);

        controller->save();
        QTRY_VERIFY(!f.errorMessages().isEmpty());
        // The error can show before the save has ended, and save() ignores calls until then, so
        // the retry waits for both.
        QTRY_VERIFY(!controller->isSubmitting());
        QVERIFY2(f.errorMessages().first().startsWith(QStringLiteral("Erreur / Échec de l'enregistrement: ")),
                 qPrintable(f.errorMessages().first()));
        QVERIFY(f.errorMessages().first().contains(QStringLiteral("Base indisponible")));
        QCOMPARE(rentals.size(), 0);
        QCOMPARE(Navigator::instance().currentRoute(), kDeparture);
        // Status and progress go back to empty and 0, so that no leftover bar stays on the page.
        QCOMPARE(controller->uploadStatus(), QString());
        QCOMPARE(controller->uploadProgress(), 0.0);
        QVERIFY(controller->photoModel().allSlotsFilled());
        QCOMPARE(controller->photoModel().extraCount(), 2);
        // The report is the last write, so a failure in an upload or in the rental update must
        // keep it from being sent.
        if (failingWrite != QLatin1String("POST report"))
            QVERIFY(f.requestsTo(QStringLiteral("/api/etat_des_lieux"), QStringLiteral("POST")).isEmpty());

        if (!correctedKm.isEmpty())
            controller->setKmText(correctedKm);
        controller->save();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"));
        // The log also holds the attempt that failed, which is why the expected list names
        // right.jpg twice in that row.
        QCOMPARE(f.uploadNames(), uploads);
        const QList<QJsonObject> sentPatches = f.bodies(f.rentalPath(), QStringLiteral("PATCH"));
        QCOMPARE(sentPatches.size(), patches);
        // The last update has to carry the mileage that is valid at the retry, not the one from
        // the first attempt.
        QCOMPARE(sentPatches.last().value("kmDepart").toInt(), correctedKm.isEmpty() ? 54200 : correctedKm.toInt());
        QCOMPARE(f.stub->items(f.tenant(), QStringLiteral("etat_des_lieux")).size(), 1);
        const QJsonObject stored = f.stub->items(f.tenant(), QStringLiteral("etat_des_lieux")).first();
        // The single report lists all seven photos, including those uploaded during the failed
        // save.
        QCOMPARE(stored.value("imagesPath").toArray().size(), 7);
    }

    void secondSaveWhileRunningIsIgnored()
    {
        C *controller = openLoaded();
        QVERIFY(controller);
        fillForm(controller);
        // Slows the upload answer by 300 ms so that the second save() is called in the middle of
        // the first.
        f.stub->addFault(StubFault::delay(QStringLiteral("POST"), QStringLiteral("/api/upload"), 300));
        controller->save();
        QTRY_VERIFY(controller->isSubmitting());
        controller->save();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"));
        // Twice the uploads or a second report would mean that both calls had run.
        QCOMPARE(f.uploadNames().size(), 5);
        QCOMPARE(f.requestsTo(QStringLiteral("/api/etat_des_lieux"), QStringLiteral("POST")).size(), 1);
    }

    void leavingMidSaveSendsNothingMore()
    {
        C *controller = openLoaded();
        QVERIFY(controller);
        fillForm(controller);
        // The answer takes 400 ms, long enough to leave the page first; the 800 ms wait further
        // down is longer, so the answer falls within it.
        f.stub->addFault(StubFault::delay(QStringLiteral("POST"), QStringLiteral("/api/upload"), 400));
        controller->save();
        // Leaves just when the first upload has reached the server, so the save is certainly under
        // way.
        QTRY_COMPARE(f.uploadNames().size(), 1);
        QVERIFY(Navigator::instance().back());
        // Leaving the page removes the controller from the registry. The local pointer must not be
        // used after this.
        QTRY_VERIFY(Registry::instance().findIfBuilt<C>() == nullptr);
        // The delayed answer arrives after the page went: nothing follows it.
        QVERIFY(TestWaits::letTimersDueWithin(800));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"));
        // Still one upload: the rest of the save was dropped, with no rental update and no error
        // shown on the page the user went to.
        QCOMPARE(f.uploadNames().size(), 1);
        QVERIFY(f.requestsTo(f.rentalPath(), QStringLiteral("PATCH")).isEmpty());
        QVERIFY(f.errorMessages().isEmpty());
    }

    // An empty map and an id given as text count as missing, just like no argument at all.
    void missingRentalIdClosesThePage_data()
    {
        QTest::addColumn<QVariant>("args");
        QTest::addRow("no argument") << QVariant();
        QTest::addRow("empty map") << QVariant(QVariantMap{});
        QTest::addRow("id as text") << QVariant(QVariantMap{{QStringLiteral("location_id"), QStringLiteral("303")}});
    }

    void missingRentalIdClosesThePage()
    {
        QFETCH(QVariant, args);
        f.seedRental(54200);
        C *controller = f.openDeparture(args);
        QVERIFY(controller);
        // Checked before the toast: the page exists for a moment without an id and has to show
        // "#?" in its place.
        QCOMPARE(controller->infoText(),
                 QStringLiteral("Veuillez prendre les 5 photos obligatoires pour l'état des lieux (Location #?)"));
        QTRY_VERIFY(f.hasToast(Kind::Error, QStringLiteral("Erreur"), QStringLiteral("Paramètre 'location_id' manquant.")));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"));
        // With no valid id the page must close without asking the server for the rental.
        QVERIFY(f.requestsTo(f.rentalPath()).isEmpty());
    }

    void sliderAndPickerRules()
    {
        C *controller = openLoaded();
        QVERIFY(controller);
        QCOMPARE(controller->fuelLevel(), 80);
        // Fractions are cut off, not rounded: 87.5 gives 87 and 37.5 gives 37, while 75.0 stays as
        // it is.
        controller->setFuelFromSlider(87.5);
        QCOMPARE(controller->fuelLevel(), 87);
        controller->setFuelFromSlider(75.0);
        QCOMPARE(controller->fuelLevel(), 75);
        controller->setFuelFromSlider(37.5);
        QCOMPARE(controller->fuelLevel(), 37);

        QCOMPARE(controller->pickerFirstDate(), QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
        const qint64 ahead = QDateTime::currentDateTime().secsTo(controller->pickerLastDate());
        // The last date is one day ahead, 86400 seconds. The clock moves on between the two
        // readings, so a few seconds less are accepted.
        QVERIFY(ahead > 86390 && ahead <= 86400);

        const QDateTime before = controller->actualStartDate();
        // An invalid day means that nothing was picked, so the hour and minute that come with it
        // are ignored too.
        controller->applyPickedDateTime(QVariant(), 14, 5);
        QCOMPARE(controller->actualStartDate(), before);
        controller->applyPickedDateTime(QDateTime(QDate(2026, 6, 2), QTime(0, 0)), 14, 5);
        QCOMPARE(controller->actualStartDate(), QDateTime(QDate(2026, 6, 2), QTime(14, 5)));
        // The text is in French with the weekday written out; 2 June 2026 is a Tuesday.
        QCOMPARE(controller->actualStartDateText(), QStringLiteral("mardi 02 juin 2026 14:05"));
    }
};

// Supplies main() and runs the private slots; the .moc file that follows holds the meta-object
// code they are found through.
QTEST_MAIN(TestEtatLieuxStartController)
#include "tst_etat_lieux_start_controller.moc"
