/*
 * Tests the sign-in controller with the real services running against a local HTTP stub, and
 * checks what it shows, stores, sends and where it routes. A test prepares settings or stub
 * faults, opens the "/login" route, fills in the controller's fields and waits for login() to
 * finish. It then reads the outcome from the controller, the settings, the token store, the
 * recorded requests and toasts, and the navigator. The fixture is started before and stopped after
 * every test row, so stored values and faults do not carry over. The route owns the controller in
 * most tests, so a successful sign-in or a change of route ends its life.
 */
#include "controllers/login_controller.h"
#include "login_fixture.h"
#include "test_waits.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin needs this reference, otherwise the linker may drop it and its
// types would not be found at run time.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

/// The banner's time in these tests: short, and the same for every failure.
constexpr int kClearMs = 150;
// Used both to pick out recorded requests and to aim stub faults, so the two cannot drift apart.
const QString kLogin = QStringLiteral("/api/login_check");
// Both texts are taken from the controller, so rewording them there does not break a test.
// "Invalid credentials." is spelled out in the tests instead, because it comes from the server's
// answer.
const QString kMissing = QString::fromUtf8(LoginController::MissingFieldsMessage);
const QString kDefaultFailure = QString::fromUtf8(LoginController::DefaultFailureMessage);

} // namespace

// Qt Test runs the private slots as tests. A slot named like another with "_data" added supplies
// its rows, and init() and cleanup() run around each row, not once per slot.
class TestLoginController : public QObject
{
    Q_OBJECT

private:
    // Shared by all the tests, but only as an object: its services and stub are set up anew by
    // init().
    LoginFixture _fx;

    /// Opens the sign-in route, as the splash does, and returns its controller.
    LoginController *openLogin()
    {
        // Replaces the whole route stack. The look-up below follows without any wait, so the route
        // must have built its controller by the time this call returns.
        Navigator::instance().offAllNamed(QStringLiteral("/login"));
        auto *c = Registry::instance().findIfBuilt<LoginController>();
        // Set before any sign-in, so that the first failure already uses the short time. A null
        // result is handed on to the caller.
        if (c)
            c->setErrorClearMs(kClearMs);
        return c;
    }

    // Passes the text on untouched, blanks included, so any trimming seen in a test is the
    // controller's own work. The server address fields are left alone.
    static void fill(LoginController *c, const QString &code, const QString &identifier, const QString &password)
    {
        c->setSocieteCode(code);
        c->setIdentifier(identifier);
        c->setPassword(password);
    }

    // Spins the event loop until the login task ends, so replies and timers are handled meanwhile.
    // After a successful sign-in the route has let go of the controller, so a plain pointer to it
    // must not be used any more; hold a QPointer if it is needed.
    static void runLogin(LoginController *c) { QCoro::waitFor(c->login()); }

private slots:
    // A failed start here keeps the test function from running for that row.
    void init() { QVERIFY(_fx.start()); }
    void cleanup() { _fx.stop(); }

    void startsFromTheStoredSettings_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<bool>("welcomeBack");
        QTest::addRow("no remembered user") << QString() << false;
        QTest::addRow("remembered user") << QStringLiteral("admin@zorlen.ma") << true;
    }
    void startsFromTheStoredSettings()
    {
        QFETCH(QString, remembered);
        QFETCH(bool, welcomeBack);
        // Written before the route opens, because the controller takes its starting values from
        // the settings. The port is the stub's own, known only once it has started.
        QCoro::waitFor(_fx.settings()->updateSettings(QStringLiteral("127.0.0.1"), QString::number(_fx.stub->port()),
                                                      QStringLiteral("http"), QStringLiteral("ZORLEN01")));
        // Without a remembered user nothing is written, and the comparison of the identifier with
        // the same empty text then covers that row too.
        if (!remembered.isEmpty())
            QCoro::waitFor(_fx.settings()->setRememberedUser(remembered, QStringLiteral("uploads/a.png")));
        LoginController *c = openLogin();
        QVERIFY(c);
        QCOMPARE(c->serverIp(), QStringLiteral("127.0.0.1"));
        QCOMPARE(c->serverPort(), QString::number(_fx.stub->port()));
        QCOMPARE(c->selectedProtocol(), QStringLiteral("http"));
        QCOMPARE(c->societeCode(), QStringLiteral("ZORLEN01"));
        QCOMPARE(c->hasRememberedUser(), welcomeBack);
        QCOMPARE(c->identifier(), remembered);
        QVERIFY(c->password().isEmpty());
        QVERIFY(c->isPasswordHidden());
        QVERIFY(c->errorMessage().isEmpty());
        // The photo was stored as "uploads/a.png", without a leading slash, and the address must
        // still have exactly one between the base and the path. Without a remembered user it is
        // empty, not the bare base address.
        QCOMPARE(c->rememberedUserPhotoUrl(),
                 welcomeBack ? _fx.settings()->baseUrl() + QStringLiteral("/uploads/a.png") : QString());
    }

    // One row for each missing field and one with all three missing; every row must give the same
    // message.
    void presenceTestStopsBeforeAnyRequest_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("password");
        QTest::addRow("no identifier") << "ZORLEN01" << "" << "admin123";
        QTest::addRow("no password") << "ZORLEN01" << "admin" << "";
        QTest::addRow("no agency code") << "" << "admin" << "admin123";
        QTest::addRow("nothing") << "" << "" << "";
    }
    void presenceTestStopsBeforeAnyRequest()
    {
        QFETCH(QString, code);
        QFETCH(QString, identifier);
        QFETCH(QString, password);
        LoginController *c = openLogin();
        fill(c, code, identifier, password);
        // Created after the fields are filled, so it counts only what the sign-in attempt itself
        // emits.
        QSignalSpy shakes(c, &LoginController::errorShakeCountChanged);
        runLogin(c);
        QCOMPARE(c->errorMessage(), kMissing);
        QCOMPARE(c->errorShakeCount(), 1);
        QCOMPARE(shakes.count(), 1);
        QVERIFY(!c->isLoading());
        QVERIFY(_fx.requestsTo(kLogin).isEmpty());
        // A fresh fixture has no agency code, so a value here would mean the code was saved before
        // the presence test. This matters for the rows that do carry "ZORLEN01".
        QVERIFY(_fx.settings()->societeCode().isEmpty()); // nothing stored either
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
        // The presence message is no failure of the server: no timer clears it.
        QVERIFY(TestWaits::letTimersDueWithin(kClearMs));
        QCOMPARE(c->errorMessage(), kMissing);
    }

    // The presence test looks at the raw text and trimming comes later. An identifier of three
    // blanks therefore counts as present, goes out as an empty username and is refused by the
    // server, not by the controller.
    void blanksPassThePresenceTestAndAreTrimmed()
    {
        LoginController *c = openLogin();
        fill(c, QStringLiteral("  ZORLEN01 "), QStringLiteral("   "), QStringLiteral("  admin123  "));
        runLogin(c);
        const QList<StubRequest> sent = _fx.requestsTo(kLogin);
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(sent.first().body).object();
        QCOMPARE(body.value(QStringLiteral("username")).toString(), QString());
        // The password is trimmed like the other fields: "  admin123  " is sent as "admin123".
        QCOMPARE(body.value(QStringLiteral("password")).toString(), QStringLiteral("admin123"));
        QCOMPARE(sent.first().header(QStringLiteral("X-Societe-Code")), QStringLiteral("ZORLEN01"));
        QCOMPARE(c->errorMessage(), QStringLiteral("Invalid credentials."));
    }

    void agencyCodeIsStoredBeforeTheRequest()
    {
        LoginController *c = openLogin();
        // Holds the answer back for 600 ms, which leaves time to look at the state between sending
        // and answering.
        _fx.stub->addFault(StubFault::delay(QStringLiteral("POST"), kLogin, 600));
        fill(c, QStringLiteral(" ZORLEN01 "), QStringLiteral("admin"), QStringLiteral("admin123"));
        QSignalSpy loading(c, &LoginController::isLoadingChanged);
        // The task is kept rather than awaited at once: login() runs up to its first wait, the
        // checks below look at it half-way, and the task is awaited afterwards.
        auto task = c->login();
        // While the sign-in request is still out, the code is already in the settings.
        QTRY_VERIFY(!_fx.requestsTo(kLogin).isEmpty());
        QCOMPARE(_fx.settings()->societeCode(), QStringLiteral("ZORLEN01"));
        QVERIFY(c->isLoading());
        QCOMPARE(_fx.requestsTo(kLogin).first().header(QStringLiteral("X-Societe-Code")), QStringLiteral("ZORLEN01"));
        // The sign-in request must go out without a token.
        QVERIFY(_fx.requestsTo(kLogin).first().header(QStringLiteral("Authorization")).isEmpty());
        QCoro::waitFor(task);
        QCOMPARE(loading.count(), 2); // on for the request only
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"));
    }

    void successRoutesByRole_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("photo");
        QTest::addRow("administrator") << "admin" << "admin123" << "/admin-dashboard" << "";
        QTest::addRow("employee by e-mail") << " employe@zorlen.ma " << "employe123" << "/employee-home"
                                            << "/uploads/employe.png";
    }
    void successRoutesByRole()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, password);
        QFETCH(QString, route);
        QFETCH(QString, photo);
        // A QPointer, because a successful sign-in destroys the controller and the last check
        // needs to see that happen.
        QPointer<LoginController> c = openLogin();
        fill(c, LoginFixture::tenant(), identifier, password);
        runLogin(c);
        QCOMPARE(Navigator::instance().currentRoute(), route);
        QVERIFY(_fx.auth()->isLoggedIn());
        QVERIFY(_fx.tokenStore()->peek(QStringLiteral("jwt_token")).has_value());
        // Polled, since the remembered user may be stored only after the route has changed. The
        // photo is compared next without waiting, so name and photo have to be stored together.
        QTRY_COMPARE(_fx.settings()->rememberedUsername(), identifier.trimmed());
        QCOMPARE(_fx.settings()->rememberedUserPhoto(), photo);
        QVERIFY(_fx.hasToast(ToastService::Kind::Success, QStringLiteral("Succès"), QStringLiteral("Bienvenue !")));
        // The sign-in route left the stack and took its controller with it.
        QVERIFY(!Registry::instance().isRegistered<LoginController>());
        QTRY_VERIFY(c.isNull());
    }

    void photoIsTakenFromTheFirstPageOfUsers_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QJsonValue>("photo");
        QTest::addColumn<bool>("usersFail");
        QTest::addColumn<QString>("expected");
        QTest::addRow("same e-mail") << "chef@agence.ma" << QJsonValue("/uploads/chef.jpg") << false << "/uploads/chef.jpg";
        QTest::addRow("e-mail differs by case") << "Chef@agence.ma" << QJsonValue("/uploads/chef.jpg") << false << "";
        QTest::addRow("no photo") << "chef@agence.ma" << QJsonValue(QJsonValue::Undefined) << false << "";
        QTest::addRow("photo not a text") << "chef@agence.ma" << QJsonValue(12) << false << "";
        QTest::addRow("users cannot be read") << "chef@agence.ma" << QJsonValue("/uploads/chef.jpg") << true << "";
    }
    void photoIsTakenFromTheFirstPageOfUsers()
    {
        QFETCH(QString, email);
        QFETCH(QJsonValue, photo);
        QFETCH(bool, usersFail);
        QFETCH(QString, expected);
        QJsonObject extra{{QStringLiteral("email"), email}};
        // An undefined value stands for an account without the "photo" key, so the key is left out
        // altogether.
        if (!photo.isUndefined())
            extra.insert(QStringLiteral("photo"), photo);
        _fx.stub->addUser(LoginFixture::tenant(), QStringLiteral("chef@agence.ma"), QStringLiteral("secret"),
                          {QStringLiteral("ROLE_ADMIN")}, extra);
        // Only the user list fails; the sign-in itself must still succeed and remember the name
        // without a photo.
        if (usersFail)
            _fx.stub->addFault(StubFault::withStatus(QStringLiteral("GET"), QStringLiteral("/api/users"), 500));
        // An earlier user with a photo is stored first. Where the expected photo is empty, this
        // proves that the old one is overwritten and does not end up beside the new name.
        QCoro::waitFor(_fx.settings()->setRememberedUser(QStringLiteral("old"), QStringLiteral("/uploads/old.png")));
        LoginController *c = openLogin();
        fill(c, LoginFixture::tenant(), QStringLiteral("chef@agence.ma"), QStringLiteral("secret"));
        runLogin(c);
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"));
        QTRY_COMPARE(_fx.settings()->rememberedUsername(), QStringLiteral("chef@agence.ma"));
        QCOMPARE(_fx.settings()->rememberedUserPhoto(), expected);
        const QList<StubRequest> users = _fx.requestsTo(QStringLiteral("/api/users"));
        // One request for page 1 is all that is allowed: a user who is not on it gets no photo,
        // and no further page is fetched.
        QCOMPARE(users.size(), 1);
        QCOMPARE(users.first().queryValue(QStringLiteral("page")), QStringLiteral("1"));
        // A failed look-up is not the user's concern.
        for (const ShownToast &toast : std::as_const(_fx.toasts))
            QVERIFY(toast.kind != ToastService::Kind::Error);
    }

    // A status of 0 means that no canned answer is set: the first row then gets the stub's own
    // refusal, and the last has its connection dropped.
    void failureShowsTheServerMessageOrTheDefault_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("expected");
        QTest::addRow("refused by the server") << 0 << QByteArray() << QByteArray() << false
                                               << "Invalid credentials.";
        QTest::addRow("error body not an object") << 500 << QByteArray("<h1>oops</h1>") << QByteArray("text/html")
                                                  << false << kDefaultFailure;
        QTest::addRow("object without message") << 400 << QByteArray(R"({"detail":"x"})")
                                                << QByteArray("application/json") << false << kDefaultFailure;
        // A 204 is a success for HTTP but carries no token, so it has to end as a failure with the
        // default message.
        QTest::addRow("success status without token") << 204 << QByteArray() << QByteArray("application/json")
                                                      << false << kDefaultFailure;
        QTest::addRow("server unreachable") << 0 << QByteArray() << QByteArray() << true << kDefaultFailure;
    }
    void failureShowsTheServerMessageOrTheDefault()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, drop);
        QFETCH(QString, expected);
        // The fault is in place before the sign-in starts, and a drop takes precedence over a
        // status.
        if (drop)
            _fx.stub->addFault(StubFault::drop(QStringLiteral("POST"), kLogin));
        else if (status)
            _fx.stub->addFault(StubFault::withStatus(QStringLiteral("POST"), kLogin, status, body, contentType));
        LoginController *c = openLogin();
        fill(c, QStringLiteral("ZORLEN02"), QStringLiteral("admin"), QStringLiteral("wrong"));
        runLogin(c);
        QCOMPARE(c->errorMessage(), expected);
        QCOMPARE(c->errorShakeCount(), 1);
        QVERIFY(!c->isLoading());
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
        QVERIFY(!_fx.auth()->isLoggedIn());
        // The code typed is stored all the same.
        QCOMPARE(_fx.settings()->societeCode(), QStringLiteral("ZORLEN02"));
    }

    void failureMessageIsClearedAfterItsTime()
    {
        // Does not use openLogin(), which would replace the default time with the short one before
        // it could be checked.
        Navigator::instance().offAllNamed(QStringLiteral("/login"));
        auto *c = Registry::instance().findIfBuilt<LoginController>();
        QVERIFY(c);
        // Six seconds in the product; shortened here, and never cleared before its time.
        QCOMPARE(c->errorClearMs(), 6000);
        constexpr int clearMs = 400;
        c->setErrorClearMs(clearMs);
        fill(c, LoginFixture::tenant(), QStringLiteral("admin"), QStringLiteral("wrong"));
        QElapsedTimer sinceFailure;
        // Scoped to this test: the controller outlives it until the clean-up.
        QObject context;
        // The clock starts when the message appears. Started after runLogin() it would miss the
        // time in between, and the span measured could fall short of 400 ms. The lambda refers to
        // local variables; the context object is declared after them and so destroyed first, which
        // cuts the connection in time.
        QObject::connect(c, &LoginController::errorMessageChanged, &context, [&] {
            if (!c->errorMessage().isEmpty())
                sinceFailure.start();
        });
        runLogin(c);
        QCOMPARE(c->errorMessage(), QStringLiteral("Invalid credentials."));
        QVERIFY(sinceFailure.isValid());
        // The 30 seconds are only an upper limit for a slow machine; the wait ends as soon as the
        // message is gone. The lower limit is checked on the next line.
        QTRY_VERIFY_WITH_TIMEOUT(c->errorMessage().isEmpty(), 30000);
        QVERIFY2(sinceFailure.elapsed() >= clearMs, qPrintable(QString::number(sinceFailure.elapsed())));
    }

    // The first failure leaves a 150 ms timer running. The second attempt puts the presence
    // message up while it may still run, and that old timer must not clear the newer text.
    void presenceMessageOutlivesAnEarlierFailureTimer()
    {
        LoginController *c = openLogin();
        fill(c, LoginFixture::tenant(), QStringLiteral("admin"), QStringLiteral("wrong"));
        runLogin(c);
        QCOMPARE(c->errorMessage(), QStringLiteral("Invalid credentials."));
        // An empty password makes the next attempt stop at the presence test, without another
        // request.
        c->setPassword({});
        runLogin(c);
        QCOMPARE(c->errorMessage(), kMissing);
        QVERIFY(TestWaits::letTimersDueWithin(kClearMs));
        QCOMPARE(c->errorMessage(), kMissing);
        // One shake for each of the two attempts, whether the server or the presence test refused
        // it.
        QCOMPARE(c->errorShakeCount(), 2);
    }

    void releasedControllerIsLeftAloneByItsTimer()
    {
        // Released by its route while the banner's timer runs: the object goes, the timer with it.
        QPointer<LoginController> routed = openLogin();
        fill(routed, LoginFixture::tenant(), QStringLiteral("admin"), QStringLiteral("wrong"));
        runLogin(routed);
        Navigator::instance().offAllNamed(QStringLiteral("/employee-home"));
        QVERIFY(!Registry::instance().isRegistered<LoginController>());
        QTRY_VERIFY(routed.isNull());

        // Closed but still alive (its page fading out): the timer must not touch it.
        LoginController closed;
        // This controller belongs to no route, so the test sets the short time and calls onInit()
        // and onClose() itself.
        closed.setErrorClearMs(kClearMs);
        closed.onInit();
        fill(&closed, LoginFixture::tenant(), QStringLiteral("admin"), QStringLiteral("wrong"));
        runLogin(&closed);
        QCOMPARE(closed.errorMessage(), QStringLiteral("Invalid credentials."));
        // Attached once the failure is on show, so that any signal counted from here on comes from
        // closing or from the timer.
        QSignalSpy changes(&closed, &LoginController::errorMessageChanged);
        closed.onClose();
        QVERIFY(TestWaits::letTimersDueWithin(kClearMs));
        // The count also catches a message that was cleared and then set again, which comparing
        // the text alone would miss.
        QCOMPARE(changes.count(), 0);
        QCOMPARE(closed.errorMessage(), QStringLiteral("Invalid credentials."));
    }

    void releasedMidRequestNeitherRoutesNorRemembers()
    {
        LoginController *c = openLogin();
        _fx.stub->addFault(StubFault::delay(QStringLiteral("POST"), kLogin, 500));
        fill(c, LoginFixture::tenant(), QStringLiteral("admin"), QStringLiteral("admin123"));
        // Watches the network manager and not the controller, which no longer exists when the
        // answer comes in.
        QSignalSpy answered(_fx.api()->httpClient(), &QNetworkAccessManager::finished);
        // Starts the sign-in without handing the test a task, so nothing here waits on a
        // controller that is about to be released.
        c->submitLogin();
        QTRY_VERIFY(!_fx.requestsTo(kLogin).isEmpty());
        Navigator::instance().offAllNamed(QStringLiteral("/splash"));
        // Carries out pending deleteLater() calls now, so that the controller is really destroyed
        // before the delayed answer arrives and not at some later turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The delayed answer arrives after the release and is left alone.
        QTRY_VERIFY_WITH_TIMEOUT(answered.count() >= 1, 30000);
        // Gives work set off by the answer a chance to run before the checks that nothing
        // happened.
        QVERIFY(TestWaits::letTimersDueWithin(0));
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/splash"));
        QVERIFY(_fx.settings()->rememberedUsername().isEmpty());
        // A request for the user list would mean that the sign-in had gone on to the photo look-up
        // after the release.
        QVERIFY(_fx.requestsTo(QStringLiteral("/api/users")).isEmpty());
    }

    // An empty agency code may be saved here, although a sign-in with an empty one is stopped.
    void saveSettingsStoresTrimmedValuesAndSignsOut_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sentHeader");
        QTest::addRow("with a code") << " ACME " << "ACME";
        QTest::addRow("empty code") << "" << "";
    }
    void saveSettingsStoresTrimmedValuesAndSignsOut()
    {
        QFETCH(QString, code);
        QFETCH(QString, sentHeader);
        // A second stub stands for the new server.
        ApiStub other;
        QVERIFY(other.start());
        // A token is stored beforehand, so that its absence after saving shows that the session
        // was ended.
        QCoro::waitFor(_fx.tokenStore()->write(QStringLiteral("jwt_token"), QStringLiteral("old.token.value")));
        LoginController *c = openLogin();
        QSignalSpy saved(c, &LoginController::settingsSaved);
        c->setServerIp(QStringLiteral(" 127.0.0.1 "));
        // Blanks are put around the address and the port to check that they are trimmed before
        // being stored and made into the base address.
        c->setServerPort(QStringLiteral(" %1 ").arg(other.port()));
        c->setSelectedProtocol(QStringLiteral("http"));
        c->setSocieteCode(code);
        QCoro::waitFor(c->saveSettings());

        QCOMPARE(_fx.settings()->serverIp(), QStringLiteral("127.0.0.1"));
        QCOMPARE(_fx.settings()->serverPort(), QString::number(other.port()));
        QCOMPARE(_fx.settings()->protocol(), QStringLiteral("http"));
        QCOMPARE(_fx.settings()->societeCode(), sentHeader);
        // The API client must have moved to the new address by the time saveSettings() ends,
        // without a restart.
        QCOMPARE(_fx.api()->baseUrl(), other.baseUrl());
        QVERIFY(!_fx.tokenStore()->peek(QStringLiteral("jwt_token")).has_value());
        QCOMPARE(saved.count(), 1);
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
        QVERIFY(_fx.hasToast(ToastService::Kind::Success, QStringLiteral("Succès"),
                             QStringLiteral("Paramètres mis à jour. Veuillez vous reconnecter.")));

        // The next request goes to the new server, with the new code or none.
        c->setIdentifier(QStringLiteral("admin"));
        c->setPassword(QStringLiteral("x"));
        // A truly empty code would stop at the presence test and send nothing. A single blank
        // passes it and is trimmed to nothing, so a request does go out, without an agency code.
        c->setSocieteCode(code.isEmpty() ? QStringLiteral(" ") : code);
        runLogin(c);
        QCOMPARE(other.requests().size(), 1);
        QCOMPARE(other.requests().first().header(QStringLiteral("X-Societe-Code")), sentHeader);
        // With no code the header has to be absent, not just empty. For "ACME" the second half of
        // the condition is true and the check does not apply.
        QVERIFY(!other.requests().first().headers.contains(QStringLiteral("x-societe-code")) || !sentHeader.isEmpty());
        QVERIFY(_fx.requestsTo(kLogin).isEmpty());
        other.stop();
    }

    // A store that cannot remove the token used to leave the user signed in after "Se déconnecter".
    void signOutAlwaysEndsTheSession_data()
    {
        QTest::addColumn<bool>("storeFails");
        QTest::addRow("token removed") << false;
        QTest::addRow("token removal fails") << true;
    }
    void signOutAlwaysEndsTheSession()
    {
        QFETCH(bool, storeFails);
        LoginController *c = openLogin();
        fill(c, LoginFixture::tenant(), QStringLiteral("admin"), QStringLiteral("admin123"));
        runLogin(c);
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"));
        QVERIFY(_fx.auth()->isLoggedIn());
        // Drops the messages from the sign-in, so that the counts below concern the sign-out
        // alone.
        _fx.toasts.clear();
        // Switched on only after the sign-in, which has to store a token first.
        _fx.tokenStore()->setFailing(storeFails);

        // Returns before the sign-out is finished, hence the polling on the route below. The
        // session and the role must be gone even when the token could not be removed.
        _fx.auth()->signOut();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
        QVERIFY(!_fx.auth()->isLoggedIn());
        QVERIFY(_fx.auth()->userRole().isEmpty());
        if (storeFails) {
            // Said once, so that the user knows the stored token outlived the sign-out.
            QTRY_COMPARE(_fx.errorMessages().size(), 1);
            QVERIFY2(_fx.errorMessages().first().startsWith(
                         QStringLiteral("Erreur / La session est fermée, mais le jeton enregistré n'a pas pu être effacé: ")),
                     qPrintable(_fx.errorMessages().first()));
        } else {
            QVERIFY(!_fx.tokenStore()->peek(QStringLiteral("jwt_token")).has_value());
            QVERIFY(_fx.errorMessages().isEmpty());
        }
        _fx.tokenStore()->setFailing(false);
    }

    void cancelledDialogValuesAreNotUsedBySignIn()
    {
        LoginController *c = openLogin();
        // Remembered as text before the fields change, to be compared with the settings after the
        // sign-in.
        const QString port = _fx.settings()->serverPort();
        // Typed in the dialog, then cancelled: only the shared agency code field keeps counting.
        c->setServerIp(QStringLiteral("10.9.9.9"));
        // Nothing of the stub answers at this address, port and protocol. Reaching the dashboard
        // therefore proves that the request used the stored settings and not the fields.
        c->setServerPort(QStringLiteral("1"));
        c->setSelectedProtocol(QStringLiteral("https"));
        fill(c, LoginFixture::tenant(), QStringLiteral("admin"), QStringLiteral("admin123"));
        runLogin(c);
        QCOMPARE(_fx.settings()->serverIp(), QStringLiteral("127.0.0.1"));
        QCOMPARE(_fx.settings()->serverPort(), port);
        QCOMPARE(_fx.settings()->protocol(), QStringLiteral("http"));
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"));
    }

    void clearRememberedUserKeepsTheStoredOne()
    {
        QCoro::waitFor(_fx.settings()->setRememberedUser(QStringLiteral("admin@zorlen.ma"), {}));
        LoginController *c = openLogin();
        QVERIFY(c->hasRememberedUser());
        // Empties only what the controller shows, so the stored user would be offered again the
        // next time the route opens. It is replaced when someone signs in.
        c->clearRememberedUser();
        QVERIFY(!c->hasRememberedUser());
        QVERIFY(c->identifier().isEmpty());
        QCOMPARE(_fx.settings()->rememberedUsername(), QStringLiteral("admin@zorlen.ma"));
        // Signing in as someone else replaces the remembered user.
        fill(c, LoginFixture::tenant(), QStringLiteral("employe@zorlen.ma"), QStringLiteral("employe123"));
        runLogin(c);
        QTRY_COMPARE(_fx.settings()->rememberedUsername(), QStringLiteral("employe@zorlen.ma"));
        QCOMPARE(_fx.settings()->rememberedUserPhoto(), QStringLiteral("/uploads/employe.png"));
    }

    // The password starts hidden, so two flips lead back to hidden, with one signal each.
    void togglePasswordVisibilityFlips()
    {
        LoginController *c = openLogin();
        QSignalSpy spy(c, &LoginController::isPasswordHiddenChanged);
        c->togglePasswordVisibility();
        QVERIFY(!c->isPasswordHidden());
        c->togglePasswordVisibility();
        QVERIFY(c->isPasswordHidden());
        QCOMPARE(spy.count(), 2);
    }

    // "BASE" stands for the server's base address, which is known only at run time because it
    // holds the stub's port. Complete addresses and data URLs pass unchanged, and both path forms
    // give the same result.
    void photoAddressFollowsTheUrlRule_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::addRow("absolute") << "https://cdn.example.com/a.png" << "https://cdn.example.com/a.png";
        QTest::addRow("data") << "data:image/png;base64,AAA" << "data:image/png;base64,AAA";
        QTest::addRow("rooted path") << "/uploads/a.png" << "BASE/uploads/a.png";
        QTest::addRow("bare path") << "uploads/a.png" << "BASE/uploads/a.png";
        QTest::addRow("none") << "" << "";
    }
    void photoAddressFollowsTheUrlRule()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QCoro::waitFor(_fx.settings()->setRememberedUser(QStringLiteral("x"), stored));
        LoginController *c = openLogin();
        // The stored text is kept as it was; the base address is added only in the URL, so a saved
        // path stays valid when the server changes.
        QCOMPARE(c->rememberedUserPhoto(), stored);
        QCOMPARE(c->rememberedUserPhotoUrl(), QString(expected).replace(QStringLiteral("BASE"), _fx.settings()->baseUrl()));
    }
};

// Supplies main() with the application object that the event loop and network classes need. The
// .moc include below it is required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestLoginController)
#include "tst_login_controller.moc"
