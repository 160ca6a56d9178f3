pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// The five steps as markers: done ones in green with a check, the current one in indigo; a tap
// on a done or current marker goes back to it.
Rectangle {
    id: header
    objectName: "stepperHeader"
    property int currentStep: 0
    // A done or current marker was tapped.
    signal stepTapped(int index)
    readonly property var labels: ["Client", "Dates", "Véhicule", "Règlement", "Récapitulatif"]
    readonly property var icons: ["search", "calendar", "car", "receipt", "assignment"]

    implicitHeight: 78
    color: ThemeConfig.current.surface

    RowLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 0
        Repeater {
            model: 5
            delegate: Item {
                id: marker
                required property int index
                readonly property bool done: index < header.currentStep
                readonly property bool current: index === header.currentStep
                Layout.fillWidth: true
                Layout.fillHeight: true

                Rectangle {
                    id: circle
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 2
                    width: 36
                    height: 36
                    radius: 18
                    color: marker.done ? ThemeConfig.palette.green
                         : marker.current ? ThemeConfig.palette.indigo : Qt.alpha(ThemeConfig.palette.slate, 0.1)
                    Behavior on color { ColorAnimation { duration: 300 } }
                    AppIcon {
                        anchors.centerIn: parent
                        size: 20
                        name: marker.done ? "check" : header.icons[marker.index]
                        color: marker.done || marker.current ? ThemeConfig.palette.white : ThemeConfig.palette.slate
                    }
                }
                // The line to the next marker.
                Rectangle {
                    visible: marker.index < 4
                    anchors.verticalCenter: circle.verticalCenter
                    anchors.left: circle.right
                    anchors.leftMargin: Math.max(0, (marker.width - circle.width) / 2 - 10)
                    width: 20
                    height: 2
                    color: marker.done ? ThemeConfig.palette.green : Qt.alpha(ThemeConfig.palette.slate, 0.25)
                }
                Label {
                    textFormat: Text.PlainText
                    anchors.top: circle.bottom
                    anchors.topMargin: 4
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: header.labels[marker.index]
                    font.pixelSize: ThemeConfig.fontSize.small
                    font.bold: marker.current
                    color: marker.current ? ThemeConfig.palette.indigo : ThemeConfig.palette.slate
                }
                AbstractButton {
                    objectName: "stepMarker" + marker.index
                    anchors.fill: parent
                    enabled: marker.done || marker.current
                    Accessible.name: header.labels[marker.index]
                    onClicked: header.stepTapped(marker.index)
                }
            }
        }
    }
}
