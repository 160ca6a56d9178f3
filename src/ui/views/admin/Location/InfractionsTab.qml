pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen
import "../../../widgets/app_widgets"
import "../../../widgets/icons"

// The traffic offences, searchable by plate: open or find the contract, blacklist the client,
// edit or delete the offence.
Item {
    id: root
    objectName: "infractionsTab"

    required property LocationOperationsController controller
    readonly property var listModel: controller.infractionList

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.lg
        spacing: ThemeConfig.spacing.md

        AppTextField {
            objectName: "infractionSearchField"
            Layout.fillWidth: true
            label: "Recherche par matricule"
            hint: "Ex: 12345-A-6..."
            prefixIcon: "search"
            text: root.controller.infractionSearch
            onEdited: value => root.controller.infractionSearch = value
        }

        OperationsPagedList {
            objectName: "infractionList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: root.listModel
            loading: root.listModel.loading
            loadingMore: root.listModel.loadingMore
            emptyIcon: "warning"
            emptyTitle: "Aucune infraction enregistrée"
            onScrolled: (y, h, v) => root.listModel.loadMoreIfNeeded(y, h, v)
            onPulled: root.controller.reloadList("infractions")
            delegate: AppCard {
                id: card
                required property var item
                required property int index
                readonly property var info: root.controller.infractionCard(item)
                readonly property color paidColor: info.isPaid ? ThemeConfig.palette.green : ThemeConfig.palette.red
                readonly property bool linked: info.rentalId !== null && info.rentalId !== undefined
                objectName: "infractionCard_" + index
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
                            color: Qt.alpha(card.paidColor, 0.1)
                            AppIcon { anchors.centerIn: parent; name: "warning"; size: 20; color: card.paidColor }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            RowLayout {
                                Layout.fillWidth: true
                                Text {
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignLeft
                                    text: card.info.plate
                                    font.bold: true
                                    elide: Text.ElideRight
                                    color: ThemeConfig.current.text
                                    font.pixelSize: ThemeConfig.fontSize.body
                                }
                                Rectangle {
                                    objectName: "infractionStatusBadge"
                                    radius: 8
                                    Layout.preferredWidth: statusText.implicitWidth + 14
                                    Layout.preferredHeight: statusText.implicitHeight + 6
                                    color: Qt.alpha(card.paidColor, 0.12)
                                    Text {
                                        id: statusText
                                        anchors.centerIn: parent
                                        textFormat: Text.PlainText
                                        text: card.info.statut
                                        color: card.paidColor
                                        font.bold: true
                                        font.pixelSize: ThemeConfig.fontSize.caption
                                    }
                                }
                            }
                            Text {
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                text: card.info.subtitle
                                elide: Text.ElideRight
                                color: ThemeConfig.palette.slate
                                font.pixelSize: ThemeConfig.fontSize.detail
                            }
                        }
                    }
                    MetadataItem { iconName: "calendar"; text: card.info.date }
                    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: ThemeConfig.current.border }
                    Row {
                        Layout.alignment: Qt.AlignRight
                        spacing: ThemeConfig.spacing.sm
                        AppActionIcon {
                            objectName: "infractionFindContract"
                            visible: !card.linked
                            iconName: "search"
                            tooltip: "Rechercher le contrat"
                            color: ThemeConfig.palette.amber
                            tapAction: () => root.controller.startFindContract(card.item)
                        }
                        AppActionIcon {
                            objectName: "infractionContract"
                            visible: card.linked
                            iconName: "document"
                            tooltip: "Voir le contrat"
                            color: ThemeConfig.palette.indigo
                            tapAction: () => root.controller.openRental(card.info.rentalId)
                        }
                        AppActionIcon {
                            objectName: "infractionBlacklist"
                            iconName: "lock"
                            tooltip: "Liste noire"
                            color: Qt.alpha(ThemeConfig.current.text, 0.54)
                            tapAction: () => root.controller.startBlacklist(card.item)
                        }
                        AppActionIcon {
                            objectName: "infractionEdit"
                            iconName: "edit"
                            tooltip: "Modifier"
                            color: ThemeConfig.palette.green
                            tapAction: () => editDialog.openFor(card.item, card.info)
                        }
                        AppActionIcon {
                            objectName: "infractionDelete"
                            iconName: "delete"
                            tooltip: "Supprimer"
                            color: ThemeConfig.palette.red
                            tapAction: () => { deleteDialog.infractionId = card.item.id; deleteDialog.open() }
                        }
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: deleteDialog
        objectName: "infractionDeleteDialog"
        property int infractionId: 0
        title: "Supprimer l'infraction"
        message: "Voulez-vous vraiment supprimer cette infraction ?"
        confirmLabel: "Supprimer"
        onAnswered: confirmed => {
            if (confirmed)
                root.controller.startDeleteInfraction(deleteDialog.infractionId)
        }
    }

    Dialog {
        // Drawn here: the style's own background needs a GPU effect.
        background: Rectangle { radius: 16; color: ThemeConfig.current.surface }
        id: editDialog
        objectName: "infractionEditDialog"
        property int infractionId: 0
        property var when: new Date()
        anchors.centerIn: Overlay.overlay
        parent: Overlay.overlay
        width: Math.min(460, Overlay.overlay.width - 32)
        modal: true
        title: "Modifier Infraction #" + infractionId

        function openFor(record, info) {
            infractionId = record.id
            typeField.text = info.editType
            amountField.text = info.editAmount
            when = info.editDate ? info.editDate : new Date()
            statusBox.currentIndex = info.isPaid ? 1 : 0
            open()
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: ThemeConfig.spacing.md
            AppTextField {
                id: typeField
                objectName: "infractionTypeField"
                Layout.fillWidth: true
                label: "Type d'infraction"
                prefixIcon: "warning"
                onEdited: value => typeField.text = value
            }
            AppTextField {
                id: amountField
                objectName: "infractionAmountField"
                Layout.fillWidth: true
                label: "Montant (DH)"
                prefixIcon: "payments"
                keyboardType: "number"
                onEdited: value => amountField.text = value
            }
            DateTimeTile {
                controller: root.controller
                Layout.fillWidth: true
                objectName: "infractionDateTile"
                value: editDialog.when
                onPicked: chosen => editDialog.when = chosen
            }
            ComboBox {
                id: statusBox
                objectName: "infractionStatusBox"
                Layout.fillWidth: true
                Accessible.name: "Statut"
                model: ["A payer", "Payée"]
            }
        }
        footer: DialogButtonBox {
            Button {
                text: "Annuler"
                Accessible.name: text
                onClicked: editDialog.close()
            }
            Button {
                objectName: "infractionSave"
                text: "Enregistrer"
                Accessible.name: text
                onClicked: if (root.controller.submitInfractionEdit(editDialog.infractionId, typeField.text, amountField.text,
                                                                   statusBox.currentText, editDialog.when)) editDialog.close()
            }
        }
    }

    // The contract choice: every rental the search returned, each opening its detail.
    Dialog {
        // Drawn here: the style's own background needs a GPU effect.
        background: Rectangle { radius: 16; color: ThemeConfig.current.surface }
        id: choiceDialog
        objectName: "rentalChoiceDialog"
        property var rentals: []
        anchors.centerIn: Overlay.overlay
        parent: Overlay.overlay
        width: Math.min(460, Overlay.overlay.width - 32)
        modal: true
        title: "Plusieurs contrats trouvés"

        ColumnLayout {
            anchors.fill: parent
            spacing: ThemeConfig.spacing.sm
            Label {
                textFormat: Text.PlainText
                text: "Choisissez le contrat correspondant :"
            }
            Repeater {
                model: choiceDialog.rentals
                delegate: ItemDelegate {
                    id: line
                    required property var modelData
                    Layout.fillWidth: true
                    Accessible.name: modelData.client
                    onClicked: { choiceDialog.close(); root.controller.openRental(line.modelData.id) }
                    contentItem: RowLayout {
                        AppIcon { name: "person"; size: 18; color: ThemeConfig.palette.slate }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label { textFormat: Text.PlainText; text: line.modelData.client; font.bold: true }
                            Label { textFormat: Text.PlainText; text: line.modelData.period; color: ThemeConfig.palette.slate }
                        }
                        AppIcon { name: "chevron_right"; size: 18; color: ThemeConfig.palette.slate }
                    }
                }
            }
        }
        footer: DialogButtonBox {
            Button {
                text: "Fermer"
                Accessible.name: text
                onClicked: choiceDialog.close()
            }
        }
    }

    // The blacklist confirmation, with the contract found for the offence when there is one.
    Dialog {
        // Drawn here: the style's own background needs a GPU effect.
        background: Rectangle { radius: 16; color: ThemeConfig.current.surface }
        id: blacklistDialog
        objectName: "blacklistDialog"
        property var details: ({})
        anchors.centerIn: Overlay.overlay
        parent: Overlay.overlay
        width: Math.min(480, Overlay.overlay.width - 32)
        modal: true
        header: RowLayout {
            spacing: ThemeConfig.spacing.sm
            AppIcon { Layout.leftMargin: 20; Layout.topMargin: 16; name: "warning"; color: ThemeConfig.palette.red }
            Label {
                Layout.topMargin: 16
                textFormat: Text.PlainText
                text: "Confirmer la Liste Noire"
                font.bold: true
                font.pixelSize: ThemeConfig.fontSize.dialogTitle
            }
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: ThemeConfig.spacing.sm
            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                font.bold: true
                text: "Voulez-vous vraiment ajouter ce client à la liste noire ?"
            }
            DetailLine { icon: "person"; label: "Client"; value: blacklistDialog.details.client ?? "" }
            DetailLine { icon: "car"; label: "Véhicule"; value: blacklistDialog.details.vehicule ?? "" }
            DetailLine { icon: "calendar"; label: "Contrat/Date"; value: blacklistDialog.details.contratDate ?? "" }
            DetailLine { icon: "warning"; label: "Infraction"; value: blacklistDialog.details.infraction ?? "" }
            DetailLine { icon: "money"; label: "Montant"; value: blacklistDialog.details.montant ?? "" }
            AppButton {
                objectName: "blacklistOpenContract"
                visible: blacklistDialog.details.contractId !== null && blacklistDialog.details.contractId !== undefined
                label: "Examinez le contrat"
                iconName: "document"
                type: AppButton.Outlined
                pressAction: () => root.controller.openRental(blacklistDialog.details.contractId)
            }
        }
        footer: DialogButtonBox {
            Button {
                text: "Annuler"
                Accessible.name: text
                onClicked: blacklistDialog.close()
            }
            Button {
                objectName: "blacklistConfirm"
                text: "Confirmer le Blocage"
                Accessible.name: text
                Material.background: ThemeConfig.palette.red
                Material.foreground: ThemeConfig.palette.white
                onClicked: {
                    blacklistDialog.close()
                    root.controller.startConfirmBlacklist(blacklistDialog.details.clientId, blacklistDialog.details.infractionRecord)
                }
            }
        }
    }

    Connections {
        target: root.controller
        function onRentalChoiceRequested(rentals) {
            choiceDialog.rentals = rentals
            choiceDialog.open()
        }
        function onBlacklistConfirmationRequested(details) {
            blacklistDialog.details = details
            blacklistDialog.open()
        }
    }

    // One row of the blacklist dialog: a grey icon, the bold label and the value.
    component DetailLine: RowLayout {
        id: detail
        property string icon: ""
        property string label: ""
        property string value: ""
        Layout.fillWidth: true
        spacing: ThemeConfig.spacing.sm
        AppIcon { Layout.alignment: Qt.AlignTop; name: detail.icon; size: 16; color: ThemeConfig.palette.slate }
        Label {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font.pixelSize: 13
            text: detail.label + ": " + detail.value
        }
    }
}
