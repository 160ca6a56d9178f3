import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// A figure of the progress card: icon, label and value in the chip's colour.
Item {
    id: root
    property string label: ""
    property string value: ""
    property color color: ThemeConfig.palette.indigo
    property real radius: 12
    property string icon: ""

    implicitHeight: column.implicitHeight + 20
    // The chip's colour at 7 % as the fill, at 20 % as the border.
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.07)
        border.color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.2)
    }
    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: parent.width - 12
        spacing: 2
        AppIcon { Layout.alignment: Qt.AlignHCenter; name: root.icon; size: 18; color: root.color }
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.label
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: root.color
        }
        Label {
            textFormat: Text.PlainText
            objectName: "chipValue"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: DisplayFormat.ltr(root.value)
            font.bold: true
            font.pixelSize: 15
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 8
            color: root.color
        }
    }
}
