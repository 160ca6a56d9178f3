pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/app_widgets"
import "../../../../../widgets/icons"
import "../../../../../widgets/images"

// One car of the fleet's card list: photo, name and id, status badge, daily price, alerts, edit and delete.
AppCard {
    id: card
    objectName: "carCard_" + (card.car ? card.car.id : "")

    property var car: null
    signal open()
    signal edit()
    signal remove()

    insets: ThemeConfig.spacing.md
    borderRadius: 16
    accessibleName: card.car ? card.car.displayName : ""
    tapAction: function() { card.open() }

    RowLayout {
        width: parent.width
        spacing: ThemeConfig.spacing.md

        Rectangle {
            Layout.preferredWidth: 80
            Layout.preferredHeight: 60
            Layout.alignment: Qt.AlignTop
            radius: 8
            clip: true
            color: ThemeConfig.palette.photoPlaceholder
            RoundedImage {
                anchors.fill: parent
                visible: card.car && card.car.mainImagePath !== undefined && card.car.mainImagePath !== null
                source: visible ? ImageService.normalizeUrl(card.car.mainImagePath) : ""
            }
            AppIcon {
                objectName: "carCardNoPhoto"
                anchors.centerIn: parent
                visible: !card.car || card.car.mainImagePath === undefined || card.car.mainImagePath === null
                name: "image"
                size: 26
                color: ThemeConfig.palette.grey
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: ThemeConfig.spacing.xs
            Label {
                textFormat: Text.PlainText
                objectName: "carCardTitle"
                Layout.fillWidth: true
                text: card.car ? card.car.displayName + " - #" + card.car.id : ""
                font.bold: true
                elide: Text.ElideRight
                color: ThemeConfig.current.text
            }
            RowLayout {
                spacing: ThemeConfig.spacing.sm
                Layout.fillWidth: true
                StatusBadge { statut: card.car ? card.car.statut : "" }
                Label {
                    textFormat: Text.PlainText
                    objectName: "carCardPrice"
                    Layout.fillWidth: true
                    text: card.car ? FleetFormat.price(card.car.prixParJour) + " DH/jour" : ""
                    elide: Text.ElideRight
                    color: ThemeConfig.current.secondaryText
                }
            }
            Flow {
                Layout.fillWidth: true
                spacing: ThemeConfig.spacing.xs
                visible: card.car && card.car.hasAlerts
                Repeater {
                    model: card.car ? card.car.activeAlerts : []
                    AlertChip {
                        id: alertChip
                        required property var modelData
                        alert: alertChip.modelData
                        maximumWidth: card.width - 160
                    }
                }
            }
        }

        AppActionIcon {
            objectName: "carCardEdit"
            Layout.alignment: Qt.AlignTop
            iconName: "edit"
            color: ThemeConfig.palette.indigo
            tooltip: "Modifier"
            tapAction: function() { card.edit() }
        }
        AppActionIcon {
            objectName: "carCardDelete"
            Layout.alignment: Qt.AlignTop
            iconName: "delete"
            color: ThemeConfig.palette.red
            tooltip: "Supprimer"
            tapAction: function() { card.remove() }
        }
    }
}
