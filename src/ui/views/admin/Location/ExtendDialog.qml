import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// Extends an active rental by whole days at a daily price, with an optional payment cashed now.
DetailDialog {
    id: root
    required property LocationDetailController controller
    readonly property string method: methodField.value
    property var paymentDate: new Date()
    objectName: "extendDialog"
    heading: "Prolonger le contrat"
    headingIcon: "more_time"

    function openFor(rental) {
        daysField.text = "1"
        priceField.text = LocationDetailFormat.amountText(rental ? rental.prixJournalier : null)
        amountField.text = "0"
        notesField.text = ""
        methodField.value = "espece"
        dateTile.date = new Date()
        open()
    }

    AppTextField { id: daysField; objectName: "extendDaysField"; Layout.fillWidth: true; label: "Nombre de jours"; keyboardType: "number"; text: "1" }
    AppTextField { id: priceField; objectName: "extendPriceField"; Layout.fillWidth: true; label: "Prix par jour (DH)"; keyboardType: "decimal" }
    Rectangle { Layout.fillWidth: true; height: 1; color: ThemeConfig.current.border }
    Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; text: "Paiement Immédiat"; color: ThemeConfig.palette.indigo; font.bold: true }
    AppTextField { id: amountField; objectName: "extendAmountField"; Layout.fillWidth: true; label: "Montant encaissé"; hint: "0.00"; keyboardType: "decimal"; text: "0" }
    PaymentMethodField {
        id: methodField
        objectName: "extendMethod"
        Layout.fillWidth: true
        value: "espece"
        options: [{ text: "Espèces", value: "espece" }, { text: "Carte (TPE)", value: "TPE" }, { text: "Virement", value: "virement" }]
    }
    DateTile { id: dateTile; caption: "Date du paiement" }
    AppTextField { id: notesField; objectName: "extendNotesField"; Layout.fillWidth: true; label: "Notes / Observations"; maxLines: 2 }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: totalRow.implicitHeight + 20
        radius: 12
        color: ThemeConfig.palette.tintedSurface
        RowLayout {
            id: totalRow
            anchors.fill: parent
            anchors.margins: 10
            Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; Layout.fillWidth: true; text: "Nouveau Montant:"; color: ThemeConfig.palette.darkSlate }
            Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; objectName: "extendTotal"; text: DisplayFormat.ltr(LocationDetailFormat.extensionTotal(daysField.text, priceField.text)); font.bold: true; color: ThemeConfig.palette.indigo }
        }
    }
    footer: DialogButtonBox {
        Button { objectName: "extendCancel"; text: "Annuler"; flat: true; Accessible.name: text; onClicked: root.close() }
        AppButton {
            objectName: "extendConfirm"
            label: "Confirmer la prolongation"
            Accessible.name: label
            insetsVertical: 10
            pressAction: () => {
                if (root.controller.requestExtend({ days: daysField.text,
                                                    prixParJour: LocationDetailFormat.typedAmount(priceField.text),
                                                    montantPaye: LocationDetailFormat.typedAmount(amountField.text),
                                                    methodePaiement: root.method, datePaiement: dateTile.date,
                                                    notes: notesField.text }))
                    root.close()
            }
        }
    }
}
