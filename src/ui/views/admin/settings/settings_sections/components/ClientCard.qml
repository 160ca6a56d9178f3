pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/app_widgets"
import "../../../../../widgets/icons"

// One client of the card list: type tile, name and id, type and blacklist labels, contact,
// edit and delete, and the rental figures of a client that has rentals.
AppCard {
    id: card
    objectName: "clientCard_" + (card.client ? card.client.id : "")

    property var client: null
    readonly property string typeColor: ClientFormat.typeColor(card.client ? card.client.typeClient : "")
    readonly property bool company: card.client ? card.client.isCompany : false
    readonly property bool deletable: card.client ? ClientFormat.canDelete(card.client.rentalCount) : false
    signal open()
    signal edit()
    signal remove()

    insets: ThemeConfig.spacing.md
    borderRadius: 16
    accessibleName: card.client ? (card.client.nom !== "" ? card.client.nom : "#" + card.client.id) : ""
    tapAction: function() { card.open() }

    component StatChip: Rectangle {
        id: statChip
        property string text: ""
        property color tone: ThemeConfig.palette.indigo
        implicitWidth: statLabel.implicitWidth + 16
        implicitHeight: statLabel.implicitHeight + 8
        radius: 8
        color: Qt.alpha(statChip.tone, 0.1)
        Label {
            id: statLabel
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: statChip.text
            font.bold: true
            font.pixelSize: ThemeConfig.fontSize.caption
            color: statChip.tone
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: ThemeConfig.spacing.sm

        RowLayout {
            Layout.fillWidth: true
            spacing: ThemeConfig.spacing.md

            Rectangle {
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48
                radius: 12
                color: Qt.alpha(card.typeColor, 0.12)
                AppIcon { anchors.centerIn: parent; name: card.company ? "business" : "person"; size: 24; color: card.typeColor }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Label {
                        textFormat: Text.PlainText
                        objectName: "clientCardName"
                        Layout.fillWidth: true
                        text: card.client ? card.client.nom + "  #" + card.client.id : ""
                        font.bold: true
                        elide: Text.ElideRight
                        color: ThemeConfig.current.text
                    }
                    AppIcon { objectName: "clientCardVip"; visible: card.client ? card.client.estVip : false; name: "star"; size: 16; color: ThemeConfig.palette.amber }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Label {
                        textFormat: Text.PlainText
                        text: card.company ? "SOCIÉTÉ" : "PARTICULIER"
                        font.bold: true
                        font.pixelSize: ThemeConfig.fontSize.caption
                        color: card.typeColor
                    }
                    Label {
                        textFormat: Text.PlainText
                        objectName: "clientCardBlacklisted"
                        visible: card.client ? card.client.estBlackliste : false
                        text: "BLACKLISTÉ"
                        font.bold: true
                        font.pixelSize: ThemeConfig.fontSize.caption
                        color: ThemeConfig.palette.red
                    }
                    Item { Layout.fillWidth: true }
                    AppIcon {
                        visible: contactText.text !== ""
                        name: "phone"; size: 14; color: ThemeConfig.palette.grey
                    }
                    Label {
                        id: contactText
                        textFormat: Text.PlainText
                        objectName: "clientCardContact"
                        text: card.client ? DisplayFormat.ltr(ClientFormat.contact(card.client.telephone, card.client.cin)) : ""
                        font.pixelSize: ThemeConfig.fontSize.caption
                        color: ThemeConfig.current.secondaryText
                    }
                }
            }
            ColumnLayout {
                spacing: 4
                AppActionIcon {
                    objectName: "clientCardEdit"
                    iconName: "edit"
                    color: ThemeConfig.palette.indigo
                    tooltip: "Modifier"
                    tapAction: function() { card.edit() }
                }
                AppActionIcon {
                    objectName: "clientCardDelete"
                    iconName: "delete"
                    color: card.deletable ? ThemeConfig.palette.red : ThemeConfig.palette.grey
                    tooltip: "Supprimer"
                    tapAction: function() { card.remove() }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            visible: stats.visible
            height: 1
            color: ThemeConfig.current.border
        }
        RowLayout {
            id: stats
            objectName: "clientCardStats"
            Layout.fillWidth: true
            visible: card.client ? card.client.rentalCount > 0 : false
            spacing: ThemeConfig.spacing.sm
            StatChip {
                objectName: "clientStatContracts"
                text: card.client ? card.client.rentalCount + " contrats" : ""
            }
            StatChip {
                objectName: "clientStatPaid"
                text: card.client ? ClientFormat.amount(card.client.totalPaid) : ""
                tone: ThemeConfig.palette.green
            }
            StatChip {
                objectName: "clientStatDebt"
                visible: card.client ? card.client.totalDebt > 0 : false
                text: card.client ? ClientFormat.amount(card.client.totalDebt) : ""
                tone: ThemeConfig.palette.red
            }
            Item { Layout.fillWidth: true }
        }
    }
}
