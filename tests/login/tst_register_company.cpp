/*
 * Checks company registration below the user interface: the tests fill the controller through its
 * setters, run its coroutine and then compare toasts, settings, token store, route and the
 * requests and records kept by the fixture's stub server. init starts a new fixture for every row,
 * so tests may count on empty settings and no earlier requests. Opening a page through Navigator
 * is what brings its controller into the Registry, so navigation comes before any lookup, and a
 * controller pointer is no longer usable once its page is gone. Faults must be added to the stub
 * before the request is sent. The last test turns to the stub itself, whose agency codes the other
 * tests rely on.
 */
#include "controllers/login_controller.h"
#include "login_fixture.h"
#include "controllers/auth/register_company_controller.h"
#include "core/utils/pagination_utils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

// Taken from the controller, so that faults and request counts keep matching the address it really
// posts to.
const QString kRegister = QString::fromLatin1(RegisterCompanyController::RegisterPath);
const QString kError = QStringLiteral("Erreur");

} // namespace

// Unlike tests that need a window of a given size, these start the fixture with its defaults, and
// helpers hold the steps they share.
class TestRegisterCompany : public QObject
{
    Q_OBJECT

private:
    LoginFixture _fx;

    /// The registration page opened from the sign-in page, as its tile does.
    RegisterCompanyController *openFromLogin()
    {
        // Clearing the stack to the sign-in page first means a LoginController exists beneath the
        // registration page, which lets tests see what registration passes on to it. The stack is
        // then two deep, so going back works. findIfBuilt only looks up and gives null if the page
        // did not create its controller.
        Navigator::instance().offAllNamed(QStringLiteral("/login"));
        Navigator::instance().pushNamed(QStringLiteral("/register-company"));
        return Registry::instance().findIfBuilt<RegisterCompanyController>();
    }

    // Fills just the four fields that validation demands; the optional ones stay empty. The stub
    // turns "Atlas Cars" into the code ATLASCARS, which is why that code appears throughout the
    // tests.
    static void fillRequired(RegisterCompanyController *c)
    {
        c->setNomSociete(QStringLiteral("Atlas Cars"));
        c->setEmail(QStringLiteral("owner@atlas.ma"));
        c->setPassword(QStringLiteral("s3cret"));
        c->setConfirmPassword(QStringLiteral("s3cret"));
    }

    // waitFor runs an event loop until the coroutine has finished, so the request, its answer and
    // the follow-up work are over when this returns and callers can check results without polling.
    // Tests that must act while the request is under way use submit instead.
    static void run(RegisterCompanyController *c) { QCoro::waitFor(c->registerCompany()); }

    // Walks from the newest toast to the oldest and takes the first error with the expected title,
    // so success toasts and other titles are passed over. An empty result means there was none,
    // which fails a comparison with a real message.
    [[nodiscard]] QString lastErrorToast() const
    {
        for (auto it = _fx.toasts.crbegin(); it != _fx.toasts.crend(); ++it) {
            if (it->kind == ToastService::Kind::Error && it->title == kError)
                return it->message;
        }
        return {};
    }

private slots:
    // A failed QVERIFY in init makes QtTest skip the test function, so no test runs on a fixture
    // that did not start.
    void init() { QVERIFY(_fx.start()); }
    void cleanup() { _fx.stop(); }

    // Blanks count as missing, for the name and for the password alike. The "no password" row also
    // settles the order of the checks: " " and "pw" differ as well, yet the message is the one for
    // missing fields, so that check comes first. "Pw" against "pw" shows that the comparison
    // respects case.
    void validationStopsBeforeTheRequest_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        const QString missing = QString::fromUtf8(RegisterCompanyController::MissingFieldsMessage);
        const QString mismatch = QString::fromUtf8(RegisterCompanyController::PasswordMismatchMessage);
        QTest::addRow("all empty") << "" << "" << "" << "" << missing;
        QTest::addRow("name of blanks") << "   " << "a@b.ma" << "pw" << "pw" << missing;
        QTest::addRow("no e-mail") << "Atlas" << "" << "pw" << "pw" << missing;
        QTest::addRow("no password") << "Atlas" << "a@b.ma" << " " << "pw" << missing;
        QTest::addRow("no confirmation") << "Atlas" << "a@b.ma" << "pw" << "" << missing;
        QTest::addRow("passwords differ") << "Atlas" << "a@b.ma" << "pw1" << "pw2" << mismatch;
        QTest::addRow("differ by case") << "Atlas" << "a@b.ma" << "Pw" << "pw" << mismatch;
    }
    void validationStopsBeforeTheRequest()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        RegisterCompanyController *c = openFromLogin();
        QVERIFY(c);
        c->setNomSociete(name);
        c->setEmail(email);
        c->setPassword(password);
        c->setConfirmPassword(confirmation);
        // No change signal at all means the form was refused before the loading state was entered,
        // not that it was switched on and off again.
        QSignalSpy loading(c, &RegisterCompanyController::isLoadingChanged);
        run(c);
        QCOMPARE(lastErrorToast(), message);
        QCOMPARE(loading.count(), 0);
        QVERIFY(_fx.requestsTo(kRegister).isEmpty());
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/register-company"));
    }

    void bodyHoldsTheNineTrimmedTexts()
    {
        // Address, port and protocol are passed back unchanged so that the stub stays reachable;
        // only the agency code is new.
        QCoro::waitFor(_fx.settings()->updateSettings(_fx.settings()->serverIp(), _fx.settings()->serverPort(),
                                                      _fx.settings()->protocol(), QStringLiteral("OLDCODE")));
        // A valid administrator token is stored on purpose. Without one, a missing Authorization
        // header would prove nothing.
        QCoro::waitFor(_fx.tokenStore()->write(QStringLiteral("jwt_token"), _fx.stub->issueToken(
            LoginFixture::tenant(), QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, 3600)));
        RegisterCompanyController *c = openFromLogin();
        c->setNomSociete(QStringLiteral("  Atlas Cars "));
        c->setEmail(QStringLiteral(" owner@atlas.ma "));
        // The two passwords are padded differently and match only once trimmed: both become
        // "s3cret". The run succeeds only if the comparison is made on the trimmed texts.
        c->setPassword(QStringLiteral(" s3cret "));
        c->setConfirmPassword(QStringLiteral("s3cret  "));
        c->setRc(QStringLiteral(" RC-1 "));
        c->setIce(QStringLiteral("ICE 2"));
        run(c);
        const QList<StubRequest> sent = _fx.requestsTo(kRegister);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QStringLiteral("POST"));
        QCOMPARE(sent.first().header(QStringLiteral("Content-Type")), QStringLiteral("application/json"));
        // An old session never travels with a registration.
        QVERIFY(sent.first().header(QStringLiteral("Authorization")).isEmpty());
        // The agency header, unlike the token, is still sent and carries the code stored before
        // the registration.
        QCOMPARE(sent.first().header(QStringLiteral("X-Societe-Code")), QStringLiteral("OLDCODE"));
        // The whole object is compared, so an extra member such as the confirmation would fail as
        // much as a missing one. Fields left blank are expected as empty JSON strings: QJsonValue
        // makes an empty string, not null, from a null QString.
        const QJsonObject expected{{QStringLiteral("nomSociete"), QStringLiteral("Atlas Cars")},
                                   {QStringLiteral("email"), QStringLiteral("owner@atlas.ma")},
                                   {QStringLiteral("password"), QStringLiteral("s3cret")},
                                   {QStringLiteral("adresse"), QString()},
                                   {QStringLiteral("telephone"), QString()},
                                   {QStringLiteral("rc"), QStringLiteral("RC-1")},
                                   {QStringLiteral("ice"), QStringLiteral("ICE 2")},
                                   {QStringLiteral("identifiantFiscal"), QString()},
                                   {QStringLiteral("patente"), QString()}};
        QCOMPARE(QJsonDocument::fromJson(sent.first().body).object(), expected);
    }

    // Follows a successful registration to its end: settings, sign-in form, toast, route, then a
    // first sign-in and a first save of the new agency's profile.
    void createdAgencyPreparesTheSignInPage()
    {
        RegisterCompanyController *c = openFromLogin();
        LoginController *login = Registry::instance().findIfBuilt<LoginController>();
        QVERIFY(login);
        // Leftovers in the sign-in form. Registration has to replace the identifier and empty the
        // password, otherwise the old entries would be mixed with the new agency's code.
        login->setPassword(QStringLiteral("typed"));
        login->setIdentifier(QStringLiteral("someone"));
        fillRequired(c);
        // Overrides the address from fillRequired with a padded one, so the later comparisons also
        // show that the trimmed form is what gets remembered.
        c->setEmail(QStringLiteral(" owner@atlas.ma "));
        QSignalSpy loading(c, &RegisterCompanyController::isLoadingChanged);
        run(c);

        // Two signals: loading switched on, then off.
        QCOMPARE(loading.count(), 2);
        QCOMPARE(_fx.settings()->societeCode(), QStringLiteral("ATLASCARS"));
        // Address and port are the ones the fixture started with, so storing the new code must not
        // disturb the rest of the connection settings.
        QCOMPARE(_fx.settings()->serverIp(), QStringLiteral("127.0.0.1"));
        QCOMPARE(_fx.settings()->serverPort(), QString::number(_fx.stub->port()));
        QCOMPARE(_fx.settings()->rememberedUsername(), QStringLiteral("owner@atlas.ma"));
        QVERIFY(_fx.settings()->rememberedUserPhoto().isEmpty());
        QCOMPARE(login->societeCode(), QStringLiteral("ATLASCARS"));
        QCOMPARE(login->identifier(), QStringLiteral("owner@atlas.ma"));
        QVERIFY(login->hasRememberedUser());
        QVERIFY(login->password().isEmpty());
        QVERIFY(login->errorMessage().isEmpty());
        QVERIFY(_fx.hasToast(ToastService::Kind::Success, QStringLiteral("Succès"),
                             QStringLiteral("Votre entreprise a été créée avec le code: ATLASCARS")));
        // Back on the sign-in page; the registration controller went with its page.
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
        // From here on c must not be used any more, while login is still valid because its page
        // remained in the stack.
        QVERIFY(!Registry::instance().isRegistered<RegisterCompanyController>());

        // The new administrator signs in with the password alone.
        login->setPassword(QStringLiteral("s3cret"));
        // Only the password was set by hand; agency code and identifier are those the registration
        // left in the form.
        QCoro::waitFor(login->login());
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"));

        // The agency's profile exists from the start, under its own code, and takes a save at once.
        const QJsonArray profiles = PaginationUtils::parseMembers(QCoro::waitFor(_fx.api()->get(QStringLiteral("/api/societe_configs"))).data());
        QCOMPARE(profiles.size(), 1);
        // A modifiable copy of the full record. The PUT sends all of it back with just the
        // telephone changed, so the other members keep their values.
        QJsonObject profile = profiles.first().toObject();
        QCOMPARE(profile.value(QStringLiteral("nom")).toString(), QStringLiteral("Atlas Cars"));
        QCOMPARE(profile.value(QStringLiteral("codeSociete")).toString(), QStringLiteral("ATLASCARS"));
        QVERIFY(profile.value(QStringLiteral("telephone")).toString().isEmpty());
        profile.insert(QStringLiteral("telephone"), QStringLiteral("0522000000"));
        const QString path = QStringLiteral("/api/societe_configs/%1").arg(profile.value(QStringLiteral("id")).toInteger());
        QCOMPARE(QCoro::waitFor(_fx.api()->put(path, profile)).status(), 200);
        // Reads the stub's own records, which shows that the save was kept and not merely answered
        // with 200.
        QCOMPARE(_fx.stub->items(QStringLiteral("ATLASCARS"), QStringLiteral("societe_configs")).first().value(QStringLiteral("telephone")).toString(),
                 QStringLiteral("0522000000"));
    }

    // Each row fills a different group of optional fields. The padded address checks trimming: "
    // 12 Bd Zerktouni " has to be stored as "12 Bd Zerktouni".
    void registeredProfileKeepsWhatTheFormGave_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("telephone");
        QTest::addColumn<QString>("ice");
        QTest::addRow("name only") << "" << "" << "";
        QTest::addRow("contact given") << " 12 Bd Zerktouni " << "0522000000" << "";
        QTest::addRow("identifiers given") << "" << "" << "ICE 2";
    }
    void registeredProfileKeepsWhatTheFormGave()
    {
        QFETCH(QString, adresse);
        QFETCH(QString, telephone);
        QFETCH(QString, ice);
        RegisterCompanyController *c = openFromLogin();
        fillRequired(c);
        c->setNomSociete(QStringLiteral(" Atlas Cars "));
        c->setAdresse(adresse);
        c->setTelephone(telephone);
        c->setIce(ice);
        run(c);
        // The new agency begins with exactly one user, the administrator from the form, and the
        // profile is checked next to it under the same code.
        QCOMPARE(_fx.stub->items(QStringLiteral("ATLASCARS"), QStringLiteral("users")).size(), 1);
        const QList<QJsonObject> profiles = _fx.stub->items(QStringLiteral("ATLASCARS"), QStringLiteral("societe_configs"));
        QCOMPARE(profiles.size(), 1);
        const QJsonObject &profile = profiles.first();
        QCOMPARE(profile.value(QStringLiteral("nom")).toString(), QStringLiteral("Atlas Cars"));
        QCOMPARE(profile.value(QStringLiteral("adresse")).toString(), adresse.trimmed());
        QCOMPARE(profile.value(QStringLiteral("telephone")).toString(), telephone.trimmed());
        QCOMPARE(profile.value(QStringLiteral("ice")).toString(), ice.trimmed());
        // No row sets this field, so it has to stay empty and not pick up a value from a
        // neighbouring one.
        QVERIFY(profile.value(QStringLiteral("rc")).toString().isEmpty());
        // No other agency gets a profile from it.
        QVERIFY(_fx.stub->items(LoginFixture::tenant(), QStringLiteral("societe_configs")).isEmpty()
                || _fx.stub->items(LoginFixture::tenant(), QStringLiteral("societe_configs")).first().value(QStringLiteral("nom")).toString()
                       != QStringLiteral("Atlas Cars"));
    }

    // Registration must not depend on a sign-in page being open: when there is no LoginController
    // to fill, the settings alone carry the code and the identifier to the next one.
    void createdAgencyWithoutSignInPageStillStoresTheCode()
    {
        Navigator::instance().offAllNamed(QStringLiteral("/register-company"));
        auto *c = Registry::instance().findIfBuilt<RegisterCompanyController>();
        // Confirms the premise. If some other step had created the controller, the test would pass
        // without covering this case.
        QVERIFY(!Registry::instance().isRegistered<LoginController>());
        fillRequired(c);
        run(c);
        QCOMPARE(_fx.settings()->societeCode(), QStringLiteral("ATLASCARS"));
        QCOMPARE(_fx.settings()->rememberedUsername(), QStringLiteral("owner@atlas.ma"));
        // The next sign-in page opens on the welcome-back card.
        Navigator::instance().offAllNamed(QStringLiteral("/login"));
        LoginController *login = Registry::instance().findIfBuilt<LoginController>();
        // This controller was created after the registration, so what it knows can only have come
        // from the stored settings.
        QVERIFY(login->hasRememberedUser());
        QCOMPARE(login->societeCode(), QStringLiteral("ATLASCARS"));
    }

    void refusedPreferenceWriteIsToldAndTheCodeStillShown()
    {
        RegisterCompanyController *c = openFromLogin();
        LoginController *login = Registry::instance().findIfBuilt<LoginController>();
        fillRequired(c);
        // The preference store stops taking writes: a folder stands where its file was.
        const QString prefs = _fx.app->preferencesPath();
        // remove must succeed, which also confirms that the file was there and that the path is
        // the right one. A folder at that path cannot be opened for writing, so the later save
        // fails.
        QVERIFY(QFile::remove(prefs));
        QVERIFY(QDir().mkpath(prefs));
        run(c);
        // The agency exists on the server: its code reaches the user and the sign-in form, and the
        // failed write is said.
        QVERIFY(_fx.hasToast(ToastService::Kind::Success, QStringLiteral("Succès"),
                             QStringLiteral("Votre entreprise a été créée avec le code: ATLASCARS")));
        // Comparing the whole list allows exactly one error: the write failure is reported once
        // and is not accompanied by a registration error. The entries join title and message with
        // " / ".
        QCOMPARE(_fx.errorMessages(), QStringList{QStringLiteral("Erreur / ") + QString::fromUtf8(SettingsService::WriteFailedMessage)});
        // The form gets the code directly from the registration, since the preferences could not
        // be written.
        QCOMPARE(login->societeCode(), QStringLiteral("ATLASCARS"));
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
    }

    // With exact set, the whole message must match. Otherwise messageStart is just a prefix and
    // some detail has to follow it. A status of -1 is this table's own mark for a connection
    // dropped without an answer.
    void refusedAnswersLeaveEverythingAsItWas_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("messageStart");
        QTest::addColumn<bool>("exact");
        // The body even holds a valid code, yet the answer is refused: only 201 counts as a
        // creation.
        QTest::addRow("200 is no creation") << 200 << QByteArray(R"({"codeSociete":"X"})")
                                            << QString::fromUtf8(RegisterCompanyController::UnexpectedStatusMessage)
                                            << true;
        QTest::addRow("201 without code") << 201 << QByteArray(R"({"id":4})") << "Erreur: " << false;
        QTest::addRow("201 code not a text") << 201 << QByteArray(R"({"codeSociete":7})") << "Erreur: " << false;
        QTest::addRow("400 with error") << 400 << QByteArray(R"({"error":"Cet email est déjà utilisé."})")
                                        << "Une erreur s'est produite: Cet email est déjà utilisé." << true;
        // Together with the rows around it, this shows where the text comes from: the "error"
        // member if there is one, "detail" here, and a general text with the status, such as
        // "Erreur serveur (500)", when the body has neither.
        QTest::addRow("500 without error member") << 500 << QByteArray(R"({"detail":"boom"})")
                                                  << "Une erreur s'est produite: boom" << true;
        QTest::addRow("500 without any message") << 500 << QByteArray(R"({"code":500})")
                                                 << "Une erreur s'est produite: Erreur serveur (500)" << true;
        // A 401 here must be shown like any other refusal and must not end the current session;
        // the token check at the end of the test covers that.
        QTest::addRow("401 is a registration error") << 401 << QByteArray(R"({"error":"Accès refusé"})")
                                                     << "Une erreur s'est produite: Accès refusé" << true;
        // The company may have been created: the message says to look first.
        QTest::addRow("no answer") << -1 << QByteArray()
                                   << "Une erreur s'est produite: تعذر الاتصال بالخادم. تحقق من اتصالك بالإنترنت."
                                      " Vérifiez s'il a été enregistré avant de recommencer."
                                   << true;
    }
    void refusedAnswersLeaveEverythingAsItWas()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, messageStart);
        QFETCH(bool, exact);
        // A session is in place before the attempt so that the test can prove it outlives the
        // refusal.
        const QString token = _fx.stub->issueToken(LoginFixture::tenant(), QStringLiteral("admin"),
                                                   {QStringLiteral("ROLE_ADMIN")}, 3600);
        QCoro::waitFor(_fx.tokenStore()->write(QStringLiteral("jwt_token"), token));
        // The fault is in place before the form is sent, so it meets the first and only POST.
        if (status < 0)
            _fx.stub->addFault(StubFault::drop(QStringLiteral("POST"), kRegister));
        else
            _fx.stub->addFault(StubFault::withStatus(QStringLiteral("POST"), kRegister, status, body, "application/json"));
        RegisterCompanyController *c = openFromLogin();
        fillRequired(c);
        run(c);
        const QString shown = lastErrorToast();
        if (exact)
            QCOMPARE(shown, messageStart);
        else
            QVERIFY2(shown.startsWith(messageStart) && shown.size() > messageStart.size(), qPrintable(shown));
        QVERIFY(!c->isLoading());
        // The form keeps its entries, so the user can correct and send it again without retyping.
        QCOMPARE(c->nomSociete(), QStringLiteral("Atlas Cars"));
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/register-company"));
        // These are empty because the fixture started that way: nothing may be stored unless the
        // agency was created.
        QVERIFY(_fx.settings()->societeCode().isEmpty());
        QVERIFY(_fx.settings()->rememberedUsername().isEmpty());
        QCOMPARE(_fx.tokenStore()->peek(QStringLiteral("jwt_token")), std::optional<QString>(token));
        QVERIFY(!Registry::instance().findIfBuilt<LoginController>()->hasRememberedUser());
    }

    // Closes the page while its request is still running. The agency will exist on the server
    // regardless, so its code has to reach the settings and the sign-in form even though the page
    // that asked for it is gone.
    void answerAfterThePageClosedStillReachesTheSettings()
    {
        _fx.stub->addFault(StubFault::delay(QStringLiteral("POST"), kRegister, 500));
        // QPointer turns null when the object is destroyed, which makes the controller's end
        // observable without touching freed memory.
        QPointer<RegisterCompanyController> c = openFromLogin();
        fillRequired(c);
        // submit returns while the request is still running, whereas run would block until the
        // answer and leave no moment to close the page. Loading is on as soon as it returns, which
        // is what makes the second call a no-op.
        c->submit();
        QVERIFY(c->isLoading());
        c->submit(); // ignored while running
        // Going back waits until the stub has received the request; otherwise the page might close
        // before anything had been sent, which is a different case.
        QTRY_VERIFY(!_fx.requestsTo(kRegister).isEmpty());
        QVERIFY(Navigator::instance().back());
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
        QTRY_VERIFY(c.isNull());
        QTRY_COMPARE(_fx.settings()->societeCode(), QStringLiteral("ATLASCARS"));
        // Still one request, so the second submit sent nothing.
        QCOMPARE(_fx.requestsTo(kRegister).size(), 1);
        QCOMPARE(Registry::instance().findIfBuilt<LoginController>()->identifier(), QStringLiteral("owner@atlas.ma"));
        // The sign-in page stays where it is: nothing else is closed.
        QTest::qWait(100);
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
        QCOMPARE(Navigator::instance().depth(), 1);
    }

    // Both passwords start hidden, and toggling the first must leave the second hidden until its
    // own toggle is called.
    void passwordTogglesAreIndependent()
    {
        RegisterCompanyController *c = openFromLogin();
        QVERIFY(c->isPasswordHidden());
        QVERIFY(c->isConfirmPasswordHidden());
        c->togglePasswordVisibility();
        QVERIFY(!c->isPasswordHidden());
        QVERIFY(c->isConfirmPasswordHidden());
        c->toggleConfirmPasswordVisibility();
        QVERIFY(!c->isConfirmPasswordHidden());
    }

    // Leaving the page discards what was typed, passwords included, because reopening it creates a
    // new controller. That is why again is fetched anew and c is not used after back.
    void reopenedPageStartsEmpty()
    {
        RegisterCompanyController *c = openFromLogin();
        fillRequired(c);
        Navigator::instance().back();
        Navigator::instance().pushNamed(QStringLiteral("/register-company"));
        RegisterCompanyController *again = Registry::instance().findIfBuilt<RegisterCompanyController>();
        QVERIFY(again);
        QVERIFY(again->nomSociete().isEmpty());
        QVERIFY(again->email().isEmpty());
    }

    // Rules for the base code: accents are dropped, spaces and signs removed, letters made capital
    // and the result cut to 12 characters. "Évasion Location & Co." would give EVASIONLOCATIONCO
    // and ends as EVASIONLOCAT. A name without any Latin letter falls back to AGENCE.
    void stubGivesEveryAgencyItsOwnCode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addRow("plain") << "Atlas Cars" << "ATLASCARS";
        QTest::addRow("accents and signs") << "Évasion Location & Co." << "EVASIONLOCAT";
        QTest::addRow("no latin letter") << "وكالة" << "AGENCE";
    }
    void stubGivesEveryAgencyItsOwnCode()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QCOMPARE(tenantCodeBase(name), code);
        // Posts the same name with a different address, so that only the clash of names can
        // influence the code.
        const auto post = [&](const QString &email) {
            return QCoro::waitFor(_fx.api()->post(kRegister, QJsonObject{{QStringLiteral("nomSociete"), name},
                                                                         {QStringLiteral("email"), email},
                                                                         {QStringLiteral("password"), QStringLiteral("pw")}}));
        };
        QCOMPARE(post(QStringLiteral("a@x.ma")).data().toObject().value(QStringLiteral("codeSociete")).toString(), code);
        // The second agency of that name gets a 2 after the base, for example ATLASCARS2. The
        // digit is added after the cut, so EVASIONLOCAT2 has 13 characters.
        const ApiResponse second = post(QStringLiteral("b@x.ma"));
        QCOMPARE(second.status(), 201);
        QCOMPARE(second.data().toObject().value(QStringLiteral("codeSociete")).toString(), code + QStringLiteral("2"));
        // The second agency's first user is its own administrator, so the two namesakes do not
        // share records.
        QCOMPARE(_fx.stub->items(code + QStringLiteral("2"), QStringLiteral("users")).first().value(QStringLiteral("email")).toString(),
                 QStringLiteral("b@x.ma"));
        // waitFor cannot carry an exception out: the failure is caught inside the coroutine.
        const auto refused = [](ApiClient *api, QJsonObject body) -> QCoro::Task<QJsonValue> {
            try {
                // api and body are parameters and not captures: a coroutine copies its parameters
                // into its own frame, while captures would live in the lambda object and be valid
                // only as long as that exists.
                co_await api->post(kRegister, body);
            } catch (const ApiException &e) {
                // An exception may come without a response, for instance when no answer arrived,
                // so the body is then null.
                co_return QJsonObject{{QStringLiteral("status"), e.status()},
                                      {QStringLiteral("body"), e.response() ? e.response()->data() : QJsonValue()}};
            }
            // Reached only if the request was accepted. toObject then gives an empty object, whose
            // status reads as 0 and fails the comparison with 400.
            co_return QJsonValue();
        };
        // Only the name is sent, without e-mail and password, so the stub has to refuse it and
        // explain itself with a text under "error", the member the controller's messages are built
        // from.
        const QJsonObject failure =
            QCoro::waitFor(refused(_fx.api(), QJsonObject{{QStringLiteral("nomSociete"), name}})).toObject();
        QCOMPARE(failure.value(QStringLiteral("status")).toInt(), 400);
        QVERIFY(failure.value(QStringLiteral("body")).toObject().value(QStringLiteral("error")).isString());
    }
};

// Defines main for this test, so it has to be built as a program of its own, apart from other
// tests that use the same macro.
QTEST_MAIN(TestRegisterCompany)
#include "tst_register_company.moc"
