/*
 * Prepares a rental detail page for tests: it starts the stubbed application, fills the stub with
 * records, and opens the page through the navigator. Call start() first, then seed a rental and
 * whatever hangs on it, then open() with the rental's id. The seed methods return the new record's
 * id, and ref() turns a rental's id into the path by which payments, extensions, invoices and
 * reports point to it. Waiting is done by polling the controller's flags or the stub's request
 * log.
 */
#pragma once

// The real services pointed at the local API stub, signed in as an administrator, with the rental
// detail opened through its route (its binding registers the controller, as in the program).

#include "controllers/location/location_detail_controller.h"
#include "core/navigator.h"
#include "core/services/data_refresh_service.h"
#include "core/utils/company_config_source.h"
#include "api_stub/stub_detail_routes.h"
#include "signed_in_stub_app.h"

#include <QJsonArray>
#include <QJsonDocument>

class DetailFixture : public SignedInStubApp<DetailFixture>
{
public:
    static constexpr const char *Tenant = "DET01";

    // The routes and the embedded relations are set up in the callback handed to startSignedIn().
    // The account is an administrator unless other roles are passed.
    bool start(bool withFrame = false, QSize size = {1280, 800}, const QStringList &roles = {QStringLiteral("ROLE_ADMIN")})
    {
        // The settlement the server keeps: payments and extensions update the rental.
        return startSignedIn(withFrame, size, roles, [](ApiStub &stub) {
            installDetailRoutes(stub);
            stub.setEmbedded(QStringLiteral("locations"), QStringLiteral("voiture"));
            stub.setEmbedded(QStringLiteral("locations"), QStringLiteral("client"));
        });
    }

    /// A car, "Disponible" and rentable unless `extra` says otherwise.
    qint64 seedCar(const QJsonObject &extra = {})
    {
        QJsonObject car{{QStringLiteral("marque"), QStringLiteral("Dacia")},
                        {QStringLiteral("modele"), QStringLiteral("Logan")},
                        {QStringLiteral("matricule"), QStringLiteral("1234-A-5")},
                        {QStringLiteral("prixParJour"), QStringLiteral("200.00")},
                        {QStringLiteral("statut"), QStringLiteral("Louée")},
                        {QStringLiteral("rentable"), true}};
        // insert() replaces a value already under that key, so `extra` wins over the defaults. A
        // null is stored as null here, whereas seedRental() takes it as a removal.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            car.insert(it.key(), it.value());
        return seed(QStringLiteral("voitures"), car);
    }

    /// A 10-day rental at 200 a day on a seeded car; `extra` overrides, a null value removes.
    qint64 seedRental(const QJsonObject &extra = {})
    {
        // The car and client come first because the rental refers to them by path. Both are
        // created on every call, even if `extra` points the rental to others.
        const qint64 car = seedCar();
        const qint64 client = seed(QStringLiteral("clients"), {{QStringLiteral("nom"), QStringLiteral("Sara Idrissi")}});
        QJsonObject rental{{QStringLiteral("voiture"), QStringLiteral("/api/voitures/%1").arg(car)},
                           {QStringLiteral("client"), QStringLiteral("/api/clients/%1").arg(client)},
                           {QStringLiteral("dateDebut"), QStringLiteral("2025-01-01T10:00:00Z")},
                           {QStringLiteral("dateFinPrevue"), QStringLiteral("2025-01-11T10:00:00Z")},
                           {QStringLiteral("prixJournalier"), QStringLiteral("200.00")},
                           {QStringLiteral("statut"), QStringLiteral("Actif")}};
        // A null in `extra` drops the field from the record: `dateFinPrevue` set to null seeds a
        // rental without a planned end. A field that is present but null can't be seeded this way.
        for (auto it = extra.begin(); it != extra.end(); ++it) {
            if (it.value().isNull())
                rental.remove(it.key());
            else
                rental.insert(it.key(), it.value());
        }
        return seed(QStringLiteral("locations"), rental);
    }

    // The amount is any JSON value, so a test can store it as a number or as text. The fixed date
    // falls on the day after the default rental starts.
    qint64 seedPayment(qint64 rental, const QJsonValue &montant)
    {
        return seed(QStringLiteral("paiements"), {{QStringLiteral("location"), ref(rental)},
                                                  {QStringLiteral("montant"), montant},
                                                  {QStringLiteral("methodePaiement"), QStringLiteral("espece")},
                                                  {QStringLiteral("datePaiement"), QStringLiteral("2025-01-02T10:00:00Z")}});
    }

    qint64 seedExtension(qint64 rental, const QJsonValue &days, const QJsonValue &price, const QJsonValue &start = {})
    {
        QJsonObject extension{{QStringLiteral("location"), ref(rental)},
                              {QStringLiteral("nombreJours"), days},
                              {QStringLiteral("prixParJour"), price}};
        // The default argument is a JSON null and a value read from an absent key is undefined;
        // both leave the start date out of the record.
        if (!start.isUndefined() && !start.isNull())
            extension.insert(QStringLiteral("dateDebutProlongation"), start);
        return seed(QStringLiteral("prolongations"), extension);
    }

    // The total is fixed at 2000.00, which matches the default rental: 10 days at 200. It doesn't
    // follow a price or dates overridden in seedRental().
    qint64 seedInvoice(qint64 rental)
    {
        return seed(QStringLiteral("factures"), {{QStringLiteral("location"), ref(rental)},
                                                 {QStringLiteral("nomClient"), QStringLiteral("Sara Idrissi")},
                                                 {QStringLiteral("totalHt"), QStringLiteral("2000.00")}});
    }

    qint64 seedReport(qint64 rental, const QString &type, const QJsonArray &photos = {}, const QString &notes = {})
    {
        QJsonObject report{{QStringLiteral("location"), ref(rental)},
                           {QStringLiteral("type"), type},
                           {QStringLiteral("imagesPath"), photos}};
        // Empty notes are left out of the record, while the photo list is always written, if need
        // be as an empty array.
        if (!notes.isEmpty())
            report.insert(QStringLiteral("notes"), notes);
        return seed(QStringLiteral("etat_des_lieux"), report);
    }

    [[nodiscard]] static QString ref(qint64 rental) { return QStringLiteral("/api/locations/%1").arg(rental); }

    /// Opens the detail over a plain page and returns its controller once the first load ended.
    LocationDetailController *open(qint64 rental, bool waitLoaded = true)
    {
        Navigator::instance().offAllNamed(QStringLiteral("/employee-home"));
        // The id travels as an int, so it must fit in 32 bits.
        Navigator::instance().pushNamed(QStringLiteral("/rental-details"),
                                        QVariantMap{{QStringLiteral("rental_id"), int(rental)}});
        // Null is returned in three cases: the route is not the current one after the push, no
        // controller has been built, or loading didn't end within the 30 seconds of settled().
        // Callers must check the result before using it.
        if (Navigator::instance().currentRoute() != QLatin1String("/rental-details"))
            return nullptr;
        LocationDetailController *c = Registry::instance().findIfBuilt<LocationDetailController>();
        // With `waitLoaded` false the controller is handed back at once, possibly still loading,
        // so a test can look at that state.
        if (c && waitLoaded && !settled(c))
            return nullptr;
        return c;
    }

    /// Waits until no load or operation runs and the lists are in.
    static bool settled(LocationDetailController *c, int ms = 30000)
    {
        // Runs the event loop while polling, so that replies can arrive, and returns false on
        // timeout. The flags are also down before a load begins, so a call made too early succeeds
        // at once.
        return QTest::qWaitFor([c] { return !c->isLoading() && !c->isLoadingPaiements() && !c->isLoadingFactures(); }, ms);
    }

    /// Waits for `count` requests of `method` on `path` in all.
    bool waitRequests(const QString &path, const QString &method, int count, int ms = 30000)
    {
        // Earlier requests still in the log count too: to wait for one more after two, pass 3.
        // Extra requests also satisfy it, so an exact number needs its own check.
        return QTest::qWaitFor([&] { return requestsTo(path, method).size() >= count; }, ms);
    }
};
