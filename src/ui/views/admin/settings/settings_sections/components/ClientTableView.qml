pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/app_widgets"
import "../../../../../widgets/icons"

// The clients as a 15-column table in a card that scrolls sideways; a row opens its client.
AppCard {
    id: table
    objectName: "clientTableView"

    required property ClientController controller
    readonly property var columns: [
        { title: "ID", width: 70 }, { title: "Client", width: 220 }, { title: "Type", width: 130 },
        { title: "Contact", width: 150 }, { title: "CIN / ICE", width: 150 }, { title: "Adresse", width: 200 },
        { title: "Note Client", width: 110 }, { title: "Note", width: 180 }, { title: "Locations", width: 100, numeric: true },
        { title: "Total Payé", width: 120, numeric: true }, { title: "Reste Dû", width: 120, numeric: true },
        { title: "Créé le", width: 100 }, { title: "Par", width: 140 }, { title: "Statut", width: 110 },
        { title: "Actions", width: 100 }
    ]
    readonly property real tableWidth: table.columns.reduce((sum, c) => sum + c.width, 0)
    /// The rows and the sideways frame, for the owner's paging and pull.
    readonly property Flickable rowsView: rows
    readonly property Flickable sidewaysView: sideways
    /// Right to left the table opens at its right end: sideways scrolls count from there.
    readonly property bool opensAtRight: sideways.rtl
    signal remove(var client)

    function cell(index) { return table.columns[index].width }

    insets: 0
    borderRadius: 16

    component TableCell: Label {
        textFormat: Text.PlainText
        // Explicit, so that it mirrors with the columns right to left.
        horizontalAlignment: Text.AlignLeft
        height: 52
        leftPadding: 8
        rightPadding: 8
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: ThemeConfig.current.text
    }


    Flickable {
        id: sideways
        objectName: "clientTableScroll"
        width: parent.width
        height: table.height
        clip: true
        contentWidth: table.tableWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }
        // Right to left, the columns run from the right: the table opens on its first column.
        readonly property bool rtl: Application.layoutDirection === Qt.RightToLeft
        function showFirstColumn() {
            if (sideways.rtl)
                sideways.contentX = Math.max(0, sideways.contentWidth - sideways.width)
        }
        onWidthChanged: sideways.showFirstColumn()
        onRtlChanged: sideways.showFirstColumn()
        Component.onCompleted: sideways.showFirstColumn()

        // The heading row sits above the rows (not a list header) and scrolls sideways with them.
        Rectangle {
            id: heading
            objectName: "clientTableHeading"
            z: 2
            width: table.tableWidth
            height: 44
            color: ThemeConfig.current.surface
            Row {
                anchors.fill: parent
                Repeater {
                    model: table.columns
                    Label {
                        id: headerCell
                        required property var modelData
                        objectName: "clientTableHeadingCell"
                        textFormat: Text.PlainText
                        width: headerCell.modelData.width
                        height: 44
                        leftPadding: 8
                        rightPadding: 8
                        verticalAlignment: Text.AlignVCenter
                        horizontalAlignment: headerCell.modelData.numeric ? Text.AlignRight : Text.AlignLeft
                        text: headerCell.modelData.title
                        font.bold: true
                        color: ThemeConfig.current.strongText
                    }
                }
            }
        }

        ListView {
            id: rows
            objectName: "clientTableRows"
            y: heading.height
            width: table.tableWidth
            height: sideways.height - heading.height
            clip: true
            model: table.controller.displayedItems
            boundsBehavior: Flickable.DragAndOvershootBounds
            bottomMargin: table.controller.isLoadingMore ? 48 : 72
            delegate: ItemDelegate {
                id: row
                required property var item
                required property int index
                objectName: "clientRow_" + row.item.id
                readonly property var client: row.item
                readonly property bool company: row.client.isCompany
                readonly property string typeColor: ClientFormat.typeColor(row.client.typeClient)
                width: table.tableWidth
                height: 52
                padding: 0
                Accessible.name: row.client.nom
                onClicked: table.controller.openClientPage(row.client.id)
                background: Rectangle {
                    color: row.index % 2 === 0 ? "transparent" : Qt.alpha(ThemeConfig.palette.slate, 0.05)
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: ThemeConfig.current.border }
                }

                contentItem: Row {
                    TableCell {
                        objectName: "clientCellId"
                        width: table.cell(0)
                        text: row.client.id !== undefined && row.client.id !== null ? "#" + row.client.id : "-"
                        color: ThemeConfig.palette.grey
                        font.bold: true
                    }
                    Item {
                        width: table.cell(1); height: 52
                        RowLayout {
                            anchors.fill: parent; anchors.leftMargin: 8; anchors.rightMargin: 8; spacing: 8
                            Rectangle {
                                Layout.preferredWidth: 30; Layout.preferredHeight: 30; radius: 15
                                color: Qt.alpha(row.typeColor, 0.12)
                                AppIcon { anchors.centerIn: parent; name: row.company ? "business" : "person"; size: 16; color: row.typeColor }
                            }
                            Label { textFormat: Text.PlainText; objectName: "clientCellName"; Layout.fillWidth: true; text: row.client.nom; font.bold: true; elide: Text.ElideRight; color: ThemeConfig.current.text }
                            AppIcon { visible: row.client.estVip; name: "star"; size: 14; color: ThemeConfig.palette.amber }
                        }
                    }
                    Item {
                        width: table.cell(2); height: 52
                        Rectangle {
                            objectName: "clientTypeBadge"
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.left: parent.left
                            anchors.leftMargin: 8
                            width: badgeRow.implicitWidth + 16
                            height: 26
                            radius: 8
                            color: Qt.alpha(row.typeColor, 0.12)
                            RowLayout {
                                id: badgeRow
                                anchors.centerIn: parent
                                spacing: 4
                                AppIcon { name: row.company ? "business" : "person"; size: 12; color: row.typeColor }
                                Label { textFormat: Text.PlainText; objectName: "clientTypeBadgeText"; text: row.company ? "Société" : "Particulier"; font.bold: true; font.pixelSize: ThemeConfig.fontSize.caption; color: row.typeColor }
                            }
                        }
                    }
                    TableCell { objectName: "clientCellContact"; width: table.cell(3); text: DisplayFormat.ltr(ClientFormat.orPlaceholder(row.client.telephone, "-")) }
                    TableCell { objectName: "clientCellCinIce"; width: table.cell(4); text: ClientFormat.cinOrIce(row.client.cin, row.client.ice) }
                    TableCell { objectName: "clientCellAdresse"; width: table.cell(5); text: ClientFormat.orPlaceholder(row.client.adresseLegale, "-") }
                    Item {
                        width: table.cell(6); height: 52
                        RowLayout {
                            anchors.fill: parent; anchors.leftMargin: 8; spacing: 4
                            AppIcon { name: "star"; size: 14; color: ThemeConfig.palette.amber }
                            Label { textFormat: Text.PlainText; objectName: "clientCellRating"; Layout.fillWidth: true; text: ClientFormat.rating(row.client.noteClient, 0); color: ThemeConfig.current.text }
                        }
                    }
                    TableCell { objectName: "clientCellNotes"; width: table.cell(7); text: ClientFormat.orPlaceholder(row.client.notes, "-"); color: ThemeConfig.palette.grey }
                    Item {
                        width: table.cell(8); height: 52
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.right: parent.right
                            anchors.rightMargin: 8
                            width: countLabel.implicitWidth + 16
                            height: 24
                            radius: 12
                            color: Qt.alpha(ThemeConfig.palette.indigo, 0.12)
                            Label { id: countLabel; objectName: "clientCellRentals"; textFormat: Text.PlainText; anchors.centerIn: parent; text: row.client.rentalCount; font.bold: true; color: ThemeConfig.palette.indigo }
                        }
                    }
                    TableCell { objectName: "clientCellPaid"; width: table.cell(9); horizontalAlignment: Text.AlignRight; text: ClientFormat.amount(row.client.totalPaid); color: ThemeConfig.palette.green }
                    TableCell {
                        objectName: "clientCellDebt"
                        width: table.cell(10)
                        horizontalAlignment: Text.AlignRight
                        text: ClientFormat.amount(row.client.totalDebt > 0 ? row.client.totalDebt : 0)
                        font.bold: row.client.totalDebt > 0
                        color: row.client.totalDebt > 0 ? ThemeConfig.palette.red : ThemeConfig.palette.grey
                    }
                    TableCell { objectName: "clientCellCreated"; width: table.cell(11); text: ClientFormat.shortDate(row.client.createdAt) }
                    TableCell { objectName: "clientCellAuthor"; width: table.cell(12); text: ClientFormat.orPlaceholder(row.client.createdBy, "-") }
                    TableCell {
                        objectName: "clientCellStatus"
                        width: table.cell(13)
                        text: row.client.estBlackliste ? "Blacklisté" : "Actif"
                        font.bold: true
                        color: row.client.estBlackliste ? ThemeConfig.palette.red : ThemeConfig.palette.green
                    }
                    Item {
                        width: table.cell(14); height: 52
                        RowLayout {
                            anchors.fill: parent; anchors.leftMargin: 8; spacing: 4
                            AppActionIcon {
                                objectName: "clientRowEdit"
                                iconName: "edit"; color: ThemeConfig.palette.indigo; tooltip: "Modifier"
                                tapAction: function() { table.controller.openEditForm(row.client) }
                            }
                            AppActionIcon {
                                objectName: "clientRowDelete"
                                iconName: "delete"
                                color: ClientFormat.canDelete(row.client.rentalCount) ? ThemeConfig.palette.red : ThemeConfig.palette.grey
                                tooltip: "Supprimer"
                                tapAction: function() { table.remove(row.client) }
                            }
                        }
                    }
                }
            }
        }
    }
}
