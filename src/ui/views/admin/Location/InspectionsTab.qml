pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../widgets/app_widgets"
import "../../../widgets/icons"
import "../../../widgets/images"

// The inspection reports of every rental: their photos, and a dialog that edits the photos,
// the notes and the rental's mileage and fuel.
Item {
    id: root
    objectName: "inspectionsTab"

    required property LocationOperationsController controller
    readonly property var listModel: controller.etatDesLieuxList

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.lg
        spacing: ThemeConfig.spacing.md

        AppTextField {
            objectName: "inspectionSearchField"
            Layout.fillWidth: true
            label: "Recherche"
            hint: "Rechercher par client, ou véhicule..."
            prefixIcon: "search"
            text: root.controller.etatDesLieuxSearch
            onEdited: value => root.controller.etatDesLieuxSearch = value
        }

        OperationsPagedList {
            objectName: "inspectionList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: root.listModel
            loading: root.listModel.loading
            loadingMore: root.listModel.loadingMore
            emptyIcon: "camera"
            emptyTitle: "Aucun état des lieux trouvé"
            onScrolled: (y, h, v) => root.listModel.loadMoreIfNeeded(y, h, v)
            onPulled: root.controller.reloadList("etatsDesLieux")
            delegate: AppCard {
                id: card
                required property var item
                required property int index
                readonly property var info: root.controller.inspectionCard(item)
                readonly property color typeColor: info.isDepart ? ThemeConfig.palette.blue : ThemeConfig.palette.green
                objectName: "inspectionCard_" + index
                width: ListView.view ? ListView.view.width : 0
                insets: ThemeConfig.spacing.md
                accessibleName: info.title
                tapAction: () => root.controller.openRental(info.rentalId)

                ColumnLayout {
                    width: card.width - 2 * card.insets
                    spacing: ThemeConfig.spacing.sm

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: ThemeConfig.spacing.md
                        Rectangle {
                            Layout.preferredWidth: 40
                            Layout.preferredHeight: 40
                            radius: 20
                            color: Qt.alpha(card.typeColor, 0.1)
                            AppIcon {
                                anchors.centerIn: parent
                                name: card.info.isDepart ? "logout" : "arrow_back"
                                size: 20
                                color: card.typeColor
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Rectangle {
                                radius: 8
                                Layout.preferredWidth: typeText.implicitWidth + 14
                                Layout.preferredHeight: typeText.implicitHeight + 6
                                color: Qt.alpha(card.typeColor, 0.12)
                                Text {
                                    id: typeText
                                    anchors.centerIn: parent
                                    textFormat: Text.PlainText
                                    text: card.info.typeLabel
                                    font.bold: true
                                    color: card.typeColor
                                    font.pixelSize: ThemeConfig.fontSize.caption
                                }
                            }
                            Text {
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                text: card.info.title
                                font.bold: true
                                elide: Text.ElideRight
                                color: ThemeConfig.current.text
                                font.pixelSize: ThemeConfig.fontSize.body
                            }
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: card.info.client
                        color: ThemeConfig.current.text
                        font.pixelSize: ThemeConfig.fontSize.detail
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: ThemeConfig.spacing.md
                        MetadataItem { iconName: "calendar"; text: card.info.date }
                        MetadataItem { visible: card.info.mileage !== ""; iconName: "dashboard"; text: card.info.mileage }
                        MetadataItem { visible: card.info.fuel !== ""; iconName: "place"; text: card.info.fuel }
                    }
                    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: ThemeConfig.current.border }
                    Row {
                        Layout.alignment: Qt.AlignRight
                        spacing: ThemeConfig.spacing.sm
                        AppActionIcon {
                            objectName: "inspectionContract"
                            iconName: "document"
                            tooltip: "Voir le contrat"
                            color: ThemeConfig.palette.indigo
                            tapAction: () => root.controller.openRental(card.info.rentalId)
                        }
                        AppActionIcon {
                            objectName: "inspectionPhotos"
                            iconName: "visibility"
                            tooltip: "Photos de l'inspection"
                            color: ThemeConfig.palette.indigo
                            tapAction: () => photosSheet.show(card.info.photos)
                        }
                        AppActionIcon {
                            objectName: "inspectionEdit"
                            iconName: "edit"
                            tooltip: "Modifier"
                            color: ThemeConfig.palette.green
                            tapAction: () => editDialog.openFor(card.item, card.info)
                        }
                    }
                }
            }
        }
    }

    // The photos of one report, side by side.
    Popup {
        id: photosSheet
        objectName: "inspectionPhotosSheet"
        property var photos: []
        x: 0
        y: root.height - height
        width: root.width
        height: 280
        modal: true
        padding: ThemeConfig.spacing.lg

        function show(paths) {
            if (!paths || paths.length === 0) {
                ToastService.showInfo("Information", "Aucune photo pour cette inspection")
                return
            }
            photos = paths
            open()
        }

        background: Rectangle { color: ThemeConfig.current.surface; radius: 16 }
        ColumnLayout {
            anchors.fill: parent
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    text: "Photos de l'inspection"
                    font.bold: true
                }
                ToolButton {
                    Accessible.name: "Fermer"
                    icon.source: ""
                    text: "✕"
                    onClicked: photosSheet.close()
                }
            }
            ListView {
                objectName: "inspectionPhotosRow"
                Layout.fillWidth: true
                Layout.preferredHeight: 200
                orientation: ListView.Horizontal
                spacing: 12
                clip: true
                model: photosSheet.photos
                delegate: AbstractButton {
                    id: sheetPhoto
                    required property string modelData
                    width: 200
                    height: 200
                    Accessible.name: "Inspection Photo"
                    onClicked: ImageService.openViewer(sheetPhoto.modelData, "Inspection Photo")
                    contentItem: Thumbnail { path: sheetPhoto.modelData; size: 200 }
                    background: null
                }
            }
        }
    }

    Dialog {
        // Drawn here: the style's own background needs a GPU effect.
        background: Rectangle { radius: 16; color: ThemeConfig.current.surface }
        id: editDialog
        objectName: "inspectionEditDialog"
        property var report: null
        property var kept: []
        property var added: []
        property bool saving: false
        anchors.centerIn: Overlay.overlay
        parent: Overlay.overlay
        width: Math.min(520, Overlay.overlay.width - 32)
        modal: true
        closePolicy: saving ? Popup.NoAutoClose : Popup.CloseOnEscape
        title: "Modifier l'état des lieux #" + (report ? report.id : "")

        // The stack depth under the viewer while it shows a photo, -1 otherwise.
        property int viewerDepth: -1
        property string viewerRoute: ""

        // The viewer is a page, under this modal layer: the dialog steps aside, its edits kept,
        // and comes back when the viewer closes.
        function showPhoto(image, title) {
            viewerDepth = Navigator.depth
            viewerRoute = Navigator.currentRoute
            close()
            ImageService.openViewer(image, title)
        }

        Connections {
            target: root.controller
            function onInspectionPhotosPicked(files) {
                if (editDialog.visible)
                    editDialog.added = editDialog.added.concat(files)
            }
        }

        Connections {
            target: Navigator
            function onDepthChanged() {
                if (editDialog.viewerDepth < 0 || Navigator.depth > editDialog.viewerDepth)
                    return
                const back = Navigator.depth === editDialog.viewerDepth && Navigator.currentRoute === editDialog.viewerRoute
                editDialog.viewerDepth = -1
                // Back from the viewer: the edit goes on; anywhere else it is dropped.
                if (back)
                    editDialog.open()
            }
        }

        function openFor(record, info) {
            report = record
            viewerDepth = -1
            kept = info.photos
            added = []
            saving = false
            mileageField.text = info.mileageValue
            fuelField.text = info.fuelValue
            notesField.text = record.notes ?? ""
            open()
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: ThemeConfig.spacing.sm
            AppTextField {
                id: mileageField
                objectName: "inspectionMileageField"
                Layout.fillWidth: true
                label: "Kilométrage (Compteur)"
                prefixIcon: "speed"
                keyboardType: "number"
                onEdited: value => mileageField.text = value
            }
            AppTextField {
                id: fuelField
                objectName: "inspectionFuelField"
                Layout.fillWidth: true
                label: "Niveau de carburant (%)"
                prefixIcon: "local_gas_station"
                keyboardType: "number"
                onEdited: value => fuelField.text = value
            }
            AppTextField {
                id: notesField
                objectName: "inspectionNotesField"
                Layout.fillWidth: true
                label: "Notes ou Remarques"
                prefixIcon: "notes"
                maxLines: 3
                onEdited: value => notesField.text = value
            }
            Label { textFormat: Text.PlainText; text: "Photos existantes"; font.bold: true }
            Label {
                visible: editDialog.kept.length === 0
                textFormat: Text.PlainText
                text: "Aucune photo existante"
                font.italic: true
                color: ThemeConfig.palette.slate
            }
            Flow {
                Layout.fillWidth: true
                spacing: 10
                Repeater {
                    model: editDialog.kept
                    delegate: Item {
                        id: keptPhoto
                        required property string modelData
                        required property int index
                        width: 80
                        height: 80
                        AbstractButton {
                            objectName: "inspectionKeptPhoto_" + keptPhoto.index
                            anchors.fill: parent
                            Accessible.name: "Photo Inspection"
                            onClicked: editDialog.showPhoto(keptPhoto.modelData, "Photo Inspection")
                            contentItem: Thumbnail { path: keptPhoto.modelData; size: 80 }
                            background: null
                        }
                        AppActionIcon {
                            objectName: "inspectionRemovePhoto_" + keptPhoto.index
                            anchors.top: parent.top
                            anchors.right: parent.right
                            iconName: "close"
                            tooltip: "Retirer la photo"
                            color: ThemeConfig.palette.red
                            tapAction: () => {
                                const copy = editDialog.kept.slice()
                                copy.splice(keptPhoto.index, 1)
                                editDialog.kept = copy
                            }
                        }
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: "Nouvelles photos"; font.bold: true }
                AppButton {
                    objectName: "inspectionAddPhotos"
                    label: "Ajouter"
                    iconName: "add"
                    type: AppButton.Text
                    pressAction: () => root.controller.pickInspectionPhotos()
                }
            }
            Flow {
                Layout.fillWidth: true
                spacing: 10
                Repeater {
                    model: editDialog.added.length
                    delegate: Item {
                        id: newPhoto
                        required property int index
                        readonly property var file: editDialog.added[index]
                        width: 80
                        height: 80
                        // The picked file itself, from the disk, until the save uploads it.
                        AbstractButton {
                            objectName: "inspectionNewPhoto_" + newPhoto.index
                            anchors.fill: parent
                            Accessible.name: "Nouvelle Photo"
                            onClicked: editDialog.showPhoto(newPhoto.file, "Nouvelle Photo")
                            contentItem: LocalThumbnail { path: newPhoto.file ? newPhoto.file.path : ""; size: 80; radius: 8 }
                            background: null
                        }
                        AppActionIcon {
                            objectName: "inspectionRemoveNewPhoto_" + newPhoto.index
                            anchors.top: parent.top
                            anchors.right: parent.right
                            iconName: "close"
                            tooltip: "Retirer la photo"
                            color: ThemeConfig.palette.red
                            tapAction: () => {
                                const copy = editDialog.added.slice()
                                copy.splice(newPhoto.index, 1)
                                editDialog.added = copy
                            }
                        }
                    }
                }
            }
        }
        footer: DialogButtonBox {
            BusyIndicator { visible: editDialog.saving; running: visible }
            Button {
                visible: !editDialog.saving
                text: "Annuler"
                Accessible.name: text
                onClicked: editDialog.close()
            }
            Button {
                objectName: "inspectionSave"
                visible: !editDialog.saving
                text: "Enregistrer"
                Accessible.name: text
                onClicked: {
                    editDialog.saving = true
                    root.controller.submitInspectionEdit(editDialog.report, editDialog.kept, fuelField.text, editDialog.added,
                                                         mileageField.text, notesField.text, () => editDialog.close())
                }
            }
        }
    }
}
