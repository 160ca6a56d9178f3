import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// The rental's invoice; a tap opens it for editing.
AppCard {
    id: root
    required property var facture
    required property LocationDetailController controller
    readonly property var item: LocationDetailFormat.factureItem(facture)
    objectName: "factureItem"
    accessibleName: "Facture " + (item.numero ?? "")
    tapAction: () => root.controller.goToEditFactureValue(root.facture)
    insets: 14

    RowLayout {
        width: parent ? parent.width : 0
        spacing: 12
        Rectangle {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            radius: 20
            color: Qt.rgba(0.39, 0.4, 0.95, 0.12)
            AppIcon { anchors.centerIn: parent; name: "receipt"; size: 20; color: ThemeConfig.palette.indigo }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; objectName: "factureNumero"; text: DisplayFormat.ltr(root.item.numero ?? ""); font.bold: true; color: ThemeConfig.current.text }
            Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; text: DisplayFormat.ltrRuns(root.item.dateText ?? ""); font.pixelSize: 12; color: ThemeConfig.current.secondaryText }
        }
        ColumnLayout {
            spacing: 2
            Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; objectName: "factureTotal"; text: DisplayFormat.ltr(root.item.totalText ?? ""); color: ThemeConfig.palette.indigo; font.bold: true }
            AppIcon { Layout.alignment: Qt.AlignRight; name: "chevron_right"; size: 18; color: ThemeConfig.current.secondaryText }
        }
    }
}
