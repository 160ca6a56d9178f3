import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen

// Server address, protocol and agency code; saving stores them and signs out.
Popup {
    id: dialog
    objectName: "settingsDialog"

    property var controller

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(460, parent ? parent.width - 32 : 460)
    padding: 28

    Connections {
        target: dialog.controller
        function onSettingsSaved() { dialog.close() }
    }

    // One part of the protocol choice, filled with the accent when it is the selected protocol.
    component ProtocolOption: Rectangle {
        id: part
        property string protocol
        property var ctl
        readonly property bool selected: ctl && ctl.selectedProtocol === protocol
        objectName: "protocol_" + protocol
        Layout.fillWidth: true
        Layout.fillHeight: true
        radius: 10
        color: selected ? ThemeConfig.current.primary : "transparent"
        Behavior on color { ColorAnimation { duration: 200 } }
        Accessible.role: Accessible.RadioButton
        Accessible.name: protocol.toUpperCase()
        Accessible.checked: selected
        Label {
            anchors.centerIn: parent
            text: part.protocol.toUpperCase()
            color: part.selected ? ThemeConfig.palette.white : ThemeConfig.current.secondaryText
            font.pixelSize: ThemeConfig.fontSize.body; font.weight: Font.Bold
            Behavior on color { ColorAnimation { duration: 200 } }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: part.ctl.selectedProtocol = part.protocol
        }
    }

    background: Rectangle {
        radius: 24
        color: ThemeConfig.current.cardColor
        border.width: 1
        border.color: ThemeConfig.current.cardBorder
    }

    contentItem: ColumnLayout {
        spacing: 16

        RowLayout {
            spacing: 12
            Rectangle {
                implicitWidth: 44; implicitHeight: 44; radius: 12
                color: Qt.rgba(ThemeConfig.current.primary.r, ThemeConfig.current.primary.g, ThemeConfig.current.primary.b, 0.12)
                AppIcon { anchors.centerIn: parent; name: "server"; size: 24; color: ThemeConfig.current.primary }
            }
            Label {
                text: qsTr("server_configuration")
                color: ThemeConfig.current.text
                font.pixelSize: ThemeConfig.fontSize.title; font.weight: Font.Bold
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
            }
        }

        Label {
            text: qsTr("protocol")
            color: ThemeConfig.current.secondaryText
            font.pixelSize: ThemeConfig.fontSize.detail; font.weight: Font.Medium
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 48
            radius: 14
            color: ThemeConfig.current.fieldFill
            border.color: ThemeConfig.current.border
            // HTTP stays on the left in both directions, as the address reads.
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            RowLayout {
                anchors.fill: parent
                anchors.margins: 4
                spacing: 4
                ProtocolOption { protocol: "http"; ctl: dialog.controller }
                ProtocolOption { protocol: "https"; ctl: dialog.controller }
            }
        }

        AuthTextField {
            objectName: "serverIpField"
            Layout.fillWidth: true
            label: qsTr("ip_host")
            icon: "computer"
            text: dialog.controller ? dialog.controller.serverIp : ""
            inputHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
            onEdited: value => dialog.controller.serverIp = value
        }
        AuthTextField {
            objectName: "serverPortField"
            Layout.fillWidth: true
            label: qsTr("port")
            hint: qsTr("port_hint")
            icon: "server"
            text: dialog.controller ? dialog.controller.serverPort : ""
            inputHints: Qt.ImhDigitsOnly
            onEdited: value => dialog.controller.serverPort = value
        }
        AuthTextField {
            objectName: "dialogCompanyCodeField"
            Layout.fillWidth: true
            label: qsTr("company_code")
            hint: qsTr("company_code_hint")
            icon: "business"
            text: dialog.controller ? dialog.controller.societeCode : ""
            onEdited: value => dialog.controller.societeCode = value
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 8
            Item { Layout.fillWidth: true }
            Button {
                objectName: "settingsCancelButton"
                flat: true
                text: qsTr("cancel_button")
                Accessible.name: text
                Material.foreground: ThemeConfig.current.secondaryText
                onClicked: dialog.close()
            }
            Button {
                objectName: "settingsSaveButton"
                text: qsTr("save_button")
                Accessible.name: text
                highlighted: true
                Material.accent: ThemeConfig.current.primary
                Material.foreground: ThemeConfig.palette.white
                onClicked: dialog.controller.submitSettings()
            }
        }
    }
}
