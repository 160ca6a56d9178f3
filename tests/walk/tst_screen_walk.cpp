// Opens every route of the route table and every page of the administrator layout against the
// stub and walks what shows: clickable items need an accessible name and keyboard reach, text
// items are plain unless they are our own styled texts. A new screen joins by being a route.

#include "../login/login_fixture.h"
#include "app/app_pages.h"
#include "controllers/admin/admin_nav_controller.h"
#include "controllers/login_controller.h"
#include "core/navigator.h"
#include "core/services/network_state_controller.h"
#include "screen_walker.h"
#include "controllers/crop_controller.h"
#include "services/cropping_service.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// GUI tests that start the fixture's program signed in, navigate, wait for the page stack to come
// to rest, then expect an empty problem list from a walk over the window's visual tree. The walker
// itself is tested on small inline QML snippets that need no running program. startAs() comes
// before window() and settled(), which both go through the fixture's app, while cleanup() stops
// the program and empties the process-wide navigator and registry between rows. The crop and login
// tests go further: they press keys and check which images the stub was asked for.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

/// An argument of the shape the route expects.
QVariant sampleArguments(const AppRoute &route)
{
    // The result is handed to offAllNamed() with the route. For a Map route with argKeys "a" and
    // "b", this gives {a: 1, b: 1}.
    switch (route.args) {
    case RouteArgs::None:
        return {};
    case RouteArgs::Map: {
        QVariantMap map;
        for (const QString &key : route.argKeys)
            map.insert(key, 1);
        return map;
    }
    case RouteArgs::Integer:
        return 1;
    case RouteArgs::LocationRecord:
        return QVariantMap{{QStringLiteral("id"), 1}, {QStringLiteral("statut"), QStringLiteral("Réservée")}};
    }
    // Reached only by a value that no case lists; the route then opens with an invalid QVariant,
    // as for None.
    return {};
}

// Encodes a single-colour image as PNG in memory, so the crop test needs no file on disk.
QByteArray photoBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x63, 0x66, 0xF1));
    QByteArray bytes;
    // The buffer writes straight into bytes, which is declared first and so outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Searches twice: first by QObject ownership from the window, then by visual parentage from the
// content item. Returns null when no visible item has the name, so callers can poll it with
// QTRY_VERIFY while a dialog opens.
QQuickItem *visibleItem(QQuickWindow *window, const QString &name)
{
    const auto items = window->findChildren<QQuickItem *>(name);
    for (QQuickItem *candidate : items) {
        // Several items may share an object name; hidden ones are skipped and the first visible
        // one wins.
        if (candidate->isVisible())
            return candidate;
    }
    // Popups hang their items under the overlay, outside the QObject tree of the page.
    std::function<QQuickItem *(QQuickItem *)> search = [&](QQuickItem *item) -> QQuickItem * {
        if (item->objectName() == name && item->isVisible())
            return item;
        // Depth first, parent before children. Descending into a hidden item is harmless, because
        // isVisible() is also false for the children of a hidden parent.
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = search(child))
                return found;
        }
        return nullptr;
    };
    return search(window->contentItem());
}

} // namespace

class TestScreenWalk : public QObject
{
    Q_OBJECT

private:
    // Shared by the test functions: startAs() starts it and cleanup() stops it, so no row inherits
    // a running program.
    LoginFixture _fx;

    /// The program with its frame, signed in with the role's token.
    bool startAs(const QString &role, QSize size = {1280, 800})
    {
        // Only the exact text "employee" selects the employee account and ROLE_USER; any other
        // role signs in as the administrator.
        const bool employee = role == QLatin1String("employee");
        if (!_fx.start({{QStringLiteral("societe_code"), LoginFixture::tenant()}}, true, size))
            return false;
        const QString token = _fx.stub->issueToken(
            LoginFixture::tenant(), employee ? QStringLiteral("employe@zorlen.ma") : QStringLiteral("admin"),
            {employee ? QStringLiteral("ROLE_USER") : QStringLiteral("ROLE_ADMIN")}, 3600);
        // Blocks until the write has finished, so the token is in the store before the caller
        // navigates to a screen that may need it.
        QCoro::waitFor(_fx.tokenStore()->write(QStringLiteral("jwt_token"), token));
        return true;
    }

    QQuickWindow *window() const { return _fx.app->window(); }

    /// Waits until the stack shows its top page still.
    bool settled()
    {
        // The stack is looked up once, but the current page is read again on each poll because
        // navigation can replace it. StackView's busy stays true during a transition, when two
        // pages can be on screen and a walk would mix them. A missing stack makes the wait time
        // out and return false.
        auto *stack = _fx.app->findChild<QQuickItem>(QStringLiteral("navigatorStack"));
        return QTest::qWaitFor([&] {
            auto *page = qobject_cast<QQuickItem *>(Navigator::instance().currentPage());
            return stack && !stack->property("busy").toBool() && page && page->isVisible();
        });
    }

    QStringList walkWindow()
    {
        // A fresh walker per call keeps the problems of an earlier walk out of this result.
        // Starting at the content item rather than the page also covers the frame and any open
        // popup.
        walk::Walker walker;
        walker.walk(window()->contentItem());
        return walker.problems;
    }

private slots:
    // Qt Test calls this after each data row, also when a check failed midway. The program is
    // stopped before the navigator and registry are emptied.
    void cleanup()
    {
        _fx.stop();
        Navigator::instance().reset();
        Registry::instance().clear();
        // Runs pending deleteLater() calls now, so objects of this row do not survive into the
        // next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The walker itself: each rule catches what it is for, and lets the sound forms through.
    void walkerFindsWhatItLooksFor_data()
    {
        QTest::addColumn<QByteArray>("qml");
        // An empty problem means the walk must find nothing; otherwise it is a fragment that the
        // single reported problem must contain.
        QTest::addColumn<QString>("problem");
        QTest::addRow("named button") << QByteArray("Button { text: \"Ok\"; Accessible.name: text }") << "";
        QTest::addRow("icon button without a name") << QByteArray("ToolButton { icon.name: \"x\" }")
                                                    << "button without an accessible name";
        QTest::addRow("button Tab skips") << QByteArray("Button { text: \"Ok\"; Accessible.name: text; focusPolicy: Qt.NoFocus }")
                                          << "button that Tab does not reach";
        // The button has no name either, but checkClickable() returns early on disabled items, so
        // nothing is reported.
        QTest::addRow("disabled button") << QByteArray("ToolButton { enabled: false }") << "";
        QTest::addRow("clickable rectangle") << QByteArray("Rectangle { width: 9; height: 9; MouseArea { anchors.fill: parent; onClicked: {} } }")
                                             << "pointer-only click area";
        // The area accepts a mouse button by default, yet no handler listens to its click or press
        // signals, so it does not count as clickable.
        QTest::addRow("cursor-only area") << QByteArray("Rectangle { width: 9; height: 9; MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor } }")
                                          << "";
        // keyboardOwnerAbove() climbs from the MouseArea to the Rectangle, which takes focus on
        // Tab and has a name, so the area is accepted. onPressed also exercises a signal other
        // than clicked.
        QTest::addRow("area in a named focusable item")
            << QByteArray("Rectangle { width: 9; height: 9; activeFocusOnTab: true; Accessible.name: \"Cadre\"; "
                          "MouseArea { anchors.fill: parent; onPressed: {} } }")
            << "";
        QTest::addRow("tap handler") << QByteArray("Rectangle { width: 9; height: 9; TapHandler { onTapped: {} } }")
                                     << "tap handler without";
        // Text defaults to AutoText, which is not PlainText, so the format alone triggers the
        // problem whatever the string holds.
        QTest::addRow("text left to guess") << QByteArray("Text { text: \"<b>Refusé</b>\" }") << "text item that is not plain";
        QTest::addRow("plain label") << QByteArray("Label { text: \"<b>Refusé</b>\"; textFormat: Text.PlainText }") << "";
        QTest::addRow("our styled text")
            << QByteArray("Label { property bool ownStyledText: true; text: \"<b>Total</b>\"; textFormat: Text.StyledText }") << "";
        // The string "x" holds no markup; the RichText format is enough, and TextArea is checked
        // because it inherits QQuickTextEdit.
        QTest::addRow("rich text area") << QByteArray("TextArea { text: \"x\"; textFormat: TextEdit.RichText }")
                                        << "text item that is not plain";
    }
    void walkerFindsWhatItLooksFor()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QString, problem);
        // Declared before the component and the root object, so it is destroyed after both.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The URL only labels the inline source. Because it starts with qrc:/Zorlen/,
        // declaredByUs() is true and the text rows go through the strict rule for our own files;
        // under another URL the "x" TextArea would pass.
        component.setData("import QtQuick\nimport QtQuick.Controls\nItem { width: 100; height: 100\n" + qml + "\n}",
                          QUrl(QStringLiteral("qrc:/Zorlen/tests/WalkFixture.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        walk::Walker walker;
        walker.walk(qobject_cast<QQuickItem *>(root.get()));
        if (problem.isEmpty()) {
            QVERIFY2(walker.problems.isEmpty(), qPrintable(walker.problems.join(QLatin1Char('\n'))));
        } else {
            // Exactly one problem: a snippet that trips a second rule, or is reported twice, fails
            // the row.
            QCOMPARE(walker.problems.size(), 1);
            QVERIFY2(walker.problems.constFirst().contains(problem), qPrintable(walker.problems.constFirst()));
        }
    }

    void everyRoute_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("width");
        // Both sides of the 900 px breakpoint.
        for (const AppRoute &route : AppPages::routes()) {
            // A route "/login" yields the rows "/login wide" at 1280 and "/login narrow" at 700,
            // so a failure names both screen and layout.
            QTest::addRow("%s wide", qPrintable(route.name)) << route.name << 1280;
            QTest::addRow("%s narrow", qPrintable(route.name)) << route.name << 700;
        }
    }
    void everyRoute()
    {
        QFETCH(QString, route);
        QFETCH(int, width);
        // The row carries only the name, so the entry is looked up again here for the shape of its
        // arguments.
        const AppRoute *entry = AppPages::find(route);
        QVERIFY(entry);
        // Employee screens are walked as the employee, the others as the administrator.
        QVERIFY(startAs(route.startsWith(QLatin1String("/employee")) ? QStringLiteral("employee") : QStringLiteral("admin"),
                        {width, 800}));
        QVERIFY(Navigator::instance().offAllNamed(route, sampleArguments(*entry)));
        QVERIFY(settled());
        // If navigation ended on another route, the walk would judge the wrong screen and could
        // still pass.
        QCOMPARE(Navigator::instance().currentRoute(), route);
        const QStringList problems = walkWindow();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void loginServerSettingsDialog()
    {
        QVERIFY(startAs(QStringLiteral("admin")));
        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/login")));
        QVERIFY(settled());
        // The page's QML function is called by name and the call's result is not checked; if it
        // does not run, the wait below for an item of the dialog fails.
        QMetaObject::invokeMethod(Navigator::instance().currentPage(), "openSettings");
        QTRY_VERIFY(visibleItem(window(), QStringLiteral("protocolHttps")));
        const QStringList problems = walkWindow();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void everyAdministratorPage_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("width");
        // Indexes run from 0 to PageCount - 1, so a larger PageCount adds its own rows.
        for (int i = 0; i < AdminNavController::PageCount; ++i) {
            QTest::addRow("page %d wide", i) << i << 1280;
            QTest::addRow("page %d narrow", i) << i << 700;
        }
    }
    void everyAdministratorPage()
    {
        QFETCH(int, index);
        QFETCH(int, width);
        QVERIFY(startAs(QStringLiteral("admin"), {width, 800}));
        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")));
        QVERIFY(settled());
        // Gives null when the page has no "nav" property or it holds another type, which the next
        // check turns into a failure.
        auto *nav = Navigator::instance().currentPage()->property("nav").value<AdminNavController *>();
        QVERIFY(nav);
        nav->changeIndex(index);
        QQuickItem *pages = visibleItem(window(), QStringLiteral("adminPages"));
        QVERIFY(pages);
        // Polled because the view may follow the controller later; walking earlier could examine
        // the previous page.
        QTRY_COMPARE(pages->property("currentIndex").toInt(), index);
        const QStringList problems = walkWindow();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void administratorOfflineScreen()
    {
        QVERIFY(startAs(QStringLiteral("admin")));
        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")));
        QVERIFY(settled());
        Registry::instance().find<NetworkStateController>()->setOffline(QStringLiteral("Connexion refusée"));
        QTRY_VERIFY(visibleItem(window(), QStringLiteral("adminOfflineView")));
        // Not const, because the walk of the settings dialog is appended below and both are judged
        // together. An item visible in both walks would be listed twice.
        QStringList problems = walkWindow();
        QQuickItem *settingsButton = visibleItem(window(), QStringLiteral("offlineServerSettingsButton"));
        QVERIFY(settingsButton);
        // Emits the button's signal directly, so the handler runs without depending on pointer
        // position or focus.
        QMetaObject::invokeMethod(settingsButton, "clicked");
        QTRY_VERIFY(visibleItem(window(), QStringLiteral("protocolHttps")));
        problems << walkWindow();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The crop page is not a route: it is pushed over the current page.
    void cropPageIsNamedAndMovesByKeyboard()
    {
        QVERIFY(startAs(QStringLiteral("admin")));
        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/login")));
        QVERIFY(settled());
        // The task is held, not awaited, because its result is collected only after back() leaves
        // the page at the end of the test.
        auto task = CroppingService::cropBytes(photoBytes(900, 500), CropOptions::defaults());
        QVERIFY(settled());
        QObject *page = Navigator::instance().currentPage();
        QCOMPARE(page->objectName(), QStringLiteral("cropPage"));
        auto *crop = page->findChild<CropController *>(QStringLiteral("cropController"));
        QVERIFY(crop);
        // Waits until the frame has been laid out with a real width; before that there is no
        // usable frame to walk or move.
        QTRY_VERIFY(crop->frameRect().width() > 0);
        const QStringList problems = walkWindow();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

        // The frame moves with the arrows; a corner resizes it.
        auto *frame = page->findChild<QQuickItem *>(QStringLiteral("cropFrame"));
        QVERIFY(frame);
        frame->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(frame->hasActiveFocus());
        const QRectF before = crop->frame();
        QTest::keyClick(window(), Qt::Key_Right);
        QVERIFY2(crop->frame().x() > before.x(), "Right moves the frame");
        // An unchanged size tells a move from a resize, which could also shift the left edge.
        QCOMPARE(crop->frame().size(), before.size());
        QQuickItem *corner = visibleItem(window(), QStringLiteral("cropHandle%1").arg(int(CropController::TopLeft)));
        QVERIFY(corner);
        // Tab from the frame must lead straight to its top-left handle.
        QCOMPARE(frame->nextItemInFocusChain(), corner);
        corner->forceActiveFocus(Qt::TabFocusReason);
        // A new baseline is needed because the first key press already moved the frame.
        const QRectF moved = crop->frame();
        QTest::keyClick(window(), Qt::Key_Right);
        QVERIFY2(crop->frame().width() < moved.width(), "Right on the top-left corner narrows the frame");
        // Only the left edge may follow the key. For example, a frame from 10 to 110 whose left
        // edge goes to 15 narrows from 100 to 95 and still ends at 110.
        QCOMPARE(crop->frame().right(), moved.right());

        Navigator::instance().back();
        // Leaving without confirming must end the task with an empty result, not with a cropped
        // image.
        QVERIFY(!QCoro::waitFor(task).has_value());
    }

    // The FR/AR pills and the protocol choice: reached by Tab, chosen with Space or Enter.
    void keyboardChoosesLanguageAndProtocol_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("key");
        QTest::addRow("AR with Space") << "langAR" << int(Qt::Key_Space);
        QTest::addRow("AR with Enter") << "langAR" << int(Qt::Key_Return);
        QTest::addRow("HTTPS with Space") << "protocolHttps" << int(Qt::Key_Space);
        QTest::addRow("HTTPS with Enter") << "protocolHttps" << int(Qt::Key_Return);
    }
    void keyboardChoosesLanguageAndProtocol()
    {
        QFETCH(QString, target);
        QFETCH(int, key);
        QVERIFY(startAs(QStringLiteral("admin")));
        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/login")));
        QVERIFY(settled());
        auto *controller = Registry::instance().find<LoginController>();
        // Starts from the opposite choice, so that "https" at the end can only come from a change
        // made during the test.
        controller->setSelectedProtocol(QStringLiteral("http"));
        QQuickItem *french = visibleItem(window(), QStringLiteral("langFR"));
        QVERIFY(french);
        QCOMPARE(french->nextItemInFocusChain(), visibleItem(window(), QStringLiteral("langAR")));
        // The protocol choices are in the settings dialog, so it is opened for those rows only;
        // the language pills are on the login page itself.
        if (target.startsWith(QLatin1String("protocol"))) {
            QMetaObject::invokeMethod(Navigator::instance().currentPage(), "openSettings");
            QTRY_VERIFY(visibleItem(window(), target));
            QCOMPARE(visibleItem(window(), QStringLiteral("protocolHttp"))->nextItemInFocusChain(),
                     visibleItem(window(), target));
        }
        QQuickItem *item = visibleItem(window(), target);
        QVERIFY(item);
        item->forceActiveFocus(Qt::TabFocusReason);
        // Key events go to the item with active focus, so pressing the key earlier could reach
        // another item.
        QTRY_VERIFY(item->hasActiveFocus());
        QTest::keyClick(window(), Qt::Key(key));
        if (target == QLatin1String("langAR"))
            QTRY_COMPARE(_fx.settings()->currentLanguage(), QStringLiteral("ar"));
        else
            QTRY_COMPARE(controller->selectedProtocol(), QStringLiteral("https"));
    }

    // A server message with markup is read as text: shown literally, and its image never fetched.
    void serverMarkupShowsAsLiteralText()
    {
        QVERIFY(startAs(QStringLiteral("admin"), {700, 900}));
        // The image address points at the stub, so a fetch would show up in its request list.
        const QString pixel = _fx.stub->baseUrl().toString() + QStringLiteral("/uploads/pixel.png");
        const QString message = QStringLiteral("<img src=\"%1\"><b>Refusé</b>").arg(pixel);
        // Planted before the login is submitted, so that POST is answered with 401 and the markup
        // message.
        _fx.stub->addFault(StubFault::withStatus(
            QStringLiteral("POST"), QStringLiteral("/api/login_check"), 401,
            QJsonDocument(QJsonObject{{"code", 401}, {"message", message}}).toJson(), "application/json"));
        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/login")));
        QVERIFY(settled());
        auto *controller = Registry::instance().find<LoginController>();
        controller->setSocieteCode(LoginFixture::tenant());
        controller->setIdentifier(QStringLiteral("admin"));
        controller->setPassword(QStringLiteral("admin123"));
        controller->submitLogin();
        QTRY_VERIFY(visibleItem(window(), QStringLiteral("loginErrorText")));
        QQuickItem *text = visibleItem(window(), QStringLiteral("loginErrorText"));
        // The property must equal the message character for character, so the tags were neither
        // stripped nor escaped on the way.
        QCOMPARE(text->property("text").toString(), message);
        QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
        // Grabbing renders the window, which gives the text a chance to lay out and ask for its
        // image before the check below.
        QVERIFY(!window()->grabWindow().isNull());

        // The same markup drawn as rich text beside it does fetch its image: once that request has
        // come, the plain text had every chance to ask for its own.
        const QString control = _fx.stub->baseUrl().toString() + QStringLiteral("/uploads/control.png");
        // Uses the program's own engine, so the control image is loaded through the same network
        // access as the page's images.
        QQmlComponent component(_fx.app->engine());
        // The empty URL keeps this item outside qrc:/Zorlen/, so the walker treats it as a toolkit
        // item and tests its text for markup.
        component.setData("import QtQuick\nText { textFormat: Text.RichText }", QUrl());
        // The parent property places the text in the window's visual tree, where it is drawn and
        // walked. The unique_ptr still owns it and deletes it at the end of the test, before
        // cleanup() stops the program.
        std::unique_ptr<QObject> rich(component.createWithInitialProperties(
            {{"parent", QVariant::fromValue(window()->contentItem())},
             {"text", QStringLiteral("<img src=\"%1\"><b>Refusé</b>").arg(control)}}));
        QVERIFY2(rich, qPrintable(component.errorString()));
        QVERIFY(!window()->grabWindow().isNull());
        QTRY_VERIFY(!_fx.requestsTo(QStringLiteral("/uploads/control.png")).isEmpty());
        // Meaningful only after the wait above: the control request proves that image loading
        // works, so an empty list here is not just a slow or broken fetch.
        QVERIFY(_fx.requestsTo(QStringLiteral("/uploads/pixel.png")).isEmpty());
        // The walk tells the toolkit-looking rich text apart: it is the one problem on screen.
        const QStringList problems = walkWindow();
        QVERIFY2(problems.size() == 1 && problems.constFirst().contains(QLatin1String("markup")),
                 qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

// Runs the private slots as tests, with each _data slot supplying the rows of its namesake. The
// .moc include below is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestScreenWalk)
#include "tst_screen_walk.moc"
