import QtQuick
import Zorlen

// The decorative glows behind the dashboard: blue at the upper left, violet (dark) or pink
// (light) at the lower right, green at the right. They take no input.
Item {
    id: orbs
    objectName: "dashboardGlows"
    anchors.fill: parent
    enabled: false
    clip: true
    readonly property real size: Math.max(260, Math.min(orbs.width, orbs.height) * 0.7)

    DashboardOrb {
        objectName: "dashboardGlowBlue"
        color: DashboardTheme.neonBlue
        diameter: orbs.size
        x: -orbs.size * 0.3
        y: -orbs.size * 0.3
    }
    DashboardOrb {
        objectName: "dashboardGlowCorner"
        color: DashboardTheme.isDark ? DashboardTheme.neonVio : DashboardTheme.neonPink
        diameter: orbs.size
        x: orbs.width - orbs.size * 0.7
        y: orbs.height - orbs.size * 0.7
    }
    DashboardOrb {
        objectName: "dashboardGlowGreen"
        color: DashboardTheme.neonGreen
        diameter: orbs.size * 0.8
        x: orbs.width - orbs.size * 0.5
        y: orbs.height * 0.35
    }
}
