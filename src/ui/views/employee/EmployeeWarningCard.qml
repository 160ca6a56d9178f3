import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// The amber mileage warning of the wizards.
AppCard {
    id: warning

    property string text

    Layout.fillWidth: true
    insets: ThemeConfig.spacing.md
    borderRadius: 12
    color: Qt.alpha(ThemeConfig.palette.amber, 0.1)
    borderColor: ThemeConfig.palette.amber
    borderWidth: 1

    RowLayout {
        width: parent.width
        spacing: ThemeConfig.spacing.sm
        AppIcon { name: "warning"; size: 22; color: ThemeConfig.palette.amber }
        Label {
            objectName: warning.objectName + "Text"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            textFormat: Text.PlainText
            text: warning.text
            wrapMode: Text.WordWrap
            color: ThemeConfig.palette.amber
            font.weight: Font.DemiBold
        }
    }
}
