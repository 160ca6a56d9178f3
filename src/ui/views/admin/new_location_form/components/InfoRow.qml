import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// A label at the leading side and its value at the other end of one line.
RowLayout {
    id: row
    property string label: ""
    property string value: ""
    property var valueColor: undefined
    property bool emphasised: false

    spacing: 8
    Label {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        // Explicit, so that it mirrors with the layout whatever the text's own direction.
        horizontalAlignment: Text.AlignLeft
        text: row.label
        elide: Text.ElideRight
        color: ThemeConfig.palette.slate
        font.pixelSize: row.emphasised ? ThemeConfig.fontSize.body + 2 : ThemeConfig.fontSize.body
    }
    Label {
        textFormat: Text.PlainText
        objectName: "infoRowValue"
        text: row.value
        color: row.valueColor !== undefined ? row.valueColor : ThemeConfig.current.text
        font.weight: row.emphasised ? Font.Bold : Font.Medium
        font.pixelSize: row.emphasised ? ThemeConfig.fontSize.body + 2 : ThemeConfig.fontSize.body
    }
}
