/*
 * Drives the admin layout, four pages above a bottom bar, first through its navigation controller
 * alone and then in the whole program against a local stub server. The controller tests call
 * changeIndex and watch its signals and the counters of a DataRefreshService in the Registry. The
 * screen tests get a signed-in program from openLayout and look items up by object name, often
 * holding them in a QPointer to tell a kept item from a rebuilt one. Registry, Navigator and
 * ThemeConfig are shared by the whole process, so cleanup resets them after each test, once the
 * test's own TestApp has gone out of scope.
 */
#include "controllers/admin/admin_nav_controller.h"
#include "api_stub/api_stub.h"
#include "data/repositories/auth_service.h"
#include "core/secure_store.h"
#include "core/localization/app_translations.h"
#include "core/services/data_refresh_service.h"
#include "layout_test_support.h"
#include "core/navigator.h"
#include "core/services/network_state_controller.h"
#include "core/registry.h"
#include "core/settings_service.h"
#include "test_app.h"
#include "core/theme_config.h"

#include <QPointer>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <array>

// A statically linked QML module has to be referenced by name, or the linker may drop it and
// "import Zorlen" finds nothing.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

using namespace layout_test;

namespace {

// The text expected when setOffline gets no message. It is spelled out here, so a changed text in
// the program fails the test.
const QString kNoServer = QStringLiteral("تعذر الاتصال بالخادم. تحقق من اتصالك بالإنترنت.");

using Counters = std::array<int, 6>; // rentals, cars, clients, users, finance, dashboard

// The order here must match the bumps column of changeIndex_data, because the two are compared
// position by position.
Counters countersOf(const DataRefreshService &r)
{
    return {r.rentalUpdates(), r.carUpdates(), r.clientUpdates(), r.userUpdates(), r.financeUpdates(),
            r.dashboardUpdates()};
}

// Works on its own copy of the first argument. Tests compare differences, since starting the
// layout or a first changeIndex may already have moved the counters.
Counters minus(Counters a, const Counters &b)
{
    for (size_t i = 0; i < a.size(); ++i)
        a[i] -= b[i];
    return a;
}

// Has the same shape as the script object {tabIndex: 4} that QML passes to changeIndex.
QVariantMap tab(int section)
{
    return {{QStringLiteral("tabIndex"), section}};
}

// A missing object gives an empty text, so a comparison fails with a readable message instead of a
// crash.
QString textOf(QObject *object)
{
    return object ? object->property("text").toString() : QString();
}

/// The page item that a page loader of the layout holds.
QQuickItem *pageAt(QQuickWindow *window, int index)
{
    // Index 2 looks for "adminPageLoader2", so the number is the page's place in the controller's
    // page table.
    auto *loader = find(window, QStringLiteral("adminPageLoader%1").arg(index));
    // Null both when there is no such loader and when the loader holds no item.
    return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
}

} // namespace

// Qt Test runs each private slot as a test, once for each row where a slot of the same name ending
// in _data supplies rows. init and cleanup run around every row, so no row builds on the state of
// an earlier one.
class TestAdminLayout : public QObject
{
    Q_OBJECT

private:
    /// The program started and showing "/admin-dashboard".
    ApiStub _stub;

    /// The layout of a signed-in administrator, its first loads answered by the stub.
    std::unique_ptr<TestApp> openLayout(QSize size = {1280, 800}, const QVariantMap &prefs = {})
    {
        // The server entries are inserted after the caller's, so they win over entries of the same
        // name. The port is read from the running stub, which is why initTestCase has to start it
        // first.
        QVariantMap preferences = prefs;
        preferences.insert(QStringLiteral("server_ip"), QStringLiteral("127.0.0.1"));
        preferences.insert(QStringLiteral("server_port"), QString::number(_stub.port()));
        preferences.insert(QStringLiteral("server_protocol"), QStringLiteral("http"));
        preferences.insert(QStringLiteral("societe_code"), QStringLiteral("ZORLEN01"));
        auto app = std::make_unique<TestApp>(preferences);
        const QString token = _stub.issueToken(QStringLiteral("ZORLEN01"), QStringLiteral("admin"),
                                               {QStringLiteral("ROLE_ADMIN")}, 3600);
        // The token must be in the store before start, so that the program comes up with a
        // session; without one the isLoggedIn check below gives up.
        QCoro::waitFor(app->tokenStore()->write(QStringLiteral("jwt_token"), token));
        // Failures come back as null, because QVERIFY returns without a value and cannot be used
        // in a function that returns one. Callers check the pointer before they use it.
        if (!app->start(size) || !Registry::instance().find<AuthService>()->isLoggedIn())
            return nullptr;
        if (!Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")))
            return nullptr;
        // Pages take input once the stack's fade is over.
        QObject *stack = find(app->window(), QStringLiteral("navigatorStack"));
        // Waits for both conditions: the bar shows that the layout is built, and a stack that is
        // no longer busy shows that the transition has ended. A click sent earlier could get lost.
        if (!QTest::qWaitFor([&] {
                return find(app->window(), QStringLiteral("adminBottomBar")) && stack && !stack->property("busy").toBool();
            }))
            return nullptr;
        return app;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_stub.start());
        _stub.addUser(QStringLiteral("ZORLEN01"), QStringLiteral("admin"), QStringLiteral("secret"),
                      {QStringLiteral("ROLE_ADMIN")});
    }

    void init()
    {
        // Fixes the theme, so that no test depends on the theme of the system it runs on. The
        // toggle in routeRegistersItsControllersOnce counts on starting from light.
        ThemeConfig::instance().setMode(ThemeConfig::Light);
    }

    void cleanup()
    {
        Navigator::instance().reset();
        Registry::instance().clear();
        // Objects handed to deleteLater would otherwise outlive the test, since no event loop runs
        // between two tests to delete them. This deletes them now, before the next test fills the
        // registry again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ThemeConfig::instance().setMode(ThemeConfig::System);
    }

    // ---- the controller on its own -------------------------------------------------------

    void changeIndex_data()
    {
        // Each row makes two calls: startIndex with startArguments sets the scene, then index with
        // arguments is the call under test.
        QTest::addColumn<int>("startIndex");
        QTest::addColumn<QVariant>("startArguments");
        QTest::addColumn<int>("index");
        QTest::addColumn<QVariant>("arguments");
        // True when the second call moves to another page. It is false where startIndex and index
        // are equal, even though the arguments or the counters may still change.
        QTest::addColumn<bool>("indexSignal");
        // rentals, cars, clients, users, finance, dashboard
        QTest::addColumn<QList<int>>("bumps");

        const QVariant none;
        // Starts from page 2, because a new controller already stands at 0 and the move would not
        // be a change.
        QTest::addRow("dashboard") << 2 << none << 0 << none << true << QList<int>{0, 0, 0, 0, 0, 1};
        QTest::addRow("operations") << 0 << none << 1 << none << true << QList<int>{1, 0, 0, 0, 0, 0};
        QTest::addRow("finances bump the dashboard, not finance")
            << 0 << none << 2 << none << true << QList<int>{0, 0, 0, 0, 0, 1};
        QTest::addRow("settings bump nothing") << 0 << none << 3 << none << true << QList<int>{0, 0, 0, 0, 0, 0};
        QTest::addRow("settings on its company section")
            << 0 << none << 3 << QVariant(tab(4)) << true << QList<int>{0, 0, 0, 0, 0, 0};
        // From page 1 with tab 3 to page 1 without arguments: no index signal, the arguments
        // become invalid, and the rentals counter still goes up by one.
        QTest::addRow("same page again bumps again and clears the arguments")
            << 1 << QVariant(tab(3)) << 1 << none << false << QList<int>{1, 0, 0, 0, 0, 0};
        QTest::addRow("dashboard again") << 0 << none << 0 << none << false << QList<int>{0, 0, 0, 0, 0, 1};
        QTest::addRow("bar tap on settings keeps no earlier arguments")
            << 3 << QVariant(tab(4)) << 3 << none << false << QList<int>{0, 0, 0, 0, 0, 0};
        // The index is taken over as it is: the test expects currentIndex to be 7, not a value cut
        // to the last page. Only the counters stay as they were.
        QTest::addRow("an index past the pages bumps nothing")
            << 0 << none << 7 << none << true << QList<int>{0, 0, 0, 0, 0, 0};
    }
    void changeIndex()
    {
        QFETCH(int, startIndex);
        QFETCH(QVariant, startArguments);
        QFETCH(int, index);
        QFETCH(QVariant, arguments);
        QFETCH(bool, indexSignal);
        QFETCH(QList<int>, bumps);

        // The registry takes ownership and hands back a plain pointer, which is good until cleanup
        // clears the registry. The service has to be registered before the first changeIndex,
        // which looks for it.
        auto *refresh = Registry::instance().put(std::make_unique<DataRefreshService>());
        AdminNavController nav;
        nav.changeIndex(startIndex, startArguments);
        QCOMPARE(nav.navArguments(), startArguments);
        // Taken after the first call, so that its effect drops out. In the row "operations" the
        // start at page 0 brings the dashboard counter to 1, then page 1 brings rentals to 1, and
        // the difference is {1, 0, 0, 0, 0, 0}.
        const Counters before = countersOf(*refresh);

        // Created after the first call as well, so it counts only the signals of the call under
        // test.
        QSignalSpy indexSpy(&nav, &AdminNavController::currentIndexChanged);
        nav.changeIndex(index, arguments);

        QCOMPARE(nav.currentIndex(), index);
        QCOMPARE(nav.navArguments(), arguments);
        QCOMPARE(indexSpy.count(), indexSignal ? 1 : 0);
        const Counters moved = minus(countersOf(*refresh), before);
        QCOMPARE(QList<int>(moved.begin(), moved.end()), bumps);
    }

    // A page reacts to the index signal by reading its arguments, so they must already be the new
    // ones at that moment. The counter comes last, so a reload it sets off finds both index and
    // arguments in place.
    void argumentsAreInPlaceBeforeTheIndexMoves()
    {
        auto *refresh = Registry::instance().put(std::make_unique<DataRefreshService>());
        AdminNavController nav;
        QCOMPARE(nav.currentIndex(), 0);
        QVERIFY(!nav.navArguments().isValid());

        QVariant seenAtIndexChange;
        // No counter reads -1, so this value surviving would show that the signal never came.
        int countersAtIndexChange = -1;
        // The connection is direct, so the lambda runs inside changeIndex and sees the state
        // halfway through the call.
        connect(&nav, &AdminNavController::currentIndexChanged, this, [&] {
            seenAtIndexChange = nav.navArguments();
            countersAtIndexChange = refresh->dashboardUpdates();
        });
        QStringList order;
        connect(&nav, &AdminNavController::navArgumentsChanged, this, [&] { order << "arguments"; });
        connect(&nav, &AdminNavController::currentIndexChanged, this, [&] { order << "index"; });
        connect(refresh, &DataRefreshService::dashboardUpdatesChanged, this, [&] { order << "counter"; });

        nav.changeIndex(2, tab(0));
        QCOMPARE(order, QStringList({"arguments", "index", "counter"}));
        QCOMPARE(seenAtIndexChange, QVariant(tab(0)));
        // Page 2 does bump the dashboard counter, but only after the index signal, so the lambda
        // still read 0.
        QCOMPARE(countersAtIndexChange, 0);

        // A page that read its arguments sets them back to none.
        QSignalSpy argsSpy(&nav, &AdminNavController::navArgumentsChanged);
        // A null from QML arrives in C++ as a QVariant holding nullptr, which counts as valid. The
        // controller has to turn it into an invalid one, or pages would take it for arguments.
        nav.setNavArguments(QVariant::fromValue(nullptr));
        QVERIFY(!nav.navArguments().isValid());
        QCOMPARE(argsSpy.count(), 1);
        // Already without arguments, so nothing changes and the count stays at 1.
        nav.setNavArguments(QVariant());
        QCOMPARE(argsSpy.count(), 1);
    }

    void switchesEvenWithoutRefreshService()
    {
        // Holds because cleanup empties the registry after every test, and this test starts no
        // program that would fill it.
        QVERIFY(!Registry::instance().isRegistered<DataRefreshService>());
        AdminNavController nav;
        // Must stand before the call that logs. It also makes the test fail when the warning does
        // not come.
        QTest::ignoreMessage(QtWarningMsg, "AdminNavController: no refresh service, page 1 not refreshed");
        nav.changeIndex(1, tab(2));
        QCOMPARE(nav.currentIndex(), 1);
        QCOMPARE(nav.navArguments(), QVariant(tab(2)));
    }

    void pageTableHoldsTheFourPages()
    {
        AdminNavController nav;
        const QVariantList pages = nav.pages();
        QCOMPARE(pages.size(), AdminNavController::PageCount);
        // Both lists are in page order, since the loop compares them by index.
        const QStringList titles{"dashboard", "operations", "finances", "settings"};
        const QStringList infos{"dashboard_info", "operations_info", "finances_info", "admin_info"};
        for (int i = 0; i < pages.size(); ++i) {
            const QVariantMap page = pages.at(i).toMap();
            QCOMPARE(page.value("titleKey").toString(), titles.at(i));
            QCOMPARE(page.value("infoKey").toString(), infos.at(i));
            QVERIFY(!page.value("icon").toString().isEmpty());
            // A page view shows once its file is in the module; until then the plain page does.
            const bool built = QFile::exists(QStringLiteral(":/Zorlen/") + AdminNavController::pageFile(i));
            // The source must be empty exactly when the page's file is not among the resources, so
            // the table never points a loader at a file that does not exist.
            QCOMPARE(page.value("source").toString().isEmpty(), !built);
        }
        // The nearest index on either side of the valid range 0 to 3 gives an empty answer.
        QVERIFY(AdminNavController::pageFile(4).isEmpty());
        QVERIFY(AdminNavController::pageSource(-1).isEmpty());
    }

    // ---- the layout on screen -------------------------------------------------------------

    void routeRegistersItsControllersOnce()
    {
        auto app = openLayout();
        QVERIFY(app);
        Registry &registry = Registry::instance();
        QVERIFY(registry.isRegistered<AdminNavController>());
        QVERIFY(registry.isRegistered<NetworkStateController>());
        auto *nav = registry.find<AdminNavController>();
        auto *network = registry.find<NetworkStateController>();
        QCOMPARE(nav->currentIndex(), 0);
        QCOMPARE(NetworkStateController::current(), network);

        nav->changeIndex(2);
        // Turns null when the page is deleted, so the comparisons below can tell a kept page from
        // a new one.
        QPointer<QQuickItem> financePage = pageAt(app->window(), 2);
        QVERIFY(financePage);

        // Building the layout again hands back the registered controllers with their state.
        const AdminLayoutControllers again = registerAdminLayoutControllers();
        // Registering a second time must not replace anything: a new controller would start at
        // page 0 and lose the user's place.
        QCOMPARE(again.nav, nav);
        QCOMPARE(again.network, network);
        QCOMPARE(nav->currentIndex(), 2);

        // A theme change repaints the layout without a new controller or a new page.
        ThemeConfig::instance().toggle();
        // init set the light theme, so a single toggle leads to dark.
        QVERIFY(ThemeConfig::instance().dark());
        QCOMPARE(registry.find<AdminNavController>(), nav);
        QCOMPARE(pageAt(app->window(), 2), financePage.data());
        QVERIFY(shows(financePage));
    }

    void fourPagesStayBuiltAndKeepTheirState()
    {
        auto app = openLayout();
        QVERIFY(app);
        QQuickWindow *window = app->window();
        auto *nav = Registry::instance().find<AdminNavController>();

        std::array<QPointer<QQuickItem>, 4> pages;
        for (int i = 0; i < 4; ++i) {
            pages[size_t(i)] = pageAt(window, i);
            QVERIFY2(pages[size_t(i)], qPrintable(QStringLiteral("page %1 built at once").arg(i)));
            // All four pages exist from the start, and only page 0 is on screen.
            QCOMPARE(shows(pages[size_t(i)]), i == 0);
        }
        // Stands in for state a page holds, such as a scroll position. It lives in the item
        // itself, so a page that was rebuilt would have lost it.
        pages[1]->setProperty("scrolledTo", 240);

        // Switch with the bar, as a user does.
        click(window, find(window, QStringLiteral("adminBarItem1")));
        QTRY_COMPARE(nav->currentIndex(), 1);
        QVERIFY(shows(pages[1]));
        click(window, find(window, QStringLiteral("adminBarItem3")));
        QTRY_COMPARE(nav->currentIndex(), 3);
        QVERIFY(!shows(pages[1]));
        QVERIFY(shows(pages[3]));
        click(window, find(window, QStringLiteral("adminBarItem1")));
        QTRY_COMPARE(nav->currentIndex(), 1);

        for (int i = 0; i < 4; ++i)
            QCOMPARE(pageAt(window, i), pages[size_t(i)].data());
        QCOMPARE(pages[1]->property("scrolledTo").toInt(), 240);
        QVERIFY(shows(pages[1]));
        QCOMPARE(find(window, QStringLiteral("adminBarItem1"))->property("checked").toBool(), true);
        QCOMPARE(find(window, QStringLiteral("adminBarItem0"))->property("checked").toBool(), false);
    }

    void barTapOnTheShownPageBumpsAgainAndClearsArguments()
    {
        auto app = openLayout();
        QVERIFY(app);
        QQuickWindow *window = app->window();
        auto *nav = Registry::instance().find<AdminNavController>();
        auto *refresh = Registry::instance().find<DataRefreshService>();

        // The dashboard's shortcut, called from QML with a script object as the arguments.
        QQmlComponent shortcut(app->engine());
        // The braces in the script make a JavaScript object, so this also covers its conversion to
        // the QVariant that changeIndex takes.
        shortcut.setData("import QtQml\nimport Zorlen\nQtObject { required property AdminNavController nav; "
                         "Component.onCompleted: nav.changeIndex(3, {tabIndex: 4}) }",
                         QUrl());
        // A required property has to be given at creation. Component.onCompleted runs before the
        // call returns, so the index can be compared right after it.
        std::unique_ptr<QObject> caller(shortcut.createWithInitialProperties({{"nav", QVariant::fromValue(nav)}}));
        QVERIFY2(caller, qPrintable(shortcut.errorString()));
        QCOMPARE(nav->currentIndex(), 3);
        // The settings page handles the signal before anyone connected later and clears the map
        // at once: what it read shows as its tab.
        QObject *tabBar = find(window, QStringLiteral("settingsTabBar"));
        QVERIFY(tabBar);
        QTRY_COMPARE(tabBar->property("currentIndex").toInt(), 4);
        QVERIFY(!nav->navArguments().isValid());
        QTRY_VERIFY(shows(pageAt(window, 3)));

        // Tapping settings must leave this number alone. Each tap on the dashboard then adds one,
        // and the second does so although the page does not change.
        const int dashboardBefore = refresh->dashboardUpdates();
        click(window, find(window, QStringLiteral("adminBarItem3")));
        QTRY_VERIFY(!nav->navArguments().isValid());
        QCOMPARE(nav->currentIndex(), 3);
        QCOMPARE(refresh->dashboardUpdates(), dashboardBefore);

        click(window, find(window, QStringLiteral("adminBarItem0")));
        QTRY_COMPARE(refresh->dashboardUpdates(), dashboardBefore + 1);
        click(window, find(window, QStringLiteral("adminBarItem0")));
        QTRY_COMPARE(refresh->dashboardUpdates(), dashboardBefore + 2);
        QCOMPARE(nav->currentIndex(), 0);
    }

    void barLabelsFollowTheLanguage_data()
    {
        // The labels are listed in page order, as they are compared with adminBarLabel0 to
        // adminBarLabel3.
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<QStringList>("labels");
        // Written out here, not read from the program's own table: a wrong entry there must fail.
        QTest::addRow("French") << "fr" << false
                                << QStringList{"Tableau de bord", "Opérations", "Finances", "Paramètres"};
        QTest::addRow("Arabic") << "ar" << true
                                << QStringList{"لوحة القيادة", "العمليات", "المالية", "الإعدادات"};
    }
    void barLabelsFollowTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(bool, rightToLeft);
        QFETCH(QStringList, labels);
        // Every row starts in French. The Arabic row is therefore a real switch in a running
        // layout, and the French row checks that choosing the current language again does no harm.
        auto app = openLayout({1280, 800}, {{"language_code", "fr"}});
        QVERIFY(app);
        QQuickWindow *window = app->window();
        QCOMPARE(textOf(find(window, "adminBarLabel0")), QStringLiteral("Tableau de bord"));

        QCoro::waitFor(Registry::instance().find<SettingsService>()->changeLanguage(language));
        for (int i = 0; i < labels.size(); ++i) {
            QTRY_COMPARE(textOf(find(window, QStringLiteral("adminBarLabel%1").arg(i))), labels.at(i));
            QVERIFY(shows(find(window, QStringLiteral("adminBarLabel%1").arg(i))));
        }
        // The finance page, built with the layout, shows its own title in the new language.
        QTRY_COMPARE(textOf(find(window, "financesTitle")), labels.at(2));
        // The bar reads from the right in Arabic.
        auto *first = findAs<QQuickItem>(window, "adminBarItem0");
        auto *last = findAs<QQuickItem>(window, "adminBarItem3");
        // Scene coordinates make the two items comparable whatever their parents are. In French
        // item 0 lies left of item 3, the comparison gives false, and rightToLeft is false too; in
        // Arabic both are true.
        QTRY_COMPARE(first->mapToScene({0, 0}).x() > last->mapToScene({0, 0}).x(), rightToLeft);
    }

    void offlineScreenCoversPagesAndBarUntilRetry()
    {
        auto app = openLayout();
        QVERIFY(app);
        QQuickWindow *window = app->window();
        auto *nav = Registry::instance().find<AdminNavController>();
        auto *network = Registry::instance().find<NetworkStateController>();
        auto *refresh = Registry::instance().find<DataRefreshService>();
        nav->changeIndex(2);
        // Both are held weakly: the test must notice if going offline destroys the bar or the page
        // instead of hiding it.
        QPointer<QObject> bar = find(window, "adminBottomBar");
        QPointer<QQuickItem> oldPage = pageAt(window, 2);
        QVERIFY(bar && oldPage);
        // The offline screen depends on the layout being in view, so the test waits for that
        // before it reports a failure.
        QTRY_VERIFY(network->layoutInView());

        // A failed request with no message of its own: the default text, over the pages.
        network->setOffline(QString());
        QTRY_VERIFY(shows(find(window, "adminOfflineView")));
        QTRY_VERIFY(!shows(bar));
        QVERIFY(!shows(oldPage));
        QCOMPARE(textOf(find(window, "offlineMessage")), kNoServer);

        // A later failure with its own message shows it.
        network->setOffline(QStringLiteral("Délai de connexion dépassé"));
        QTRY_COMPARE(textOf(find(window, "offlineMessage")), QStringLiteral("Délai de connexion dépassé"));

        // Taken right before the tap, so that only the retry is measured.
        const Counters before = countersOf(*refresh);
        click(window, find(window, "offlineRetryButton"));
        QTRY_VERIFY(!network->isOffline());
        // A retry asks each of the six groups to reload exactly once. The parentheses around the
        // braces keep the macro from splitting its arguments at their commas.
        QCOMPARE(minus(countersOf(*refresh), before), (Counters{1, 1, 1, 1, 1, 1}));
        QTRY_VERIFY(shows(bar));
        QTRY_VERIFY(!shows(find(window, "adminOfflineView")));
        // The pages were kept, not built afresh, and the navigation keeps its page.
        QVERIFY(oldPage);
        QCOMPARE(pageAt(window, 2), oldPage.data());
        QCOMPARE(nav->currentIndex(), 2);
        QTRY_VERIFY(shows(pageAt(window, 2)));
        // The page that was hidden before the failure must still exist and must not come up in
        // place of page 2.
        QVERIFY(pageAt(window, 0) && !shows(pageAt(window, 0)));
    }

    void offlineScreenIsBuiltWhenFirstNeededAndKept()
    {
        auto app = openLayout();
        QVERIFY(app);
        QQuickWindow *window = app->window();
        auto *network = Registry::instance().find<NetworkStateController>();
        QTRY_VERIFY(network->layoutInView());
        // Its window-sized picture and blur cost memory for as long as the layout lives.
        QVERIFY(!find(window, "adminOfflineView"));
        network->setOffline(QString());
        QTRY_VERIFY(shows(find(window, "adminOfflineView")));
        // Held weakly, so the checks after the retry prove that the very same screen is hidden and
        // then shown again.
        QPointer<QObject> built = find(window, "adminOfflineView");
        click(window, find(window, "offlineRetryButton"));
        QTRY_VERIFY(!network->isOffline());
        QTRY_VERIFY(!shows(built));
        // Kept with what it holds for the next loss of the connection.
        QVERIFY(built);
        network->setOffline(QString());
        QTRY_VERIFY(shows(built));
    }

    void offlineScreenOnlyWhereTheLayoutShows()
    {
        auto app = openLayout();
        QVERIFY(app);
        QQuickWindow *window = app->window();
        auto *network = Registry::instance().find<NetworkStateController>();
        QTRY_VERIFY(network->layoutInView());
        // A route above the layout: the offline screen under it is not what the user sees.
        Navigator::instance().pushNamed(QStringLiteral("/client-form"));
        QTRY_VERIFY(!network->layoutInView());
        // The failure is reported while another route covers the layout. The controller must
        // remember it without counting the screen as shown.
        network->setOffline(QString());
        QVERIFY(!network->offlineScreenShown());
        QVERIFY(!shows(find(window, "adminOfflineView")));
        // Back on the layout, it is.
        QVERIFY(Navigator::instance().back());
        QTRY_VERIFY(network->layoutInView());
        // No second setOffline was needed: the failure from before is still in force when the
        // layout comes back.
        QVERIFY(network->offlineScreenShown());
        QTRY_VERIFY(shows(find(window, "adminOfflineView")));
    }

    void controllersLeaveWithTheRoute()
    {
        auto app = openLayout();
        QVERIFY(app);
        Registry &registry = Registry::instance();
        QPointer<AdminNavController> nav = registry.find<AdminNavController>();
        // Leaves page 0, so that the 0 read after the layout is opened again can only come from a
        // new controller.
        nav->changeIndex(3);

        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/login")));
        QVERIFY(!registry.isRegistered<AdminNavController>());
        QVERIFY(!registry.isRegistered<NetworkStateController>());
        QVERIFY(!NetworkStateController::current());
        // The registry gives the controllers up at once, but the object itself may be deleted a
        // little later, so this check waits.
        QTRY_VERIFY(!nav);

        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")));
        QCOMPARE(registry.find<AdminNavController>()->currentIndex(), 0);
        QTRY_VERIFY(shows(pageAt(app->window(), 0)));
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("page");
        // Two themes, two languages and two window sizes give eight rows. The wide window shows
        // page 0 and the narrow one page 2.
        for (const bool dark : {false, true}) {
            for (const char *language : {"fr", "ar"}) {
                const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
                const QString wide = QStringLiteral("AdminLayoutView-%1-%2").arg(theme, language);
                const QString narrow = QStringLiteral("AdminLayoutView-narrow-%1-%2").arg(theme, language);
                // addRow takes a printf format, so the name goes in through "%s". The same name
                // serves as the picture's name.
                QTest::addRow("%s", qPrintable(wide)) << wide << dark << language << QSize(1280, 800) << 0;
                QTest::addRow("%s", qPrintable(narrow)) << narrow << dark << language << QSize(390, 780) << 2;
            }
        }
    }
    void screenshots()
    {
        QFETCH(QString, name);
        QFETCH(bool, dark);
        QFETCH(QString, language);
        QFETCH(QSize, size);
        QFETCH(int, page);
        // Replaces the light theme from init before the program starts, so the layout is built in
        // the row's theme from the beginning.
        ThemeConfig::instance().setMode(dark ? ThemeConfig::Dark : ThemeConfig::Light);
        auto app = openLayout(size, {{"language_code", language}});
        QVERIFY(app);
        Registry::instance().find<AdminNavController>()->changeIndex(page);
        QTRY_VERIFY(shows(pageAt(app->window(), page)));
        QVERIFY(app->screenshot(name));
    }
};

// Supplies main. The include after it is needed because a class with Q_OBJECT is defined in a
// source file here, and its generated code has to be compiled in the same place.
QTEST_MAIN(TestAdminLayout)
#include "tst_admin_layout.moc"
