import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// After the contract is made: its receipt, the departure inspection, the rental, or back to the
// dashboard. A tap outside does not close it.
Dialog {
    id: dialog
    objectName: "postActivationDialog"
    required property LocationFormController controller

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 420, 440)
    modal: true
    closePolicy: Popup.NoAutoClose
    visible: dialog.controller.postActivationOpen
    padding: 24

    background: Rectangle { radius: 16; color: ThemeConfig.current.cardColor }

    header: ColumnLayout {
        spacing: 4
        AppIcon { Layout.alignment: Qt.AlignHCenter; Layout.topMargin: 20; name: "check"; size: 48; color: ThemeConfig.palette.green }
        Label {
            textFormat: Text.PlainText
            Layout.alignment: Qt.AlignHCenter
            text: "Contrat Activé !"
            font.bold: true
            font.pixelSize: ThemeConfig.fontSize.dialogTitle
            color: ThemeConfig.current.text
        }
        Label {
            textFormat: Text.PlainText
            objectName: "postActivationReceipt"
            Layout.alignment: Qt.AlignHCenter
            text: "Reçu N°: " + dialog.controller.postActivationReceipt
            font.pixelSize: ThemeConfig.fontSize.small
            color: ThemeConfig.palette.slate
        }
    }

    contentItem: ColumnLayout {
        spacing: 12
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "Le contrat a été enregistré avec succès. Voulez-vous imprimer le reçu (Sened) maintenant ?"
            color: ThemeConfig.current.text
        }
        AppButton {
            objectName: "printReceiptButton"
            Layout.fillWidth: true
            label: "Voir & Imprimer le Sened"
            iconName: "pdf"
            Accessible.name: label
            pressAction: () => dialog.controller.openReceipt()
        }
        AppButton {
            objectName: "inspectionButton"
            Layout.fillWidth: true
            type: AppButton.Outlined
            label: "Passer à l'Etat des lieux"
            iconName: "arrow_forward"
            Accessible.name: label
            pressAction: () => dialog.controller.goToInspection()
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            AppButton {
                objectName: "detailsButton"
                Layout.fillWidth: true
                type: AppButton.Outlined
                label: "Détails"
                iconName: "info"
                Accessible.name: label
                pressAction: () => dialog.controller.goToDetails()
            }
            AppButton {
                objectName: "finishButton"
                Layout.fillWidth: true
                type: AppButton.Outlined
                label: "Terminer"
                iconName: "check"
                Accessible.name: label
                pressAction: () => dialog.controller.finish()
            }
        }
    }
}
