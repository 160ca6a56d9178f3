import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// The rental's latest invoice, or the button that creates it once the car is back.
ColumnLayout {
    id: root
    required property LocationDetailController controller
    readonly property bool returned: controller.rentalLoadCount >= 0 && controller.isCarReturned()
    readonly property bool invoiced: controller.facture !== undefined && controller.facture !== null
    objectName: "factureSection"
    spacing: 8

    BusyIndicator {
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredHeight: 32
        Layout.preferredWidth: 32
        visible: root.controller.isLoadingFactures
        running: visible
    }
    Label {
        textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft
        Layout.fillWidth: true
        visible: !root.controller.isLoadingFactures && root.controller.facturesLoadFailed
        wrapMode: Text.WordWrap
        text: "Impossible de lire la facture. Actualisez la page."
        color: ThemeConfig.palette.red
    }
    AppButton {
        objectName: "createFactureButton"
        Layout.fillWidth: true
        visible: !root.controller.isLoadingFactures && !root.invoiced && !root.controller.facturesLoadFailed
        type: AppButton.Outlined
        label: root.returned ? "Créer une Facture 🧾" : "⏳ Attente Retour"
        iconName: root.returned ? "chart" : "hourglass_empty"
        pressAction: () => root.controller.createInvoicePressed()
    }
    FactureItem {
        Layout.fillWidth: true
        visible: !root.controller.isLoadingFactures && root.invoiced
        facture: root.controller.facture
        controller: root.controller
    }
}
