pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/app_widgets"
import "../../../../../widgets/icons"
import "../../../../../widgets/images"

// The "Documents" tab: the car's papers grouped by type with each group's earliest expiry.
Item {
    id: tab
    objectName: "carDocumentsTab"
    property var car: null
    property VoitureController controller: null
    readonly property var groups: FleetFormat.documentGroups(tab.car ? tab.car.documents : [])
    signal fullScreen(string path)
    signal deleteRequested(var action)

    function groupIcon(type) {
        const lower = type.toLowerCase()
        if (lower === "assurance") return "lock"
        if (lower === "vignette") return "receipt"
        if (lower === "carte grise") return "car"
        if (lower === "visite technique") return "build"
        return "document"
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.lg
        spacing: ThemeConfig.spacing.md

        AppButton {
            objectName: "carAddDocuments"
            label: "Ajouter des documents"
            iconName: "upload"
            type: AppButton.Secondary
            pressAction: function() { sheet.openAdd() }
        }

        AppEmptyState {
            objectName: "carNoDocuments"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: tab.groups.length === 0
            iconName: "document"
            title: "Aucun document enregistré"
        }

        ListView {
            id: list
            objectName: "carDocumentGroups"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: tab.groups.length > 0
            clip: true
            spacing: ThemeConfig.spacing.sm
            model: tab.groups
            delegate: AppCard {
                id: group
                required property var modelData
                required property int index
                objectName: "carDocumentGroup" + group.index
                property bool expanded: false
                width: list.width
                insets: ThemeConfig.spacing.md
                borderRadius: 14
                accessibleName: group.modelData.type
                tapAction: function() { group.expanded = !group.expanded }
                ColumnLayout {
                    width: parent.width
                    spacing: ThemeConfig.spacing.sm
                    RowLayout {
                        spacing: ThemeConfig.spacing.md
                        Rectangle {
                            width: 40; height: 40; radius: 20; color: ThemeConfig.palette.tintedSurface
                            AppIcon { anchors.centerIn: parent; name: tab.groupIcon(group.modelData.type); size: 20; color: ThemeConfig.palette.indigo }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label { textFormat: Text.PlainText; objectName: "carDocumentGroupType"; text: group.modelData.type; font.bold: true; color: ThemeConfig.current.text }
                            Label {
                                textFormat: Text.PlainText
                                objectName: "carDocumentGroupExpiry"
                                visible: group.modelData.expiry !== ""
                                text: "Expire le: " + group.modelData.expiry
                                color: group.modelData.expired ? ThemeConfig.palette.red : ThemeConfig.palette.slate
                            }
                        }
                        AppIcon { name: group.expanded ? "arrow_drop_down" : "chevron_right"; size: 20; color: ThemeConfig.current.secondaryText }
                    }
                    Repeater {
                        model: group.expanded ? group.modelData.documents : []
                        ColumnLayout {
                            id: doc
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: 6
                            RowLayout {
                                spacing: ThemeConfig.spacing.sm
                                Item {
                                    Layout.preferredWidth: 50; Layout.preferredHeight: 50
                                    Thumbnail { anchors.fill: parent; visible: ImageService.isImage(doc.modelData.filePath); path: doc.modelData.filePath; size: 50; borderRadius: 8 }
                                    PdfThumbnail { visible: !ImageService.isImage(doc.modelData.filePath) }
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Label { textFormat: Text.PlainText; Layout.fillWidth: true; text: FleetFormat.fileName(doc.modelData.filePath); font.bold: true; elide: Text.ElideRight; color: ThemeConfig.current.text }
                                    Label {
                                        textFormat: Text.PlainText
                                        visible: FleetFormat.date(doc.modelData.dateExpiration) !== ""
                                        text: "Expire le: " + FleetFormat.date(doc.modelData.dateExpiration)
                                        color: ThemeConfig.palette.grey
                                    }
                                }
                                AppActionIcon { objectName: "carDocumentView"; iconName: "visibility"; color: ThemeConfig.palette.indigo; tooltip: "Voir"; tapAction: function() { tab.fullScreen(doc.modelData.filePath) } }
                                AppActionIcon { objectName: "carDocumentEdit"; iconName: "edit"; color: ThemeConfig.palette.blue; tooltip: "Modifier"; tapAction: function() { sheet.openEdit(doc.modelData) } }
                                AppActionIcon {
                                    objectName: "carDocumentDelete"
                                    iconName: "delete"; color: ThemeConfig.palette.red; tooltip: "Supprimer"
                                    tapAction: function() {
                                        const id = doc.modelData.id
                                        const carId = tab.car.id
                                        tab.deleteRequested(function() { tab.controller.startDeleteCarDocument(id, carId) })
                                    }
                                }
                            }
                            Rectangle {
                                Layout.fillWidth: true
                                visible: doc.modelData.notes !== undefined && doc.modelData.notes !== null && doc.modelData.notes !== ""
                                implicitHeight: notes.implicitHeight + 16
                                radius: 8
                                color: ThemeConfig.palette.tintedSurface
                                Label { id: notes; textFormat: Text.PlainText; anchors.fill: parent; anchors.margins: 8; wrapMode: Text.Wrap; text: doc.modelData.notes || ""; color: ThemeConfig.palette.darkSlate }
                            }
                        }
                    }
                }
            }
        }
    }

    DocumentSheet {
        id: sheet
        controller: tab.controller
        carId: tab.car ? tab.car.id : 0
    }
}
