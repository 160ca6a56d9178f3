#pragma once

// The real services and the back-office repositories pointed at the local API stub, signed in as
// an administrator, with the notifications recorded.

#include "core/utils/company_config_source.h"
#include "stubbed_app.h"

/// Signed in as an administrator of its own tenant.
class BackOfficeFixture : public StubbedApp
{
public:
    static constexpr const char *Tenant = "BO01";

    bool start()
    {
        auto configured = std::make_unique<ApiStub>();
        if (!configured->start())
            return false;
        const QString token =
            configured->issueToken(tenant(), QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, 3600);
        return startWith(std::move(configured), {{QStringLiteral("societe_code"), tenant()}}, token);
    }

    void stop()
    {
        StubbedApp::stop();
        CompanyConfigSource::setCurrent(nullptr);
    }

    [[nodiscard]] static QString tenant() { return QString::fromLatin1(Tenant); }

    /// The list loads are what these tests count: GET unless said otherwise.
    [[nodiscard]] QList<StubRequest> requestsTo(const QString &path, const QString &method = QStringLiteral("GET")) const
    {
        return StubbedApp::requestsTo(path, method);
    }
};
