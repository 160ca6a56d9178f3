/*
 * Drives VoitureController against the HTTP stub inside BackOfficeFixture and checks its writes
 * for a car: document and photo batches, the main photo, maintenance records, a single-car refresh
 * and the opening of stored files. A test seeds the stub's store, builds the controller with
 * loaded(), awaits a call, then compares the requests the stub recorded, the toasts the fixture
 * caught and the controller's own list. Seeding has to come before loaded(), because that call
 * waits for the first fetch to finish. init() and cleanup() start and stop the fixture around
 * every test row, and some tests count on ids starting again at 1.
 */
#include "backoffice_fixture.h"
#include "controllers/voiture/voiture_controller.h"
#include "core/services/data_refresh_service.h"
#include "api_stub/stub_fleet_routes.h"
#include "services/asset_opener.h"
#include "test_waits.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <optional>

// Refers to the static plugin's class so that the linker keeps it and its QML types are
// registered.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

/// Catches what the program hands to the system opener.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    // Kept in the order of opening. init() empties it, and the opener test empties it again
    // between its two halves.
    QList<QUrl> urls;

public slots:
    // QDesktopServices calls this by its name through the meta-object, so it has to stay a slot
    // that takes one QUrl.
    void open(const QUrl &url) { urls.append(url); }
};

// A body that is not JSON, or whose top level is not an object, gives an empty object, so the
// comparisons that follow fail without a crash.
QJsonObject bodyOf(const StubRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

// QtTest runs the private slots as tests, takes the rows from the _data slots and calls init,
// cleanup, initTestCase and cleanupTestCase around them. One object serves the whole run, so
// members keep their state between rows unless init() resets it.
class TestFleetWrites : public QObject
{
    Q_OBJECT

private:
    BackOfficeFixture _fx;
    // Holds the files to upload for the whole run. A later row that uses the same name overwrites
    // the earlier file.
    QTemporaryDir _dir;
    // The URL handlers point at this object, so cleanupTestCase() has to unset them before it is
    // destroyed.
    OpenedUrls _opened;

    [[nodiscard]] QString tenant() const { return BackOfficeFixture::tenant(); }

    // Returns the id the store gave the car. Tests use it in addresses such as /api/voitures/1 and
    // narrow it to int for the controller.
    qint64 seedCar(const QString &plate = QStringLiteral("AB-123"))
    {
        return _fx.stub->seed(tenant(), QStringLiteral("voitures"),
                              QJsonObject{{QStringLiteral("matricule"), plate},
                                          {QStringLiteral("marque"), QStringLiteral("Dacia")},
                                          {QStringLiteral("modele"), QStringLiteral("Logan")},
                                          {QStringLiteral("prixParJour"), 300},
                                          {QStringLiteral("km"), 45000}});
    }

    // The image refers to its car by address, not by number, so the car must be seeded first to
    // have an id.
    qint64 seedImage(qint64 car, const QString &path, bool main)
    {
        return _fx.stub->seed(tenant(), QStringLiteral("voiture_images"),
                              QJsonObject{{QStringLiteral("voiture"), QStringLiteral("/api/voitures/%1").arg(car)},
                                          {QStringLiteral("imagePath"), path},
                                          {QStringLiteral("isMain"), main}});
    }

    // Writes real files, since PickedFile is built from a path. If one file cannot be opened the
    // whole list comes back empty, and the request counts in the tests then fail.
    QList<PickedFile> files(const QStringList &names)
    {
        QList<PickedFile> picked;
        for (const QString &name : names) {
            QFile file(_dir.filePath(name));
            if (!file.open(QIODevice::WriteOnly))
                return {};
            file.write("bytes of " + name.toUtf8());
            // Closed first so that the bytes are flushed to disk before the path is handed on.
            file.close();
            picked.append(PickedFile::fromPath(file.fileName()));
        }
        return picked;
    }

    // The registry takes ownership and the raw pointer is only borrowed. Returns null when the
    // list is still fetching after the wait, which is why callers check it before use.
    VoitureController *loaded()
    {
        auto *c = Registry::instance().put(std::make_unique<VoitureController>());
        return BackOfficeFixture::waitUntil([c] { return !c->displayedItems()->isFetching(); }) ? c : nullptr;
    }

    // Gives the first image flagged as main, or nothing when none is. The image is returned by
    // value, so it may be taken from a temporary Voiture.
    static std::optional<VoitureImage> mainImage(const Voiture &car)
    {
        for (const VoitureImage &image : car.images()) {
            if (image.isMain())
                return image;
        }
        return std::nullopt;
    }

    // Counts the GETs of this one car's address. Compared before and after a batch, it shows
    // whether the car was reloaded.
    [[nodiscard]] int carReads(qint64 id) const
    {
        return static_cast<int>(_fx.requestsTo(QStringLiteral("/api/voitures/%1").arg(id), QStringLiteral("GET")).size());
    }

private slots:
    // The handlers hold for the whole process, so they are installed once and not per row. They
    // keep the opener test from starting a real browser.
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &_opened, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &_opened, "open");
    }
    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
    // The fixture starts first because the routes are installed on its stub.
    void init()
    {
        QVERIFY(_fx.start());
        installFleetRoutes(*_fx.stub);
        _opened.urls.clear();
    }
    void cleanup() { _fx.stop(); }

    // Three files are sent and the second upload gets a 500. The batch still ends with two
    // records, one error toast and one success toast that counts two.
    void documentBatchSkipsAFailedUploadAndGoesOn()
    {
        const qint64 car = seedCar();
        VoitureController *c = loaded();
        QVERIFY(c);
        QList<QPair<qreal, QString>> overlay;
        // The signal calls this lambda directly, so the fault for file 2 is in place before the
        // batch continues. Progress is read at the same moment, so the controller has to update it
        // before it announces the message.
        connect(c, &VoitureController::uploadMessageChanged, this, [&] {
            if (c->uploadMessage().isEmpty())
                return;
            // The empty message that ends the batch was skipped above, so the list holds one entry
            // per file.
            overlay.append({c->uploadProgress(), c->uploadMessage()});
            // The second file's upload is refused by the server.
            if (overlay.size() == 2)
                _fx.stub->addFault(StubFault::withStatus(QStringLiteral("POST"), QStringLiteral("/api/upload"), 500));
        });
        // The time part is not sent: the record is expected to carry 2031-03-05 alone.
        const QDateTime expiry(QDate(2031, 3, 5), QTime(0, 0));
        QCoro::waitFor(c->uploadCarDocuments(static_cast<int>(car), files({"a.pdf", "b.pdf", "c.png"}),
                                             QStringLiteral("Carte Grise"), expiry, QStringLiteral("boîte à gants")));

        // Progress counts the file in hand, not the files finished: file 1 of 3 already shows 1/3,
        // and file 3 shows 1.0 while it is being sent.
        const QList<QPair<qreal, QString>> expected{{1.0 / 3, QStringLiteral("Envoi du document 1 sur 3...")},
                                                    {2.0 / 3, QStringLiteral("Envoi du document 2 sur 3...")},
                                                    {1.0, QStringLiteral("Envoi du document 3 sur 3...")}};
        QCOMPARE(overlay.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QVERIFY(qFuzzyCompare(overlay.at(i).first, expected.at(i).first));
            QCOMPARE(overlay.at(i).second, expected.at(i).second);
        }
        const QList<StubRequest> records = _fx.requestsTo(QStringLiteral("/api/voiture_documents"), QStringLiteral("POST"));
        // One record for a.pdf and one for c.png. A file whose upload failed gets no record.
        QCOMPARE(records.size(), 2);
        for (const StubRequest &record : records) {
            const QJsonObject body = bodyOf(record);
            QCOMPARE(body.value("voiture").toString(), QStringLiteral("/api/voitures/%1").arg(car));
            QCOMPARE(body.value("typeDocument").toString(), QStringLiteral("Carte Grise"));
            QCOMPARE(body.value("dateExpiration").toString(), QStringLiteral("2031-03-05"));
            QCOMPARE(body.value("notes").toString(), QStringLiteral("boîte à gants"));
            QVERIFY(body.value("filePath").toString().startsWith(QLatin1String("/uploads/")));
        }
        QCOMPARE(_fx.errorMessages().size(), 1);
        QVERIFY(_fx.errorMessages().first().startsWith(QStringLiteral("Erreur / Upload failed: ")));
        QVERIFY(_fx.hasToast(ToastService::Kind::Success, QStringLiteral("Succès"),
                             QStringLiteral("2 document(s) enregistré(s) ✅")));
        // The car was reloaded in place with its two papers.
        const std::optional<Voiture> shown = c->findCar(static_cast<int>(car));
        QVERIFY(shown);
        QCOMPARE(shown->documents().size(), 2);
        // The overlay's state is cleared at the end, even though one file failed.
        QCOMPARE(c->uploadProgress(), 0.0);
        QVERIFY(c->uploadMessage().isEmpty());
        QVERIFY(!c->isLoading());
    }

    // The records column counts the POSTs that reach the record address, refused ones included: 0
    // when no upload succeeds, 1 when the first record is refused.
    void batchThatCreatesNothingSaysNothingGood_data()
    {
        QTest::addColumn<bool>("photos");
        QTest::addColumn<QString>("failingPath");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("error");
        QTest::addRow("every document upload fails") << false << "/api/upload" << 0 << "Erreur / Upload failed: ";
        QTest::addRow("every photo upload fails") << true << "/api/upload" << 0 << "Erreur / Upload failed: ";
        QTest::addRow("document record refused")
            << false << "/api/voiture_documents" << 1 << "Erreur / Échec de l'enregistrement: ";
        QTest::addRow("photo record refused")
            << true << "/api/voiture_images" << 1 << "Erreur / Échec de l'enregistrement des images: ";
    }
    void batchThatCreatesNothingSaysNothingGood()
    {
        QFETCH(bool, photos);
        QFETCH(QString, failingPath);
        QFETCH(int, records);
        QFETCH(QString, error);
        const qint64 car = seedCar();
        VoitureController *c = loaded();
        QVERIFY(c);
        // The fault has to last for the whole batch. If it covered only the first upload, files 2
        // and 3 would create records and the batch would report success.
        _fx.stub->addFault(StubFault::withStatus(QStringLiteral("POST"), failingPath, 500, {}, "application/ld+json; charset=utf-8", -1));
        // Read after loaded(), so that requests made by the first load are not blamed on the
        // batch.
        const int readsBefore = carReads(car);
        const QList<PickedFile> picked = files({"a.png", "b.png", "c.png"});
        if (photos)
            QCoro::waitFor(c->uploadCarImages(static_cast<int>(car), picked));
        else
            QCoro::waitFor(c->uploadCarDocuments(static_cast<int>(car), picked, QStringLiteral("Assurance"),
                                                 QDateTime::currentDateTime(), QString()));
        // A refused record ends the batch at its first file; failed uploads go through all three.
        const QString recordPath = photos ? QStringLiteral("/api/voiture_images") : QStringLiteral("/api/voiture_documents");
        QCOMPARE(_fx.requestsTo(recordPath, QStringLiteral("POST")).size(), records);
        QCOMPARE(_fx.requestsTo(QStringLiteral("/api/upload"), QStringLiteral("POST")).size(), records ? 1 : 3);
        QCOMPARE(carReads(car), readsBefore);
        for (const ShownToast &toast : _fx.toasts)
            QVERIFY(toast.kind != ToastService::Kind::Success);
        QVERIFY(!_fx.errorMessages().isEmpty());
        // The number of error toasts is left open; the last one has to name the step that failed.
        QVERIFY(_fx.errorMessages().last().startsWith(error));
        QVERIFY(!c->isLoading());
        QCOMPARE(c->uploadProgress(), 0.0);
    }

    void mainPhotoShowsAtOnceAndIsRolledBack_data()
    {
        QTest::addColumn<int>("status");
        QTest::addRow("accepted") << 200;
        QTest::addRow("refused") << 500;
    }
    void mainPhotoShowsAtOnceAndIsRolledBack()
    {
        QFETCH(int, status);
        const qint64 car = seedCar();
        const qint64 first = seedImage(car, QStringLiteral("/uploads/a.png"), true);
        const qint64 second = seedImage(car, QStringLiteral("/uploads/b.png"), false);
        VoitureController *c = loaded();
        QVERIFY(c);
        // The path is a pattern, so the fault meets the PATCH of whichever image is changed. In
        // the accepted row the stub's own route answers.
        if (status != 200)
            _fx.stub->addFault(StubFault::withStatus(QStringLiteral("PATCH"), QStringLiteral("/api/voiture_images/\\d+"), status));
        auto *refresh = Registry::instance().find<DataRefreshService>();
        // Watching starts after the load and before the change, so only signals caused by the
        // change are counted.
        QSignalSpy cars(refresh, &DataRefreshService::carUpdatesChanged);
        // A copy, so the early change in the controller's list cannot alter the images passed to
        // the call.
        const Voiture before = *c->findCar(static_cast<int>(car));
        // A QCoro task starts at once and runs to its first suspension. The next check relies on
        // this: nothing that runs the event loop may come between them, or the answer could
        // already be in.
        QCoro::Task<> change = c->setAsMainImage(static_cast<int>(second), static_cast<int>(car), before.images());
        // Optimistic: the list shows the new main photo before the server answers.
        QCOMPARE(mainImage(*c->findCar(static_cast<int>(car)))->id(), static_cast<int>(second));
        QCoro::waitFor(std::move(change));
        const std::optional<VoitureImage> main = mainImage(*c->findCar(static_cast<int>(car)));
        QVERIFY(main);
        // Accepted keeps the second photo as main; refused puts the first one back.
        QCOMPARE(*main->id(), static_cast<int>(status == 200 ? second : first));
        // Other views are told to refresh only when the server accepted the change.
        QCOMPARE(cars.count(), status == 200 ? 1 : 0);
        if (status == 200) {
            QVERIFY(_fx.hasToast(ToastService::Kind::Success, QStringLiteral("Succès"),
                                 QStringLiteral("Image principale mise à jour ✅")));
            // value(0) gives an empty request when no PATCH was sent, so the comparison fails
            // without reading past the list.
            QCOMPARE(bodyOf(_fx.requestsTo(QStringLiteral("/api/voiture_images/%1").arg(second), QStringLiteral("PATCH")).value(0)),
                     QJsonObject({{QStringLiteral("isMain"), true}}));
        } else {
            QCOMPARE(_fx.errorMessages().size(), 1);
            QVERIFY(_fx.errorMessages().first().startsWith(QStringLiteral("Erreur / Échec de la mise à jour: ")));
        }
    }

    // The expected bodies are compared whole, so a key missing from the add row must be missing
    // from the request too. Add sends 6 keys; update sends 9 and does not name the car.
    void maintenanceAddLeavesOutWhatUpdateSendsAsNull_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<QJsonObject>("expected");
        const QJsonObject common{{"typeMaintenance", "Vidange"}, {"kilometrage", 45000}, {"cout", 12.5},
                                 {"dateMaintenance", "2025-03-05"}, {"category", "Routine"}};
        QJsonObject add = common;
        add.insert("voiture", "/api/voitures/1");
        QJsonObject update = common;
        update.insert("description", "");
        // A null value keeps the key in the object, and QJsonObject treats that as different from
        // an absent key.
        update.insert("nextMaintenanceDate", QJsonValue::Null);
        update.insert("nextMaintenanceKm", QJsonValue::Null);
        update.insert("documents", QJsonArray{"/uploads/kept.pdf"});
        QTest::addRow("add") << false << add;
        QTest::addRow("update") << true << update;
    }
    void maintenanceAddLeavesOutWhatUpdateSendsAsNull()
    {
        QFETCH(bool, update);
        QFETCH(QJsonObject, expected);
        const qint64 car = seedCar();
        // The rows hold /api/voitures/1 as fixed text and are built before any car exists, so the
        // seeded car must get id 1.
        QCOMPARE(car, qint64(1));
        // Seeded in both rows, although only the update row changes it; the count at the end
        // includes it.
        const qint64 record = _fx.stub->seed(tenant(), QStringLiteral("voiture_maintenances"),
                                             QJsonObject{{"voiture", "/api/voitures/1"}, {"typeMaintenance", "x"}});
        VoitureController *c = loaded();
        QVERIFY(c);
        // The category and the optional fields stay at their defaults. The expected "Routine"
        // therefore comes from the input's default.
        VoitureController::MaintenanceInput input;
        input.type = QStringLiteral("Vidange");
        input.kilometrage = 45000;
        input.cout = 12.5;
        input.date = QDate(2025, 3, 5);
        if (update)
            QCoro::waitFor(c->updateMaintenance(static_cast<int>(record), 1, input, {QStringLiteral("/uploads/kept.pdf")}));
        else
            QCoro::waitFor(c->addMaintenance(1, input));
        const QString path = update ? QStringLiteral("/api/voiture_maintenances/%1").arg(record)
                                    : QStringLiteral("/api/voiture_maintenances");
        const QList<StubRequest> sent = _fx.requestsTo(path, update ? QStringLiteral("PATCH") : QStringLiteral("POST"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(bodyOf(sent.first()), expected);
        QVERIFY(_fx.hasToast(ToastService::Kind::Success, QStringLiteral("Succès"),
                             update ? QStringLiteral("Entretien mis à jour ✅") : QStringLiteral("Entretien enregistré ✅")));
        // The car in the list was brought up to date: the seeded record alone after an update, the
        // seeded one plus the new one after an add.
        QCOMPARE(c->findCar(1)->maintenances().size(), update ? 1 : 2);
    }

    void refreshCarAppendsACarNoPageHolds()
    {
        // The fresh store numbers the cars 1 to 16. The first load brings 14 of them, so car 16,
        // plate P-15, is not in the list.
        for (int i = 0; i < 16; ++i)
            seedCar(QStringLiteral("P-%1").arg(i));
        VoitureController *c = loaded();
        QVERIFY(c);
        QCOMPARE(c->allItems().size(), 14);
        QVERIFY(!c->findCar(16));
        QCoro::waitFor(c->refreshCar(16));
        QCOMPARE(c->allItems().size(), 15);
        QCOMPARE(c->allItems().last().id(), 16);
        // The list on display has to grow along with the controller's own list.
        QCOMPARE(c->displayedItems()->rowCount(), 15);
        // An unknown car changes nothing and says nothing.
        QCoro::waitFor(c->refreshCar(999));
        QCOMPARE(c->allItems().size(), 15);
        QVERIFY(_fx.toasts.isEmpty());
    }

    void openerOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("opened"); // empty: refused
        QTest::addRow("server path") << "/uploads/a.pdf" << "BASE/uploads/a.pdf";
        QTest::addRow("path without slash") << "uploads/a.pdf" << "BASE/uploads/a.pdf";
        QTest::addRow("https address") << "https://x/a.pdf" << "https://x/a.pdf";
        QTest::addRow("file") << "file:///etc/passwd" << "";
        QTest::addRow("javascript") << "javascript:x" << "";
        QTest::addRow("data") << "data:x" << "";
        QTest::addRow("blob") << "blob:https://x/1" << "";
        // Refusal must not depend on the case in which the scheme is written.
        QTest::addRow("capital scheme") << "FILE:///etc/passwd" << "";
        QTest::addRow("empty") << "" << "";
    }
    void openerOpensOnlyWebAddresses()
    {
        QFETCH(QString, stored);
        QFETCH(QString, opened);
        VoitureController *c = loaded();
        QVERIFY(c);
        // The rows are built before init() starts the stub, so its address can only be filled in
        // here. Rows without BASE stay as they are.
        opened.replace(QStringLiteral("BASE"), _fx.settings()->baseUrl());
        const bool ok = c->downloadAsset(stored);
        QCOMPARE(ok, !opened.isEmpty());
        if (opened.isEmpty()) {
            QVERIFY(_opened.urls.isEmpty());
            QCOMPARE(_fx.errorMessages(), QStringList{QStringLiteral("Erreur / Impossible d'ouvrir le lien")});
        } else {
            QCOMPARE(_opened.urls, QList<QUrl>{QUrl(opened)});
            QVERIFY(_fx.errorMessages().isEmpty());
        }
        // The clients' pages keep their own text with the link.
        _opened.urls.clear();
        // Cleared so that the second half sees only the toasts of the direct AssetOpener call.
        _fx.toasts.clear();
        const QString clientText = QStringLiteral("Impossible d'ouvrir le lien: ") + stored;
        QCOMPARE(AssetOpener::open(stored, clientText), !opened.isEmpty());
        // Both sides are booleans: there is no error exactly when the link was opened.
        QCOMPARE(_fx.errorMessages().isEmpty(), !opened.isEmpty());
        if (opened.isEmpty())
            QCOMPARE(_fx.errorMessages().first(), QStringLiteral("Erreur / ") + clientText);
    }
};

// Creates the application object that the event loop and network need. The moc output is included
// below because classes with Q_OBJECT are defined in this source.
QTEST_MAIN(TestFleetWrites)
#include "tst_fleet_writes.moc"
