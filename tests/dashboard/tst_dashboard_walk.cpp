#include "api_stub/stub_business_routes.h"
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

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

using namespace layout_test;

namespace {
const QString kTenant = QStringLiteral("DASHW1");
}

// A new agency's first hour on the dashboard: the onboarding (phone, address, a car), the panels,
// the chart, a car opened from an alert sheet; both themes, languages and widths.
class TestDashboardWalk : public QObject
{
    Q_OBJECT

private:
    StubbedApp _fx;

    QQuickWindow *window() const { return _fx.app->window(); }
    static DashboardController *controller() { return Registry::instance().find<DashboardController>(); }
    bool shown(const QString &name) const { return shows(find(window(), name)); }

    void tap(const QString &name)
    {
        auto *item = qobject_cast<QQuickItem *>(find(window(), name));
        QVERIFY2(item, qPrintable(name));
        QTRY_VERIFY2(shows(item), qPrintable(name));
        click(window(), item);
    }

    void typeInto(const QString &field, const QString &typed)
    {
        QObject *box = find(window(), field);
        QObject *editor = find(window(), field + QStringLiteral("Input"));
        if (!editor || !shows(editor))
            editor = box ? find(box, QStringLiteral("fieldAreaEditor")) : nullptr;
        QVERIFY2(editor && shows(editor), qPrintable(field));
        click(window(), editor);
        QTRY_VERIFY2(editor->property("activeFocus").toBool(), qPrintable(field));
        QMetaObject::invokeMethod(editor, "selectAll");
        for (const QChar ch : typed) {
            const Qt::Key key = ch.isLetterOrNumber() && ch.unicode() < 128 ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, window(), key, QString(ch), Qt::NoModifier);
        }
        QTRY_COMPARE(box->property("text").toString(), typed);
    }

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
        ThemeConfig::instance().setMode(ThemeConfig::Light);
        _fx.settings()->switchLanguage(QStringLiteral("fr"));
    }

private slots:
    void init()
    {
        auto stub = std::make_unique<ApiStub>();
        QVERIFY(stub->start());
        installBusinessRoutes(*stub);
        // A fresh agency: a name, no phone, no address, no car.
        stub->seed(kTenant, QStringLiteral("societe_configs"), QJsonObject{{"nom", "Atlas Cars"}});
        const QString token = stub->issueToken(kTenant, QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, 3600);
        QVERIFY(_fx.startWith(std::move(stub), {{QStringLiteral("societe_code"), kTenant}}, token, true, {1280, 1000}));
        Navigator::instance().setTransitionMs(0);
        ThemeConfig::instance().setMode(ThemeConfig::Light);
    }
    void cleanup()
    {
        Navigator::instance().setTransitionMs(Navigator::TransitionMs);
        ThemeConfig::instance().setMode(ThemeConfig::System);
        Navigator::instance().reset();
        Registry::instance().clear();
        _fx.stop();
    }

    void newAgencyReachesItsPanels()
    {
        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")));
        QTRY_VERIFY(shown(QStringLiteral("onboardingView")));
        QVERIFY(TestWaits::stackSettled(window()));
        screenshots(QStringLiteral("onboarding"));

        // The car step waits for the company.
        tap(QStringLiteral("onboardingStep2"));
        QTRY_VERIFY(!_fx.errorMessages().isEmpty());
        QVERIFY(_fx.errorMessages().last().endsWith(AppTranslations::instance()->text(QStringLiteral("please_add_company_first"))));

        // Step 1: phone and address on the company section.
        tap(QStringLiteral("onboardingAdd1"));
        QTRY_VERIFY(shown(QStringLiteral("societeConfigSection")));
        QTRY_COMPARE(find(window(), QStringLiteral("settingsMainView"))->property("settledTab").toInt(), 4);
        typeInto(QStringLiteral("company_telephone"), QStringLiteral("0522000000"));
        typeInto(QStringLiteral("company_adresse"), QStringLiteral("12 Bd Zerktouni, Casablanca"));
        tap(QStringLiteral("settingsActionButton"));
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
            _fx.stub->seed(kTenant, QStringLiteral("voiture_documents"),
                           QJsonObject{{"voiture", "/api/voitures/1"}, {"typeDocument", i == 0 ? "Assurance" : "Vignette"},
                                       {"filePath", "/uploads/x.pdf"},
                                       {"dateExpiration", QDate::currentDate().addDays(2 + i).toString(Qt::ISODate)}});

        // A first payment this month for the chart.
        _fx.stub->seed(kTenant, QStringLiteral("paiements"),
                       QJsonObject{{"montant", "800.00"}, {"datePaiement", QDate::currentDate().toString(Qt::ISODate)}});

        // The panels replace the onboarding.
        tap(QStringLiteral("adminBarItem0"));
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
        double month = 0;
        for (const QVariant &point : controller()->revenue().value(QStringLiteral("points")).toList()) {
            if (point.toMap().value(QStringLiteral("y")).toDouble() == 800)
                month = point.toMap().value(QStringLiteral("x")).toDouble();
        }
        QVERIFY(month > 0);
        QMetaObject::invokeMethod(dots, "hovered", Q_ARG(QPointF, QPointF(month, 800)), Q_ARG(bool, true));
        QTRY_VERIFY(shown(QStringLiteral("revenueTooltip")));
        QCOMPARE(find(window(), QStringLiteral("revenueTooltipAmount"))->property("text").toString(), QStringLiteral("800\u00a0DH"));
        QVERIFY(shown(QStringLiteral("revenueTouchLine")));

        // A car opened from the papers' sheet, above it; back returns to the sheet.
        auto *panel = find(window(), QStringLiteral("alertsPanelWide"));
        QVERIFY(panel);
        QTRY_VERIFY(shows(find(panel, QStringLiteral("seeAll0"))));
        click(window(), find(panel, QStringLiteral("seeAll0")));
        QTRY_VERIFY(shown(QStringLiteral("alertSheetPage")));
        QVERIFY(TestWaits::stackSettled(window()));
        QTRY_VERIFY(find(window(), QStringLiteral("alertSheetRow0")));
        tap(QStringLiteral("alertSheetRow0"));
        QTRY_VERIFY(shown(QStringLiteral("voitureDetailsView")));
        QTRY_COMPARE(find(window(), QStringLiteral("carPageTitle"))->property("text").toString(), QStringLiteral("12345-A-6 - #1"));
        QVERIFY(Navigator::instance().back());
        QTRY_VERIFY(shown(QStringLiteral("alertSheetPage")));
        QVERIFY(Navigator::instance().back());
        QTRY_VERIFY(!shown(QStringLiteral("alertSheetPage")));

        // A change logged by the server reaches the live feed at the next poll (shortened here).
        QVERIFY(!shown(QStringLiteral("feedEntry0")) || find(find(window(), QStringLiteral("feedEntry0")), QStringLiteral("feedTitle"))
                                                              ->property("text").toString() != QStringLiteral("Voiture modifiée"));
        _fx.stub->seed(kTenant, QStringLiteral("audit_logs"),
                       QJsonObject{{"action", "UPDATE"}, {"tableName", "Voiture"}, {"entityId", 1}, {"description", "Voiture modifiée"},
                                   {"userName", "Sara"}, {"createdAt", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}});
        // The instance the dashboard's feed follows.
        AuditLogController *audit = controller()->pollingAuditLog();
        QVERIFY(audit);
        audit->stopPolling();
        audit->setPollingPeriodMs(100);
        audit->startPolling();
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->feedEntries().isEmpty()
                                 && controller()->feedEntries().first().toMap().value(QStringLiteral("title")).toString() == QStringLiteral("Voiture modifiée"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(find(window(), QStringLiteral("feedEntry0")) && find(find(window(), QStringLiteral("feedEntry0")), QStringLiteral("feedTitle"))
                                                                                 ->property("text").toString() == QStringLiteral("Voiture modifiée"), 10000);
        audit->stopPolling();
        QVERIFY(_fx.app->screenshot(QStringLiteral("walk-dashboard-feed-light-fr")));

        // The narrow layout.
        window()->resize(480, 1400);
        QTRY_VERIFY(shown(QStringLiteral("dashboardNarrowLayout")));
        screenshots(QStringLiteral("narrow"));
    }
};

QTEST_MAIN(TestDashboardWalk)
#include "tst_dashboard_walk.moc"
