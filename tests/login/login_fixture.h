#pragma once

// The real services pointed at the local API stub, with notifications recorded.

#include "api_stub/stub_tenant_routes.h"
#include "core/navigator.h"
#include "stubbed_app.h"

class LoginFixture : public StubbedApp
{
public:
    static constexpr const char *Tenant = "ZORLEN01";

    /// Starts the stub with an administrator and an employee, then the services pointed at it.
    bool start(const QVariantMap &extraPreferences = {}, bool withFrame = false, QSize size = {1280, 800})
    {
        auto configured = std::make_unique<ApiStub>();
        installTenantRoutes(*configured);
        if (!configured->start())
            return false;
        configured->addUser(tenant(), QStringLiteral("admin"), QStringLiteral("admin123"), {QStringLiteral("ROLE_ADMIN")},
                            {{QStringLiteral("email"), QStringLiteral("admin@zorlen.ma")},
                             {QStringLiteral("photo"), QStringLiteral("/uploads/admin.png")}});
        configured->addUser(tenant(), QStringLiteral("employe@zorlen.ma"), QStringLiteral("employe123"),
                            {QStringLiteral("ROLE_USER")},
                            {{QStringLiteral("email"), QStringLiteral("employe@zorlen.ma")},
                             {QStringLiteral("photo"), QStringLiteral("/uploads/employe.png")}});
        return startWith(std::move(configured), extraPreferences, {}, withFrame, size);
    }

    [[nodiscard]] static QString tenant() { return QString::fromLatin1(Tenant); }
};
