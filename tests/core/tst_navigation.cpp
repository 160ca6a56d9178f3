/*
 * Exercises the page stack, the route bindings and the registry together, to show that opening,
 * replacing and closing pages keeps the three in step. Some tests use the real route table with
 * services or a whole frame from TestApp; others install ScriptedRoutes, whose bindings they write
 * themselves. A binding registers objects under its route's scope, and closing the route must
 * release them, which the static counters of Owned and Other make visible. Navigator and Registry
 * are shared by the whole process, so cleanup() returns both to a known state after each row.
 */
#include "core/api_client.h"
#include "controllers/login_controller.h"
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

#include <QFile>
#include <QFontDatabase>
#include <QJSEngine>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <memory>
#include <vector>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

// Stands in for a controller that a route owns. The counter is static because tests read it after
// the instance itself has been destroyed.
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
    // While the guard lives, put() files the entry under the top route's scope. Without it the
    // entry would not belong to that page, and the replace tests could not see it released with
    // the page.
    Registry::ScopeGuard guard(Registry::instance(), Navigator::instance().currentScope());
    return Registry::instance().put(std::make_unique<T>());
}

// A missing item gives an empty text, so the caller's comparison fails with a message instead of
// crashing on null.
QString textOf(QObject *item)
{
    return item ? item->property("text").toString() : QString();
}

/// Routes whose bindings a test writes: each page is the plain page showing its route name.
class ScriptedRoutes : public RouteTable
{
public:
    // Having a key is what makes a route exist. The function may be empty, as in insert("/home",
    // {}): such a route opens and registers nothing.
    QHash<QString, std::function<QVariantMap()>> bindings;

    [[nodiscard]] bool contains(const QString &name) const override { return bindings.contains(name); }
    // The name is ignored: all scripted routes show the same page and differ by the routeName that
    // bind() adds.
    [[nodiscard]] QUrl pageUrl(const QString &) const override { return AppPages::placeholderUrl(); }
    [[nodiscard]] bool argumentsMatch(const QString &, const QVariant &) const override { return true; }
    QVariantMap bind(const QString &name) const override
    {
        // The test for an empty function matters, as calling an empty std::function throws
        // std::bad_function_call. Otherwise the binding runs right here, so it may navigate or
        // throw while the route is still being opened.
        QVariantMap properties = bindings.value(name) ? bindings.value(name)() : QVariantMap();
        // Inserted after the binding has run, so a property of the same name from the binding
        // cannot hide the route's real name.
        properties.insert(QStringLiteral("routeName"), name);
        return properties;
    }
};

// A second type beside Owned, so that a test can tell what an open page registered from what a
// failing binding registered.
class Other : public QObject, public Lifecycle
{
    Q_OBJECT
public:
    void onClose() override { ++closes; }
    static inline int closes = 0;
};

/// Private resident memory of this process in kB ("RssAnon" of /proc/self/status).
long privateResidentKb()
{
    // Gives -1 where the file or the line is missing. RssAnon leaves out mapped files and shared
    // memory, which would blur the measurement.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The label is 8 characters long: from "RssAnon:   5120 kB" the cut and trim leave "5120
        // kB", and the part before the space gives 5120.
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

/// What a page leaves behind as it goes: `mb` MB of freed, touched blocks between small ones
/// that live on, so that the heap cannot shrink from its end. Returns the small ones.
std::vector<std::unique_ptr<char[]>> leaveHeapHoles(int mb)
{
    // Well under the size from which glibc maps a block on its own; such a mapping would go back
    // to the system as soon as it was freed and leave no hole.
    constexpr int block = 16 * 1024;
    std::vector<std::unique_ptr<char[]>> kept;
    std::vector<std::unique_ptr<char[]>> freed;
    // For 48 MB this makes 3072 pairs. The small blocks that stay add up to only 192 kB.
    for (int i = 0; i < mb * 1024 * 1024 / block; ++i) {
        freed.emplace_back(new char[block]);
        // Writing to the block makes its pages resident; memory that was never touched would not
        // show in RssAnon.
        std::memset(freed.back().get(), 1, block);
        kept.emplace_back(new char[64]);
    }
    // The big blocks are freed here as `freed` goes out of scope. The caller must hold on to the
    // returned blocks, or the heap could shrink from its end after all.
    return kept;
}

// Reads the property that ScriptedRoutes::bind() sets; null gives an empty name, which matches no
// route.
QString routeNameOf(QObject *page)
{
    return page ? page->property("routeName").toString() : QString();
}

} // namespace

class TestNavigation : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> _services;

    /// The services the route bindings take their controllers' dependencies from, without the frame.
    bool startServices()
    {
        // Held in a member, since a failed check returns from the test at once and cleanup() still
        // has to stop the services.
        _services = std::make_unique<TestApp>();
        return _services->startServices();
    }

private slots:
    void initTestCase()
    {
        AppPages::install();
    }

    // Runs after every row, passed or failed. The counters are zeroed at the very end because
    // resetting the navigator, clearing the registry and serving deferred deletes can still close
    // entries and raise them.
    void cleanup()
    {
        if (_services)
            _services->stop();
        _services.reset();
        Navigator::instance().reset();
        // ScriptedRoutes tables are locals of their tests and already gone by now, so the
        // navigator must not keep its pointer to one.
        Navigator::instance().setRouteTable(nullptr);
        AppPages::install();
        // The fade test sets a duration of 3000 ms, which would otherwise slow down the tests
        // after it.
        Navigator::instance().setTransitionMs(Navigator::TransitionMs);
        Registry::instance().clear();
        // Objects given to deleteLater() go now, not in the middle of the next test's event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Owned::closes = 0;
        Other::closes = 0;
    }

    void routeTableHoldsEveryRouteWithItsArgumentShape_data()
    {
        QTest::addColumn<QString>("name");
        // The enum travels through the test table as an int, and the comparison casts the route's
        // own value in the same way.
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
        // Matches the 15 rows above, so a route added to the table without a row here makes the
        // test fail.
        QCOMPARE(AppPages::routes().size(), size_t(15));
    }

    void pushAwaitsTheResultThePageClosesWith()
    {
        QVERIFY(startServices());
        Navigator &nav = Navigator::instance();
        QVERIFY(nav.offAllNamed(QStringLiteral("/admin-dashboard")));
        // Created after the first page is open, so the 2 changes counted below are the push and
        // the return.
        QSignalSpy routeSpy(&nav, &Navigator::currentRouteChanged);
        auto task = nav.toNamed(QStringLiteral("/rental-details"), QVariantMap{{QStringLiteral("rental_id"), 31}});
        QCOMPARE(nav.currentRoute(), QStringLiteral("/rental-details"));
        QCOMPARE(nav.arguments().toMap().value(QStringLiteral("rental_id")).toInt(), 31);
        QCOMPARE(nav.depth(), 2);
        // The task stays open as long as the page does; back() is what completes it, with the
        // value passed to it.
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

    void awaitedResultSurvivesTheHandlesDeletion_data()
    {
        QTest::addColumn<bool>("flushDeletesFirst");
        QTest::addRow("events served in order") << false;
        // As a test loop does after each pass, or a pass that holds back calls posted meanwhile.
        QTest::addRow("deferred deletes served first") << true;
    }
    // Opens pages by URL, so no route binding runs and no services are needed. What is tested is
    // the order of two things after back(): the waiting caller resuming and the closed page's
    // handle being deleted.
    void awaitedResultSurvivesTheHandlesDeletion()
    {
        QFETCH(bool, flushDeletesFirst);
        Navigator &nav = Navigator::instance();
        const QUrl page(QStringLiteral("qrc:/Zorlen/ui/views/PlaceholderView.qml"));
        nav.pushPage(page);
        // A snapshot of the handles before the second page opens: the one not in it afterwards is
        // the new page's handle.
        const QList<RouteHandle *> earlier = nav.findChildren<RouteHandle *>(Qt::FindDirectChildrenOnly);
        auto task = nav.toPage(page);
        QCOMPARE(nav.depth(), 2);
        QPointer<RouteHandle> handle;
        for (RouteHandle *candidate : nav.findChildren<RouteHandle *>(Qt::FindDirectChildrenOnly)) {
            if (!earlier.contains(candidate))
                handle = candidate;
        }
        QVERIFY(handle);
        // The length is given and the first byte is not valid UTF-8, so a detour through a string
        // on the way back would damage the value.
        const QByteArray cut("\x89PNG cut", 8);
        QVERIFY(nav.back(QVariant(cut)));
        QCOMPARE(nav.depth(), 1);
        if (flushDeletesFirst)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Whichever is served first, the result must arrive; it may not depend on the handle still
        // being alive.
        QTRY_VERIFY(task.isReady());
        const QVariant result = QCoro::waitFor(task);
        // The type is compared as well, because toByteArray() would also accept a string and hide
        // a conversion.
        QCOMPARE(result.metaType(), QMetaType::fromType<QByteArray>());
        QCOMPARE(result.toByteArray(), cut);
        // The closed page's handle still goes once its caller has resumed.
        QTRY_VERIFY(!handle);
    }

    void argumentsOfAnyType_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariant>("args");
        QTest::addRow("int") << "/rental-edit" << QVariant(12);
        QTest::addRow("map") << "/etat-des-lieux" << QVariant(QVariantMap{{"location_id", 4}});
        // The byte array has an explicit length of 9, line feed included, and must come back as
        // bytes inside the map.
        QTest::addRow("bytes") << "/receipt-preview"
                               << QVariant(QVariantMap{{"pdfBytes", QByteArray("%PDF-1.4\n", 9)}, {"title", "Reçu"}});
        QTest::addRow("record") << "/employee-departure-wizard" << QVariant(QVariantMap{{"id", 9}, {"statut", "Actif"}});
    }
    void argumentsOfAnyType()
    {
        QVERIFY(startServices());
        QFETCH(QString, route);
        QFETCH(QVariant, args);
        Navigator &nav = Navigator::instance();
        nav.offAllNamed(QStringLiteral("/admin-dashboard"));
        nav.pushNamed(route, args);
        QCOMPARE(nav.currentRoute(), route);
        // Whatever its type, the argument must come back equal: a bare integer, a map, or a map
        // holding bytes.
        QCOMPARE(nav.arguments(), args);
    }

    // Pages open routes from QML with script objects; the routes' controllers read plain maps.
    void argumentsFromQmlArrivePlain_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QVariant>("expected");
        // The nested map shows that conversion has to go all the way down, not stop at the outer
        // object.
        const QVariantMap rental{{"id", 9}, {"statut", "Actif"}, {"client", QVariantMap{{"nom", "Alami"}}}};
        QTest::addRow("departure") << "/etat-des-lieux" << "{ location_id: 4 }" << QVariant(QVariantMap{{"location_id", 4}});
        QTest::addRow("return") << "/admin-return-vehicle" << "{ location_id: 4 }"
                                << QVariant(QVariantMap{{"location_id", 4}});
        QTest::addRow("detail") << "/rental-details" << "{ rental_id: 31 }" << QVariant(QVariantMap{{"rental_id", 31}});
        // Covers a list inside a map inside a map: `tags` must arrive as a QVariantList of plain
        // numbers.
        QTest::addRow("invoice") << "/admin-facture" << "{ facture_id: 2, location: { id: 9, tags: [1, 2] } }"
                                 << QVariant(QVariantMap{{"facture_id", 2},
                                                         {"location", QVariantMap{{"id", 9}, {"tags", QVariantList{1, 2}}}}});
        QTest::addRow("record") << "/employee-departure-wizard"
                                << "{ id: 9, statut: 'Actif', client: { nom: 'Alami' } }" << QVariant(rental);
        QTest::addRow("integer") << "/rental-edit" << "12" << QVariant(12);
    }
    void argumentsFromQmlArrivePlain()
    {
        QVERIFY(startServices());
        QFETCH(QString, route);
        QFETCH(QString, script);
        QFETCH(QVariant, expected);
        // Fails the row if such a warning is logged, which catches a binding that rejects its
        // argument even though the navigator stored it correctly.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("unexpected argument")));
        Navigator &nav = Navigator::instance();
        nav.offAllNamed(QStringLiteral("/admin-dashboard"));

        QQmlEngine engine;
        // Lets the engine find the Zorlen module, which is compiled into the resources.
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // The script text is pasted in as the second argument of the call. There the braces are
        // read as an object literal, so the navigator receives a real script object, as it does
        // from a page.
        component.setData(QStringLiteral("import QtQml\nimport Zorlen\nQtObject { function open() { Navigator.pushNamed(\"%1\", %2) } }")
                              .arg(route, script)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/tests/Opener.qml")));
        std::unique_ptr<QObject> opener(component.create());
        QVERIFY2(opener, qPrintable(component.errorString()));
        QVERIFY(QMetaObject::invokeMethod(opener.get(), "open"));

        QCOMPARE(nav.currentRoute(), route);
        const QVariant args = nav.arguments();
        // Checked before the values, since QVariant can compare different numeric types as equal:
        // 12 and 12.0 would pass, although the route wants an integer.
        QCOMPARE(args.metaType(), expected.metaType());
        QCOMPARE(args, expected);
    }

    void replaceAllReleasesRouteOwnedEntries()
    {
        QVERIFY(startServices());
        Navigator &nav = Navigator::instance();
        nav.offAllNamed(QStringLiteral("/admin-dashboard"));
        auto pending = nav.toNamed(QStringLiteral("/rental-details"), QVariantMap{{QStringLiteral("rental_id"), 1}});
        // Filed under /rental-details, the top route, so it has to go although the call below
        // names another route.
        registerForTopRoute<Owned>();
        QVERIFY(Registry::instance().isRegistered<Owned>());

        QVERIFY(nav.offAllNamed(QStringLiteral("/login")));
        QVERIFY(!Registry::instance().isRegistered<Owned>());
        // Exactly one close: the entry may not be closed a second time when its page is destroyed.
        QCOMPARE(Owned::closes, 1);
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(nav.currentRoute(), QStringLiteral("/login"));
        // A page removed without a result completes its caller with null.
        QVERIFY(QCoro::waitFor(pending).isNull());
    }

    // The depth stays at 2 because the new page takes the place of /admin-direct. Going back then
    // leads to the dashboard, which shows that the page underneath was left alone.
    void replaceSwapsOnlyTheTopPage()
    {
        QVERIFY(startServices());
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
        QVERIFY(startServices());
        Navigator &nav = Navigator::instance();
        nav.offAllNamed(QStringLiteral("/login"));
        // One expected message covers one warning, and a message that never comes fails the test.
        // That is why the line is repeated for the second attempt.
        QTest::ignoreMessage(QtWarningMsg, "Navigator: no route named /nowhere");
        QVERIFY(!nav.offAllNamed(QStringLiteral("/nowhere")));
        QTest::ignoreMessage(QtWarningMsg, "Navigator: no route named /nowhere");
        // An unknown route gives a task that completes with null, so an awaiting caller does not
        // hang.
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
        // The route name can be read only from the placeholder page; if /splash has a page of its
        // own, this check does not apply.
        if (page->objectName() == QLatin1String("placeholderPage"))
            QCOMPARE(textOf(page->findChild<QObject *>(QStringLiteral("placeholderRouteName"))), QStringLiteral("/splash"));
        QVERIFY(app.screenshot(QStringLiteral("Frame-light-fr")));
        ThemeConfig::instance().setMode(ThemeConfig::Dark);
        QVERIFY(app.screenshot(QStringLiteral("Frame-dark-fr")));
        // cleanup() does not touch the theme, so the test puts the mode back itself.
        ThemeConfig::instance().setMode(ThemeConfig::System);
    }

    // The repositories must share the one registered ApiClient; a repository with a client of its
    // own would fail the pointer comparison.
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
        // No rental has changed yet, so the service has to start counting from 0.
        QCOMPARE(r.find<DataRefreshService>()->rentalUpdates(), 0);
        // The screens that need it register this one themselves.
        QVERIFY_THROWS_EXCEPTION(RegistryError, r.find<InfractionRepository>());
    }

    void storedArabicOpensRightToLeft()
    {
        // The language is in the stored settings before the application starts, so this covers
        // start-up and not a later switch.
        TestApp app({{QStringLiteral("language_code"), QStringLiteral("ar")}});
        QVERIFY(app.start());
        QCOMPARE(QLocale().name(), QStringLiteral("ar_MA"));
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        QCOMPARE(app.window()->property("rtl").toBool(), true);
        QVERIFY(app.screenshot(QStringLiteral("Frame-light-ar")));
        // Switching back applies at once.
        QCoro::waitFor(Registry::instance().find<SettingsService>()->changeLanguage(QStringLiteral("fr")));
        QCOMPARE(app.window()->property("rtl").toBool(), false);
        // The direction belongs to the whole application, so the switch back also leaves it left
        // to right for the tests that follow.
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    }

    void pagesFadeInAndDialogsKeepTheRoute()
    {
        TestApp app;
        QVERIFY(app.start());
        Navigator &nav = Navigator::instance();
        // The normal duration is checked before the test overrides it on the next lines.
        QCOMPARE(nav.transitionMs(), 300);
        // A long fade here, so that a busy machine still sees it under way.
        nav.setTransitionMs(3000);
        nav.pushNamed(QStringLiteral("/login"));
        QPointer<QQuickItem> page = qobject_cast<QQuickItem *>(nav.currentPage());
        QVERIFY(page);
        // The opacity has to be caught strictly between 0 and 1; a page that simply appears would
        // jump to 1 and never match.
        QTRY_VERIFY2(page->opacity() > 0.0 && page->opacity() < 1.0, "the new page fades in");
        QTRY_COMPARE_WITH_TIMEOUT(page->opacity(), 1.0, 30000);

        // A dialog does not change the route name.
        QQmlComponent dialog(app.engine());
        // A popup needs an item in a window as its parent before it can open, which is why the
        // parent is passed at creation.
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
        // Three entries: /splash, /login and the unnamed page. The `routeName` given to it is just
        // a page property and does not change currentRoute().
        QCOMPARE(nav.depth(), 3);
        QCOMPARE(nav.currentRoute(), QStringLiteral("/login"));
        QVERIFY(nav.currentPage());
        nav.back(QStringLiteral("cropped"));
        QCOMPARE(QCoro::waitFor(pending).toString(), QStringLiteral("cropped"));
        QCOMPARE(nav.depth(), 2);
    }

    void closedPageGivesTheMemoryItFreedBackToTheSystem_data()
    {
        QTest::addColumn<bool>("replaceAll");
        QTest::addRow("back") << false;
        QTest::addRow("replaced with the whole stack") << true;
    }
    void closedPageGivesTheMemoryItFreedBackToTheSystem()
    {
        QFETCH(bool, replaceAll);
#if !defined(__GLIBC__)
        // Elsewhere the drop in resident memory may not depend on the navigator, so the test would
        // prove nothing.
        QSKIP("only glibc keeps freed memory resident");
#endif
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer's allocator holds freed memory back itself");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
        // Kept in a nested condition because a preprocessor that does not know __has_feature could
        // not parse it within the #elif.
        QSKIP("the address sanitizer's allocator holds freed memory back itself");
#endif
#endif
        TestApp app;
        QVERIFY(app.start());
        Navigator &nav = Navigator::instance();
        nav.pushNamed(QStringLiteral("/login"));
        // Turns null when the page is destroyed, which tells the wait below that its memory has
        // been freed.
        QPointer<QObject> page = nav.currentPage();
        QVERIFY(page);
        constexpr int holesMb = 48;
        // Has to live until the last measurement: these small blocks pin the heap between the
        // holes.
        const auto kept = leaveHeapHoles(holesMb);
        const long before = privateResidentKb();
        // More than 49152 kB must be resident, which shows that the freed holes still count. It
        // also stops the test if the reading failed and gave -1.
        QVERIFY(before > holesMb * 1024);
        if (replaceAll)
            QVERIFY(nav.offAllNamed(QStringLiteral("/login")));
        else
            QVERIFY(nav.back());
        QTRY_VERIFY(!page);
        // Most of each freed block is whole pages, which go back; the small blocks stay.
        QTRY_VERIFY2_WITH_TIMEOUT(privateResidentKb() < before - holesMb * 1024 / 2,
                                  qPrintable(QStringLiteral("private resident memory %1 kB, %2 kB before the page closed")
                                                 .arg(privateResidentKb())
                                                 .arg(before)),
                                  30000);
    }

    void pageReceivesTheControllerItsBindingRegistered_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("className");
        // Each row names a page property and the class expected in it; /admin-dashboard appears
        // twice because its page receives two objects.
        QTest::addRow("splash") << "/splash" << "controller" << "SplashController";
        QTest::addRow("login") << "/login" << "controller" << "LoginController";
        QTest::addRow("registration") << "/register-company" << "controller" << "RegisterCompanyController";
        QTest::addRow("layout") << "/admin-dashboard" << "nav" << "AdminNavController";
        QTest::addRow("layout network") << "/admin-dashboard" << "network" << "NetworkStateController";
    }
    void pageReceivesTheControllerItsBindingRegistered()
    {
        QFETCH(QString, route);
        QFETCH(QString, property);
        QFETCH(QString, className);
        TestApp app;
        QVERIFY(app.start());
        Navigator &nav = Navigator::instance();
        QVERIFY(nav.offAllNamed(route));
        QObject *page = nav.currentPage();
        QVERIFY(page);
        auto *controller = page->property(qPrintable(property)).value<QObject *>();
        QVERIFY(controller);
        QCOMPARE(QString::fromLatin1(controller->metaObject()->className()), className);
        // The very instance the registry holds for the route: the first registered stays.
        QCOMPARE(Registry::instance().find(className), controller);
        // Released with its route.
        QPointer<QObject> released(controller);
        // Moves to a route other than the one tested. Reopening /login from /login would register
        // a new LoginController, and the check that the class is gone would fail.
        QVERIFY(nav.offAllNamed(route == QLatin1String("/login") ? QStringLiteral("/register-company")
                                                                 : QStringLiteral("/login")));
        // The entry leaves the registry at once, while the object itself may be deleted a little
        // later, so the next line waits.
        QVERIFY(!Registry::instance().isRegistered(className));
        QTRY_VERIFY(released.isNull());
    }

    // The stacks run from bottom to top. `firstKept` says whether /first is still open at the end,
    // and with it what its binding registered.
    void bindingThatNavigatesKeepsEachPageOnItsOwnEntry_data()
    {
        QTest::addColumn<QString>("redirect");
        QTest::addColumn<QStringList>("stackAfter");
        QTest::addColumn<bool>("firstKept");
        QTest::addRow("pushes on top") << "push" << QStringList{"/home", "/first", "/second"} << true;
        QTest::addRow("replaces itself") << "replace" << QStringList{"/home", "/second"} << false;
        QTest::addRow("replaces everything") << "replaceAll" << QStringList{"/second"} << false;
    }
    void bindingThatNavigatesKeepsEachPageOnItsOwnEntry()
    {
        QFETCH(QString, redirect);
        QFETCH(QStringList, stackAfter);
        QFETCH(bool, firstKept);
        TestApp app;
        QVERIFY(app.start());
        ScriptedRoutes routes;
        Navigator &nav = Navigator::instance();
        routes.bindings.insert("/home", {});
        routes.bindings.insert("/second", {});
        // Registers first and navigates second, all while /first is still being opened. The inner
        // navigation must neither take over the entry nor end up under the wrong page.
        routes.bindings.insert("/first", [&] {
            Registry::instance().put(std::make_unique<Owned>());
            if (redirect == QLatin1String("push"))
                nav.pushNamed(QStringLiteral("/second"));
            else if (redirect == QLatin1String("replace"))
                nav.offNamed(QStringLiteral("/second"));
            else
                nav.offAllNamed(QStringLiteral("/second"));
            return QVariantMap();
        });
        nav.setRouteTable(&routes);
        QVERIFY(nav.offAllNamed(QStringLiteral("/home")));
        // By the time this call returns, the redirect inside the binding has already run, so the
        // outer opening has to cope with a stack that changed under it.
        nav.pushNamed(QStringLiteral("/first"));

        auto *stack = app.findChild<QQuickItem>(QStringLiteral("navigatorStack"));
        QVERIFY(stack);
        QCOMPARE(nav.depth(), int(stackAfter.size()));
        // The navigator's own entries and the visual stack are counted separately, as a nested
        // navigation could leave one longer than the other.
        QCOMPARE(stack->property("depth").toInt(), int(stackAfter.size()));
        QCOMPARE(nav.currentRoute(), QStringLiteral("/second"));
        // The page shown on top is the top entry's page, and each entry holds its own page.
        QCOMPARE(stack->property("currentItem").value<QObject *>(), nav.currentPage());
        QCOMPARE(routeNameOf(nav.currentPage()), QStringLiteral("/second"));
        // What the first binding registered belongs to its own entry, and leaves with it.
        QCOMPARE(Registry::instance().isRegistered<Owned>(), firstKept);
        QCOMPARE(Owned::closes, firstKept ? 0 : 1);
        // Unwinds the stack page by page: a page attached to the wrong entry shows up here even if
        // the top looked right.
        while (nav.depth() > 1) {
            QVERIFY(nav.back());
            QCOMPARE(routeNameOf(nav.currentPage()), nav.currentRoute());
            QCOMPARE(stack->property("currentItem").value<QObject *>(), nav.currentPage());
        }
        QCOMPARE(nav.currentRoute(), stackAfter.constFirst());
    }

    void resultCallbackIsNotCalledOnceItsPageIsGone_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("calls");
        QTest::addRow("closed with a result") << "back" << QStringList{"done"};
        QTest::addRow("replaced by another page") << "replaceTop" << QStringList{"null"};
        QTest::addRow("asking page replaced with the whole stack") << "replaceAll" << QStringList{};
        QTest::addRow("asking page replaced under it") << "replaceAsker" << QStringList{};
    }
    void resultCallbackIsNotCalledOnceItsPageIsGone()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, calls);
        ScriptedRoutes routes;
        // The empty bindings are enough, since these routes need to exist but register nothing.
        for (const char *name : {"/root", "/asker", "/child", "/other"})
            routes.bindings.insert(QString::fromLatin1(name), {});
        Navigator &nav = Navigator::instance();
        nav.setRouteTable(&routes);
        QJSEngine js;
        // The script callback pushes into this array, so C++ can read afterwards how often it was
        // called and with what.
        js.globalObject().setProperty(QStringLiteral("calls"), js.newArray());
        const QJSValue callback =
            js.evaluate(QStringLiteral("(function (r) { calls.push(r === null || r === undefined ? 'null' : String(r)) })"));
        QVERIFY(callback.isCallable());

        QVERIFY(nav.offAllNamed(QStringLiteral("/root")));
        nav.pushNamed(QStringLiteral("/asker"));
        // /asker is on top when it hands over the callback, which makes it the page that asks; the
        // callback depends on it staying open.
        nav.pushNamed(QStringLiteral("/child"), {}, callback);
        QCOMPARE(nav.currentRoute(), QStringLiteral("/child"));
        // The child closes itself with a value, and the page that asked is still there to receive
        // "done".
        if (how == QLatin1String("back")) {
            nav.back(QStringLiteral("done"));
        } else if (how == QLatin1String("replaceTop")) {
            // The child leaves without a result while /asker stays, so the callback is still
            // called, with null.
            nav.offNamed(QStringLiteral("/other"));
        } else if (how == QLatin1String("replaceAll")) {
            // /asker goes together with the child, so nobody is left to answer and the callback
            // must stay silent.
            nav.offAllNamed(QStringLiteral("/other"));
        } else {
            // The child is closed after the page that asked has left the stack.
            nav.back();
            nav.offNamed(QStringLiteral("/other"));
            QCOMPARE(nav.depth(), 2);
            nav.pushNamed(QStringLiteral("/child"));
        }
        const QStringList seen = js.globalObject().property(QStringLiteral("calls")).toVariant().toStringList();
        if (how == QLatin1String("replaceAsker")) {
            // That case: the first child closed while its asker was still there.
            QCOMPARE(seen, QStringList{"null"});
            return;
        }
        QCOMPARE(seen, calls);
    }

    void routeWhoseBindingFailsDoesNotOpen_data()
    {
        QTest::addColumn<int>("op");
        QTest::addRow("push") << 0;
        QTest::addRow("replace") << 1;
        QTest::addRow("replace all") << 2;
    }
    void routeWhoseBindingFailsDoesNotOpen()
    {
        QFETCH(int, op);
        ScriptedRoutes routes;
        routes.bindings.insert("/root", {});
        // Gives the open page an entry of its own, so that damage done to it by the failed
        // navigation can be seen.
        routes.bindings.insert("/held", [] {
            Registry::instance().put(std::make_unique<Other>());
            return QVariantMap();
        });
        // Fails halfway on purpose: Owned is already registered when the exception is thrown, so
        // there is something to tidy up.
        routes.bindings.insert("/broken", []() -> QVariantMap {
            Registry::instance().put(std::make_unique<Owned>());
            throw RegistryError("not registered: MissingService");
        });
        Navigator &nav = Navigator::instance();
        nav.setRouteTable(&routes);
        QVERIFY(nav.offAllNamed(QStringLiteral("/root")));
        nav.pushNamed(QStringLiteral("/held"));
        // The pointer is kept so that a later comparison shows the same instance, not one
        // registered anew.
        auto *held = Registry::instance().find<Other>();

        QTest::ignoreMessage(QtWarningMsg, "Navigator: route /broken not opened: not registered: MissingService");
        bool opened = false;
        if (op == 0) {
            // toNamed() returns a task and no success flag, so the outcome is read from the null
            // result and the current route.
            auto task = nav.toNamed(QStringLiteral("/broken"));
            QVERIFY(QCoro::waitFor(task).isNull());
            opened = nav.currentRoute() == QLatin1String("/broken");
        } else if (op == 1) {
            // Both replacing calls would normally close /held. The checks below require that a
            // failed binding closes nothing.
            opened = nav.offNamed(QStringLiteral("/broken"));
        } else {
            opened = nav.offAllNamed(QStringLiteral("/broken"));
        }
        QVERIFY(!opened);
        // The stack is as it was, and what the pages there registered is untouched.
        QCOMPARE(nav.depth(), 2);
        QCOMPARE(nav.currentRoute(), QStringLiteral("/held"));
        QCOMPARE(Registry::instance().find<Other>(), held);
        // Would be 1 if /held had been closed before the new binding was known to work.
        QCOMPARE(Other::closes, 0);
        // What the failed binding registered before failing is released.
        QVERIFY(!Registry::instance().isRegistered<Owned>());
        QCOMPARE(Owned::closes, 1);
        // The page still owns its entries: they leave with it.
        QVERIFY(nav.back());
        QVERIFY(!Registry::instance().isRegistered<Other>());
        QCOMPARE(Other::closes, 1);
    }

    void realRouteWithoutItsServicesDoesNotOpen()
    {
        // No services started: the sign-in controller cannot find what it needs.
        Navigator &nav = Navigator::instance();
        // The text of the registry's exception becomes part of the warning, so the line names the
        // service that was looked up in vain.
        QTest::ignoreMessage(QtWarningMsg, "Navigator: route /login not opened: not registered: AuthService");
        QVERIFY(!nav.offAllNamed(QStringLiteral("/login")));
        // Nothing was open before, so the failed call has to leave an empty stack and not a
        // half-built entry.
        QCOMPARE(nav.depth(), 0);
        QVERIFY(nav.currentRoute().isEmpty());
        QVERIFY(!Registry::instance().isRegistered<LoginController>());
    }
};

// Owned and Other carry Q_OBJECT too, so the moc output included below serves three classes and
// must come after them.
QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
