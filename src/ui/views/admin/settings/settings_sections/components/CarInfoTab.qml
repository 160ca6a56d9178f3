import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/app_widgets"
import "../../../../../widgets/icons"
import "../../../../../widgets/images"

// The "Infos" tab: main photo, characteristics, finances and the status card.
Flickable {
    id: tab
    objectName: "carInfoTab"
    property var car: null
    readonly property string mainPhoto: tab.car && tab.car.mainImagePath ? tab.car.mainImagePath : ""
    readonly property color statusColor: FleetFormat.statusCardColor(tab.car ? tab.car.statut : "")

    contentHeight: column.implicitHeight + 32
    clip: true

    ColumnLayout {
        id: column
        x: ThemeConfig.spacing.lg
        y: ThemeConfig.spacing.lg
        width: tab.width - 2 * ThemeConfig.spacing.lg
        spacing: ThemeConfig.spacing.md

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 200
            radius: 16
            clip: true
            color: ThemeConfig.palette.photoPlaceholder
            RoundedImage {
                objectName: "carHeroImage"
                anchors.fill: parent
                radius: 16
                visible: tab.mainPhoto !== ""
                source: tab.mainPhoto !== "" ? ImageService.normalizeUrl(tab.mainPhoto) : ""
            }
            AppIcon { objectName: "carHeroPlaceholder"; anchors.centerIn: parent; visible: tab.mainPhoto === ""; name: "car"; size: 64; color: ThemeConfig.palette.grey }
        }

        AppInfoCard {
            Layout.fillWidth: true
            title: "Caractéristiques"
            DetailRow { label: "Marque"; value: tab.car ? tab.car.marque : "" }
            DetailRow { label: "Modèle"; value: tab.car ? tab.car.modele : "" }
            DetailRow { label: "Matricule"; value: tab.car ? tab.car.matricule : "" }
            DetailRow { label: "Kilométrage"; value: (tab.car && tab.car.km !== undefined && tab.car.km !== null ? tab.car.km : 0) + " KM" }
        }
        AppInfoCard {
            Layout.fillWidth: true
            title: "Finances"
            DetailRow { objectName: "carDailyPrice"; label: "Prix / Jour"; value: (tab.car ? FleetFormat.price(tab.car.prixParJour) : "") + " DH"; isBold: true }
            DetailRow {
                objectName: "carDeposit"
                label: "Caution"
                value: FleetFormat.price(tab.car && tab.car.caution !== undefined && tab.car.caution !== null ? tab.car.caution : 0) + " DH"
            }
        }
        Rectangle {
            objectName: "carStatusCard"
            Layout.fillWidth: true
            implicitHeight: statusRow.implicitHeight + 28
            radius: 12
            color: Qt.rgba(tab.statusColor.r, tab.statusColor.g, tab.statusColor.b, 0.1)
            border.color: tab.statusColor
            RowLayout {
                id: statusRow
                anchors.centerIn: parent
                spacing: 10
                Rectangle { width: 10; height: 10; radius: 5; color: tab.statusColor }
                Label {
                    textFormat: Text.PlainText
                    objectName: "carStatusText"
                    text: "STATUT ACTUEL : " + (tab.car ? tab.car.statut.toUpperCase() : "")
                    color: tab.statusColor
                    font.bold: true
                }
            }
        }
    }
}
