pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/app_widgets"
import "../../../../../widgets/icons"

// One audit entry: its action's tile, ids and badges, description, author and address, the way
// to the record it concerns and, for an update, its changed fields.
AbstractButton {
    id: card
    objectName: "auditCard"
    required property var log
    /// Ready-made texts of the entry (AuditLogController.entryView).
    readonly property var view: UserFormat.auditEntry(card.log)

    signal openDetails()
    signal openRecord()

    Accessible.name: card.view.actionText + " " + card.view.tableText
    implicitHeight: body.implicitHeight + 2 * ThemeConfig.spacing.md
    padding: ThemeConfig.spacing.md
    onClicked: card.openDetails()

    background: Rectangle {
        radius: 14
        color: ThemeConfig.current.cardColor
        border.width: 1
        border.color: card.view.color
    }

    contentItem: ColumnLayout {
        id: body
        spacing: ThemeConfig.spacing.xs

        RowLayout {
            Layout.fillWidth: true
            spacing: ThemeConfig.spacing.sm
            Item {
                Layout.alignment: Qt.AlignTop
                width: 40; height: 40
                Rectangle { anchors.fill: parent; radius: 10; color: card.view.color; opacity: 0.15 }
                AppIcon { anchors.centerIn: parent; name: card.view.icon; size: 20; color: card.view.color }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: ThemeConfig.spacing.xs
                RowLayout {
                    Layout.fillWidth: true
                    spacing: ThemeConfig.spacing.xs
                    Flow {
                        Layout.fillWidth: true
                        spacing: ThemeConfig.spacing.xs
                        Label {
                            objectName: "auditCardId"
                            visible: text !== ""
                            textFormat: Text.PlainText
                            text: card.view.cardIdText
                            font.bold: true
                            font.pixelSize: ThemeConfig.fontSize.caption
                            color: ThemeConfig.current.secondaryText
                        }
                        UserPill { objectName: "auditCardAction"; text: card.view.actionText; tone: card.view.color }
                        UserPill { objectName: "auditCardTable"; text: card.view.tableText; tone: ThemeConfig.palette.slate }
                        UserPill {
                            objectName: "auditCardEntity"
                            visible: card.view.hasEntity
                            text: card.view.entityText
                            tone: ThemeConfig.palette.indigo
                        }
                    }
                    Label {
                        objectName: "auditCardDate"
                        Layout.alignment: Qt.AlignTop
                        textFormat: Text.PlainText
                        text: card.view.cardDate
                        font.pixelSize: ThemeConfig.fontSize.caption
                        color: ThemeConfig.current.secondaryText
                    }
                }
                Label {
                    horizontalAlignment: Text.AlignLeft
                    objectName: "auditCardDescription"
                    Layout.fillWidth: true
                    visible: text !== ""
                    textFormat: Text.PlainText
                    text: card.view.description
                    wrapMode: Text.Wrap
                    color: ThemeConfig.current.text
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: ThemeConfig.spacing.xs
                    AppIcon { name: "person"; size: 16; color: ThemeConfig.current.secondaryText }
                    Label {
                        objectName: "auditCardUser"
                        textFormat: Text.PlainText
                        text: card.view.cardUser
                        color: ThemeConfig.current.secondaryText
                    }
                    AppIcon {
                        visible: card.view.ipAddress !== ""
                        name: "language"; size: 16; color: ThemeConfig.current.secondaryText
                    }
                    Label {
                        objectName: "auditCardIp"
                        visible: card.view.ipAddress !== ""
                        textFormat: Text.PlainText
                        text: card.view.ipAddress
                        font.family: "monospace"
                        color: ThemeConfig.current.secondaryText
                    }
                }
                AbstractButton {
                    id: detailsLink
                    objectName: "auditCardDetails"
                    Layout.alignment: Qt.AlignRight
                    visible: card.view.showsDetails
                    Accessible.name: "Voir les détails"
                    implicitHeight: 32
                    implicitWidth: linkRow.implicitWidth + 16
                    onClicked: card.openRecord()
                    contentItem: RowLayout {
                        id: linkRow
                        spacing: 4
                        Label {
                            textFormat: Text.PlainText
                            text: "Voir les détails"
                            font.bold: true
                            color: card.view.color
                        }
                        AppIcon { name: "arrow_forward"; size: 16; color: card.view.color }
                    }
                    background: Rectangle { radius: 8; color: card.view.color; opacity: detailsLink.hovered ? 0.12 : 0.06 }
                }
            }
        }
        ChangesRow {
            objectName: "auditCardChanges"
            Layout.fillWidth: true
            visible: card.view.showsChanges
            rows: card.view.changeRows
            countText: card.view.changesText
            actionColor: card.view.color
        }
    }
}
