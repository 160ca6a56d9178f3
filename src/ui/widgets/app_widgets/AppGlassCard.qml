pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Zorlen

// A frosted card: translucent tint and border by theme, blurring the item given as its backdrop.
Item {
    id: root

    default property alias content: holder.data
    property real insets: 20
    property real borderRadius: 20
    // Gaussian sigma of the blur of what lies behind.
    property real blur: 10
    // The item drawn behind the card; none leaves the tint alone.
    property Item backdrop: null
    property var tapAction: null
    property var color: undefined
    property string accessibleName: ""

    readonly property bool dark: ThemeConfig.dark
    readonly property bool hasTint: color !== undefined && color !== null
    readonly property bool tappable: typeof tapAction === "function"
    readonly property color tint: hasTint ? color : ThemeConfig.palette.white
    readonly property color fillColor: Qt.rgba(tint.r, tint.g, tint.b,
                                               hasTint ? (dark ? 0.15 : 0.25) : (dark ? 0.05 : 0.5))
    readonly property color outlineColor: Qt.rgba(tint.r, tint.g, tint.b,
                                                  hasTint ? (dark ? 0.3 : 0.5) : (dark ? 0.1 : 0.6))

    function backdropRect() {
        return mapToItem(backdrop, 0, 0, width, height)
    }

    Layout.fillWidth: true
    // From the content's own width, never from the width given: in a layout that would loop.
    readonly property real contentImplicitWidth: holder.children.length > 0 ? holder.children[0].implicitWidth : 0
    implicitWidth: contentImplicitWidth + 2 * insets
    implicitHeight: holder.childrenRect.height + 2 * insets

    Accessible.role: tappable ? Accessible.Button : Accessible.Pane
    Accessible.name: accessibleName

    DropShadow {
        anchors.fill: body
        source: body
        verticalOffset: 5
        radius: 20
        samples: 41
        spread: 0
        color: ThemeConfig.current.glassShadow
        transparentBorder: true
    }

    Rectangle {
        id: body
        anchors.fill: parent
        radius: root.borderRadius
        color: "transparent"

        // The backdrop under the card, blurred and cut to the card's corners.
        Item {
            id: blurred
            anchors.fill: parent
            // Needs shader effects, which the software renderer lacks.
            visible: root.backdrop !== null && GraphicsInfo.api !== GraphicsInfo.Software
            layer.enabled: visible
            layer.effect: OpacityMask {
                maskSource: Rectangle { width: blurred.width; height: blurred.height; radius: root.borderRadius }
            }
            ShaderEffectSource {
                id: behind
                anchors.fill: parent
                sourceItem: root.backdrop
                // Re-read whenever the card or its backdrop moves or changes size.
                sourceRect: root.backdrop ? root.backdropRect(root.x, root.y, root.width, root.height,
                                                              root.backdrop.width, root.backdrop.height)
                                          : Qt.rect(0, 0, 0, 0)
                visible: false
                live: true
            }
            GaussianBlur {
                anchors.fill: parent
                source: behind
                deviation: root.blur
                radius: Math.min(64, Math.ceil(root.blur * 2))
                samples: Math.min(129, Math.ceil(root.blur * 4) + 1)
                visible: root.backdrop !== null
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: root.borderRadius
            color: root.fillColor
            border.width: 1.5
            border.color: root.outlineColor
        }

        // Hover and splash shades, no pressed highlight.
        Rectangle {
            anchors.fill: parent
            radius: root.borderRadius
            visible: root.tappable
            color: root.dark ? ThemeConfig.palette.white : ThemeConfig.palette.black
            opacity: tapArea.pressed ? 0.10 : tapArea.containsMouse ? 0.05 : 0
        }
    }

    MouseArea {
        id: tapArea
        anchors.fill: parent
        // Without an action the card is no click target at all.
        visible: root.tappable
        enabled: root.tappable
        hoverEnabled: root.tappable
        cursorShape: root.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: {
            const action = root.tapAction
            if (typeof action === "function")
                action()
        }
    }

    Item {
        id: holder
        anchors.fill: parent
        anchors.margins: root.insets
    }
}
