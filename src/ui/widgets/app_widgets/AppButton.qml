import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen
import "../icons"

// The shared button: four styles, an optional icon, a loading state that blocks presses.
Button {
    id: root

    enum AppButtonType { Primary, Secondary, Outlined, Text }

    property string label: ""
    // Run on a press; without one the button is disabled.
    property var pressAction: null
    property int type: AppButton.Primary
    property string iconName: ""
    property bool isLoading: false
    property bool isFullWidth: false
    property real borderRadius: 10
    property real insetsHorizontal: 24
    property real insetsVertical: 14
    // Background of a primary button; the other styles ignore it.
    property var color: undefined

    readonly property bool filled: type === AppButton.Primary || type === AppButton.Secondary
    readonly property color backgroundColor: type === AppButton.Primary
                                             ? (color !== undefined && color !== null ? color : ThemeConfig.palette.indigo)
                                             : type === AppButton.Secondary ? ThemeConfig.palette.violet : "transparent"
    readonly property color contentColor: filled ? ThemeConfig.palette.white : ThemeConfig.palette.indigo

    enabled: !isLoading && typeof pressAction === "function"
    onClicked: {
        const action = pressAction
        if (!isLoading && typeof action === "function")
            action()
    }

    text: label
    Accessible.name: label
    Accessible.role: Accessible.Button
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true

    Layout.fillWidth: isFullWidth
    leftPadding: insetsHorizontal
    rightPadding: insetsHorizontal
    topPadding: insetsVertical
    bottomPadding: insetsVertical
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    // Full width comes from the layout (Layout.fillWidth) or from the caller's width.
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: Math.max(isFullWidth ? 48 : 0, contentItem.implicitHeight + topPadding + bottomPadding)

    contentItem: Item {
        implicitWidth: root.isLoading ? spinner.width : content.implicitWidth
        implicitHeight: Math.max(20, content.implicitHeight)

        BusyIndicator {
            id: spinner
            objectName: "buttonSpinner"
            anchors.centerIn: parent
            width: 20
            height: 20
            padding: 0
            visible: root.isLoading
            running: root.isLoading
            Material.accent: root.filled ? ThemeConfig.palette.white : ThemeConfig.palette.indigo
        }

        Row {
            id: content
            objectName: "buttonContent"
            anchors.centerIn: parent
            spacing: 8
            visible: !root.isLoading

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: root.iconName
                size: 18
                color: root.contentColor
            }
            Label {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: root.label
                color: root.contentColor
                font.pixelSize: ThemeConfig.fontSize.input
                font.weight: Font.DemiBold
            }
        }
    }

    background: Rectangle {
        implicitHeight: 40
        radius: root.borderRadius
        color: root.backgroundColor
        opacity: root.enabled || root.isLoading ? 1 : 0.45
        border.width: root.type === AppButton.Outlined ? 1 : 0
        border.color: ThemeConfig.palette.indigo

        // Hover and press shade, clipped by the same corners.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: root.filled ? ThemeConfig.palette.white : ThemeConfig.palette.indigo
            opacity: root.pressed ? 0.18 : root.hovered && root.enabled ? 0.08 : 0
            Behavior on opacity { NumberAnimation { duration: 120 } }
        }
        // Keyboard focus ring.
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: parent.radius + 3
            color: "transparent"
            border.width: 2
            border.color: ThemeConfig.palette.indigo
            opacity: 0.5
            visible: root.visualFocus
        }
    }
}
