pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zorlen
import "../../../widgets/app_widgets"
import "../../../widgets/icons"
import "../Location"

// The agency's invoices, newest first, searched on the server: print, open the contract, edit
// in the invoice form, delete after a confirmation.
Item {
    id: root
    objectName: "invoicesTab"

    required property LocationOperationsController controller
    readonly property var listModel: controller.factureList
    readonly property alias deleteDialog: deleteDialog

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.lg
        spacing: ThemeConfig.spacing.md

        // Shows the search the list is filtered by, also after the tab is shown again.
        AppTextField {
            objectName: "invoiceSearchField"
            Layout.fillWidth: true
            label: "Recherche"
            hint: "Rechercher par N° Facture, Client ou Voiture..."
            prefixIcon: "search"
            text: root.controller.factureSearch
            onEdited: value => root.controller.factureSearch = value
        }

        OperationsPagedList {
            objectName: "invoiceList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: root.listModel
            loading: root.listModel.loading
            loadingMore: root.listModel.loadingMore
            emptyIcon: "document"
            emptyTitle: "Aucune facture trouvée"
            onScrolled: (y, h, v) => root.listModel.loadMoreIfNeeded(y, h, v)
            onPulled: root.controller.reloadList("factures")
            delegate: AppCard {
                id: card
                required property var item
                required property int index
                readonly property var info: root.controller.invoiceCard(item)
                objectName: "invoiceCard_" + index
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
                            color: Qt.alpha(ThemeConfig.palette.indigo, 0.12)
                            AppIcon {
                                objectName: "invoiceBadgeIcon"
                                anchors.centerIn: parent
                                name: card.info.isCompany ? "business" : "person"
                                size: 20
                                color: ThemeConfig.palette.indigo
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            RowLayout {
                                Layout.fillWidth: true
                                Text {
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    objectName: "invoiceClient"
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignLeft
                                    text: card.info.client
                                    elide: Text.ElideRight
                                    font.bold: true
                                    color: ThemeConfig.current.text
                                    font.pixelSize: ThemeConfig.fontSize.body
                                }
                                FinanceTag {
                                    objectName: "invoiceTag"
                                    text: card.info.tag
                                    soft: true
                                    tint: card.info.isCompany ? ThemeConfig.palette.violet : ThemeConfig.palette.green
                                }
                            }
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                objectName: "invoiceVehicle"
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                text: card.info.vehicle
                                elide: Text.ElideRight
                                color: ThemeConfig.palette.slate
                                font.pixelSize: ThemeConfig.fontSize.detail
                            }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        ColumnLayout {
                            spacing: 4
                            MetadataItem { objectName: "invoiceNumber"; iconName: "receipt"; text: card.info.number }
                            MetadataItem { objectName: "invoiceDate"; iconName: "calendar"; text: DisplayFormat.ltr(card.info.date) }
                        }
                        Item { Layout.fillWidth: true }
                        ColumnLayout {
                            spacing: 0
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                objectName: "invoiceTotal"
                                Layout.alignment: Qt.AlignRight
                                textFormat: Text.PlainText
                                text: DisplayFormat.ltr(card.info.total)
                                font.bold: true
                                color: ThemeConfig.palette.indigo
                                font.pixelSize: ThemeConfig.fontSize.title
                            }
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                objectName: "invoiceTax"
                                Layout.alignment: Qt.AlignRight
                                textFormat: Text.PlainText
                                text: card.info.tax
                                color: ThemeConfig.palette.slate
                                font.pixelSize: ThemeConfig.fontSize.caption
                            }
                        }
                    }
                    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: ThemeConfig.current.border }
                    Row {
                        Layout.alignment: Qt.AlignRight
                        spacing: ThemeConfig.spacing.sm
                        AppActionIcon {
                            objectName: "invoicePrint"
                            iconName: "print"
                            tooltip: "Imprimer"
                            color: ThemeConfig.palette.indigo
                            tapAction: () => root.controller.startPrintFacture(card.item)
                        }
                        AppActionIcon {
                            objectName: "invoiceOpenContract"
                            iconName: "document"
                            tooltip: "Voir le contrat"
                            color: ThemeConfig.palette.indigo
                            tapAction: () => root.controller.openFinanceContract(card.info.rentalId, "Pas de contrat associé à cette facture.")
                        }
                        AppActionIcon {
                            objectName: "invoiceEdit"
                            iconName: "edit"
                            tooltip: "Modifier"
                            color: ThemeConfig.palette.green
                            tapAction: () => root.controller.editFacture(card.item.id)
                        }
                        AppActionIcon {
                            objectName: "invoiceDelete"
                            iconName: "delete"
                            tooltip: "Supprimer"
                            color: ThemeConfig.palette.red
                            tapAction: () => deleteDialog.openFor(card.item.id)
                        }
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: deleteDialog
        objectName: "invoiceDeleteDialog"
        property int factureId: 0
        title: "Confirmer la suppression"
        message: "Voulez-vous vraiment supprimer cet élément ?"
        confirmLabel: "Supprimer"
        cancelLabel: "Annuler"

        function openFor(id) {
            deleteDialog.factureId = id
            open()
        }

        onAnswered: confirmed => {
            if (confirmed)
                root.controller.startDeleteFacture(deleteDialog.factureId)
        }
    }
}
