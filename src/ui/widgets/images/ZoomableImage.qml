import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zorlen
import "../icons"

// A picture contained in its space that can be zoomed (0.5 to 4 times: pinch, wheel, Ctrl + and
// Ctrl -) and panned.
Item {
    id: root

    property url source
    property real contentMargin: 0
    property string errorText: ""
    property color errorIconColor: ThemeConfig.palette.white
    /// Ctrl + and Ctrl - zoom this picture; off for pictures that are not the one in front.
    property bool keyboardZoom: true
    /// An unzoomed picture pans too; off where a drag must reach what holds it (a pager swipe).
    property bool panWhenFitted: true
    readonly property real keyStep: 1.25
    readonly property real minimumScale: 0.5
    readonly property real maximumScale: 4
    readonly property alias zoom: holder.scale
    readonly property int status: String(root.source) === "" ? Image.Error : image.status

    clip: true

    Item {
        id: holder
        objectName: "zoomTarget"
        x: root.contentMargin
        y: root.contentMargin
        width: root.width - 2 * root.contentMargin
        height: root.height - 2 * root.contentMargin

        Image {
            id: image
            objectName: "zoomImage"
            anchors.fill: parent
            source: root.source
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            cache: true
            autoTransform: true
            smooth: true
            mipmap: true
        }
    }

    PinchHandler {
        target: holder
        minimumScale: root.minimumScale
        maximumScale: root.maximumScale
        minimumRotation: 0
        maximumRotation: 0
    }
    DragHandler {
        target: holder
        enabled: root.panWhenFitted || holder.scale > 1
    }
    WheelHandler {
        objectName: "zoomWheel"
        target: holder
        property: "scale"
        targetScaleMultiplier: 1.15
        targetTransformAroundCursor: true
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
    }
    Shortcut {
        objectName: "zoomInKeys"
        sequences: ["Ctrl++", "Ctrl+="]
        enabled: root.keyboardZoom && root.visible
        onActivated: holder.scale *= root.keyStep
    }
    Shortcut {
        objectName: "zoomOutKeys"
        sequences: ["Ctrl+-"]
        enabled: root.keyboardZoom && root.visible
        onActivated: holder.scale /= root.keyStep
    }
    // The wheel handler knows no limits in this Qt; the scale is held within them here.
    Connections {
        target: holder
        function onScaleChanged() {
            if (holder.scale < root.minimumScale)
                holder.scale = root.minimumScale
            else if (holder.scale > root.maximumScale)
                holder.scale = root.maximumScale
        }
    }

    BusyIndicator {
        objectName: "zoomSpinner"
        anchors.centerIn: parent
        visible: root.status === Image.Loading
        running: visible
        Material.accent: ThemeConfig.palette.white
    }

    Column {
        objectName: "zoomError"
        anchors.centerIn: parent
        spacing: 12
        visible: root.status === Image.Error && root.errorText !== ""

        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "error"
            size: 50
            color: root.errorIconColor
        }
        Label {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.errorText
            color: ThemeConfig.palette.white
            font.pixelSize: ThemeConfig.fontSize.input
        }
    }
}
