import QtQuick
import Zorlen

// A dot that fades in and out while the audit log polls.
Rectangle {
    id: pulse
    property color pulseColor: DashboardTheme.neonGreen
    width: 8
    height: 8
    radius: 4
    color: pulse.pulseColor
    border.width: 2
    border.color: DashboardTheme.tint(pulse.pulseColor, 0.5)
    SequentialAnimation on opacity {
        loops: Animation.Infinite
        NumberAnimation { from: 0.2; to: 1.0; duration: 1500; easing.type: Easing.InOutQuad }
    }
}
