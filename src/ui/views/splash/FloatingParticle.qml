import QtQuick
import Zorlen

// A small dot circling its own random centre on a 50-pixel radius, once per 10 to 19 seconds.
Rectangle {
    id: particle
    property color tint: ThemeConfig.palette.indigo
    readonly property real _size: 4 + 8 * Math.random()
    readonly property real _top: 800 * Math.random()
    readonly property real _left: 400 * Math.random()
    readonly property int _periodMs: (10 + Math.floor(10 * Math.random())) * 1000
    property real phase

    width: _size
    height: _size
    radius: _size / 2
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.2)
    x: _left + 50 * Math.cos(2 * Math.PI * phase)
    y: _top + 50 * Math.sin(2 * Math.PI * phase)

    NumberAnimation on phase {
        from: 0
        to: 1
        duration: particle._periodMs
        loops: Animation.Infinite
        running: true
    }
}
