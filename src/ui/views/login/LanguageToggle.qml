import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// Two pills, FR and AR, on a translucent strip; the current language is filled.
Rectangle {
    id: root

    property string current: "fr"
    // On the accent-coloured bar the pills invert: white fill, accent text.
    property bool inverted: false

    signal chosen(string code)

    implicitWidth: row.implicitWidth + 8
    implicitHeight: row.implicitHeight + 8
    radius: height / 2
    color: inverted ? ThemeConfig.palette.onAccentFill : ThemeConfig.current.pillTrack

    // The order FR, AR stays the same in both directions.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    // A button, so that Tab reaches it and Space or Enter chooses it.
    component Pill: AbstractButton {
        id: pill
        property string code
        property bool selected: false
        property bool inverted: false
        objectName: "lang" + code.toUpperCase()
        implicitWidth: 44
        implicitHeight: 30
        focusPolicy: Qt.StrongFocus
        checked: selected
        Accessible.role: Accessible.Button
        Accessible.name: code.toUpperCase()
        Keys.onReturnPressed: pill.clicked()
        Keys.onEnterPressed: pill.clicked()
        background: Rectangle {
            radius: 15
            color: pill.selected ? (pill.inverted ? ThemeConfig.palette.white : ThemeConfig.current.primary) : "transparent"
            border.width: pill.visualFocus ? 2 : 0
            border.color: pill.inverted ? ThemeConfig.palette.white : ThemeConfig.current.primary
        }
        contentItem: Label {
            text: pill.code.toUpperCase()
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: ThemeConfig.fontSize.detail
            font.weight: pill.selected ? Font.Bold : Font.Medium
            color: pill.selected ? (pill.inverted ? ThemeConfig.current.primary : ThemeConfig.palette.white)
                                 : (pill.inverted ? ThemeConfig.palette.white : ThemeConfig.current.secondaryText)
        }
    }

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 4
        Pill { code: "fr"; selected: root.current === "fr"; inverted: root.inverted; onClicked: root.chosen("fr") }
        Pill { code: "ar"; selected: root.current === "ar"; inverted: root.inverted; onClicked: root.chosen("ar") }
    }
}
