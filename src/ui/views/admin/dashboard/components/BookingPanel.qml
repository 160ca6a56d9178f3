import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// Active and pending contracts as two count gauges.
DashboardCard {
    id: panel
    required property DashboardController controller
    readonly property var figures: panel.controller.figures

    PanelTitle { width: parent.width; icon: "assignment"; text: qsTr("workflow_summary"); accent: DashboardTheme.neonVio }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 40
        NeonGauge {
            objectName: "bookingActiveGauge"
            label: qsTr("active").toUpperCase()
            accent: DashboardTheme.neonGreen
            fraction: panel.controller.gaugeFraction(panel.figures.activeCount)
            valueText: panel.controller.gaugeText(panel.figures.activeCount, true)
        }
        NeonGauge {
            objectName: "bookingPendingGauge"
            label: qsTr("pending").toUpperCase()
            accent: DashboardTheme.neonVio
            fraction: panel.controller.gaugeFraction(panel.figures.pendingCount)
            valueText: panel.controller.gaugeText(panel.figures.pendingCount, true)
        }
    }
}
