import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Zorlen

// A circular gauge: a faint full ring, the filled arc and the centre text, the label under it.
Column {
    id: gauge
    property string label
    property color accent: DashboardTheme.neonGreen
    property real fraction: 0
    property string valueText: ""
    property real diameter: 70
    spacing: 6

    Item {
        width: gauge.diameter
        height: gauge.diameter
        anchors.horizontalCenter: parent.horizontalCenter
        Shape {
            anchors.fill: parent
            ShapePath {
                strokeColor: DashboardTheme.tint(gauge.accent, 0.15)
                strokeWidth: 6
                fillColor: "transparent"
                PathAngleArc {
                    centerX: gauge.diameter / 2; centerY: gauge.diameter / 2
                    radiusX: gauge.diameter / 2 - 4; radiusY: gauge.diameter / 2 - 4
                    startAngle: 0; sweepAngle: 360
                }
            }
            ShapePath {
                strokeColor: gauge.accent
                strokeWidth: 6
                capStyle: ShapePath.RoundCap
                fillColor: "transparent"
                PathAngleArc {
                    centerX: gauge.diameter / 2; centerY: gauge.diameter / 2
                    radiusX: gauge.diameter / 2 - 4; radiusY: gauge.diameter / 2 - 4
                    startAngle: -90; sweepAngle: 360 * gauge.fraction
                }
            }
        }
        Label {
            objectName: "gaugeValue"
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: gauge.valueText
            font.bold: true
            font.pixelSize: gauge.diameter * 0.22
            color: DashboardTheme.textPrimary
        }
    }
    Label {
        anchors.horizontalCenter: parent.horizontalCenter
        textFormat: Text.PlainText
        text: gauge.label
        font.pixelSize: 10
        font.letterSpacing: 1.2
        color: gauge.accent
    }
}
