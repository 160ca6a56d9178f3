import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// A panel's title row: the icon in the accent colour, a gap of 8, the bold title.
RowLayout {
    id: titleRow
    property string icon
    property string text
    property color accent: DashboardTheme.neonBlue
    spacing: 8

    AppIcon { name: titleRow.icon; size: 16; color: titleRow.accent }
    Label {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: titleRow.text
        elide: Text.ElideRight
        font.bold: true
        font.pixelSize: 13
        color: DashboardTheme.textPrimary
    }
}
