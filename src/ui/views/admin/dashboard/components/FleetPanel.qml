pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// Available and serviced shares of the fleet, with the count of each status.
DashboardCard {
    id: panel
    required property DashboardController controller
    readonly property var fleet: panel.controller.fleet

    RowLayout {
        width: parent.width
        PanelTitle { Layout.fillWidth: true; icon: "car"; text: qsTr("fleet_status_title"); accent: DashboardTheme.neonBlue }
        Label { objectName: "fleetTotal"; textFormat: Text.PlainText; text: panel.fleet.totalText; font.pixelSize: 11; color: DashboardTheme.textMuted }
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 32
        NeonGauge {
            objectName: "fleetAvailableGauge"
            label: qsTr("available").toUpperCase()
            accent: DashboardTheme.neonGreen
            diameter: 80
            fraction: panel.controller.gaugeFraction(panel.fleet.availableShare)
            valueText: panel.controller.gaugeText(panel.fleet.availableShare, false)
        }
        NeonGauge {
            objectName: "fleetMaintenanceGauge"
            label: qsTr("maintenance").toUpperCase()
            accent: DashboardTheme.neonAmber
            diameter: 60
            fraction: panel.controller.gaugeFraction(panel.fleet.maintenanceShare)
            valueText: panel.controller.gaugeText(panel.fleet.maintenanceShare, false)
        }
    }
    Flow {
        width: parent.width
        spacing: 12
        Repeater {
            model: [
                { label: "available", count: panel.fleet.availableCount, role: "neonGreen" },
                { label: "rented", count: panel.fleet.rentedCount, role: "indigo" },
                { label: "maintenance", count: panel.fleet.maintenanceCount, role: "neonAmber" }
            ]
            delegate: Row {
                id: legend
                required property var modelData
                spacing: 4
                Rectangle { width: 8; height: 8; radius: 4; anchors.verticalCenter: parent.verticalCenter; color: DashboardTheme.role(legend.modelData.role) }
                Label { textFormat: Text.PlainText; text: qsTr(legend.modelData.label) + legend.modelData.count; font.pixelSize: 11; color: DashboardTheme.textMuted }
            }
        }
    }
}
