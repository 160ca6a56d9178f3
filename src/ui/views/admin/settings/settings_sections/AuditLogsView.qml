pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen
import "../../../../widgets/app_widgets"
import "../../../../widgets/icons"
import "components" as Components

// The audit tab: header with the view switch and refresh, the action chips, then the entries as
// cards or as an 11-column table, the next page loaded near the end of either.
Item {
    id: view
    objectName: "auditLogsView"

    required property AuditLogController controller
    readonly property var logs: view.controller.logs
    readonly property var filters: [
        { label: "Tout", value: "" },
        { label: "Ajouts", value: "INSERT" },
        { label: "Modif.", value: "UPDATE" },
        { label: "Suppres.", value: "DELETE" },
        { label: "Connexions", value: "LOGIN" }
    ]
    /// The chip shown selected: the filter the controller applies, also when coming back to the tab.
    readonly property string selectedFilter: view.controller.actionFilter
    readonly property var tableColumns: [
        { title: "ID", width: 70 }, { title: "Action", width: 120 }, { title: "Table", width: 120 },
        { title: "Entité ID", width: 90 }, { title: "Description", width: 210 }, { title: "Utilisateur", width: 150 },
        { title: "IP Address", width: 130 }, { title: "User Agent", width: 160 }, { title: "Modifications", width: 190 },
        { title: "Date", width: 110 }, { title: "Détails", width: 80 }
    ]
    readonly property real tableWidth: 1470

    function onScroll(flick) {
        view.controller.loadMoreIfNeeded(Math.max(0, flick.contentY - flick.originY), flick.contentHeight, flick.height)
    }
    function showAuditDetails(log) {
        detailsDialog.log = log
        detailsDialog.open()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.md
        spacing: ThemeConfig.spacing.sm

        RowLayout {
            Layout.fillWidth: true
            spacing: ThemeConfig.spacing.sm
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    horizontalAlignment: Text.AlignLeft
                    objectName: "auditTitle"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: "Journal d'Activité"
                    font.bold: true
                    font.pixelSize: ThemeConfig.fontSize.title
                    color: ThemeConfig.current.text
                }
                Label {
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: "Suivi en temps réel de toutes les opérations"
                    elide: Text.ElideRight
                    color: ThemeConfig.current.secondaryText
                }
            }
            // The buttons, or a spinner in their place while a load runs.
            Item {
                Layout.alignment: Qt.AlignVCenter
                implicitWidth: headerButtons.implicitWidth
                implicitHeight: headerButtons.implicitHeight
                BusyIndicator {
                    objectName: "auditHeaderLoading"
                    anchors.centerIn: parent
                    width: 32; height: 32
                    visible: view.controller.isLoading
                    running: visible
                }
                Row {
                    id: headerButtons
                    spacing: ThemeConfig.spacing.xs
                    visible: !view.controller.isLoading
                    AppActionIcon {
                        objectName: "auditViewSwitch"
                        iconName: view.controller.isTableView ? "grid_view" : "table_rows"
                        iconSize: 22
                        insets: 10
                        tooltip: "Changer la vue"
                        tapAction: function() { view.controller.toggleViewMode() }
                    }
                    AppActionIcon {
                        objectName: "auditRefresh"
                        iconName: "refresh"
                        iconSize: 22
                        insets: 10
                        tooltip: "Rafraîchir"
                        tapAction: function() { view.controller.refresh() }
                    }
                }
            }
        }

        ListView {
            id: chips
            objectName: "auditChips"
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            orientation: ListView.Horizontal
            spacing: ThemeConfig.spacing.xs
            clip: true
            model: view.filters
            delegate: Button {
                id: chip
                required property var modelData
                objectName: "auditChip_" + (chip.modelData.value === "" ? "all" : chip.modelData.value)
                readonly property bool selected: view.selectedFilter === chip.modelData.value
                text: chip.modelData.label
                Accessible.name: chip.modelData.label
                onClicked: view.controller.setActionFilter(chip.modelData.value)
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
                    color: chip.selected ? ThemeConfig.palette.indigo : ThemeConfig.current.fieldFill
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "auditLoading"
                anchors.centerIn: parent
                visible: view.controller.isLoading && view.logs.count === 0
                running: visible
            }
            AppEmptyState {
                objectName: "auditEmpty"
                anchors.fill: parent
                visible: !view.controller.isLoading && view.logs.count === 0
                iconName: "history"
                title: "Aucune activité enregistrée"
            }

            ListView {
                id: cardList
                objectName: "auditCards"
                anchors.fill: parent
                visible: view.logs.count > 0 && !view.controller.isTableView
                clip: true
                spacing: ThemeConfig.spacing.sm
                model: view.logs
                onContentYChanged: view.onScroll(cardList)
                onMovementStarted: view.onScroll(cardList)
                bottomMargin: view.controller.hasMore ? 48 : 0
                delegate: Components.AuditCard {
                    required property var item
                    width: cardList.width
                    log: item
                    onOpenDetails: view.showAuditDetails(item)
                    onOpenRecord: view.controller.navigateToDetails(item)
                }
            }
            // One more item after the last card, in the list's content so it scrolls with the cards,
            // in the room the bottom margin keeps while more entries exist.
            BusyIndicator {
                objectName: "auditCardsMore"
                parent: cardList.contentItem
                x: (cardList.width - width) / 2
                y: cardList.originY + cardList.contentHeight + (48 - height) / 2
                width: 32; height: 32
                visible: cardList.visible && view.controller.hasMore
                running: visible
            }

            Flickable {
                id: tableScroll
                objectName: "auditTable"
                anchors.fill: parent
                visible: view.logs.count > 0 && view.controller.isTableView
                clip: true
                contentWidth: view.tableWidth
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }

                Rectangle {
                    id: heading
                    z: 2
                    width: view.tableWidth
                    height: 44
                    color: ThemeConfig.current.surface
                    Row {
                        anchors.fill: parent
                        Repeater {
                            model: view.tableColumns
                            Label {
                                id: headCell
                                required property var modelData
                                objectName: "auditTableHeadingCell"
                                width: headCell.modelData.width
                                height: 44
                                leftPadding: ThemeConfig.spacing.sm
                                verticalAlignment: Text.AlignVCenter
                                textFormat: Text.PlainText
                                text: headCell.modelData.title
                                font.bold: true
                                color: ThemeConfig.current.strongText
                            }
                        }
                    }
                }

                ListView {
                    id: tableRows
                    objectName: "auditTableRows"
                    y: heading.height
                    width: view.tableWidth
                    height: tableScroll.height - heading.height
                    clip: true
                    model: view.logs
                    onContentYChanged: view.onScroll(tableRows)
                    onMovementStarted: view.onScroll(tableRows)
                    bottomMargin: moreRow.height
                    delegate: Rectangle {
                        id: tableRow
                        required property var item
                        required property int index
                        readonly property var entry: UserFormat.auditEntry(tableRow.item)
                        objectName: "auditTableRow"
                        width: view.tableWidth
                        height: 48
                        color: tableRow.index % 2 ? ThemeConfig.current.surface : ThemeConfig.current.cardColor
                        Row {
                            anchors.fill: parent
                            Repeater {
                                model: [
                                    { key: "idText", column: 0 }, { key: "actionText", column: 1 },
                                    { key: "tableText", column: 2 }, { key: "entityText", column: 3 },
                                    { key: "descriptionCell", column: 4 }, { key: "tableUser", column: 5 },
                                    { key: "ipCell", column: 6 }, { key: "userAgentCell", column: 7 },
                                    { key: "summary", column: 8 }, { key: "dateCell", column: 9 }
                                ]
                                Label {
                                    id: cell
                                    required property var modelData
                                    objectName: "auditCell_" + cell.modelData.key
                                    width: view.tableColumns[cell.modelData.column].width
                                    height: tableRow.height
                                    leftPadding: ThemeConfig.spacing.sm
                                    rightPadding: ThemeConfig.spacing.xs
                                    verticalAlignment: Text.AlignVCenter
                                    textFormat: Text.PlainText
                                    text: tableRow.entry[cell.modelData.key]
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font.italic: cell.modelData.key === "summary"
                                    font.bold: cell.modelData.key === "actionText"
                                    font.family: cell.modelData.key === "ipCell" ? "monospace" : ThemeConfig.current.fontFamily
                                    color: cell.modelData.key === "actionText" ? tableRow.entry.color
                                         : cell.modelData.key === "summary" ? (tableRow.entry.isUpdate ? ThemeConfig.palette.amber : ThemeConfig.palette.grey)
                                         : ThemeConfig.current.text
                                    ToolTip.visible: cell.modelData.key === "userAgentCell" && cellHover.hovered
                                    ToolTip.text: tableRow.entry.userAgentTip
                                    HoverHandler { id: cellHover }
                                }
                            }
                            AppActionIcon {
                                objectName: "auditRowDetails"
                                anchors.verticalCenter: parent.verticalCenter
                                iconName: "fullscreen"
                                tooltip: "Détails"
                                tapAction: function() { view.showAuditDetails(tableRow.item) }
                            }
                        }
                    }
                }

                Item {
                    id: moreRow
                    anchors.bottom: parent.bottom
                    width: tableScroll.width
                    x: tableScroll.contentX
                    height: view.controller.hasMore ? 48 : 0
                    visible: view.controller.hasMore
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 32; height: 32
                        visible: view.controller.isLoading
                        running: visible
                    }
                    AppButton {
                        objectName: "auditLoadMore"
                        anchors.centerIn: parent
                        visible: !view.controller.isLoading
                        type: AppButton.Text
                        iconName: "add"
                        label: "Charger plus de données"
                        pressAction: function() { view.controller.loadMore() }
                    }
                }
            }
        }
    }

    Dialog {
        id: detailsDialog
        objectName: "auditDetailsDialog"
        property var log: null
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(600, (parent ? parent.width : 600) - 32)
        height: Math.min(dialogBody.implicitHeight + 48, (parent ? parent.height : 800) * 0.8)
        padding: ThemeConfig.spacing.md
        background: Rectangle { radius: 16; color: ThemeConfig.current.surface }

        Flickable {
            anchors.fill: parent
            contentHeight: dialogBody.implicitHeight
            clip: true
            ColumnLayout {
                id: dialogBody
                width: parent.width
                spacing: ThemeConfig.spacing.sm
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        horizontalAlignment: Text.AlignLeft
                        objectName: "auditDetailsTitle"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: "Détails de l'opération"
                        font.bold: true
                        font.pixelSize: ThemeConfig.fontSize.title
                        color: ThemeConfig.current.text
                    }
                    AppActionIcon {
                        objectName: "auditDetailsClose"
                        iconName: "close"
                        tooltip: "Fermer"
                        tapAction: function() { detailsDialog.close() }
                    }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: ThemeConfig.current.hairline }
                Components.AuditCard {
                    objectName: "auditDetailsCard"
                    Layout.fillWidth: true
                    visible: detailsDialog.log !== null
                    log: detailsDialog.log
                    onOpenRecord: {
                        detailsDialog.close()
                        view.controller.navigateToDetails(detailsDialog.log)
                    }
                }
            }
        }
    }
}
