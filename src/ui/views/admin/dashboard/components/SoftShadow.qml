pragma ComponentBehavior: Bound
import QtQuick
import Zorlen

// A soft shadow drawn in software: a few widening rounded layers of faint colour under the
// parent, offset downwards. Declare it inside the card with z below 0.
Item {
    id: shadow
    property color color: ThemeConfig.palette.black
    // The shadow's whole strength, shared by its layers.
    property real strength: 0.03
    property real blur: 10
    property real offsetY: 4
    property real radius: 18
    readonly property int layers: 5

    anchors.fill: parent
    z: -1

    Repeater {
        model: shadow.layers
        Rectangle {
            required property int index
            readonly property real spread: shadow.blur * (index + 1) / shadow.layers
            x: -spread / 2
            y: shadow.offsetY - spread / 2
            width: shadow.width + spread
            height: shadow.height + spread
            radius: shadow.radius + spread / 2
            color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b, shadow.strength * 2 / shadow.layers)
        }
    }
}
