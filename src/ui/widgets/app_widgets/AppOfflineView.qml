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

    readonly property bool dark: ThemeConfig.dark
    readonly property color alertColor: dark ? "#EF4444" : "#DC2626"
    readonly property color indigo: "#6366F1"
    // Slate grey, lighter on the dark card so that it stays readable.
    readonly property color slate: dark ? "#94A3B8" : "#64748B"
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
            fillMode: Image.PreserveAspectCrop
            asynchronous: false
        }
        Rectangle {
            anchors.fill: parent
            color: root.dark ? Qt.rgba(0, 0, 0, 0.4) : Qt.rgba(1, 1, 1, 0.4)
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
            color: root.dark ? Qt.rgba(0.118, 0.161, 0.231, 0.8) : Qt.rgba(1, 1, 1, 0.8)
            border.width: 1
            border.color: root.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.06)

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
                        strokeWidth: 1.6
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
                    font.pixelSize: 18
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
                    font.pixelSize: 32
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
                    font.pixelSize: 16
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
                        border.color: "white"
                    }
                    contentItem: RowLayout {
                        spacing: 10
                        Item { Layout.fillWidth: true }
                        AppIcon { name: "refresh"; size: 22; color: "white" }
                        Label {
                            textFormat: Text.PlainText
                            text: retryButton.text
                            color: "white"
                            font.pixelSize: 16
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
                            font.pixelSize: 15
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
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        width: Math.min(420, parent ? parent.width - 32 : 420)
        padding: 24

        // Made afresh at every opening; closing without saving drops them.
        property string protocol: "https"

        onAboutToShow: {
            protocol = root.settings ? root.settings.protocol : "https"
            hostField.text = root.settings ? root.settings.serverIp : ""
            portField.text = root.settings ? root.settings.serverPort : ""
        }

        background: Rectangle {
            radius: 20
            color: root.dark ? "#1E293B" : "white"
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
                    font.pixelSize: 19
                    font.weight: Font.Bold
                    color: ThemeConfig.current.text
                    wrapMode: Text.Wrap
                }
            }
            Label {
                textFormat: Text.PlainText
                Layout.topMargin: 8
                text: "Protocole"
                font.pixelSize: 12
                font.weight: Font.Bold
                color: root.slate
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 48
                radius: 12
                color: root.dark ? "#334155" : "#E2E8F0"
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 4
                    spacing: 4
                    Repeater {
                        model: ["http", "https"]

                        Button {
                            id: part
                            required property string modelData
                            readonly property bool selected: settingsDialog.protocol === modelData
                            objectName: modelData === "http" ? "protocolHttp" : "protocolHttps"
                            Layout.fillWidth: true
                            Layout.preferredHeight: 40
                            text: modelData.toUpperCase()
                            Accessible.name: text
                            onClicked: settingsDialog.protocol = modelData
                            background: Rectangle {
                                radius: 10
                                color: part.selected ? root.indigo : "transparent"
                                border.width: part.visualFocus ? 2 : 0
                                border.color: root.indigo
                                Behavior on color { ColorAnimation { duration: 200 } }
                            }
                            contentItem: Label {
                                textFormat: Text.PlainText
                                text: part.text
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font.pixelSize: 14
                                font.weight: Font.Bold
                                color: part.selected ? "white" : root.slate
                                Behavior on color { ColorAnimation { duration: 200 } }
                            }
                        }
                    }
                }
            }
            Label {
                textFormat: Text.PlainText
                Layout.topMargin: 4
                text: "IP / Host"
                font.pixelSize: 12
                font.weight: Font.Bold
                color: root.slate
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 52
                radius: 12
                color: root.dark ? "#0F172A" : "#F8FAFC"
                border.width: hostField.activeFocus ? 2 : 1
                border.color: hostField.activeFocus ? root.indigo : (root.dark ? "#334155" : "#E2E8F0")

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 14
                    spacing: 10
                    AppIcon { name: "computer"; size: 20; color: root.slate }
                    TextField {
                        id: hostField
                        objectName: "offlineHostField"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        background: null
                        leftPadding: 0
                        rightPadding: 0
                        topPadding: 0
                        bottomPadding: 0
                        verticalAlignment: TextInput.AlignVCenter
                        color: ThemeConfig.current.text
                        placeholderTextColor: ThemeConfig.current.hintColor
                        font.pixelSize: 15
                        selectByMouse: true
                        Accessible.name: "IP / Host"
                    }
                }
            }
            Label {
                textFormat: Text.PlainText
                Layout.topMargin: 4
                text: "Port"
                font.pixelSize: 12
                font.weight: Font.Bold
                color: root.slate
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 52
                radius: 12
                color: root.dark ? "#0F172A" : "#F8FAFC"
                border.width: portField.activeFocus ? 2 : 1
                border.color: portField.activeFocus ? root.indigo : (root.dark ? "#334155" : "#E2E8F0")

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 14
                    spacing: 10
                    AppIcon { name: "connector"; size: 20; color: root.slate }
                    TextField {
                        id: portField
                        objectName: "offlinePortField"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        background: null
                        leftPadding: 0
                        rightPadding: 0
                        topPadding: 0
                        bottomPadding: 0
                        verticalAlignment: TextInput.AlignVCenter
                        color: ThemeConfig.current.text
                        placeholderTextColor: ThemeConfig.current.hintColor
                        font.pixelSize: 15
                        selectByMouse: true
                        Accessible.name: "Port"
                        placeholderText: "ex: 8000"
                    }
                }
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
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    Material.foreground: root.slate
                    onClicked: settingsDialog.close()
                }
                Button {
                    id: saveButton
                    objectName: "offlineDialogSave"
                    text: qsTr("save")
                    Accessible.name: text
                    leftPadding: 22
                    rightPadding: 22
                    implicitHeight: 44
                    background: Rectangle {
                        radius: 12
                        color: saveButton.down ? Qt.darker(root.indigo, 1.15) : root.indigo
                        border.width: saveButton.visualFocus ? 2 : 0
                        border.color: "white"
                    }
                    contentItem: Label {
                        textFormat: Text.PlainText
                        text: saveButton.text
                        color: "white"
                        font.pixelSize: 15
                        font.weight: Font.Bold
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: {
                        GlobalActionsController.saveServerSettings(hostField.text, portField.text,
                                                                   settingsDialog.protocol)
                        settingsDialog.close()
                        root.retry()
                    }
                }
            }
        }
    }
}
