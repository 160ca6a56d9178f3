pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Zorlen

// Full-screen page shown while the server cannot be reached: a retry, and the server
// address, which can be changed before retrying without leaving the session.
Item {
    id: root
    objectName: "appOfflineView"

    // Run by the retry button and after the server settings are saved.
    signal retry()
    // The reason under the title; empty shows the default text.
    property string message: ""
    // Stacking of the settings dialog in the window's overlay: above the popup that holds this view.
    property real dialogZ: 0

    readonly property bool dark: ThemeConfig.dark
    readonly property color alertColor: ThemeConfig.current.alert
    readonly property color indigo: ThemeConfig.palette.indigo
    // Slate grey, lighter on the dark card so that it stays readable.
    readonly property color slate: ThemeConfig.current.idleAccent
    required property SettingsService settings
    readonly property bool rightToLeft: settings ? settings.rightToLeft : false

    // Shown in every language: the server's own no-response text.
    readonly property string defaultMessage: "تعذر الاتصال بالخادم. تحقق من اتصالك بالإنترنت."

    // Drawn as is underneath the blur, so that a renderer without shader effects still shows it.
    Item {
        id: backdrop
        anchors.fill: parent

        Image {
            anchors.fill: parent
            source: "qrc:/zorlen/assets/hero.png"
            // Decoded at the size drawn, not the artwork's 1600 x 900.
            sourceSize.width: width
            sourceSize.height: height
            fillMode: Image.PreserveAspectCrop
            asynchronous: false
        }
        Rectangle {
            anchors.fill: parent
            color: ThemeConfig.current.veil
        }
    }

    GaussianBlur {
        anchors.fill: parent
        source: backdrop
        deviation: 10
        radius: 30
        samples: 61
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, card.height + 48)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Rectangle {
            id: card
            objectName: "offlineCard"
            width: Math.min(450, scroller.width - 32)
            height: content.implicitHeight + 64
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(24, (scroller.height - height) / 2)
            radius: 24
            color: ThemeConfig.current.translucentCard
            border.width: 1
            border.color: ThemeConfig.current.translucentCardBorder

            ColumnLayout {
                id: content
                anchors.fill: parent
                anchors.margins: 32
                spacing: 0

                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    width: 112
                    height: 112
                    radius: 56
                    color: Qt.rgba(root.alertColor.r, root.alertColor.g, root.alertColor.b, 0.12)
                    AppIcon {
                        anchors.centerIn: parent
                        name: "cloud_off"
                        size: 64
                        color: root.alertColor
                    }
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "offlineOops"
                    Layout.topMargin: 24
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("oops").toUpperCase()
                    color: root.alertColor
                    font.pixelSize: ThemeConfig.fontSize.subtitle
                    font.weight: Font.Black
                    // Spaced letters would break the joined Arabic script apart.
                    font.letterSpacing: root.rightToLeft ? 0 : 3
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "offlineTitle"
                    Layout.topMargin: 8
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: qsTr("offline")
                    color: ThemeConfig.current.text
                    font.pixelSize: ThemeConfig.fontSize.displayLarge
                    font.weight: Font.Bold
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "offlineMessage"
                    Layout.topMargin: 16
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: root.message !== "" ? root.message : root.defaultMessage
                    color: ThemeConfig.current.secondaryText
                    font.pixelSize: ThemeConfig.fontSize.large
                    lineHeight: 1.5
                }
                Button {
                    id: retryButton
                    objectName: "offlineRetryButton"
                    Layout.topMargin: 32
                    Layout.fillWidth: true
                    Layout.preferredHeight: 56
                    text: qsTr("retry")
                    Accessible.name: text
                    onClicked: root.retry()
                    background: Rectangle {
                        radius: 16
                        color: retryButton.down ? Qt.darker(root.indigo, 1.15) : root.indigo
                        border.width: retryButton.visualFocus ? 2 : 0
                        border.color: ThemeConfig.palette.white
                    }
                    contentItem: RowLayout {
                        spacing: 10
                        Item { Layout.fillWidth: true }
                        AppIcon { name: "refresh"; size: 22; color: ThemeConfig.palette.white }
                        Label {
                            textFormat: Text.PlainText
                            text: retryButton.text
                            color: ThemeConfig.palette.white
                            font.pixelSize: ThemeConfig.fontSize.large
                            font.weight: Font.Bold
                        }
                        Item { Layout.fillWidth: true }
                    }
                }
                Button {
                    id: serverButton
                    objectName: "offlineServerSettingsButton"
                    Layout.topMargin: 12
                    Layout.alignment: Qt.AlignHCenter
                    flat: true
                    text: qsTr("server_settings")
                    Accessible.name: text
                    onClicked: settingsDialog.open()
                    contentItem: RowLayout {
                        spacing: 8
                        AppIcon { name: "dns"; size: 20; color: root.slate }
                        Label {
                            textFormat: Text.PlainText
                            text: serverButton.text
                            color: root.slate
                            font.pixelSize: ThemeConfig.fontSize.input
                            font.weight: Font.Medium
                        }
                    }
                }
            }
        }
    }

    Dialog {
        id: settingsDialog
        objectName: "offlineSettingsDialog"
        parent: Overlay.overlay
        z: root.dialogZ
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        width: Math.min(420, parent ? parent.width - 32 : 420)
        padding: 24

        // The form's values are made afresh at every opening; closing without saving drops them.
        onAboutToShow: {
            serverForm.protocol = root.settings.protocol
            serverForm.host = root.settings.serverIp
            serverForm.port = root.settings.serverPort
        }

        background: Rectangle {
            radius: 20
            color: ThemeConfig.current.cardColor
        }

        contentItem: ColumnLayout {
            spacing: 12

            RowLayout {
                spacing: 10
                AppIcon { name: "dns"; size: 24; color: root.indigo }
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: qsTr("server_settings")
                    font.pixelSize: ThemeConfig.fontSize.dialogTitle
                    font.weight: Font.Bold
                    color: ThemeConfig.current.text
                    wrapMode: Text.Wrap
                }
            }
            ServerSettingsForm {
                id: serverForm
                Layout.fillWidth: true
                Layout.topMargin: 8
                protocolLabel: "Protocole"
                hostLabel: "IP / Host"
                portLabel: "Port"
                portHint: "ex: 8000"
                portIcon: "connector"
                onProtocolChosen: value => serverForm.protocol = value
            }
            RowLayout {
                Layout.topMargin: 12
                spacing: 8
                Item { Layout.fillWidth: true }
                Button {
                    objectName: "offlineDialogClose"
                    flat: true
                    text: qsTr("close")
                    Accessible.name: text
                    font.pixelSize: ThemeConfig.fontSize.input
                    font.weight: Font.Bold
                    Material.foreground: root.slate
                    onClicked: settingsDialog.close()
                }
                AppButton {
                    objectName: "offlineDialogSave"
                    label: qsTr("save")
                    borderRadius: ThemeConfig.radius.medium
                    pressAction: () => {
                        GlobalActionsController.saveServerSettings(serverForm.host, serverForm.port,
                                                                   serverForm.protocol)
                        settingsDialog.close()
                        root.retry()
                    }
                }
            }
        }
    }
}
