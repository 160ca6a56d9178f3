#pragma once

// The real services pointed at the local API stub, signed in as an administrator, with a rental
// and its car seeded; photos come from image files written for the test through the photo picker
// interface.

#include "controllers/inspection/etat_lieux_retour_controller.h"
#include "controllers/employee/employee_main_controller.h"
#include "controllers/inspection/etat_lieux_start_controller.h"
#include "controllers/inspection/inspection_photo_picker.h"
#include "core/navigator.h"
#include "core/services/data_refresh_service.h"
#include "stubbed_app.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <stdexcept>
#include <variant>

/// Answers the controllers' picks with the files queued by the test, in order.
class QueuedPhotoPicker : public InspectionPhotoPicker
{
public:
    /// A list of paths, or the text of a picker failure.
    using Answer = std::variant<QStringList, QString>;

    QCoro::Task<QStringList> pickFromGallery(bool multiple) override
    {
        lastMultiple = multiple;
        const QStringList paths = take();
        co_return paths;
    }

    QCoro::Task<std::optional<QString>> takeWithCamera() override
    {
        const QStringList paths = take();
        if (paths.isEmpty())
            co_return std::nullopt;
        co_return paths.first();
    }

    void queue(const QStringList &paths) { answers.emplace_back(paths); }
    void queueFailure(const QString &text) { answers.emplace_back(text); }

    std::deque<Answer> answers;
    bool lastMultiple = false;

private:
    QStringList take()
    {
        if (answers.empty())
            return {};
        const Answer answer = answers.front();
        answers.pop_front();
        if (const QString *failure = std::get_if<QString>(&answer))
            throw std::runtime_error(failure->toStdString());
        return std::get<QStringList>(answer);
    }
};

class InspectionFixture : public StubbedApp
{
public:
    static constexpr const char *Tenant = "INSP01";
    static constexpr int CarId = 301;
    static constexpr int ClientId = 302;
    static constexpr int RentalId = 303;

    bool start(bool withFrame = false, QSize size = {1280, 800})
    {
        auto configured = std::make_unique<ApiStub>();
        configured->setEmbedded(QStringLiteral("locations"), QStringLiteral("client"));
        configured->setEmbedded(QStringLiteral("locations"), QStringLiteral("voiture"));
        if (!configured->start())
            return false;
        const QString token =
            configured->issueToken(tenant(), QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, 3600);
        if (!startWith(std::move(configured), {{QStringLiteral("societe_code"), tenant()}}, token, withFrame, size))
            return false;
        picker = static_cast<QueuedPhotoPicker *>(
            Registry::instance().put<InspectionPhotoPicker>(std::make_unique<QueuedPhotoPicker>(), true));
        return photoDir.isValid();
    }

    void stop()
    {
        Navigator::instance().reset();
        Registry::instance().remove<InspectionPhotoPicker>();
        picker = nullptr;
        StubbedApp::stop();
    }

    [[nodiscard]] static QString tenant() { return QString::fromLatin1(Tenant); }

    /// The car with `km` (null when absent), a client and the rental, with `rentalExtra` merged.
    void seedRental(const QJsonValue &km, const QJsonObject &rentalExtra = {}, bool withClient = true,
                    bool withCar = true)
    {
        QJsonObject car{{QStringLiteral("id"), CarId},
                        {QStringLiteral("marque"), QStringLiteral("Dacia")},
                        {QStringLiteral("modele"), QStringLiteral("Logan")},
                        {QStringLiteral("matricule"), QStringLiteral("12345-A-6")},
                        {QStringLiteral("statut"), QStringLiteral("Louée")}};
        if (!km.isUndefined())
            car.insert(QStringLiteral("km"), km);
        stub->seed(tenant(), QStringLiteral("voitures"), car);
        stub->seed(tenant(), QStringLiteral("clients"),
                   QJsonObject{{QStringLiteral("id"), ClientId}, {QStringLiteral("nom"), QStringLiteral("Ali Benali")}});
        QJsonObject rental{{QStringLiteral("id"), RentalId},
                           {QStringLiteral("dateDebut"), QStringLiteral("2026-06-01T10:00:00")},
                           {QStringLiteral("dateFinPrevue"), QStringLiteral("2026-06-10T10:00:00")},
                           {QStringLiteral("prixJournalier"), QStringLiteral("250.00")},
                           {QStringLiteral("statut"), QStringLiteral("Actif")}};
        if (withClient)
            rental.insert(QStringLiteral("client"), QStringLiteral("/api/clients/%1").arg(ClientId));
        if (withCar)
            rental.insert(QStringLiteral("voiture"), QStringLiteral("/api/voitures/%1").arg(CarId));
        for (auto it = rentalExtra.begin(); it != rentalExtra.end(); ++it)
            rental.insert(it.key(), it.value());
        stub->seed(tenant(), QStringLiteral("locations"), rental);
    }

    /// Opens `route` over a plain page (so that closing it has somewhere to go).
    void openRoute(const QString &route, const QVariant &args)
    {
        Navigator::instance().offAllNamed(QStringLiteral("/employee-home"));
        // The home below loads its own lists first; the log then starts with the page's requests.
        if (auto *home = Registry::instance().findIfBuilt<EmployeeMainController>())
            QTest::qWaitFor([home] { return home->runningRefreshes() == 0; });
        stub->clearRequests();
        Navigator::instance().pushNamed(route, args);
    }

    EtatLieuxStartController *openDeparture(const QVariant &args = rentalArgs())
    {
        openRoute(QStringLiteral("/etat-des-lieux"), args);
        return Registry::instance().findIfBuilt<EtatLieuxStartController>();
    }

    EtatLieuxRetourController *openReturn(const QVariant &args = rentalArgs())
    {
        openRoute(QStringLiteral("/admin-return-vehicle"), args);
        return Registry::instance().findIfBuilt<EtatLieuxRetourController>();
    }

    [[nodiscard]] static QVariantMap rentalArgs() { return {{QStringLiteral("location_id"), RentalId}}; }
    [[nodiscard]] static QString rentalPath() { return QStringLiteral("/api/locations/%1").arg(RentalId); }

    /// A PNG photo of its own colour, so that an upload shows it was re-encoded as JPEG.
    QString photo(const QString &name, QColor color = Qt::darkCyan)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(color);
        const QString path = photoDir.filePath(name + QStringLiteral(".png"));
        image.save(path, "PNG");
        return path;
    }

    QStringList photos(const QString &prefix, int count)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i)
            paths << photo(QStringLiteral("%1%2").arg(prefix).arg(i), QColor::fromHsv((i * 40) % 360, 200, 200));
        return paths;
    }

    /// The file names of the uploads received, in order.
    [[nodiscard]] QStringList uploadNames() const
    {
        QStringList names;
        for (const StubRequest &request : requestsTo(QStringLiteral("/api/upload"), QStringLiteral("POST"))) {
            for (const StubFormPart &part : request.formParts) {
                if (part.name == QLatin1String("file"))
                    names << part.fileName;
            }
        }
        return names;
    }

    /// The JSON bodies sent with `method` to `path`.
    [[nodiscard]] QList<QJsonObject> bodies(const QString &path, const QString &method) const
    {
        QList<QJsonObject> found;
        for (const StubRequest &request : requestsTo(path, method))
            found << QJsonDocument::fromJson(request.body).object();
        return found;
    }

    /// Paths of the requests that wrote something (uploads, creations, updates), in order.
    [[nodiscard]] QStringList writes() const
    {
        QStringList found;
        for (const StubRequest &request : stub->requests()) {
            if (request.method != QLatin1String("GET"))
                found << request.method + QLatin1Char(' ') + request.path;
        }
        return found;
    }

    [[nodiscard]] DataRefreshService *refresh() const { return Registry::instance().find<DataRefreshService>(); }

    QueuedPhotoPicker *picker = nullptr;
    QTemporaryDir photoDir;
};
