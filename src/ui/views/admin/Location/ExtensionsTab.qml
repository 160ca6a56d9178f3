pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../widgets/app_widgets"
import "../../../widgets/icons"

// The extensions of every rental, searchable, with a dialog that corrects days and daily price.
Item {
    id: root
    objectName: "extensionsTab"

    required property LocationOperationsController controller
    readonly property var listModel: controller.prolongationList

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.lg
        spacing: ThemeConfig.spacing.md

        AppTextField {
            objectName: "extensionSearchField"
            Layout.fillWidth: true
            label: "Recherche"
            hint: "Rechercher par voiture ou client..."
            prefixIcon: "search"
            text: root.controller.prolongationSearch
            onEdited: value => root.controller.prolongationSearch = value
        }

        OperationsPagedList {
            objectName: "extensionList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: root.listModel
            loading: root.listModel.loading
            loadingMore: root.listModel.loadingMore
            emptyIcon: "more_time"
            emptyTitle: "Aucune extension trouvée"
            onScrolled: (y, h, v) => root.listModel.loadMoreIfNeeded(y, h, v)
            onPulled: root.controller.reloadList("prolongations")
            delegate: AppCard {
                id: card
                required property var item
                required property int index
                readonly property var info: root.controller.prolongationCard(item)
                objectName: "extensionCard_" + index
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
                            color: Qt.alpha(ThemeConfig.palette.amber, 0.1)
                            AppIcon { anchors.centerIn: parent; name: "history"; size: 20; color: ThemeConfig.palette.amber }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Flow {
                                Layout.fillWidth: true
                                spacing: ThemeConfig.spacing.sm
                                Text {
                                    textFormat: Text.PlainText
                                    text: card.info.contract
                                    font.bold: true
                                    color: ThemeConfig.current.text
                                    font.pixelSize: ThemeConfig.fontSize.body
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    text: card.info.total
                                    font.bold: true
                                    color: ThemeConfig.palette.indigo
                                    font.pixelSize: ThemeConfig.fontSize.body
                                }
                            }
                            Text {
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
                    Text {
                        textFormat: Text.PlainText
                        text: card.info.client
                        color: ThemeConfig.current.text
                        font.pixelSize: ThemeConfig.fontSize.detail
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: ThemeConfig.spacing.md
                        MetadataItem { iconName: "calendar"; text: card.info.period }
                        Rectangle {
                            radius: 8
                            width: daysText.implicitWidth + 14
                            height: daysText.implicitHeight + 6
                            color: Qt.alpha(ThemeConfig.palette.amber, 0.15)
                            Text {
                                id: daysText
                                anchors.centerIn: parent
                                textFormat: Text.PlainText
                                text: card.info.days
                                color: ThemeConfig.palette.amber
                                font.bold: true
                                font.pixelSize: ThemeConfig.fontSize.caption
                            }
                        }
                    }
                    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: ThemeConfig.current.border }
                    Row {
                        Layout.alignment: Qt.AlignRight
                        spacing: ThemeConfig.spacing.sm
                        AppActionIcon {
                            objectName: "extensionContract"
                            iconName: "document"
                            tooltip: "Voir le contrat"
                            color: ThemeConfig.palette.indigo
                            tapAction: () => root.controller.openRental(card.info.rentalId)
                        }
                        AppActionIcon {
                            objectName: "extensionEdit"
                            iconName: "edit"
                            tooltip: "Modifier"
                            color: ThemeConfig.palette.green
                            tapAction: () => editDialog.openFor(card.item, card.info)
                        }
                    }
                }
            }
        }
    }

    Dialog {
        // Drawn here: the style's own background needs a GPU effect.
        background: Rectangle { radius: 16; color: ThemeConfig.current.surface }
        id: editDialog
        objectName: "extensionEditDialog"
        property int extensionId: 0
        anchors.centerIn: Overlay.overlay
        parent: Overlay.overlay
        width: Math.min(420, Overlay.overlay.width - 32)
        modal: true
        title: "Modifier Extension #" + extensionId

        function openFor(record, info) {
            extensionId = record.id
            daysField.text = info.editDays
            priceField.text = info.editPrice
            open()
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: ThemeConfig.spacing.md
            AppTextField {
                id: daysField
                objectName: "extensionDaysField"
                Layout.fillWidth: true
                label: "Nombre de jours"
                prefixIcon: "calendar"
                keyboardType: "number"
                onEdited: value => daysField.text = value
            }
            AppTextField {
                id: priceField
                objectName: "extensionPriceField"
                Layout.fillWidth: true
                label: "Prix par jour (DH)"
                prefixIcon: "payments"
                keyboardType: "number"
                onEdited: value => priceField.text = value
            }
        }
        footer: DialogButtonBox {
            Button {
                text: "Annuler"
                Accessible.name: text
                onClicked: editDialog.close()
            }
            Button {
                objectName: "extensionSave"
                text: "Enregistrer"
                Accessible.name: text
                onClicked: if (root.controller.submitProlongationEdit(editDialog.extensionId, daysField.text, priceField.text)) editDialog.close()
            }
        }
    }
}
