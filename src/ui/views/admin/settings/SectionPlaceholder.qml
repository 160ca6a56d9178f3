import QtQuick
import QtQuick.Controls
import Zorlen

// Stands in for a settings section that comes with another screen.
Item {
    id: placeholder
    property string text: ""
    Label {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: placeholder.text
        color: ThemeConfig.current.secondaryText
        font.pixelSize: ThemeConfig.fontSize.title
    }
}
