// What a screen reader is told about the shared controls, read through their QAccessible
// interfaces in a real window.

#include "accessible_tree.h"
#include "control_host.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Refers to the plugin by symbol so that a statically linked QML module is kept by the linker and
// registered. Without it, QML text naming the controls could fail to load even though the program
// links.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

/// The interfaces under `root` with an editable-text role.
QList<QAccessibleInterface *> editors(QAccessibleInterface *root)
{
    // Editors whose state is invisible are collected too, so a caller that cares only about shown
    // ones has to test state().invisible itself.
    QList<QAccessibleInterface *> found;
    AccessibleTree::walk(root, [&](QAccessibleInterface *node) {
        if (node->role() == QAccessible::EditableText)
            found << node;
        return true;
    });
    return found;
}

} // namespace

class TestControlsAccessibility : public QObject
{
    Q_OBJECT

private:
    // Replaced around each test function and each data row by init() and cleanup(). Items and
    // interfaces obtained from it must not be kept from one test to the next.
    std::unique_ptr<ControlHost> _host;

    // Gives back the item once it has a real size, waiting in the event loop for layout. Both a
    // failed creation and an item that stays at zero width or height until the wait times out come
    // back as nullptr, so callers verify the result before using it.
    QQuickItem *create(const QByteArray &qml)
    {
        QQuickItem *item = _host->create(qml);
        if (item && !QTest::qWaitFor([&] { return item->width() > 0 && item->height() > 0; }))
            return nullptr;
        return item;
    }

private slots:
    void initTestCase() { AccessibleTree::activate(); }

    // When a check fails in init(), Qt Test does not run the test function. The test bodies can
    // therefore use _host without testing it again.
    void init()
    {
        _host = std::make_unique<ControlHost>();
        QVERIFY(_host->ready());
    }
    void cleanup() { _host.reset(); }

    // The expected flag follows from more than the enabled property. A button with no pressAction
    // or with isLoading set must also be reported as disabled, although its owner never turned it
    // off.
    void buttonSaysWhetherItCanBePressed_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<bool>("disabled");
        QTest::addRow("with an action") << QByteArray("AppButton { label: \"Suivant\"; pressAction: () => {} }") << false;
        QTest::addRow("without an action") << QByteArray("AppButton { label: \"Suivant\" }") << true;
        QTest::addRow("turned off by its owner")
            << QByteArray("AppButton { label: \"Suivant\"; pressAction: () => {}; enabled: false }") << true;
        QTest::addRow("while loading")
            << QByteArray("AppButton { label: \"Suivant\"; pressAction: () => {}; isLoading: true }") << true;
    }
    void buttonSaysWhetherItCanBePressed()
    {
        QFETCH(QByteArray, qml);
        QFETCH(bool, disabled);
        QQuickItem *button = create(qml);
        QVERIFY(button);
        QAccessibleInterface *node = AccessibleTree::shownNamed(_host->window(), QStringLiteral("Suivant"));
        QVERIFY2(node, "no button named Suivant in the accessibility tree");
        // The name has to sit on the button itself. An inner label exposed under the same text
        // would be found by the search too, but it would not be this item.
        QCOMPARE(AccessibleTree::itemOf(node), button);
        QCOMPARE(node->role(), QAccessible::Button);
        // The state flags are bit-fields, so the cast gives QCOMPARE two operands of the same
        // type.
        QCOMPARE(bool(node->state().disabled), disabled);
    }

    // One interface is fetched at the start and asked again after each change, so a state that was
    // computed once and then kept would fail here. The extra ready property lets the test drive
    // enabled through a binding, in both directions.
    void buttonTellsWhenItBecomesPressable()
    {
        QQuickItem *button = create("AppButton { property bool ready: false; label: \"Valider la Clôture\";"
                                    " pressAction: () => {}; enabled: ready }");
        QVERIFY(button);
        QAccessibleInterface *node = AccessibleTree::of(button);
        QVERIFY(node);
        QVERIFY(node->state().disabled);
        button->setProperty("ready", true);
        QTRY_VERIFY(!node->state().disabled);
        button->setProperty("ready", false);
        QTRY_VERIFY(node->state().disabled);
    }

    void plainFieldHasNoEyeButton_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addRow("one line") << QByteArray("AppTextField { label: \"Nom\" }");
        QTest::addRow("several lines") << QByteArray("AppTextField { label: \"Nom\"; maxLines: 3 }");
        // Masking alone must not bring an eye: the field is masked here, but revealable is not
        // set.
        QTest::addRow("masked but not revealable") << QByteArray("AppTextField { label: \"Nom\"; obscureText: true }");
    }
    void plainFieldHasNoEyeButton()
    {
        QFETCH(QByteArray, qml);
        QQuickItem *field = create(qml);
        QVERIFY(field);
        QAccessibleInterface *root = AccessibleTree::of(_host->window());
        for (const QString &eye : {QStringLiteral("Masquer le mot de passe"), QStringLiteral("Afficher le mot de passe")})
            QVERIFY2(AccessibleTree::named(root, eye).isEmpty(), qPrintable(eye + QStringLiteral(" is in the tree")));
        // Nothing in the field is a button.
        QStringList buttons;
        // Catches buttons under other names as well. An unnamed one adds an empty string, which
        // still makes the list differ from an empty list, and a named one shows up in the failure
        // message.
        AccessibleTree::walk(AccessibleTree::of(field), [&](QAccessibleInterface *node) {
            if (node->role() == QAccessible::Button)
                buttons << node->text(QAccessible::Name);
            return true;
        });
        QCOMPARE(buttons, QStringList());
    }

    // The name of the eye tells what pressing it will do. It reads "Afficher" while the text is
    // masked and "Masquer" once it is shown, and the two must not be offered together. The mask is
    // flipped by the onToggleMask handler in the QML below, so the click is tested as far as the
    // signal reaching the owner.
    void revealableFieldNamesItsEye()
    {
        QQuickItem *field = create("AppTextField { label: \"Mot de passe\"; obscureText: true; revealable: true;"
                                   " onToggleMask: obscureText = !obscureText }");
        QVERIFY(field);
        QAccessibleInterface *root = AccessibleTree::of(_host->window());
        QAccessibleInterface *eye = AccessibleTree::shownNamed(_host->window(), QStringLiteral("Afficher le mot de passe"));
        QVERIFY(eye);
        QCOMPARE(eye->role(), QAccessible::Button);
        QVERIFY(AccessibleTree::named(root, QStringLiteral("Masquer le mot de passe")).isEmpty());
        _host->click(AccessibleTree::itemOf(eye));
        QTRY_VERIFY(!field->property("obscureText").toBool());
        // Looked up again by its new name, with polling, because the name may follow obscureText a
        // little later.
        QTRY_VERIFY(AccessibleTree::shownNamed(_host->window(), QStringLiteral("Masquer le mot de passe")));
    }

    void emptyFieldReadsEmpty_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QString>("label");
        // An empty string also means that the row ends before the typing part. The samples must
        // stay within Latin-1, since each character goes through toLatin1() to keyClick.
        QTest::addColumn<QString>("typed"); // typed then, and read back (none for a password)
        QTest::addRow("password with a hint")
            << QByteArray("AppTextField { label: \"Mot de passe\"; hint: \"Votre mot de passe\"; obscureText: true }")
            << "Mot de passe" << "";
        QTest::addRow("password, label only") << QByteArray("AppTextField { label: \"Mot de passe\"; obscureText: true }")
                                              << "Mot de passe" << "";
        QTest::addRow("one line with a hint") << QByteArray("AppTextField { label: \"Montant\"; hint: \"Montant en DH\" }")
                                              << "Montant" << "150";
        // With no label the expected name is empty: a hint must not be promoted to the name of the
        // field.
        QTest::addRow("no label, hint only") << QByteArray("AppTextField { hint: \"Rechercher\" }") << "" << "abc";
        QTest::addRow("several lines with a hint")
            << QByteArray("AppTextField { label: \"Notes\"; hint: \"Vos notes\"; maxLines: 3 }") << "Notes" << "abc";
    }
    void emptyFieldReadsEmpty()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QString, label);
        QFETCH(QString, typed);
        QQuickItem *field = create(qml);
        QVERIFY(field);
        // What is read of the field besides its name: no text drawn in it may pass for content.
        auto readBesidesName = [&] {
            QStringList words;
            AccessibleTree::walk(AccessibleTree::of(field), [&](QAccessibleInterface *node) {
                if (node->state().invisible)
                    return false;
                if (node->role() != QAccessible::EditableText && !node->text(QAccessible::Name).isEmpty())
                    words << node->text(QAccessible::Name);
                if (!node->text(QAccessible::Value).isEmpty())
                    words << node->text(QAccessible::Value);
                return true;
            });
            return words;
        };
        // Before and after it takes the focus (the hint shows then).
        QCOMPARE(readBesidesName(), QStringList());
        QCOMPARE(AccessibleTree::of(field)->text(QAccessible::Name), label);
        QMetaObject::invokeMethod(field, "focusField");
        // Keys sent to the window go to the item with focus, so the focus must have arrived before
        // the typing below.
        QTRY_VERIFY(field->property("focused").toBool());
        QCOMPARE(readBesidesName(), QStringList());
        // Counted so that the loop cannot pass by finding nothing: at least one visible editor has
        // to remain. The text interface is checked apart from the value, because a hint could leak
        // through either.
        int shownEditors = 0;
        for (QAccessibleInterface *edit : editors(AccessibleTree::of(field))) {
            if (edit->state().invisible)
                continue;
            ++shownEditors;
            if (QAccessibleTextInterface *text = edit->textInterface())
                QCOMPARE(text->characterCount(), 0);
        }
        QVERIFY(shownEditors > 0);
        if (typed.isEmpty())
            return;
        // Typed text is read back.
        for (const QChar c : typed)
            QTest::keyClick(_host->window(), c.toLatin1());
        QTRY_COMPARE(field->property("text").toString(), typed);
        QVERIFY(readBesidesName().contains(typed));
    }

    // Types a password, then collects what the field exposes while masked and again once revealed.
    // The second half proves that the collection really can see the text, so its absence in the
    // first half means something.
    void maskedFieldIsNeverReadInClear()
    {
        QQuickItem *field = create("AppTextField { label: \"Mot de passe\"; obscureText: true; revealable: true;"
                                   " onToggleMask: obscureText = !obscureText }");
        QVERIFY(field);
        QMetaObject::invokeMethod(field, "focusField");
        QTRY_VERIFY(field->property("focused").toBool());
        for (const char c : QByteArray("s3cr3t"))
            QTest::keyClick(_host->window(), c);
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("s3cr3t"));
        // Everything an assistive technology can ask of the field and its parts.
        auto readable = [&] {
            QStringList texts;
            AccessibleTree::walk(AccessibleTree::of(field), [&](QAccessibleInterface *node) {
                for (QAccessible::Text t : {QAccessible::Name, QAccessible::Value, QAccessible::Description})
                    texts << node->text(t);
                if (QAccessibleTextInterface *text = node->textInterface())
                    texts << text->text(0, text->characterCount());
                return true;
            });
            return texts;
        };
        const QStringList masked = readable();
        // The strings are joined so that the password is also found inside a longer one. The
        // separator keeps two neighbouring strings from forming it by accident.
        QVERIFY2(!masked.join(QLatin1Char('|')).contains(QStringLiteral("s3cr3t")), qPrintable(masked.join(QLatin1Char('|'))));
        // Here a whole entry must match: six U+25CF circles, one for each character of "s3cr3t".
        // The length is still told, the characters are not.
        QVERIFY(masked.contains(QString(6, QChar(0x25CF))));
        // Shown on request, it is read as shown.
        QVERIFY(_host->window());
        _host->click(AccessibleTree::itemOf(AccessibleTree::shownNamed(_host->window(), QStringLiteral("Afficher le mot de passe"))));
        QTRY_VERIFY(!field->property("obscureText").toBool());
        QTRY_VERIFY(readable().contains(QStringLiteral("s3cr3t")));
    }

    // The segments must behave as one radio group, with exactly one of the two checked after each
    // step. A click changes currentValue through the onActivated handler in the QML, while the
    // last step sets the property from outside; both ways must reach the tree.
    void segmentedControlSaysWhichIsChosen()
    {
        QQuickItem *control = create(
            "AppSegmentedControl { width: 300; currentValue: \"https\";"
            " options: [{ value: \"http\", label: \"HTTP\", name: \"protocolHttp\" },"
            "           { value: \"https\", label: \"HTTPS\", name: \"protocolHttps\" }];"
            " onActivated: value => currentValue = value }");
        QVERIFY(control);
        QAccessibleInterface *http = AccessibleTree::shownNamed(_host->window(), QStringLiteral("HTTP"));
        QAccessibleInterface *https = AccessibleTree::shownNamed(_host->window(), QStringLiteral("HTTPS"));
        QVERIFY(http && https);
        for (QAccessibleInterface *part : {http, https}) {
            QCOMPARE(part->role(), QAccessible::RadioButton);
            QVERIFY(part->state().checkable);
        }
        QVERIFY(!http->state().checked);
        QVERIFY(https->state().checked);

        _host->click(AccessibleTree::itemOf(http));
        QTRY_COMPARE(control->property("currentValue").toString(), QStringLiteral("http"));
        QTRY_VERIFY(http->state().checked);
        QVERIFY(!https->state().checked);

        // Pressing the chosen one again keeps it chosen.
        _host->click(AccessibleTree::itemOf(http));
        // No change is awaited after this click, so the value is compared at once instead of being
        // polled.
        QCOMPARE(control->property("currentValue").toString(), QStringLiteral("http"));
        QVERIFY(http->state().checked);
        QVERIFY(!https->state().checked);

        // The owner changes the choice: the tree follows.
        control->setProperty("currentValue", QStringLiteral("https"));
        QTRY_VERIFY(https->state().checked);
        QVERIFY(!http->state().checked);
    }
};

// The class with Q_OBJECT is declared in a source file, so the moc output has to be included after
// it.
QTEST_MAIN(TestControlsAccessibility)
#include "tst_controls_accessibility.moc"
