/*
 * Tests the row of actions that the admin pages carry: refresh, theme, language, page information,
 * data deletion and sign-out. Except for the refresh test, which creates the toolbar's QML file by
 * itself with a reload function written in script, the tests run the whole program signed in
 * through openSignedIn and press the buttons in its window. Some look buttons up by object name;
 * the round-trip test goes by accessible name, which needs the accessibility tree switched on in
 * initTestCase. The theme, toasts, navigator, registry and URL opener belong to the whole process,
 * so cleanup puts them back after every row.
 */
#include "accessible_tree.h"
#include "user_driver.h"
#include "controllers/admin/admin_nav_controller.h"
#include "api_stub/api_stub.h"
#include "core/localization/app_translations.h"
#include "data/repositories/auth_service.h"
#include "core/services/data_refresh_service.h"
#include "controllers/shell/global_actions_controller.h"
#include "layout_test_support.h"
#include "core/navigator.h"
#include "core/registry.h"
#include "core/settings_service.h"
#include "test_app.h"
#include "core/theme_config.h"
#include "core/services/toast_service.h"

#include <QQmlComponent>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>

// Keeps the statically linked QML module in the program; without the reference the linker may
// leave it out.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

using namespace layout_test;

namespace {

// The same code goes into the stub's user, the issued token and the stored preferences, so that
// all three speak of one tenant.
const QString kTenant = QStringLiteral("ZT01");

/// Keeps the order in which the page's reload and the counters ran.
class Recorder : public QObject
{
    Q_OBJECT
public:
    // Invokable, so that the reload function written in script can call it. Script and C++ write
    // to the same list, which makes the order between them visible.
    Q_INVOKABLE void record(const QString &what) { log << what; }
    QStringList log;
};

QString textOf(QObject *object)
{
    return object ? object->property("text").toString() : QString();
}

} // namespace

// Each private slot is a test, run once per row of the matching _data slot. Each one makes its own
// program, and only the stub server lives through all of them.
class TestGlobalActions : public QObject
{
    Q_OBJECT

private:
    ApiStub _stub;

    QVariantMap preferences(const QString &language = QStringLiteral("fr")) const
    {
        // Reads the port from the running stub, so it gives a usable address only after
        // initTestCase. The number of entries matters too: themeSwitchGoesToTheOtherTheme compares
        // it with the number of stored keys.
        return {{"server_ip", "127.0.0.1"},
                {"server_port", QString::number(_stub.port())},
                {"server_protocol", "http"},
                {"societe_code", kTenant},
                {"language_code", language}};
    }

    /// Signed in as the administrator, the program showing "/admin-dashboard".
    std::unique_ptr<TestApp> openSignedIn(const QVariantMap &prefs, QSize size = {1280, 800})
    {
        auto app = std::make_unique<TestApp>(prefs);
        const QString token = _stub.issueToken(kTenant, "admin", {"ROLE_ADMIN", "ROLE_USER"}, 3600);
        // Written before start, so that the program finds the session as it comes up and needs no
        // sign-in form.
        QCoro::waitFor(app->tokenStore()->write(QStringLiteral("jwt_token"), token));
        if (!app->start(size))
            return nullptr;
        // A start without a session gives null, and the QVERIFY in the calling test reports it.
        if (!Registry::instance().find<AuthService>()->isLoggedIn())
            return nullptr;
        Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard"));
        QObject *stack = find(app->window(), QStringLiteral("navigatorStack"));
        // The toolbar has to exist and the page transition has to be over before a test clicks, or
        // the click could miss its button.
        if (!QTest::qWaitFor([&] {
                return find(app->window(), QStringLiteral("actionRefresh")) && !stack->property("busy").toBool();
            }))
            return nullptr;
        return app;
    }

    /// The action buttons of the page that shows, in on-screen order from the start edge.
    static QList<QQuickItem *> visibleActions(QQuickWindow *window, bool rightToLeft = false)
    {
        auto *row = findAs<QQuickItem>(window, QStringLiteral("globalAppActions"));
        QList<QQuickItem *> buttons;
        if (!row)
            return buttons;
        // Looks at direct children only. The name prefix leaves out helper items that may share
        // the row with the buttons.
        for (QQuickItem *child : row->childItems()) {
            if (child->objectName().startsWith(QLatin1String("action")))
                buttons << child;
        }
        // The order of childItems is the stacking order, which says nothing about places on
        // screen, so the buttons are sorted by their x in the scene. From right to left the
        // largest x comes first: 300, 260, 220.
        std::sort(buttons.begin(), buttons.end(), [rightToLeft](QQuickItem *a, QQuickItem *b) {
            const qreal ax = a->mapToScene({0, 0}).x();
            const qreal bx = b->mapToScene({0, 0}).x();
            return rightToLeft ? ax > bx : ax < bx;
        });
        return buttons;
    }


    /// The six actions' names as a screen reader reads them, in their order from the start edge.
    static QStringList actionNames(const QString &language)
    {
        // Data deletion carries the same French text in both languages, so it is not looked up.
        // The order of this list is the order toolbarFault demands.
        AppTranslations *table = AppTranslations::instance();
        return {table->text("refresh", language), table->text("change_theme", language), table->text("language", language),
                table->text("page_info", language), QStringLiteral("Suppression des données"),
                table->text("logout", language)};
    }

    /// What is wrong with the shown toolbar: each action found by its accessible name, inside the
    /// window, in its own place, in order from the start edge; empty when all is well.
    static QString toolbarFault(UserDriver &user, const QString &language)
    {
        // Gives a text instead of failing by itself, so callers can poll it with QTRY_COMPARE
        // until the toolbar has settled, and the last fault appears in the test's output.
        QQuickWindow *window = user.window();
        // Accessible rectangles are in screen coordinates, so the window's area has to be moved
        // there before the two can be compared.
        const QRect screen(window->mapToGlobal(QPoint(0, 0)), window->size());
        const bool rightToLeft = language == QLatin1String("ar");
        QList<QRect> places;
        for (const QString &name : actionNames(language)) {
            QAccessibleInterface *node = AccessibleTree::shownNamed(window, name);
            if (!node)
                return QStringLiteral("no shown action named \"%1\"").arg(name);
            QString why;
            // An action may be listed and still not be pressable. The driver decides that and
            // writes its reason into why.
            if (!user.reachable(AccessibleTree::itemOf(node), &why))
                return QStringLiteral("\"%1\" cannot be pressed: %2").arg(name, why);
            const QRect place = node->rect();
            // The whole button has to lie inside: one that sticks out by a single pixel is already
            // a fault.
            if (place.isEmpty() || !screen.contains(place))
                return QStringLiteral("\"%1\" lies at (%2,%3 %4x%5), outside the window")
                    .arg(name).arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
            // Each button is compared with all those before it, which covers all 15 pairs of the
            // six.
            for (qsizetype i = 0; i < places.size(); ++i) {
                // One place is stored per name, so index i in places belongs to name i in the
                // list.
                if (places[i].intersects(place))
                    return QStringLiteral("\"%1\" overlaps \"%2\"").arg(name, actionNames(language).at(i));
            }
            // Comparing with the previous button is enough, because the order carries over from
            // one to the next. Equal positions count as wrong too: from left to right, 140 after
            // 100 passes, and 100 after 100 does not.
            if (!places.isEmpty() && (rightToLeft ? place.x() >= places.last().x() : place.x() <= places.last().x()))
                return QStringLiteral("\"%1\" is out of order").arg(name);
            places << place;
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        // Done before any window exists, since later lookups by accessible name rely on it.
        AccessibleTree::activate();
        QVERIFY(_stub.start());
        _stub.addUser(kTenant, "admin", "secret", {"ROLE_ADMIN", "ROLE_USER"});
    }

    void init()
    {
        ThemeConfig::instance().setMode(ThemeConfig::Light);
    }

    void cleanup()
    {
        // The opener set in dataDeletionPage refers to local variables of that test. It has to go
        // before anything else could call it.
        GlobalActionsController::instance().setUrlOpener({});
        ToastService::instance().clear();
        Navigator::instance().reset();
        Registry::instance().clear();
        // Deletes what was handed to deleteLater during the reset above, so that nothing of this
        // program reaches into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ThemeConfig::instance().setMode(ThemeConfig::System);
    }

    void actionsInTheirOrder_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addRow("French") << "fr";
        QTest::addRow("Arabic, read from the right") << "ar";
    }
    void actionsInTheirOrder()
    {
        QFETCH(QString, language);
        auto app = openSignedIn(preferences(language));
        QVERIFY(app);
        // The sort follows the reading direction, so one expected order of names serves both
        // languages.
        const QList<QQuickItem *> buttons = visibleActions(app->window(), language == "ar");
        QStringList names;
        QStringList tips;
        for (QQuickItem *button : buttons) {
            names << button->objectName();
            tips << button->property("text").toString();
        }
        QCOMPARE(names, QStringList({"actionRefresh", "actionTheme", "actionLanguage", "actionPageInfo",
                                     "actionDataDeletion", "actionLogout"}));
        // Written out here, not read from the program's own table: a wrong entry there must fail.
        const QStringList expected = language == "ar"
            ? QStringList{"تحديث", "تغيير المظهر", "اللغة", "معلومات الصفحة", "Suppression des données", "تسجيل الخروج"}
            : QStringList{"Actualiser", "Changer le thème", "Langue", "Informations sur la page",
                          "Suppression des données", "Se déconnecter"};
        QCOMPARE(tips, expected);
    }

    void refreshRunsThePageReloadThenEveryCounter_data()
    {
        QTest::addColumn<bool>("refreshService");
        QTest::addColumn<bool>("reloadThrows");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{"page", "rentals", "cars", "clients", "users", "finance", "dashboard"};
        QTest::addRow("page, then the six counters in order") << true << false << all;
        // The reload writes "page" before it throws, so the expected list is the same as for a
        // reload that works.
        QTest::addRow("a failing reload does not stop the counters") << true << true << all;
        QTest::addRow("no refresh service: the page reload alone") << false << false << QStringList{"page"};
    }
    void refreshRunsThePageReloadThenEveryCounter()
    {
        QFETCH(bool, refreshService);
        QFETCH(bool, reloadThrows);
        QFETCH(QStringList, expected);

        // No token and no admin page here: the toolbar is created by hand, and the program only
        // supplies the window, the QML engine and the registered services.
        TestApp app(preferences());
        QVERIFY(app.start());
        Recorder recorder;
        if (!refreshService) {
            // Start registered the service, and the check on remove confirms that it was there to
            // take away.
            QVERIFY(Registry::instance().remove<DataRefreshService>());
        } else {
            auto *refresh = Registry::instance().find<DataRefreshService>();
            // The names written here must be those of the expected list. Each signal adds one
            // entry, so a counter that moved twice would show as well.
            connect(refresh, &DataRefreshService::rentalUpdatesChanged, &recorder, [&] { recorder.record("rentals"); });
            connect(refresh, &DataRefreshService::carUpdatesChanged, &recorder, [&] { recorder.record("cars"); });
            connect(refresh, &DataRefreshService::clientUpdatesChanged, &recorder, [&] { recorder.record("clients"); });
            connect(refresh, &DataRefreshService::userUpdatesChanged, &recorder, [&] { recorder.record("users"); });
            connect(refresh, &DataRefreshService::financeUpdatesChanged, &recorder, [&] { recorder.record("finance"); });
            connect(refresh, &DataRefreshService::dashboardUpdatesChanged, &recorder,
                    [&] { recorder.record("dashboard"); });
        }

        QQmlEngine *engine = app.engine();
        // The outer function takes the recorder and returns the actual reload, which keeps hold of
        // it. That way the recorder needs no global name in the engine.
        QJSValue makeReload = engine->evaluate(
            reloadThrows ? "(function(r) { return function() { r.record('page'); throw new Error('no network') } })"
                         : "(function(r) { return function() { r.record('page') } })");
        const QJSValue reload = makeReload.call({engine->newQObject(&recorder)});
        // The recorder lives on the stack. Wrapped by newQObject and without a parent it would
        // belong to the script engine, whose garbage collector could then try to delete it.
        QJSEngine::setObjectOwnership(&recorder, QJSEngine::CppOwnership);
        QVERIFY(reload.isCallable());

        // Loads the toolbar from its resource, so the test can pass a refreshAction of its own.
        QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Zorlen/ui/widgets/GlobalAppActions.qml")));
        std::unique_ptr<QObject> actions(component.createWithInitialProperties(
            {{"refreshAction", QVariant::fromValue(reload)},
             {"parent", QVariant::fromValue(app.window()->contentItem())}}));
        QVERIFY2(actions, qPrintable(component.errorString()));
        auto *row = qobject_cast<QQuickItem *>(actions.get());
        // Lifts the toolbar above whatever the program shows in the same window, so that the click
        // lands on it.
        row->setZ(1000);
        // A row gets its width when it is laid out; before that the button has no proper place to
        // click.
        QTRY_VERIFY(row->width() > 0);

        // Announced before the click, and the test fails if the message does not come. So the
        // error is caught but still logged.
        if (reloadThrows)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Page reload failed: Error: no network"));
        QQuickItem *refreshButton = nullptr;
        // Searches this toolbar's own children, so that a button of the same name elsewhere in the
        // window cannot be picked.
        for (QQuickItem *child : row->childItems()) {
            if (child->objectName() == QLatin1String("actionRefresh"))
                refreshButton = child;
        }
        click(app.window(), refreshButton);
        // Compares the complete list, so a missing, doubled or misplaced entry fails.
        QTRY_COMPARE(recorder.log, expected);
        // The toolbar itself reports nothing.
        QCOMPARE(ToastService::instance().count(), 0);
    }

    void themeSwitchGoesToTheOtherTheme()
    {
        auto app = openSignedIn(preferences());
        QVERIFY(app);
        QQuickWindow *window = app->window();
        QVERIFY(!ThemeConfig::instance().dark());
        // The icon names the theme that a tap leads to, not the present one: dark_mode while the
        // theme is light.
        QCOMPARE(find(window, "actionThemeIcon")->property("name").toString(), QStringLiteral("dark_mode"));

        click(window, find(window, "actionTheme"));
        QTRY_VERIFY(ThemeConfig::instance().dark());
        QTRY_COMPARE(find(window, "actionThemeIcon")->property("name").toString(), QStringLiteral("light_mode"));

        click(window, find(window, "actionTheme"));
        QTRY_VERIFY(!ThemeConfig::instance().dark());
        // The second tap sets light explicitly and does not fall back to following the system.
        QCOMPARE(ThemeConfig::instance().mode(), ThemeConfig::Light);
        // Not a preference: nothing new in the store.
        QSettings stored(app->preferencesPath(), QSettings::IniFormat);
        // The file still holds as many keys as the test put in, five, so the switch has added
        // none.
        QCOMPARE(stored.allKeys().size(), preferences().size());
    }

    void languageSwitchStoresAndAppliesAtOnce_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::addRow("French to Arabic") << "fr" << "ar";
        QTest::addRow("Arabic to French") << "ar" << "fr";
        // The switch knows two targets: French leads to Arabic, and everything else leads to
        // French.
        QTest::addRow("any other language to French") << "en" << "fr";
    }
    void languageSwitchStoresAndAppliesAtOnce()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        auto app = openSignedIn(preferences(stored));
        QVERIFY(app);
        QQuickWindow *window = app->window();

        click(window, find(window, "actionLanguage"));
        auto *settings = Registry::instance().find<SettingsService>();
        QTRY_COMPARE(settings->currentLanguage(), expected);
        QCOMPARE(QSettings(app->preferencesPath(), QSettings::IniFormat).value("language_code").toString(), expected);
        // The default locale follows with the region kept: "ar" gives "ar_MA" and "fr" gives
        // "fr_MA".
        QCOMPARE(QLocale().name(), expected + QStringLiteral("_MA"));
        const bool rightToLeft = expected == QLatin1String("ar");
        // The window's own flag and the application's layout direction have to change together, or
        // parts of the screen would be mirrored and others not.
        QCOMPARE(window->property("rtl").toBool(), rightToLeft);
        QCOMPARE(QGuiApplication::layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        QTRY_COMPARE(textOf(find(window, "actionRefresh")),
                     rightToLeft ? QStringLiteral("تحديث") : QStringLiteral("Actualiser"));
        // The rule asked directly, with the language stored at the start, has to agree with what
        // the button did.
        QCOMPARE(GlobalActionsController::nextLanguage(stored), expected);
    }

    void actionsKeepTheirPlacesAfterARoundTrip_data()
    {
        // from is the page on screen during the switch, and hidden is the page visited before it,
        // which goes through the switch unseen.
        QTest::addColumn<QString>("trip");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("hidden");
        // Copied into int variables, because the column is declared as int and the type streamed
        // into a row must match it.
        const int dashboard = AdminNavController::Dashboard;
        const int settings = AdminNavController::Settings;
        QTest::addRow("language, light, from the dashboard") << "language" << false << dashboard << settings;
        QTest::addRow("language, dark, from the dashboard") << "language" << true << dashboard << settings;
        QTest::addRow("language, dark, from the settings") << "language" << true << settings << dashboard;
        QTest::addRow("theme, light, from the dashboard") << "theme" << false << dashboard << settings;
        QTest::addRow("theme, dark, from the settings") << "theme" << true << settings << dashboard;
    }
    void actionsKeepTheirPlacesAfterARoundTrip()
    {
        QFETCH(QString, trip);
        QFETCH(bool, dark);
        QFETCH(int, from);
        QFETCH(int, hidden);
        ThemeConfig::instance().setMode(dark ? ThemeConfig::Dark : ThemeConfig::Light);
        auto app = openSignedIn(preferences());
        QVERIFY(app);
        UserDriver user(app->window());
        AppTranslations *table = AppTranslations::instance();
        // In the order of the page numbers, since show uses the page as the index.
        const QStringList pageKeys{"dashboard", "operations", "finances", "settings"};
        auto *nav = Registry::instance().find<AdminNavController>();
        QVERIFY(nav);
        // Presses the bar entry by its French label and waits for the controller to arrive. It is
        // used only while the language is French. On false, user.error() is printed with the
        // failure.
        auto show = [&](int page) {
            return user.press(table->text(pageKeys.at(page), "fr"))
                && QTest::qWaitFor([&] { return nav->currentIndex() == page; });
        };
        // The buttons of both pages, each seen once before the switch.
        auto actionItems = [&] {
            // Collects the buttons of the page on screen as weak pointers. Comparing two such
            // lists tests for the same objects, and a deleted button would turn into null.
            QList<QPointer<QQuickItem>> items;
            for (const QString &name : actionNames("fr"))
                items << AccessibleTree::itemOf(AccessibleTree::shownNamed(app->window(), name));
            return items;
        };
        // The hidden page is visited first and the other one last, so both toolbars have been on
        // screen once and the right page is showing when the switch starts.
        QVERIFY2(show(hidden), qPrintable(user.error()));
        // Waits until the toolbar is in order before its buttons are recorded, so the comparison
        // starts from a settled state.
        QTRY_COMPARE(toolbarFault(user, "fr"), QString());
        const QList<QPointer<QQuickItem>> hiddenActions = actionItems();
        QVERIFY2(show(from), qPrintable(user.error()));
        QTRY_COMPARE(toolbarFault(user, "fr"), QString());
        const QList<QPointer<QQuickItem>> shownActions = actionItems();

        // There and back, pressed where the user presses it; twice, as the pile-up came with the timing.
        for (int round = 0; round < 2; ++round) {
            if (trip == "language") {
                // The button's name changes with the language, so the way there uses the French
                // word and the way back the Arabic one.
                QVERIFY2(user.press(table->text("language", "fr")), qPrintable(user.error()));
                QTRY_VERIFY(app->window()->property("rtl").toBool());
                QTRY_COMPARE(toolbarFault(user, "ar"), QString());
                QVERIFY2(user.press(table->text("language", "ar")), qPrintable(user.error()));
                QTRY_VERIFY(!app->window()->property("rtl").toBool());
            } else {
                QVERIFY2(user.press(table->text("change_theme", "fr")), qPrintable(user.error()));
                // Starting with dark false, the first press has to give true and the second false
                // again. The names stay French throughout, so both presses use the same one.
                QTRY_COMPARE(ThemeConfig::instance().dark(), !dark);
                QTRY_COMPARE(toolbarFault(user, "fr"), QString());
                QVERIFY2(user.press(table->text("change_theme", "fr")), qPrintable(user.error()));
                QTRY_COMPARE(ThemeConfig::instance().dark(), dark);
            }
        }

        // On the page that showed, then on the one hidden all along: the same buttons (a rebuild
        // during the switch is what piled them up), each at its own place, and the one pressed
        // answers for its own page.
        QTRY_COMPARE(toolbarFault(user, "fr"), QString());
        QCOMPARE(actionItems(), shownActions);
        QVERIFY2(show(hidden), qPrintable(user.error()));
        QTRY_COMPARE(toolbarFault(user, "fr"), QString());
        QCOMPARE(actionItems(), hiddenActions);
        QVERIFY(app->screenshot(QStringLiteral("GlobalActions-after-%1-trip-%2").arg(trip, dark ? "dark" : "light")));
        QVERIFY2(user.press(table->text("page_info", "fr")), qPrintable(user.error()));
        // The dialog of the page shown: its text is the page's own information.
        const QString info = table->text(hidden == AdminNavController::Dashboard ? "dashboard_info" : "admin_info", "fr");
        QVERIFY2(user.find(info), qPrintable(user.error()));
    }

    void pageInformationOpensAndCloses()
    {
        auto app = openSignedIn(preferences());
        QVERIFY(app);
        QQuickWindow *window = app->window();
        // The dialog object exists before the button is pressed, so its properties can be watched
        // from the start.
        QObject *dialog = find(window, "pageInfoDialog");
        QVERIFY(dialog);

        click(window, find(window, "actionPageInfo"));
        // opened turns true only when the dialog has finished coming up, so texts and picture are
        // those of the finished dialog.
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Informations sur la page"));
        QCOMPARE(textOf(find(window, "pageInfoText")), AppTranslations::instance()->text("dashboard_info", "fr"));
        // The comparison above would also pass if both texts were empty, so this one rules that
        // out.
        QVERIFY(!textOf(find(window, "pageInfoText")).isEmpty());
        QVERIFY(app->screenshot("PageInfoDialog-light-fr"));

        click(window, find(window, "pageInfoCloseButton"));
        // visible stays true while the dialog is closing, so the wait covers the closing animation
        // as well.
        QTRY_VERIFY(!dialog->property("visible").toBool());
    }

    void signOutAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("signedOut");
        // Only an explicit yes signs out; cancelling and tapping outside must both leave the
        // session as it was.
        QTest::addRow("confirmed") << "confirm" << true;
        QTest::addRow("cancelled") << "cancel" << false;
        QTest::addRow("dismissed by tapping outside") << "outside" << false;
    }
    void signOutAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, signedOut);
        auto app = openSignedIn(preferences());
        QVERIFY(app);
        QQuickWindow *window = app->window();
        auto *auth = Registry::instance().find<AuthService>();
        // Held weakly, since confirming leaves the page that the dialog belongs to.
        QPointer<QObject> dialog = find(window, "logoutDialog");
        QVERIFY(dialog);

        click(window, find(window, "actionLogout"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Déconnexion"));
        QCOMPARE(textOf(find(window, "logoutConfirmButton")), QStringLiteral("Se déconnecter"));
        QCOMPARE(textOf(find(window, "logoutCancelButton")), QStringLiteral("Annuler"));
        // Nothing happens before the answer.
        QVERIFY(auth->isLoggedIn());

        if (answer == "confirm")
            click(window, find(window, "logoutConfirmButton"));
        else if (answer == "cancel")
            click(window, find(window, "logoutCancelButton"));
        else
            clickOutside(window);

        if (signedOut) {
            // The change of route is the step to wait for. The checks after it expect the session,
            // the stored token and the layout's controller to be gone by then.
            QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
            QVERIFY(!auth->isLoggedIn());
            QVERIFY(!QCoro::waitFor(app->tokenStore()->read(QStringLiteral("jwt_token"))).has_value());
            QVERIFY(!Registry::instance().isRegistered<AdminNavController>());
        } else {
            // Waits until the dialog has closed, so that a sign-out set off by closing would
            // already show in the checks below.
            QTRY_VERIFY(!dialog->property("visible").toBool());
            QVERIFY(auth->isLoggedIn());
            QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"));
            // The token has to stay in the store too, or the user would be signed out at the next
            // start.
            QVERIFY(QCoro::waitFor(app->tokenStore()->read(QStringLiteral("jwt_token"))).has_value());
        }
    }

    void dataDeletionPage_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("systemOpens");
        // The address the opener is expected to receive; an empty one means that it must not be
        // called at all.
        QTest::addColumn<QString>("opened");
        QTest::addColumn<bool>("error");
        QTest::addRow("opened in the browser")
            << "http" << "127.0.0.1" << "8000" << true << "http://127.0.0.1:8000/data-deletion" << false;
        // 443 is what https uses anyway, but the address is still built with the port written out.
        QTest::addRow("the default port is written too")
            << "https" << "api.zorlen.ma" << "443" << true << "https://api.zorlen.ma:443/data-deletion" << false;
        // The address is right and is handed over, but the opener answers false. So this row
        // expects both an opened address and an error message.
        QTest::addRow("nothing can open it")
            << "https" << "api.zorlen.ma" << "443" << false << "https://api.zorlen.ma:443/data-deletion" << true;
        QTest::addRow("no host: not an address") << "http" << "" << "8000" << true << "" << true;
    }
    void dataDeletionPage()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(bool, systemOpens);
        QFETCH(QString, opened);
        QFETCH(bool, error);

        auto app = openSignedIn(preferences());
        QVERIFY(app);
        QQuickWindow *window = app->window();
        // Changed only after the sign-in, because the program needs the stub's address to start up
        // signed in.
        QCoro::waitFor(Registry::instance().find<SettingsService>()->updateSettings(host, port, protocol, kTenant));

        QStringList openedUrls;
        // Takes the place of the system's browser: it notes each address and gives the answer the
        // row asks for, so that no real page opens.
        GlobalActionsController::instance().setUrlOpener([&](const QUrl &url) {
            openedUrls << url.toString();
            return systemOpens;
        });
        QSignalSpy toasts(&ToastService::instance(), &ToastService::shown);

        click(window, find(window, "actionDataDeletion"));
        // A success leaves only an address and a missing host only a message, so the wait ends
        // with whichever comes first.
        QTRY_VERIFY(!openedUrls.isEmpty() || !toasts.isEmpty());
        QCOMPARE(openedUrls, opened.isEmpty() ? QStringList() : QStringList{opened});
        QCOMPARE(toasts.count(), error ? 1 : 0);
        if (error) {
            // The signal carries the kind, the title and the message, in this order.
            QCOMPARE(toasts.first().at(0).value<ToastService::Kind>(), ToastService::Kind::Error);
            QCOMPARE(toasts.first().at(1).toString(), QStringLiteral("Erreur"));
            QCOMPARE(toasts.first().at(2).toString(), QStringLiteral("Impossible d'ouvrir le lien."));
        }
        // Nothing else changes.
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"));
        QVERIFY(Registry::instance().find<AuthService>()->isLoggedIn());
    }

    void signOutDialogScreenshots_data()
    {
        // Two themes and two languages give the four pictures, all in the narrow window.
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("language");
        QTest::addRow("light fr") << false << "fr";
        QTest::addRow("dark fr") << true << "fr";
        QTest::addRow("light ar") << false << "ar";
        QTest::addRow("dark ar") << true << "ar";
    }
    void signOutDialogScreenshots()
    {
        QFETCH(bool, dark);
        QFETCH(QString, language);
        // Set before the program starts, in place of the light theme from init, so that page and
        // dialog are built in the same colours.
        ThemeConfig::instance().setMode(dark ? ThemeConfig::Dark : ThemeConfig::Light);
        auto app = openSignedIn(preferences(language), {390, 780});
        QVERIFY(app);
        QQuickWindow *window = app->window();
        click(window, find(window, "actionLogout"));
        // Waits for the end of the opening animation; a picture taken earlier could show the
        // dialog half faded in.
        QTRY_VERIFY(find(window, "logoutDialog")->property("opened").toBool());
        // The last row, for instance, is stored as "LogoutDialog-dark-ar".
        QVERIFY(app->screenshot(QStringLiteral("LogoutDialog-%1-%2").arg(dark ? "dark" : "light", language)));
    }
};

// Supplies main. The generated code included after it covers both classes with Q_OBJECT in this
// source file, the recorder and the test itself.
QTEST_MAIN(TestGlobalActions)
#include "tst_global_actions.moc"
