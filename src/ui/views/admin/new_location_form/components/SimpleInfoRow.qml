import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// "Label:" in grey, then the value taking the rest of the line.
RowLayout {
    id: row
    property string label: ""
    property string value: ""

    spacing: 8
    Label {
        textFormat: Text.PlainText
        text: row.label + ":"
        color: ThemeConfig.palette.slate
    }
    Label {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignRight
        text: row.value
        elide: Text.ElideRight
        font.weight: Font.DemiBold
        color: ThemeConfig.current.text
    }
}
