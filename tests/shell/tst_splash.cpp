#include "api_stub/api_stub.h"
#include "core/navigator.h"
#include "core/secure_store.h"
#include "controllers/splash_controller.h"
#include "test_app.h"
#include "test_waits.h"
#include "core/theme_config.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

/// Items of that name in the visual tree under `root` (loaded items are not QObject children).
int itemsNamed(const QQuickItem *root, const QString &name)
{
    int found = 0;
    for (const QQuickItem *child : root->childItems())
        found += (child->objectName() == name ? 1 : 0) + itemsNamed(child, name);
    return found;
}
} // namespace

class TestSplash : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        SplashController::setWaitMs(SplashController::WaitMs);
        ThemeConfig::instance().setMode(ThemeConfig::System);
    }

    void routesBySessionAfterItsWait_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<int>("lifetime");
        QTest::addColumn<QString>("route");
        QTest::addRow("signed out") << QStringList() << 0 << "/login";
        QTest::addRow("administrator") << QStringList{"ROLE_ADMIN", "ROLE_USER"} << 3600 << "/admin-dashboard";
        QTest::addRow("employee") << QStringList{"ROLE_USER"} << 3600 << "/employee-home";
        QTest::addRow("expired token") << QStringList{"ROLE_ADMIN"} << -60 << "/login";
    }
    void routesBySessionAfterItsWait()
    {
        QFETCH(QStringList, roles);
        QFETCH(int, lifetime);
        QFETCH(QString, route);
        // Three seconds in the product; shortened here.
        QCOMPARE(SplashController::waitMs(), 3000);
        constexpr int waitMs = 500;
        TestApp app;
        SplashController::setWaitMs(waitMs);
        if (!roles.isEmpty()) {
            ApiStub stub;
            const QString token = stub.issueToken(QStringLiteral("ZORLEN01"), QStringLiteral("admin"), roles, lifetime);
            QCoro::waitFor(app.tokenStore()->write(QStringLiteral("jwt_token"), token));
        }
        QElapsedTimer sinceStart;
        sinceStart.start();
        QVERIFY(app.start());
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/splash"));
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), route, 30000);
        // The wait runs from the first frame, which came after the start.
        QVERIFY2(sinceStart.elapsed() >= waitMs, qPrintable(QString::number(sinceStart.elapsed())));
        QCOMPARE(Navigator::instance().depth(), 1);
        // Leaving the splash released its controller.
        QVERIFY(!Registry::instance().isRegistered<SplashController>());
    }

    void rebuildingThePageDoesNotRestartTheWait()
    {
        TestApp app;
        QVERIFY(app.start());
        QTRY_VERIFY(Registry::instance().isRegistered<SplashController>());
        // A theme change rebuilds what the page shows, and a second ready call (a rebuilt page)
        // would restart the wait: with a short wait now, a restart would leave the splash.
        ThemeConfig::instance().setMode(ThemeConfig::Dark);
        SplashController::setWaitMs(50);
        Registry::instance().find<SplashController>()->onReady();
        QVERIFY(TestWaits::letTimersDueWithin(50));
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/splash"));
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("language");
        for (const bool dark : {false, true})
            for (const char *language : {"fr", "ar"})
                QTest::addRow("SplashView-%s-%s", dark ? "dark" : "light", language) << dark << QString::fromLatin1(language);
    }
    void screenshots()
    {
        QFETCH(bool, dark);
        QFETCH(QString, language);
        ThemeConfig::instance().setMode(dark ? ThemeConfig::Dark : ThemeConfig::Light);
        TestApp app({{QStringLiteral("language_code"), language}});
        QVERIFY(app.start());
        QTRY_VERIFY(app.findChild<QQuickItem>(QStringLiteral("splashBrand")));
        // The particles come after the first frame, and do come.
        QTRY_COMPARE_WITH_TIMEOUT(itemsNamed(app.window()->contentItem(), QStringLiteral("splashParticle")), 15, 30000);
        QCOMPARE(app.window()->property("rtl").toBool(), language == QLatin1String("ar"));
        // The frosted card is as wide as the column, on a wide window too.
        auto *card = app.findChild<QQuickItem>(QStringLiteral("splashCard"));
        QVERIFY(card && card->parentItem());
        QVERIFY(card->width() > 560);
        QCOMPARE(card->width(), card->parentItem()->width());
        // The logo's bounce and the first letters of the slogan are over by then.
        QVERIFY(app.screenshot(QString::fromLatin1(QTest::currentDataTag()), 1500));
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/splash"));
    }
};

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
