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
    readonly property color alertColor: ThemeConfig.current.alert
    readonly property color indigo: ThemeConfig.palette.indigo
    // Slate grey, lighter on the dark card so that it stays readable.
    readonly property color slate: ThemeConfig.current.idleAccent
    readonly property var settings: Registry.find("SettingsService")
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
                        strokeWidth: 1.6
                        color: root.alertColor
                    }
                }
                Label {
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
            color: ThemeConfig.current.cardColor
        }

        contentItem: ColumnLayout {
            spacing: 12

            RowLayout {
                spacing: 10
                AppIcon { name: "dns"; size: 24; color: root.indigo }
                Label {
                    Layout.fillWidth: true
                    text: qsTr("server_settings")
                    font.pixelSize: ThemeConfig.fontSize.dialogTitle
                    font.weight: Font.Bold
                    color: ThemeConfig.current.text
                    wrapMode: Text.Wrap
                }
            }
            Label {
                Layout.topMargin: 8
                text: "Protocole"
                font.pixelSize: ThemeConfig.fontSize.small
                font.weight: Font.Bold
                color: root.slate
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 48
                radius: 12
                color: ThemeConfig.current.border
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
                                text: part.text
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font.pixelSize: ThemeConfig.fontSize.body
                                font.weight: Font.Bold
                                color: part.selected ? ThemeConfig.palette.white : root.slate
                                Behavior on color { ColorAnimation { duration: 200 } }
                            }
                        }
                    }
                }
            }
            Label {
                Layout.topMargin: 4
                text: "IP / Host"
                font.pixelSize: ThemeConfig.fontSize.small
                font.weight: Font.Bold
                color: root.slate
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 52
                radius: 12
                color: ThemeConfig.current.fieldSunken
                border.width: hostField.activeFocus ? 2 : 1
                border.color: hostField.activeFocus ? root.indigo : (ThemeConfig.current.border)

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
                        font.pixelSize: ThemeConfig.fontSize.input
                        selectByMouse: true
                        Accessible.name: "IP / Host"
                    }
                }
            }
            Label {
                Layout.topMargin: 4
                text: "Port"
                font.pixelSize: ThemeConfig.fontSize.small
                font.weight: Font.Bold
                color: root.slate
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 52
                radius: 12
                color: ThemeConfig.current.fieldSunken
                border.width: portField.activeFocus ? 2 : 1
                border.color: portField.activeFocus ? root.indigo : (ThemeConfig.current.border)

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
                        font.pixelSize: ThemeConfig.fontSize.input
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
                    font.pixelSize: ThemeConfig.fontSize.input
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
                        border.color: ThemeConfig.palette.white
                    }
                    contentItem: Label {
                        text: saveButton.text
                        color: ThemeConfig.palette.white
                        font.pixelSize: ThemeConfig.fontSize.input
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
