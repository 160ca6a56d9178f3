import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// Records a payment on the rental; the starting amount is what the server says remains.
DetailDialog {
    id: root
    required property LocationDetailController controller
    property string remainingText: ""
    property string method: "espece"
    objectName: "cashInDialog"
    heading: "Encaisser un versement"
    headingIcon: "account_balance_wallet"

    function openWith(amount, remaining) {
        amountField.text = amount
        remainingText = remaining
        notesField.text = ""
        method = "espece"
        methodBox.currentIndex = 0
        dateTile.date = new Date()
        open()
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
    AppTextField { id: amountField; objectName: "cashInAmountField"; Layout.fillWidth: true; label: "Montant à encaisser (DH)"; prefixIcon: "money"; keyboardType: "decimal" }
    ComboBox {
        id: methodBox
        objectName: "cashInMethodBox"
        Layout.fillWidth: true
        Accessible.name: "Mode de paiement"
        textRole: "text"
        valueRole: "value"
        model: [{ text: "Espèces 💵", value: "espece" }, { text: "Carte bancaire (TPE) 💳", value: "TPE" },
                { text: "Chèque 📄", value: "cheque" }, { text: "Virement 🏦", value: "virement" }]
        onActivated: root.method = currentValue
    }
    DateTile { id: dateTile; caption: "Date du paiement" }
    AppTextField { id: notesField; objectName: "cashInNotesField"; Layout.fillWidth: true; label: "Notes / Observations"; prefixIcon: "document"; maxLines: 2 }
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
