// The dashboard refreshed while one of its reads fails: what it showed stays as it was, and the
// user is not interrupted by a notification.

#include "api_stub/stub_business_routes.h"
#include "controllers/admin/dashboard_controller.h"
#include "core/navigator.h"
#include "quick_items.h"
#include "shown_toasts.h"
#include "signed_in_stub_app.h"
#include "test_waits.h"
#include "user_driver.h"

#include <QDate>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

using namespace Qt::StringLiterals;

namespace {

class DashboardFixture : public SignedInStubApp<DashboardFixture>
{
public:
    static constexpr const char *Tenant = "DASHF1";
};

} // namespace

class TestDashboardFailures : public QObject
{
    Q_OBJECT

private:
    DashboardFixture _fx;

    [[nodiscard]] QQuickWindow *window() const { return _fx.app->window(); }
    [[nodiscard]] static DashboardController *controller() { return Registry::instance().findIfBuilt<DashboardController>(); }

    /// An agency with a profile, cars, a rental, a paper and a service due soon, and past entries.
    void seedAgency()
    {
        const QString soon = QDate::currentDate().addDays(5).toString(Qt::ISODate);
        _fx.seed(u"societe_configs"_s, {{"nom", "Atlas Cars"}, {"telephone", "0522000000"}, {"adresse", "12 Bd Zerktouni"}});
        const qint64 logan = _fx.seed(u"voitures"_s, {{"marque", "Dacia"}, {"modele", "Logan"}, {"matricule", "12345-A-6"},
                                                      {"statut", "Louée"}, {"prixParJour", 300}});
        _fx.seed(u"voitures"_s, {{"marque", "Renault"}, {"modele", "Clio"}, {"matricule", "23456-B-7"},
                                 {"statut", "Disponible"}, {"prixParJour", 250}});
        const qint64 client = _fx.seed(u"clients"_s, {{"nom", "Benali"}, {"prenom", "Ali"}});
        _fx.seed(u"locations"_s, {{"voiture", u"/api/voitures/%1"_s.arg(logan)}, {"client", u"/api/clients/%1"_s.arg(client)},
                                  {"dateDebut", "2025-01-05T10:00:00Z"}, {"dateFinPrevue", "2025-01-08T10:00:00Z"},
                                  {"statut", "Terminé"}, {"montantTotal", "900.00"}, {"resteAPayer", "300.00"},
                                  {"montantCaution", "5000.00"}});
        _fx.seed(u"voiture_documents"_s, {{"voiture", u"/api/voitures/%1"_s.arg(logan)}, {"typeDocument", "Assurance"},
                                          {"dateExpiration", soon}});
        _fx.seed(u"voiture_maintenances"_s, {{"voiture", u"/api/voitures/%1"_s.arg(logan)}, {"typeMaintenance", "Vidange"},
                                             {"nextMaintenanceDate", soon}});
        _fx.seed(u"audit_logs"_s, {{"action", "INSERT"}, {"userId", 1}, {"userName", "Karim Benali"}, {"tableName", "voiture"},
                                   {"entityId", int(logan)}, {"createdAt", "2025-11-02T09:30:00+00:00"}});
    }

    /// Every name a screen reader reads on the dashboard now, in the item tree's order.
    [[nodiscard]] QStringList dashboardNames() const
    {
        QStringList names;
        std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
            if (!item->isVisible() || item->opacity() <= 0)
                return;
            const QString name = UserDriver::accessibleName(item);
            if (!name.isEmpty())
                names << name;
            for (QQuickItem *child : item->childItems())
                visit(child);
        };
        if (QQuickItem *view = QuickItems::findShown(window(), u"adminDashboardView"_s))
            visit(view);
        return names;
    }

    /// What the dashboard holds for the screen: figures, tops, alerts and the feed.
    [[nodiscard]] static QVariantList dashboardState()
    {
        DashboardController *c = controller();
        return {c->figures(), c->companyName(), c->topCustomers(), c->topVehicles(), c->alertRows(), c->feedEntries()};
    }

    /// A request of our own through the program's network client, waited for to its answer: the
    /// answers the server wrote before it are then in.
    bool answeredMarker()
    {
        static int sent = 0;
        const QUrl url(_fx.stub->baseUrl().toString() + u"/zz-test-marker/dashboard-%1"_s.arg(++sent));
        std::unique_ptr<QNetworkReply> reply(_fx.api()->httpClient()->get(QNetworkRequest(url)));
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 60000))
            return false;
        QCoreApplication::processEvents();
        return true;
    }

private slots:
    void init()
    {
        QVERIFY(_fx.startSignedIn(true, {1280, 1000}, {u"ROLE_ADMIN"_s}, installBusinessRoutes));
        Navigator::instance().setTransitionMs(0);
    }

    void cleanup()
    {
        Navigator::instance().setTransitionMs(Navigator::TransitionMs);
        _fx.stop();
    }

    void failedReadsKeepTheDashboard_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("kind");
        for (const char *path : {"/api/dashboard/stats", "/api/dashboard/alerts", "/api/audit_logs"}) {
            for (const char *kind : {"500", "422", "dropped"})
                QTest::addRow("%s, %s", path, kind) << QString::fromLatin1(path) << QString::fromLatin1(kind);
        }
    }
    void failedReadsKeepTheDashboard()
    {
        QFETCH(QString, path);
        QFETCH(QString, kind);
        seedAgency();
        QVERIFY(Navigator::instance().offAllNamed(u"/admin-dashboard"_s));
        QTRY_VERIFY_WITH_TIMEOUT(controller() && !controller()->isLoading(), 30000);
        QVERIFY(TestWaits::stackSettled(window()));
        UserDriver user(window());
        // The figures, the alerts and the feed are in.
        QVERIFY2(!user.nameContaining(u"Karim Benali"_s).isEmpty(), qPrintable(user.error()));
        QTRY_COMPARE(controller()->alertTotal(), 2);
        QVERIFY(answeredMarker());
        const QStringList before = dashboardNames();
        const QVariantList held = dashboardState();
        QVERIFY(before.contains(u"Dacia Logan"_s));
        const qsizetype readsBefore = _fx.requestsTo(path, u"GET"_s).size();

        if (path.endsWith(u"/alerts"_s)) {
            // Statistics that carry no alerts, as a server may send them: the alerts come only
            // from their own read.
            QJsonObject figures = QJsonObject::fromVariantMap(controller()->stats());
            figures.remove(u"alerts"_s);
            _fx.stub->addFault(StubFault::wrongType(u"GET"_s, u"/api/dashboard/stats"_s, figures, -1));
        }
        // Every read of that kind fails until the server is mended.
        if (kind == "dropped"_L1)
            _fx.stub->addFault(StubFault::drop(u"GET"_s, path));
        else
            _fx.stub->addFault(StubFault::withStatus(u"GET"_s, path, kind.toInt(),
                                                     R"({"hydra:description":"valeur refusée"})",
                                                     "application/ld+json; charset=utf-8", -1));
        QVERIFY2(user.press(u"Actualiser"_s), qPrintable(user.error()));
        QTRY_VERIFY_WITH_TIMEOUT(_fx.requestsTo(path, u"GET"_s).size() > readsBefore, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->isLoading(), 30000);
        QVERIFY(answeredMarker());

        // The same values, and no notification. Without any answer the offline screen says so
        // over the page; otherwise the page reads as it did.
        QCOMPARE(dashboardState(), held);
        QCOMPARE(controller()->alertTotal(), 2);
        if (kind == "dropped"_L1)
            QVERIFY2(user.find(u"Réessayer"_s), qPrintable(user.error()));
        else
            QCOMPARE(dashboardNames(), before);
        QVERIFY2(_fx.toasts.isEmpty(), qPrintable(_fx.errorMessages().join(u'\n')));
        QVERIFY2(ShownToasts::cards(window()).isEmpty(), qPrintable(ShownToasts::describe(window())));
        QVERIFY(_fx.app->screenshot(u"DashboardFailures-%1-%2"_s.arg(path.section(u'/', -1), kind)));
    }
};

QTEST_MAIN(TestDashboardFailures)
#include "tst_dashboard_failures.moc"
