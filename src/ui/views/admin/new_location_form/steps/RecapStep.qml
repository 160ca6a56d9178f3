pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen

// Step 4: everything entered, read only, and the declaration that allows the activation.
Flickable {
    id: step
    objectName: "recapStep"
    required property LocationFormController controller
    readonly property var client: step.controller.selectedClient
    readonly property var car: step.controller.selectedCar

    contentHeight: column.implicitHeight + 120
    clip: true

    function field(value) {
        return value === undefined || value === null || String(value) === "" ? "-" : String(value)
    }
    function _buildHeader() { return banner }
    function _buildRecapSection(title) { return title }

    component RecapSection: ColumnLayout {
        id: section
        property string title: ""
        property string iconName: ""
        property var cardColor: undefined
        default property alias rows: rowsColumn.data
        spacing: 6
        RowLayout {
            spacing: 6
            AppIcon { name: section.iconName; size: 18; color: ThemeConfig.palette.slate }
            Label {
                textFormat: Text.PlainText
                text: section.title
                font.bold: true
                color: ThemeConfig.palette.slate
            }
        }
        AppCard {
            Layout.fillWidth: true
            insets: 14
            borderRadius: 14
            color: section.cardColor
            ColumnLayout {
                id: rowsColumn
                width: parent ? parent.width : implicitWidth
                spacing: 8
            }
        }
    }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: step.width - 32
        spacing: 14

        Rectangle {
            id: banner
            Layout.fillWidth: true
            implicitHeight: bannerRow.implicitHeight + 24
            radius: 12
            color: Qt.alpha("#6366F1", 0.1)
            RowLayout {
                id: bannerRow
                anchors.fill: parent
                anchors.margins: 12
                AppIcon { name: "assignment"; size: 22; color: "#6366F1" }
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: "Révision finale avant activation du contrat"
                    font.bold: true
                    color: "#6366F1"
                }
            }
        }

        RecapSection {
            Layout.fillWidth: true
            title: "Section Client"
            iconName: "person"
            InfoRow { Layout.fillWidth: true; label: "Nom Complet"; value: step.client ? step.field(step.client.nom) : "-" }
            InfoRow { Layout.fillWidth: true; label: "CIN / ID"; value: step.client ? step.field(step.client.CIN) : "-" }
            InfoRow { Layout.fillWidth: true; label: "Téléphone"; value: step.client ? step.field(step.client.telephone) : "-" }
        }
        RecapSection {
            Layout.fillWidth: true
            title: "Section Véhicule"
            iconName: "car"
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                RoundedImage {
                    visible: step.car !== undefined && step.car !== null && step.car.mainImagePath !== null
                             && step.car.mainImagePath !== undefined
                    implicitWidth: 60
                    implicitHeight: 40
                    source: visible ? ImageService.normalizeUrl(String(step.car.mainImagePath)) : ""
                }
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: step.car ? step.car.displayName : "-"
                    font.bold: true
                    elide: Text.ElideRight
                    color: ThemeConfig.current.text
                }
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ThemeConfig.current.border }
            InfoRow { Layout.fillWidth: true; label: "Matricule"; value: step.car ? step.field(step.car.matricule) : "-" }
            InfoRow { Layout.fillWidth: true; label: "Prix Journalier"; value: step.controller.prixJournalierText }
        }
        RecapSection {
            Layout.fillWidth: true
            title: "Dates & Durée"
            iconName: "calendar"
            InfoRow { Layout.fillWidth: true; label: "Date de Début"; value: step.controller.startDateText }
            InfoRow { Layout.fillWidth: true; label: "Date de Retour"; value: step.controller.plannedEndDateText }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ThemeConfig.current.border }
            InfoRow {
                Layout.fillWidth: true
                label: "Durée Totale"
                value: step.controller.dureeText
                emphasised: true
                valueColor: "#6366F1"
            }
        }
        RecapSection {
            Layout.fillWidth: true
            title: "Section Financière"
            iconName: "account_balance_wallet"
            cardColor: ThemeConfig.current.dark ? Qt.alpha("#10B981", 0.12) : "#ECFDF5"
            InfoRow {
                objectName: "recapTotal"
                Layout.fillWidth: true
                label: "Montant Total"
                value: step.controller.montantTotalText
                emphasised: true
                valueColor: "#6366F1"
            }
            InfoRow { Layout.fillWidth: true; label: "Avance (Payé)"; value: step.controller.montantAvanceText; valueColor: "#10B981" }
            InfoRow {
                Layout.fillWidth: true
                label: "Reste à Payer"
                value: step.controller.resteAPayerText
                emphasised: true
                valueColor: "#EF4444"
            }
        }
        RecapSection {
            Layout.fillWidth: true
            title: "Section Sécurité & Garantie"
            iconName: "privacy_tip"
            InfoRow { Layout.fillWidth: true; label: "Type de Garantie"; value: step.controller.cautionType }
            InfoRow {
                objectName: "recapGuaranteeAmount"
                Layout.fillWidth: true
                label: "Montant Garantie"
                value: step.controller.guaranteeAmountText
            }
            InfoRow {
                objectName: "recapGuaranteeFiles"
                Layout.fillWidth: true
                label: "Photos Jointes"
                value: step.controller.guaranteeCountText
            }
        }
        AppCard {
            Layout.fillWidth: true
            insets: 12
            borderRadius: 14
            color: ThemeConfig.current.dark ? Qt.alpha("#F59E0B", 0.12) : "#FFFBEB"
            RowLayout {
                width: parent ? parent.width : implicitWidth
                spacing: 8
                CheckBox {
                    objectName: "declarationCheck"
                    checked: step.controller.isConfirmed
                    Material.accent: "#6366F1"
                    Accessible.name: "Je confirme que toutes les informations sont exactes."
                    onToggled: step.controller.isConfirmed = checked
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: "أقر بأن جميع البيانات أعلاه صحيحة ومطابقة للاتفاق"
                        font.bold: true
                        color: ThemeConfig.current.text
                    }
                    Label {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: "Je confirme que toutes les informations sont exactes."
                        color: ThemeConfig.palette.slate
                    }
                }
            }
        }
    }
}
