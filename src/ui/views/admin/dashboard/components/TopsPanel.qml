pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// The three best clients and most rented cars.
DashboardCard {
    id: panel
    required property DashboardController controller

    PanelTitle { width: parent.width; icon: "badge"; text: qsTr("tops").toUpperCase(); accent: DashboardTheme.neonAmber }
    Repeater {
        model: [
            { title: "top_clients", list: panel.controller.topCustomers, role: "indigo", icon: "person" },
            { title: "top_vehicles", list: panel.controller.topVehicles, role: "neonVio", icon: "car" }
        ]
        delegate: Column {
            id: ranking
            required property var modelData
            required property int index
            readonly property color accent: DashboardTheme.role(ranking.modelData.role)
            objectName: "ranking_" + ranking.modelData.title
            width: panel.width - 36
            spacing: 6
            Rectangle { visible: ranking.index > 0; width: parent.width; height: 1; color: DashboardTheme.border }
            Row {
                spacing: 6
                AppIcon { name: ranking.modelData.icon; size: 14; color: ranking.accent }
                Label { textFormat: Text.PlainText; text: qsTr(ranking.modelData.title); font.bold: true; color: ranking.accent }
            }
            Label {
                visible: ranking.modelData.list.length === 0
                textFormat: Text.PlainText
                text: qsTr("no_data")
                font.pixelSize: 11
                color: DashboardTheme.textMuted
            }
            Repeater {
                model: ranking.modelData.list.slice(0, 3)
                delegate: RowLayout {
                    id: entry
                    required property var modelData
                    required property int index
                    width: ranking.width
                    Rectangle {
                        implicitWidth: 22; implicitHeight: 22; radius: 11
                        color: ranking.accent
                        Label { anchors.centerIn: parent; textFormat: Text.PlainText; text: String(entry.index + 1); color: ThemeConfig.palette.white; font.pixelSize: 11; font.bold: true }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label { objectName: "rankingName"; Layout.fillWidth: true; textFormat: Text.PlainText; text: entry.modelData.name || ""; font.bold: true; elide: Text.ElideRight; color: DashboardTheme.textPrimary }
                        Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: entry.modelData.detail || ""; font.pixelSize: 11; elide: Text.ElideRight; color: DashboardTheme.textMuted }
                    }
                }
            }
        }
    }
}
