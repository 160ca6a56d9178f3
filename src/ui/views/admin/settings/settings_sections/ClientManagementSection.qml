pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen
import "../../../../widgets/app_widgets"
import "../../../../widgets/icons"
import "components" as Components

// The clients tab: type chips, view switch, search with the columns of the type, then the
// clients as cards or as the 15-column table, loaded page by page; "Nouveau Client" below.
Item {
    id: section
    objectName: "clientManagementSection"

    required property ClientController controller
    readonly property var clients: section.controller.displayedItems
    readonly property var chips: [
        { value: "all", label: "Tous", icon: "people", color: ThemeConfig.palette.indigo },
        { value: "Particulier", label: "Particulier", icon: "person", color: ClientFormat.typeColor("Particulier") },
        { value: "Entreprise", label: "Entreprise", icon: "business", color: ClientFormat.typeColor("Entreprise") }
    ]

    function requestDelete(client) {
        if (!section.controller.mayDelete(client))
            return
        deleteDialog.client = client
        deleteDialog.confirmed = false
        deleteDialog.open()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.md
        spacing: ThemeConfig.spacing.sm

        RowLayout {
            Layout.fillWidth: true
            spacing: ThemeConfig.spacing.sm
            Repeater {
                model: section.chips
                Button {
                    id: chip
                    required property var modelData
                    objectName: "clientTypeChip_" + chip.modelData.value
                    readonly property bool selected: section.controller.typeFilter === chip.modelData.value
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Accessible.name: chip.modelData.label
                    onClicked: section.controller.filterByType(chip.modelData.value)
                    contentItem: RowLayout {
                        spacing: 6
                        Item { Layout.fillWidth: true }
                        // Narrow chips keep their words and drop their icons.
                        AppIcon {
                            visible: chip.width >= 130
                            name: chip.modelData.icon; size: 18
                            color: chip.selected ? ThemeConfig.palette.white : ThemeConfig.palette.grey
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: chip.modelData.label
                            elide: Text.ElideRight
                            Layout.maximumWidth: chip.width - (chip.width >= 130 ? 48 : 12)
                            font.bold: chip.selected
                            color: chip.selected ? ThemeConfig.palette.white : ThemeConfig.palette.grey
                        }
                        Item { Layout.fillWidth: true }
                    }
                    background: Rectangle {
                        implicitHeight: 40
                        radius: 12
                        color: chip.selected ? chip.modelData.color : (ThemeConfig.dark ? ThemeConfig.palette.darkSlate : ThemeConfig.palette.white)
                        border.width: chip.selected ? 0 : 1
                        border.color: ThemeConfig.current.border
                        Behavior on color { ColorAnimation { duration: 300 } }
                    }
                }
            }
            AppActionIcon {
                objectName: "clientViewSwitch"
                iconName: section.controller.isTableView ? "grid_view" : "table_rows"
                iconSize: 22
                insets: 10
                tooltip: "Changer la vue"
                tapAction: function() { section.controller.toggleViewMode() }
            }
        }

        AppAdvancedSearch {
            objectName: "clientSearch"
            Layout.fillWidth: true
            fields: ClientFormat.searchColumns(section.controller.typeFilter)
            selectedField: section.controller.searchColumn
            fieldChangeAction: function(value) { section.controller.updateSearchColumn(value) }
            searchChangeAction: function(text) { section.controller.filterBySearch(text) }
            resultCount: section.controller.totalCount
            isLoading: section.controller.isLoading
            hint: ClientFormat.searchHint(section.controller.typeFilter)
            text: section.controller.searchQuery
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "clientsLoading"
                anchors.centerIn: parent
                visible: section.controller.isLoading && section.clients.count === 0
                running: visible
            }

            AppEmptyState {
                objectName: "clientsEmpty"
                anchors.fill: parent
                visible: !section.controller.isLoading && section.clients.count === 0
                iconName: "people"
                title: "Aucun client trouvé"
            }

            ListView {
                id: cardList
                objectName: "clientCards"
                anchors.fill: parent
                visible: section.clients.count > 0 && !section.controller.isTableView
                clip: true
                spacing: ThemeConfig.spacing.sm
                model: section.clients
                boundsBehavior: Flickable.DragAndOvershootBounds
                bottomMargin: section.controller.isLoadingMore ? 48 : 72
                delegate: Components.ClientCard {
                    required property var item
                    width: cardList.width
                    client: item
                    onOpen: section.controller.openClientPage(item.id)
                    onEdit: section.controller.openEditForm(item)
                    onRemove: section.requestDelete(item)
                }
            }

            Components.ClientTableView {
                id: table
                anchors.fill: parent
                visible: section.clients.count > 0 && section.controller.isTableView
                controller: section.controller
                onRemove: (client) => section.requestDelete(client)
            }

            // Every scroll inside the cards or the table, either direction, asks for the next page
            // near the end; a pull past the top reloads from the first page.
            PagedScrollWatch {
                flicks: [cardList, table.rowsView, table.sidewaysView]
                pager: section.clients
                paused: section.controller.isLoadingMore
                fromRight: table.opensAtRight
                onPulled: section.controller.reload(true)
            }

            BusyIndicator {
                objectName: "clientsLoadingMore"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 8
                z: 3
                height: 32
                width: 32
                visible: section.controller.isLoadingMore && section.clients.count > 0
                running: visible
            }
        }
    }

    AppButton {
        objectName: "newClientButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: ThemeConfig.spacing.xl
        z: 4
        label: "Nouveau Client"
        iconName: "add"
        pressAction: function() { section.controller.openNewForm() }
    }

    ConfirmDialog {
        id: deleteDialog
        objectName: "clientDeleteDialog"
        property var client: null
        title: "Supprimer le client"
        titleColor: ThemeConfig.palette.red
        message: deleteDialog.client ? "Êtes-vous sûr de vouloir supprimer " + deleteDialog.client.nom
                                       + " ? Cette action est irréversible et s'appliquera à tous ses documents." : ""
        confirmLabel: "SUPPRIMER"
        onAnswered: (confirmed) => {
            if (confirmed && deleteDialog.client)
                section.controller.remove(deleteDialog.client.id)
            deleteDialog.client = null
        }
    }
}
