pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen
import "../../../../widgets/app_widgets"
import "../../../../widgets/icons"
import "../../../../widgets/images"
import "components" as Components

// The fleet tab: search with its column, view switch, alert chips, then the cars as cards or
// as a 13-column table, loaded page by page.
Item {
    id: section
    objectName: "voitureManagementSection"

    required property VoitureController controller
    readonly property var cars: section.controller.displayedItems
    readonly property var columns: [
        { value: "all", label: "Tous" },
        { value: "marque", label: "Marque" },
        { value: "modele", label: "Modèle" },
        { value: "matricule", label: "Matricule" }
    ]
    readonly property var tableColumns: [
        { title: "ID", width: 60 }, { title: "Véhicule", width: 190 }, { title: "Matricule", width: 120 },
        { title: "KM", width: 100 }, { title: "Caution", width: 110 }, { title: "Prix/Jour", width: 110 },
        { title: "Statut", width: 130 }, { title: "Alertes", width: 230 }, { title: "Créé le", width: 140 },
        { title: "Par", width: 130 }, { title: "Modifié le", width: 140 }, { title: "Par (Modif)", width: 130 },
        { title: "Actions", width: 100 }
    ]
    readonly property real tableWidth: 1710

    /// The edit icon filled the form: the page opens the sheet.
    signal editRequested()

    function openCar(id) {
        section.controller.openCar(id)
    }
    function editCar(car) {
        section.controller.editCar(car)
        section.editRequested()
    }
    function showDeleteConfirm(car) {
        deleteDialog.car = car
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
            AppAdvancedSearch {
                objectName: "fleetSearch"
                Layout.fillWidth: true
                fields: section.columns
                selectedField: section.controller.searchColumn
                fieldChangeAction: function(value) { section.controller.updateSearchColumn(value) }
                searchChangeAction: function(text) { section.controller.filterBySearch(text) }
                resultCount: section.controller.totalCount
                isLoading: section.controller.isLoading
                hint: "Rechercher un véhicule..."
                text: section.controller.searchQuery
            }
            AppActionIcon {
                objectName: "fleetViewSwitch"
                Layout.alignment: Qt.AlignTop
                iconName: section.controller.isTableView ? "grid_view" : "table_rows"
                iconSize: 24
                insets: 14
                tooltip: "Changer la vue"
                tapAction: function() { section.controller.toggleViewMode() }
            }
        }

        ListView {
            id: chips
            objectName: "fleetAlertChips"
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            orientation: ListView.Horizontal
            spacing: ThemeConfig.spacing.xs
            clip: true
            model: section.controller.alertFilterOptions
            delegate: Button {
                id: chip
                required property string modelData
                objectName: "fleetChip_" + chip.modelData
                readonly property bool selected: section.controller.alertFilter === chip.modelData
                text: (chip.selected ? "✓ " : "") + chip.modelData
                Accessible.name: chip.modelData
                onClicked: section.controller.setAlertFilter(chip.modelData)
                contentItem: Label {
                    textFormat: Text.PlainText
                    text: chip.text
                    font.bold: chip.selected
                    color: chip.selected ? ThemeConfig.palette.white : ThemeConfig.current.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitHeight: 34
                    radius: 17
                    color: chip.selected ? ThemeConfig.palette.indigo : ThemeConfig.current.cardColor
                    border.width: chip.selected ? 0 : 1
                    border.color: ThemeConfig.current.border
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "fleetLoading"
                anchors.centerIn: parent
                running: visible
                visible: section.controller.isLoading
            }

            AppEmptyState {
                objectName: "fleetEmpty"
                anchors.fill: parent
                visible: !section.controller.isLoading && section.cars.count === 0
                iconName: "car"
                title: FleetFormat.emptyText(section.controller.searchQuery, section.controller.alertFilter)
            }

            ListView {
                id: cardList
                objectName: "fleetCards"
                anchors.fill: parent
                visible: !section.controller.isLoading && section.cars.count > 0 && !section.controller.isTableView
                clip: true
                spacing: ThemeConfig.spacing.sm
                model: section.cars
                boundsBehavior: Flickable.DragAndOvershootBounds
                // Room under the last card for the next-page spinner.
                bottomMargin: section.controller.isLoadingMore ? 48 : 0
                delegate: Components.CarCard {
                    required property var item
                    width: cardList.width
                    car: item
                    onOpen: section.openCar(item.id)
                    onEdit: section.editCar(item)
                    onRemove: section.showDeleteConfirm(item)
                }
            }

            Flickable {
                id: tableScroll
                objectName: "fleetTable"
                anchors.fill: parent
                visible: !section.controller.isLoading && section.cars.count > 0 && section.controller.isTableView
                clip: true
                contentWidth: section.tableWidth
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }

                // The heading row sits above the rows (not a list header) and scrolls sideways with them.
                Rectangle {
                    id: tableHeading
                    objectName: "fleetTableHeading"
                    z: 2
                    width: section.tableWidth
                    height: 44
                    color: ThemeConfig.current.surface
                    Row {
                        anchors.fill: parent
                        Repeater {
                            model: section.tableColumns
                            Label {
                                id: headerCell
                                required property var modelData
                                objectName: "fleetTableHeadingCell"
                                textFormat: Text.PlainText
                                width: headerCell.modelData.width
                                height: 44
                                leftPadding: ThemeConfig.spacing.sm
                                verticalAlignment: Text.AlignVCenter
                                text: headerCell.modelData.title
                                font.bold: true
                                color: ThemeConfig.current.strongText
                            }
                        }
                    }
                }

                ListView {
                    id: tableRows
                    objectName: "fleetTableRows"
                    y: tableHeading.height
                    width: section.tableWidth
                    height: tableScroll.height - tableHeading.height
                    clip: true
                    model: section.cars
                    boundsBehavior: Flickable.DragAndOvershootBounds
                    // Room under the last row for the next-page spinner.
                    bottomMargin: section.controller.isLoadingMore ? 48 : 0
                    delegate: Components.CarTableRow {
                        required property var item
                        car: item
                        columnWidths: section.tableColumns.map(c => c.width)
                        onOpen: section.openCar(item.id)
                        onEdit: section.editCar(item)
                        onRemove: section.showDeleteConfirm(item)
                    }
                }
            }

            // Every scroll inside the cards or the table, sideways included, asks for the next
            // page near the end; a pull past the top reloads from the first page.
            PagedScrollWatch {
                flicks: [cardList, tableRows, tableScroll]
                pager: section.cars
                paused: section.controller.isLoadingMore
                onPulled: section.controller.reload(true)
            }

            // Over the bottom of the cards or the table while the next page loads.
            BusyIndicator {
                objectName: "fleetLoadingMore"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 8
                z: 3
                height: 32
                width: 32
                visible: section.controller.isLoadingMore && section.cars.count > 0
                running: visible
            }
        }
    }

    ConfirmDialog {
        id: deleteDialog
        objectName: "fleetDeleteDialog"
        property var car: null
        title: "Supprimer ?"
        message: deleteDialog.car ? "Êtes-vous sûr de vouloir supprimer " + deleteDialog.car.displayName + " ?" : ""
        cancelLabel: "NON"
        confirmLabel: "OUI, SUPPRIMER"
        onAnswered: (confirmed) => {
            if (confirmed && deleteDialog.car)
                section.controller.remove(deleteDialog.car.id)
        }
    }
}
