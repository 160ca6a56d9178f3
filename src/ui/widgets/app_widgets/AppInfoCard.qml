import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// A card with a capitalised title over a divider, then the rows it is given.
Item {
    id: root

    property string title: ""
    default property alias rows: body.data

    Layout.fillWidth: true
    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight

    AppCard {
        id: card
        anchors.fill: parent
        insets: 20

        Column {
            width: parent.width
            spacing: 0

            Label {
                textFormat: Text.PlainText
                objectName: "infoCardTitle"
                width: parent.width
                text: root.title
                font.capitalization: Font.AllUppercase
                color: ThemeConfig.palette.slate
                font.pixelSize: ThemeConfig.fontSize.caption
                font.bold: true
                font.letterSpacing: 1.2
                elide: Text.ElideRight
            }
            Item { width: 1; height: 16 }
            Rectangle {
                width: parent.width
                height: 0.5
                color: ThemeConfig.current.border
            }
            Item { width: 1; height: 12 }
            Column {
                id: body
                width: parent.width
            }
        }
    }
}
