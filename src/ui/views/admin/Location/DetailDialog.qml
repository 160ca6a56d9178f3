import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// The frame of the rental detail's dialogs: a title with its icon, scrolling content, actions.
Dialog {
    id: root
    property string heading: ""
    property string headingIcon: ""
    property color headingColor: ThemeConfig.palette.indigo
    default property alias body: column.data

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 480, 520)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : 640)
    modal: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: 20
    background: Rectangle { radius: 20; color: ThemeConfig.current.surface }
    header: RowLayout {
        spacing: 10
        Item { implicitWidth: 10 }
        AppIcon { name: root.headingIcon; size: 22; color: root.headingColor }
        Label {
            textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
            Layout.topMargin: 18
            text: root.heading
            font.bold: true
            font.pixelSize: 18
            color: ThemeConfig.current.text
            wrapMode: Text.WordWrap
        }
    }
    contentItem: AppScrollArea {
        implicitHeight: column.implicitHeight
        contentHeight: column.implicitHeight
        clip: true
        ColumnLayout {
            id: column
            width: parent ? parent.width : 0
            spacing: 12
        }
    }
}
