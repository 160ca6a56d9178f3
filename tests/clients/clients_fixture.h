#pragma once

// The real services pointed at the local API stub with its client routes, signed in as an
// administrator of the fixture's agency; clients seeded as the tests need them.

#include "api_stub/stub_business_routes.h"
#include "controllers/client/client_controller.h"
#include "core/navigator.h"
#include "signed_in_stub_app.h"

#include <QJsonArray>
#include <QJsonDocument>

class ClientsFixture : public SignedInStubApp<ClientsFixture>
{
public:
    static constexpr const char *Tenant = "CL01";

    bool start(bool withFrame = false, QSize size = {1280, 800})
    {
        return startSignedIn(withFrame, size, {QStringLiteral("ROLE_ADMIN")}, installBusinessRoutes);
    }

    qint64 seedClient(const QString &nom, const QJsonObject &extra = {})
    {
        QJsonObject record{{QStringLiteral("nom"), nom},
                           {QStringLiteral("typeClient"), QStringLiteral("Particulier")},
                           {QStringLiteral("telephone"), QStringLiteral("0600000000")}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            record.insert(it.key(), it.value());
        return seed(QStringLiteral("clients"), record);
    }

    /// `count` plain clients named "Filler 01"...: more than a page of them pushes later ones out.
    void seedFillers(int count)
    {
        for (int i = 1; i <= count; ++i)
            seedClient(QStringLiteral("Filler %1").arg(i, 2, 10, QLatin1Char('0')));
    }

    qint64 seedDocument(qint64 clientId, const QString &type, const QJsonObject &extra = {})
    {
        QJsonObject record{{QStringLiteral("client"), QStringLiteral("/api/clients/%1").arg(clientId)},
                           {QStringLiteral("typeDocument"), type},
                           {QStringLiteral("filePath"), QStringLiteral("/uploads/%1.pdf").arg(type.toLower())}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            record.insert(it.key(), it.value());
        return seed(QStringLiteral("client_documents"), record);
    }

    qint64 seedRental(qint64 clientId, const QString &statut, const QJsonObject &extra = {})
    {
        QJsonObject record{{QStringLiteral("client"), QStringLiteral("/api/clients/%1").arg(clientId)},
                           {QStringLiteral("statut"), statut},
                           {QStringLiteral("prixJournalier"), 300},
                           {QStringLiteral("dateDebut"), QStringLiteral("2026-12-01T09:00:00+00:00")},
                           {QStringLiteral("dateFinPrevue"), QStringLiteral("2026-12-04T09:00:00+00:00")}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            record.insert(it.key(), it.value());
        return seed(QStringLiteral("locations"), record);
    }

    /// The clients' controller as the back office makes it, with its first page loaded.
    ClientController *clients()
    {
        ClientController *controller = ClientController::resolve();
        if (!StubbedApp::waitUntil([controller] { return !controller->displayedItems()->isFetching(); }, 30000))
            return nullptr;
        return controller;
    }

    [[nodiscard]] QList<StubRequest> requestsTo(const QString &path, const QString &method = QStringLiteral("GET")) const
    {
        return StubbedApp::requestsTo(path, method);
    }
};
