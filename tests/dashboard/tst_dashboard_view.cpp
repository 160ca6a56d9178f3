/*
 * Drives the admin dashboard in a real app window against an in-process API stub, and checks what
 * the page shows, requests and opens. Every data row gets a fresh stub and app from init(). A test
 * then usually seeds records, calls open() to navigate and wait for the first load, and looks
 * items up by object name or reads the controller from the registry. Seeding comes before open()
 * because the page loads its data as it opens; later changes need reload() or a direct
 * parseAlerts(). Theme, language and navigator timing live in shared objects, so whatever a test
 * changes there has to be put back.
 */
#include "api_stub/stub_business_routes.h"
#include "controllers/admin/admin_nav_controller.h"
#include "controllers/admin/dashboard_controller.h"
#include "core/localization/app_translations.h"
#include "core/navigator.h"
#include "core/theme_config.h"
#include "../layout/layout_test_support.h"
#include "stubbed_app.h"
#include "test_waits.h"
#include "user_driver.h"

#include <QBuffer>
#include <QSet>
#include <functional>
#include <QEasingCurve>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QtCharts/QAbstractSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin has to be referenced from the executable, or the linker may drop
// it and the module's types would not be found at run time.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

using namespace layout_test;

namespace {

// Seeded rows, the token and the saved societe_code all use this one code, which ties the
// signed-in session to the data that the tests seed.
const QString kTenant = QStringLiteral("DASHV1");

// Gives an empty string for a null object or one without a text property, so a missing item fails
// the comparison with a readable message instead of crashing the run.
QString textOf(QObject *object)
{
    return object ? object->property("text").toString() : QString();
}

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after every data row.
// A slot ending in _data only fills the table for the slot of the same name.
class TestDashboardView : public QObject
{
    Q_OBJECT

private:
    // Started in init() and stopped in cleanup(); its app and stub are used only between the two.
    StubbedApp _fx;

    QQuickWindow *window() const { return _fx.app->window(); }
    // Looked up again on each call instead of being kept. The result is dereferenced straight away
    // by callers, so open() tests isRegistered() first.
    static DashboardController *controller() { return Registry::instance().find<DashboardController>(); }

    /// The agency's profile and fleet: with both the panels show.
    void seedAgency(bool profile, int cars)
    {
        // Without this row the agency has no profile, and the page stays on the onboarding view
        // however many cars there are.
        if (profile)
            _fx.stub->seed(kTenant, "societe_configs",
                           {{"nom", "Atlas Cars"}, {"telephone", "0522000000"}, {"adresse", "12 Bd Zerktouni, Casablanca"}});
        // Ids count up from 600, and tests rely on them: with two cars they are 600 and 601. The
        // first car is in maintenance, odd ones are rented and the other even ones available, so
        // four cars give Maintenance, Louée, Disponible, Louée.
        for (int i = 0; i < cars; ++i)
            _fx.stub->seed(kTenant, "voitures",
                           {{"id", 600 + i}, {"marque", "Dacia"}, {"modele", "Logan"}, {"matricule", QString("12345-A-%1").arg(i)},
                            {"statut", i == 0 ? "Maintenance" : i % 2 ? "Louée" : "Disponible"}, {"prixParJour", 300}});
    }

    // Sizes the window before navigating, so the page is first built at the width under test.
    // Returns false if the navigation is refused or the load does not end in time; callers wrap it
    // in QVERIFY.
    bool open(QSize size = {1280, 900})
    {
        window()->resize(size);
        if (!Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")))
            return false;
        // The order of the conditions matters: the controller is dereferenced only once it is
        // registered, and the page stack is checked only after loading has ended.
        return QTest::qWaitFor([] {
            return Registry::instance().isRegistered<DashboardController>() && !controller()->isLoading();
        }, 15000) && TestWaits::stackSettled(window());
    }

    // Searches the window anew on each call, which lets the QTRY macros poll for items that are
    // created or destroyed in the meantime.
    bool shown(const char *name) const { return shows(find(window(), QString::fromLatin1(name))); }

    /// Takes every look: light and dark, French and Arabic.
    void screenshots(const QString &name)
    {
        for (const auto mode : {ThemeConfig::Light, ThemeConfig::Dark}) {
            for (const QString &language : {QStringLiteral("fr"), QStringLiteral("ar")}) {
                ThemeConfig::instance().setMode(mode);
                _fx.settings()->switchLanguage(language);
                // The name "wide" gives four images, from AdminDashboardView-wide-light-fr to
                // AdminDashboardView-wide-dark-ar. A failed QVERIFY leaves only this helper, not
                // the test that called it.
                QVERIFY(_fx.app->screenshot(QStringLiteral("AdminDashboardView-%1-%2-%3")
                                                .arg(name, mode == ThemeConfig::Dark ? "dark" : "light", language)));
            }
        }
        // Callers go on comparing French texts after the pictures, so the look they started with
        // is restored here.
        ThemeConfig::instance().setMode(ThemeConfig::Light);
        _fx.settings()->switchLanguage(QStringLiteral("fr"));
    }

private slots:
    void init()
    {
        // The stub must be running before the app starts, and the token must come from that same
        // stub. Ownership then moves into the fixture, so from there on the tests reach it through
        // _fx.stub.
        auto stub = std::make_unique<ApiStub>();
        QVERIFY(stub->start());
        installBusinessRoutes(*stub);
        const QString token = stub->issueToken(kTenant, QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, 3600);
        QVERIFY(_fx.startWith(std::move(stub), {{QStringLiteral("societe_code"), kTenant}}, token, true, {1280, 900}));
        // Pages change without a transition, so positions and clicks do not depend on an animation
        // that is still running.
        Navigator::instance().setTransitionMs(0);
        // A fixed mode keeps the pictures independent of the desktop's own light or dark setting.
        ThemeConfig::instance().setMode(ThemeConfig::Light);
    }

    // The navigator and the theme are singletons that outlive one row's app, so their normal
    // values are restored before the app is stopped.
    void cleanup()
    {
        Navigator::instance().setTransitionMs(Navigator::TransitionMs);
        ThemeConfig::instance().setMode(ThemeConfig::System);
        _fx.stop();
    }

    // The four combinations of profile and fleet. The panels are expected only when both are
    // there; one alone still leaves the onboarding view.
    void bodyFollowsProfileAndFleet_data()
    {
        QTest::addColumn<bool>("profile");
        QTest::addColumn<int>("cars");
        QTest::addColumn<bool>("panels");
        QTest::addRow("new agency") << false << 0 << false;
        QTest::addRow("profile, no car") << true << 0 << false;
        QTest::addRow("cars, no profile") << false << 2 << false;
        QTest::addRow("both") << true << 4 << true;
    }
    void bodyFollowsProfileAndFleet()
    {
        QFETCH(bool, profile);
        QFETCH(int, cars);
        QFETCH(bool, panels);
        seedAgency(profile, cars);
        QVERIFY(open());
        QTRY_COMPARE(shown("onboardingView"), !panels);
        // Needs no polling: the wait just above has already seen the page settle on one of the two
        // bodies.
        QCOMPARE(shown("dashboardWideLayout"), panels);
        // A reload gives the whole body to the spinner until it ends; the bar stays.
        _fx.stub->addFault(StubFault::delay("GET", "/api/dashboard/stats", 1500));
        // The delayed stats answer keeps the load open for 1500 ms, long enough for polling to
        // catch the spinner. Against an immediate answer it could come and go between two looks.
        controller()->reload();
        QTRY_VERIFY(shown("dashboardLoading"));
        QVERIFY(shown("dashboardBell"));
        QTRY_VERIFY_WITH_TIMEOUT(!shown("dashboardLoading"), 15000);
        // The reload fetched the same data, so the same body must come back after the spinner.
        QTRY_COMPARE(shown("onboardingView"), !panels);
    }

    // Each pair of rows sits on both sides of a breakpoint. At 600 the header details are hidden
    // and at 601 they show; at 900 the layout is still narrow and at 901 it is wide.
    void widthsSwitchLayouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("details");
        QTest::addRow("600") << 600 << false << false;
        QTest::addRow("601") << 601 << false << true;
        QTest::addRow("900") << 900 << false << true;
        QTest::addRow("901") << 901 << true << true;
    }
    void widthsSwitchLayouts()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QFETCH(bool, details);
        seedAgency(true, 3);
        QVERIFY(open({width, 900}));
        QTRY_COMPARE(shown("dashboardWideLayout"), wide);
        QCOMPARE(shown("dashboardNarrowLayout"), !wide);
        QCOMPARE(shown("dashboardCompanyName"), details);
        QCOMPARE(shown("topChip_contractsActive"), details);
        QCOMPARE(shown("ranking_top_clients"), wide);
        // The profile was seeded as "Atlas Cars", so this also checks that the header shows the
        // name in capitals.
        if (details)
            QCOMPARE(textOf(find(window(), "dashboardCompanyName")), QStringLiteral("ATLAS CARS"));
    }

    // Only the layout that fits the width is built: the other one's panels (a second chart among
    // them) do not exist, hidden or not.
    void onlyTheFittingLayoutIsBuilt_data()
    {
        // One width on each side of the 900 breakpoint; the test later resizes to the other one,
        // so the switch is covered in both directions.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::addRow("1280") << 1280 << true;
        QTest::addRow("700") << 700 << false;
    }
    void onlyTheFittingLayoutIsBuilt()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        seedAgency(true, 3);
        QVERIFY(open({width, 900}));
        QTRY_VERIFY(shown(wide ? "dashboardWideLayout" : "dashboardNarrowLayout"));
        // Over both the visual and the object tree, each object once.
        const auto count = [this](const QString &name) {
            // An item is often both a visual child and a QObject child of the same parent. Without
            // this set it would be counted twice, and a count of 1 would turn into 2.
            QSet<QObject *> seen;
            // A std::function because the walk calls itself, which a lambda held in an auto
            // variable cannot do by its own name.
            std::function<int(QObject *)> under = [&](QObject *object) {
                if (!object || seen.contains(object))
                    return 0;
                seen.insert(object);
                int found = object->objectName() == name ? 1 : 0;
                // Visual children are walked as well as object children, since an item's
                // parentItem() may differ from its parent() and one tree alone could miss it.
                if (auto *item = qobject_cast<QQuickItem *>(object)) {
                    for (QQuickItem *child : item->childItems())
                        found += under(child);
                }
                for (QObject *child : object->children())
                    found += under(child);
                return found;
            };
            return under(window()->contentItem());
        };
        // These count objects whether they are visible or not, so a layout that was built and
        // merely hidden would fail here, although shown() would pass it.
        QCOMPARE(count(QStringLiteral("dashboardWideLayout")), wide ? 1 : 0);
        QCOMPARE(count(QStringLiteral("dashboardNarrowLayout")), wide ? 0 : 1);
        QCOMPARE(count(QStringLiteral("alertsPanelWide")), wide ? 1 : 0);
        QCOMPARE(count(QStringLiteral("alertsPanelNarrow")), wide ? 0 : 1);
        QCOMPARE(count(QStringLiteral("revenueChart")), 1);

        // Crossing the breakpoint builds the other one in its place.
        window()->resize(wide ? 700 : 1280, 900);
        QTRY_VERIFY(shown(wide ? "dashboardNarrowLayout" : "dashboardWideLayout"));
        // The count includes hidden objects, so this waits until the old panel is really gone.
        // Only then can the single chart below be the new layout's own.
        QTRY_COMPARE(count(QString::fromLatin1(wide ? "alertsPanelWide" : "alertsPanelNarrow")), 0);
        QCOMPARE(count(QStringLiteral("revenueChart")), 1);
    }

    // Each section lists at most two alerts and offers a button with its full count when it has
    // more. So 2+2+2 gives six rows and no button, 3+0+0 gives two rows and one button "3", and
    // 3+3+3 gives six rows and three buttons.
    void alertsPanelAndSheets_data()
    {
        QTest::addColumn<int>("documents");
        QTest::addColumn<int>("maintenances");
        QTest::addColumn<int>("contracts");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("buttons");
        QTest::addRow("none") << 0 << 0 << 0 << 0 << QStringList();
        QTest::addRow("2+2+2") << 2 << 2 << 2 << 6 << QStringList();
        QTest::addRow("3+0+0") << 3 << 0 << 0 << 2 << QStringList{"3"};
        QTest::addRow("3+3+3") << 3 << 3 << 3 << 6 << QStringList{"3", "3", "3"};
    }
    void alertsPanelAndSheets()
    {
        QFETCH(int, documents);
        QFETCH(int, maintenances);
        QFETCH(int, contracts);
        QFETCH(int, rows);
        QFETCH(QStringList, buttons);
        seedAgency(true, 1);
        QVERIFY(open());
        // Builds n entries with the ids 600, 601, 602 and so on. All three sections take the same
        // entries, and the id tells later which one was opened.
        const auto list = [](int n) {
            QJsonArray array;
            for (int i = 0; i < n; ++i)
                array.append(QJsonObject{{"voitureId", 600 + i}, {"marque", "Dacia"}, {"modele", "Logan"},
                                         {"matricule", "1-A-1"}, {"typeDocument", "Assurance"},
                                         {"dateFinPrevue", "2024-05-01T00:00:00+01:00"}});
            return array;
        };
        // Hands the alerts straight to the controller, so the counts are exact and do not depend
        // on what the stub would derive from the seeded car.
        controller()->parseAlerts({{"documents", list(documents)}, {"maintenances", list(maintenances)}, {"contracts", list(contracts)}});
        auto *panel = qobject_cast<QQuickItem *>(find(window(), "alertsPanelWide"));
        QVERIFY(panel);
        const int total = documents + maintenances + contracts;
        // Only the part before the first space is compared, which leaves the number without the
        // word after it.
        QTRY_COMPARE(textOf(find(panel, "alertsTotalBadge")).section(' ', 0, 0), QString::number(total));
        QCOMPARE(shows(find(panel, "noAlerts")), total == 0);
        int shownRows = 0;
        // Tries nine names, one for each entry of the fullest case, 3+3+3, and not just the six
        // expected, so surplus rows are counted too.
        for (int i = 0; i < 9; ++i)
            shownRows += find(panel, QStringLiteral("alertRow%1").arg(i)) ? 1 : 0;
        QCOMPARE(shownRows, rows);
        QStringList counts;
        for (int i = 0; i < 3; ++i) {
            // A button may exist but be hidden, so it must show to count. Going by section index
            // keeps the texts in the order of the expected list.
            if (QObject *button = find(panel, QStringLiteral("seeAll%1").arg(i)); button && shows(button))
                counts << textOf(button);
        }
        QCOMPARE(counts, buttons);
        QCOMPARE(shown("dashboardBellBadge"), total > 0);
        if (total > 0)
            QCOMPARE(textOf(find(window(), "dashboardBellCount")), QString::number(total));
        // The 3+3+3 case also has six rows; the second condition limits the pictures to 2+2+2.
        if (rows == 6 && documents == 2)
            screenshots(QStringLiteral("wide"));
        // Only the cases with a button can open a sheet, so the others end here.
        if (buttons.isEmpty())
            return;

        // A sheet is a page of its own: the car opens above it and back returns to it.
        const int depth = Navigator::instance().depth();
        // The buttons take their places at the next polish of the layout.
        auto *firstButton = qobject_cast<QQuickItem *>(find(panel, "seeAll0"));
        // With a single button this is seeAll0 itself; otherwise all three sections have one and
        // the last is seeAll2.
        auto *lastButton = qobject_cast<QQuickItem *>(find(panel, QStringLiteral("seeAll%1").arg(buttons.size() == 1 ? 0 : 2)));
        // Until the layout is polished the buttons share one position, and a click there could
        // land on the wrong one. With a single button there is nothing to compare, so the first
        // condition ends the wait.
        QTRY_VERIFY(buttons.size() == 1 || firstButton->mapToScene({0, 0}) != lastButton->mapToScene({0, 0}));
        click(window(), find(panel, "seeAll0"));
        QTRY_VERIFY(shown("alertSheetPage"));
        QCOMPARE(Navigator::instance().depth(), depth + 1);
        QVERIFY(TestWaits::stackSettled(window()));
        QCOMPARE(textOf(find(window(), "alertSheetTitle")), AppTranslations::instance()->text("documents_expiring"));
        QCOMPARE(textOf(find(window(), "alertSheetCount")), QString::number(documents));
        if (documents == 3 && maintenances == 3)
            QVERIFY(_fx.app->screenshot(QStringLiteral("AdminDashboardView-sheet-light-fr")));
        QTRY_VERIFY(find(window(), "alertSheetRow2"));
        click(window(), find(window(), "alertSheetRow2"));
        QTRY_VERIFY(shown("voitureDetailsView"));
        QCOMPARE(Navigator::instance().depth(), depth + 2);
        // Row 2 is the third entry, whose id is 600 + 2. Only the id passed to the page is
        // checked; car 602 itself is not seeded.
        QCOMPARE(find(window(), "voitureDetailsView")->property("voitureId").toInt(), 602);
        QVERIFY(Navigator::instance().back());
        QTRY_VERIFY(shown("alertSheetPage"));
        // One level above the start and not at it: back closed the car page and left the sheet
        // open.
        QCOMPARE(Navigator::instance().depth(), depth + 1);
    }

    // Dragging the sheet's handle down closes it past the threshold; a short pull springs back.
    void sheetClosesWhenPulledDown_data()
    {
        // A sheet 600 high would be pulled by 60 in the first row and by 270 in the second, on
        // either side of the closing threshold.
        QTest::addColumn<double>("share"); // of the sheet's height
        QTest::addColumn<bool>("closes");
        QTest::addRow("short pull") << 0.1 << false;
        QTest::addRow("long pull") << 0.45 << true;
    }
    void sheetClosesWhenPulledDown()
    {
        QFETCH(double, share);
        QFETCH(bool, closes);
        seedAgency(true, 1);
        QVERIFY(open());
        QJsonArray documents;
        for (int i = 0; i < 3; ++i)
            documents.append(QJsonObject{{"voitureId", 600}, {"marque", "Dacia"}, {"modele", "Logan"}, {"matricule", "1-A-1"},
                                         {"typeDocument", "Assurance"}, {"dateFinPrevue", "2024-05-01T00:00:00+01:00"}});
        controller()->parseAlerts({{"documents", documents}, {"maintenances", QJsonArray()}, {"contracts", QJsonArray()}});
        const int depth = Navigator::instance().depth();
        // Opens the documents sheet through the controller, since the button that leads to it is
        // covered by alertsPanelAndSheets().
        controller()->openAlertSheet(0);
        QTRY_VERIFY(shown("alertSheetPage"));
        // The resting position is measured next, so the sheet must have stopped moving first.
        QVERIFY(TestWaits::stackSettled(window()));
        auto *panel = qobject_cast<QQuickItem *>(find(window(), "alertSheet"));
        auto *handle = qobject_cast<QQuickItem *>(find(window(), "alertSheetHandle"));
        QVERIFY(panel && handle);
        const qreal restingTop = panel->mapToScene({0, 0}).y();
        const int distance = int(panel->height() * share);
        const QPoint start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, start);
        // Small steps, as a hand would make them, so that the handler sees a drag and not one
        // jump. The loop stops short of the distance and the move after it lands exactly there:
        // for 64 the moves are 10 to 60, then 64.
        for (int dy = 10; dy < distance; dy += 10)
            QTest::mouseMove(window(), start + QPoint(0, dy), 10);
        QTest::mouseMove(window(), start + QPoint(0, distance), 10);
        // The sheet follows the finger.
        QTRY_VERIFY(qAbs(panel->mapToScene({0, 0}).y() - (restingTop + distance)) <= 2);
        // The button is held until here, so the check above measures the sheet during the drag,
        // before the release decides between closing and springing back.
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, start + QPoint(0, distance), 10);
        if (closes) {
            QTRY_COMPARE(Navigator::instance().depth(), depth);
            QTRY_VERIFY(!shown("alertSheetPage"));
        } else {
            // Polls because the sheet takes time to return; the half pixel allows for rounding.
            QTRY_VERIFY(qAbs(panel->mapToScene({0, 0}).y() - restingTop) <= 0.5);
            QCOMPARE(Navigator::instance().depth(), depth + 1);
            QVERIFY(shown("alertSheetPage"));
        }
    }

    // A tab of -1 means that the click must not leave the dashboard. An open company step leads to
    // settings tab 4 and an open car step to tab 0. The car step is locked, with a warning, only
    // while both profile and car are missing; once a car exists it counts as done and gives no
    // warning, even without a profile.
    void onboardingSteps_data()
    {
        QTest::addColumn<bool>("profile");
        QTest::addColumn<int>("cars");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("warned");
        QTest::addRow("company step active") << false << 0 << 1 << 4 << false;
        QTest::addRow("car step locked") << false << 0 << 2 << -1 << true;
        QTest::addRow("car step active") << true << 0 << 2 << 0 << false;
        QTest::addRow("car step done") << false << 1 << 2 << -1 << false;
        QTest::addRow("company step done") << true << 0 << 1 << -1 << false;
    }
    void onboardingSteps()
    {
        QFETCH(bool, profile);
        QFETCH(int, cars);
        QFETCH(int, step);
        QFETCH(int, tab);
        QFETCH(bool, warned);
        seedAgency(profile, cars);
        QVERIFY(open());
        QTRY_VERIFY(shown("onboardingView"));
        auto *nav = Registry::instance().find<AdminNavController>();
        click(window(), find(window(), QStringLiteral("onboardingStep%1").arg(step)));
        if (tab >= 0) {
            QTRY_COMPARE(nav->currentIndex(), int(AdminNavController::Settings));
            // The settings page takes the tab and clears the arguments at once.
            QTRY_COMPARE(find(window(), QStringLiteral("settingsTabBar"))->property("currentIndex").toInt(), tab);
        } else {
            // Nothing signals that a click had no effect, so pending timers get 100 ms to run
            // before the page is checked as unchanged.
            QVERIFY(TestWaits::letTimersDueWithin(100));
            QCOMPARE(nav->currentIndex(), int(AdminNavController::Dashboard));
        }
        // Compared in every row, so an unexpected warning fails the test just as a missing one
        // does.
        QCOMPARE(_fx.hasToast(ToastService::Kind::Error, "Attention",
                              "Veuillez d'abord ajouter les informations de la société."),
                 warned);
    }

    // Nothing is seeded, so the onboarding view shows with no step done, hence 0%. Its breakpoint
    // lies between 800 and 801, apart from the 600 and 900 of the panels.
    void onboardingLayouts()
    {
        QVERIFY(open({800, 900}));
        QTRY_VERIFY(shown("onboardingOneColumn"));
        screenshots(QStringLiteral("onboarding-narrow"));
        window()->resize(801, 900);
        QTRY_VERIFY(shown("onboardingTwoPane"));
        QCOMPARE(textOf(find(window(), "onboardingPercent")), QStringLiteral("0%"));
        window()->resize(1280, 900);
        screenshots(QStringLiteral("onboarding-wide"));
    }

    void feedOpensRecordsAndAuditSection()
    {
        seedAgency(true, 2);
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        _fx.stub->seed(kTenant, "audit_logs", {{"id", 601}, {"action", "UPDATE"}, {"tableName", "Voiture"}, {"entityId", 601},
                                                {"description", "Voiture modifiée"}, {"userName", "Sara"}, {"createdAt", now}});
        // This entry has no description and no entityId: its title falls back to the action,
        // LOGIN, and it has no record to open.
        _fx.stub->seed(kTenant, "audit_logs", {{"id", 602}, {"action", "LOGIN"}, {"tableName", "user"}, {"createdAt", now}});
        QVERIFY(open({1280, 1400}));
        QTRY_VERIFY(find(window(), "feedEntry1"));
        // Both entries carry the same time, so their order is not relied on. The car's place is
        // looked up by title, and the other entry is then 1 minus that index.
        QStringList titles;
        for (int i = 0; i < 2; ++i)
            titles << textOf(find(find(window(), QStringLiteral("feedEntry%1").arg(i)), "feedTitle"));
        QVERIFY(titles.contains("Voiture modifiée"));
        QVERIFY(titles.contains("LOGIN"));
        const int carEntry = titles.indexOf("Voiture modifiée");
        screenshots(QStringLiteral("feed"));
        // The entry without a record is clicked first, while no details page has been opened yet
        // that could blur the check.
        click(window(), find(window(), QStringLiteral("feedEntry%1").arg(1 - carEntry)));
        QVERIFY(TestWaits::letTimersDueWithin(100));
        QVERIFY(!shown("voitureDetailsView"));
        click(window(), find(window(), QStringLiteral("feedEntry%1").arg(carEntry)));
        QTRY_VERIFY(shown("voitureDetailsView"));
        QCOMPARE(find(window(), "voitureDetailsView")->property("voitureId").toInt(), 601);
        QVERIFY(Navigator::instance().back());
        QVERIFY(TestWaits::stackSettled(window()));

        auto *nav = Registry::instance().find<AdminNavController>();
        click(window(), find(window(), "viewAllActivity"));
        QTRY_COMPARE(nav->currentIndex(), int(AdminNavController::Settings));
        QTRY_COMPARE(find(window(), QStringLiteral("settingsTabBar"))->property("currentIndex").toInt(), 3);
    }

    // The toolbar's refresh on page 0: its own load, then one per counter the dashboard watches.
    void toolbarRefreshLoadsFourTimes()
    {
        seedAgency(true, 1);
        QVERIFY(open());
        // Drops the requests made while the page opened, so that only those caused by the refresh
        // are counted.
        _fx.stub->clearRequests();
        // The page size of 5 singles out the dashboard's own feed request from other reads of the
        // same audit log endpoint.
        const auto smallAudits = [this] {
            int n = 0;
            for (const StubRequest &r : _fx.requestsTo("/api/audit_logs", "GET"))
                n += r.query.value("itemsPerPage") == QStringLiteral("5") ? 1 : 0;
            return n;
        };
        click(window(), find(window(), "actionRefresh"));
        // One load from the page and three from the watched counters make four, and each load asks
        // for stats, alerts and the short audit list.
        QTRY_VERIFY_WITH_TIMEOUT(smallAudits() == 4 && _fx.requestsTo("/api/dashboard/stats", "GET").size() == 4
                                     && _fx.requestsTo("/api/dashboard/alerts", "GET").size() == 4 && !controller()->isLoading(),
                                 15000);
        // Leaves time for a surplus load to arrive. The total must still be 3 endpoints times 4
        // loads, which is 12.
        QVERIFY(TestWaits::letTimersDueWithin(200));
        QCOMPARE(smallAudits() + _fx.requestsTo("/api/dashboard/stats", "GET").size()
                     + _fx.requestsTo("/api/dashboard/alerts", "GET").size(),
                 12);
    }

    // Pulling the panels down reloads them.
    void pullToRefresh()
    {
        seedAgency(true, 1);
        QVERIFY(open());
        auto *scroll = qobject_cast<QQuickItem *>(find(window(), "dashboardPanelsScroll"));
        QVERIFY(scroll);
        _fx.stub->clearRequests();
        // Starts 60 pixels below the top of the panels and halfway across; the drag then goes 300
        // pixels down in steps of 20.
        const QPoint start = scroll->mapToScene(QPointF(scroll->width() / 2, 60)).toPoint();
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, start);
        for (int dy = 20; dy <= 300; dy += 20)
            QTest::mouseMove(window(), start + QPoint(0, dy), 10);
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 300), 10);
        // Exactly one request: the whole gesture must start a single reload, not one for every
        // move past the threshold.
        QTRY_COMPARE_WITH_TIMEOUT(_fx.requestsTo("/api/dashboard/stats", "GET").size(), 1, 10000);
    }

    void heroOpensTheWizard()
    {
        // Profile and car are both needed here, because the onboarding view would otherwise take
        // the place of the panels.
        seedAgency(true, 1);
        QVERIFY(open());
        click(window(), find(window(), "dashboardHero"));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-direct"));
    }

    // Months of this year's payments on the axis; a tap on a dot shows its month and amount.
    void revenueChart()
    {
        seedAgency(true, 2);
        const QDate today = QDate::currentDate();
        const QDate first(today.year(), 1, 10);
        _fx.stub->seed(kTenant, "paiements", {{"id", 601}, {"montant", "800.00"}, {"datePaiement", first.toString(Qt::ISODate)}});
        // In January a second payment would fall into the same month and change its sum. Leaving
        // it out keeps January at 800 all year round, which the point (1, 800) below depends on.
        if (today.month() > 1)
            _fx.stub->seed(kTenant, "paiements", {{"id", 602}, {"montant", "4000.00"}, {"datePaiement", today.toString(Qt::ISODate)}});
        QVERIFY(open({1280, 1400}));
        const QVariantMap chart = controller()->revenue();
        // January is at index 1 because the points start at x = 1; index 0 is not a month.
        QCOMPARE(chart.value("labels").toList().value(1).toString(), QStringLiteral("Jan"));
        // The top lies above the highest month: 5000 for 4000 and, when January stands alone, 1000
        // for 800.
        QCOMPARE(chart.value("axisTop").toDouble(), today.month() > 1 ? 5000.0 : 1000.0);
        QObject *chartView = find(window(), "revenueChart");
        QVERIFY(chartView);
        auto *dots = chartView->property("dotsSeries").value<QObject *>();
        QVERIFY(dots);
        QTRY_COMPARE(dots->property("count").toInt(), today.month() > 1 ? 2 : 1);
        // The pointer reaches the point from beside its small dot.
        QPointF dot;
        // Turns the data point, month 1 and amount 800, into pixels within the chart view, so the
        // pointer can be aimed wherever the layout put the dot.
        QVERIFY(QMetaObject::invokeMethod(chartView, "mapToPosition", Q_RETURN_ARG(QPointF, dot), Q_ARG(QPointF, QPointF(1, 800)),
                                          Q_ARG(QAbstractSeries *, qobject_cast<QAbstractSeries *>(dots))));
        UserDriver user(window());
        auto *chartItem = qobject_cast<QQuickItem *>(chartView);
        // An offset of 30 each way is about 42 pixels from the dot, out of reach; the 8 by 8 used
        // next is about 11 pixels and must hit.
        QVERIFY2(user.hover(chartItem, dot + QPointF(30, 30)), qPrintable(user.error()));
        QVERIFY(!shown("revenueTooltip"));
        QVERIFY2(user.hover(chartItem, dot + QPointF(8, -8)), qPrintable(user.error()));
        QTRY_VERIFY(shown("revenueTooltip"));
        QCOMPARE(textOf(find(window(), "revenueTooltipLabel")), QStringLiteral("Jan"));
        // The amount and the currency are joined by a no-break space; an ordinary space would not
        // match.
        QCOMPARE(textOf(find(window(), "revenueTooltipAmount")), QStringLiteral("800\u00a0DH"));
        // The touch line stands through the touched dot, across the plot.
        auto *touchLine = qobject_cast<QQuickItem *>(find(window(), "revenueTouchLine"));
        QVERIFY(touchLine);
        QVERIFY(touchLine->isVisible());
        QPointF at;
        // Maps the point again, so that the line is compared with where the dot is now and not
        // with the position taken before the hover.
        QVERIFY(QMetaObject::invokeMethod(chartView, "mapToPosition", Q_RETURN_ARG(QPointF, at), Q_ARG(QPointF, QPointF(1, 800)),
                                          Q_ARG(QAbstractSeries *, qobject_cast<QAbstractSeries *>(dots))));
        QVERIFY2(qAbs(touchLine->x() - at.x()) <= 1, qPrintable(QStringLiteral("%1 vs %2").arg(touchLine->x()).arg(at.x())));
        const QRectF plot = chartView->property("plotArea").toRectF();
        QCOMPARE(touchLine->y(), plot.y());
        QCOMPARE(touchLine->height(), plot.height());
        screenshots(QStringLiteral("chart"));
        // Changes move for 150 ms at an even pace.
        QChart *chartItself = qobject_cast<QAbstractSeries *>(dots)->chart();
        QVERIFY(chartItself);
        QCOMPARE(chartItself->animationDuration(), 150);
        QCOMPARE(chartItself->animationEasingCurve().type(), QEasingCurve::Linear);
        // Leaving the dot hides both.
        QVERIFY2(user.hover(chartItem, dot + QPointF(30, 30)), qPrintable(user.error()));
        QTRY_VERIFY(!shown("revenueTooltip"));
        // Checked without polling, so the line must already be hidden once the tooltip is seen
        // gone.
        QVERIFY(!touchLine->isVisible());
    }

    // Every inner tick of the left axis that the rules compute is drawn: its label and its grid line.
    void revenueAxisShowsEveryTick_data()
    {
        QTest::addColumn<QList<double>>("amounts");
        // The number of amounts is also the number of months on the chart, from one to three. Two
        // zeros cover a history without any payment, which still has to give three ticks.
        QTest::addRow("thousands") << QList<double>{800, 4000};
        QTest::addRow("tens of thousands") << QList<double>{12000, 80000, 30000};
        QTest::addRow("millions") << QList<double>{1200000, 400000};
        QTest::addRow("hundreds") << QList<double>{500};
        QTest::addRow("no payment") << QList<double>{0, 0};
    }
    void revenueAxisShowsEveryTick()
    {
        QFETCH(QList<double>, amounts);
        seedAgency(true, 2);
        QVERIFY(open({1280, 1400}));
        // A data row may hold six amounts at most, since each takes its month name from this array
        // by index.
        static const char *months[] = {"jan", "feb", "mar", "apr", "may", "jun"};
        QJsonArray history;
        for (qsizetype i = 0; i < amounts.size(); ++i)
            history.append(QJsonObject{{"month", months[i]}, {"amount", amounts.at(i)}});
        // Replaces the stats answer with this body, which sets the history exactly. It also
        // carries phone, address and a car total, because the panels show only for an agency with
        // both profile and cars.
        _fx.stub->addFault(StubFault::wrongType("GET", "/api/dashboard/stats", QJsonObject{{"revenueHistory", history},
                                                                                      {"societePhone", "0522000000"},
                                                                                      {"societeAddress", "Casablanca"},
                                                                                      {"cars", QJsonObject{{"total", 2}}}}));
        controller()->reload();
        QTRY_COMPARE(controller()->revenue().value("pointCount").toInt(), int(amounts.size()));
        QTRY_VERIFY(!controller()->isLoading());
        const QVariantList ticks = controller()->revenue().value("leftTicks").toList();
        QCOMPARE(ticks.size(), 3);
        // The labels come from the controller's own ticks, so the checks below compare what is
        // drawn with what was computed, not with fixed texts.
        QStringList expected;
        for (const QVariant &tick : ticks)
            expected.append(tick.toMap().value("label").toString());

        QObject *chartView = find(window(), "revenueChart");
        QVERIFY(chartView);
        auto *dots = qobject_cast<QAbstractSeries *>(chartView->property("dotsSeries").value<QObject *>());
        QVERIFY(dots);
        QTRY_COMPARE(dots->property("count").toInt(), int(amounts.size()));
        QChart *chart = dots->chart();
        QVERIFY(chart);
        const QList<QAbstractAxis *> vertical = chart->axes(Qt::Vertical);
        QCOMPARE(vertical.size(), 1);
        auto *axis = qobject_cast<QCategoryAxis *>(vertical.first());
        QVERIFY(axis);
        // The axis holds one category ending on each tick, named by the tick's label.
        QStringList named;
        // Blank categories are passed over; only the named ones stand for ticks.
        for (const QString &label : axis->categoriesLabels()) {
            if (!label.trimmed().isEmpty())
                named.append(label);
        }
        QCOMPARE(named, expected);
        for (const QVariant &tick : ticks)
            QCOMPARE(axis->endValue(tick.toMap().value("label").toString()), tick.toMap().value("value").toDouble());
        // The months below hold the same way after a reload.
        const QList<QAbstractAxis *> horizontal = chart->axes(Qt::Horizontal);
        QCOMPARE(horizontal.size(), 1);
        auto *monthAxis = qobject_cast<QCategoryAxis *>(horizontal.first());
        QVERIFY(monthAxis);
        QStringList monthsShown;
        for (const QString &label : monthAxis->categoriesLabels()) {
            if (!label.trimmed().isEmpty())
                monthsShown.append(label);
        }
        QStringList monthsExpected;
        // The first label is not a month, as the points start at x = 1, so mid(1) leaves it out.
        for (const QVariant &label : controller()->revenue().value("labels").toList().mid(1))
            monthsExpected.append(label.toString());
        QCOMPARE(monthsShown, monthsExpected);

        // On screen: each label shows left of the plot, and a grid line crosses the plot at its height.
        const QRectF plot = chart->mapRectToScene(chart->plotArea());
        // Picks the left axis labels out of all the texts in the scene by place: they end at the
        // plot's left edge, give or take a pixel, and lie within its height, with one label height
        // to spare above.
        const auto shownLabels = [&] {
            QStringList texts;
            for (QGraphicsItem *item : chart->scene()->items()) {
                auto *text = dynamic_cast<QGraphicsTextItem *>(item);
                if (!text || !text->isVisible() || text->toPlainText().trimmed().isEmpty())
                    continue;
                const QRectF box = text->sceneBoundingRect();
                if (box.right() <= plot.left() + 1 && box.bottom() >= plot.top() - box.height() && box.top() <= plot.bottom())
                    texts.append(text->toPlainText());
            }
            // The scene's item order says nothing about the order of the ticks, so both lists are
            // sorted before they are compared.
            texts.sort();
            return texts;
        };
        QStringList sortedExpected = expected;
        sortedExpected.sort();
        QTRY_COMPARE(shownLabels(), sortedExpected);
        // Finds a visible, level line that spans at least 90% of the plot's width within 1.5
        // pixels of the value's height. The width rules out short tick marks.
        const auto gridLineAt = [&](double value) {
            const qreal y = chart->mapToScene(chart->mapToPosition(QPointF(1, value), dots)).y();
            for (QGraphicsItem *item : chart->scene()->items()) {
                auto *line = dynamic_cast<QGraphicsLineItem *>(item);
                if (!line || !line->isVisible())
                    continue;
                // line() is in the item's own coordinates, so both ends are mapped to the scene,
                // where y was computed too.
                const QLineF at(line->mapToScene(line->line().p1()), line->mapToScene(line->line().p2()));
                if (qAbs(at.dy()) < 0.5 && qAbs(at.dx()) >= plot.width() * 0.9 && qAbs(at.y1() - y) <= 1.5)
                    return true;
            }
            return false;
        };
        for (const QVariant &tick : ticks)
            QVERIFY2(gridLineAt(tick.toMap().value("value").toDouble()), qPrintable(tick.toMap().value("label").toString()));
    }

    // The logo of the configured server comes with the session; one elsewhere comes without it.
    void logoCredentialsStayHome()
    {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        // A second server on the same host but another port, which is enough to make it a
        // different origin from the configured one.
        ApiStub elsewhere;
        QVERIFY(elsewhere.start());
        elsewhere.putFile("logo.png", png);
        _fx.stub->putFile("logo.png", png);
        seedAgency(true, 1);
        QVERIFY(open());
        // The first is a path resolved against the configured server, the second a full address on
        // the other one.
        for (const QString &logo : {QStringLiteral("/uploads/logo.png"),
                                    QStringLiteral("http://127.0.0.1:%1/uploads/logo.png").arg(elsewhere.port())}) {
            _fx.stub->addFault(StubFault::wrongType("GET", "/api/dashboard/stats", QJsonObject{{"societeLogo", logo}}));
            controller()->reload();
            QTRY_COMPARE(controller()->societeLogo(), logo);
            auto *image = find(window(), "dashboardLogoImage");
            QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
        }
        // Asked at "/uploads/logo.png", not "//uploads/...": the base URL and the path meet with one slash.
        const QList<StubRequest> home = _fx.requestsTo("/uploads/logo.png", "GET");
        // One request each: the full address went only to the other server, and the path only to
        // the configured one.
        QCOMPARE(home.size(), 1);
        QCOMPARE(elsewhere.requests().size(), 1);
        // Neither the token nor the agency code may reach the other server. The count checked just
        // before makes sure that there is a first request to read.
        QVERIFY(elsewhere.requests().constFirst().header("authorization").isEmpty());
        QVERIFY(elsewhere.requests().constFirst().header("x-societe-code").isEmpty());
        elsewhere.stop();
    }

    void narrowScreenshots()
    {
        // Five cars cover all three statuses, and the tall window gives the stacked panels more
        // room in the picture.
        seedAgency(true, 5);
        QVERIFY(open({480, 1600}));
        QTRY_VERIFY(shown("dashboardNarrowLayout"));
        screenshots(QStringLiteral("narrow"));
    }
};

// The test class is defined in this .cpp, so the moc output has to be included here, after the
// definition it refers to.
QTEST_MAIN(TestDashboardView)
#include "tst_dashboard_view.moc"
