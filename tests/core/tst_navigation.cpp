#include "core/api_client.h"
#include "app/app_pages.h"
#include "data/repositories/audit_log_repository.h"
#include "data/repositories/auth_service.h"
#include "data/repositories/client_repository.h"
#include "data/repositories/dashboard_repository.h"
#include "core/services/data_refresh_service.h"
#include "data/repositories/etat_des_lieux_repository.h"
#include "data/repositories/infraction_repository.h"
#include "data/repositories/location_repository.h"
#include "data/repositories/paiement_repository.h"
#include "data/repositories/settings_repository.h"
#include "data/repositories/user_repository.h"
#include "data/repositories/voiture_repository.h"
#include "core/navigator.h"
#include "core/registry.h"
#include "core/settings_service.h"
#include "test_app.h"
#include "core/theme_config.h"

#include <QFontDatabase>
#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

class Owned : public QObject, public Lifecycle
{
    Q_OBJECT
public:
    void onClose() override { ++closes; }
    static inline int closes = 0;
};

// Registers an instance as if the top page's binding had done it.
template<class T>
T *registerForTopRoute()
{
    Registry::ScopeGuard guard(Registry::instance(), Navigator::instance().currentScope());
    return Registry::instance().put(std::make_unique<T>());
}

QString textOf(QObject *item)
{
    return item ? item->property("text").toString() : QString();
}

} // namespace

class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        Navigator::instance().reset();
        Navigator::instance().setTransitionMs(Navigator::TransitionMs);
        Registry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Owned::closes = 0;
    }

    void routeTableHoldsEveryRouteWithItsArgumentShape_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("shape");
        using A = RouteArgs;
        QTest::addRow("splash") << "/splash" << int(A::None);
        QTest::addRow("login") << "/login" << int(A::None);
        QTest::addRow("register") << "/register-company" << int(A::None);
        QTest::addRow("admin") << "/admin-dashboard" << int(A::None);
        QTest::addRow("employee") << "/employee-home" << int(A::None);
        QTest::addRow("wizard") << "/admin-direct" << int(A::None);
        QTest::addRow("departure") << "/etat-des-lieux" << int(A::Map);
        QTest::addRow("client form") << "/client-form" << int(A::None);
        QTest::addRow("detail") << "/rental-details" << int(A::Map);
        QTest::addRow("return") << "/admin-return-vehicle" << int(A::Map);
        QTest::addRow("receipt") << "/receipt-preview" << int(A::Map);
        QTest::addRow("invoice") << "/admin-facture" << int(A::Map);
        QTest::addRow("edit") << "/rental-edit" << int(A::Integer);
        QTest::addRow("employee departure") << "/employee-departure-wizard" << int(A::LocationRecord);
        QTest::addRow("employee return") << "/employee-return-wizard" << int(A::LocationRecord);
    }
    void routeTableHoldsEveryRouteWithItsArgumentShape()
    {
        QFETCH(QString, name);
        QFETCH(int, shape);
        const AppRoute *route = AppPages::find(name);
        QVERIFY(route);
        QCOMPARE(int(route->args), shape);
        QVERIFY(AppPages::pageUrl(*route).isValid());
        QCOMPARE(AppPages::routes().size(), size_t(15));
    }

    void pushAwaitsTheResultThePageClosesWith()
    {
        Navigator &nav = Navigator::instance();
        QVERIFY(nav.offAllNamed(QStringLiteral("/admin-dashboard")));
        QSignalSpy routeSpy(&nav, &Navigator::currentRouteChanged);
        auto task = nav.toNamed(QStringLiteral("/rental-details"), QVariantMap{{QStringLiteral("rental_id"), 31}});
        QCOMPARE(nav.currentRoute(), QStringLiteral("/rental-details"));
        QCOMPARE(nav.arguments().toMap().value(QStringLiteral("rental_id")).toInt(), 31);
        QCOMPARE(nav.depth(), 2);
        QVERIFY(!task.isReady());
        QVERIFY(nav.back(QVariantMap{{QStringLiteral("id"), 5}}));
        const QVariant result = QCoro::waitFor(task);
        QCOMPARE(result.toMap().value(QStringLiteral("id")).toInt(), 5);
        QCOMPARE(nav.currentRoute(), QStringLiteral("/admin-dashboard"));
        QCOMPARE(routeSpy.count(), 2);
        // The last page is never closed.
        QVERIFY(!nav.back());
        QCOMPARE(nav.depth(), 1);
    }

    void argumentsOfAnyType_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariant>("args");
        QTest::addRow("int") << "/rental-edit" << QVariant(12);
        QTest::addRow("map") << "/etat-des-lieux" << QVariant(QVariantMap{{"location_id", 4}});
        QTest::addRow("bytes") << "/receipt-preview"
                               << QVariant(QVariantMap{{"pdfBytes", QByteArray("%PDF-1.4\n", 9)}, {"title", "Reçu"}});
        QTest::addRow("record") << "/employee-departure-wizard" << QVariant(QVariantMap{{"id", 9}, {"statut", "Actif"}});
    }
    void argumentsOfAnyType()
    {
        QFETCH(QString, route);
        QFETCH(QVariant, args);
        Navigator &nav = Navigator::instance();
        nav.offAllNamed(QStringLiteral("/admin-dashboard"));
        nav.pushNamed(route, args);
        QCOMPARE(nav.currentRoute(), route);
        QCOMPARE(nav.arguments(), args);
    }

    void replaceAllReleasesRouteOwnedEntries()
    {
        Navigator &nav = Navigator::instance();
        nav.offAllNamed(QStringLiteral("/admin-dashboard"));
        auto pending = nav.toNamed(QStringLiteral("/rental-details"), QVariantMap{{QStringLiteral("rental_id"), 1}});
        registerForTopRoute<Owned>();
        QVERIFY(Registry::instance().isRegistered<Owned>());

        QVERIFY(nav.offAllNamed(QStringLiteral("/login")));
        QVERIFY(!Registry::instance().isRegistered<Owned>());
        QCOMPARE(Owned::closes, 1);
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(nav.currentRoute(), QStringLiteral("/login"));
        // A page removed without a result completes its caller with null.
        QVERIFY(QCoro::waitFor(pending).isNull());
    }

    void replaceSwapsOnlyTheTopPage()
    {
        Navigator &nav = Navigator::instance();
        nav.offAllNamed(QStringLiteral("/admin-dashboard"));
        nav.pushNamed(QStringLiteral("/admin-direct"));
        registerForTopRoute<Owned>();
        QVERIFY(nav.offNamed(QStringLiteral("/rental-details"), QVariantMap{{QStringLiteral("rental_id"), 2}}));
        QCOMPARE(nav.depth(), 2);
        QCOMPARE(nav.currentRoute(), QStringLiteral("/rental-details"));
        QVERIFY(!Registry::instance().isRegistered<Owned>());
        nav.back();
        QCOMPARE(nav.currentRoute(), QStringLiteral("/admin-dashboard"));
    }

    void unknownRouteOpensNothing()
    {
        Navigator &nav = Navigator::instance();
        nav.offAllNamed(QStringLiteral("/login"));
        QTest::ignoreMessage(QtWarningMsg, "Navigator: no route named /nowhere");
        QVERIFY(!nav.offAllNamed(QStringLiteral("/nowhere")));
        QTest::ignoreMessage(QtWarningMsg, "Navigator: no route named /nowhere");
        QVERIFY(QCoro::waitFor(nav.toNamed(QStringLiteral("/nowhere"))).isNull());
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(nav.currentRoute(), QStringLiteral("/login"));
    }

    void frameStartsOnSplashInFrench()
    {
        TestApp app;
        QVERIFY(app.start());
        QQuickWindow *window = app.window();
        QCOMPARE(window->title(), QStringLiteral("ZORLEN TECH"));
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/splash"));
        QCOMPARE(Navigator::instance().depth(), 1);
        auto *settings = Registry::instance().find<SettingsService>();
        QCOMPARE(settings->localeName(), QStringLiteral("fr_MA"));
        QCOMPARE(QLocale().name(), QStringLiteral("fr_MA"));
        QCOMPARE(window->property("rtl").toBool(), false);
        QVERIFY(app.findChild(QStringLiteral("toastLayer")));
        // Both typefaces are registered under their plain family names, every weight in one family.
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Outfit")));
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Tajawal")));
        QVERIFY(QFontDatabase::isSmoothlyScalable(QStringLiteral("Outfit"), QStringLiteral("Bold")));
        QObject *page = Navigator::instance().currentPage();
        QVERIFY(page);
        if (page->objectName() == QLatin1String("placeholderPage"))
            QCOMPARE(textOf(page->findChild<QObject *>(QStringLiteral("placeholderRouteName"))), QStringLiteral("/splash"));
        QVERIFY(app.screenshot(QStringLiteral("Frame-light-fr")));
        ThemeConfig::instance().setMode(ThemeConfig::Dark);
        QVERIFY(app.screenshot(QStringLiteral("Frame-dark-fr")));
        ThemeConfig::instance().setMode(ThemeConfig::System);
    }

    void startUpRegistersTheServicesAndTheNineRepositories()
    {
        TestApp app;
        QVERIFY(app.startServices());
        Registry &r = Registry::instance();
        auto *api = r.find<ApiClient>();
        QVERIFY(r.find<SettingsService>());
        QVERIFY(r.find<AuthService>());
        QVERIFY(!r.find<AuthService>()->isLoggedIn());
        QCOMPARE(r.find<AuditLogRepository>()->apiClient(), api);
        QCOMPARE(r.find<VoitureRepository>()->apiClient(), api);
        QCOMPARE(r.find<UserRepository>()->apiClient(), api);
        QCOMPARE(r.find<ClientRepository>()->apiClient(), api);
        QCOMPARE(r.find<LocationRepository>()->apiClient(), api);
        QCOMPARE(r.find<DashboardRepository>()->apiClient(), api);
        QCOMPARE(r.find<SettingsRepository>()->apiClient(), api);
        QCOMPARE(r.find<PaiementRepository>()->apiClient(), api);
        QCOMPARE(r.find<EtatDesLieuxRepository>()->apiClient(), api);
        QCOMPARE(r.find<DataRefreshService>()->rentalUpdates(), 0);
        // The screens that need it register this one themselves.
        QVERIFY_THROWS_EXCEPTION(RegistryError, r.find<InfractionRepository>());
    }

    void storedArabicOpensRightToLeft()
    {
        TestApp app({{QStringLiteral("language_code"), QStringLiteral("ar")}});
        QVERIFY(app.start());
        QCOMPARE(QLocale().name(), QStringLiteral("ar_MA"));
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        QCOMPARE(app.window()->property("rtl").toBool(), true);
        QVERIFY(app.screenshot(QStringLiteral("Frame-light-ar")));
        // Switching back applies at once.
        QCoro::waitFor(Registry::instance().find<SettingsService>()->changeLanguage(QStringLiteral("fr")));
        QCOMPARE(app.window()->property("rtl").toBool(), false);
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    }

    void pagesFadeInAndDialogsKeepTheRoute()
    {
        TestApp app;
        QVERIFY(app.start());
        Navigator &nav = Navigator::instance();
        QCOMPARE(nav.transitionMs(), 300);
        // A long fade here, so that a busy machine still sees it under way.
        nav.setTransitionMs(3000);
        nav.pushNamed(QStringLiteral("/login"));
        QPointer<QQuickItem> page = qobject_cast<QQuickItem *>(nav.currentPage());
        QVERIFY(page);
        QTRY_VERIFY2(page->opacity() > 0.0 && page->opacity() < 1.0, "the new page fades in");
        QTRY_COMPARE_WITH_TIMEOUT(page->opacity(), 1.0, 30000);

        // A dialog does not change the route name.
        QQmlComponent dialog(app.engine());
        dialog.setData("import QtQuick.Controls\nDialog { title: \"Confirmer\"; modal: true }", QUrl());
        // Owned here, so that a failed check below does not leave it behind.
        const std::unique_ptr<QObject> popup(dialog.createWithInitialProperties(
            {{QStringLiteral("parent"), QVariant::fromValue(app.window()->contentItem())}}));
        QVERIFY2(popup, qPrintable(dialog.errorString()));
        QMetaObject::invokeMethod(popup.get(), "open");
        QTRY_VERIFY(popup->property("opened").toBool());
        QCOMPARE(nav.currentRoute(), QStringLiteral("/login"));

        // Neither does an unnamed page, which still closes with its result.
        QMetaObject::invokeMethod(popup.get(), "close");
        auto pending = nav.toPage(QUrl(QStringLiteral("qrc:/Zorlen/ui/views/PlaceholderView.qml")),
                                  {{QStringLiteral("routeName"), QStringLiteral("Image")}});
        QCOMPARE(nav.depth(), 3);
        QCOMPARE(nav.currentRoute(), QStringLiteral("/login"));
        QVERIFY(nav.currentPage());
        nav.back(QStringLiteral("cropped"));
        QCOMPARE(QCoro::waitFor(pending).toString(), QStringLiteral("cropped"));
        QCOMPARE(nav.depth(), 2);
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
