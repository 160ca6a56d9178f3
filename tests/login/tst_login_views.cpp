/*
 * Drives the sign-in and registration pages as a user would: real mouse and key events go to the
 * app's window, and the tests look at which items are visible and what the controllers, settings
 * and token store hold afterwards. The tests begin with startOnLogin, which starts the fixture
 * with given preferences and window size and waits until the page stack is at rest. Items are
 * found by objectName through shown, which returns null while nothing visible matches, so tests
 * poll it with the QTRY macros after an action that changes the page. Singletons such as
 * Navigator, Registry and ThemeConfig are shared by the whole process, so cleanup resets the theme
 * and stops the fixture.
 */
#include "controllers/login_controller.h"
#include "login_fixture.h"
#include "test_waits.h"
#include "controllers/auth/register_company_controller.h"
#include "core/theme_config.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Refers to the plugin class of the statically linked QML module, so the linker keeps it and its
// types can be imported. The macro has to stand at global scope, outside the namespace below.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

// Searches by QObject parentage and ignores visibility, so it may return a hidden item, or null
// when there is none. Callers here dereference the result at once, which is why they first wait
// for the card that contains it.
QQuickItem *item(const LoginFixture &fx, const QString &name)
{
    return fx.app->findChild<QQuickItem>(name);
}

/// Items of that name under `root` in the visual tree (which also holds what repeaters create).
void collect(QQuickItem *root, const QString &name, QList<QQuickItem *> &found)
{
    // The list arrives already filled by findChildren, so an item reachable through both trees
    // would be entered twice without the contains test.
    if (root->objectName() == name && !found.contains(root))
        found.append(root);
    // Goes on below a matching item too, since a nested child may bear the same name.
    for (QQuickItem *child : root->childItems())
        collect(child, name, found);
}

/// A visible item of that name (cards that were swapped out may linger while they fade).
QQuickItem *shown(const LoginFixture &fx, const QString &name)
{
    // First source: QObject parentage. Items that have only a visual parent are missed here and
    // come from collect.
    QList<QQuickItem *> items = fx.app->window()->findChildren<QQuickItem *>(name);
    // The window's root item holds the pages and the overlay where dialogs open.
    QQuickItem *root = fx.app->window()->contentItem();
    // Climbs until an item has no visual parent, so the walk also covers siblings of the content
    // item, should it not be the topmost one itself.
    while (root && root->parentItem())
        root = root->parentItem();
    if (root)
        collect(root, name, items);
    // isVisible already takes hidden ancestors into account, but opacity is the item's own value:
    // an item at opacity 1 inside a parent faded to 0 still counts as shown. The first match wins,
    // with those from the QObject tree ahead of those from the visual tree.
    for (QQuickItem *candidate : items) {
        if (candidate->isVisible() && candidate->opacity() > 0)
            return candidate;
    }
    return nullptr;
}

// QVERIFY leaves only this helper when target is null: the failure is recorded and the calling
// test runs on to its next line. The event is sent to the window and not to the item, so whatever
// lies on top at that point receives it.
void click(const LoginFixture &fx, QQuickItem *target)
{
    QVERIFY(target);
    // Scene coordinates are window coordinates. A 100 x 40 item placed at (50, 200) has its centre
    // at (50, 20) in its own system and is clicked at (100, 220).
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(fx.app->window(), Qt::LeftButton, {}, centre.toPoint());
}

// Keys go to whichever item has the active focus, so callers use forceActiveFocus first. toLatin1
// gives 0 for characters outside Latin-1, which limits this to Latin texts; Arabic cannot be typed
// this way.
void typeText(const LoginFixture &fx, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(fx.app->window(), c.toLatin1());
}

// Returns the first visible card in the order of the list, or an empty string when there is none.
// While two cards cross-fade both may count as visible, so the result can name the old one for a
// moment; tests compare it with QTRY_COMPARE for that reason.
QString cardShown(const LoginFixture &fx)
{
    for (const char *name : {"standardLoginCard", "desktopLoginCard", "welcomeBackCard"}) {
        if (shown(fx, QLatin1String(name)))
            return QLatin1String(name);
    }
    return {};
}

} // namespace

// The fixture is started inside the tests and not in an init slot, because window size and
// preferences differ from test to test and from row to row.
class TestLoginViews : public QObject
{
    Q_OBJECT

private:
    LoginFixture _fx;

    // Returns a bool so that the caller's QVERIFY ends the test itself; a QVERIFY in here would
    // only leave the helper. Preferences go in with start, before the page is created, and an
    // empty map means no remembered user. Waiting for the stack to settle matters because clicks
    // sent during a page transition would be lost.
    bool startOnLogin(QSize size, const QVariantMap &prefs = {})
    {
        if (!_fx.start(prefs, /*withFrame=*/true, size))
            return false;
        Navigator::instance().offAllNamed(QStringLiteral("/login"));
        return Navigator::instance().currentRoute() == QLatin1String("/login")
               && TestWaits::stackSettled(_fx.app->window());
    }

private slots:
    void cleanup()
    {
        // The screenshot rows set an explicit mode on this process-wide object, and it would
        // otherwise carry over into the next test. QtTest runs cleanup after every row, including
        // failed ones.
        ThemeConfig::instance().setMode(ThemeConfig::System);
        _fx.stop();
    }

    // 900 and 901 pin the boundary: 900 px still gives the standard card, one pixel more gives the
    // desktop card. The two remembered rows show that a remembered user outranks the width, at
    // 1280 as well as at 420.
    void cardFollowsWidthAndRememberedUser_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("card");
        QTest::addRow("900 px") << 900 << "" << "standardLoginCard";
        QTest::addRow("901 px") << 901 << "" << "desktopLoginCard";
        QTest::addRow("narrow") << 420 << "" << "standardLoginCard";
        QTest::addRow("remembered, wide") << 1280 << "admin@zorlen.ma" << "welcomeBackCard";
        QTest::addRow("remembered, narrow") << 420 << "admin@zorlen.ma" << "welcomeBackCard";
    }
    void cardFollowsWidthAndRememberedUser()
    {
        QFETCH(int, width);
        QFETCH(QString, remembered);
        QFETCH(QString, card);
        QVariantMap prefs;
        // Rows without a user leave the key out altogether instead of storing an empty text.
        if (!remembered.isEmpty())
            prefs.insert(QStringLiteral("remembered_username"), remembered);
        QVERIFY(startOnLogin({width, 800}, prefs));
        QTRY_COMPARE(cardShown(_fx), card);
        QCOMPARE(Registry::instance().findIfBuilt<LoginController>()->hasRememberedUser(), !remembered.isEmpty());
    }

    // Choosing another account is a lasting decision: from then on the width alone selects the
    // card, so 700 gives the standard one and 1100 the desktop one, although the app was started
    // with a remembered user.
    void anotherAccountThenResizeNeverBringsWelcomeBack()
    {
        QVERIFY(startOnLogin({1280, 800}, {{QStringLiteral("remembered_username"), QStringLiteral("admin@zorlen.ma")},
                                          {QStringLiteral("societe_code"), QStringLiteral("ZORLEN01")}}));
        QTRY_COMPARE(cardShown(_fx), QStringLiteral("welcomeBackCard"));
        QCOMPARE(item(_fx, QStringLiteral("rememberedIdentifier"))->property("text").toString(), QStringLiteral("admin@zorlen.ma"));
        QCOMPARE(item(_fx, QStringLiteral("societeCodeChipText"))->property("text").toString(), QStringLiteral("ZORLEN01"));
        // No photo stored: the person icon stands in.
        QVERIFY(shown(_fx, QStringLiteral("avatarPlaceholder")));
        click(_fx, shown(_fx, QStringLiteral("useAnotherAccountButton")));
        QTRY_COMPARE(cardShown(_fx), QStringLiteral("desktopLoginCard"));
        _fx.app->window()->resize(700, 800);
        QTRY_COMPARE(cardShown(_fx), QStringLiteral("standardLoginCard"));
        _fx.app->window()->resize(1100, 800);
        QTRY_COMPARE(cardShown(_fx), QStringLiteral("desktopLoginCard"));
        // The remembered name must also be gone from the controller, and both resizes must leave
        // it empty.
        QVERIFY(Registry::instance().findIfBuilt<LoginController>()->identifier().isEmpty());
    }

    void buttonsShowTheirTextsAsWritten()
    {
        QVERIFY(startOnLogin({1000, 800}, {{QStringLiteral("remembered_username"), QStringLiteral("admin@zorlen.ma")}}));
        QQuickItem *button = nullptr;
        // The macro evaluates its expression repeatedly, so the assignment inside it leaves the
        // pointer from the successful attempt in button. The extra parentheses mark the assignment
        // as intended.
        QTRY_VERIFY((button = shown(_fx, QStringLiteral("useAnotherAccountButton"))));
        // "Utiliser un autre compte", not the style's capitals.
        QCOMPARE(button->property("font").value<QFont>().capitalization(), QFont::MixedCase);
        // A font's capitalization changes only how the text is drawn, not the text property, so
        // this check alone would miss a button drawn in capitals. Both are needed.
        QCOMPARE(button->property("text").toString(), QStringLiteral("Utiliser un autre compte"));
    }

    // The form is filled through the controller's setters, with a tenant the fixture knows, so the
    // wrong password is what the server refuses. The banner is checked to be absent before the
    // click, which ties its later appearance to this attempt.
    void failedSignInShowsTheBannerAndShakes()
    {
        QVERIFY(startOnLogin({700, 900}));
        auto *c = Registry::instance().findIfBuilt<LoginController>();
        c->setSocieteCode(LoginFixture::tenant());
        c->setIdentifier(QStringLiteral("admin"));
        c->setPassword(QStringLiteral("wrong"));
        QQuickItem *banner = shown(_fx, QStringLiteral("loginErrorBanner"));
        QVERIFY(!banner);
        click(_fx, shown(_fx, QStringLiteral("loginButton")));
        QTRY_VERIFY(shown(_fx, QStringLiteral("loginErrorBanner")));
        QCOMPARE(shown(_fx, QStringLiteral("loginErrorText"))->property("text").toString(), QStringLiteral("Invalid credentials."));
        // One failed attempt counts one shake; a second increment for the same failure would be
        // caught here.
        QCOMPARE(c->errorShakeCount(), 1);
        QVERIFY(_fx.app->screenshot(QStringLiteral("LoginView-error-light-fr")));
    }

    void typedTextsReachTheControllerAndSurviveALanguageSwitch()
    {
        QVERIFY(startOnLogin({700, 900}));
        auto *c = Registry::instance().findIfBuilt<LoginController>();
        QQuickItem *input = shown(_fx, QStringLiteral("identifierFieldInput"));
        QVERIFY(input);
        input->forceActiveFocus();
        typeText(_fx, QStringLiteral("karim"));
        // Compared without polling: keyClick delivers the event before it returns, so the binding
        // from field to controller has to act at once.
        QCOMPARE(c->identifier(), QStringLiteral("karim"));
        click(_fx, shown(_fx, QStringLiteral("langAR")));
        QTRY_COMPARE(_fx.settings()->currentLanguage(), QStringLiteral("ar"));
        QCOMPARE(_fx.app->window()->property("rtl").toBool(), true);
        // The field is looked up again instead of read through input, so the check holds whether
        // the language switch kept the item or built a new one.
        QCOMPARE(shown(_fx, QStringLiteral("identifierFieldInput"))->property("text").toString(), QStringLiteral("karim"));
        QCOMPARE(shown(_fx, QStringLiteral("loginButton"))->property("text").toString(), QStringLiteral("تسجيل الدخول"));
    }

    void settingsDialogSavesAndSignsOut()
    {
        QVERIFY(startOnLogin({1280, 800}));
        // A stored token makes the sign-out observable: without it, the check after saving would
        // pass even if the save left the token store alone.
        QCoro::waitFor(_fx.tokenStore()->write(QStringLiteral("jwt_token"), QStringLiteral("a.b.c")));
        click(_fx, shown(_fx, QStringLiteral("settingsButton")));
        QQuickItem *dialogItem = nullptr;
        QTRY_VERIFY((dialogItem = shown(_fx, QStringLiteral("serverIpFieldInput"))));
        QVERIFY(_fx.app->screenshot(QStringLiteral("ServerSettingsDialog-light-fr")));
        auto *c = Registry::instance().findIfBuilt<LoginController>();
        // Goes to https and back, so the change is seen in the controller while http is what gets
        // saved.
        click(_fx, shown(_fx, QStringLiteral("protocolHttps")));
        QCOMPARE(c->selectedProtocol(), QStringLiteral("https"));
        click(_fx, shown(_fx, QStringLiteral("protocolHttp")));
        // The agency code typed in the dialog is the sign-in card's field too.
        QQuickItem *code = shown(_fx, QStringLiteral("dialogCompanyCodeFieldInput"));
        code->forceActiveFocus();
        typeText(_fx, QStringLiteral("NEWCODE"));
        QCOMPARE(c->societeCode(), QStringLiteral("NEWCODE"));
        click(_fx, shown(_fx, QStringLiteral("settingsSaveButton")));
        // The address field stands for the whole dialog: it was awaited on opening, and its
        // disappearance means the dialog has closed. The settings are read only after that.
        QTRY_VERIFY(!shown(_fx, QStringLiteral("serverIpFieldInput")));
        QCOMPARE(_fx.settings()->societeCode(), QStringLiteral("NEWCODE"));
        QVERIFY(!_fx.tokenStore()->peek(QStringLiteral("jwt_token")).has_value());
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
        // Read from the visible card behind the dialog, which shows that the sign-in form took
        // over the code without being reopened.
        QCOMPARE(shown(_fx, QStringLiteral("societeCodeFieldInput"))->property("text").toString(), QStringLiteral("NEWCODE"));
    }

    void settingsDialogCancelStoresNothing()
    {
        QVERIFY(startOnLogin({1280, 800}));
        const QString host = _fx.settings()->serverIp();
        click(_fx, shown(_fx, QStringLiteral("settingsButton")));
        QQuickItem *ip = nullptr;
        QTRY_VERIFY((ip = shown(_fx, QStringLiteral("serverIpFieldInput"))));
        ip->forceActiveFocus();
        typeText(_fx, QStringLiteral("9"));
        click(_fx, shown(_fx, QStringLiteral("settingsCancelButton")));
        QTRY_VERIFY(!shown(_fx, QStringLiteral("serverIpFieldInput")));
        QCOMPARE(_fx.settings()->serverIp(), host);
        QCOMPARE(Registry::instance().findIfBuilt<LoginController>()->serverIp(), host + QStringLiteral("9"));
    }

    // The two layouts offer different ways in: the tile at 700 px and a button at 1280 px. Both
    // must lead to the same page.
    void registrationTileOpensTheRegistrationPage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("link");
        QTest::addRow("tile") << 700 << "registerTile";
        QTest::addRow("desktop button") << 1280 << "createCompanySpaceButton";
    }
    void registrationTileOpensTheRegistrationPage()
    {
        QFETCH(int, width);
        QFETCH(QString, link);
        QVERIFY(startOnLogin({width, 1000}));
        click(_fx, shown(_fx, link));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/register-company"));
        // Depth 2 shows that the page was pushed over the sign-in page and did not replace it,
        // which is what lets the back button return there.
        QCOMPARE(Navigator::instance().depth(), 2);
        QTRY_VERIFY(shown(_fx, QStringLiteral("registerButton")));
        QVERIFY(TestWaits::stackSettled(_fx.app->window())); // the stack takes no input while it fades
        click(_fx, shown(_fx, QStringLiteral("registerBackButton")));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
    }

    // Follows one registration across both pages: typed texts reach the registration controller,
    // its success changes settings and route, and the sign-in page then shows the welcome-back
    // card with the new identifier and code.
    void registrationThroughThePageFillsTheWelcomeBackCard()
    {
        QVERIFY(startOnLogin({700, 1000}));
        Navigator::instance().pushNamed(QStringLiteral("/register-company"));
        QTRY_VERIFY(shown(_fx, QStringLiteral("registerButton")));
        const QList<QPair<QString, QString>> typed{{QStringLiteral("nomSocieteFieldInput"), QStringLiteral("Atlas Cars")},
                                                   {QStringLiteral("emailFieldInput"), QStringLiteral("owner@atlas.ma")},
                                                   {QStringLiteral("registerPasswordFieldInput"), QStringLiteral("pw")},
                                                   {QStringLiteral("confirmPasswordFieldInput"), QStringLiteral("pw")}};
        for (const auto &[name, text] : typed) {
            QQuickItem *input = shown(_fx, name);
            // The second argument puts the field's name in the failure message, as the loop would
            // otherwise not tell which field was missing.
            QVERIFY2(input, qPrintable(name));
            input->forceActiveFocus();
            typeText(_fx, text);
        }
        auto *r = Registry::instance().findIfBuilt<RegisterCompanyController>();
        QCOMPARE(r->nomSociete(), QStringLiteral("Atlas Cars"));
        QCOMPARE(r->confirmPassword(), QStringLiteral("pw"));
        QQuickItem *button = shown(_fx, QStringLiteral("registerButton"));
        // Emits the signal directly instead of sending a mouse click, so it works wherever the
        // button lies on the page, even outside the visible part.
        QMetaObject::invokeMethod(button, "clicked");
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
        QTRY_COMPARE(cardShown(_fx), QStringLiteral("welcomeBackCard"));
        QCOMPARE(shown(_fx, QStringLiteral("rememberedIdentifier"))->property("text").toString(), QStringLiteral("owner@atlas.ma"));
        QCOMPARE(shown(_fx, QStringLiteral("societeCodeChipText"))->property("text").toString(), QStringLiteral("ATLASCARS"));
        QVERIFY(!shown(_fx, QStringLiteral("loginErrorBanner")));
    }

    // Five layouts in two themes and two languages make 20 rows. The tag does double duty: it
    // names the image and also carries theme and language, which have no columns of their own.
    void screenshots_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("marker");
        for (const char *theme : {"light", "dark"}) {
            for (const char *lang : {"fr", "ar"}) {
                const QString suffix = QStringLiteral("%1-%2").arg(QLatin1String(theme), QLatin1String(lang));
                QTest::addRow("%s", qPrintable(QStringLiteral("LoginView-standard-") + suffix))
                    << "login" << QSize(480, 1000) << "" << "standardLoginCard";
                QTest::addRow("%s", qPrintable(QStringLiteral("LoginView-desktop-") + suffix))
                    << "login" << QSize(1280, 800) << "" << "desktopLoginCard";
                QTest::addRow("%s", qPrintable(QStringLiteral("LoginView-welcome-") + suffix))
                    << "login" << QSize(1000, 800) << "admin@zorlen.ma" << "welcomeBackCard";
                QTest::addRow("%s", qPrintable(QStringLiteral("RegisterCompanyView-narrow-") + suffix))
                    << "register" << QSize(480, 1400) << "" << "registerMobileLayout";
                QTest::addRow("%s", qPrintable(QStringLiteral("RegisterCompanyView-wide-") + suffix))
                    << "register" << QSize(1280, 1400) << "" << "registerDesktopLayout";
            }
        }
    }
    void screenshots()
    {
        QFETCH(QString, view);
        QFETCH(QSize, size);
        QFETCH(QString, remembered);
        QFETCH(QString, marker);
        // Theme and language are read back from the tag: LoginView-welcome-dark-ar contains
        // "-dark-" and ends in "-ar", giving the dark theme and Arabic. Changing the order of the
        // parts in the data function would break this.
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        const bool dark = name.contains(QLatin1String("-dark-"));
        const QString lang = name.endsWith(QLatin1String("-ar")) ? QStringLiteral("ar") : QStringLiteral("fr");
        QVariantMap prefs{{QStringLiteral("language_code"), lang}};
        if (!remembered.isEmpty()) {
            prefs.insert(QStringLiteral("remembered_username"), remembered);
            prefs.insert(QStringLiteral("societe_code"), LoginFixture::tenant());
        }
        // Set before the start so that the page is created in the wanted theme and does not switch
        // while being captured.
        ThemeConfig::instance().setMode(dark ? ThemeConfig::Dark : ThemeConfig::Light);
        QVERIFY(startOnLogin(size, prefs));
        if (view == QLatin1String("register")) {
            Navigator::instance().pushNamed(QStringLiteral("/register-company"));
            QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/register-company"));
        }
        // Waiting for the layout's own marker makes the row fail if the width led to another
        // layout, instead of saving the wrong picture.
        QTRY_VERIFY(shown(_fx, marker));
        QCOMPARE(_fx.app->window()->property("rtl").toBool(), lang == QLatin1String("ar"));
        QVERIFY(_fx.app->screenshot(name, 500));
    }
};

// Supplies main. The include after it is needed because the Q_OBJECT class is defined in a source
// file, so the generated meta-object code has to be compiled in here.
QTEST_MAIN(TestLoginViews)
#include "tst_login_views.moc"
