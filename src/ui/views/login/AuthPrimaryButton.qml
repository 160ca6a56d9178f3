import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zorlen

// Full-width accent button that shows a spinner instead of its label while busy and ignores presses.
Button {
    id: root

    property bool busy: false

    implicitHeight: 52
    Accessible.name: text
    hoverEnabled: true

    contentItem: Item {
        implicitHeight: 24
        Label {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            visible: !root.busy
            text: root.text
            color: ThemeConfig.palette.white
            font.pixelSize: ThemeConfig.fontSize.input
            font.weight: Font.Bold
            font.letterSpacing: 0.5
            elide: Text.ElideRight
            width: Math.min(implicitWidth, parent.width)
            horizontalAlignment: Text.AlignHCenter
        }
        BusyIndicator {
            objectName: "busyIndicator"
            anchors.centerIn: parent
            visible: root.busy
            running: root.busy
            implicitWidth: 28
            implicitHeight: 28
            Material.accent: ThemeConfig.palette.white
        }
    }

    background: Rectangle {
        radius: ThemeConfig.current.buttonRadius
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: ThemeConfig.current.primary }
            GradientStop { position: 1; color: ThemeConfig.current.secondary }
        }
        opacity: root.down ? 0.85 : 1
    }
}
