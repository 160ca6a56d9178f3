import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/icons"

// A switch tile: a tinted icon square (its colour when on, grey when off), a bold title, a small
// grey subtitle and the switch.
Rectangle {
    id: tile
    property string title: ""
    property string subtitle: ""
    property string iconName: ""
    property color activeColor: ThemeConfig.palette.indigo
    property bool checked: false
    /// The user flipped the switch.
    signal switched(bool value)
    readonly property color tone: tile.checked ? tile.activeColor : ThemeConfig.palette.grey

    implicitHeight: row.implicitHeight + 2 * ThemeConfig.spacing.sm
    radius: 12
    color: ThemeConfig.current.surface
    border.width: 1
    border.color: ThemeConfig.current.border

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.sm
        spacing: ThemeConfig.spacing.sm
        Rectangle {
            width: 40; height: 40; radius: 10
            color: Qt.rgba(tile.tone.r, tile.tone.g, tile.tone.b, 0.12)
            AppIcon { anchors.centerIn: parent; name: tile.iconName; size: 20; color: tile.tone }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: tile.title
                font.bold: true
                elide: Text.ElideRight
                color: ThemeConfig.current.text
            }
            Label {
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: tile.subtitle
                wrapMode: Text.WordWrap
                font.pixelSize: ThemeConfig.fontSize.caption
                color: ThemeConfig.current.secondaryText
            }
        }
        Switch {
            objectName: tile.objectName + "Switch"
            Accessible.name: tile.title
            checked: tile.checked
            Material.accent: tile.activeColor
            onToggled: tile.switched(checked)
        }
    }
}
