pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen
import "../../../widgets/app_widgets"
import "../../../widgets/icons"
import "../Location"

// The payments of every rental, searched on the server, with a dialog that corrects a receipt
// and one that cancels it with a reason.
Item {
    id: root
    objectName: "receiptsTab"

    required property LocationOperationsController controller
    readonly property var listModel: controller.paiementList
    // The dialogs, for whoever drives the tab from outside (tests, the walk).
    readonly property alias editDialog: editDialog
    readonly property alias cancelDialog: cancelDialog
    readonly property alias datePicker: datePicker

    // A write the server did not take: its dialog comes back with what the user had typed.
    Connections {
        target: root.controller
        function onPaiementEditFailed(typed) { editDialog.reopenWith(typed) }
        function onPaiementCancelFailed(id, reason) { cancelDialog.reopenWith(id, reason) }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.lg
        spacing: ThemeConfig.spacing.md

        AppTextField {
            objectName: "receiptSearchField"
            Layout.fillWidth: true
            label: "Recherche"
            hint: "Rechercher par véhicule, client ou N° reçu..."
            prefixIcon: "search"
            text: root.controller.paiementSearch
            onEdited: value => root.controller.paiementSearch = value
        }

        OperationsPagedList {
            objectName: "receiptList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: root.listModel
            loading: root.listModel.loading
            loadingMore: root.listModel.loadingMore
            emptyIcon: "receipt"
            emptyTitle: "Aucun reçu trouvé"
            onScrolled: (y, h, v) => root.listModel.loadMoreIfNeeded(y, h, v)
            onPulled: root.controller.reloadList("paiements")
            delegate: AppCard {
                id: card
                required property var item
                required property int index
                readonly property var info: root.controller.receiptCard(item)
                objectName: "receiptCard_" + index
                width: ListView.view ? ListView.view.width : 0
                insets: ThemeConfig.spacing.md

                ColumnLayout {
                    width: card.width - 2 * card.insets
                    spacing: ThemeConfig.spacing.sm

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: ThemeConfig.spacing.md
                        Rectangle {
                            Layout.preferredWidth: 40
                            Layout.preferredHeight: 40
                            radius: 20
                            color: Qt.alpha(ThemeConfig.palette.green, 0.12)
                            AppIcon {
                                objectName: "receiptMethodIcon"
                                anchors.centerIn: parent
                                name: card.info.methodIcon
                                size: 20
                                color: ThemeConfig.palette.green
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            RowLayout {
                                Layout.fillWidth: true
                                FinanceTag {
                                    objectName: "receiptContract"
                                    text: card.info.contract
                                    tint: ThemeConfig.palette.indigo
                                }
                                Item { Layout.fillWidth: true }
                                Text {
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    objectName: "receiptAmount"
                                    textFormat: Text.PlainText
                                    text: DisplayFormat.ltr(card.info.amount)
                                    font.bold: true
                                    color: ThemeConfig.palette.green
                                    font.pixelSize: ThemeConfig.fontSize.body
                                }
                            }
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                objectName: "receiptClient"
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                text: card.info.client
                                elide: Text.ElideRight
                                font.bold: true
                                color: ThemeConfig.current.text
                                font.pixelSize: ThemeConfig.fontSize.body
                            }
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                objectName: "receiptCar"
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                text: card.info.car
                                elide: Text.ElideRight
                                color: ThemeConfig.palette.slate
                                font.pixelSize: ThemeConfig.fontSize.detail
                            }
                        }
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: ThemeConfig.spacing.md
                        MetadataItem { objectName: "receiptDate"; iconName: "calendar"; text: DisplayFormat.ltr(card.info.date) }
                        MetadataItem { objectName: "receiptMethod"; iconName: card.info.methodIcon; text: card.info.method }
                        MetadataItem { objectName: "receiptNumber"; iconName: "receipt"; text: card.info.receipt }
                        MetadataItem {
                            objectName: "receiptNotes"
                            visible: card.info.notes !== ""
                            iconName: "edit"
                            text: card.info.notes
                        }
                    }
                    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: ThemeConfig.current.border }
                    Row {
                        Layout.alignment: Qt.AlignRight
                        spacing: ThemeConfig.spacing.sm
                        AppActionIcon {
                            objectName: "receiptOpenContract"
                            iconName: "document"
                            tooltip: "Voir le contrat"
                            color: ThemeConfig.palette.indigo
                            tapAction: () => root.controller.openFinanceContract(card.info.rentalId, "Pas de contrat associé à ce reçu.")
                        }
                        AppActionIcon {
                            objectName: "receiptEdit"
                            iconName: "edit"
                            tooltip: "Modifier le reçu"
                            color: ThemeConfig.palette.indigo
                            tapAction: () => editDialog.openFor(card.item)
                        }
                        AppActionIcon {
                            objectName: "receiptCancel"
                            iconName: "delete"
                            tooltip: "Annuler le reçu"
                            color: ThemeConfig.palette.red
                            tapAction: () => cancelDialog.openFor(card.item)
                        }
                    }
                }
            }
        }
    }

    // Corrects a receipt: amount, method, day and notes. A method code outside the four is sent
    // back unless another is picked; an amount that is not a number keeps the dialog open.
    Dialog {
        // Drawn here: the style's own background needs a GPU effect.
        background: Rectangle { radius: 16; color: ThemeConfig.current.surface }
        id: editDialog
        objectName: "receiptEditDialog"
        property var record: null
        property string method: "espece"
        // The picked day, or null: the payment's own date and time are then sent back.
        property var pickedDay: null
        property string dateText: ""
        property var pickerStart: null
        property var values: ({})
        anchors.centerIn: Overlay.overlay
        parent: Overlay.overlay
        width: Math.min(460, Overlay.overlay.width - 32)
        height: Math.min(implicitHeight, Overlay.overlay.height - 32)
        modal: true
        title: "Modifier le reçu"

        function openFor(record) {
            editDialog.values = root.controller.paiementDialog(record)
            const values = editDialog.values
            editDialog.record = record
            amountField.text = values.amount
            notesField.text = values.notes
            editDialog.method = values.method
            methodBox.currentIndex = values.methodIndex
            editDialog.pickedDay = null
            editDialog.dateText = values.dateText
            editDialog.pickerStart = values.pickerStart
            open()
        }

        function reopenWith(typed) {
            openFor(typed.paiement)
            amountField.text = typed.amount
            notesField.text = typed.notes
            editDialog.method = typed.method
            methodBox.currentIndex = Math.max(0, ["espece", "TPE", "cheque", "virement"].indexOf(typed.method))
            if (typed.pickedDay) {
                editDialog.pickedDay = typed.pickedDay
                editDialog.dateText = root.controller.dayText(typed.pickedDay)
            }
        }

        contentItem: AppScrollArea {
            implicitHeight: receiptFields.implicitHeight
            contentHeight: receiptFields.implicitHeight
            ColumnLayout {
                id: receiptFields
                width: parent.width
                spacing: ThemeConfig.spacing.md
                AppTextField {
                    id: amountField
                    objectName: "receiptAmountField"
                    Layout.fillWidth: true
                    label: "Montant (DH)"
                    prefixIcon: "money"
                    keyboardType: "number"
                    onEdited: value => amountField.text = value
                }
                Label {
                    textFormat: Text.PlainText
                    text: "Méthode"
                    color: ThemeConfig.current.secondaryText
                    font.pixelSize: ThemeConfig.fontSize.detail
                }
                ComboBox {
                    id: methodBox
                    objectName: "receiptMethodBox"
                    Layout.fillWidth: true
                    Accessible.name: "Méthode"
                    model: ["Espèces", "Carte (TPE)", "Chèque", "Virement"]
                    onActivated: index => editDialog.method = ["espece", "TPE", "cheque", "virement"][index]
                }
                AbstractButton {
                    id: dateBox
                    objectName: "receiptDateBox"
                    Layout.fillWidth: true
                    implicitHeight: dateRow.implicitHeight + 20
                    Accessible.name: "Date du paiement"
                    onClicked: datePicker.openOn(editDialog.pickedDay ? editDialog.pickedDay : editDialog.pickerStart)
                    background: Rectangle {
                        radius: 12
                        color: ThemeConfig.current.fieldFill
                        border.color: ThemeConfig.current.border
                    }
                    contentItem: RowLayout {
                        id: dateRow
                        spacing: 10
                        Item { implicitWidth: 4 }
                        AppIcon { name: "calendar"; size: 20; color: ThemeConfig.palette.indigo }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                text: "Date du paiement"
                                font.pixelSize: ThemeConfig.fontSize.caption
                                color: ThemeConfig.current.secondaryText
                            }
                            Label {
                                objectName: "receiptDateValue"
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                text: DisplayFormat.ltr(editDialog.dateText)
                                font.bold: true
                                color: ThemeConfig.current.text
                            }
                        }
                    }
                }
                AppTextField {
                    id: notesField
                    objectName: "receiptNotesField"
                    Layout.fillWidth: true
                    label: "Notes / Observations"
                    maxLines: 2
                    onEdited: value => notesField.text = value
                }
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "receiptEditCancel"
                text: "Annuler"
                Accessible.name: text
                onClicked: editDialog.close()
            }
            Button {
                objectName: "receiptEditSave"
                text: "Sauvegarder"
                Accessible.name: text
                onClicked: if (root.controller.submitPaiementEdit(editDialog.record, amountField.text, editDialog.method,
                                                                  editDialog.pickedDay, notesField.text)) editDialog.close()
            }
        }

        AppDatePicker {
            id: datePicker
            objectName: "receiptDatePicker"
            title: "Date du paiement"
            minimumDate: root.controller.receiptPickerFirst()
            maximumDate: root.controller.receiptPickerLast()
            onFinished: day => {
                if (day) {
                    editDialog.pickedDay = day
                    editDialog.dateText = root.controller.dayText(day)
                }
            }
        }
    }

    // Cancels a receipt: the amount becomes a debt again; a reason is required.
    Dialog {
        background: Rectangle { radius: 16; color: ThemeConfig.current.surface }
        id: cancelDialog
        objectName: "receiptCancelDialog"
        property int paiementId: 0
        anchors.centerIn: Overlay.overlay
        parent: Overlay.overlay
        width: Math.min(440, Overlay.overlay.width - 32)
        modal: true
        header: Label {
            textFormat: Text.PlainText
            text: "Annuler le reçu"
            color: ThemeConfig.palette.red
            font.bold: true
            font.pixelSize: ThemeConfig.fontSize.title
            padding: 20
            bottomPadding: 0
        }

        function openFor(record) {
            cancelDialog.paiementId = record.id
            reasonField.text = ""
            open()
        }

        function reopenWith(id, reason) {
            cancelDialog.paiementId = id
            reasonField.text = reason
            open()
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: ThemeConfig.spacing.md
            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                text: "L'annulation d'un reçu rétablira ce montant comme dette. Veuillez indiquer la raison."
                color: ThemeConfig.current.text
            }
            AppTextField {
                id: reasonField
                objectName: "receiptReasonField"
                Layout.fillWidth: true
                label: "Raison"
                prefixIcon: "edit"
                maxLines: 2
                onEdited: value => reasonField.text = value
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "receiptCancelClose"
                text: "Fermer"
                Accessible.name: text
                onClicked: cancelDialog.close()
            }
            Button {
                objectName: "receiptCancelConfirm"
                text: "Confirmer"
                Accessible.name: text
                font.bold: true
                Material.foreground: ThemeConfig.palette.red
                onClicked: if (root.controller.submitPaiementCancel(cancelDialog.paiementId, reasonField.text)) cancelDialog.close()
            }
        }
    }
}
