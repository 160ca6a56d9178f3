import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// A label at the start and its value at the end, the value cut with an ellipsis when too long.
Item {
    id: root

    property string label: ""
    property string value: ""
    property bool isBold: false
    // A number, code, plate or phone: read left to right inside Arabic text too.
    property bool ltrValue: false

    width: parent ? parent.width : implicitWidth
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + 14
    Layout.fillWidth: true

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.topMargin: 7
        anchors.bottomMargin: 7
        spacing: 12

        Label {
            textFormat: Text.PlainText
            text: root.label
            color: ThemeConfig.palette.slate
            font.pixelSize: ThemeConfig.fontSize.detail
        }
        Label {
            textFormat: Text.PlainText
            objectName: "detailRowValue"
            Layout.fillWidth: true
            text: root.ltrValue ? DisplayFormat.ltr(root.value) : root.value
            color: ThemeConfig.current.text
            font.pixelSize: ThemeConfig.fontSize.detail
            font.weight: root.isBold ? Font.Bold : Font.DemiBold
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideRight
        }
    }
}
