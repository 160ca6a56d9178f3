pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/app_widgets"

// The users as an 11-column table that scrolls sideways; a row opens the user's details.
Flickable {
    id: table
    objectName: "userTable"

    required property UserController controller
    readonly property var columns: [
        { title: "ID", width: 70 }, { title: "Utilisateur", width: 220 }, { title: "Email", width: 220 },
        { title: "Téléphone", width: 130 }, { title: "CIN", width: 110 }, { title: "Adresse", width: 200 },
        { title: "Rôle", width: 100 }, { title: "Statut", width: 100 }, { title: "Créé le", width: 150 },
        { title: "Par", width: 140 }, { title: "Actions", width: 100 }
    ]
    readonly property real tableWidth: 1540

    signal open(var user)
    signal edit(var user)
    signal remove(var user)

    clip: true
    contentWidth: table.tableWidth
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }
    // Scrolling sideways to the end also asks for the next page.
    onContentXChanged: table.controller.loadMoreIfNeeded(table.contentX, table.contentWidth, table.width)

    Rectangle {
        id: heading
        objectName: "userTableHeading"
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
                    objectName: "userTableHeadingCell"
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
        id: rows
        objectName: "userTableRows"
        y: heading.height
        width: table.tableWidth
        height: table.height - heading.height
        clip: true
        model: table.controller.displayedItems
        onContentYChanged: table.controller.loadMoreIfNeeded(Math.max(0, rows.contentY - rows.originY), rows.contentHeight, rows.height)
        onMovementStarted: table.controller.loadMoreIfNeeded(Math.max(0, rows.contentY - rows.originY), rows.contentHeight, rows.height)
        boundsBehavior: Flickable.DragAndOvershootBounds
        onDragEnded: if (rows.contentY - rows.originY < -80) table.controller.reload(true)
        delegate: AbstractButton {
            id: rowItem
            required property var item
            required property int index
            readonly property var shown: UserFormat.user(rowItem.item)
            objectName: "userTableRow"
            width: table.tableWidth
            height: 56
            Accessible.name: rowItem.shown.fullName !== "" ? rowItem.shown.fullName : rowItem.shown.email
            onClicked: table.open(rowItem.item)
            background: Rectangle {
                color: rowItem.index % 2 ? ThemeConfig.current.surface : ThemeConfig.current.cardColor
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: ThemeConfig.current.hairline }
            }
            contentItem: Row {
                Label {
                    objectName: "userCellId"
                    width: table.columns[0].width; height: rowItem.height
                    leftPadding: ThemeConfig.spacing.sm; verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                    text: rowItem.shown.idText
                    font.bold: true
                    font.pixelSize: ThemeConfig.fontSize.caption
                    color: ThemeConfig.current.secondaryText
                }
                Item {
                    width: table.columns[1].width; height: rowItem.height
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: ThemeConfig.spacing.sm
                        spacing: ThemeConfig.spacing.xs
                        UserAvatar {
                            Layout.preferredWidth: 32
                            Layout.preferredHeight: 32
                            photoUrl: rowItem.shown.photoUrl
                            initial: rowItem.shown.initial
                        }
                        Label {
                            objectName: "userCellName"
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: rowItem.shown.fullName
                            elide: Text.ElideRight
                            font.bold: true
                            color: ThemeConfig.current.text
                        }
                    }
                }
                Repeater {
                    model: [
                        { key: "email", column: 2 }, { key: "telephone", column: 3 },
                        { key: "cin", column: 4 }, { key: "adresse", column: 5 }
                    ]
                    Label {
                        id: textCell
                        required property var modelData
                        objectName: "userCell_" + textCell.modelData.key
                        width: table.columns[textCell.modelData.column].width; height: rowItem.height
                        leftPadding: ThemeConfig.spacing.sm; rightPadding: ThemeConfig.spacing.xs
                        verticalAlignment: Text.AlignVCenter
                        textFormat: Text.PlainText
                        text: rowItem.shown[textCell.modelData.key]
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: ThemeConfig.current.text
                    }
                }
                Item {
                    width: table.columns[6].width; height: rowItem.height
                    UserPill {
                        objectName: "userCellRole"
                        anchors.verticalCenter: parent.verticalCenter
                        x: ThemeConfig.spacing.sm
                        text: rowItem.shown.roleText
                        tone: rowItem.shown.roleColor
                    }
                }
                Item {
                    width: table.columns[7].width; height: rowItem.height
                    UserPill {
                        objectName: "userCellStatus"
                        anchors.verticalCenter: parent.verticalCenter
                        x: ThemeConfig.spacing.sm
                        text: rowItem.shown.statusText
                        tone: rowItem.shown.statusColor
                    }
                }
                Label {
                    objectName: "userCellCreatedAt"
                    width: table.columns[8].width; height: rowItem.height
                    leftPadding: ThemeConfig.spacing.sm; verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                    text: rowItem.shown.createdAtText
                    color: ThemeConfig.current.text
                }
                Label {
                    objectName: "userCellCreatedBy"
                    width: table.columns[9].width; height: rowItem.height
                    leftPadding: ThemeConfig.spacing.sm; verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                    text: rowItem.shown.createdByText
                    elide: Text.ElideRight
                    color: ThemeConfig.current.text
                }
                Row {
                    width: table.columns[10].width; height: rowItem.height
                    spacing: 4
                    leftPadding: ThemeConfig.spacing.xs
                    AppActionIcon {
                        objectName: "userRowEdit"
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "edit"
                        tooltip: "Modifier l'utilisateur"
                        tapAction: function() { table.edit(rowItem.item) }
                    }
                    AppActionIcon {
                        objectName: "userRowDelete"
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "delete"
                        color: ThemeConfig.palette.red
                        tooltip: "Supprimer l'utilisateur"
                        tapAction: function() { table.remove(rowItem.item) }
                    }
                }
            }
        }
    }
}
