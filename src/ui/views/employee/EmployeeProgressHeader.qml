pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// The wizard's numbered steps: done ones checked, the current one highlighted.
Rectangle {
    id: root

    property var titles: []
    property int currentStep: 0
    property color accent: ThemeConfig.palette.indigo

    implicitHeight: 76
    color: Qt.alpha(root.accent, 0.06)

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Qt.alpha(root.accent, 0.3)
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.sm
        spacing: 0
        Repeater {
            model: root.titles
            delegate: ColumnLayout {
                id: marker
                required property string modelData
                required property int index
                readonly property bool done: index < root.currentStep
                readonly property bool current: index === root.currentStep
                objectName: "wizardStep_" + index
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                spacing: 4
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 32
                    implicitHeight: 32
                    radius: 16
                    color: marker.done || marker.current ? root.accent : Qt.alpha(ThemeConfig.palette.grey, 0.3)
                    border.width: marker.current ? 3 : 0
                    border.color: Qt.alpha(root.accent, 0.3)
                    AppIcon {
                        anchors.centerIn: parent
                        visible: marker.done
                        name: "check"
                        size: 18
                        color: ThemeConfig.palette.white
                    }
                    Label {
                        anchors.centerIn: parent
                        visible: !marker.done
                        textFormat: Text.PlainText
                        text: String(marker.index + 1)
                        color: ThemeConfig.palette.white
                        font.bold: true
                    }
                }
                Label {
                    objectName: "wizardStepTitle_" + marker.index
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.PlainText
                    text: marker.modelData
                    elide: Text.ElideRight
                    font.pixelSize: 10
                    font.bold: marker.current
                    color: marker.current ? root.accent : EmployeePalette.slateText
                }
            }
        }
    }
}
