/*
 * Drives the finance page through a real window: a test seeds cars, clients and rentals into the
 * stub, opens the layout, then clicks, types and reads texts by item name. start() has to succeed
 * first, because the other helpers work on the stub and window it sets up. openFinance() and
 * selectTab() return true once the page's lists are quiet, so a test can look at rows straight
 * after. An item that is not shown makes the actions return false instead of crashing.
 */
#pragma once

// The administrator layout on its finance page, against the local API stub with the business
// routes, signed in as an administrator.

#include "controllers/admin/admin_nav_controller.h"
#include "controllers/location/location_operations_controller.h"
#include "core/navigator.h"
#include "api_stub/stub_business_routes.h"
#include "quick_items.h"
#include "signed_in_stub_app.h"
#include "test_waits.h"

#include <QJsonObject>
#include <QQuickWindow>
#include <QTest>

class FinancePageFixture : public SignedInStubApp<FinancePageFixture>
{
public:
    static constexpr const char *Tenant = "FINP1";

    bool start(QSize size = {1280, 800})
    {
        if (!startSignedIn(true, size, {QStringLiteral("ROLE_ADMIN")}, installBusinessRoutes))
            return false;
        // Seeded rentals refer to their client and car by path, such as /api/clients/3; embedding
        // is asked for here, before a page reads any list.
        stub->setEmbedded(QStringLiteral("locations"), QStringLiteral("client"));
        stub->setEmbedded(QStringLiteral("locations"), QStringLiteral("voiture"));
        stub->setEmbedded(QStringLiteral("paiements"), QStringLiteral("location"));
        return true;
    }

    /// Opens the layout (after `navArguments`, when given) and switches to the finance page.
    bool openFinance(const QVariant &navArguments = {})
    {
        // The controller is registered before the route opens, so its arguments are already set
        // when the layout is built.
        if (navArguments.isValid())
            Registry::instance().put(std::make_unique<AdminNavController>())->setNavArguments(navArguments);
        if (!Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")) || !TestWaits::stackSettled(app->window()))
            return false;
        Registry::instance().find<AdminNavController>()->changeIndex(AdminNavController::Finances);
        // Both conditions are polled for up to 15 seconds, since the view can be on screen while
        // its lists are still loading.
        return QTest::qWaitFor([this] { return shown(QStringLiteral("financeMainView")) && idle(); }, 15000);
    }

    [[nodiscard]] LocationOperationsController *ops() const
    {
        return Registry::instance().findIfBuilt<LocationOperationsController>();
    }

    // Answers false while the controller does not exist yet, so a wait can start before the page
    // has built it. One busy list out of the three is enough for false.
    [[nodiscard]] bool idle() const
    {
        LocationOperationsController *c = ops();
        if (!c)
            return false;
        // The casts give the braced list a single element type, which the loop needs.
        for (PagedListModel *list : {static_cast<PagedListModel *>(c->factureList()), static_cast<PagedListModel *>(c->paiementList()),
                                     static_cast<PagedListModel *>(c->locationList())}) {
            if (list->isFetching() || list->loading() || list->loadingMore())
                return false;
        }
        return true;
    }

    [[nodiscard]] QQuickItem *shown(const QString &name) const { return QuickItems::findShown(app->window(), name); }

    /// The shown item named `name` inside the shown item `parentName`.
    [[nodiscard]] QQuickItem *shownIn(const QString &parentName, const QString &name) const
    {
        QQuickItem *parent = shown(parentName);
        QQuickItem *item = parent ? QuickItems::findItem(parent, name) : nullptr;
        // An item can exist inside a shown parent and still be hidden itself; that counts as not
        // found.
        return item && QuickItems::shows(item) ? item : nullptr;
    }

    [[nodiscard]] QString textIn(const QString &parentName, const QString &name) const
    {
        QQuickItem *item = shownIn(parentName, name);
        // The placeholder carries the item's name, so a failed text comparison tells which item
        // was absent.
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }

    bool click(QQuickItem *target)
    {
        if (!target)
            return false;
        // The click needs window coordinates, so the item's own centre is mapped to the scene
        // first.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, centre.toPoint());
        return true;
    }

    bool click(const QString &name) { return click(shown(name)); }

    /// Selects a finance tab by its bar and waits until its lists are quiet.
    bool selectTab(int index)
    {
        if (!click(QStringLiteral("financeTab_%1").arg(index)))
            return false;
        // The controller is used here without a null check, so the finance page must be open
        // before a tab is selected.
        return QTest::qWaitFor([this, index] { return ops()->financeTabIndex() == index && idle(); }, 15000);
    }

    /// Types `text` into the shown field `name` as the user does (the field's edit signal).
    bool type(const QString &name, const QString &text)
    {
        QQuickItem *field = shown(name);
        if (!field)
            return false;
        return QMetaObject::invokeMethod(field, "edited", Q_ARG(QString, text));
    }

    /// GETs of `path` asking for `page` (1 when the request names none).
    [[nodiscard]] int pageGets(const QString &path, int page = 1) const
    {
        int count = 0;
        // A request without a page parameter counts as page 1, so pageGets(path) also finds the
        // first, unnumbered load.
        for (const StubRequest &request : requestsTo(path, QStringLiteral("GET")))
            count += request.query.value(QStringLiteral("page"), QStringLiteral("1")).toInt() == page ? 1 : 0;
        return count;
    }

    qint64 car(const char *marque, const char *modele, const char *plate)
    {
        return seed(QStringLiteral("voitures"), {{QStringLiteral("marque"), QString::fromUtf8(marque)},
                                                 {QStringLiteral("modele"), QString::fromUtf8(modele)},
                                                 {QStringLiteral("matricule"), QString::fromUtf8(plate)}});
    }

    qint64 client(const char *nom) { return seed(QStringLiteral("clients"), {{QStringLiteral("nom"), QString::fromUtf8(nom)}}); }

    /// A rental of `clientId` with `carId` and the extra `fields`.
    qint64 rental(qint64 clientId, qint64 carId, const QJsonObject &fields)
    {
        QJsonObject record{{QStringLiteral("client"), QStringLiteral("/api/clients/%1").arg(clientId)},
                           {QStringLiteral("voiture"), QStringLiteral("/api/voitures/%1").arg(carId)},
                           {QStringLiteral("dateDebut"), QStringLiteral("2025-01-05T10:00:00Z")},
                           {QStringLiteral("dateFinPrevue"), QStringLiteral("2025-01-08T10:00:00Z")},
                           {QStringLiteral("statut"), QStringLiteral("Actif")}};
        // Inserting replaces a default of the same name, so a test can pass its own statut or
        // dates.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            record.insert(it.key(), it.value());
        return seed(QStringLiteral("locations"), record);
    }
};
