import QtQuick
import Zorlen
import "../../../widgets/icons"

// One metadata line of the operations cards: a slate icon, a 6-point gap, the text in slate.
Row {
    id: root

    property string iconName: "calendar"
    property string text: ""

    spacing: 6

    AppIcon {
        anchors.verticalCenter: parent.verticalCenter
        name: root.iconName
        size: 16
        color: ThemeConfig.palette.slate
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        text: root.text
        color: ThemeConfig.palette.slate
        font.pixelSize: ThemeConfig.fontSize.detail
    }
}
