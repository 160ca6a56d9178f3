// A page pushed above the administrator layout leaves nothing behind when it closes: its route's
// controller is released from the registry and deleted, and every item it built is gone.
#include "api_stub/stub_business_routes.h"
#include "controllers/admin/admin_nav_controller.h"
#include "controllers/client/client_controller.h"
#include "controllers/location/location_detail_controller.h"
#include "controllers/location_form/location_form_controller.h"
#include "controllers/voiture/voiture_controller.h"
#include "core/navigator.h"
#include "layout_test_support.h"
#include "stubbed_app.h"
#include "test_waits.h"

#include <QPointer>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

using namespace layout_test;

namespace {

// Seeds, token and societe_code setting share this value, so the signed-in program asks for the
// rows seeded here.
const QString kTenant = QStringLiteral("ROUTEREL");

/// Every item under `root`, watched.
QList<QPointer<QQuickItem>> itemsUnder(QQuickItem *root)
{
    // The root comes first, then each subtree in depth. A QPointer does not keep its item alive
    // and turns null when the item is destroyed, so the list can be counted after the page has
    // closed.
    QList<QPointer<QQuickItem>> items{root};
    for (QQuickItem *child : root->childItems())
        items += itemsUnder(child);
    return items;
}

qsizetype alive(const QList<QPointer<QQuickItem>> &items)
{
    return std::count_if(items.begin(), items.end(), [](const QPointer<QQuickItem> &item) { return !item.isNull(); });
}

} // namespace

class TestRouteRelease : public QObject
{
    Q_OBJECT

private:
    // Filled by init() and stopped by cleanup(), so every row has its own stub and program.
    // window() may be called only between the two.
    StubbedApp _fx;

    QQuickWindow *window() const { return _fx.app->window(); }

private slots:
    void init()
    {
        // Everything that needs the stub, the token included, has to be done before it is moved
        // into the fixture below, since this pointer is empty afterwards.
        auto stub = std::make_unique<ApiStub>();
        QVERIFY(stub->start());
        installBusinessRoutes(*stub);
        stub->seed(kTenant, "clients", {{"id", 7}, {"nom", "Youssef Amrani"}, {"typeClient", "Particulier"}});
        stub->seed(kTenant, "voitures", {{"id", 8}, {"marque", "Dacia"}, {"modele", "Logan"}, {"matricule", "1-A-1"},
                                         {"statut", "Disponible"}, {"prixParJour", 300}});
        // The rental points at client 7 and car 8 by path, so these ids must match the two seeds
        // above. The test opens records 7, 8 and 9 by number.
        stub->seed(kTenant, "locations", {{"id", 9}, {"client", "/api/clients/7"}, {"voiture", "/api/voitures/8"},
                                          {"statut", "Actif"}, {"dateDebut", "2026-12-01T09:00:00+00:00"},
                                          {"dateFinPrevue", "2026-12-05T09:00:00+00:00"}, {"montantTotal", 1200}});
        const QString token = stub->issueToken(kTenant, QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, 3600);
        QVERIFY(_fx.startWith(std::move(stub), {{QStringLiteral("societe_code"), kTenant}}, token, true, {1280, 800}));
        // Without transition time, pages change at once and the waits below stay short.
        Navigator::instance().setTransitionMs(0);
        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")));
        QVERIFY(TestWaits::stackSettled(window()));
    }

    void cleanup() { _fx.stop(); }

    // A value starting with a slash is a route that the test pushes itself. "car" and "client" are
    // plain markers for pages opened through their controllers.
    void closingReleasesControllerAndItems_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addRow("a rental's detail") << "/rental-details";
        QTest::addRow("the new-rental wizard") << "/admin-direct";
        QTest::addRow("a car's page") << "car";
        QTest::addRow("a client's page") << "client";
    }
    void closingReleasesControllerAndItems()
    {
        QFETCH(QString, page);
        const int depth = Navigator::instance().depth();
        // Stays null for the car and client pages, whose rows check just the depth and the items.
        QPointer<QObject> controller;
        if (page == QLatin1String("/rental-details")) {
            Navigator::instance().pushNamed(page, QVariantMap{{QStringLiteral("rental_id"), 9}});
            // findIfBuilt() is called right after the push and without waiting, so the route must
            // have built its controller by the time pushNamed() returns.
            controller = Registry::instance().findIfBuilt<LocationDetailController>();
            QVERIFY(controller);
        } else if (page == QLatin1String("/admin-direct")) {
            Navigator::instance().pushNamed(page);
            controller = Registry::instance().findIfBuilt<LocationFormController>();
            QVERIFY(controller);
        } else if (page == QLatin1String("car")) {
            auto *cars = Registry::instance().findIfBuilt<VoitureController>();
            QVERIFY(cars);
            cars->openCar(8);
        } else {
            ClientController::resolve()->openClientPage(7);
        }
        QTRY_COMPARE(Navigator::instance().depth(), depth + 1);
        QVERIFY(TestWaits::stackSettled(window()));
        auto *top = qobject_cast<QQuickItem *>(Navigator::instance().currentPage());
        QVERIFY(top);
        // The page has loaded what it shows before it closes.
        if (controller && controller->property("isLoading").isValid())
            QTRY_VERIFY(!controller->property("isLoading").toBool());
        // Taken after loading, so that items created from the loaded data are watched too.
        const QList<QPointer<QQuickItem>> items = itemsUnder(top);
        // Guards the later count: a page that built almost nothing would reach zero living items
        // without proving much.
        QVERIFY(items.size() > 10);

        QVERIFY(Navigator::instance().back());
        QTRY_COMPARE(Navigator::instance().depth(), depth);
        // Waits, because items may be deleted later by the event loop and not inside back().
        QTRY_COMPARE(alive(items), 0);
        if (page == QLatin1String("/rental-details"))
            QVERIFY(!Registry::instance().isRegistered<LocationDetailController>());
        if (page == QLatin1String("/admin-direct"))
            QVERIFY(!Registry::instance().isRegistered<LocationFormController>());
        // Leaving the registry is not enough: the object itself must be destroyed, which may also
        // happen a little later.
        if (page.startsWith(QLatin1Char('/')))
            QTRY_VERIFY(controller.isNull());
    }
};

QTEST_MAIN(TestRouteRelease)
#include "tst_route_release.moc"
