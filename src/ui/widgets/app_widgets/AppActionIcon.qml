import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Zorlen
import "../icons"

// A small tappable icon in a square tinted with its colour (or darkened over photos).
Item {
    id: root

    property string iconName: ""
    property color color: ThemeConfig.palette.indigo
    property var tapAction: null
    property real iconSize: 16
    property real insets: 6
    property bool isDark: false
    // Corner radius; none gives 10.
    property var borderRadius: undefined
    // Tooltip and accessible name.
    property string tooltip: ""

    readonly property real radius: borderRadius !== undefined && borderRadius !== null ? borderRadius : 10
    readonly property bool tappable: typeof tapAction === "function"

    function tap() {
        const action = root.tapAction
        if (typeof action === "function")
            action()
    }

    implicitWidth: iconSize + 2 * insets
    implicitHeight: iconSize + 2 * insets
    activeFocusOnTab: tappable

    Accessible.role: Accessible.Button
    Accessible.name: tooltip
    Accessible.onPressAction: root.tap()
    Keys.onSpacePressed: root.tap()

    Rectangle {
        id: square
        objectName: "actionIconBackground"
        anchors.fill: parent
        radius: root.radius
        color: root.isDark ? ThemeConfig.palette.scrim : Qt.rgba(root.color.r, root.color.g, root.color.b, 0.12)
        border.width: root.activeFocus ? 2 : 0
        border.color: root.color
    }

    Ripple {
        anchors.fill: parent
        clipRadius: root.radius
        pressed: area.pressed
        anchor: area
        active: area.pressed || area.containsMouse
        color: Material.rippleColor
    }

    AppIcon {
        anchors.centerIn: parent
        name: root.iconName
        size: root.iconSize
        color: root.color
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: root.tappable
        hoverEnabled: true
        cursorShape: root.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.tap()
    }

    ToolTip.visible: tooltip !== "" && area.containsMouse
    ToolTip.text: tooltip
    ToolTip.delay: 600
}
