import QtQuick
import Zorlen
import "../../../widgets/icons"

// One metadata line of the operations and finance cards: an icon, a 6-point gap, the text,
// both slate unless a colour is given.
Row {
    id: root

    property string iconName: "calendar"
    property string text: ""
    property color color: ThemeConfig.palette.slate

    spacing: 6
    // Read as its text: drawn by a plain Text, it was out of reach of screen readers.
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    AppIcon {
        anchors.verticalCenter: parent.verticalCenter
        name: root.iconName
        size: 16
        color: root.color
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        text: root.text
        color: root.color
        font.pixelSize: ThemeConfig.fontSize.detail
    }
}
