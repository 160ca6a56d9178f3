import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// A tappable card showing a label and the chosen date, or "Sélectionner...".
AppCard {
    id: tile
    property string label: ""
    property string iconName: "calendar"
    // The date as the controller formats it; empty when none is chosen.
    property string dateText: ""
    signal tapped()

    borderRadius: 15
    insets: 16
    accessibleName: tile.label
    activeFocusOnTab: true
    tapAction: () => tile.tapped()
    Keys.onReturnPressed: tile.tapped()
    Keys.onSpacePressed: tile.tapped()

    RowLayout {
        width: parent ? parent.width : implicitWidth
        spacing: 12
        AppIcon { name: tile.iconName; size: 24; color: ThemeConfig.palette.indigo }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: tile.label
                elide: Text.ElideRight
                color: ThemeConfig.palette.slate
            }
            Label {
                textFormat: Text.PlainText
                objectName: "datePickerTileValue"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: tile.dateText !== "" ? tile.dateText : "Sélectionner..."
                elide: Text.ElideRight
                font.bold: true
                color: ThemeConfig.current.text
            }
        }
    }
}
