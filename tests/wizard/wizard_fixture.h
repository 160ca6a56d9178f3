#pragma once

// The real services pointed at the local API stub, signed in as an administrator, with the
// new-rental wizard opened through its route (its binding registers the controller).

#include "controllers/employee/employee_main_controller.h"
#include "controllers/client/client_controller.h"
#include "controllers/location_form/location_form_controller.h"
#include "core/navigator.h"
#include "core/utils/company_config_source.h"
#include "api_stub/stub_business_routes.h"
#include "signed_in_stub_app.h"

#include <QJsonArray>
#include <QJsonDocument>

/// A loaded configuration with a fixed day-count mode.
struct FixedDayCount : CompanyConfigSource
{
    explicit FixedDayCount(int mode) : mode(mode) {}
    std::optional<int> dayCountMode() const override { return mode; }
    std::optional<int> alertThreshold(const QString &) const override { return std::nullopt; }
    int mode;
};

class WizardFixture : public SignedInStubApp<WizardFixture>
{
public:
    static constexpr const char *Tenant = "WIZ01";

    bool start(bool withFrame = false, QSize size = {1280, 800})
    {
        return startSignedIn(withFrame, size, {QStringLiteral("ROLE_ADMIN")}, installBusinessRoutes);
    }

    /// Opens the wizard over a plain page (so that closing it has somewhere to go).
    LocationFormController *open()
    {
        Navigator::instance().offAllNamed(QStringLiteral("/employee-home"));
        // The home below loads its lists first: its requests come before this page's.
        if (auto *home = Registry::instance().findIfBuilt<EmployeeMainController>())
            QTest::qWaitFor([home] { return home->runningRefreshes() == 0; });
        Navigator::instance().pushNamed(QStringLiteral("/admin-direct"));
        if (Navigator::instance().currentRoute() != QLatin1String("/admin-direct"))
            return nullptr;
        return Registry::instance().findIfBuilt<LocationFormController>();
    }

    qint64 seedClient(const QString &nom, const QJsonObject &extra = {})
    {
        QJsonObject record{{QStringLiteral("nom"), nom},
                           {QStringLiteral("CIN"), QStringLiteral("CIN-") + nom.left(3)},
                           {QStringLiteral("telephone"), QStringLiteral("0600000000")},
                           {QStringLiteral("typeClient"), QStringLiteral("Particulier")}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            record.insert(it.key(), it.value());
        return seed(QStringLiteral("clients"), record);
    }

    qint64 seedCar(const QString &marque, double price, const QJsonObject &extra = {})
    {
        QJsonObject record{{QStringLiteral("marque"), marque},
                           {QStringLiteral("modele"), QStringLiteral("Modèle")},
                           {QStringLiteral("matricule"), marque.left(3).toUpper() + QStringLiteral("-1")},
                           {QStringLiteral("prixParJour"), ApiStub::decimal(price)},
                           {QStringLiteral("statut"), QStringLiteral("Disponible")}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            record.insert(it.key(), it.value());
        return seed(QStringLiteral("voitures"), record);
    }

    /// The bodies of the create-contract requests received so far.
    [[nodiscard]] QList<QJsonObject> contractBodies() const
    {
        QList<QJsonObject> bodies;
        for (const StubRequest &request : requestsTo(QStringLiteral("/api/admin-direct/create-contract"), QStringLiteral("POST")))
            bodies.append(QJsonDocument::fromJson(request.body).object());
        return bodies;
    }

    /// A wizard filled up to the recap: a client, 1-6 June 2024, a car at its price, ticked.
    bool fillToRecap(LocationFormController *wizard, double carPrice = 300.0)
    {
        const qint64 clientId = seedClient(QStringLiteral("Amina Alaoui"));
        const qint64 carId = seedCar(QStringLiteral("Dacia"), carPrice);
        wizard->selectClient(QVariantMap{{QStringLiteral("id"), clientId}, {QStringLiteral("nom"), QStringLiteral("Amina Alaoui")}});
        wizard->nextStep();
        wizard->setStartDate(QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
        wizard->setPlannedEndDate(QDateTime(QDate(2024, 6, 6), QTime(0, 0)));
        wizard->nextStep();
        if (!waitUntil([wizard] { return !wizard->isLoadingCars() && !wizard->availableCarList().isEmpty(); }))
            return false;
        for (const Voiture &car : wizard->availableCarList()) {
            if (car.id() && *car.id() == carId)
                wizard->selectCar(car, carPrice);
        }
        wizard->nextStep();
        wizard->nextStep();
        wizard->setConfirmed(true);
        return wizard->currentStep() == LocationFormController::RecapStep;
    }
};
