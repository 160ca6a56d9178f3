#pragma once

// The real services pointed at the local API stub, signed in as an administrator, with the
// administrator layout's navigation controller registered as the layout would.

#include "controllers/admin/admin_nav_controller.h"
#include "controllers/location/location_operations_controller.h"
#include "core/navigator.h"
#include "core/services/data_refresh_service.h"
#include "core/utils/company_config_source.h"
#include "api_stub/stub_business_routes.h"
#include "signed_in_stub_app.h"

#include <QJsonDocument>

class LocationFixture : public SignedInStubApp<LocationFixture>
{
public:
    static constexpr const char *Tenant = "OPS01";

    bool start(bool withFrame = false, QSize size = {1280, 800})
    {
        return startSignedIn(withFrame, size, {QStringLiteral("ROLE_ADMIN")}, installBusinessRoutes);
    }

    AdminNavController *nav() { return Registry::instance().put(std::make_unique<AdminNavController>()); }

    /// Registers the operations controller (its first loads start) and waits until they end.
    LocationOperationsController *operations()
    {
        auto *c = Registry::instance().put(std::make_unique<LocationOperationsController>());
        if (!QTest::qWaitFor([c] { return idle(c); }, 15000))
            return nullptr;
        return c;
    }

    static bool idle(LocationOperationsController *c)
    {
        for (PagedListModel *list : {static_cast<PagedListModel *>(c->factureList()), static_cast<PagedListModel *>(c->paiementList()),
                                     static_cast<PagedListModel *>(c->prolongationList()), static_cast<PagedListModel *>(c->locationList()),
                                     static_cast<PagedListModel *>(c->etatDesLieuxList()), static_cast<PagedListModel *>(c->infractionList())}) {
            if (list->isFetching() || list->loading() || list->loadingMore())
                return false;
        }
        return true;
    }
};
