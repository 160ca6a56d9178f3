import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen

// The cancellation: a fee (0 when none) and a reason; a negative fee is refused and the dialog stays.
DetailDialog {
    id: root
    required property LocationDetailController controller
    objectName: "cancelRentalDialog"
    heading: "Annuler le contrat"
    headingIcon: "cancel"
    headingColor: ThemeConfig.palette.red
    onAboutToShow: { feeField.text = "0"; reasonField.text = "" }

    Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; Layout.fillWidth: true; wrapMode: Text.WordWrap; color: ThemeConfig.palette.red; text: "Vous êtes sur le point d'annuler ce contrat. Le véhicule deviendra disponible immédiatement." }
    AppTextField { id: feeField; objectName: "cancelFeeField"; Layout.fillWidth: true; label: "Frais d'annulation (DH)"; prefixIcon: "payments"; keyboardType: "decimal"; hint: "Si aucune pénalité, laissez 0"; text: "0" }
    AppTextField { id: reasonField; objectName: "cancelReasonField"; Layout.fillWidth: true; label: "Raison de l'annulation"; prefixIcon: "notes"; maxLines: 2 }
    footer: DialogButtonBox {
        Button { objectName: "cancelDialogBack"; text: "Retour"; flat: true; Accessible.name: text; onClicked: root.close() }
        Button {
            objectName: "cancelDialogConfirm"
            text: "Confirmer l'annulation"
            Accessible.name: text
            Material.background: ThemeConfig.palette.red
            Material.foreground: ThemeConfig.palette.white
            onClicked: if (root.controller.requestCancel(reasonField.text, feeField.text)) root.close()
        }
    }
}
