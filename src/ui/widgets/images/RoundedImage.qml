pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Qt5Compat.GraphicalEffects
import Zorlen
import "../icons"

// An image cut to rounded corners, with a small spinner while it loads and an icon when it fails.
Item {
    id: root

    property url source
    property real radius: 8
    property int fillMode: Image.PreserveAspectCrop
    // Decoded at this size, so that memory follows what is shown rather than the original.
    property size decodeSize: Qt.size(width * Screen.devicePixelRatio, height * Screen.devicePixelRatio)
    property string fallbackIcon: "broken_image"
    property real fallbackSize: Math.min(width, height) * 0.4
    property color fallbackColor: ThemeConfig.palette.grey
    property Component errorView: null

    readonly property int status: String(root.source) === "" ? Image.Error : image.status

    Item {
        id: clipped
        anchors.fill: parent
        // The software renderer has no shader effects: the corners stay square there.
        layer.enabled: root.radius > 0 && GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: OpacityMask {
            maskSource: Rectangle { width: clipped.width; height: clipped.height; radius: root.radius }
        }

        Image {
            id: image
            objectName: "roundedImage"
            anchors.fill: parent
            source: root.source
            fillMode: root.fillMode
            sourceSize.width: root.decodeSize.width
            sourceSize.height: root.decodeSize.height
            asynchronous: true
            cache: true
            autoTransform: true
        }
    }

    BusyIndicator {
        objectName: "imageSpinner"
        anchors.centerIn: parent
        width: Math.min(20, root.width)
        height: width
        padding: 0
        visible: root.status === Image.Loading
        running: visible
    }

    Loader {
        anchors.centerIn: parent
        active: root.status === Image.Error && root.errorView !== null
        sourceComponent: root.errorView
    }

    AppIcon {
        objectName: "imageFallback"
        anchors.centerIn: parent
        visible: root.status === Image.Error && root.errorView === null
        name: root.fallbackIcon
        size: root.fallbackSize
        color: root.fallbackColor
    }
}
