#include "api_stub/stub_fleet_routes.h"
#include "controllers/admin/admin_nav_controller.h"
#include "controllers/voiture/voiture_controller.h"
#include "core/navigator.h"
#include "core/theme_config.h"
#include "stubbed_app.h"
#include "test_waits.h"
#include "../layout/layout_test_support.h"

#include <QJsonArray>
#include <functional>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

using layout_test::click;
using layout_test::shows;

namespace {

/// Depth-first: an item's visual children, then the QObject children that are not items
/// (popups and sheets); each object is visited once.
QObject *find(QObject *root, const QString &objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems()) {
            if (QObject *found = find(child, objectName))
                return found;
        }
    }
    for (QObject *child : root->children()) {
        if (qobject_cast<QQuickItem *>(child))
            continue;
        if (QObject *found = find(child, objectName))
            return found;
    }
    return nullptr;
}

QObject *find(QQuickWindow *window, const QString &objectName)
{
    return window ? find(window->contentItem(), objectName) : nullptr;
}

const QString kTenant = QStringLiteral("FV01");
}

class TestFleetViews : public QObject
{
    Q_OBJECT

private:
    StubbedApp _fx;

    /// The program showing the administrator layout on the settings page, with a few cars.
    bool open(QSize size = {1280, 800}, const QVariantMap &prefs = {}, const QVariant &pendingArgs = {})
    {
        auto stub = std::make_unique<ApiStub>();
        if (!stub->start())
            return false;
        installFleetRoutes(*stub);
        const auto car = [&](const QString &plate, const QString &statut, double price) {
            return stub->seed(kTenant, QStringLiteral("voitures"),
                              QJsonObject{{"matricule", plate}, {"marque", "Dacia"}, {"modele", "Logan"},
                                          {"prixParJour", price}, {"statut", statut}, {"km", 45000}});
        };
        const qint64 first = car(QStringLiteral("AB-123"), QStringLiteral("Disponible"), 300);
        car(QStringLiteral("CD-456"), QStringLiteral("Louée"), 249.5);
        car(QStringLiteral("EF-789"), QStringLiteral("Maintenance"), 400);
        // More than a page: the fleet's refresh then has a next page to fetch.
        for (int i = 0; i < 14; ++i)
            car(QStringLiteral("ZZ-%1").arg(i), QStringLiteral("Disponible"), 200);
        stub->seed(kTenant, QStringLiteral("voiture_documents"),
                   QJsonObject{{"voiture", QStringLiteral("/api/voitures/%1").arg(first)}, {"typeDocument", "Assurance"},
                               {"filePath", "/uploads/assurance.pdf"},
                               {"dateExpiration", QDate::currentDate().addDays(5).toString(Qt::ISODate)}});
        stub->seed(kTenant, QStringLiteral("societe_configs"),
                   QJsonObject{{"nom", "Atlas Cars"}, {"adresse", "12 rue Atlas"}, {"telephone", ""}});
        QVariantMap preferences = prefs;
        preferences.insert(QStringLiteral("societe_code"), kTenant);
        const QString token = stub->issueToken(kTenant, QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, 3600);
        if (!_fx.startWith(std::move(stub), preferences, token, true, size))
            return false;
        if (pendingArgs.isValid()) {
            // Registered before the layout: the layout keeps this one, its arguments pending.
            auto *nav = Registry::instance().put(std::make_unique<AdminNavController>());
            nav->setNavArguments(pendingArgs);
            nav->changeIndex(AdminNavController::Settings, pendingArgs);
        }
        if (!Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")))
            return false;
        if (!QTest::qWaitFor([&] { return find(window(), QStringLiteral("settingsMainView")) != nullptr; }, 30000))
            return false;
        if (!pendingArgs.isValid())
            nav()->changeIndex(AdminNavController::Settings);
        return TestWaits::stackSettled(window()) && QTest::qWaitFor([&] { return shows(page()); }, 30000);
    }

    [[nodiscard]] QQuickWindow *window() const { return _fx.app->window(); }
    [[nodiscard]] AdminNavController *nav() const { return Registry::instance().find<AdminNavController>(); }
    [[nodiscard]] VoitureController *cars() const { return Registry::instance().find<VoitureController>(); }
    [[nodiscard]] QObject *page() const { return find(window(), QStringLiteral("settingsMainView")); }
    [[nodiscard]] int tab() const { return find(window(), QStringLiteral("settingsTabBar"))->property("currentIndex").toInt(); }
    [[nodiscard]] QString text(const QString &name) const
    {
        QObject *item = find(window(), name);
        return item ? item->property("text").toString() : QString();
    }
    bool carsLoaded() const
    {
        return QTest::qWaitFor([this] { return cars() && cars()->allItems().size() == 14 && !cars()->isLoading(); }, 30000);
    }
    void showTab(int index)
    {
        find(window(), QStringLiteral("settingsTabBar"))->setProperty("currentIndex", index);
    }

private slots:
    void init() { ThemeConfig::instance().setMode(ThemeConfig::Light); }
    void cleanup()
    {
        Navigator::instance().reset();
        Registry::instance().clear();
        _fx.stop();
        ThemeConfig::instance().setMode(ThemeConfig::System);
    }

    void tabIndexArgument_data()
    {
        QTest::addColumn<QVariant>("atStart");
        QTest::addColumn<QVariant>("later");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("cleared");
        const auto args = [](const char *key, int value) { return QVariant(QVariantMap{{QString::fromLatin1(key), value}}); };
        QTest::addRow("at start") << args("tabIndex", 4) << QVariant() << 4 << true;
        QTest::addRow("later") << QVariant() << args("tabIndex", 3) << 3 << true;
        QTest::addRow("same tab") << QVariant() << args("tabIndex", 0) << 0 << true;
        QTest::addRow("no key") << QVariant() << args("rental_id", 5) << 0 << false;
        QTest::addRow("out of range") << QVariant() << args("tabIndex", 7) << 0 << true;
    }
    void tabIndexArgument()
    {
        QFETCH(QVariant, atStart);
        QFETCH(QVariant, later);
        QFETCH(int, tab);
        QFETCH(bool, cleared);
        QVERIFY(open({1280, 800}, {}, atStart));
        if (later.isValid())
            nav()->changeIndex(AdminNavController::Settings, later);
        QTRY_COMPARE(this->tab(), tab);
        QTRY_COMPARE(nav()->navArguments().isValid(), !cleared);
    }

    void buttonFollowsTheSettledTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("label"); // empty: no button
        QTest::addRow("fleet") << 0 << "Nouveau Véhicule";
        QTest::addRow("audit") << 3 << "";
        QTest::addRow("company") << 4 << "Enregistrer";
    }
    void buttonFollowsTheSettledTab()
    {
        QFETCH(int, tab);
        QFETCH(QString, label);
        QVERIFY(open());
        showTab(tab);
        QObject *button = find(window(), QStringLiteral("settingsActionButton"));
        QVERIFY(button);
        QTRY_COMPARE(shows(button), !label.isEmpty());
        QTRY_COMPARE(page()->property("settledTab").toInt(), tab);
        if (!label.isEmpty())
            QCOMPARE(button->property("label").toString(), label);
    }

    void refreshReloadsTheVisibleTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("path");
        QTest::addRow("fleet: next page") << 0 << "/api/voitures";
        QTest::addRow("audit") << 3 << "/api/audit_logs";
        QTest::addRow("company") << 4 << "/api/societe_configs";
    }
    void refreshReloadsTheVisibleTab()
    {
        QFETCH(int, tab);
        QFETCH(QString, path);
        QVERIFY(open());
        QVERIFY(carsLoaded());
        showTab(tab);
        QTRY_COMPARE(page()->property("settledTab").toInt(), tab);
        QVERIFY(QTest::qWaitFor([&] { return !cars()->displayedItems()->isFetching(); }));
        _fx.stub->clearRequests();
        QMetaObject::invokeMethod(page(), "handleRefresh");
        QTRY_VERIFY(!_fx.requestsTo(path, QStringLiteral("GET")).isEmpty());
        if (tab == 0)
            QCOMPARE(_fx.requestsTo(path, QStringLiteral("GET")).first().queryValue(QStringLiteral("page")), QStringLiteral("2"));
        const QStringList others{QStringLiteral("/api/voitures"), QStringLiteral("/api/audit_logs"), QStringLiteral("/api/societe_configs")};
        for (const QString &other : others) {
            if (other != path)
                QVERIFY2(_fx.requestsTo(other, QStringLiteral("GET")).isEmpty(), qPrintable(other));
        }
    }

    void carFormOpensEmptyOrWithTheCar()
    {
        QVERIFY(open());
        QVERIFY(carsLoaded());
        cars()->editCar(cars()->allItems().first());
        // "Nouveau Véhicule" after an edit: empty fields, switch on.
        click(window(), find(window(), QStringLiteral("settingsActionButton")));
        QTRY_VERIFY(shows(find(window(), QStringLiteral("carFormSheet"))->property("contentItem").value<QQuickItem *>()));
        QCOMPARE(text(QStringLiteral("carFormTitle")), QStringLiteral("Nouveau Véhicule"));
        QCOMPARE(cars()->prix(), QString());
        QVERIFY(cars()->isRentable());
        QMetaObject::invokeMethod(find(window(), QStringLiteral("carFormSheet")), "close");
        QTRY_VERIFY(!find(window(), QStringLiteral("carFormSheet"))->property("visible").toBool());
        // The card's edit icon: the car's values and the edit heading.
        click(window(), find(window(), QStringLiteral("carCardEdit")));
        QTRY_VERIFY(find(window(), QStringLiteral("carFormSheet"))->property("visible").toBool());
        QCOMPARE(text(QStringLiteral("carFormTitle")), QStringLiteral("Modifier le Véhicule"));
        QCOMPARE(find(window(), QStringLiteral("carFormPrix"))->property("text").toString(), QStringLiteral("300.0"));
        QVERIFY(_fx.app->screenshot(QStringLiteral("CarFormSheet-light-fr")));
    }

    void deleteDialogNoSendsNothing()
    {
        QVERIFY(open());
        QVERIFY(carsLoaded());
        click(window(), find(window(), QStringLiteral("carCardDelete")));
        QObject *dialog = find(window(), QStringLiteral("fleetDeleteDialog"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("message").toString(), QStringLiteral("Êtes-vous sûr de vouloir supprimer Dacia Logan (AB-123) ?"));
        QObject *no = nullptr;
        for (QObject *candidate : dialog->findChildren<QObject *>(QStringLiteral("confirmDialogCancel")))
            no = candidate;
        if (!no)
            no = find(window(), QStringLiteral("confirmDialogCancel"));
        QVERIFY(no);
        QCOMPARE(no->property("text").toString(), QStringLiteral("NON"));
        click(window(), no);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QVERIFY(TestWaits::letTimersDueWithin(0));
        QVERIFY(_fx.requestsTo(QStringLiteral("/api/voitures/1"), QStringLiteral("DELETE")).isEmpty());
    }

    void carPageShowsTheCarAndItsFiles()
    {
        QVERIFY(open());
        QVERIFY(carsLoaded());
        click(window(), find(window(), QStringLiteral("carCard_1")));
        QTRY_VERIFY(find(window(), QStringLiteral("voitureDetailsView")));
        QVERIFY(TestWaits::stackSettled(window()));
        QTRY_COMPARE(text(QStringLiteral("carPageTitle")), QStringLiteral("AB-123 - #1"));
        QObject *deposit = find(window(), QStringLiteral("carDeposit"));
        QVERIFY(deposit);
        QCOMPARE(deposit->property("value").toString(), QStringLiteral("0.0 DH"));
        QCOMPARE(find(window(), QStringLiteral("carDailyPrice"))->property("value").toString(), QStringLiteral("300.0 DH"));
        QVERIFY(_fx.app->screenshot(QStringLiteral("VoitureDetailsView-light-fr")));

        // An image path in capitals opens the zoomable view; a PDF or no extension, the placeholder.
        QObject *view = find(window(), QStringLiteral("voitureDetailsView"));
        for (const auto &[path, image] : {std::pair{QStringLiteral("/uploads/A.PNG"), true},
                                         std::pair{QStringLiteral("/uploads/a.pdf"), false},
                                         std::pair{QStringLiteral("/uploads/noext"), false}}) {
            QMetaObject::invokeMethod(view, "showFullScreen", Q_ARG(QVariant, path));
            QObject *fileView = find(window(), QStringLiteral("storedFileView"));
            QTRY_VERIFY(fileView->property("opened").toBool());
            QCOMPARE(shows(find(window(), QStringLiteral("storedFileImage"))), image);
            QCOMPARE(shows(find(window(), QStringLiteral("networkPdfPlaceholder"))), !image);
            QMetaObject::invokeMethod(fileView, "close");
            QTRY_VERIFY(!fileView->property("visible").toBool());
        }
        // The documents tab: the car's one group.
        find(window(), QStringLiteral("carPageTabs"))->setProperty("currentIndex", 2);
        QTRY_VERIFY(shows(find(window(), QStringLiteral("carDocumentGroup0"))));
        QVERIFY(_fx.app->screenshot(QStringLiteral("VoitureDetailsView-documents-light-fr")));
    }

    void unknownCarShowsRetry()
    {
        QVERIFY(open());
        QVERIFY(carsLoaded());
        cars()->openCar(99); // the way the dashboard and the audit log open a car
        QTRY_VERIFY(shows(find(window(), QStringLiteral("carPageRetry"))));
        QCOMPARE(text(QStringLiteral("carPageTitle")), QStringLiteral("Erreur"));
    }

    void tableShowsItsHeadingRow()
    {
        QVERIFY(open());
        QVERIFY(carsLoaded());
        cars()->toggleViewMode();
        QTRY_VERIFY(shows(find(window(), QStringLiteral("fleetTable"))));
        auto *heading = qobject_cast<QQuickItem *>(find(window(), QStringLiteral("fleetTableHeading")));
        QVERIFY(heading);
        QTRY_VERIFY(shows(heading));
        QStringList titles;
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            if (item->objectName() == QLatin1String("fleetTableHeadingCell") && shows(item))
                titles << item->property("text").toString();
            for (QQuickItem *child : item->childItems())
                collect(child);
        };
        QTRY_VERIFY((titles.clear(), collect(heading), !titles.isEmpty()));
        QCOMPARE(titles.first(), QStringLiteral("ID"));
        QVERIFY(titles.contains(QStringLiteral("Véhicule")));
        QCOMPARE(titles.last(), QStringLiteral("Actions"));
        // The rows start under the heading, not behind it.
        auto *rows = qobject_cast<QQuickItem *>(find(window(), QStringLiteral("fleetTableRows")));
        QVERIFY(rows);
        QVERIFY(rows->y() >= heading->y() + heading->height());
    }

    void nextPageShowsItsSpinnerUnderTheList_data()
    {
        QTest::addColumn<bool>("table");
        QTest::addRow("cards") << false;
        QTest::addRow("table") << true;
    }
    void nextPageShowsItsSpinnerUnderTheList()
    {
        QFETCH(bool, table);
        QVERIFY(open());
        QVERIFY(carsLoaded());
        if (table)
            cars()->toggleViewMode();
        QTRY_VERIFY(shows(find(window(), table ? QStringLiteral("fleetTable") : QStringLiteral("fleetCards"))));
        QVERIFY(!shows(find(window(), QStringLiteral("fleetLoadingMore"))));
        // Held by the server: the spinner shows until the page arrives.
        _fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), QStringLiteral("/api/voitures"), 400));
        cars()->loadMore();
        QTRY_VERIFY(shows(find(window(), QStringLiteral("fleetLoadingMore"))));
        QTRY_COMPARE(cars()->allItems().size(), 17);
        QTRY_VERIFY(!shows(find(window(), QStringLiteral("fleetLoadingMore"))));
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("table");
        for (const bool dark : {false, true}) {
            for (const char *language : {"fr", "ar"}) {
                const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
                QTest::addRow("fleet wide %s %s", qPrintable(theme), language)
                    << QStringLiteral("SettingsMainView-fleet-%1-%2").arg(theme, language) << dark << language << QSize(1280, 800) << 0 << false;
                QTest::addRow("fleet narrow %s %s", qPrintable(theme), language)
                    << QStringLiteral("SettingsMainView-fleet-narrow-%1-%2").arg(theme, language) << dark << language << QSize(390, 780) << 0 << false;
                QTest::addRow("company %s %s", qPrintable(theme), language)
                    << QStringLiteral("SocieteConfigSection-%1-%2").arg(theme, language) << dark << language << QSize(1280, 800) << 4 << false;
            }
        }
        QTest::addRow("table") << QStringLiteral("SettingsMainView-table-light-fr") << false << QStringLiteral("fr") << QSize(1280, 800) << 0 << true;
    }
    void screenshots()
    {
        QFETCH(QString, name);
        QFETCH(bool, dark);
        QFETCH(QString, language);
        QFETCH(QSize, size);
        QFETCH(int, tab);
        QFETCH(bool, table);
        ThemeConfig::instance().setMode(dark ? ThemeConfig::Dark : ThemeConfig::Light);
        QVERIFY(open(size, {{QStringLiteral("language_code"), language}}));
        QVERIFY(carsLoaded());
        if (table)
            cars()->toggleViewMode();
        showTab(tab);
        QTRY_COMPARE(page()->property("settledTab").toInt(), tab);
        QVERIFY(_fx.app->screenshot(name));
    }
};

QTEST_MAIN(TestFleetViews)
#include "tst_fleet_views.moc"
