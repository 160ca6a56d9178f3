import QtQuick
import QtQuick.Controls
import Zorlen

// The fleet list's status word on a tint of its colour.
Rectangle {
    id: badge
    objectName: "statusBadge"
    property string statut: ""
    readonly property color tone: FleetFormat.badgeColor(badge.statut)
    implicitWidth: word.implicitWidth + 16
    implicitHeight: word.implicitHeight + 6
    radius: 6
    color: Qt.rgba(badge.tone.r, badge.tone.g, badge.tone.b, 0.1)
    Label {
        id: word
        textFormat: Text.PlainText
        objectName: "statusBadgeText"
        anchors.centerIn: parent
        text: badge.statut
        color: badge.tone
        font.bold: true
        font.pixelSize: ThemeConfig.fontSize.caption
    }
}
