import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// The real date and time of a hand-over or a return: a title, a tappable card showing the date
// in long French form, and a grey caption.
ColumnLayout {
    id: root

    property string title: ""
    property string dateText: ""
    property string caption: ""
    property var tapAction: null

    spacing: ThemeConfig.spacing.sm

    Label {
        horizontalAlignment: Text.AlignLeft
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: root.title
        wrapMode: Text.WordWrap
        font.bold: true
        color: ThemeConfig.current.text
        font.pixelSize: ThemeConfig.fontSize.subtitle
    }

    AppCard {
        id: dateCard
        objectName: "inspectionDateCard"
        Layout.fillWidth: true
        insets: ThemeConfig.spacing.md
        borderRadius: 15
        color: Qt.alpha(ThemeConfig.palette.indigo, 0.06)
        borderColor: ThemeConfig.palette.indigo
        borderWidth: 1

        // The whole card opens the date and time selection.
        AbstractButton {
            objectName: "inspectionDateButton"
            width: parent.width
            implicitHeight: contentItem.implicitHeight
            padding: 0
            Accessible.name: root.dateText
            background: Item {}
            onClicked: {
                const action = root.tapAction
                if (typeof action === "function")
                    action()
            }
            contentItem: RowLayout {
                spacing: ThemeConfig.spacing.md
                AppIcon { name: "edit"; size: 22; color: ThemeConfig.palette.indigo }
                Label {
                    horizontalAlignment: Text.AlignLeft
                    objectName: "inspectionDateText"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: root.dateText
                    wrapMode: Text.WordWrap
                    font.bold: true
                    color: ThemeConfig.current.text
                }
                AppIcon { name: "chevron_right"; size: 20; color: ThemeConfig.palette.indigo }
            }
        }
    }

    Label {
        horizontalAlignment: Text.AlignLeft
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: root.caption
        wrapMode: Text.WordWrap
        color: ThemeConfig.palette.grey
        font.pixelSize: ThemeConfig.fontSize.small
    }
}
