import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen

// Server address, protocol and agency code; saving stores them and signs out.
Popup {
    id: dialog
    objectName: "settingsDialog"

    required property LoginController controller

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(460, parent ? parent.width - 32 : 460)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    padding: 28

    Connections {
        target: dialog.controller
        function onSettingsSaved() { dialog.close() }
    }

    background: Rectangle {
        radius: 24
        color: ThemeConfig.current.cardColor
        border.width: 1
        border.color: ThemeConfig.current.cardBorder
    }

    contentItem: AppScrollArea {
        implicitHeight: body.implicitHeight
        contentHeight: body.implicitHeight
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 16

            RowLayout {
                spacing: 12
                Rectangle {
                    implicitWidth: 44; implicitHeight: 44; radius: 12
                    color: Qt.rgba(ThemeConfig.current.primary.r, ThemeConfig.current.primary.g, ThemeConfig.current.primary.b, 0.12)
                    AppIcon { anchors.centerIn: parent; name: "server"; size: 24; color: ThemeConfig.current.primary }
                }
                Label {
                    textFormat: Text.PlainText
                    text: qsTr("server_configuration")
                    color: ThemeConfig.current.text
                    font.pixelSize: ThemeConfig.fontSize.title; font.weight: Font.Bold
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                }
            }

            ServerSettingsForm {
                Layout.fillWidth: true
                protocol: dialog.controller.selectedProtocol
                host: dialog.controller.serverIp
                port: dialog.controller.serverPort
                onProtocolChosen: value => dialog.controller.selectedProtocol = value
                onHostEdited: value => dialog.controller.serverIp = value
                onPortEdited: value => dialog.controller.serverPort = value

                AppTextField {
                    objectName: "dialogCompanyCodeField"
                    Layout.fillWidth: true
                    label: qsTr("company_code")
                    hint: qsTr("company_code_hint")
                    prefixIcon: "business"
                    text: dialog.controller.societeCode
                    onEdited: value => dialog.controller.societeCode = value
                }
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
                AppButton {
                    objectName: "settingsSaveButton"
                    label: qsTr("save_button")
                    pressAction: () => dialog.controller.submitSettings()
                }
            }
        }
    }
}
