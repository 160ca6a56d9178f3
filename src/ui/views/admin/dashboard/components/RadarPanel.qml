pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// Debts, deposits and unpaid offences.
DashboardCard {
    id: panel
    required property DashboardController controller
    readonly property var figures: panel.controller.figures

    PanelTitle { width: parent.width; icon: "chart"; text: qsTr("radar_title"); accent: DashboardTheme.neonPink }
    Label {
        width: parent.width
        textFormat: Text.PlainText
        text: qsTr("radar_desc")
        wrapMode: Text.Wrap
        font.italic: true
        font.pixelSize: 11
        color: DashboardTheme.textMuted
    }
    RowLayout {
        width: parent.width
        spacing: 8
        Repeater {
            model: [
                { title: "debts", value: panel.figures.debtText, desc: "debts_desc", role: "neonRed", icon: "account_balance_wallet" },
                { title: "cautions", value: panel.figures.depositText, desc: "cautions_desc", role: "indigo", icon: "lock" },
                { title: "infractions", value: panel.figures.infractionText, desc: "infractions_desc", role: "neonAmber", icon: "warning" }
            ]
            delegate: Rectangle {
                id: tile
                required property var modelData
                readonly property color accent: DashboardTheme.role(tile.modelData.role)
                objectName: "radarTile_" + tile.modelData.title
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: tileColumn.implicitHeight + 20
                radius: 12
                color: DashboardTheme.tint(tile.accent, 0.08)
                border.color: DashboardTheme.tint(tile.accent, 0.3)
                Column {
                    id: tileColumn
                    x: 10; y: 10
                    width: tile.width - 20
                    spacing: 4
                    Row {
                        spacing: 4
                        AppIcon { name: tile.modelData.icon; size: 14; color: tile.accent }
                        Label { textFormat: Text.PlainText; text: qsTr(tile.modelData.title); font.pixelSize: 11; color: tile.accent; width: tileColumn.width - 18; elide: Text.ElideRight }
                    }
                    Label {
                        objectName: "radarValue"
                        width: parent.width
                        textFormat: Text.PlainText
                        text: tile.modelData.value
                        elide: Text.ElideRight
                        font.bold: true
                        font.pixelSize: 15
                        color: DashboardTheme.textPrimary
                    }
                    Label {
                        width: parent.width
                        textFormat: Text.PlainText
                        text: qsTr(tile.modelData.desc)
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font.pixelSize: 10
                        color: DashboardTheme.textMuted
                    }
                }
            }
        }
    }
}
