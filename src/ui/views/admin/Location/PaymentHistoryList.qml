pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// Every payment of the rental with its running total, and the receipt button.
AppCard {
    id: root
    required property LocationDetailController controller
    readonly property PaymentHistoryModel history: controller.paymentHistory
    objectName: "paymentHistoryList"

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 8
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            visible: root.controller.isLoadingPaiements
            running: visible
        }
        Label {
            textFormat: Text.PlainText
            objectName: "paymentHistoryEmpty"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            visible: !root.controller.isLoadingPaiements && root.history.count === 0
            // A list that could not be read must not read as "nothing paid".
            text: root.controller.paiementsLoadFailed ? "Impossible de lire les versements. Actualisez la page."
                                                      : "Aucun versement enregistré"
            font.italic: true
            color: root.controller.paiementsLoadFailed ? ThemeConfig.palette.red : ThemeConfig.current.secondaryText
        }
        ColumnLayout {
            Layout.fillWidth: true
            visible: !root.controller.isLoadingPaiements && root.history.count > 0
            spacing: 6
            RowLayout {
                Layout.fillWidth: true
                AppIcon { name: "schedule"; size: 20; color: ThemeConfig.palette.indigo }
                Label {
                    textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                    text: "Détail des paiements"
                    color: ThemeConfig.palette.indigo
                    font.bold: true
                    elide: Text.ElideRight
                }
                AppButton {
                    objectName: "historyPrintButton"
                    type: AppButton.Text
                    label: "Imprimer le Reçu"
                    iconName: "print"
                    pressAction: () => root.controller.requestReceipt()
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; text: "#"; Layout.preferredWidth: 28; color: ThemeConfig.current.secondaryText; font.bold: true }
                Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; text: "Date"; Layout.fillWidth: true; color: ThemeConfig.current.secondaryText; font.bold: true }
                Label { textFormat: Text.PlainText; text: "Montant"; Layout.preferredWidth: 110; horizontalAlignment: Text.AlignRight; color: ThemeConfig.current.secondaryText; font.bold: true }
                Label { textFormat: Text.PlainText; text: "Cumulé"; Layout.preferredWidth: 110; horizontalAlignment: Text.AlignRight; color: ThemeConfig.current.secondaryText; font.bold: true }
            }
            // A long history scrolls inside the card: rows are built as they come into view.
            ListView {
                id: rowsView
                objectName: "paymentRows"
                Layout.fillWidth: true
                // The list's own estimate of its length (built rows and their count), at most 420 px.
                Layout.preferredHeight: Math.min(contentHeight, 420)
                cacheBuffer: 0
                interactive: contentHeight > height
                clip: true
                spacing: 4
                model: root.history
                ScrollBar.vertical: ScrollBar { policy: rowsView.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
                delegate: ColumnLayout {
                    id: paymentRow
                    required property int index
                    required property int rowNumber
                    required property string date
                    required property string methodWord
                    required property string methodIcon
                    required property string notes
                    required property string amountText
                    required property string cumulText
                    objectName: "paymentRow"
                    width: rowsView.width
                    spacing: 4
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Rectangle {
                            Layout.preferredWidth: 24
                            Layout.preferredHeight: 24
                            radius: 12
                            color: Qt.rgba(0.06, 0.73, 0.51, 0.15)
                            Label {
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                text: paymentRow.rowNumber
                                font.pixelSize: 11
                                font.bold: true
                                color: ThemeConfig.palette.green
                            }
                        }
                        ColumnLayout {
                            Layout.maximumWidth: paymentRow.width - 300
                            spacing: 2
                            Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; objectName: "paymentDate"; text: DisplayFormat.ltr(paymentRow.date); color: ThemeConfig.current.text }
                            RowLayout {
                                spacing: 4
                                AppIcon { name: paymentRow.methodIcon; size: 14; color: ThemeConfig.current.secondaryText }
                                Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; objectName: "paymentMethod"; text: paymentRow.methodWord; font.pixelSize: 12; color: ThemeConfig.current.secondaryText }
                            }
                            Label {
                                textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft
                                Layout.fillWidth: true
                                visible: text !== ""
                                text: paymentRow.notes
                                wrapMode: Text.WordWrap
                                font.italic: true
                                font.pixelSize: 12
                                color: ThemeConfig.current.secondaryText
                            }
                        }
                        Item { Layout.fillWidth: true }
                        Label {
                            textFormat: Text.PlainText
                            objectName: "paymentAmount"
                            Layout.preferredWidth: 110
                            horizontalAlignment: Text.AlignRight
                            text: DisplayFormat.ltr(paymentRow.amountText)
                            color: ThemeConfig.palette.green
                            font.bold: true
                        }
                        Label {
                            textFormat: Text.PlainText
                            objectName: "paymentCumul"
                            Layout.preferredWidth: 110
                            horizontalAlignment: Text.AlignRight
                            text: DisplayFormat.ltr(paymentRow.cumulText)
                            color: ThemeConfig.current.secondaryText
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        height: 1
                        visible: paymentRow.index < root.history.count - 1
                        color: ThemeConfig.current.border
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; objectName: "paymentCount"; Layout.fillWidth: true; text: root.history.countText; color: ThemeConfig.current.secondaryText }
                Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; objectName: "paymentTotal"; text: DisplayFormat.ltrRuns(root.history.totalText); color: ThemeConfig.palette.green; font.bold: true }
            }
        }
    }
}
