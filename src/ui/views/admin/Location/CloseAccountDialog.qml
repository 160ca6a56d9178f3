import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen

// Closing the account asks for the typed phrase first; the controller checks the conditions again.
DetailDialog {
    id: root
    required property LocationDetailController controller
    objectName: "closeAccountDialog"
    heading: "Clôturer le compte"
    headingIcon: "lock_person"
    headingColor: ThemeConfig.palette.red

    // Each opening starts from an empty field.
    function openClean() {
        controller.confirmationController.clear()
        open()
    }

    Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; Layout.fillWidth: true; wrapMode: Text.WordWrap; text: "Cette action marquera le contrat comme terminé et libérera le véhicule."; color: ThemeConfig.current.text }
    Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; Layout.fillWidth: true; wrapMode: Text.WordWrap; font.bold: true; text: "Pour confirmer, veuillez saisir 'wdj ogqrvk' :"; color: ThemeConfig.current.text }
    AppTextField {
        objectName: "confirmationField"
        Layout.fillWidth: true
        label: "Confirmation"
        prefixIcon: "shield"
        hint: "wdj ogqrvk"
        controller: root.controller.confirmationController
    }
    footer: DialogButtonBox {
        Button { objectName: "closeAccountCancel"; text: "Annuler"; flat: true; Accessible.name: text; onClicked: root.close() }
        Button {
            objectName: "closeAccountConfirm"
            text: "Valider la Clôture"
            Accessible.name: text
            enabled: root.controller.isConfirmationValid
            Material.background: ThemeConfig.palette.red
            Material.foreground: ThemeConfig.palette.white
            onClicked: root.controller.requestCloseAccount()
        }
    }
}
