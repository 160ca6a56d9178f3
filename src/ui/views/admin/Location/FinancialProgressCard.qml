pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// Where the rental stands in money, as the server keeps it: total, paid, remaining, a progress
// bar, then cash-in, invoice and receipt.
AppCard {
    id: root
    required property LocationDetailController controller
    // Cash-in asked with the amount still to pay (plain "1500.00").
    signal cashInRequested(string amountToCash, string remainingText)

    readonly property var figures: LocationDetailFormat.progress(controller.currentRental)
    readonly property bool settled: figures.settled === true
    readonly property bool invoiced: controller.facture !== undefined && controller.facture !== null
    readonly property bool returned: controller.rentalLoadCount >= 0 && controller.isCarReturned()
    objectName: "financialProgressCard"

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 14
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            FinancialChip {
                objectName: "chipTotal"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "Total"; value: root.figures.totalText ?? ""; color: ThemeConfig.palette.indigo; icon: "receipt"
            }
            FinancialChip {
                objectName: "chipPaid"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "Payé"; value: root.figures.paidText ?? ""; color: ThemeConfig.palette.green; icon: "check"
            }
            FinancialChip {
                objectName: "chipRemaining"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "Reste"; value: root.figures.remainingText ?? ""
                color: root.settled ? ThemeConfig.palette.green : ThemeConfig.palette.red
                icon: root.settled ? "check" : "warning"
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Rectangle {
                Layout.fillWidth: true
                height: 10
                radius: 5
                color: ThemeConfig.current.progressTrack
                Rectangle {
                    objectName: "progressFill"
                    width: parent.width * (root.figures.progress ?? 0)
                    height: parent.height
                    radius: 5
                    color: root.settled ? ThemeConfig.palette.green : ThemeConfig.palette.indigo
                }
            }
            Label {
                textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft
                objectName: "progressPercent"
                text: DisplayFormat.ltr(root.figures.percentText ?? "0%")
                font.bold: true
                color: root.settled ? ThemeConfig.palette.green : ThemeConfig.palette.indigo
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: ThemeConfig.current.border }
        RowLayout {
            Layout.fillWidth: true
            visible: root.figures.showActions === true
            spacing: 10
            AppButton {
                objectName: "cashInButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: root.settled ? "✅ Contrat soldé" : "💰 Encaisser"
                iconName: root.settled ? "check" : "money"
                enabled: !root.settled
                pressAction: () => root.cashInRequested(root.figures.amountToCash, root.figures.remainingText)
            }
            AppButton {
                objectName: "invoiceButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                type: AppButton.Outlined
                label: root.invoiced ? "📄 Facture (Éditer)" : root.returned ? "➕ Créer Facture" : "⏳ Attente Retour"
                iconName: root.invoiced || root.returned ? "receipt" : "hourglass_empty"
                pressAction: () => root.controller.invoiceButtonPressed()
            }
        }
        AppButton {
            objectName: "printReceiptButton"
            Layout.fillWidth: true
            type: AppButton.Outlined
            label: "Imprimer"
            iconName: "print"
            pressAction: () => root.controller.requestReceipt()
        }
    }
}
