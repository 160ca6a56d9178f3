import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../widgets" as Widgets

// Stands in for an administrator page whose view is not written yet: its title and the toolbar.
Page {
    id: page
    objectName: "adminPlainPage"

    property string titleKey
    property string infoKey

    background: Rectangle { color: ThemeConfig.current.background }

    header: ToolBar {
        implicitHeight: 64
        background: Rectangle {
            color: ThemeConfig.current.surface
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: ThemeConfig.current.border
            }
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 8
            spacing: 8

            Label {
                objectName: "plainPageTitle"
                Layout.fillWidth: true
                text: qsTr(page.titleKey)
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                color: ThemeConfig.current.appBarForeground
                font.pixelSize: ThemeConfig.current.appBarTitleSize
                font.weight: ThemeConfig.current.appBarTitleWeight
            }
            Widgets.GlobalAppActions {
                pageInfo: qsTr(page.infoKey)
                refreshAction: function() {}
            }
        }
    }

    Label {
        objectName: "plainPageBody"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 48)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr(page.titleKey)
        color: ThemeConfig.current.secondaryText
        font.pixelSize: ThemeConfig.fontSize.display
        font.weight: Font.Bold
    }
}
