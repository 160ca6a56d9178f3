import QtQuick
import Qt5Compat.GraphicalEffects

// What lies behind the frosted card, blurred and clipped to its rounded corners.
Item {
    id: root
    property Item backdrop
    property rect sourceRect
    property real cornerRadius: 30

    ShaderEffectSource {
        id: behind
        sourceItem: root.backdrop
        sourceRect: root.sourceRect
        visible: false
    }
    FastBlur {
        id: blurred
        anchors.fill: parent
        source: behind
        radius: 10
        visible: false
    }
    Rectangle {
        id: mask
        anchors.fill: parent
        radius: root.cornerRadius
        visible: false
    }
    OpacityMask {
        anchors.fill: parent
        source: blurred
        maskSource: mask
    }
}
