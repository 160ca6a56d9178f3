/*
 * Drives the offline screen against a stub server that lives in the test process, first as a lone
 * item laid over the window, then inside the administrator layout. A case builds its settings,
 * starts a TestApp with them, clicks the QML items it looks up, and compares the texts, the stored
 * settings and the services afterwards. The stub is started once and shared by the cases, while
 * the navigator, the registry and the theme are process-wide and are put back after every row.
 * Signed-in cases depend on order: the token has to be in the store before the program starts.
 */
#include "controllers/admin/admin_nav_controller.h"
#include "core/api_client.h"
#include "api_stub/api_stub.h"
#include "core/app_error.h"
#include "core/localization/app_translations.h"
#include "data/repositories/auth_service.h"
#include "data/repositories/base_repository.h"
#include "core/services/data_refresh_service.h"
#include "layout_test_support.h"
#include "core/navigator.h"
#include "core/services/network_state_controller.h"
#include "core/registry.h"
#include "core/settings_service.h"
#include "test_app.h"
#include "core/theme_config.h"

#include <QQmlComponent>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML module needs this reference, or the linker may drop its plugin and the
// module would not be found at run time.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

using namespace layout_test;

namespace {

// The stub's account, its seeded car, the issued token and the societe_code setting all use this
// one value, so they have to change together.
const QString kTenant = QStringLiteral("ZT01");
// The text expected when the view gets an empty message. It is the same for both languages: the
// French row with no message expects this Arabic sentence too.
const QString kNoServer = QStringLiteral("تعذر الاتصال بالخادم. تحقق من اتصالك بالإنترنت.");

// A null object gives an empty string, so a missing item fails a comparison with real text and
// does not crash the test.
QString textOf(QObject *object)
{
    return object ? object->property("text").toString() : QString();
}

/// A local port where nothing listens: connections are refused at once.
quint16 closedPort()
{
    // With no port given, the system picks a free one. The number is read while the server still
    // listens, and the server's destructor then closes the socket as the function returns.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

/// One read of the cars through the base repository; nullopt when it failed (waitFor cannot carry
/// an exception out).
QCoro::Task<std::optional<QJsonValue>> readCars(BaseRepository &repository)
{
    // The repository is taken by reference and used across a suspension, so it has to outlive the
    // task. The caller ensures that by blocking in waitFor until the task ends.
    ApiClient *api = repository.apiClient();
    try {
        // The co_await has to stay inside the try: a failed request throws when the awaited task
        // resumes here, not when the task is created.
        co_return co_await repository.handleError([api] { return api->get(QStringLiteral("/api/voitures")); },
                                                  QStringLiteral("VoitureRepository.getVoitures"));
    } catch (const AppError &) {
        co_return std::nullopt;
    }
}

} // namespace

class TestOfflineView : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase() and kept for the whole run. Accounts and seeded rows stay
    // from case to case, and cleanup() empties just the list of recorded requests.
    ApiStub _stub;

    // The keys are the names under which the program stores its settings, and
    // serverSettingsDialog() reads the same names back from the preferences file. The port is
    // passed as text.
    QVariantMap preferences(quint16 port, const QString &language = QStringLiteral("fr"),
                            const QString &protocol = QStringLiteral("http")) const
    {
        return {{"server_ip", "127.0.0.1"},
                {"server_port", QString::number(port)},
                {"server_protocol", protocol},
                {"societe_code", kTenant},
                {"language_code", language}};
    }

    /// The program started with a signed-in administrator.
    std::unique_ptr<TestApp> startSignedIn(const QVariantMap &prefs, QSize size = {1280, 800})
    {
        auto app = std::make_unique<TestApp>(prefs);
        // The token comes straight from the stub object, with no login request. A case can
        // therefore be signed in even when its settings point at a port where no server answers.
        const QString token = _stub.issueToken(kTenant, "admin", {"ROLE_ADMIN"}, 3600);
        // Written before start(), so that the session is already stored when the program comes up.
        // The check below expects AuthService to have picked it up by the time start() returns.
        QCoro::waitFor(app->tokenStore()->write(QStringLiteral("jwt_token"), token));
        // The registry is asked only once start() has succeeded. Failure is reported as nullptr
        // because QVERIFY returns without a value and cannot be used in a function that returns
        // one; callers verify the pointer.
        if (!app->start(size) || !Registry::instance().find<AuthService>()->isLoggedIn())
            return nullptr;
        return app;
    }

    /// An offline screen on its own, over the whole window.
    static std::unique_ptr<QQuickItem> createView(TestApp &app, const QString &message)
    {
        // The caller owns the returned item and declares it after the app, so it is destroyed
        // before the engine and the window it is shown in.
        QQmlComponent component(app.engine(), QUrl(QStringLiteral("qrc:/Zorlen/ui/widgets/app_widgets/AppOfflineView.qml")));
        QQuickItem *root = app.window()->contentItem();
        // Initial properties are set before the component completes, so its bindings see the
        // message and settings from the start. The high z lifts the view above its siblings. Width
        // and height are copied once here and do not follow a later resize.
        std::unique_ptr<QObject> view(component.createWithInitialProperties(
            {{"message", message}, {"parent", QVariant::fromValue(root)}, {"z", 1000},
             {"settings", QVariant::fromValue(Registry::instance().find<SettingsService>())},
             {"width", root->width()}, {"height", root->height()}}));
        // Creation yields null when the QML does not load. The component's own errors are printed,
        // since the caller's QVERIFY would just say that the view is null.
        if (!view)
            qWarning().noquote() << component.errorString();
        return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem *>(view.release()));
    }

    /// The layout shown and then marked offline.
    static bool openOfflineLayout(TestApp &app, const QString &message)
    {
        // Goes offline by telling the controller directly, so no request has to fail. The result
        // is false when either wait runs out.
        Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard"));
        QObject *stack = find(app.window(), QStringLiteral("navigatorStack"));
        // The bottom bar is looked up again on every poll because it may not be built yet. The
        // stack is looked up once, so it must exist by now. Waiting until it is no longer busy
        // keeps the switch to offline out of a running page transition.
        if (!QTest::qWaitFor([&] { return find(app.window(), "adminBottomBar") && !stack->property("busy").toBool(); }))
            return false;
        Registry::instance().find<NetworkStateController>()->setOffline(message);
        return QTest::qWaitFor([&] { return shows(find(app.window(), "adminOfflineView")); });
    }

private slots:
    void initTestCase()
    {
        // The stub has to be running before any case builds its preferences, because they take the
        // port from it.
        QVERIFY(_stub.start());
        _stub.addUser(kTenant, "admin", "secret", {"ROLE_ADMIN"});
        _stub.seed(kTenant, "voitures", {{"marque", "Dacia"}, {"modele", "Logan"}});
    }

    void init()
    {
        ThemeConfig::instance().setMode(ThemeConfig::Light);
    }

    // Runs after the test function has returned, so its local app and view are already destroyed.
    void cleanup()
    {
        Navigator::instance().reset();
        Registry::instance().clear();
        // Objects released with deleteLater() normally go when the event loop next handles them.
        // Delivering those events here destroys them now, so they cannot act during the next row.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ThemeConfig::instance().setMode(ThemeConfig::System);
        // Keeps lastRequest() in a later case from returning a request made by an earlier one.
        _stub.clearRequests();
    }

    // Language and message vary separately. With "fr" and an empty message the labels are French
    // while the message is the Arabic default; with "fr" and a given message that text appears
    // unchanged.
    void texts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::addRow("French, no message: the Arabic default") << "fr" << "" << kNoServer;
        QTest::addRow("French, the failure's message") << "fr" << "Délai de connexion dépassé"
                                                       << "Délai de connexion dépassé";
        QTest::addRow("Arabic, no message") << "ar" << "" << kNoServer;
    }
    void texts()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        TestApp app(preferences(_stub.port(), language));
        QVERIFY(app.start());
        // Created after start(), because it needs the window's content item and the registered
        // SettingsService.
        auto view = createView(app, message);
        QVERIFY(view);
        QQuickWindow *window = app.window();

        // Written out here, not read from the program's own table: a wrong entry there must fail.
        const bool ar = language == "ar";
        QCOMPARE(textOf(find(window, "offlineOops")), ar ? QStringLiteral("أوبس!") : QStringLiteral("OUPS !"));
        QCOMPARE(textOf(find(window, "offlineTitle")),
                 ar ? QStringLiteral("غير متصل بالشبكة!") : QStringLiteral("Hors Ligne !"));
        QCOMPARE(textOf(find(window, "offlineMessage")), shown);
        QCOMPARE(textOf(find(window, "offlineRetryButton")),
                 ar ? QStringLiteral("إعادة المحاولة") : QStringLiteral("Réessayer"));
        QCOMPARE(textOf(find(window, "offlineServerSettingsButton")),
                 ar ? QStringLiteral("إعدادات الخادم") : QStringLiteral("Paramètres du serveur"));
        // The card never grows past 450 and stays inside the window.
        auto *card = findAs<QQuickItem>(window, "offlineCard");
        QVERIFY(card->width() <= 450);
        // The card's left edge in scene coordinates; a negative x would mean it sticks out of the
        // window.
        QVERIFY(card->mapToScene({0, 0}).x() >= 0);
    }

    void retryRunsTheGivenAction()
    {
        TestApp app(preferences(_stub.port()));
        QVERIFY(app.start());
        auto view = createView(app, {});
        QVERIFY(view);
        // The signal is declared in QML and has no C++ member to point at, so the spy needs the
        // string form.
        QSignalSpy retries(view.get(), SIGNAL(retry()));
        click(app.window(), find(app.window(), "offlineRetryButton"));
        QTRY_COMPARE(retries.count(), 1);
        // A second click shows that the button still works after it has been used once.
        click(app.window(), find(app.window(), "offlineRetryButton"));
        QTRY_COMPARE(retries.count(), 2);
    }

    // An empty host, port or protocolPart means that the field is left as the dialog filled it.
    // The saved columns hold what must be in force afterwards, and retries how often the view has
    // asked for a retry.
    void serverSettingsDialog_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("protocolPart");
        QTest::addColumn<QString>("leaveBy");
        QTest::addColumn<QString>("savedHost");
        QTest::addColumn<QString>("savedPort");
        QTest::addColumn<QString>("savedProtocol");
        QTest::addColumn<int>("retries");
        QTest::addRow("saved unchanged: retries at once")
            << "" << "" << "" << "save" << "127.0.0.1" << "9443" << "https" << 1;
        QTest::addRow("saved with blanks trimmed and http chosen")
            << "  10.0.0.7 " << " 8000 " << "protocolHttp" << "save" << "10.0.0.7" << "8000" << "http" << 1;
        // The host is one blank because an empty string would mean "do not touch". The blank is
        // typed, trimmed on saving, and stored as an empty host.
        QTest::addRow("an empty host is saved as typed")
            << " " << "8000" << "" << "save" << "" << "8000" << "https" << 1;
        // Values that differ from the stored ones are typed first, so a dialog that saved on
        // closing would be caught. The next row does the same for a tap outside.
        QTest::addRow("closed: nothing changes")
            << "10.0.0.7" << "8000" << "protocolHttp" << "close" << "127.0.0.1" << "9443" << "https" << 0;
        QTest::addRow("tapped outside: nothing changes")
            << "10.0.0.7" << "8000" << "protocolHttp" << "outside" << "127.0.0.1" << "9443" << "https" << 0;
    }
    void serverSettingsDialog()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, protocolPart);
        QFETCH(QString, leaveBy);
        QFETCH(QString, savedHost);
        QFETCH(QString, savedPort);
        QFETCH(QString, savedProtocol);
        QFETCH(int, retries);

        // Port and protocol differ from the typed 8000 and from http, so a row can tell a kept
        // value from a changed one.
        auto app = startSignedIn(preferences(9443, "fr", "https"));
        QVERIFY(app);
        QQuickWindow *window = app->window();
        auto view = createView(*app, {});
        QVERIFY(view);
        QSignalSpy retrySpy(view.get(), SIGNAL(retry()));
        auto *settings = Registry::instance().find<SettingsService>();
        // Looked up before the first click: the dialog object already exists while closed, and the
        // same object is used again when it is reopened below.
        QPointer<QObject> dialog = find(window, "offlineSettingsDialog");

        click(window, find(window, "offlineServerSettingsButton"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        // Filled from the settings in force.
        QCOMPARE(textOf(find(window, "serverIpField")), QStringLiteral("127.0.0.1"));
        QCOMPARE(textOf(find(window, "serverPortField")), QStringLiteral("9443"));
        QCOMPARE(find(window, "protocolHttps")->property("selected").toBool(), true);
        QCOMPARE(find(window, "protocolHttp")->property("selected").toBool(), false);

        if (!host.isEmpty())
            find(window, "serverIpField")->setProperty("text", host);
        if (!port.isEmpty())
            find(window, "serverPortField")->setProperty("text", port);
        if (!protocolPart.isEmpty()) {
            click(window, find(window, protocolPart));
            // The choice has to be taken over before the dialog is left, or saving could still see
            // the old protocol.
            QTRY_VERIFY(find(window, protocolPart)->property("selected").toBool());
        }
        // Any value other than "save" and "close" ends in a click outside the dialog.
        if (leaveBy == "save")
            click(window, find(window, "offlineDialogSave"));
        else if (leaveBy == "close")
            click(window, find(window, "offlineDialogClose"));
        else
            clickOutside(window);

        // Waiting for the dialog to disappear comes first, because the comparisons below do not
        // wait. It also gives meaning to an expected count of 0, which would hold trivially before
        // the click had been handled.
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(retrySpy.count(), retries);
        QCOMPARE(settings->serverIp(), savedHost);
        QCOMPARE(settings->serverPort(), savedPort);
        QCOMPARE(settings->protocol(), savedProtocol);
        // A separate QSettings on the preferences file checks what was stored, beyond the values
        // the service holds in memory.
        const QSettings stored(app->preferencesPath(), QSettings::IniFormat);
        QCOMPARE(stored.value("server_ip").toString(), savedHost);
        QCOMPARE(stored.value("server_port").toString(), savedPort);
        QCOMPARE(stored.value("server_protocol").toString(), savedProtocol);
        // The company code and the session stay.
        QCOMPARE(settings->societeCode(), kTenant);
        QCOMPARE(stored.value("societe_code").toString(), kTenant);
        QVERIFY(Registry::instance().find<AuthService>()->isLoggedIn());
        QVERIFY(QCoro::waitFor(app->tokenStore()->read(QStringLiteral("jwt_token"))).has_value());
        // The client follows the saved address.
        QCOMPARE(Registry::instance().find<ApiClient>()->baseUrl().toString(), settings->baseUrl());

        // Reopening shows the stored values again, not what was typed before.
        click(window, find(window, "offlineServerSettingsButton"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(textOf(find(window, "serverIpField")), savedHost);
        QCOMPARE(textOf(find(window, "serverPortField")), savedPort);
        // In the "closed" row http was selected but https stayed stored, so the reopened dialog
        // must show http as not selected.
        QCOMPARE(find(window, "protocolHttp")->property("selected").toBool(), savedProtocol == "http");
    }

    void lostServerIsFoundAgainThroughTheDialog()
    {
        // The stored address is wrong: the first request gets no answer.
        auto app = startSignedIn(preferences(closedPort()));
        QVERIFY(app);
        QQuickWindow *window = app->window();
        Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard"));
        auto *api = Registry::instance().find<ApiClient>();
        auto *network = Registry::instance().find<NetworkStateController>();
        auto *refresh = Registry::instance().find<DataRefreshService>();
        // Uses the program's own ApiClient, so the read at the end goes through the address saved
        // in the dialog.
        BaseRepository repository(api);

        // The layout's own first loads find no server.
        QTRY_VERIFY(network->isOffline());
        QTRY_VERIFY(shows(find(window, "adminOfflineView")));
        QObject *stack = find(window, "navigatorStack");
        // The button inside the layout is clicked next, so the page transition has to be over
        // first.
        QTRY_VERIFY(!stack->property("busy").toBool());
        QTRY_VERIFY(!shows(find(window, "adminBottomBar")));
        // Compared with the controller's text and not a fixed one, so the check holds whatever
        // wording the failure produced.
        QCOMPARE(textOf(find(window, "offlineMessage")), network->offlineMessage());

        // Point the client at the running server and retry from the dialog.
        QObject *dialog = find(window, "offlineSettingsDialog");
        click(window, find(window, "offlineServerSettingsButton"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        find(window, "serverPortField")->setProperty("text", QString::number(_stub.port()));
        // Read before saving, because the retry raises this counter.
        const int rentalsBefore = refresh->rentalUpdates();
        click(window, find(window, "offlineDialogSave"));

        QTRY_VERIFY(!network->isOffline());
        // Not a waiting check: the refresh has to be counted by the time the state is online
        // again. One retry means exactly one step, so a count of 5 before must be 6 now, not 7.
        QCOMPARE(refresh->rentalUpdates(), rentalsBefore + 1);
        QTRY_VERIFY(shows(find(window, "adminBottomBar")));
        // Recovery happens in place, without sending the user to another route.
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"));

        // The next request reaches the server with the session and the company code.
        const std::optional<QJsonValue> body = QCoro::waitFor(readCars(repository));
        // A failed read gives nullopt, so has_value() is tested before the body is looked into.
        QVERIFY(body.has_value() && body->isObject());
        const StubRequest sent = _stub.lastRequest();
        QCOMPARE(sent.path, QStringLiteral("/api/voitures"));
        QCOMPARE(sent.header("X-Societe-Code"), kTenant);
        QVERIFY(sent.header("Authorization").startsWith(QLatin1String("Bearer ")));
    }

    // The loops give two rows for each pair of theme and language, eight in all, and two single
    // rows follow. For dark and "ar" the suffix is "dark-ar" and the dialog picture is named
    // "AppOfflineView-dialog-narrow-dark-ar".
    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<QString>("name");
        for (const bool dark : {false, true}) {
            for (const char *language : {"fr", "ar"}) {
                const QString suffix = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", language);
                QTest::addRow("%s", qPrintable("screen " + suffix))
                    << dark << QString::fromLatin1(language) << QSize(1280, 800) << false
                    << QStringLiteral("AppOfflineView-") + suffix;
                QTest::addRow("%s", qPrintable("narrow dialog " + suffix))
                    << dark << QString::fromLatin1(language) << QSize(390, 780) << true
                    << QStringLiteral("AppOfflineView-dialog-narrow-") + suffix;
            }
        }
        QTest::addRow("narrow screen") << false << "fr" << QSize(390, 780) << false
                                       << "AppOfflineView-narrow-light-fr";
        QTest::addRow("wide dialog") << true << "fr" << QSize(1280, 800) << true << "AppOfflineView-dialog-dark-fr";
    }
    void screenshots()
    {
        QFETCH(bool, dark);
        QFETCH(QString, language);
        QFETCH(QSize, size);
        QFETCH(bool, dialog);
        QFETCH(QString, name);
        // Set before the program starts, so the layout is built in the wanted theme. It replaces
        // the light mode chosen in init().
        ThemeConfig::instance().setMode(dark ? ThemeConfig::Dark : ThemeConfig::Light);
        auto app = startSignedIn(preferences(_stub.port(), language), size);
        QVERIFY(app);
        QVERIFY(openOfflineLayout(*app, QString()));
        if (dialog) {
            click(app->window(), find(app->window(), "offlineServerSettingsButton"));
            // The picture is taken once the dialog reports itself opened, not while it is still
            // appearing.
            QTRY_VERIFY(find(app->window(), "offlineSettingsDialog")->property("opened").toBool());
        }
        QVERIFY(app->screenshot(name));
    }
};

// The macro supplies main(). The .moc include after it is needed because a Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_MAIN(TestOfflineView)
#include "tst_offline_view.moc"
