#include "api_stub/api_stub.h"
#include "core/navigator.h"
#include "core/secure_store.h"
#include "controllers/splash_controller.h"
#include "test_app.h"
#include "core/theme_config.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

class TestSplash : public QObject
{
    Q_OBJECT

private slots:
    void routesBySessionAfterThreeSeconds_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<int>("lifetime");
        QTest::addColumn<QString>("route");
        QTest::addRow("signed out") << QStringList() << 0 << "/login";
        QTest::addRow("administrator") << QStringList{"ROLE_ADMIN", "ROLE_USER"} << 3600 << "/admin-dashboard";
        QTest::addRow("employee") << QStringList{"ROLE_USER"} << 3600 << "/employee-home";
        QTest::addRow("expired token") << QStringList{"ROLE_ADMIN"} << -60 << "/login";
    }
    void routesBySessionAfterThreeSeconds()
    {
        QFETCH(QStringList, roles);
        QFETCH(int, lifetime);
        QFETCH(QString, route);
        TestApp app;
        if (!roles.isEmpty()) {
            ApiStub stub;
            const QString token = stub.issueToken(QStringLiteral("ZORLEN01"), QStringLiteral("admin"), roles, lifetime);
            QCoro::waitFor(app.tokenStore()->write(QStringLiteral("jwt_token"), token));
        }
        QElapsedTimer sinceStart;
        sinceStart.start();
        QVERIFY(app.start());
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/splash"));
        QVERIFY(app.screenshot(QStringLiteral("SplashView-light-fr"), 1500));

        // Nothing happens before three seconds have passed since the first frame.
        QTest::qWait(2500 - int(sinceStart.elapsed()));
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/splash"));
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), route, 3000);
        QVERIFY(sinceStart.elapsed() >= SplashController::WaitMs);
        QCOMPARE(Navigator::instance().depth(), 1);
        // Leaving the splash released its controller.
        QVERIFY(!Registry::instance().isRegistered<SplashController>());
    }

    void rebuildingThePageDoesNotRestartTheWait()
    {
        TestApp app;
        QVERIFY(app.start());
        QTest::qWait(1500);
        // A theme and a language change rebuild what the page shows, not the wait.
        ThemeConfig::instance().setMode(ThemeConfig::Dark);
        QVERIFY(app.screenshot(QStringLiteral("SplashView-dark-fr"), 100));
        ThemeConfig::instance().setMode(ThemeConfig::System);
        Registry::instance().find<SplashController>()->onReady();
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/login"), 2500);
    }

    void arabicSplash()
    {
        TestApp app({{QStringLiteral("language_code"), QStringLiteral("ar")}});
        QVERIFY(app.start());
        QVERIFY(app.screenshot(QStringLiteral("SplashView-light-ar"), 1500));
        // The frosted card is as wide as the column, on a wide window too.
        auto *card = app.findChild<QQuickItem>(QStringLiteral("splashCard"));
        QVERIFY(card && card->parentItem());
        QVERIFY(card->width() > 560);
        QCOMPARE(card->width(), card->parentItem()->width());
        ThemeConfig::instance().setMode(ThemeConfig::Dark);
        QVERIFY(app.screenshot(QStringLiteral("SplashView-dark-ar"), 100));
        ThemeConfig::instance().setMode(ThemeConfig::System);
    }
};

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
