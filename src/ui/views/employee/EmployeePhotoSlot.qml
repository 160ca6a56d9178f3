import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// One required photo of a wizard: its label above a box showing the photo (with a red mark that
// empties the slot) or "Ajouter"; tapping the box asks for a source.
AppCard {
    id: root

    property string slotKey: ""
    property string label: ""
    // A "data:" address of the photo's bytes, "" while the slot is empty.
    property string photoUrl: ""
    property var openAction: null
    property var clearAction: null
    readonly property bool filled: photoUrl !== ""

    objectName: "wizardSlot_" + root.slotKey
    insets: ThemeConfig.spacing.sm
    borderRadius: 16

    ColumnLayout {
        width: parent.width
        spacing: ThemeConfig.spacing.sm
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            textFormat: Text.PlainText
            text: root.label
            font.bold: true
            elide: Text.ElideRight
            color: ThemeConfig.current.text
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 100
            radius: 12
            color: Qt.alpha(ThemeConfig.palette.indigo, 0.05)
            border.color: Qt.alpha(ThemeConfig.palette.indigo, 0.2)
            clip: true

            AbstractButton {
                objectName: "wizardSlotOpen_" + root.slotKey
                anchors.fill: parent
                Accessible.name: root.label
                background: Item {}
                onClicked: {
                    const action = root.openAction
                    if (typeof action === "function")
                        action(root.slotKey)
                }
            }
            ColumnLayout {
                anchors.centerIn: parent
                visible: !root.filled
                spacing: 2
                AppIcon { Layout.alignment: Qt.AlignHCenter; name: "camera"; size: 30; color: ThemeConfig.palette.indigo }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    textFormat: Text.PlainText
                    text: "Ajouter"
                    color: ThemeConfig.palette.indigo
                }
            }
            RoundedImage {
                objectName: "wizardSlotImage_" + root.slotKey
                anchors.fill: parent
                visible: root.filled
                source: root.photoUrl
                radius: 12
                fillMode: Image.PreserveAspectCrop
            }
            AbstractButton {
                objectName: "wizardSlotClear_" + root.slotKey
                visible: root.filled
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 6
                width: 28
                height: 28
                background: Rectangle { radius: width / 2; color: ThemeConfig.palette.red }
                Accessible.name: "Retirer la photo " + root.label
                onClicked: {
                    const action = root.clearAction
                    if (typeof action === "function")
                        action(root.slotKey)
                }
                contentItem: Item {
                    AppIcon { anchors.centerIn: parent; name: "close"; size: 14; color: ThemeConfig.palette.white }
                }
            }
        }
    }
}
