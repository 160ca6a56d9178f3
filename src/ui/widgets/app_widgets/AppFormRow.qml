import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// One entry of a form: its label, the field it is given, and a message under it (an error in red,
// otherwise a help text).
ColumnLayout {
    id: root

    property string label: ""
    property string message: ""
    property bool isError: false
    // Spans both columns of a wide form.
    property bool fullWidth: false
    default property alias field: slot.data

    Layout.fillWidth: true
    Layout.preferredWidth: 1
    Layout.alignment: Qt.AlignTop
    Layout.columnSpan: root.fullWidth && root.parent instanceof GridLayout ? (root.parent as GridLayout).columns : 1
    spacing: ThemeConfig.spacing.xs

    Label {
        textFormat: Text.PlainText
        objectName: "formRowLabel"
        Layout.fillWidth: true
        visible: root.label !== ""
        text: DisplayFormat.ltrRuns(root.label)
        color: ThemeConfig.current.secondaryText
        font.pixelSize: ThemeConfig.fontSize.detail
        font.weight: Font.Medium
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
    }
    // Fields fill the row's width (Layout.fillWidth).
    ColumnLayout {
        id: slot
        Layout.fillWidth: true
        spacing: 0
    }
    Label {
        textFormat: Text.PlainText
        objectName: "formRowMessage"
        Layout.fillWidth: true
        visible: root.message !== ""
        text: DisplayFormat.ltrRuns(root.message)
        color: root.isError ? ThemeConfig.palette.red : ThemeConfig.current.secondaryText
        font.pixelSize: ThemeConfig.fontSize.small
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.WordWrap
    }
}
