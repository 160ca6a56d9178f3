// The kit that drives windows as a user does: it must refuse every press a user could not make
// (hidden, disabled, covered, out of reach), reach what the wheel can bring into view, and type
// what a keyboard types.
#include "control_host.h"
#include "quick_items.h"
#include "user_driver.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

// One control for each way a press can end, with counters on the root item. The handlers climb to
// that root by counting parents, so moving a button to another depth breaks them: inside a
// Flickable the chain is button, content item, Flickable, root. The popup has no enter or exit
// transition, so it opens and closes without an animation to wait for.
const QByteArray Fixture = R"(
Item {
    width: 800; height: 600
    property int validated: 0
    property int bottomPressed: 0
    property int behindPressed: 0
    property alias nameField: nameField
    property alias dialog: dialog
    Column {
        spacing: 8
        Button { text: "Valider"; onClicked: parent.parent.validated++ }
        Button { text: "Bloqué"; enabled: false }
        Button { text: "Caché"; visible: false }
        TextField { id: nameField; width: 300; Accessible.name: "Nom" }
        Item {
            width: 200; height: 60
            Button { text: "Derrière"; anchors.fill: parent; onClicked: parent.parent.parent.behindPressed++ }
            Rectangle { anchors.fill: parent; color: "#80000000"; MouseArea { anchors.fill: parent } }
        }
    }
    Flickable {
        objectName: "scroller"
        x: 400; width: 300; height: 300; clip: true
        contentHeight: 2000
        Button { y: 1800; text: "Tout en bas"; onClicked: parent.parent.parent.bottomPressed++ }
    }
    Flickable {
        x: 400; y: 320; width: 300; height: 200; clip: true
        contentHeight: 2000; interactive: false
        Button { y: 1800; text: "Inaccessible" }
    }
    Button { y: 900; text: "Sous le bord" }
    Popup {
        id: dialog
        modal: true
        x: 0; y: 0; width: 300; height: 120
        enter: null; exit: null
        Button { text: "Dans la fenêtre" }
    }
}
)";

} // namespace

class TestUserDriver : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ControlHost> _host;
    // Points into the scene that _host created, so it is used only between init() and cleanup().
    QQuickItem *_root = nullptr;

private slots:
    // A new scene for every row: counters start at 0, the scroller at the top and the dialog
    // closed.
    void init()
    {
        _host = std::make_unique<ControlHost>();
        QVERIFY(_host->ready());
        _root = _host->create(Fixture);
        QVERIFY(_root);
    }

    void cleanup() { _host.reset(); }

    void pressesWhatAUserCanReach()
    {
        UserDriver user(_host->window(), 3000);
        QVERIFY2(user.press(QStringLiteral("Valider")), qPrintable(user.error()));
        // Waits, because the button's handler may run a little after press() has returned.
        QTRY_COMPARE(_root->property("validated").toInt(), 1);
        QVERIFY(user.error().isEmpty());
    }

    // `because` is a fragment of the expected error, so a press refused for the wrong reason fails
    // as well. Hidden and missing controls share one message: to a user they are the same.
    void refusesWhatAUserCannotReach_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("because");
        QTest::addRow("disabled") << QStringLiteral("Bloqué") << QStringLiteral("disabled");
        QTest::addRow("hidden") << QStringLiteral("Caché") << QStringLiteral("no shown control");
        QTest::addRow("missing") << QStringLiteral("Personne") << QStringLiteral("no shown control");
        QTest::addRow("covered") << QStringLiteral("Derrière") << QStringLiteral("covered by");
        QTest::addRow("wheel cannot scroll") << QStringLiteral("Inaccessible") << QStringLiteral("wheel does not scroll");
        QTest::addRow("below the window") << QStringLiteral("Sous le bord") << QStringLiteral("outside the window");
    }

    void refusesWhatAUserCannotReach()
    {
        QFETCH(QString, name);
        QFETCH(QString, because);
        UserDriver user(_host->window(), 500);
        QVERIFY(!user.press(name));
        QVERIFY2(user.error().contains(because), qPrintable(user.error()));
        // A refused press must not send the click anyway. The covered button is the one that would
        // count here.
        QCOMPARE(_root->property("behindPressed").toInt(), 0);
    }

    // The error must also list what is on screen, so that a misspelt name in a test can be found
    // from its output alone.
    void missingControlNamesWhatIsShown()
    {
        UserDriver user(_host->window(), 200);
        QVERIFY(!user.find(QStringLiteral("Personne")));
        QVERIFY2(user.error().contains(QStringLiteral("Valider")), qPrintable(user.error()));
    }

    void scrollsWithTheWheelToReachAControl()
    {
        UserDriver user(_host->window(), 5000);
        QQuickItem *scroller = QuickItems::findItem(_root, QStringLiteral("scroller"));
        QVERIFY(scroller);
        // Starting from 0 proves that the scrolling checked below was done by press().
        QCOMPARE(scroller->property("contentY").toReal(), 0.0);
        QVERIFY2(user.press(QStringLiteral("Tout en bas")), qPrintable(user.error()));
        QTRY_COMPARE(_root->property("bottomPressed").toInt(), 1);
        // The content is 2000 high in a view of 300, so contentY ends at 1700, and the button at y
        // 1800 starts to show past 1500. A value above 1400 therefore means that the view really
        // travelled there.
        QVERIFY(scroller->property("contentY").toReal() > 1400);
    }

    // Valider stands at the top left, inside the 300 by 120 area of the open popup, so pressing it
    // must fail, while the button within the popup can still be found.
    void modalDialogCoversThePage()
    {
        QObject *dialog = qvariant_cast<QObject *>(_root->property("dialog"));
        QVERIFY(dialog);
        // Called by name, since the popup is known here only as a QObject.
        QMetaObject::invokeMethod(dialog, "open");
        UserDriver user(_host->window(), 500);
        QVERIFY2(user.find(QStringLiteral("Dans la fenêtre")), qPrintable(user.error()));
        QVERIFY(!user.press(QStringLiteral("Valider")));
        QVERIFY2(user.error().contains(QStringLiteral("covered by")), qPrintable(user.error()));
        QCOMPARE(_root->property("validated").toInt(), 0);
    }

    void typesOverWhatTheFieldHeld_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("latin") << QStringLiteral("Samir 42");
        QTest::addRow("accents") << QStringLiteral("Zoé Müller");
        QTest::addRow("arabic") << QStringLiteral("سمير");
        // Typing nothing must still clear the old text, not leave it in place.
        QTest::addRow("empty") << QString();
    }

    void typesOverWhatTheFieldHeld()
    {
        QFETCH(QString, text);
        auto *field = qvariant_cast<QQuickItem *>(_root->property("nameField"));
        QVERIFY(field);
        // Old text that no row contains: if typing appended instead of replacing, the comparison
        // at the end would fail.
        field->setProperty("text", QStringLiteral("ancien texte"));
        UserDriver user(_host->window(), 3000);
        QVERIFY2(user.type(QStringLiteral("Nom"), text), qPrintable(user.error()));
        QTRY_COMPARE(field->property("text").toString(), text);
    }

    void readsWhatAScreenReaderReads()
    {
        UserDriver user(_host->window(), 3000);
        QQuickItem *button = user.find(QStringLiteral("Valider"));
        QVERIFY2(button, qPrintable(user.error()));
        // Offscreen, Qt Quick still gives each accessible item an interface once the layer is on.
        QVERIFY(UserDriver::hasInterface(button));
        // Role and value are asked of the accessibility layer, not of the QML properties, so they
        // show what assistive tools get.
        QCOMPARE(UserDriver::accessibleRole(button), QAccessible::Button);
        auto *field = qvariant_cast<QQuickItem *>(_root->property("nameField"));
        field->setProperty("text", QStringLiteral("Samir"));
        QCOMPARE(UserDriver::accessibleValue(field), QStringLiteral("Samir"));
    }
};

QTEST_MAIN(TestUserDriver)
#include "tst_user_driver.moc"
