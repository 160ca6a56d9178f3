import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// Stands in for a page that is not built yet: shows its route name.
Page {
    id: page
    objectName: "placeholderPage"
    property string routeName
    background: Rectangle { color: ThemeConfig.current.background }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 16

        Label {
            textFormat: Text.PlainText
            objectName: "placeholderRouteName"
            Layout.alignment: Qt.AlignHCenter
            text: page.routeName
            font.pixelSize: ThemeConfig.fontSize.display
            font.weight: Font.Bold
            color: ThemeConfig.current.text
        }
        Button {
            Layout.alignment: Qt.AlignHCenter
            visible: Navigator.depth > 1
            text: "Retour"
            Accessible.name: text
            onClicked: Navigator.back()
        }
    }
}
