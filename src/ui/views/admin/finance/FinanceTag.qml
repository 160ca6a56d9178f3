import QtQuick
import Zorlen

// A small rounded tag of the finance cards: white bold text on its colour, or, when `soft`,
// the colour's text on a light tint of it.
Rectangle {
    id: root

    property string text: ""
    property color tint: ThemeConfig.palette.indigo
    property bool soft: false

    radius: 6
    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    color: soft ? Qt.alpha(tint, 0.15) : tint
    // Read as its text: drawn by a plain Text, it was out of reach of screen readers.
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Text {
        id: label
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: root.text
        color: root.soft ? root.tint : ThemeConfig.palette.white
        font.bold: true
        font.pixelSize: ThemeConfig.fontSize.caption
    }
}
