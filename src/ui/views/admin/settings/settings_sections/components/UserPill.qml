import QtQuick
import QtQuick.Controls
import Zorlen

// A small pill: a bold word in its colour on a pale fill of the same colour.
Rectangle {
    id: pill
    objectName: "userPill"
    property string text: ""
    property color tone: ThemeConfig.palette.indigo
    implicitWidth: word.implicitWidth + 16
    implicitHeight: word.implicitHeight + 6
    radius: height / 2
    color: Qt.rgba(pill.tone.r, pill.tone.g, pill.tone.b, 0.12)
    Label {
        id: word
        objectName: "userPillText"
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: pill.text
        color: pill.tone
        font.bold: true
        font.pixelSize: ThemeConfig.fontSize.caption
    }
}
