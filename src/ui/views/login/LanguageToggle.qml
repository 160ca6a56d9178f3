import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// Two pills, FR and AR, on a translucent strip; the current language is filled.
Rectangle {
    id: root

    property string current: "fr"
    // On the accent-coloured bar the pills invert: white fill, accent text.
    property bool onAccent: false

    signal chosen(string code)

    implicitWidth: row.implicitWidth + 8
    implicitHeight: row.implicitHeight + 8
    radius: height / 2
    color: onAccent ? ThemeConfig.palette.onAccentFill : ThemeConfig.current.pillTrack

    // The order FR, AR stays the same in both directions.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    component Pill: Rectangle {
        id: pill
        property string code
        property Item toggle
        readonly property bool selected: pill.toggle.current === code
        objectName: "lang" + code.toUpperCase()
        implicitWidth: 44
        implicitHeight: 30
        radius: 15
        color: selected ? (pill.toggle.onAccent ? ThemeConfig.palette.white : ThemeConfig.current.primary) : "transparent"
        Accessible.role: Accessible.Button
        Accessible.name: code.toUpperCase()
        Label {
            anchors.centerIn: parent
            text: pill.code.toUpperCase()
            font.pixelSize: ThemeConfig.fontSize.detail
            font.weight: pill.selected ? Font.Bold : Font.Medium
            color: pill.selected ? (pill.toggle.onAccent ? ThemeConfig.current.primary : ThemeConfig.palette.white)
                                 : (pill.toggle.onAccent ? ThemeConfig.palette.white : ThemeConfig.current.secondaryText)
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: pill.toggle.chosen(pill.code)
        }
    }

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 4
        Pill { code: "fr"; toggle: root }
        Pill { code: "ar"; toggle: root }
    }
}
