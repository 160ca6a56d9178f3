import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// Stands in for an administrator page whose view is not written yet: its title and the toolbar.
AppPage {
    id: page
    objectName: "adminPlainPage"

    property string titleKey
    property string infoKey

    title: qsTr(page.titleKey)
    titleName: "plainPageTitle"
    showGlobalActions: true
    pageInfo: qsTr(page.infoKey)
    refreshAction: function() {}

    Label {
        textFormat: Text.PlainText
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
