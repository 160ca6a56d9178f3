import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// Records a payment on the rental; the starting amount is what the server says remains.
DetailDialog {
    id: root
    required property LocationDetailController controller
    property string remainingText: ""
    readonly property string method: methodField.value
    objectName: "cashInDialog"
    heading: "Encaisser un versement"
    headingIcon: "account_balance_wallet"

    function openWith(amount, remaining) {
        amountField.text = amount
        remainingText = remaining
        notesField.text = ""
        methodField.value = "espece"
        dateTile.date = new Date()
        open()
    }

    // A payment that could not be recorded: the dialog comes back with what the user had typed.
    Connections {
        target: root.controller
        function onCashInFailed(values) {
            amountField.text = values.amount
            methodField.value = values.method
            notesField.text = values.notes
            dateTile.date = values.date
            root.open()
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: remainingRow.implicitHeight + 20
        radius: 12
        color: ThemeConfig.palette.errorTint
        RowLayout {
            id: remainingRow
            anchors.fill: parent
            anchors.margins: 10
            Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; Layout.fillWidth: true; text: "Reste à encaisser:"; color: ThemeConfig.palette.redDark }
            Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; objectName: "cashInRemaining"; text: DisplayFormat.ltr(root.remainingText); font.bold: true; color: ThemeConfig.palette.red }
        }
    }
    AppTextField { id: amountField; objectName: "cashInAmountField"; Layout.fillWidth: true; label: "Montant à encaisser (DH)"; prefixIcon: "payments"; keyboardType: "decimal" }
    PaymentMethodField {
        id: methodField
        objectName: "cashInMethod"
        Layout.fillWidth: true
        icon: "account_balance_wallet"
        value: "espece"
        options: [{ text: "Espèces 💵", value: "espece" }, { text: "Carte bancaire (TPE) 💳", value: "TPE" },
                  { text: "Chèque 📄", value: "cheque" }, { text: "Virement 🏦", value: "virement" }]
    }
    DateTile { id: dateTile; caption: "Date du paiement" }
    AppTextField { id: notesField; objectName: "cashInNotesField"; Layout.fillWidth: true; label: "Notes / Observations"; prefixIcon: "notes"; maxLines: 2 }
    footer: DialogButtonBox {
        Button { objectName: "cashInCancel"; text: "Annuler"; flat: true; Accessible.name: text; onClicked: root.close() }
        AppButton {
            objectName: "cashInConfirm"
            label: "Confirmer"
            Accessible.name: label
            insetsVertical: 10
            pressAction: () => { if (root.controller.requestEncaisser(root.method, notesField.text, dateTile.date, amountField.text)) root.close() }
        }
    }
}
