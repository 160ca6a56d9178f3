import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// A payment method chosen from a drop-down under its visible caption; the value is the method code.
ColumnLayout {
    id: root
    /// Entries as { text, value }.
    property var options: []
    /// Icon shown before the drop-down; none when empty.
    property string icon: ""
    property string caption: "Mode de paiement"
    /// The chosen code; set it to show that entry.
    property string value: ""
    readonly property alias box: methodBox

    spacing: ThemeConfig.spacing.xs

    // Set, not bound: a choice in the list would end a binding, and a later value must still show.
    function showValue() {
        methodBox.currentIndex = Math.max(0, root.options.findIndex(option => option.value === root.value))
    }
    onValueChanged: root.showValue()
    onOptionsChanged: root.showValue()
    Component.onCompleted: root.showValue()

    Label {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignLeft
        text: root.caption
        // The drop-down carries the same name: read once.
        Accessible.ignored: true
        color: ThemeConfig.current.secondaryText
        font.pixelSize: ThemeConfig.fontSize.detail
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: ThemeConfig.spacing.sm
        AppIcon {
            visible: root.icon !== ""
            name: root.icon
            size: 22
            color: ThemeConfig.palette.indigo
        }
        ComboBox {
            id: methodBox
            objectName: root.objectName + "Box"
            Layout.fillWidth: true
            Accessible.name: root.caption
            textRole: "text"
            valueRole: "value"
            model: root.options
            onActivated: root.value = currentValue
        }
    }
}
