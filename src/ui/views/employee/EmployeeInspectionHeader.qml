import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// Which car and which client a wizard is for: the car with its plate and mileage badges, then
// the client's name.
Rectangle {
    id: root

    property string carTitle: ""
    property string plateText: ""
    property string kmText: ""
    property string clientLine: ""
    property string cinText: ""

    implicitHeight: content.implicitHeight + 2 * ThemeConfig.spacing.md
    color: ThemeConfig.current.dark ? EmployeePalette.headerDark : ThemeConfig.palette.white

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Qt.alpha(ThemeConfig.palette.indigo, 0.3)
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.md
        spacing: ThemeConfig.spacing.sm

        RowLayout {
            Layout.fillWidth: true
            spacing: ThemeConfig.spacing.md
            Rectangle {
                implicitWidth: 44
                implicitHeight: 44
                radius: 12
                color: Qt.alpha(ThemeConfig.palette.indigo, 0.1)
                AppIcon { anchors.centerIn: parent; name: "car"; size: 24; color: ThemeConfig.palette.indigo }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    objectName: "wizardCarTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    textFormat: Text.PlainText
                    text: root.carTitle
                    font.bold: true
                    font.pixelSize: ThemeConfig.fontSize.subtitle
                    color: ThemeConfig.current.text
                    elide: Text.ElideRight
                }
                Row {
                    spacing: ThemeConfig.spacing.sm
                    MiniBadge { objectName: "wizardPlate"; text: root.plateText; tone: ThemeConfig.palette.indigo }
                    MiniBadge { objectName: "wizardCarKm"; text: root.kmText; tone: EmployeePalette.blueGrey }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ThemeConfig.current.border }
        RowLayout {
            Layout.fillWidth: true
            spacing: ThemeConfig.spacing.sm
            AppIcon { name: "person"; size: 18; color: ThemeConfig.current.secondaryText }
            Label {
                objectName: "wizardClient"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
                text: root.clientLine
                elide: Text.ElideRight
                color: ThemeConfig.current.text
            }
            Label {
                objectName: "wizardClientCin"
                visible: root.cinText !== ""
                textFormat: Text.PlainText
                text: root.cinText
                color: EmployeePalette.slateText
            }
        }
    }

    // A small badge: its text in bold in its colour, on a faint tint with a border of it.
    component MiniBadge: Rectangle {
        id: badge
        property string text
        property color tone
        implicitWidth: badgeText.implicitWidth + 12
        implicitHeight: badgeText.implicitHeight + 4
        radius: 6
        color: Qt.alpha(badge.tone, 0.1)
        border.color: Qt.alpha(badge.tone, 0.3)
        Label {
            id: badgeText
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: badge.text
            color: badge.tone
            font.bold: true
            font.pixelSize: ThemeConfig.fontSize.small
        }
    }
}
