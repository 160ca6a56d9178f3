import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// A labelled text field with a leading icon and an optional eye button for passwords.
ColumnLayout {
    id: root

    property string label: ""
    property string hint: ""
    property string icon: ""
    property string text: ""
    property bool masked: false
    property bool revealable: false
    // Which eye shows while masked: the sign-in shows it crossed out, the registration open.
    property bool crossedEyeWhileMasked: true
    property int inputHints: Qt.ImhNone
    property alias field: input

    signal edited(string text)
    signal toggleMask()
    signal accepted()

    spacing: 6

    Label {
        text: root.label
        color: ThemeConfig.current.secondaryText
        font.pixelSize: ThemeConfig.fontSize.detail
        font.weight: Font.Medium
        elide: Text.ElideRight
        Layout.fillWidth: true
    }

    TextField {
        id: input
        objectName: root.objectName.length > 0 ? root.objectName + "Input" : ""
        Layout.fillWidth: true
        text: root.text
        placeholderText: root.hint
        echoMode: root.masked ? TextInput.Password : TextInput.Normal
        inputMethodHints: root.inputHints
        color: ThemeConfig.current.text
        placeholderTextColor: ThemeConfig.current.hintColor
        leftPadding: LayoutMirroring.enabled ? (root.revealable ? 44 : 14) : 44
        rightPadding: LayoutMirroring.enabled ? 44 : (root.revealable ? 44 : 14)
        topPadding: 14
        bottomPadding: 14
        font.pixelSize: ThemeConfig.fontSize.input
        Accessible.name: root.label
        onTextEdited: root.edited(text)
        onAccepted: root.accepted()

        background: Rectangle {
            radius: 14
            color: ThemeConfig.current.fieldFill
            border.width: input.activeFocus ? 2 : 1
            border.color: input.activeFocus ? ThemeConfig.current.primary
                                            : (ThemeConfig.current.border)
        }

        AppIcon {
            name: root.icon
            size: 20
            color: input.activeFocus ? ThemeConfig.current.primary : ThemeConfig.current.secondaryText
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: 14
            visible: root.icon.length > 0
        }

        ToolButton {
            objectName: root.objectName.length > 0 ? root.objectName + "Eye" : ""
            visible: root.revealable
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: 2
            implicitWidth: 40
            implicitHeight: 40
            Accessible.name: root.masked ? "Afficher le mot de passe" : "Masquer le mot de passe"
            onClicked: root.toggleMask()
            contentItem: AppIcon {
                name: (root.masked === root.crossedEyeWhileMasked) ? "visibility_off" : "visibility"
                size: 20
                color: ThemeConfig.current.secondaryText
            }
        }
    }
}
