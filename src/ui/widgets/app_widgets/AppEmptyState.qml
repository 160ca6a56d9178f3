import QtQuick
import QtQuick.Controls
import Zorlen
import "../icons"

// The empty-list placeholder: a large icon, a title and an optional subtitle, centred and scrollable.
Flickable {
    id: root

    property string iconName: "inbox"
    property string title: ""
    property string subtitle: ""

    implicitWidth: column.implicitWidth + 64
    implicitHeight: column.implicitHeight + 64
    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 64)
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: column
        objectName: "emptyStateColumn"
        anchors.centerIn: parent
        width: Math.max(0, root.width - 64)
        spacing: 0

        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.iconName
            size: 80
            color: ThemeConfig.current.mutedIcon
        }
        Item { width: 1; height: 16 }
        Label {
            textFormat: Text.PlainText
            objectName: "emptyStateTitle"
            width: parent.width
            text: root.title
            color: ThemeConfig.current.secondaryText
            font.pixelSize: ThemeConfig.fontSize.large
            font.weight: Font.Medium
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Item {
            objectName: "emptyStateSubtitleGap"
            width: 1
            height: 8
            visible: root.subtitle !== ""
        }
        Label {
            textFormat: Text.PlainText
            objectName: "emptyStateSubtitle"
            width: parent.width
            visible: root.subtitle !== ""
            text: root.subtitle
            color: ThemeConfig.current.subtleText
            font.pixelSize: ThemeConfig.fontSize.detail
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
    }
}
