#pragma once

// The real services pointed at the local API stub, signed in as an administrator, with the invoice
// page opened through its route (its binding registers the controller, as in the program).

#include "controllers/finance/facture_controller.h"
#include "core/navigator.h"
#include "core/services/data_refresh_service.h"
#include "core/utils/company_config_source.h"
#include "signed_in_stub_app.h"

class FinanceFixture : public SignedInStubApp<FinanceFixture>
{
public:
    static constexpr const char *Tenant = "FIN01";

    bool start(bool withFrame = false, QSize size = {1280, 800})
    {
        return startSignedIn(withFrame, size, {QStringLiteral("ROLE_ADMIN")});
    }

    /// Opens the invoice page over a plain page (so that closing it has somewhere to go) and
    /// returns its controller.
    FactureController *open(const QVariantMap &args = {})
    {
        Navigator::instance().offAllNamed(QStringLiteral("/employee-home"));
        Navigator::instance().pushNamed(QStringLiteral("/admin-facture"), args);
        if (Navigator::instance().currentRoute() != QLatin1String("/admin-facture"))
            return nullptr;
        return Registry::instance().findIfBuilt<FactureController>();
    }

    qint64 seedFacture(const QJsonObject &record) { return stub->seed(tenant(), QStringLiteral("factures"), record); }
};
