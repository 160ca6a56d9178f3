import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/icons"

// One alert of a car: red for a critical one, orange otherwise.
Rectangle {
    id: chip
    objectName: "alertChip"
    property var alert: ({})
    property real maximumWidth: 400
    property bool large: false
    readonly property color tone: chip.alert.type === "critical" ? ThemeConfig.palette.red : ThemeConfig.palette.orange
    implicitWidth: Math.min(row.implicitWidth + 12, chip.maximumWidth)
    implicitHeight: row.implicitHeight + 6
    width: implicitWidth
    radius: 6
    color: Qt.rgba(chip.tone.r, chip.tone.g, chip.tone.b, 0.1)
    border.color: Qt.rgba(chip.tone.r, chip.tone.g, chip.tone.b, 0.5)
    RowLayout {
        id: row
        anchors.centerIn: parent
        width: Math.min(implicitWidth, chip.maximumWidth - 12)
        spacing: 4
        AppIcon { name: chip.alert.type === "critical" ? "error" : "warning"; size: chip.large ? 16 : 14; color: chip.tone }
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: chip.alert.message || ""
            color: chip.tone
            font.bold: true
            font.pixelSize: chip.large ? ThemeConfig.fontSize.small : ThemeConfig.fontSize.caption
            elide: chip.large ? Text.ElideNone : Text.ElideRight
        }
    }
}
