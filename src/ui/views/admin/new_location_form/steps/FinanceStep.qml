pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// Step 3: the advance and how it was paid, what remains, and the guarantee with its documents.
Flickable {
    id: step
    objectName: "financeStep"
    required property LocationFormController controller
    readonly property bool noGuarantee: step.controller.cautionType === "Aucune garantie"

    contentHeight: column.implicitHeight + 120
    clip: true

    // The payment method selector.
    function _buildDropdown() { return methodBox }
    function _buildFilePickerSection() { return filesSection }
    function _showPickerOptions() { pickerSheet.open() }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: step.width - 32
        spacing: 12

        SectionTitle { Layout.fillWidth: true; title: "💰 Détails du Paiement (Le Règlement)" }
        AppCard {
            Layout.fillWidth: true
            insets: 16
            borderRadius: 16
            ColumnLayout {
                width: parent ? parent.width : implicitWidth
                spacing: 10
                InfoRow {
                    objectName: "totalRow"
                    Layout.fillWidth: true
                    label: "Total Location"
                    value: step.controller.montantTotalText
                    valueColor: "#6366F1"
                    emphasised: true
                }
                InfoRow {
                    Layout.fillWidth: true
                    label: "Détail"
                    value: step.controller.detailText
                    valueColor: ThemeConfig.palette.slate
                }
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ThemeConfig.current.border }
                AppTextField {
                    objectName: "advanceField"
                    Layout.fillWidth: true
                    label: "💰 Montant payé (Avance)"
                    hint: "Exemple: 500"
                    prefixIcon: "money"
                    keyboardType: "number"
                    borderColor: "#F97316"
                    borderWidth: 2
                    text: step.controller.advanceCtrl
                    Accessible.name: "Montant payé (Avance)"
                    onEdited: (value) => step.controller.advanceCtrl = value
                }
                Label {
                    textFormat: Text.PlainText
                    text: "Mode de paiement"
                    font.pixelSize: ThemeConfig.fontSize.small
                    color: ThemeConfig.palette.slate
                }
                ComboBox {
                    id: methodBox
                    objectName: "paymentMethodBox"
                    Layout.fillWidth: true
                    model: step.controller.paymentMethods
                    currentIndex: Math.max(0, methodBox.find(step.controller.paymentMethod))
                    Accessible.name: "Mode de paiement"
                    onActivated: (index) => step.controller.paymentMethod = step.controller.paymentMethods[index]
                }
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ThemeConfig.current.border }
                Rectangle {
                    id: restBox
                    objectName: "remainingBox"
                    Layout.fillWidth: true
                    readonly property bool due: step.controller.resteAPayer > 0
                    readonly property color tone: restBox.due ? "#EF4444" : "#10B981"
                    implicitHeight: restRow.implicitHeight + 20
                    radius: 10
                    color: Qt.alpha(restBox.tone, 0.1)
                    RowLayout {
                        id: restRow
                        anchors.fill: parent
                        anchors.margins: 10
                        Label {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignLeft
                            text: "Reste à payer"
                            font.bold: true
                            color: restBox.tone
                        }
                        Label {
                            textFormat: Text.PlainText
                            objectName: "remainingValue"
                            text: step.controller.resteAPayerText
                            font.bold: true
                            color: restBox.tone
                        }
                    }
                }
            }
        }

        SectionTitle { Layout.fillWidth: true; title: "🛡️ Garantie & Caution" }
        AppCard {
            Layout.fillWidth: true
            insets: 16
            borderRadius: 16
            ColumnLayout {
                width: parent ? parent.width : implicitWidth
                spacing: 10
                Label {
                    textFormat: Text.PlainText
                    text: "Type de garantie"
                    font.pixelSize: ThemeConfig.fontSize.small
                    color: ThemeConfig.palette.slate
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: step.controller.filteredCautionTypes
                        delegate: Rectangle {
                            id: chip
                            required property string modelData
                            readonly property bool chosen: step.controller.cautionType === chip.modelData
                            readonly property color tone: chip.modelData === "Aucune garantie" ? "#F59E0B" : "#10B981"
                            implicitWidth: chipLabel.implicitWidth + 24
                            implicitHeight: chipLabel.implicitHeight + 14
                            radius: 16
                            color: chip.chosen ? Qt.alpha(chip.tone, 0.12) : "transparent"
                            border.width: chip.chosen ? 2 : 1
                            border.color: chip.chosen ? chip.tone : Qt.alpha(ThemeConfig.palette.slate, 0.4)
                            Behavior on color { ColorAnimation { duration: 200 } }
                            Label {
                                id: chipLabel
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                text: chip.modelData
                                font.bold: chip.chosen
                                color: chip.chosen ? chip.tone : ThemeConfig.palette.slate
                            }
                            AbstractButton {
                                anchors.fill: parent
                                Accessible.name: chip.modelData
                                onClicked: step.controller.cautionType = chip.modelData
                            }
                        }
                    }
                }
                Rectangle {
                    objectName: "noGuaranteeWarning"
                    Layout.fillWidth: true
                    visible: step.noGuarantee
                    implicitHeight: warningRow.implicitHeight + 20
                    radius: 10
                    color: Qt.alpha("#F59E0B", 0.12)
                    RowLayout {
                        id: warningRow
                        anchors.fill: parent
                        anchors.margins: 10
                        AppIcon { name: "warning"; size: 20; color: "#F59E0B" }
                        Label {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            wrapMode: Text.WordWrap
                            font.bold: true
                            text: "Attention : Vous avez choisi de procéder sans aucune garantie. Assurez-vous d'avoir l'autorisation nécessaire."
                            color: ThemeConfig.current.text
                        }
                    }
                }
                AppTextField {
                    objectName: "guaranteeValueField"
                    Layout.fillWidth: true
                    visible: !step.noGuarantee
                    label: "Valeur de la caution/garantie (DH)"
                    prefixIcon: "money"
                    keyboardType: "number"
                    text: step.controller.guaranteeValueCtrl
                    Accessible.name: label
                    onEdited: (value) => step.controller.guaranteeValueCtrl = value
                }
                AppTextField {
                    objectName: "guaranteeRefField"
                    Layout.fillWidth: true
                    visible: !step.noGuarantee
                    label: "Numéro / Référence /ID"
                    prefixIcon: "badge"
                    text: step.controller.guaranteeRefCtrl
                    Accessible.name: label
                    onEdited: (value) => step.controller.guaranteeRefCtrl = value
                }
                ColumnLayout {
                    id: filesSection
                    Layout.fillWidth: true
                    visible: !step.noGuarantee
                    spacing: 8
                    Label {
                        textFormat: Text.PlainText
                        text: "Justificatif de garantie (Photos/Scan/PDF)"
                        font.pixelSize: ThemeConfig.fontSize.small
                        color: ThemeConfig.palette.slate
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        Repeater {
                            model: step.controller.guaranteeFiles
                            delegate: PreviewFileItem {
                                id: preview
                                required property var modelData
                                required property int index
                                size: 80
                                file: preview.modelData
                                removeAction: () => step.controller.removeGuaranteeFile(preview.index)
                            }
                        }
                        Rectangle {
                            objectName: "addGuaranteeTile"
                            width: 80
                            height: 80
                            radius: 12
                            color: Qt.alpha(ThemeConfig.palette.indigo, 0.06)
                            border.color: ThemeConfig.palette.indigo
                            Column {
                                anchors.centerIn: parent
                                spacing: 4
                                AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "camera"; size: 22; color: ThemeConfig.palette.indigo }
                                Label {
                                    textFormat: Text.PlainText
                                    text: "Ajouter"
                                    color: ThemeConfig.palette.indigo
                                }
                            }
                            AbstractButton {
                                objectName: "addGuaranteeButton"
                                anchors.fill: parent
                                Accessible.name: "Ajouter un justificatif"
                                onClicked: step._showPickerOptions()
                            }
                        }
                    }
                }
            }
        }
    }

    Drawer {
        id: pickerSheet
        objectName: "guaranteePickerSheet"
        edge: Qt.BottomEdge
        width: step.width
        height: sheetColumn.implicitHeight + 32
        parent: Overlay.overlay
        background: Rectangle { color: ThemeConfig.current.background; radius: 16 }
        ColumnLayout {
            id: sheetColumn
            anchors.fill: parent
            anchors.margins: 16
            spacing: 8
            Label {
                textFormat: Text.PlainText
                text: "Ajouter un justificatif"
                font.bold: true
                color: ThemeConfig.current.text
            }
            ItemDelegate {
                Layout.fillWidth: true
                text: "Prendre une photo (Caméra)"
                Accessible.name: text
                onClicked: {
                    pickerSheet.close()
                    UploadService.pickImageFor((photo) => { if (photo) step.controller.addXFileAsGuarantee(photo) })
                }
            }
            ItemDelegate {
                Layout.fillWidth: true
                text: "Choisir depuis la galerie ou fichiers (PDF/Images)"
                Accessible.name: text
                onClicked: {
                    pickerSheet.close()
                    step.controller.pickGuaranteeFiles()
                }
            }
        }
    }
}
