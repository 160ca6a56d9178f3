import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zorlen

// Dims its own area (the page or card it is put over) while an upload runs: spinner, label and
// progress bar on a glass card.
Item {
    id: root

    property real progress: 0
    property string label: ""
    readonly property bool active: progress > 0

    // Fills its parent only while shown, so that it never adds to the size of what holds it. The
    // size goes back to nothing by assignment: a binding that answers undefined to the item's
    // width or height outlives the item in Qt 6.4 and keeps the whole page's bindings with it.
    anchors.fill: active ? parent : undefined
    onActiveChanged: {
        if (!active) {
            width = 0
            height = 0
        }
    }
    visible: active
    z: 1000
    implicitWidth: 0
    implicitHeight: 0

    Accessible.role: Accessible.ProgressBar
    Accessible.name: label

    Rectangle {
        objectName: "uploadOverlayDim"
        anchors.fill: parent
        color: ThemeConfig.palette.scrim
    }

    // Blocks every press, wheel and hover below.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        onWheel: (wheel) => wheel.accepted = true
    }

    AppGlassCard {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 340)
        insets: 30
        borderRadius: 25
        blur: 15

        Column {
            width: parent.width
            spacing: 0

            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: root.active
                Material.accent: ThemeConfig.palette.indigo
            }
            Item { width: 1; height: 20 }
            Label {
                textFormat: Text.PlainText
                objectName: "uploadOverlayLabel"
                width: parent.width
                text: root.label
                color: ThemeConfig.current.text
                font.pixelSize: ThemeConfig.fontSize.large
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
            Item { width: 1; height: 10 }
            ProgressBar {
                id: bar
                objectName: "uploadOverlayBar"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 200
                height: 8
                from: 0
                to: 1
                value: root.progress
                background: Rectangle { implicitWidth: 200; implicitHeight: 8; radius: 4; color: ThemeConfig.current.progressTrack }
                contentItem: Item {
                    implicitWidth: 200
                    implicitHeight: 8
                    Rectangle {
                        width: bar.visualPosition * parent.width
                        height: parent.height
                        radius: 4
                        color: ThemeConfig.palette.indigo
                    }
                }
            }
        }
    }
}
