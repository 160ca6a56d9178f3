/*
 * Plays one long user journey against the real application window, with a local API stub in place
 * of the server. init() builds the stub, hands it to the fixture and starts the app on it;
 * cleanup() undoes the process-wide state that singletons keep. Between the two, a single test
 * slot clicks and types through helpers that look objects up by name, then checks the result in
 * the window, in the controllers and in the requests or records of the stub. Its steps run in a
 * fixed order, because the later ones use the tenant, car, payment and log entry left by the
 * earlier ones.
 */
#include "api_stub/stub_business_routes.h"
#include "api_stub/stub_tenant_routes.h"
#include "controllers/admin/dashboard_controller.h"
#include "controllers/settings/audit_log_controller.h"
#include "core/localization/app_translations.h"
#include "core/navigator.h"
#include "core/theme_config.h"
#include "../layout/layout_test_support.h"
#include "stubbed_app.h"
#include "test_waits.h"

#include <QJsonArray>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The QML module is linked in statically, so it needs this reference to be registered; without it
// the linker may drop the plugin and its QML types would not be found.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

using namespace layout_test;

// A new agency's first hour: registered and signed in, then the onboarding (phone, address, a car), the panels,
// the chart, a car opened from an alert sheet; both themes, languages and widths.
class TestDashboardWalk : public QObject
{
    Q_OBJECT

private:
    // Shared by the helpers and the slots: usable from the end of init() until cleanup() stops it.
    StubbedApp _fx;

    QQuickWindow *window() const { return _fx.app->window(); }
    // Looked up again at each call instead of being stored, since cleanup() clears the registry.
    static DashboardController *controller() { return Registry::instance().find<DashboardController>(); }
    bool shown(const QString &name) const { return shows(find(window(), name)); }

    /// The instance of that name that is on screen (a page under another keeps its own copy).
    static void collect(QObject *root, const QString &name, QSet<QObject *> &seen, QList<QObject *> &found)
    {
        // An item is often both a visual child and a QObject child, so it can be reached by two
        // paths. The set keeps it from being listed twice and the walk from repeating whole
        // branches.
        if (!root || seen.contains(root))
            return;
        seen.insert(root);
        if (root->objectName() == name)
            found.append(root);
        // Qt Quick has two trees. Visual children are walked first, because an item created by a
        // view or a repeater may hang under a visual parent that is not its QObject parent.
        if (auto *item = qobject_cast<QQuickItem *>(root)) {
            for (QQuickItem *child : item->childItems())
                collect(child, name, seen, found);
        }
        // The QObject tree then reaches what has no place among the visual children, such as popup
        // objects and other non-visual helpers.
        for (QObject *child : root->children())
            collect(child, name, seen, found);
    }
    // Takes the first match that is shown and not fully transparent. If none qualifies it falls
    // back to the first match, hidden or not, and to null when the name is absent, so a caller
    // still has to test the result with shows().
    QObject *onScreen(const QString &name) const
    {
        QSet<QObject *> seen;
        QList<QObject *> found;
        collect(window()->contentItem(), name, seen, found);
        for (QObject *candidate : found) {
            auto *item = qobject_cast<QQuickItem *>(candidate);
            if (shows(item) && item->opacity() > 0)
                return candidate;
        }
        return found.isEmpty() ? nullptr : found.first();
    }

    void tap(const QString &name)
    {
        // The lookup is inside the retried expression, so an object created late, or replaced
        // while a page loads, is found on a later try. The name serves as the failure message.
        QTRY_VERIFY2(shows(onScreen(name)), qPrintable(name));
        click(window(), onScreen(name));
    }

    void typeInto(const QString &field, const QString &typed)
    {
        // A field's editor is found in one of two ways: an object named like the field plus
        // "Input", or else the "fieldAreaEditor" inside the field itself.
        QObject *box = onScreen(field);
        QObject *editor = onScreen(field + QStringLiteral("Input"));
        if (!editor || !shows(editor))
            editor = box ? find(box, QStringLiteral("fieldAreaEditor")) : nullptr;
        QVERIFY2(editor && shows(editor), qPrintable(field));
        click(window(), editor);
        // Keys go to the window, which passes them to the focused item, so typing before the
        // editor has focus would lose characters or send them elsewhere.
        QTRY_VERIFY2(editor->property("activeFocus").toBool(), qPrintable(field));
        // Selecting the old content makes the first key replace it: 300 becomes 350 when the price
        // is edited later, not 300350.
        QMetaObject::invokeMethod(editor, "selectAll");
        for (const QChar ch : typed) {
            // Qt's key codes for ASCII letters and digits equal the upper-case character: 'a'
            // gives 0x41, Key_A, and '3' gives 0x33, Key_3. Other characters, such as '@' or a
            // space, go as Key_unknown, and the text sent with the event carries them.
            const Qt::Key key = ch.isLetterOrNumber() && ch.unicode() < 128 ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, window(), key, QString(ch), Qt::NoModifier);
        }
        // Compares the field's own text, not the editor's, which shows that the value has reached
        // the outer component that the form reads.
        QTRY_COMPARE(box->property("text").toString(), typed);
    }

    // Takes four pictures of the current page, light then dark, each in French then Arabic. For
    // "panels" the last one is named walk-dashboard-panels-dark-ar.
    void screenshots(const QString &name)
    {
        for (const auto mode : {ThemeConfig::Light, ThemeConfig::Dark}) {
            for (const QString &language : {QStringLiteral("fr"), QStringLiteral("ar")}) {
                ThemeConfig::instance().setMode(mode);
                _fx.settings()->switchLanguage(language);
                QVERIFY(_fx.app->screenshot(QStringLiteral("walk-dashboard-%1-%2-%3")
                                                .arg(name, mode == ThemeConfig::Dark ? "dark" : "light", language)));
            }
        }
        // Later steps continue in light French; the feed picture near the end is named after that
        // state without setting it.
        ThemeConfig::instance().setMode(ThemeConfig::Light);
        _fx.settings()->switchLanguage(QStringLiteral("fr"));
    }

private slots:
    void init()
    {
        // Routes are installed while this pointer still owns the stub. startWith() takes it over,
        // and from then on the tests reach it through _fx.stub.
        auto stub = std::make_unique<ApiStub>();
        QVERIFY(stub->start());
        installBusinessRoutes(*stub);
        installTenantRoutes(*stub);
        QVERIFY(_fx.startWith(std::move(stub), {}, {}, true, {1280, 1000}));
        // With no transition time, pages do not slide while the test is looking for something to
        // click.
        Navigator::instance().setTransitionMs(0);
        ThemeConfig::instance().setMode(ThemeConfig::Light);
    }
    void cleanup()
    {
        // These settings live in singletons and would leak into the next test. Navigation is reset
        // first, then the registered controllers are cleared, and the app is stopped last.
        Navigator::instance().setTransitionMs(Navigator::TransitionMs);
        ThemeConfig::instance().setMode(ThemeConfig::System);
        Navigator::instance().reset();
        Registry::instance().clear();
        _fx.stop();
    }

    void newAgencyReachesItsPanels()
    {
        // Registered from the sign-in page, with a name, an e-mail and a password only.
        // A tall window: the whole form, its button included, fits without scrolling.
        window()->resize(1280, 1400);
        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/login")));
        tap(QStringLiteral("createCompanySpaceButton"));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/register-company"));
        QVERIFY(TestWaits::stackSettled(window()));
        typeInto(QStringLiteral("nomSocieteField"), QStringLiteral("Atlas Cars"));
        typeInto(QStringLiteral("emailField"), QStringLiteral("owner@atlas.ma"));
        typeInto(QStringLiteral("registerPasswordField"), QStringLiteral("s3cret"));
        typeInto(QStringLiteral("confirmPasswordField"), QStringLiteral("s3cret"));
        tap(QStringLiteral("registerButton"));
        // Success leads to the sign-in page, not straight to the dashboard. The longer timeout
        // leaves room for the requests behind the form.
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/login"), 15000);
        // The code stored by the registration is the key to this company's records in the stub;
        // the reads and seeds below depend on it.
        const QString tenant = _fx.settings()->societeCode();
        QVERIFY(!tenant.isEmpty());
        const QList<QJsonObject> admins = _fx.stub->items(tenant, QStringLiteral("users"));
        QCOMPARE(admins.size(), 1);
        QCOMPARE(admins.first().value(QStringLiteral("email")).toString(), QStringLiteral("owner@atlas.ma"));

        // Its administrator signs in on the welcome-back card with the password alone.
        QVERIFY(TestWaits::stackSettled(window()));
        QTRY_VERIFY(shows(onScreen(QStringLiteral("welcomeBackCard"))));
        typeInto(QStringLiteral("passwordField"), QStringLiteral("s3cret"));
        tap(QStringLiteral("loginButton"));
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("onboardingView")), 15000);
        // Back to the size given in init(), so the pictures do not inherit the height needed by
        // the registration form.
        window()->resize(1280, 1000);
        QVERIFY(TestWaits::stackSettled(window()));
        screenshots(QStringLiteral("onboarding"));

        // The car step waits for the company.
        tap(QStringLiteral("onboardingStep2"));
        // The refusal arrives as an error message. Its end is compared with the translation in the
        // current language, so text placed before it does not matter.
        QTRY_VERIFY(!_fx.errorMessages().isEmpty());
        QVERIFY(_fx.errorMessages().last().endsWith(AppTranslations::instance()->text(QStringLiteral("please_add_company_first"))));

        // Step 1: phone and address on the company section.
        tap(QStringLiteral("onboardingAdd1"));
        QTRY_VERIFY(shown(QStringLiteral("societeConfigSection")));
        // Clicks are aimed at positions in the window, so it is not enough for the section to be
        // shown: the view must also report tab 4 as settled before typing starts.
        QTRY_COMPARE(find(window(), QStringLiteral("settingsMainView"))->property("settledTab").toInt(), 4);
        typeInto(QStringLiteral("company_telephone"), QStringLiteral("0522000000"));
        typeInto(QStringLiteral("company_adresse"), QStringLiteral("12 Bd Zerktouni, Casablanca"));
        tap(QStringLiteral("settingsActionButton"));
        // Either verb counts as a save: the two request lists are joined and one entry is enough.
        QTRY_VERIFY(!(_fx.requestsTo(QStringLiteral("/api/societe_configs/1"), QStringLiteral("PUT"))
                      + _fx.requestsTo(QStringLiteral("/api/societe_configs/1"), QStringLiteral("PATCH"))).isEmpty());

        // Back on the dashboard the first step is done, the second open.
        tap(QStringLiteral("adminBarItem0"));
        QTRY_VERIFY(shown(QStringLiteral("onboardingAdd2")));
        QVERIFY(shown(QStringLiteral("onboardingMark1")));
        tap(QStringLiteral("onboardingAdd2"));
        QTRY_VERIFY(shown(QStringLiteral("voitureManagementSection")));
        QTRY_COMPARE(find(window(), QStringLiteral("settingsMainView"))->property("settledTab").toInt(), 0);
        tap(QStringLiteral("settingsActionButton"));
        // Opening is awaited through "opened" and closing, after the save, through "visible", so
        // that neither the typing nor the next tap meets a sheet in between.
        QTRY_VERIFY(find(window(), QStringLiteral("carFormSheet"))->property("opened").toBool());
        typeInto(QStringLiteral("carFormMatricule"), QStringLiteral("12345-A-6"));
        typeInto(QStringLiteral("carFormMarque"), QStringLiteral("Dacia"));
        typeInto(QStringLiteral("carFormModele"), QStringLiteral("Logan"));
        typeInto(QStringLiteral("carFormPrix"), QStringLiteral("300"));
        tap(QStringLiteral("carFormSave"));
        QTRY_COMPARE(_fx.requestsTo(QStringLiteral("/api/voitures"), QStringLiteral("POST")).size(), 1);
        QTRY_VERIFY(!find(window(), QStringLiteral("carFormSheet"))->property("visible").toBool());

        // Three papers about to expire: the alerts panel has a full category.
        for (int i = 0; i < 3; ++i)
            _fx.stub->seed(tenant, QStringLiteral("voiture_documents"),
                           QJsonObject{{"voiture", "/api/voitures/1"}, {"typeDocument", i == 0 ? "Assurance" : "Vignette"},
                                       {"filePath", "/uploads/x.pdf"},
                                       {"dateExpiration", QDate::currentDate().addDays(2 + i).toString(Qt::ISODate)}});

        // A first payment this month for the chart.
        _fx.stub->seed(tenant, QStringLiteral("paiements"),
                       QJsonObject{{"montant", "800.00"}, {"datePaiement", QDate::currentDate().toString(Qt::ISODate)}});

        // The panels replace the onboarding.
        tap(QStringLiteral("adminBarItem0"));
        // The papers, expiring in 2, 3 and 4 days, and the payment were written straight into the
        // stub. The app has not been told of them, so the controller has to load again.
        controller()->reload();
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("dashboardWideLayout")), 15000);
        QVERIFY(!shown(QStringLiteral("onboardingView")));
        QTRY_VERIFY(!controller()->isLoading());
        screenshots(QStringLiteral("panels"));

        // Hovering a month of the chart shows its tooltip and touch line.
        QObject *chart = find(window(), QStringLiteral("revenueChart"));
        QVERIFY(chart);
        auto *dots = chart->property("dotsSeries").value<QObject *>();
        QTRY_VERIFY(dots->property("count").toInt() > 0);
        // Finds the x of the point worth 800, the payment seeded above. It stays 0 if no point
        // matches, and the check after the loop then fails.
        double month = 0;
        for (const QVariant &point : controller()->revenue().value(QStringLiteral("points")).toList()) {
            if (point.toMap().value(QStringLiteral("y")).toDouble() == 800)
                month = point.toMap().value(QStringLiteral("x")).toDouble();
        }
        QVERIFY(month > 0);
        // Calls "hovered" on the series by name with the point's values, which spares the test
        // from working out where the dot lies in pixels.
        QMetaObject::invokeMethod(dots, "hovered", Q_ARG(QPointF, QPointF(month, 800)), Q_ARG(bool, true));
        QTRY_VERIFY(shown(QStringLiteral("revenueTooltip")));
        // The seeded "800.00" is displayed without decimals, and a no-break space separates it
        // from the currency; an ordinary space would not match.
        QCOMPARE(find(window(), QStringLiteral("revenueTooltipAmount"))->property("text").toString(), QStringLiteral("800\u00a0DH"));
        QVERIFY(shown(QStringLiteral("revenueTouchLine")));

        // A car opened from the papers' sheet, above it; back returns to the sheet.
        auto *panel = find(window(), QStringLiteral("alertsPanelWide"));
        QVERIFY(panel);
        // Searched inside the wide panel, so a button of the same name elsewhere in the window
        // cannot be picked.
        QTRY_VERIFY(shows(find(panel, QStringLiteral("seeAll0"))));
        click(window(), find(panel, QStringLiteral("seeAll0")));
        QTRY_VERIFY(shown(QStringLiteral("alertSheetPage")));
        QVERIFY(TestWaits::stackSettled(window()));
        QTRY_VERIFY(find(window(), QStringLiteral("alertSheetRow0")));
        tap(QStringLiteral("alertSheetRow0"));
        QTRY_VERIFY(shown(QStringLiteral("voitureDetailsView")));
        QTRY_COMPARE(find(window(), QStringLiteral("carPageTitle"))->property("text").toString(), QStringLiteral("12345-A-6 - #1"));
        // Two steps back: the first leaves the car page for the sheet, the second closes the
        // sheet.
        QVERIFY(Navigator::instance().back());
        QTRY_VERIFY(shown(QStringLiteral("alertSheetPage")));
        QVERIFY(Navigator::instance().back());
        QTRY_VERIFY(!shown(QStringLiteral("alertSheetPage")));

        // A real change: the car's daily price edited from its card in the fleet.
        tap(QStringLiteral("adminBarItem3"));
        QTRY_VERIFY(shown(QStringLiteral("voitureManagementSection")));
        QTRY_VERIFY(shows(onScreen(QStringLiteral("carCard_1"))));
        QObject *card = onScreen(QStringLiteral("carCard_1"));
        // The edit button is looked up within card 1, as its name does not say which car it
        // belongs to.
        QTRY_VERIFY(shows(find(card, QStringLiteral("carCardEdit"))));
        click(window(), find(card, QStringLiteral("carCardEdit")));
        QTRY_VERIFY(find(window(), QStringLiteral("carFormSheet"))->property("opened").toBool());
        typeInto(QStringLiteral("carFormPrix"), QStringLiteral("350"));
        tap(QStringLiteral("carFormSave"));
        QTRY_VERIFY(!(_fx.requestsTo(QStringLiteral("/api/voitures/1"), QStringLiteral("PUT"))
                      + _fx.requestsTo(QStringLiteral("/api/voitures/1"), QStringLiteral("PATCH"))).isEmpty());
        QTRY_VERIFY(!find(window(), QStringLiteral("carFormSheet"))->property("visible").toBool());
        // Going through QVariant accepts the price whether it was stored as a number or as a
        // string such as "350".
        QCOMPARE(_fx.stub->item(tenant, QStringLiteral("voitures"), 1)->value(QStringLiteral("prixParJour")).toVariant().toDouble(), 350.0);

        // The server logged it; that entry is the newest of the trail.
        QJsonObject logged;
        // Picks the newest entry by comparing dates as text, which works for ISO dates of one
        // format. The empty start value sorts before any date, and >= lets the later of two equal
        // dates win.
        for (const QJsonObject &entry : _fx.stub->items(tenant, QStringLiteral("audit_logs"))) {
            if (entry.value(QStringLiteral("createdAt")).toString() >= logged.value(QStringLiteral("createdAt")).toString())
                logged = entry;
        }
        QCOMPARE(logged.value(QStringLiteral("action")).toString(), QStringLiteral("UPDATE"));
        QCOMPARE(logged.value(QStringLiteral("entityId")).toInteger(), 1);
        const QString title = logged.value(QStringLiteral("description")).toString();
        QVERIFY(!title.isEmpty());

        // Back on the dashboard the live feed shows it at the next poll (shortened here).
        tap(QStringLiteral("adminBarItem0"));
        QTRY_VERIFY(shown(QStringLiteral("dashboardWideLayout")));
        // Gives an empty string while the row or its label does not exist, so the wait below can
        // retry while the feed is being filled.
        const auto feedTitle = [this]() -> QString {
            QObject *first = find(window(), QStringLiteral("feedEntry0"));
            QObject *label = first ? find(first, QStringLiteral("feedTitle")) : nullptr;
            return label ? label->property("text").toString() : QString();
        };
        // The instance the dashboard's feed follows.
        AuditLogController *audit = controller()->pollingAuditLog();
        QVERIFY(audit);
        // Stopped before the period changes, so that the new start runs at 100 ms.
        audit->stopPolling();
        audit->setPollingPeriodMs(100);
        audit->startPolling();
        // The emptiness test must come first, since first() may not be called on an empty list.
        // This wait covers the controller's data, the next one the label drawn from it.
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->feedEntries().isEmpty()
                                 && controller()->feedEntries().first().toMap().value(QStringLiteral("title")).toString() == title, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(feedTitle(), title, 10000);
        // Ends the rapid requests before the last pictures are taken.
        audit->stopPolling();
        QVERIFY(_fx.app->screenshot(QStringLiteral("walk-dashboard-feed-light-fr")));

        // The narrow layout.
        window()->resize(480, 1400);
        QTRY_VERIFY(shown(QStringLiteral("dashboardNarrowLayout")));
        screenshots(QStringLiteral("narrow"));
    }
};

// The class is declared in a .cpp file, so its generated moc code has to be included below, after
// the class.
QTEST_MAIN(TestDashboardWalk)
#include "tst_dashboard_walk.moc"
