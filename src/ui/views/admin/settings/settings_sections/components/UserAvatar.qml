import QtQuick
import QtQuick.Controls
import Zorlen
import "../../../../../widgets/images"
import "../../../../../widgets/icons"

// A user's round photo, else the first letter of the name on a light indigo disc (or a person icon).
Rectangle {
    id: avatar
    objectName: "userAvatar"
    property string photoUrl: ""
    property string initial: ""
    property bool iconWhenEmpty: false
    readonly property bool showsPhoto: avatar.photoUrl !== ""
    implicitWidth: 44
    implicitHeight: 44
    radius: width / 2
    color: Qt.rgba(ThemeConfig.palette.indigo.r, ThemeConfig.palette.indigo.g, ThemeConfig.palette.indigo.b, 0.12)
    clip: true

    RoundedImage {
        objectName: "userAvatarImage"
        anchors.fill: parent
        visible: avatar.showsPhoto
        source: avatar.photoUrl
        radius: avatar.radius
        fallbackIcon: "person"
    }
    Label {
        objectName: "userAvatarInitial"
        anchors.centerIn: parent
        visible: !avatar.showsPhoto && !avatar.iconWhenEmpty
        textFormat: Text.PlainText
        text: avatar.initial
        font.bold: true
        font.pixelSize: avatar.height * 0.4
        color: ThemeConfig.palette.indigo
    }
    AppIcon {
        anchors.centerIn: parent
        visible: !avatar.showsPhoto && avatar.iconWhenEmpty
        name: "person"
        size: avatar.height * 0.5
        color: ThemeConfig.palette.grey
    }
}
