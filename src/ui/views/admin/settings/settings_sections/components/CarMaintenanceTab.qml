pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/app_widgets"
import "../../../../../widgets/icons"
import "../../../../../widgets/images"

// The "Maintenance" tab: the car's service history as a timeline, with its attachments.
Item {
    id: tab
    objectName: "carMaintenanceTab"
    property var car: null
    property VoitureController controller: null
    readonly property var records: tab.car ? tab.car.maintenances : []
    signal fullScreen(string path)
    signal deleteRequested(var action)

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.lg
        spacing: ThemeConfig.spacing.md

        AppButton {
            objectName: "carAddMaintenance"
            label: "Enregistrer un entretien"
            iconName: "add"
            type: AppButton.Secondary
            pressAction: function() { sheet.openAdd(tab.car) }
        }
        AppEmptyState {
            objectName: "carNoMaintenance"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: tab.records.length === 0
            iconName: "build"
            title: "Historique vierge"
        }
        ListView {
            id: list
            objectName: "carMaintenanceList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: tab.records.length > 0
            clip: true
            spacing: ThemeConfig.spacing.sm
            model: tab.records
            delegate: RowLayout {
                id: entry
                required property var modelData
                readonly property bool routine: entry.modelData.category === "Routine"
                readonly property color tone: entry.routine ? ThemeConfig.palette.blue : ThemeConfig.palette.orange
                width: list.width
                spacing: ThemeConfig.spacing.sm
                ColumnLayout {
                    Layout.fillHeight: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 0
                    Rectangle {
                        width: 32; height: 32; radius: 16; color: entry.tone
                        AppIcon { anchors.centerIn: parent; name: entry.routine ? "build" : "warning"; size: 16; color: ThemeConfig.palette.white }
                    }
                    Rectangle { Layout.alignment: Qt.AlignHCenter; Layout.fillHeight: true; width: 2; color: ThemeConfig.current.border }
                }
                AppCard {
                    Layout.fillWidth: true
                    insets: ThemeConfig.spacing.md
                    borderRadius: 14
                    borderColor: entry.tone
                    borderWidth: 1
                    ColumnLayout {
                        width: parent.width
                        spacing: 6
                        RowLayout {
                            spacing: 6
                            Label { textFormat: Text.PlainText; Layout.fillWidth: true; text: entry.modelData.typeMaintenance; font.bold: true; elide: Text.ElideRight; color: ThemeConfig.current.text }
                            Rectangle {
                                implicitWidth: cost.implicitWidth + 12; implicitHeight: cost.implicitHeight + 6; radius: 6
                                color: Qt.rgba(entry.tone.r, entry.tone.g, entry.tone.b, 0.1)
                                Label { id: cost; textFormat: Text.PlainText; objectName: "maintenanceEntryCost"; anchors.centerIn: parent; text: FleetFormat.price(entry.modelData.cout) + " DH"; color: entry.tone; font.bold: true }
                            }
                            AppActionIcon { objectName: "maintenanceEdit"; iconName: "edit"; color: ThemeConfig.palette.blue; tooltip: "Modifier"; tapAction: function() { sheet.openEdit(tab.car, entry.modelData) } }
                            AppActionIcon {
                                objectName: "maintenanceDelete"
                                iconName: "delete"; color: ThemeConfig.palette.red; tooltip: "Supprimer"
                                tapAction: function() {
                                    const id = entry.modelData.id
                                    const carId = tab.car.id
                                    tab.deleteRequested(function() { tab.controller.startDeleteMaintenance(id, carId) })
                                }
                            }
                        }
                        RowLayout {
                            AppIcon { name: "dashboard"; size: 14; color: ThemeConfig.current.secondaryText }
                            Label { textFormat: Text.PlainText; text: entry.modelData.kilometrage + " KM"; color: ThemeConfig.current.secondaryText; Layout.fillWidth: true }
                            AppIcon { name: "calendar"; size: 14; color: ThemeConfig.current.secondaryText; visible: FleetFormat.date(entry.modelData.dateMaintenance) !== "" }
                            Label { textFormat: Text.PlainText; text: FleetFormat.date(entry.modelData.dateMaintenance); color: ThemeConfig.current.secondaryText }
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            visible: !!entry.modelData.description
                            implicitHeight: desc.implicitHeight + 12; radius: 8; color: ThemeConfig.current.fieldFill
                            Label { id: desc; textFormat: Text.PlainText; anchors.fill: parent; anchors.margins: 6; wrapMode: Text.Wrap; text: entry.modelData.description || ""; color: ThemeConfig.current.text }
                        }
                        Rectangle {
                            id: nextBox
                            objectName: "maintenanceNext"
                            Layout.fillWidth: true
                            readonly property string nextDate: FleetFormat.date(entry.modelData.nextMaintenanceDate)
                            readonly property bool hasKm: entry.modelData.nextMaintenanceKm !== undefined && entry.modelData.nextMaintenanceKm !== null
                            visible: entry.routine && (nextDate !== "" || hasKm)
                            implicitHeight: next.implicitHeight + 12; radius: 8; color: ThemeConfig.palette.tintedSurface
                            ColumnLayout {
                                id: next
                                anchors.fill: parent; anchors.margins: 6; spacing: 2
                                RowLayout {
                                    AppIcon { name: "info"; size: 14; color: ThemeConfig.palette.indigo }
                                    Label { textFormat: Text.PlainText; text: "Prochain Entretien"; font.bold: true; color: ThemeConfig.palette.indigo }
                                }
                                Label { textFormat: Text.PlainText; visible: nextBox.nextDate !== ""; text: "🗓️ " + nextBox.nextDate; color: ThemeConfig.palette.darkSlate }
                                Label { textFormat: Text.PlainText; visible: nextBox.hasKm; text: "🚗 À " + entry.modelData.nextMaintenanceKm + " KM"; color: ThemeConfig.palette.darkSlate }
                            }
                        }
                        RowLayout {
                            visible: entry.modelData.documents.length > 0
                            Label { textFormat: Text.PlainText; text: "Pièces jointes:"; font.bold: true; color: ThemeConfig.current.text; Layout.fillWidth: true }
                            Button {
                                objectName: "maintenanceDownloadAll"
                                flat: true
                                text: "Tout télécharger"
                                Accessible.name: text
                                onClicked: tab.controller.downloadAll(entry.modelData.documents)
                            }
                        }
                        ListView {
                            Layout.fillWidth: true
                            Layout.preferredHeight: 80
                            visible: entry.modelData.documents.length > 0
                            orientation: ListView.Horizontal
                            spacing: 8
                            clip: true
                            model: entry.modelData.documents
                            ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AlwaysOn }
                            delegate: ItemDelegate {
                                id: attachment
                                required property string modelData
                                width: 80; height: 80; padding: 0
                                Accessible.name: FleetFormat.fileName(attachment.modelData)
                                readonly property bool image: ImageService.isImage(attachment.modelData)
                                onClicked: attachment.image ? tab.fullScreen(attachment.modelData) : tab.controller.downloadAsset(attachment.modelData)
                                contentItem: Rectangle {
                                    radius: 8; color: ThemeConfig.current.fieldFill; clip: true
                                    Thumbnail { anchors.fill: parent; visible: attachment.image; path: attachment.modelData; size: 80 }
                                    PdfGridIcon { anchors.fill: parent; visible: !attachment.image }
                                    AppIcon { anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.margins: 4; name: attachment.image ? "search" : "download"; size: 14; color: ThemeConfig.palette.indigo }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    MaintenanceSheet {
        id: sheet
        controller: tab.controller
    }
}
