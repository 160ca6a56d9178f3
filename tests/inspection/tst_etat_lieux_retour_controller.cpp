/*
 * Drives the vehicle-return controller against a stub server and checks what it shows, what it
 * sends and in which order. A test seeds the stub first, because opening the page starts the load,
 * then waits for the load to end, changes the form and submits. Results are read from outside: the
 * stub's request log and stored items, the toasts and the route held by the Navigator singleton.
 * Submitting runs asynchronously, so tests wait for a toast or a route change before they judge
 * the log.
 */
#include "inspection_fixture.h"

#include "services/image_service.h"
#include "test_waits.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin has to be imported by name, otherwise the linker may drop it and
// its QML module cannot be found at run time.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

using C = EtatLieuxRetourController;
using Kind = ToastService::Kind;

// A failed submit must leave this route in place; a successful one moves to the admin dashboard.
const QString kReturn = QStringLiteral("/admin-return-vehicle");
const QString kReports = QStringLiteral("/api/etat_des_lieux");

// JSON of an inspection report tied to the fixture's rental. The order of the paths is kept, which
// matters because departPhotosSelection() compares the list exactly.
QJsonObject report(const QString &type, const QStringList &paths)
{
    return {{QStringLiteral("location"), InspectionFixture::rentalPath()},
            {QStringLiteral("type"), type},
            {QStringLiteral("imagesPath"), QJsonArray::fromStringList(paths)}};
}

} // namespace

// Test functions with a matching _data() function run once per row, with init() and cleanup()
// around every row, so each row opens its own page.
class TestEtatLieuxRetourController : public QObject
{
    Q_OBJECT

private:
    InspectionFixture f;

    // Seeds the rental, opens the return page and runs the event loop until loading ends. Other
    // data a test needs in the stub must be seeded before this call. It returns null on failure
    // instead of using QVERIFY, which cannot be used in a function returning a value, so callers
    // check the pointer. The default extras set the departure at 54200 km and 80% fuel, the
    // baseline of the difference tests; passing other extras replaces both.
    C *openLoaded(const QJsonObject &rentalExtra = {{QStringLiteral("kmDepart"), 54200},
                                                     {QStringLiteral("carburantDepart"), 80}},
                  bool withClient = true, bool withCar = true)
    {
        f.seedRental(54200, rentalExtra, withClient, withCar);
        C *controller = f.openReturn();
        // The end of loading says nothing about success: a failed load clears the flag too, so
        // hasRental() is what tells the two apart.
        if (!controller || !QTest::qWaitFor([&] { return !controller->isLoading(); }))
            return nullptr;
        return controller;
    }

    // Fills the five photo slots and leaves mileage, fuel and notes at their loaded values, which
    // is enough for a submit to go through.
    void fillForm(C *controller)
    {
        int i = 0;
        for (const QString &key : InspectionPhotos::slotKeys())
            controller->photos()->setSlot(key, f.photo(QStringLiteral("ret_%1").arg(i++)));
    }

private slots:
    // When this check fails, Qt Test skips the test function, so no test runs on a fixture that
    // did not start.
    void init() { QVERIFY(f.start()); }
    void cleanup() { f.stop(); }

    void loadReadsRentalExtensionsThenReports()
    {
        f.stub->seed(f.tenant(), QStringLiteral("prolongations"),
                     QJsonObject{{QStringLiteral("id"), 310},
                                 {QStringLiteral("location"), f.rentalPath()},
                                 {QStringLiteral("nombreJours"), 3},
                                 {QStringLiteral("prixParJour"), QStringLiteral("350")},
                                 {QStringLiteral("createdAt"), QStringLiteral("2026-06-05T12:00:00")}});
        C *controller = openLoaded();
        QVERIFY(controller);
        QVERIFY(controller->hasRental());
        // Right after the load the field holds 54200, the departure mileage, so the difference is
        // 0 until someone types.
        QCOMPARE(controller->kmText(), QStringLiteral("54200"));
        QCOMPARE(controller->kmDifference(), 0);
        QStringList order;
        // Keeps just the GET requests under /api/, then compares the full list: a missing,
        // additional or swapped read fails the test.
        for (const StubRequest &request : f.stub->requests()) {
            if (request.method == QLatin1String("GET") && request.path.startsWith(QLatin1String("/api/")))
                order << request.path;
        }
        QCOMPARE(order, (QStringList{f.rentalPath(), QStringLiteral("/api/prolongations"), kReports}));
        // Reports are asked for with the rental's path as a query value, not by its bare id.
        QCOMPARE(f.requestsTo(kReports).first().queryValue(QStringLiteral("location")), f.rentalPath());
        // Values are turned into display text by the controller: 3 days become "+ 3 Jour(s)", the
        // price sent as the text "350" gets its currency, and 2026-06-05 is shortened to day and
        // month without the year.
        const QVariantMap row = controller->prolongationRows().first().toMap();
        QCOMPARE(row.value("title").toString(), QStringLiteral("+ 3 Jour(s)"));
        QCOMPARE(row.value("subtitle").toString(), QStringLiteral("Nouveau tarif: 350 DH"));
        QCOMPARE(row.value("date").toString(), QStringLiteral("05 Jun"));
    }

    // Differences are entered value minus departure value: 54350 - 54200 = 150 km, and 50 - 80 =
    // -30 fuel. The two texts follow different rules. Fuel shows a sign both ways and is empty at
    // 0, while mileage has a text just for a positive distance; at 54150 the number is -50 but the
    // text is empty.
    void differences_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("fuel");
        QTest::addColumn<int>("kmDifference");
        QTest::addColumn<QString>("kmText");
        QTest::addColumn<int>("fuelDifference");
        QTest::addColumn<QString>("fuelText");
        QTest::addRow("150 driven, fuel left at 50") << "54350" << 50 << 150 << "+ 150 KM parcourus" << -30 << "-30%";
        QTest::addRow("unchanged, fuel 87") << "54200" << 87 << 0 << "" << 7 << "+7%";
        QTest::addRow("below the departure") << "54150" << 80 << -50 << "" << 0 << "";
    }

    void differences()
    {
        QFETCH(QString, typed);
        QFETCH(int, fuel);
        QFETCH(int, kmDifference);
        QFETCH(QString, kmText);
        QFETCH(int, fuelDifference);
        QFETCH(QString, fuelText);
        C *controller = openLoaded();
        QVERIFY(controller);
        // Fuel starts at 50 on this page and does not copy the departure's 80, so a difference of
        // -30 exists before any input.
        QCOMPARE(controller->fuelLevel(), 50);
        QCOMPARE(controller->fuelDifference(), -30);
        controller->setKmText(typed);
        controller->setFuelLevel(fuel);
        QCOMPARE(controller->kmDifference(), kmDifference);
        QCOMPARE(controller->kmDifferenceText(), kmText);
        QCOMPARE(controller->fuelDifference(), fuelDifference);
        QCOMPARE(controller->fuelDifferenceText(), fuelText);
    }

    // Both inputs are refused, but with different messages: 54150 is a valid number below 54200,
    // while "abc" is not a number.
    void lowerMileageIsRefusedAndNothingSent_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addRow("below the departure") << "54150" << "Le kilométrage final ne peut pas être inférieur au départ";
        QTest::addRow("letters") << "abc" << "Kilométrage invalide : saisissez un nombre entier.";
    }

    void lowerMileageIsRefusedAndNothingSent()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        C *controller = openLoaded();
        QVERIFY(controller);
        fillForm(controller);
        controller->setKmText(typed);
        // The button stays enabled with a bad mileage. The refusal happens inside submitReturn(),
        // which is why a toast is needed to explain it.
        QVERIFY(controller->canSubmit());
        // Empties the log so that the writes checked below can come from this submit alone.
        f.stub->clearRequests();
        controller->submitReturn();
        // Waiting for the toast comes first: an empty write list checked straight after the call
        // would prove nothing, as a request might not have left yet.
        QTRY_VERIFY(f.hasToast(Kind::Error, QStringLiteral("Erreur"), message));
        QVERIFY(f.writes().isEmpty());
        // A refusal keeps the typed text and the photos, so the user can correct the mileage
        // without starting over.
        QCOMPARE(controller->kmText(), typed);
        QVERIFY(controller->photoModel().allSlotsFilled());
    }

    // The photos come from the report of type "depart" wherever it stands in the list. With no
    // such report the first one is used, so the last row expects r.jpg and not s.jpg.
    void departPhotosSelection_data()
    {
        QTest::addColumn<QList<QJsonObject>>("reports");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("no report") << QList<QJsonObject>{} << QStringList{};
        QTest::addRow("the depart report, not the first")
            << QList<QJsonObject>{report("retour", {"/uploads/r.jpg"}), report("depart", {"/uploads/a.jpg", "/uploads/b.jpg"})}
            << QStringList{"/uploads/a.jpg", "/uploads/b.jpg"};
        QTest::addRow("no depart: the first report")
            << QList<QJsonObject>{report("retour", {"/uploads/r.jpg"}), report("retour", {"/uploads/s.jpg"})}
            << QStringList{"/uploads/r.jpg"};
    }

    void departPhotosSelection()
    {
        QFETCH(QList<QJsonObject>, reports);
        QFETCH(QStringList, expected);
        // Seeding order is the order the rows rely on for "first", and it has to be finished
        // before the page opens and reads the reports.
        for (const QJsonObject &r : reports)
            f.stub->seed(f.tenant(), QStringLiteral("etat_des_lieux"), r);
        C *controller = openLoaded();
        QVERIFY(controller);
        QCOMPARE(controller->departPhotos(), expected);
    }

    // An empty suffix marks an address that is already absolute and must come back unchanged. The
    // two relative forms must end in the same address, with exactly one slash after the server's
    // base.
    void departPhotoAddresses_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("suffix");
        QTest::addRow("path with a slash") << "/uploads/a.jpg" << "/uploads/a.jpg";
        QTest::addRow("path without a slash") << "uploads/a.jpg" << "/uploads/a.jpg";
        QTest::addRow("absolute address") << "http://cdn.example.com/a.jpg" << "";
    }

    void departPhotoAddresses()
    {
        QFETCH(QString, path);
        QFETCH(QString, suffix);
        f.stub->seed(f.tenant(), QStringLiteral("etat_des_lieux"), report("depart", {path}));
        C *controller = openLoaded();
        QVERIFY(controller);
        const QString expected = suffix.isEmpty() ? path : f.stub->baseUrl().toString() + suffix;
        QCOMPARE(controller->departPhotoUrls(), QStringList{expected});
    }

    // On the return page a batch replaces photos by position, even in filled slots. With 3 images
    // the slots 0 to 2 change and 3 and 4 keep theirs; with 7 images five slots change and two
    // become extras.
    void batchByPosition_data()
    {
        QTest::addColumn<int>("images");
        QTest::addColumn<int>("replaced");
        QTest::addColumn<int>("extras");
        QTest::addRow("3 images") << 3 << 3 << 0;
        QTest::addRow("7 images") << 7 << 5 << 2;
    }

    void batchByPosition()
    {
        QFETCH(int, images);
        QFETCH(int, replaced);
        QFETCH(int, extras);
        C *controller = openLoaded();
        QVERIFY(controller);
        fillForm(controller);
        // Listed in the order of slotKeys(), since the loop below compares by index. Taking
        // value() relies on fillForm() having filled the slots: it throws on an empty optional.
        const QStringList held{controller->photoModel().slotPath("front").value(), controller->photoModel().slotPath("back").value(),
                               controller->photoModel().slotPath("right").value(), controller->photoModel().slotPath("left").value(),
                               controller->photoModel().slotPath("km").value()};
        const QStringList batch = f.photos(QStringLiteral("batch"), images);
        f.picker->queue(batch);
        // Created after fillForm(), whose own slot changes would otherwise satisfy the wait below
        // before the batch arrived.
        QSignalSpy changed(controller->photos(), &InspectionPhotos::photosChanged);
        controller->pickBatchGallery();
        QTRY_VERIFY(!changed.isEmpty());
        for (int i = 0; i < InspectionPhotos::SlotCount; ++i) {
            const QString key = InspectionPhotos::slotKeys().at(i);
            QCOMPARE(controller->photoModel().slotPath(key).value(), i < replaced ? batch.at(i) : held.at(i));
        }
        QCOMPARE(controller->photoModel().extraCount(), extras);
        // For 3 images mid(5) starts past the end and yields an empty list, so the same line
        // covers both rows.
        QCOMPARE(controller->photoModel().extraPaths(), batch.mid(5));
    }

    // The full successful path: photos first, then the report that lists their paths, then the
    // rental update that closes the contract. The report therefore exists before the contract is
    // marked as ended.
    void submitUploadsThenReportThenRental()
    {
        C *controller = openLoaded();
        QVERIFY(controller);
        fillForm(controller);
        controller->photos()->appendExtras(f.photos(QStringLiteral("extra"), 2));
        controller->setKmText(QStringLiteral("54350"));
        controller->setFuelLevel(62);
        // The picker delivers the day and the time separately; midnight on 10 June with 18 and 15
        // becomes 18:15, which both the report and the rental must carry below.
        controller->applyPickedDateTime(QDateTime(QDate(2026, 6, 10), QTime(0, 0)), 18, 15);
        // Three signals write into one list, so the final comparison checks their order and
        // number, and also that the dashboard signal was not sent.
        QStringList bumps;
        connect(f.refresh(), &DataRefreshService::rentalUpdatesChanged, this, [&] { bumps << "rentals"; });
        connect(f.refresh(), &DataRefreshService::carUpdatesChanged, this, [&] { bumps << "cars"; });
        connect(f.refresh(), &DataRefreshService::dashboardUpdatesChanged, this, [&] { bumps << "dashboard"; });
        // Status texts replace one another during the submit, so they are collected as they
        // change; afterwards the earlier ones could no longer be read.
        QStringList stages;
        connect(controller, &InspectionController::uploadStatusChanged, this, [&] { stages << controller->uploadStatus(); });

        controller->submitReturn();
        // The route change marks the end of a successful submit. From here on the request log can
        // be read as complete.
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"));
        QVERIFY(f.hasToast(Kind::Success, QStringLiteral("Succès"), QStringLiteral("Véhicule réceptionné et contrat clôturé ✅")));

        const QStringList names = f.uploadNames();
        QCOMPARE(names.mid(0, 5), (QStringList{"return_front.jpg", "return_back.jpg", "return_right.jpg",
                                               "return_left.jpg", "return_km.jpg"}));
        QCOMPARE(names.size(), 7);
        // Extras get a name with thirteen digits that the test cannot know beforehand, so it
        // matches a pattern where the five slot names are compared exactly.
        static const QRegularExpression stamped(QStringLiteral("^extra_\\d{13}\\.jpg$"));
        QVERIFY(stamped.match(names.at(5)).hasMatch());
        QVERIFY(stamped.match(names.at(6)).hasMatch());
        QVERIFY(stages.contains(QStringLiteral("Enregistrement de l'état des lieux...")));
        QVERIFY(stages.contains(QStringLiteral("Clôture du contrat...")));

        QStringList writes = f.writes();
        // With the uploads taken out, two writes must remain in this order: the report, then the
        // rental.
        writes.removeAll(QStringLiteral("POST /api/upload"));
        QCOMPARE(writes, (QStringList{QStringLiteral("POST ") + kReports, QStringLiteral("PATCH ") + f.rentalPath()}));
        const QJsonObject sent = f.bodies(kReports, QStringLiteral("POST")).first();
        QCOMPARE(sent.value("type").toString(), QStringLiteral("retour"));
        QCOMPARE(sent.value("imagesPath").toArray().size(), 7);
        // toString() gives an empty string for a missing or null value as well, so the isString()
        // check is what proves that empty notes are sent as text.
        QCOMPARE(sent.value("notes").toString(), QString());
        QVERIFY(sent.value("notes").isString());
        QCOMPARE(sent.value("createdAt").toString(), QStringLiteral("2026-06-10T18:15:00.000"));
        const QJsonObject rental = f.bodies(f.rentalPath(), QStringLiteral("PATCH")).first();
        QCOMPARE(rental.value("statut").toString(), QStringLiteral("Terminé"));
        QCOMPARE(rental.value("kmRetour").toInt(), 54350);
        QCOMPARE(rental.value("carburantRetour").toInt(), 62);
        QCOMPARE(rental.value("dateFinReelle").toString(), QStringLiteral("2026-06-10T18:15:00.000"));
        QCOMPARE(bumps, (QStringList{"rentals", "cars"}));
    }

    // The second column is the number of updates to the stored report: none when nothing changed,
    // one when the remark was edited between the attempts.
    void rentalFailureThenRetryCreatesOneReport_data()
    {
        QTest::addColumn<QString>("correctedNotes");
        QTest::addColumn<int>("reportUpdates");
        QTest::addRow("retry unchanged") << "" << 0;
        QTest::addRow("remark corrected before the retry") << "Rayure portière" << 1;
    }

    // A submit that breaks off after the report was stored must be continued by the next one, not
    // repeated: the same uploads and the same report are used again, and the rental update is what
    // remains.
    void rentalFailureThenRetryCreatesOneReport()
    {
        QFETCH(QString, correctedNotes);
        QFETCH(int, reportUpdates);
        C *controller = openLoaded();
        QVERIFY(controller);
        fillForm(controller);
        controller->photos()->appendExtras(f.photos(QStringLiteral("extra"), 1));
        // Hits the last write of the sequence, so that photos and report are already stored when
        // the submit fails.
        f.stub->addFault(StubFault::withStatus(QStringLiteral("PATCH"), f.rentalPath(), 500,
                                               R"({"@type":"hydra:Error","hydra:description":"Contrat verrouillé"})"));
        controller->submitReturn();
        QTRY_VERIFY(!f.errorMessages().isEmpty());
        // The retry has to wait for this flag, because a submit started while another is running
        // is ignored.
        QTRY_VERIFY(!controller->isSubmitting());
        QVERIFY2(f.errorMessages().first().startsWith(QStringLiteral("Erreur / Échec de la réception : ")),
                 qPrintable(f.errorMessages().first()));
        // The state between the attempts: one report stored, the contract still active, the page
        // still open with its photos.
        QCOMPARE(f.stub->items(f.tenant(), QStringLiteral("etat_des_lieux")).size(), 1);
        QCOMPARE(f.stub->item(f.tenant(), QStringLiteral("locations"), f.RentalId)->value("statut").toString(),
                 QStringLiteral("Actif"));
        QCOMPARE(Navigator::instance().currentRoute(), kReturn);
        QVERIFY(controller->photoModel().allSlotsFilled());

        controller->setNotesText(correctedNotes);
        controller->submitReturn();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"));
        // Counted over both attempts: five slots plus one extra make 6, so the retry uploaded no
        // photo again.
        QCOMPARE(f.uploadNames().size(), 6);
        QCOMPARE(f.requestsTo(kReports, QStringLiteral("POST")).size(), 1);
        const QList<QJsonObject> stored = f.stub->items(f.tenant(), QStringLiteral("etat_des_lieux"));
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().value("notes").toString(), correctedNotes);
        const QString reportPath = kReports + QStringLiteral("/%1").arg(stored.first().value("id").toInt());
        // PATCH and PUT are added up because the test accepts either as the way to update the
        // report.
        QCOMPARE(f.requestsTo(reportPath, QStringLiteral("PATCH")).size() + f.requestsTo(reportPath, QStringLiteral("PUT")).size(),
                 reportUpdates);
        QCOMPARE(f.stub->item(f.tenant(), QStringLiteral("locations"), f.RentalId)->value("statut").toString(),
                 QStringLiteral("Terminé"));
    }

    // The planned end is 10 June 2026 at 10:00. A return at 18:00 that day is 8 hours late and
    // already counts as one day; 12 June at 10:00 is exactly 48 hours late and counts as two. An
    // earlier return has an empty delay and no red.
    void summaryFollowsReturnDate_data()
    {
        QTest::addColumn<QDateTime>("returned");
        QTest::addColumn<QString>("delay");
        QTest::addColumn<bool>("plannedEndRed");
        QTest::addRow("same day, later hour") << QDateTime(QDate(2026, 6, 10), QTime(18, 0)) << "1 jour(s)" << true;
        QTest::addRow("two days later") << QDateTime(QDate(2026, 6, 12), QTime(10, 0)) << "2 jour(s)" << true;
        QTest::addRow("before the planned end") << QDateTime(QDate(2026, 6, 9), QTime(9, 0)) << "" << false;
    }

    void summaryFollowsReturnDate()
    {
        QFETCH(QDateTime, returned);
        QFETCH(QString, delay);
        QFETCH(bool, plannedEndRed);
        C *controller = openLoaded();
        QVERIFY(controller);
        // Attached after loading, so the signal it records can come just from the date change.
        QSignalSpy summary(controller, &C::summaryChanged);
        controller->setActualReturnDate(returned);
        QVERIFY(!summary.isEmpty());
        QCOMPARE(controller->summaryValue("delay"), delay);
        QString tone;
        // summaryValue() gives the text alone; the colour has to be looked up in the row with the
        // matching key.
        for (const QVariant &row : controller->summaryRows()) {
            if (row.toMap().value("key") == QLatin1String("plannedEnd"))
                tone = row.toMap().value("tone").toString();
        }
        QCOMPARE(tone == QLatin1String("red"), plannedEndRed);
        QCOMPARE(controller->summaryValue("plannedEnd"), QStringLiteral("10 Jun 2026 10:00"));
    }

    void summaryWithoutClientCarOrStart()
    {
        // These extras replace the defaults, so the rental also has no departure mileage, and the
        // summary shows "0 KM" for it. The price still appears, as it does not depend on client,
        // car or start.
        C *controller = openLoaded({{QStringLiteral("dateDebut"), QJsonValue::Null}}, false, false);
        QVERIFY(controller);
        QCOMPARE(controller->summaryValue("client"), QStringLiteral("N/A"));
        QCOMPARE(controller->summaryValue("car"), QStringLiteral("N/A"));
        QCOMPARE(controller->summaryValue("start"), QStringLiteral("--"));
        QCOMPARE(controller->summaryValue("daysUsed"), QStringLiteral("0 jour(s)"));
        QCOMPARE(controller->summaryValue("kmDepart"), QStringLiteral("0 KM"));
        QCOMPARE(controller->summaryValue("price"), QStringLiteral("250 DH"));
        // Without a start the picker reaches back one year.
        const qint64 back = controller->pickerFirstDate().secsTo(QDateTime::currentDateTime());
        // Time that passes between the controller's clock reading and the test's adds to the
        // distance, so up to ten seconds more is accepted but nothing less.
        QVERIFY(back >= C::PickerReachSeconds && back < C::PickerReachSeconds + 10);
    }

    void pickerStartsAtRentalStart()
    {
        const QDateTime future = QDateTime::currentDateTime().addDays(3);
        C *controller = openLoaded({{QStringLiteral("dateDebut"), future.toString(Qt::ISODate)}});
        QVERIFY(controller);
        // Compared in whole seconds because the ISO text the rental was seeded with drops the
        // milliseconds.
        QCOMPARE(controller->pickerFirstDate().toSecsSinceEpoch(), future.toSecsSinceEpoch());
        // A start in the future raises the return date to it.
        QCOMPARE(controller->actualReturnDate().toSecsSinceEpoch(), future.toSecsSinceEpoch());
        const qint64 ahead = QDateTime::currentDateTime().secsTo(controller->pickerLastDate());
        // Looking forward, elapsed time shortens the distance, so the tolerance lies below the
        // limit here.
        QVERIFY(ahead > C::PickerReachSeconds - 10 && ahead <= C::PickerReachSeconds);
        QCOMPARE(controller->pickerInitialDate(), controller->actualReturnDate());
    }

    // The id has to be a whole number: the text "303" and the value 303.5 are treated like a
    // missing id.
    void missingRentalIdClosesThePage_data()
    {
        QTest::addColumn<QVariant>("args");
        QTest::addRow("no argument") << QVariant();
        QTest::addRow("id as text") << QVariant(QVariantMap{{QStringLiteral("location_id"), QStringLiteral("303")}});
        QTest::addRow("fractional id") << QVariant(QVariantMap{{QStringLiteral("location_id"), 303.5}});
    }

    void missingRentalIdClosesThePage()
    {
        QFETCH(QVariant, args);
        // The rental is present in the stub, so the missing request at the end results from the
        // refused argument and not from absent data.
        f.seedRental(54200);
        C *controller = f.openReturn(args);
        QVERIFY(controller);
        QTRY_VERIFY(f.hasToast(Kind::Error, QStringLiteral("Erreur"), QStringLiteral("Paramètre 'location_id' manquant.")));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"));
        QVERIFY(f.requestsTo(f.rentalPath()).isEmpty());
    }

    void secondSubmitWhileRunningIsIgnored()
    {
        C *controller = openLoaded();
        QVERIFY(controller);
        fillForm(controller);
        // A 300 ms delay on the upload answer keeps the first submit running while the second call
        // is made.
        f.stub->addFault(StubFault::delay(QStringLiteral("POST"), QStringLiteral("/api/upload"), 300));
        controller->submitReturn();
        QTRY_VERIFY(controller->isSubmitting());
        controller->submitReturn();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"));
        // Five uploads and one report are what a single submit sends; a second run would add to
        // both counts.
        QCOMPARE(f.uploadNames().size(), 5);
        QCOMPARE(f.requestsTo(kReports, QStringLiteral("POST")).size(), 1);
    }

    void loadFailureShowsTheMessage()
    {
        // Opens the page by hand instead of through openLoaded(), because the fault must be set
        // between seeding and opening.
        f.seedRental(54200);
        f.stub->addFault(StubFault::withStatus(QStringLiteral("GET"), f.rentalPath(), 404,
                                               R"({"@type":"hydra:Error","hydra:description":"Not Found"})"));
        C *controller = f.openReturn();
        QVERIFY(controller);
        QTRY_VERIFY(!controller->isLoading());
        QVERIFY(!controller->hasRental());
        // One failed load gives one message, even though further reads would normally follow the
        // rental's.
        QCOMPARE(f.errorMessages().size(), 1);
        QVERIFY(f.errorMessages().first().startsWith(QStringLiteral("Erreur / ")));
    }
};

// Defines main() for this test. The .moc include after it is needed because the Q_OBJECT class is
// declared in a .cpp file.
QTEST_MAIN(TestEtatLieuxRetourController)
#include "tst_etat_lieux_retour_controller.moc"
