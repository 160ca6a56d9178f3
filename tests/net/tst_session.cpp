// AuthService against the local API stub: sign-in, claims, restore, sign-out, routes; the token
// store; start-up registering the services in order.
#include "net_fixture.h"

#include "data/repositories/auth_service.h"
#include "core/services/data_refresh_service.h"
#include "core/registry.h"
#include "test_app.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>

using namespace net;

namespace {

// startUp() writes a token under this key straight into the application's store, so it must be the
// key that sign-in uses.
const QString kTokenKey = QStringLiteral("jwt_token");

/// An unsigned token with the given claims (the client does not check signatures).
QString makeToken(const QJsonObject &claims)
{
    // A token uses the URL form of Base64 with the padding left out, so "=" must not appear in a
    // part.
    const auto part = [](const QByteArray &json) {
        return json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    // Header, claims and a fixed last part are joined by dots. The last part is the same for any
    // claims, which works because nothing on the client compares it with them.
    return QString::fromLatin1(part(R"({"alg":"HS256","typ":"JWT"})") + '.'
                               + part(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + ".c2lnbmF0dXJl");
}

qint64 inSeconds(qint64 seconds)
{
    // A negative argument gives a moment in the past, which is how the expired tokens are made.
    return QDateTime::currentSecsSinceEpoch() + seconds;
}

} // namespace

// The tests use two ways into AuthService: login() against the stub, and init() with a token
// already in the store. They then look at the claims, the store, the route and the messages. The
// fixture lives across all rows, so init() has to undo faults, a failing store and a short
// time-out. startUp() builds a whole application instead and uses the fixture for its stub.
class TstSession : public QObject
{
    Q_OBJECT

private:
    Fixture _f;

    // Gives a service that has gone through init() with this token, so its state comes from the
    // store and not from a sign-in. A null string means no token at all; an empty string is stored
    // as a token.
    std::unique_ptr<AuthService> restored(const QString &token)
    {
        net::wait(_f.store->clear());
        if (!token.isNull())
            _f.storeToken(token);
        auto auth = std::make_unique<AuthService>(_f.client.get());
        net::wait(auth->init());
        return auth;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_f.start());
        // One account for each role. The stub checks the password and issues the token with the
        // role that login() later reads back.
        _f.stub.addUser(kTenant, QStringLiteral("admin"), QStringLiteral("pw-admin"), {QStringLiteral("ROLE_ADMIN")});
        _f.stub.addUser(kTenant, QStringLiteral("karim"), QStringLiteral("pw-karim"), {QStringLiteral("ROLE_USER")});
    }

    void init()
    {
        resetGlobals(QStringLiteral("/login"));
        _f.stub.clearFaults();
        _f.stub.clearRequests();
        // Must come before clear(): the store may still be set to fail from the last test, and
        // clearing it would then fail too.
        _f.store->setFailing(false);
        net::wait(_f.store->clear());
        _f.client->setTimeoutMs(ApiClient::DefaultTimeoutMs);
    }

    // The role column is empty for the refused sign-ins, because no user is known afterwards.
    void login_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("role");
        QTest::addRow("administrator") << "admin" << "pw-admin" << true << "ROLE_ADMIN";
        QTest::addRow("employee") << "karim" << "pw-karim" << true << "ROLE_USER";
        QTest::addRow("wrong password") << "admin" << "nope" << false << "";
        QTest::addRow("unknown user") << "ghost" << "pw-admin" << false << "";
    }

    void login()
    {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(bool, success);
        QFETCH(QString, role);
        AuthService auth(_f.client.get());
        // Both spies are connected before the sign-in, so a signal sent during the call is
        // counted.
        QSignalSpy loggedIn(&auth, &AuthService::isLoggedInChanged);
        QSignalSpy toasts(&ToastService::instance(), &ToastService::shown);

        const AuthResult result = net::wait(auth.login(username, password));

        QCOMPARE(result.success(), success);
        QCOMPARE(auth.isLoggedIn(), success);
        // One signal for a sign-in and none for a refused one, so pages bound to it do not react
        // to a failure.
        QCOMPARE(loggedIn.size(), success ? 1 : 0);
        QCOMPARE(auth.userRole(), role);
        QCOMPARE(auth.currentUsername(), success ? username : QString());
        QCOMPARE(_f.storedToken().has_value(), success);
        if (success) {
            // A message is present on failures alone. A caller may not expect a text after a
            // success.
            QVERIFY(!result.message());
            QCOMPARE(AuthService::decodePayload(*_f.storedToken())->value("username").toString(), username);
        } else {
            // The server's text arrives as sent. The translated texts of the repository message
            // table are not applied on this path.
            QCOMPARE(result.message(), std::optional<QString>(QStringLiteral("Invalid credentials.")));
        }
        const StubRequest request = _f.stub.lastRequest();
        QCOMPARE(request.path, QStringLiteral("/api/login_check"));
        // The inner parentheses are needed: the commas inside the braces would otherwise be read
        // as separators of macro arguments.
        QCOMPARE(QJsonDocument::fromJson(request.body).object(),
                 (QJsonObject{{"username", username}, {"password", password}}));
        QCOMPARE(request.header("X-Societe-Code"), kTenant);
        // Neither a toast nor a change of route comes from login() itself, whatever the outcome;
        // that is left to the page that called it.
        QCOMPARE(toasts.size(), 0);
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
    }

    void loginWithAnExpiredTokenStored()
    {
        // The old token stays out of the sign-in request, so it cannot get in the way.
        const QString old = _f.stub.issueToken(kTenant, QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, -3600);
        _f.storeToken(old);
        AuthService auth(_f.client.get());
        const AuthResult result = net::wait(auth.login(QStringLiteral("admin"), QStringLiteral("pw-admin")));
        QVERIFY(result.success());
        QVERIFY(!_f.stub.lastRequest().headers.contains("authorization"));
        // The new token has replaced the old one, so later requests do not carry the expired one.
        QVERIFY(_f.storedToken() && *_f.storedToken() != old);
    }

    // A null message column means that the result must hold no message at all, not an empty one.
    // "tokenStored" tells what remains in the store after the failure.
    void loginFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("tokenStored");
        QTest::addRow("error body without a JSON object") << 500 << QByteArray("text/html") << QByteArray("<h1>down</h1>") << QString() << false;
        QTest::addRow("error message in a JSON object") << 403 << QByteArray("application/json")
                                                        << QByteArray(R"({"message":"Compte désactivé"})")
                                                        << QStringLiteral("Compte désactivé") << false;
        // The key is there but holds an object. It is left out rather than shown as JSON text.
        QTest::addRow("message that is not a text") << 400 << QByteArray("application/json")
                                                    << QByteArray(R"({"message":{"x":1}})") << QString() << false;
        // A token in the body is not enough: with status 201 it is neither accepted nor stored, so
        // the sign-in counts on 200 alone.
        QTest::addRow("another 2xx status") << 201 << QByteArray("application/json")
                                            << QByteArray(R"({"token":"a.b.c"})") << QString() << false;
        QTest::addRow("200 without a token") << 200 << QByteArray("application/json") << QByteArray(R"({"jwt":"x"})")
                                             << QString() << false;
        // The token is written to the store before its claims are read, so it stays there although
        // the sign-in fails. restore() shows that the next init() empties the store in such a
        // case.
        QTest::addRow("200 with an undecodable token, kept") << 200 << QByteArray("application/json")
                                                             << QByteArray(R"({"token":"not-a-token"})") << QString() << true;
        QTest::addRow("200 with unreadable JSON") << 200 << QByteArray("application/json") << QByteArray("{token")
                                                  << QString() << false;
    }

    void loginFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(bool, tokenStored);
        _f.stub.addFault(StubFault::withStatus("POST", "/api/login_check", status, body, contentType));
        AuthService auth(_f.client.get());
        const AuthResult result = net::wait(auth.login(QStringLiteral("admin"), QStringLiteral("pw-admin")));
        QVERIFY(!result.success());
        QCOMPARE(result.message().value_or(QString()), message);
        // value_or() above turns a missing message into an empty text, so this line is needed to
        // tell the two apart.
        QCOMPARE(result.message().has_value(), !message.isNull());
        QVERIFY(!auth.isLoggedIn());
        QCOMPARE(_f.storedToken().has_value(), tokenStored);
    }

    void loginUnreachable()
    {
        // The client gives up after 300 ms while the stub waits 3000 ms, so the sign-in ends
        // without an answer.
        _f.client->setTimeoutMs(300);
        _f.stub.addFault(StubFault::delay("POST", "/api/login_check", 3000));
        AuthService auth(_f.client.get());
        const AuthResult result = net::wait(auth.login(QStringLiteral("admin"), QStringLiteral("pw-admin")));
        QVERIFY(!result.success());
        // There was no server text to pass on, and the service adds none of its own, so the caller
        // must supply the wording.
        QVERIFY(!result.message());
    }

    void loginWithAFailingStore()
    {
        // The server accepts these credentials; it is the write of the token that fails. Without a
        // stored token the sign-in must count as failed.
        _f.store->setFailing(true);
        AuthService auth(_f.client.get());
        const AuthResult result = net::wait(auth.login(QStringLiteral("admin"), QStringLiteral("pw-admin")));
        QVERIFY(!result.success());
        QVERIFY(!auth.isLoggedIn());
    }

    void claims_data()
    {
        QTest::addColumn<QJsonObject>("claims");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("name");
        // Worked out once, when the rows are built. Ten minutes leave enough room for all rows to
        // run before the tokens expire.
        const qint64 exp = inSeconds(600);
        // ROLE_ADMIN stands second in the list, so the role must be searched for and not taken
        // from the first entry.
        QTest::addRow("admin among roles") << QJsonObject{{"exp", exp}, {"roles", QJsonArray{"ROLE_USER", "ROLE_ADMIN"}}, {"username", "sara"}}
                                           << "ROLE_ADMIN" << "sara";
        QTest::addRow("user") << QJsonObject{{"exp", exp}, {"roles", QJsonArray{"ROLE_USER"}}, {"username", "karim"}}
                              << "ROLE_USER" << "karim";
        QTest::addRow("another role counts as user")
            << QJsonObject{{"exp", exp}, {"roles", QJsonArray{"ROLE_MANAGER"}}, {"username", "x"}} << "ROLE_USER" << "x";
        QTest::addRow("no roles") << QJsonObject{{"exp", exp}, {"username", "y"}} << "ROLE_USER" << "y";
        // A missing name gives the fixed word "User" and does not stop the sign-in, unlike a name
        // of the wrong type in restore_data().
        QTest::addRow("no user name") << QJsonObject{{"exp", exp}, {"roles", QJsonArray{"ROLE_ADMIN"}}} << "ROLE_ADMIN" << "User";
        QTest::addRow("Arabic user name") << QJsonObject{{"exp", exp}, {"username", "مريم"}} << "ROLE_USER" << "مريم";
    }

    void claims()
    {
        QFETCH(QJsonObject, claims);
        QFETCH(QString, role);
        QFETCH(QString, name);
        // No sign-in takes place here: the token goes straight into the store and init() reads its
        // claims.
        const auto auth = restored(makeToken(claims));
        QVERIFY(auth->isLoggedIn());
        QCOMPARE(auth->userRole(), role);
        QCOMPARE(auth->isAdmin(), role == "ROLE_ADMIN");
        QCOMPARE(auth->currentUsername(), name);
    }

    // Separates tokens that are merely too old from tokens that make no sense. An expired one is
    // kept, a broken one causes the whole store to be wiped.
    void restore_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("storeEmptied");
        const QJsonArray admin{"ROLE_ADMIN"};
        QTest::addRow("nothing stored") << QString() << false << false;
        QTest::addRow("valid") << makeToken({{"exp", inSeconds(60)}, {"roles", admin}}) << true << false;
        QTest::addRow("expired stays stored") << makeToken({{"exp", inSeconds(-60)}, {"roles", admin}}) << false << false;
        QTest::addRow("not a token") << "garbage" << false << true;
        // An empty text is not null, so restore() does store it. It counts as a broken token and
        // not as a missing one.
        QTest::addRow("empty text") << "" << false << true;
        QTest::addRow("payload is not JSON") << "a.bm90IGpzb24.c" << false << true;
        QTest::addRow("no expiry") << makeToken({{"roles", admin}}) << false << true;
        QTest::addRow("expiry is text") << makeToken({{"exp", "tomorrow"}}) << false << true;
        // Claims of the wrong type make the token broken even though its expiry is fine, so a list
        // of roles cannot be replaced by a single text.
        QTest::addRow("roles not a list") << makeToken({{"exp", inSeconds(60)}, {"roles", "ROLE_ADMIN"}}) << false << true;
        QTest::addRow("user name not a text") << makeToken({{"exp", inSeconds(60)}, {"username", 12}}) << false << true;
    }

    void restore()
    {
        QFETCH(QString, token);
        QFETCH(bool, loggedIn);
        QFETCH(bool, storeEmptied);
        // A second entry shows how far the cleaning goes: if the token alone were removed, this
        // one would remain.
        net::wait(_f.store->write(QStringLiteral("other_secret"), QStringLiteral("kept unless wiped")));
        if (!token.isNull())
            _f.storeToken(token);
        AuthService auth(_f.client.get());
        net::wait(auth.init());
        QCOMPARE(auth.isLoggedIn(), loggedIn);
        if (!loggedIn)
            QCOMPARE(auth.userRole(), QString());
        // After a wipe the count is 0. Otherwise the second entry remains, so it is 1 when no
        // token was stored and 2 when one was: the "expired" row gives 2, the "garbage" row 0.
        QCOMPARE(_f.store->size(), storeEmptied ? 0 : (token.isNull() ? 1 : 2));
        if (!storeEmptied && !token.isNull())
            QCOMPARE(_f.storedToken(), std::optional<QString>(token));
    }

    void restoreWithAnUnreadableStore()
    {
        // The token is valid, so a signed-out result can come from nothing but the failed read.
        _f.storeToken(makeToken({{"exp", inSeconds(60)}}));
        _f.store->setFailing(true);
        AuthService auth(_f.client.get());
        net::wait(auth.init()); // never throws
        QVERIFY(!auth.isLoggedIn());
    }

    void logout_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addRow("from a page") << "/admin-dashboard";
        QTest::addRow("on the sign-in page") << "/login";
    }

    void logout()
    {
        QFETCH(QString, route);
        auto auth = restored(makeToken({{"exp", inSeconds(60)}, {"roles", QJsonArray{"ROLE_ADMIN"}}, {"username", "sara"}}));
        QVERIFY(auth->isLoggedIn());
        resetGlobals(route);
        // Connected after resetGlobals(), so the change of route made for the set-up is not
        // counted.
        QSignalSpy routeChanges(&Navigator::instance(), &Navigator::currentRouteChanged);
        net::wait(auth->logout());
        QVERIFY(!auth->isLoggedIn());
        QCOMPARE(auth->userRole(), QString());
        QCOMPARE(auth->currentUsername(), QStringLiteral("sara")); // kept
        QVERIFY(!_f.storedToken());
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
        // On the sign-in page the route does not change, so no signal is sent and the page is not
        // rebuilt for nothing.
        QCOMPARE(routeChanges.size(), route == "/login" ? 0 : 1);
        // A depth of 1 means the earlier pages are gone from the stack, so going back cannot lead
        // to a page of the closed session.
        QCOMPARE(Navigator::instance().depth(), 1);
    }

    // Unlike init(), logout() lets the store's error through: the token may still be stored, and
    // the caller has to know.
    void logoutWithAFailingStoreThrows()
    {
        auto auth = restored(makeToken({{"exp", inSeconds(60)}}));
        _f.store->setFailing(true);
        bool thrown = false;
        try {
            net::wait(auth->logout());
        } catch (const SecureStoreError &) {
            thrown = true;
        }
        QVERIFY(thrown);
    }

    void navigateByRole_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("route");
        QTest::addRow("administrator") << makeToken({{"exp", inSeconds(60)}, {"roles", QJsonArray{"ROLE_ADMIN"}}})
                                       << "/admin-dashboard";
        QTest::addRow("employee") << makeToken({{"exp", inSeconds(60)}, {"roles", QJsonArray{"ROLE_USER"}}}) << "/employee-home";
        QTest::addRow("signed out") << QString() << "/login";
    }

    void navigateByRole()
    {
        QFETCH(QString, token);
        QFETCH(QString, route);
        auto auth = restored(token);
        resetGlobals(QStringLiteral("/splash"));
        // Puts the navigator on a page that is none of the expected routes, so each row has to
        // cause a real move.
        Navigator::instance().offAllNamed(QStringLiteral("/splash"));
        auth->navigateByRole();
        QCOMPARE(Navigator::instance().currentRoute(), route);
        QCOMPARE(Navigator::instance().depth(), 1);
    }

    void serviceDestroyedMidSignIn()
    {
        // The answer comes late enough for the service to be destroyed while the request is on its
        // way.
        _f.stub.addFault(StubFault::delay("POST", "/api/login_check", 500));
        auto auth = std::make_unique<AuthService>(_f.client.get());
        std::optional<AuthResult> result;
        // Service and output are parameters for the same reason as in a named coroutine: they live
        // in its frame, while this lambda object is gone at the end of the statement.
        auto task = [](AuthService *service, std::optional<AuthResult> &out) -> QCoro::Task<> {
            out = co_await service->login(QStringLiteral("admin"), QStringLiteral("pw-admin"));
        }(auth.get(), result);
        // Waits until the stub has the request. Destroying the service earlier would test a
        // sign-in that had not been sent.
        QTRY_COMPARE(_f.stub.requests().size(), 1);
        auth.reset(); // the page that asked is gone before the answer
        // The coroutine must still end, with a failed result, although its service no longer
        // exists. If it never resumed, this wait would run out.
        QTRY_VERIFY(result.has_value());
        QVERIFY(!result->success());
        // The stub's answer may hold a good token, but it must not be stored once nobody is there
        // to use it.
        QVERIFY(!_f.storedToken());
    }

    void memoryFallbackWithoutAKeyring()
    {
        // A session bus may lead to a real keyring, and the calls below would read, write and
        // clear entries there.
        if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("a session bus is present: this machine's keyring is not for tests");
        KeychainSecureStore store(QStringLiteral("ZORLEN TECH tests"), {kTokenKey});
        QCOMPARE(net::wait(store.read(kTokenKey)), std::optional<QString>());
        // Asked after the first read, which found no keyring and had to move to memory. The read
        // itself reports a missing entry, not an error.
        QVERIFY(store.usesFallback());
        net::wait(store.write(kTokenKey, QStringLiteral("t0ken")));
        // This key was not named when the store was built, yet clear() below must remove it as
        // well.
        net::wait(store.write(QStringLiteral("second"), QStringLiteral("x")));
        QCOMPARE(net::wait(store.read(kTokenKey)), std::optional<QString>(QStringLiteral("t0ken")));
        // Removes one entry; the second stays for the check of clear().
        net::wait(store.remove(kTokenKey));
        QCOMPARE(net::wait(store.read(kTokenKey)), std::optional<QString>());
        net::wait(store.clear());
        QCOMPARE(net::wait(store.read(QStringLiteral("second"))), std::optional<QString>());
    }

    void startUp_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("loggedIn");
        QTest::addRow("first start") << QString() << false;
        QTest::addRow("session of the last run") << makeToken({{"exp", inSeconds(60)}, {"roles", QJsonArray{"ROLE_USER"}}}) << true;
        QTest::addRow("garbage token") << "x.y" << false;
    }

    void startUp()
    {
        QFETCH(QString, token);
        QFETCH(bool, loggedIn);
        // The settings point to the fixture's stub, whose port is chosen at run time, so the base
        // address can be checked below.
        TestApp app({{"server_ip", "127.0.0.1"}, {"server_port", QString::number(_f.stub.port())}, {"server_protocol", "http"}});
        // Written before the services start, because the session is restored during the start.
        if (!token.isNull())
            net::wait(app.tokenStore()->write(kTokenKey, token));
        QVERIFY(app.startServices());
        Registry &registry = Registry::instance();
        auto *settings = registry.findIfBuilt<SettingsService>();
        auto *api = registry.findIfBuilt<ApiClient>();
        auto *auth = registry.findIfBuilt<AuthService>();
        // Checked before the pointers are used. The client depends on the settings and the sign-in
        // service on the client, so all three must be there together.
        QVERIFY(settings && api && auth);
        QVERIFY(registry.findIfBuilt<DataRefreshService>());
        QCOMPARE(api->settingsService(), settings);
        QCOMPARE(api->baseUrl(), QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_f.stub.port())));
        // The client has to use the very store the application was given. With another one the
        // token written above would not be found.
        QCOMPARE(api->secureStorage().get(), app.tokenStore().get());
        QCOMPARE(auth->isLoggedIn(), loggedIn);
        // A token remains for the restored session alone: nothing was stored in the first row, and
        // the broken token of the last row is wiped, so both give 0.
        QCOMPARE(app.tokenStore()->size(), token.isNull() || !loggedIn ? 0 : 1);
        // The services are taken out of the registry here, so the raw pointers fetched above must
        // not be used any more.
        app.stop();
        QVERIFY(!registry.isRegistered<ApiClient>());
        QVERIFY(!registry.isRegistered<AuthService>());
        QVERIFY(!registry.isRegistered<DataRefreshService>());
    }
};

// Supplies main() with the application object; the moc output below completes the Q_OBJECT class
// declared in this source.
QTEST_MAIN(TstSession)
#include "tst_session.moc"
