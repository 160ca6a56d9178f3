import QtQuick
import QtQuick.Controls
import Zorlen

// Stands in for a record page that is not built yet: it names the page and the record.
AppPage {
    id: page
    objectName: "dashboardStandInPage"
    property string target
    property int recordId: 0

    title: page.target
    backAction: function() { Navigator.back() }

    Label {
        objectName: "standInTarget"
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: page.target + " #" + page.recordId
        color: ThemeConfig.current.secondaryText
        font.pixelSize: ThemeConfig.fontSize.display
    }
}
