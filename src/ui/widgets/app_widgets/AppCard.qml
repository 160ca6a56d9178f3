pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Zorlen

// The shared card: whole width, rounded, with a faint shadow unless it is given a colour of its own.
Item {
    id: root

    default property alias content: holder.data
    property real insets: 20
    property real margin: 0
    // Background; none gives the theme's card colour.
    property var color: undefined
    property color borderColor: "transparent"
    property real borderWidth: 0
    property real borderRadius: 25
    // Makes the whole card tappable.
    property var tapAction: null
    property string accessibleName: ""

    readonly property bool hasOwnColor: color !== undefined && color !== null
    // Only a card without a colour, or given the transparent one, casts the shadow.
    readonly property bool hasShadow: !hasOwnColor || Qt.colorEqual(color, "transparent")
    readonly property color fillColor: hasOwnColor ? color : (ThemeConfig.current.cardColor)
    readonly property bool tappable: typeof tapAction === "function"

    Layout.fillWidth: true
    // From the content's own width, never from the width given: in a layout that would loop.
    readonly property real contentImplicitWidth: holder.children.length > 0 ? holder.children[0].implicitWidth : 0
    implicitWidth: contentImplicitWidth + 2 * (insets + margin)
    implicitHeight: holder.childrenRect.height + 2 * (insets + margin)

    Accessible.role: tappable ? Accessible.Button : Accessible.Pane
    Accessible.name: accessibleName

    // Built only where the renderer can draw it: the software renderer draws no shader effect,
    // yet would still keep a layer of the card's size for it.
    BoundLoader {
        anchors.fill: surface
        active: root.hasShadow && GraphicsInfo.api !== GraphicsInfo.Software
        sourceComponent: DropShadow {
            objectName: "cardShadow"
            source: surface
            verticalOffset: 4
            radius: 10
            samples: 21
            color: ThemeConfig.palette.softShadow
            transparentBorder: true
        }
    }

    Rectangle {
        id: surface
        objectName: "cardSurface"
        anchors.fill: parent
        anchors.margins: root.margin
        radius: root.borderRadius
        color: root.fillColor
        border.color: root.borderColor
        border.width: root.borderWidth
    }

    // The ripple keeps a picture of the card's size: it exists only while the card is touched
    // or hovered, not for every card of every list.
    BoundLoader {
        objectName: "cardRipple"
        anchors.fill: surface
        active: root.tappable && (tapArea.pressed || tapArea.containsMouse)
        sourceComponent: Ripple {
            clipRadius: root.borderRadius
            pressed: tapArea.pressed
            anchor: tapArea
            active: tapArea.pressed || tapArea.containsMouse
            color: Material.rippleColor
        }
    }

    MouseArea {
        id: tapArea
        anchors.fill: surface
        // A MouseArea's own "enabled" leaves the item enabled: hidden, it is no click area at all.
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
        anchors.margins: root.margin + root.insets
    }
}
