pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/app_widgets"
import "../../../../../widgets/icons"
import "../../../../../widgets/images"

// The "Documents" tab of a client's page: the documents grouped by their exact type with each
// group's earliest expiry; add, change, delete and open.
Item {
    id: tab
    objectName: "clientDocumentsTab"
    property var client: null
    property ClientController controller: null
    readonly property var groups: FleetFormat.exactDocumentGroups(tab.client ? tab.client.documents : [])
    signal fullScreen(string path)
    signal deleteRequested(var action)

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.lg
        spacing: ThemeConfig.spacing.md

        AppButton {
            objectName: "clientAddDocuments"
            Layout.fillWidth: true
            label: "Ajouter des documents"
            iconName: "upload"
            type: AppButton.Secondary
            pressAction: function() { sheet.openAdd() }
        }

        AppEmptyState {
            objectName: "clientNoDocuments"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: tab.groups.length === 0
            iconName: "document"
            title: "Aucun document enregistré"
        }

        ListView {
            id: list
            objectName: "clientDocumentGroups"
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
                objectName: "clientDocumentGroup" + group.index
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
                            width: 40; height: 40; radius: 20; color: ThemeConfig.palette.indigo
                            AppIcon { objectName: "clientDocumentGroupIcon"; anchors.centerIn: parent; name: ClientFormat.documentIcon(group.modelData.type); size: 20; color: ThemeConfig.palette.white }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label { textFormat: Text.PlainText; objectName: "clientDocumentGroupType"; text: group.modelData.type; font.bold: true; color: ThemeConfig.current.text }
                            Label {
                                textFormat: Text.PlainText
                                objectName: "clientDocumentGroupExpiry"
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
                            objectName: "clientDocument_" + doc.modelData.id
                            Layout.fillWidth: true
                            spacing: 6
                            Rectangle {
                                Layout.fillWidth: true
                                implicitHeight: docRow.implicitHeight + 16
                                radius: 10
                                color: "transparent"
                                border.color: ThemeConfig.current.border
                                RowLayout {
                                    id: docRow
                                    anchors.fill: parent
                                    anchors.margins: 8
                                    spacing: ThemeConfig.spacing.sm
                                    Item {
                                        Layout.preferredWidth: 50; Layout.preferredHeight: 50
                                        Thumbnail { anchors.fill: parent; visible: ImageService.isImage(doc.modelData.filePath); path: doc.modelData.filePath; size: 50; borderRadius: 8 }
                                        PdfThumbnail { visible: !ImageService.isImage(doc.modelData.filePath) }
                                    }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 2
                                        Label {
                                            textFormat: Text.PlainText
                                            objectName: "clientDocumentName"
                                            Layout.fillWidth: true
                                            text: ClientFormat.documentName(doc.modelData.notes, doc.modelData.filePath)
                                            font.bold: true
                                            elide: Text.ElideRight
                                            maximumLineCount: 1
                                            color: ThemeConfig.current.text
                                        }
                                        Label {
                                            textFormat: Text.PlainText
                                            visible: text !== ""
                                            text: FleetFormat.date(doc.modelData.dateExpiration) !== "" ? "Expire le: " + FleetFormat.date(doc.modelData.dateExpiration) : ""
                                            font.pixelSize: ThemeConfig.fontSize.caption
                                            color: ThemeConfig.palette.grey
                                        }
                                    }
                                    AppActionIcon { objectName: "clientDocumentView"; iconName: "visibility"; color: ThemeConfig.palette.indigo; tooltip: "Voir"; tapAction: function() { tab.fullScreen(doc.modelData.filePath) } }
                                    AppActionIcon { objectName: "clientDocumentEdit"; iconName: "edit"; color: ClientFormat.blue(); tooltip: "Modifier"; tapAction: function() { sheet.openEdit(doc.modelData) } }
                                    AppActionIcon {
                                        objectName: "clientDocumentDelete"
                                        iconName: "delete"; color: ThemeConfig.palette.red; tooltip: "Supprimer"
                                        tapAction: function() {
                                            const id = doc.modelData.id
                                            const clientId = tab.client.id
                                            const controller = tab.controller
                                            tab.deleteRequested(function() { controller.removeDocument(id, clientId) })
                                        }
                                    }
                                }
                            }
                            Rectangle {
                                objectName: "clientDocumentNotes"
                                Layout.fillWidth: true
                                visible: ClientFormat.orPlaceholder(doc.modelData.notes, "") !== ""
                                implicitHeight: notesRow.implicitHeight + 16
                                radius: 8
                                color: ThemeConfig.palette.tintedSurface
                                RowLayout {
                                    id: notesRow
                                    anchors.fill: parent
                                    anchors.margins: 8
                                    spacing: 6
                                    AppIcon { Layout.alignment: Qt.AlignTop; name: "document"; size: 14; color: ThemeConfig.palette.indigo }
                                    Label { textFormat: Text.PlainText; Layout.fillWidth: true; wrapMode: Text.Wrap; text: ClientFormat.orPlaceholder(doc.modelData.notes, ""); color: ThemeConfig.palette.darkSlate }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    ClientDocumentSheet {
        id: sheet
        controller: tab.controller
        clientId: tab.client ? tab.client.id : 0
    }
}
