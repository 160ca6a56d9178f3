/*
 * Prepares an app signed in as an employee, and gives tests the means to fill the stub, open
 * screens, supply photos and read back what was sent. A test calls start(), seeds its records,
 * then opens the home or a wizard, and finishes with stop(). Seeds go into the stub directly, so
 * they must be in place before the screen that reads them loads. The readers at the end work on
 * the stub's request log, which openWizard() empties once the home has loaded.
 */
#pragma once

// The real services pointed at the local API stub, signed in as an employee, with cars, clients,
// rentals and reports seeded by each test; photos are image files written for the test and handed
// over through the photo picker interface.

#include "../inspection/inspection_fixture.h"
#include "controllers/employee/employee_departure_controller.h"
#include "controllers/employee/employee_main_controller.h"
#include "controllers/employee/employee_return_controller.h"
#include "signed_in_stub_app.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

// The stub, seed() and requestsTo() used below come from the base class.
class EmployeeFixture : public SignedInStubApp<EmployeeFixture>
{
public:
    static constexpr const char *Tenant = "EMPL01";

    // Returns false if the sign-in fails or the photo folder could not be created. The callback
    // sets up the stub so that rentals carry their client and car embedded.
    bool start(bool withFrame = false, QSize size = {1280, 800})
    {
        if (!startSignedIn(withFrame, size, {QStringLiteral("ROLE_USER")}, [](ApiStub &stub) {
                stub.setEmbedded(QStringLiteral("locations"), QStringLiteral("client"));
                stub.setEmbedded(QStringLiteral("locations"), QStringLiteral("voiture"));
            }))
            return false;
        // The registry owns the picker; this member borrows it so that tests can queue photos. The
        // downcast is valid because the object registered here is a QueuedPhotoPicker.
        picker = static_cast<QueuedPhotoPicker *>(
            Registry::instance().put<InspectionPhotoPicker>(std::make_unique<QueuedPhotoPicker>(), true));
        return photoDir.isValid();
    }

    // Removes the picker before the app stops and clears the borrowed pointer, which must not be
    // used after this call.
    void stop()
    {
        Registry::instance().remove<InspectionPhotoPicker>();
        picker = nullptr;
        SignedInStubApp<EmployeeFixture>::stop();
    }

    /// A car, as the server keeps it; `km` left out when undefined.
    QJsonObject seedCar(int id, const QJsonValue &km = 45000, const QString &plate = {})
    {
        // With no plate given, one is made from the id: car 7 gets "7-A-6".
        QJsonObject car{{QStringLiteral("id"), id},
                        {QStringLiteral("marque"), QStringLiteral("Dacia")},
                        {QStringLiteral("modele"), QStringLiteral("Logan")},
                        {QStringLiteral("matricule"), plate.isEmpty() ? QStringLiteral("%1-A-6").arg(id) : plate},
                        {QStringLiteral("statut"), QStringLiteral("Louée")}};
        // Undefined leaves the key out, while a JSON null is stored as null, so a test can tell
        // the two cases apart.
        if (!km.isUndefined())
            car.insert(QStringLiteral("km"), km);
        seed(QStringLiteral("voitures"), car);
        return car;
    }

    QJsonObject seedClient(int id, const QString &name = QStringLiteral("Ali Benali"), const QJsonObject &extra = {})
    {
        QJsonObject client{{QStringLiteral("id"), id}, {QStringLiteral("nom"), name},
                           {QStringLiteral("typeClient"), QStringLiteral("Particulier")}};
        // Extras are applied last, so a key that is already set takes the value from `extra`.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            client.insert(it.key(), it.value());
        seed(QStringLiteral("clients"), client);
        // Returned so that the same object can be passed on to rentalRecord().
        return client;
    }

    /// A rental on car `carId` and client `clientId` (0: none), `statut` left out when empty.
    void seedRental(int id, int carId, int clientId, const QString &statut = QStringLiteral("Actif"),
                    const QJsonObject &extra = {})
    {
        // Links to the car and client are stored as paths, for example "/api/voitures/7" for car
        // 7, and an id of 0 leaves the link out. As in seedClient(), extras win over these
        // defaults.
        QJsonObject rental{{QStringLiteral("id"), id},
                           {QStringLiteral("dateDebut"), QStringLiteral("2026-06-01T10:00:00")},
                           {QStringLiteral("dateFinPrevue"), QStringLiteral("2026-06-10T10:00:00")},
                           {QStringLiteral("prixJournalier"), QStringLiteral("250.00")}};
        if (!statut.isEmpty())
            rental.insert(QStringLiteral("statut"), statut);
        if (carId)
            rental.insert(QStringLiteral("voiture"), QStringLiteral("/api/voitures/%1").arg(carId));
        if (clientId)
            rental.insert(QStringLiteral("client"), QStringLiteral("/api/clients/%1").arg(clientId));
        for (auto it = extra.begin(); it != extra.end(); ++it)
            rental.insert(it.key(), it.value());
        seed(QStringLiteral("locations"), rental);
    }

    /// A report naming its rental by `location` (a path, an id, an object...).
    void seedReport(int id, const QJsonValue &location, const QString &type = QStringLiteral("depart"),
                    const QJsonArray &images = {})
    {
        seed(QStringLiteral("etat_des_lieux"), QJsonObject{{QStringLiteral("id"), id},
                                                           {QStringLiteral("location"), location},
                                                           {QStringLiteral("type"), type},
                                                           {QStringLiteral("imagesPath"), images}});
    }

    /// The rental record the home hands to a wizard: car and client embedded.
    static Location rentalRecord(int id, const QJsonObject &car, const QJsonObject &client,
                                 const QJsonObject &extra = {})
    {
        // Builds the record in memory and stores nothing in the stub; a test that also needs the
        // rental on the server has to call seedRental(). Unlike there, no planned end date is set
        // unless `extra` brings one.
        QJsonObject json{{QStringLiteral("id"), id},
                         {QStringLiteral("statut"), QStringLiteral("Actif")},
                         {QStringLiteral("dateDebut"), QStringLiteral("2026-06-01T10:00:00")},
                         {QStringLiteral("prixJournalier"), QStringLiteral("250.00")}};
        if (!car.isEmpty())
            json.insert(QStringLiteral("voiture"), car);
        if (!client.isEmpty())
            json.insert(QStringLiteral("client"), client);
        for (auto it = extra.begin(); it != extra.end(); ++it)
            json.insert(it.key(), it.value());
        return Location::fromJson(json);
    }

    /// The home's controller once its load has ended.
    EmployeeMainController *openHome()
    {
        Navigator::instance().offAllNamed(QStringLiteral("/employee-home"));
        auto *home = Registry::instance().findIfBuilt<EmployeeMainController>();
        // Null means that no controller was built or that its load did not end within the default
        // wait.
        if (!home || !QTest::qWaitFor([home] { return !home->isLoading(); }))
            return nullptr;
        return home;
    }

    /// Opens `route` above a loaded home with `argument`, the request log cleared first.
    template<class C>
    C *openWizard(const QString &route, const QVariant &argument)
    {
        if (!openHome())
            return nullptr;
        // Cleared after the home has loaded, so its own requests do not appear in writes(),
        // bodies() or uploadNames().
        stub->clearRequests();
        Navigator::instance().pushNamed(route, argument);
        return Registry::instance().findIfBuilt<C>();
    }

    /// A PNG photo of its own colour.
    QString photo(const QString &name, QColor color = Qt::darkCyan)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(color);
        // The file lies in the temporary folder, and a second photo of the same name overwrites
        // the first.
        const QString path = photoDir.filePath(name + QStringLiteral(".png"));
        image.save(path, "PNG");
        return path;
    }

    /// Queues one photo per slot key and picks it into that slot through the controller.
    bool fillSlots(EmployeeWizardController *controller, const QStringList &keys)
    {
        int i = 0;
        for (const QString &key : keys) {
            // The counter keeps names and colours apart even if a key comes twice. The hue moves
            // by 50 degrees and wraps: photo 7 has 350, photo 8 has 400 % 360 = 40.
            picker->queue({photo(QStringLiteral("%1_%2").arg(key).arg(i), QColor::fromHsv((i * 50) % 360, 200, 200))});
            ++i;
            const int before = controller->photoCount();
            controller->pickImage(key, EmployeeWizardController::Gallery);
            // The photo may arrive after pickImage() returns, so the count is awaited before the
            // next one is queued. A pick that does not raise the count by one ends in false.
            if (!QTest::qWaitFor([&] { return controller->photoCount() == before + 1; }))
                return false;
        }
        return true;
    }

    [[nodiscard]] QStringList uploadNames() const
    {
        QStringList names;
        for (const StubRequest &request : requestsTo(QStringLiteral("/api/upload"), QStringLiteral("POST"))) {
            // An upload is a multipart form; parts other than "file" are skipped.
            for (const StubFormPart &part : request.formParts) {
                if (part.name == QLatin1String("file"))
                    names << part.fileName;
            }
        }
        return names;
    }

    [[nodiscard]] QList<QJsonObject> bodies(const QString &path, const QString &method) const
    {
        QList<QJsonObject> found;
        for (const StubRequest &request : requestsTo(path, method))
            found << QJsonDocument::fromJson(request.body).object();
        return found;
    }

    /// The writing requests ("POST /api/upload", "PATCH /api/locations/5"...), in order.
    [[nodiscard]] QStringList writes() const
    {
        QStringList found;
        for (const StubRequest &request : stub->requests()) {
            // Whatever is not a GET counts as a write.
            if (request.method != QLatin1String("GET"))
                found << request.method + QLatin1Char(' ') + request.path;
        }
        return found;
    }

    // Null before start() and after stop().
    QueuedPhotoPicker *picker = nullptr;
    // Lives as long as the fixture, not just until stop(); the folder and its photos are deleted
    // with it.
    QTemporaryDir photoDir;
};
