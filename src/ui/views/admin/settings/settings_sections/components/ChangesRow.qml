pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/icons"

// The changed fields of one update: a line that folds out to each name's old and new value.
ColumnLayout {
    id: changes
    objectName: "changesRow"
    property var rows: []
    property string countText: ""
    property color actionColor: ThemeConfig.palette.amber
    property bool isExpanded: false

    spacing: ThemeConfig.spacing.xs

    Rectangle { Layout.fillWidth: true; height: 1; color: ThemeConfig.current.hairline }

    AbstractButton {
        id: toggle
        objectName: "changesToggle"
        Layout.fillWidth: true
        Accessible.name: changes.countText
        implicitHeight: 32
        onClicked: changes.isExpanded = !changes.isExpanded
        contentItem: RowLayout {
            spacing: ThemeConfig.spacing.xs
            AppIcon { name: "tune"; size: 16; color: changes.actionColor }
            Label {
                horizontalAlignment: Text.AlignLeft
                objectName: "changesCount"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: changes.countText
                color: changes.actionColor
                font.bold: true
            }
            AppIcon {
                objectName: "changesArrow"
                name: "arrow_drop_down"
                size: 20
                rotation: changes.isExpanded ? 180 : 0
                color: changes.actionColor
            }
        }
    }

    Repeater {
        model: changes.isExpanded ? changes.rows : []
        Flow {
            id: line
            required property var modelData
            objectName: "changesLine"
            Layout.fillWidth: true
            spacing: 4
            Label {
                textFormat: Text.PlainText
                text: line.modelData.name
                font.bold: true
                color: ThemeConfig.current.text
            }
            Label {
                objectName: "changesOld"
                textFormat: Text.PlainText
                text: line.modelData.oldText
                font.strikeout: true
                color: ThemeConfig.palette.red
            }
            Label {
                textFormat: Text.PlainText
                text: "  →  "
                color: ThemeConfig.current.secondaryText
            }
            Label {
                objectName: "changesNew"
                textFormat: Text.PlainText
                text: line.modelData.newText
                color: ThemeConfig.palette.green
            }
        }
    }
}
