import QtQuick
import QtQuick.Shapes
import Zorlen

// A soft glowing circle: its colour fading from the centre to nothing at the rim.
Shape {
    id: orb
    property color color: DashboardTheme.neonBlue
    property real diameter: 300
    // The glow's opacity at its centre.
    property real strength: DashboardTheme.isDark ? 0.28 : 0.18
    width: orb.diameter
    height: orb.diameter
    enabled: false

    ShapePath {
        strokeWidth: -1
        strokeColor: "transparent"
        fillGradient: RadialGradient {
            centerX: orb.diameter / 2
            centerY: orb.diameter / 2
            centerRadius: orb.diameter / 2
            focalX: orb.diameter / 2
            focalY: orb.diameter / 2
            GradientStop { position: 0; color: DashboardTheme.tint(orb.color, orb.strength) }
            GradientStop { position: 0.45; color: DashboardTheme.tint(orb.color, orb.strength * 0.45) }
            GradientStop { position: 1; color: DashboardTheme.tint(orb.color, 0) }
        }
        PathAngleArc {
            centerX: orb.diameter / 2
            centerY: orb.diameter / 2
            radiusX: orb.diameter / 2
            radiusY: orb.diameter / 2
            startAngle: 0
            sweepAngle: 360
        }
    }
}
