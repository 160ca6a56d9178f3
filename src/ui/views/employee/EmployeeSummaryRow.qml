import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// One row of a wizard's summary: the label in slate at the start, the value in bold at the end.
RowLayout {
    id: row

    property string label
    property string value

    Layout.fillWidth: true
    Label {
        textFormat: Text.PlainText
        text: row.label
        color: EmployeePalette.slateText
    }
    Item { Layout.fillWidth: true }
    Label {
        objectName: row.objectName + "Value"
        textFormat: Text.PlainText
        text: row.value
        font.bold: true
        color: ThemeConfig.current.text
    }
}
