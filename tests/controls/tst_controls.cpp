/*
 * Drives the QML controls through a real window and checks what they show, what they report and
 * how they react to mouse and keyboard. Most tests take a fresh ControlHost, build one control
 * from a QML snippet, act on it with synthetic input, then read its properties or look up parts by
 * object name. The confirm tests start from AppWidgets calls instead and find the dialog in the
 * host window, so the host must exist first. The two gallery tests load whole QML files in their
 * own engine, check layout and names, and save screenshots. ThemeConfig is shared by all tests, so
 * it is set before a window is built and put back after each row.
 */
#include "services/app_widgets.h"
#include "control_host.h"
#include "core/registry.h"
#include "core/theme_config.h"

#include <QColor>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QQmlApplicationEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSGRendererInterface>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <qcoro/qcorotask.h>

// The plugin is linked statically, so this reference makes the linker keep it; without it `import
// Zorlen` in the snippets could not be resolved.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

// Null counts as not shown, so a part that was never built and a part that is hidden give the same
// answer. isVisible() already takes the parents into account, while the opacity looked at is the
// item's own.
bool isShown(QQuickItem *item)
{
    return item && item->isVisible() && item->opacity() > 0;
}

// A small picture with something to recognise in it: sky, ground and a sun.
QImage samplePhoto()
{
    // The constructor leaves the pixels uninitialised; the two fills below cover them all, rows 0
    // to 159 with sky and rows 160 to 239 with ground.
    QImage image(320, 240, QImage::Format_RGB32);
    QPainter painter(&image);
    // The gradient runs from y 0 to y 160, so it reaches its second colour exactly where the
    // ground begins.
    QLinearGradient sky(0, 0, 0, 160);
    sky.setColorAt(0, QColor(0x63, 0x66, 0xF1));
    sky.setColorAt(1, QColor(0xA5, 0xB4, 0xFC));
    painter.fillRect(0, 0, 320, 160, sky);
    painter.fillRect(0, 160, 320, 80, QColor(0x10, 0xB9, 0x81));
    painter.setBrush(QColor(0xF5, 0x9E, 0x0B));
    painter.setPen(Qt::NoPen);
    // A centre and two radii: the sun spans x 194 to 266 and y 34 to 106, wholly inside the sky.
    painter.drawEllipse(QPoint(230, 70), 36, 36);
    return image;
}

// Types `text` into the window's focused item, one key at a time.
void typeText(QWindow *window, const QString &text)
{
    // toLatin1() gives 0 for a character outside Latin-1, so `text` must stay within it. Each
    // click is a press and a release delivered to the window, which lets a field report its text
    // after every character.
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// `object` must not be null. A property that is missing or is no colour gives an invalid QColor,
// whose rgba() is opaque black. Callers compare rgba() values because QColor's own equality also
// compares the colour spec and 16-bit channels, which can differ for the same 8-bit colour.
QColor colorOf(QObject *object, const char *property)
{
    return object->property(property).value<QColor>();
}

} // namespace

// Qt Test runs each private slot as a test, and one with a matching `_data` slot once per row. A
// failed check returns from the test function at once, so cleanup that must happen belongs in
// destructors or in cleanup().
class TestControls : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function and every data row, also after a failure.
    void cleanup()
    {
        // The theme lives in a singleton, so a dark row would otherwise colour the tests that
        // follow it.
        ThemeConfig::instance().setMode(ThemeConfig::Light);
        // deleteLater() only posts an event; sending those events here, for all receivers, keeps
        // objects of one row from living on into the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Each row gives the snippet body, then whether the button is enabled, whether its spinner
    // replaces the content, and the two colours it must resolve to.
    void buttonStates_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("spinner");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("content");
        const QColor indigo(0x63, 0x66, 0xF1);
        const QColor violet(0x8B, 0x5C, 0xF6);
        QTest::addRow("primary with action") << QByteArray("label: \"OK\"; pressAction: () => {}")
                                             << true << false << indigo << QColor(Qt::white);
        QTest::addRow("primary with its own colour")
            << QByteArray("label: \"OK\"; pressAction: () => {}; color: \"#10B981\"") << true << false
            << QColor(0x10, 0xB9, 0x81) << QColor(Qt::white);
        // Loading wins over the action: the button is disabled although it has one, and the
        // spinner takes the place of both icon and label. The colours stay those of the ready
        // button.
        QTest::addRow("loading with icon") << QByteArray("label: \"OK\"; iconName: \"check\"; isLoading: true; pressAction: () => {}")
                                           << false << true << indigo << QColor(Qt::white);
        // Without a pressAction the button is disabled, but its colours do not change.
        QTest::addRow("no action") << QByteArray("label: \"OK\"") << false << false << indigo << QColor(Qt::white);
        // Only the type decides here: red is given and violet must come out, whereas the primary
        // row above takes its own colour.
        QTest::addRow("secondary ignores colour")
            << QByteArray("label: \"OK\"; type: AppButton.Secondary; color: \"red\"; pressAction: () => {}") << true
            << false << violet << QColor(Qt::white);
        // Outlined and text buttons have no fill, alpha 0, and carry the indigo in their content
        // instead.
        QTest::addRow("outlined") << QByteArray("label: \"OK\"; type: AppButton.Outlined; pressAction: () => {}")
                                  << true << false << QColor(Qt::transparent) << indigo;
        QTest::addRow("text") << QByteArray("label: \"OK\"; type: AppButton.Text; pressAction: () => {}") << true
                              << false << QColor(Qt::transparent) << indigo;
    }
    void buttonStates()
    {
        QFETCH(QByteArray, qml);
        QFETCH(bool, enabled);
        QFETCH(bool, spinner);
        QFETCH(QColor, background);
        QFETCH(QColor, content);
        ControlHost host;
        QVERIFY(host.ready());
        QQuickItem *button = host.create("AppButton { " + qml + " }");
        QVERIFY(button);
        QCOMPARE(button->isEnabled(), enabled);
        QCOMPARE(isShown(child(button, "buttonSpinner")), spinner);
        // Spinner and content exclude each other, so exactly one of them is shown in every row.
        QCOMPARE(isShown(child(button, "buttonContent")), !spinner);
        QCOMPARE(colorOf(button, "backgroundColor").rgba(), background.rgba());
        QCOMPARE(colorOf(button, "contentColor").rgba(), content.rgba());
        // Accessible is an attached property, so its name can only be resolved through the imports
        // of the button's QML context. The name must be "OK" in the loading row too, where the
        // label itself is hidden.
        QCOMPARE(QQmlProperty::read(button, QStringLiteral("Accessible.name"), qmlContext(button)).toString(),
                 QStringLiteral("OK"));
    }

    // The second column is the number of times the action may run after one click.
    void buttonRunsItsActionOnlyWhenItCan_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<int>("presses");
        QTest::addRow("ready") << QByteArray("") << 1;
        QTest::addRow("loading") << QByteArray("isLoading: true") << 0;
    }
    void buttonRunsItsActionOnlyWhenItCan()
    {
        QFETCH(QByteArray, qml);
        QFETCH(int, presses);
        ControlHost host;
        QVERIFY(host.ready());
        // The counter is a property added to the button itself, so the action can raise it in QML
        // and the test can read it back. The row's text comes last in the object body.
        QQuickItem *button = host.create("AppButton { property int presses: 0; label: \"Enregistrer\"; "
                                         "pressAction: () => presses++; "
                                         + qml + " }");
        QVERIFY(button);
        // The click is sent in both rows; while loading, the button must let it pass without
        // running the action, so the counter stays 0.
        host.click(button);
        QCOMPARE(button->property("presses").toInt(), presses);
    }

    void fullWidthButtonIsAtLeast48High()
    {
        ControlHost host;
        QVERIFY(host.ready());
        QQuickItem *column = host.create("ColumnLayout { width: 500; AppButton { label: \"OK\"; isFullWidth: true; "
                                         "insetsVertical: 2; pressAction: () => {} } }");
        QVERIFY(column);
        // The button is the column's only declared child, hence the first of its child items.
        QQuickItem *button = column->childItems().constFirst();
        // Layouts place their children in a later polish step, so the width is waited for; the
        // height is read only once the layout has run.
        QTRY_COMPARE(button->width(), 500.0);
        // The vertical insets of 2 ask for a much lower button, so 48 can only come from the
        // minimum height.
        QCOMPARE(button->height(), 48.0);
    }

    // A card has a shadow when it has no colour of its own, and transparent black counts as having
    // none.
    void cardShadowRule_data()
    {
        QTest::addColumn<QByteArray>("colour");
        QTest::addColumn<bool>("shadow");
        QTest::addRow("no colour") << QByteArray() << true;
        QTest::addRow("transparent") << QByteArray("\"#00000000\"") << true;
        QTest::addRow("named transparent") << QByteArray("\"transparent\"") << true;
        QTest::addRow("white") << QByteArray("\"white\"") << false;
        QTest::addRow("red") << QByteArray("\"#EF4444\"") << false;
        // Alpha is 0 here as well, yet there is no shadow: the rule looks at the whole colour,
        // #00FFFFFF against #00000000, not at alpha alone.
        QTest::addRow("transparent white") << QByteArray("\"#00FFFFFF\"") << false;
    }
    void cardShadowRule()
    {
        QFETCH(QByteArray, colour);
        QFETCH(bool, shadow);
        ControlHost host;
        QVERIFY(host.ready());
        // For the empty row the property is left out altogether, which tests the card's default
        // rather than an empty value.
        QQuickItem *card = host.create("AppCard { width: 300; " + (colour.isEmpty() ? QByteArray() : "color: " + colour + ";")
                                       + " Label { text: \"Contenu\" } }");
        QVERIFY(card);
        // The rule is checked on its own property first, so it is covered even where the renderer
        // draws no shadow.
        QCOMPARE(card->property("hasShadow").toBool(), shadow);
        // The software renderer draws no shader effect: there the shadow is not even built.
        const bool drawn = card->window()->rendererInterface()->graphicsApi() != QSGRendererInterface::Software;
        // When the shadow is not built, child() gives null and isShown() turns that into false,
        // which matches `drawn` being false.
        QCOMPARE(isShown(child(card, "cardShadow")), shadow && drawn);
    }

    // A card without a colour takes its surface from the theme: white in light mode, dark slate in
    // dark mode.
    void cardDefaultColourFollowsTheTheme_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("expected");
        QTest::addRow("light") << false << QColor(Qt::white);
        QTest::addRow("dark") << true << QColor(0x1E, 0x29, 0x3B);
    }
    void cardDefaultColourFollowsTheTheme()
    {
        QFETCH(bool, dark);
        QFETCH(QColor, expected);
        // Set before the host is built, so the window and the card are created under the wanted
        // theme.
        ThemeConfig::instance().setMode(dark ? ThemeConfig::Dark : ThemeConfig::Light);
        ControlHost host;
        QVERIFY(host.ready());
        QQuickItem *card = host.create("AppCard { width: 300; Label { text: \"x\" } }");
        QVERIFY(card);
        QCOMPARE(colorOf(child(card, "cardSurface"), "color").rgba(), expected.rgba());
    }

    void tappableCardRunsItsAction()
    {
        ControlHost host;
        QVERIFY(host.ready());
        // The card has no content to give it a size, so the explicit 300 by 120 gives the click a
        // centre to hit.
        QQuickItem *card = host.create("AppCard { property int taps: 0; width: 300; height: 120; "
                                       "accessibleName: \"Voiture\"; tapAction: () => taps++ }");
        QVERIFY(card);
        host.click(card);
        QCOMPARE(card->property("taps").toInt(), 1);
    }

    // Padding follows maxLines as it was given, while the number of lines and the choice of editor
    // also depend on obscureText.
    void textFieldLinesAndPadding_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("padding");
        QTest::addColumn<bool>("multiLineEditor");
        QTest::addRow("one line") << QByteArray("") << 1 << 12.0 << false;
        QTest::addRow("three lines") << QByteArray("maxLines: 3") << 3 << 16.0 << true;
        // A password is kept to one line and the single-line editor although three lines are asked
        // for, but the padding stays at the 16 of a multi-line field.
        QTest::addRow("password, three lines") << QByteArray("maxLines: 3; obscureText: true") << 1 << 16.0 << false;
        QTest::addRow("password") << QByteArray("obscureText: true") << 1 << 12.0 << false;
    }
    void textFieldLinesAndPadding()
    {
        QFETCH(QByteArray, qml);
        QFETCH(int, lines);
        QFETCH(double, padding);
        QFETCH(bool, multiLineEditor);
        ControlHost host;
        QVERIFY(host.ready());
        QQuickItem *field = host.create("AppTextField { width: 300; label: \"Notes\"; prefixIcon: \"edit\"; " + qml + " }");
        QVERIFY(field);
        QCOMPARE(field->property("lines").toInt(), lines);
        QCOMPARE(field->property("contentPadding").toDouble(), padding);
        // The field has two editors and shows one of them; the other must be hidden or not built.
        QCOMPARE(isShown(child(field, "fieldAreaEditor")), multiLineEditor);
        QCOMPARE(isShown(child(field, "fieldEditor")), !multiLineEditor);
        // Three lines at 15 pixels make 45, so the box must be taller than that; a box still sized
        // for one line would fail.
        if (multiLineEditor)
            QVERIFY(child(field, "fieldBox")->height() > 3 * 15);
    }

    // Without a colour of its own the border goes from faint grey, 1 wide, to indigo, 2 wide, on
    // focus. A given colour and width hold in both states, and an error turns the idle border red
    // without widening it.
    void textFieldBorder_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<bool>("focus");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<double>("width");
        QTest::addRow("idle") << QByteArray("") << false << QColor::fromRgbF(0.62f, 0.62f, 0.62f, 0.3f) << 1.0;
        QTest::addRow("focused") << QByteArray("") << true << QColor(0x63, 0x66, 0xF1) << 2.0;
        QTest::addRow("own colour idle") << QByteArray("borderColor: \"#10B981\"; borderWidth: 3") << false
                                         << QColor(0x10, 0xB9, 0x81) << 3.0;
        QTest::addRow("own colour focused") << QByteArray("borderColor: \"#10B981\"; borderWidth: 3") << true
                                            << QColor(0x10, 0xB9, 0x81) << 3.0;
        QTest::addRow("error") << QByteArray("errorText: \"Obligatoire\"") << false << QColor(0xEF, 0x44, 0x44) << 1.0;
    }
    void textFieldBorder()
    {
        QFETCH(QByteArray, qml);
        QFETCH(bool, focus);
        QFETCH(QColor, colour);
        QFETCH(double, width);
        ControlHost host;
        QVERIFY(host.ready());
        QQuickItem *field = host.create("AppTextField { width: 300; label: \"Nom\"; " + qml + " }");
        QVERIFY(field);
        if (focus) {
            // The inner editor takes the focus, and the field's own `focused` is waited for;
            // reading the border too soon would still give the idle values.
            child(field, "fieldEditor")->forceActiveFocus();
            QTRY_VERIFY(field->property("focused").toBool());
        }
        QCOMPARE(colorOf(field, "currentBorderColor").rgba(), colour.rgba());
        QCOMPARE(field->property("currentBorderWidth").toDouble(), width);
    }

    void textFieldReportsEveryChangeAndValidates()
    {
        ControlHost host;
        QVERIFY(host.ready());
        QQuickItem *field = host.create(
            "AppTextField { property var seen: []; width: 300; label: \"Immatriculation\"; "
            "changeAction: (t) => { seen.push(t); seen = seen }; "
            "validator: (t) => t.length < 4 ? \"Trop court\" : null }");
        QVERIFY(field);
        child(field, "fieldEditor")->forceActiveFocus();
        typeText(host.window(), QStringLiteral("abc"));
        // One report per key, each with the whole text so far, not just the new character.
        QCOMPARE(field->property("seen").toStringList(), (QStringList{"a", "ab", "abc"}));
        QVariant result;
        // An untyped QML function returns a QVariant to C++, so the result must be received as one
        // and converted afterwards.
        QMetaObject::invokeMethod(field, "validate", Q_RETURN_ARG(QVariant, result));
        // "abc" has 3 characters and the validator wants 4, so it returns its message, which the
        // field then shows.
        QCOMPARE(result.toBool(), false);
        QVERIFY(isShown(child(field, "fieldError")));
        QCOMPARE(child(field, "fieldError")->property("text").toString(), QStringLiteral("Trop court"));
        // The fourth character makes the validator return null, which means valid; the error must
        // disappear after the second validation.
        typeText(host.window(), QStringLiteral("d"));
        QMetaObject::invokeMethod(field, "validate", Q_RETURN_ARG(QVariant, result));
        QCOMPARE(result.toBool(), true);
        QVERIFY(!isShown(child(field, "fieldError")));
    }

    void textFieldKeepsItsControllerInStep()
    {
        ControlHost host;
        QVERIFY(host.ready());
        QQuickItem *field = host.create("AppTextField { width: 300; label: \"Nom\"; "
                                        "controller: QtObject { property string text: \"Alami\" } }");
        QVERIFY(field);
        QCOMPARE(child(field, "fieldEditor")->property("text").toString(), QStringLiteral("Alami"));
        child(field, "fieldEditor")->forceActiveFocus();
        // Puts the cursor behind "Alami", so that the typed letter is appended and the expected
        // text does not depend on where focus leaves the cursor.
        QTest::keyClick(host.window(), Qt::Key_End);
        typeText(host.window(), QStringLiteral("e"));
        // The first check showed the controller's text reaching the editor; this one shows typed
        // text going back to the controller.
        auto *controller = field->property("controller").value<QObject *>();
        QCOMPARE(controller->property("text").toString(), QStringLiteral("Alamie"));
    }

    void textFieldFollowsItsOwnerAfterTyping()
    {
        // An owner that binds `text` and takes `edited` (as the sign-in screen does with its
        // controller) must still be able to change the field after the user typed in it.
        ControlHost host;
        QVERIFY(host.ready());
        QQuickItem *field = host.create("AppTextField { id: f; property QtObject owner: QtObject { property string value: \"\" } "
                                        "width: 300; label: \"Mot de passe\"; text: owner.value; "
                                        "onEdited: (v) => owner.value = v }");
        QVERIFY(field);
        child(field, "fieldEditor")->forceActiveFocus();
        typeText(host.window(), QStringLiteral("pw"));
        auto *owner = field->property("owner").value<QObject *>();
        QCOMPARE(owner->property("value").toString(), QStringLiteral("pw"));
        // This is the step that matters: if typing had replaced the binding on `text` with a plain
        // value, the field would keep "pw" after its owner was emptied.
        owner->setProperty("value", QString());
        QCOMPARE(field->property("text").toString(), QString());
        QCOMPARE(child(field, "fieldEditor")->property("text").toString(), QString());
    }

    // The overlay covers only for progress above zero, so 0.01 already shows it and a negative
    // value does not. At 1.0 it still covers: the owner has to take the progress back to zero to
    // remove it.
    void uploadOverlay_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<bool>("covers");
        QTest::addRow("zero") << 0.0 << false;
        QTest::addRow("negative") << -0.5 << false;
        QTest::addRow("just above zero") << 0.01 << true;
        QTest::addRow("done") << 1.0 << true;
    }
    void uploadOverlay()
    {
        QFETCH(double, progress);
        QFETCH(bool, covers);
        ControlHost host;
        QVERIFY(host.ready());
        // Put over a card in the middle of the window: it dims that card, not the window.
        QQuickItem *card = host.create("Item { x: 40; y: 30; width: 300; height: 200; AppUploadOverlay { "
                                       "label: \"Envoi des documents...\"; progress: "
                                       + QByteArray::number(progress) + " } }");
        QVERIFY(card);
        // The overlay is the card's only declared child, and this also shows that it stays there
        // when hidden.
        auto *overlay = card->childItems().constFirst();
        QCOMPARE(overlay->isVisible(), covers);
        if (covers) {
            QCOMPARE(overlay->parentItem(), card);
            // The overlay's corner must fall on the card's, at 40, 30 in the window; at 0, 0 it
            // would be filling the window instead.
            QCOMPARE(overlay->mapToScene(QPointF(0, 0)), QPointF(40, 30));
            QCOMPARE(overlay->width(), 300.0);
            QCOMPARE(overlay->height(), 200.0);
            QCOMPARE(child(overlay, "uploadOverlayBar")->property("value").toDouble(), progress);
        } else {
            // A hidden overlay also gives up its size, so it takes no room in its parent.
            QCOMPARE(overlay->width(), 0.0);
            QCOMPARE(overlay->height(), 0.0);
        }
    }

    void overlayBlocksPressesOnlyInItsArea()
    {
        ControlHost host;
        QVERIFY(host.ready());
        QQuickItem *below = host.create("AppButton { property int presses: 0; x: 20; y: 20; label: \"OK\"; "
                                        "pressAction: () => presses++ }");
        QQuickItem *beside = host.create("AppButton { property int presses: 0; x: 20; y: 400; label: \"Autre\"; "
                                         "pressAction: () => presses++ }");
        // Created last and therefore stacked on top of its siblings. Its 400 by 200 area lies over
        // the first button at y 20 and well above the second at y 400.
        QQuickItem *area = host.create("Item { x: 0; y: 0; width: 400; height: 200; "
                                       "AppUploadOverlay { label: \"Envoi\"; progress: 0.5 } }");
        QVERIFY(below && beside && area);
        QQuickItem *overlay = area->childItems().constFirst();
        host.click(below);
        QCOMPARE(below->property("presses").toInt(), 0);
        host.click(beside);
        QCOMPARE(beside->property("presses").toInt(), 1);
        // With the progress back at zero, the same click on the same spot reaches the button that
        // was blocked before.
        overlay->setProperty("progress", 0);
        host.click(below);
        QCOMPARE(below->property("presses").toInt(), 1);
    }

    void emptyState_data()
    {
        QTest::addColumn<QString>("subtitle");
        QTest::addRow("with subtitle") << QStringLiteral("Ajoutez une voiture pour commencer");
        QTest::addRow("without subtitle") << QString();
    }
    void emptyState()
    {
        QFETCH(QString, subtitle);
        ControlHost host;
        QVERIFY(host.ready());
        QQuickItem *state = host.create("AppEmptyState { width: 400; height: 300; iconName: \"car\"; "
                                        "title: \"Aucune voiture\"; subtitle: \""
                                        + subtitle.toUtf8() + "\" }");
        QVERIFY(state);
        QCOMPARE(isShown(child(state, "emptyStateSubtitle")), !subtitle.isEmpty());
        // The gap has to go together with the subtitle, or the column would keep an empty strip
        // below the title.
        QCOMPARE(isShown(child(state, "emptyStateSubtitleGap")), !subtitle.isEmpty());
        QQuickItem *column = child(state, "emptyStateColumn");
        // The column gets its height when it is laid out, so the positions below are read only
        // after that.
        QTRY_VERIFY(column->height() > 0);
        // Without a subtitle the column ends exactly at the bottom of the title; with one it must
        // go on for more than 8 pixels beyond it.
        const double titleBottom = child(state, "emptyStateTitle")->y() + child(state, "emptyStateTitle")->height();
        if (subtitle.isEmpty())
            QCOMPARE(column->height(), titleBottom);
        else
            QVERIFY(column->height() > titleBottom + 8);
    }

    // The side is the icon size plus the insets on both sides: in the last row 20 + 2 * 8 = 36.
    void actionIcon_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("side");
        QTest::addRow("defaults") << QByteArray("") << QColor::fromRgbF(0x63 / 255.f, 0x66 / 255.f, 0xF1 / 255.f, 0.12f)
                                  << 10.0 << 28.0;
        // isDark is a property of the icon, not the theme: it swaps the 12% indigo for
        // half-transparent black and leaves the sizes alone.
        QTest::addRow("dark") << QByteArray("isDark: true") << QColor::fromRgbF(0, 0, 0, 0.5f) << 10.0 << 28.0;
        QTest::addRow("sized") << QByteArray("iconSize: 20; insets: 8; borderRadius: 4")
                               << QColor::fromRgbF(0x63 / 255.f, 0x66 / 255.f, 0xF1 / 255.f, 0.12f) << 4.0 << 36.0;
    }
    void actionIcon()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QColor, background);
        QFETCH(double, radius);
        QFETCH(double, side);
        ControlHost host;
        QVERIFY(host.ready());
        QQuickItem *icon = host.create("AppActionIcon { property int taps: 0; iconName: \"edit\"; "
                                       "tooltip: \"Modifier\"; tapAction: () => taps++; "
                                       + qml + " }");
        QVERIFY(icon);
        QQuickItem *square = child(icon, "actionIconBackground");
        QCOMPARE(colorOf(square, "color").rgba(), background.rgba());
        QCOMPARE(square->property("radius").toDouble(), radius);
        QCOMPARE(icon->width(), side);
        host.click(icon);
        QCOMPARE(icon->property("taps").toInt(), 1);
    }

    // Zero and one take the singular and two or more the plural, as in French. The number is
    // written without a thousands separator, so 1250 stays "1250".
    void resultCountText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::addRow("none") << 0 << QStringLiteral("Trouvé : 0 résultat");
        QTest::addRow("one") << 1 << QStringLiteral("Trouvé : 1 résultat");
        QTest::addRow("two") << 2 << QStringLiteral("Trouvé : 2 résultats");
        QTest::addRow("many") << 1250 << QStringLiteral("Trouvé : 1250 résultats");
    }
    void resultCountText()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        // The wording is checked twice, once from the C++ function and once as the search bar
        // shows it, so the two cannot drift apart.
        QCOMPARE(AppWidgets::resultCountText(count), text);
        ControlHost host;
        QVERIFY(host.ready());
        QQuickItem *search = host.create(
            "AppAdvancedSearch { width: 500; fields: [{value: \"all\", label: \"Tous\"}]; selectedField: \"all\"; "
            "resultCount: " + QByteArray::number(count) + "; hint: \"Rechercher...\" }");
        QVERIFY(search);
        QCOMPARE(child(search, "searchResultCount")->property("text").toString(), text);
    }

    void advancedSearchReportsChoicesAndText()
    {
        ControlHost host;
        QVERIFY(host.ready());
        QQuickItem *search = host.create(
            "AppAdvancedSearch { property var chosen: []; property var typed: []; width: 500; "
            "fields: [{value: \"all\", label: \"Tous\"}, {value: \"marque\", label: \"Marque\"}, "
            "{value: \"matricule\", label: \"Matricule\"}]; selectedField: \"marque\"; "
            "fieldChangeAction: (v) => { chosen.push(v); chosen = chosen }; "
            "searchChangeAction: (t) => { typed.push(t); typed = typed }; "
            "isLoading: true; hint: \"Rechercher...\" }");
        QVERIFY(search);
        QQuickItem *chooser = child(search, "searchFieldChooser");
        // selectedField holds a value; the chooser looks it up in `fields` and shows the label
        // that goes with it, here "marque" to "Marque".
        QCOMPARE(chooser->property("displayText").toString(), QStringLiteral("Marque"));
        QVERIFY(isShown(child(search, "searchSpinner")));

        // Choosing the entry already chosen still reports it; the bar does not change by itself.
        QMetaObject::invokeMethod(chooser, "activated", Q_ARG(int, 1));
        // Invoking the signal stands in for a choice in the list, without opening it. The
        // arguments are positions in `fields`, so 1 reports "marque" and 2 reports "matricule".
        QMetaObject::invokeMethod(chooser, "activated", Q_ARG(int, 2));
        QCOMPARE(search->property("chosen").toStringList(), (QStringList{"marque", "matricule"}));
        QCOMPARE(chooser->property("displayText").toString(), QStringLiteral("Marque"));
        // The bar shows what its owner sets: only this write, not the reported choice, moves it to
        // "Matricule".
        search->setProperty("selectedField", QStringLiteral("matricule"));
        QCOMPARE(chooser->property("displayText").toString(), QStringLiteral("Matricule"));

        child(search, "searchEditor")->forceActiveFocus();
        typeText(host.window(), QStringLiteral("Dac"));
        // As with the text field, each key reports the whole text so far.
        QCOMPARE(search->property("typed").toStringList(), (QStringList{"D", "Da", "Dac"}));
    }

    // `answer` is the object name of the button to click, or one of the two words "outside" and
    // "escape". Only the confirm button may run the action.
    void confirmDialog_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("confirmed");
        QTest::addRow("confirm") << QStringLiteral("confirmDialogConfirm") << true;
        QTest::addRow("cancel") << QStringLiteral("confirmDialogCancel") << false;
        QTest::addRow("press outside") << QStringLiteral("outside") << false;
        QTest::addRow("escape") << QStringLiteral("escape") << false;
    }
    void confirmDialog()
    {
        QFETCH(QString, answer);
        QFETCH(bool, confirmed);
        ControlHost host;
        QVERIFY(host.ready());
        int runs = 0;
        bool closedBeforeAction = false;
        // A QPointer goes back to null when the dialog is destroyed, which is how the test sees
        // below that it is really gone.
        QPointer<QObject> dialog;
        AppWidgets::confirmDialog(QStringLiteral("Supprimer"), QStringLiteral("Supprimer cette voiture ?"),
                                  QStringLiteral("SUPPRIMER"), [&] {
                                      ++runs;
                                      // `dialog` is captured by reference because it is only
                                      // filled in after confirmDialog() returns, well before the
                                      // action can run. When the action runs, the dialog must
                                      // still exist but no longer be visible.
                                      closedBeforeAction = dialog && !dialog->property("visible").toBool();
                                  });
        dialog = host.window()->findChild<QObject *>(QStringLiteral("confirmDialog"));
        QVERIFY(dialog);
        // `opened` turns true only when the opening transition has ended, so no answer is given to
        // a dialog still on its way in.
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Supprimer"));
        // The point 5, 5 is in the corner of the 800 by 600 window, clear of the dialog.
        if (answer == QLatin1String("outside"))
            QTest::mouseClick(host.window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        else if (answer == QLatin1String("escape"))
            QTest::keyClick(host.window(), Qt::Key_Escape);
        else
            host.click(host.window()->findChild<QQuickItem *>(answer));
        // Waits for the dialog to be destroyed, not just hidden; the counts are read after that,
        // when a late or repeated action would have shown.
        QTRY_VERIFY(!dialog);
        QCOMPARE(runs, confirmed ? 1 : 0);
        if (confirmed)
            QVERIFY(closedBeforeAction);
    }

    void confirmAwaited()
    {
        ControlHost host;
        QVERIFY(host.ready());
        // The task starts running at the call and stops at its first wait, so the dialog can be
        // looked up right away. It is kept in a variable to be awaited after the click.
        auto task = AppWidgets::confirm(QStringLiteral("Déconnexion"), QStringLiteral("Voulez-vous vous déconnecter ?"),
                                        QStringLiteral("OUI"));
        auto *confirm = host.window()->findChild<QQuickItem *>(QStringLiteral("confirmDialogConfirm"));
        QVERIFY(confirm);
        QTRY_VERIFY(confirm->isVisible() && confirm->width() > 0);
        // A click during the opening transition is not one the user can make.
        QObject *dialog = host.window()->findChild<QObject *>(QStringLiteral("confirmDialog"));
        QVERIFY(dialog);
        // Allows 30 seconds instead of the usual 5, as a slow machine may take long over the
        // transition.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), 30000);
        host.click(confirm);
        // Runs an event loop until the task is finished and returns its result, which is true for
        // the confirm button.
        QVERIFY(QCoro::waitFor(task));
    }

    // Four rows, each theme with a left-to-right and a right-to-left language, named like
    // "dark-ar".
    void gallery_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("language");
        for (const bool dark : {false, true})
            for (const char *language : {"fr", "ar"})
                QTest::addRow("%s-%s", dark ? "dark" : "light", language) << dark << QString::fromLatin1(language);
    }
    void gallery()
    {
        QFETCH(bool, dark);
        QFETCH(QString, language);
        ThemeConfig::instance().setMode(dark ? ThemeConfig::Dark : ThemeConfig::Light);
        // Controls whose implicit size follows the size given would send layouts round in circles.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("loop")));
        // Declared before the engine and so destroyed after it: the picture file exists for as
        // long as the QML can refer to it.
        QTemporaryDir dir;
        const QString samplePath = dir.filePath(QStringLiteral("photo.png"));
        QVERIFY(samplePhoto().save(samplePath));
        QFile sample(samplePath);
        QVERIFY(sample.open(QIODevice::ReadOnly));
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        // Initial properties only count when they are set before load(). The sample picture goes
        // in twice, as a path and as bytes.
        engine.setInitialProperties({{QStringLiteral("language"), language},
                                     {QStringLiteral("samplePath"), samplePath},
                                     {QStringLiteral("sampleBytes"), sample.readAll()}});
        engine.load(QUrl::fromLocalFile(QStringLiteral(ZORLEN_SOURCE_DIR "/tests/controls/ControlsGallery.qml")));
        QVERIFY(!engine.rootObjects().isEmpty());
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->property("rtl").toBool(), language == QLatin1String("ar"));
        // Every interactive control can be found by its accessible name.
        const QList<QQuickItem *> items = window->contentItem()->findChildren<QQuickItem *>();
        for (QQuickItem *item : items) {
            // inherits() compares class names, which catches every QML type built on the abstract
            // button without needing Qt's private headers. Hidden and disabled buttons are left
            // out.
            if (item->inherits("QQuickAbstractButton") && item->isVisible() && item->isEnabled()) {
                const QString name =
                    QQmlProperty::read(item, QStringLiteral("Accessible.name"), qmlContext(item)).toString();
                // The message carries the object name, since a button without an accessible name
                // is otherwise hard to find.
                QVERIFY2(!name.isEmpty(), qPrintable(QStringLiteral("unnamed button ") + item->objectName()));
            }
        }
        // Buttons show their texts as written; the info card's title is put in capitals all the same.
        auto *button = window->findChild<QQuickItem *>(QStringLiteral("datePickerConfirm"));
        QVERIFY(button);
        QCOMPARE(button->property("font").value<QFont>().capitalization(), QFont::MixedCase);
        // Walks the visual tree depth first and returns the first match. findChild() follows
        // QObject ownership instead, and an item's visual parent need not be its owner.
        // std::function is used because the lambda has to call itself.
        std::function<QQuickItem *(QQuickItem *)> titleIn = [&](QQuickItem *at) -> QQuickItem * {
            if (at->objectName() == QLatin1String("infoCardTitle"))
                return at;
            for (QQuickItem *child : at->childItems())
                if (QQuickItem *found = titleIn(child))
                    return found;
            return nullptr;
        };
        QQuickItem *cardTitle = titleIn(window->contentItem());
        QVERIFY(cardTitle);
        QCOMPARE(cardTitle->property("font").value<QFont>().capitalization(), QFont::AllUppercase);
        // Lets events and frames run on for 600 ms, so the grab does not catch the window just
        // after it appeared.
        QTest::qWait(600);
        // The environment variable overrides the folder in the build tree. It is created first,
        // because save() does not create folders and would return false.
        const QString shots = qEnvironmentVariable("ZORLEN_SCREENSHOT_DIR", QStringLiteral(ZORLEN_BINARY_DIR "/screenshots"));
        QDir().mkpath(shots);
        const QImage shot = window->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(shots + QStringLiteral("/ControlsGallery-%1-%2.png").arg(dark ? "dark" : "light", language)));

        // The pickers open over the gallery, one after the other.
        for (const char *picker : {"Date", "Time"}) {
            QObject *popup = window->findChild<QObject *>(QStringLiteral("gallery%1Picker").arg(QLatin1String(picker)));
            QVERIFY(popup);
            // The names are built from the loop's word: "Date" gives the popup galleryDatePicker
            // and the window's function openDatePicker.
            QMetaObject::invokeMethod(window, QStringLiteral("open%1Picker").arg(QLatin1String(picker)).toLatin1().constData());
            QTRY_VERIFY(popup->property("opened").toBool());
            const QImage pickerShot = window->grabWindow();
            QVERIFY(pickerShot.save(shots + QStringLiteral("/ControlsGallery-%1Picker-%2-%3.png")
                                                .arg(QLatin1String(picker), dark ? "dark" : "light", language)));
            QMetaObject::invokeMethod(popup, "close");
            // The picker must be gone before the next one opens, or it would show up in that
            // screenshot too.
            QTRY_VERIFY(!popup->property("visible").toBool());
        }
    }

    // The widths 900 and 901 lie on either side of the point where the form changes its columns;
    // with two themes and two languages that makes eight rows, such as "901-dark-ar".
    void pageKit_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        for (const int width : {900, 901})
            for (const bool dark : {false, true})
                for (const char *language : {"fr", "ar"})
                    QTest::addRow("%d-%s-%s", width, dark ? "dark" : "light", language)
                        << dark << QString::fromLatin1(language) << width;
    }
    void pageKit()
    {
        QFETCH(bool, dark);
        QFETCH(QString, language);
        QFETCH(int, width);
        ThemeConfig::instance().setMode(dark ? ThemeConfig::Dark : ThemeConfig::Light);
        // Fails the row on a warning that contains "loop", such as Qt's report of a binding loop;
        // it has to be set before the QML is loaded.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("loop")));
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        // The form takes the window less its margins of 20: its own width decides.
        engine.setInitialProperties({{QStringLiteral("language"), language}, {QStringLiteral("width"), width + 40}});
        engine.load(QUrl::fromLocalFile(QStringLiteral(ZORLEN_SOURCE_DIR "/tests/controls/PageKitGallery.qml")));
        QVERIFY(!engine.rootObjects().isEmpty());
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // One column up to 900 px, two above.
        auto *form = window->findChild<QQuickItem *>(QStringLiteral("pageKitForm"));
        QVERIFY(form);
        // The form must first have exactly the row's width, 900 from a window of 940; one pixel
        // off would make the column check below meaningless.
        QTRY_COMPARE(form->width(), double(width));
        QTRY_COMPARE(form->property("columns").toInt(), width > 900 ? 2 : 1);
        QTest::qWait(400);
        const QString shots = qEnvironmentVariable("ZORLEN_SCREENSHOT_DIR", QStringLiteral(ZORLEN_BINARY_DIR "/screenshots"));
        QDir().mkpath(shots);
        const QImage shot = window->grabWindow();
        // Width, theme and language are all in the file name, so no row overwrites the picture of
        // another.
        QVERIFY(shot.save(shots + QStringLiteral("/PageKit-%1-%2-%3.png")
                                      .arg(QString::number(width), dark ? "dark" : "light", language)));
    }
};

// Supplies main(): it creates the application object that windows and engines need, then runs the
// slots of the class. The moc file is included below because the Q_OBJECT class is declared in
// this source file and not in a header.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
