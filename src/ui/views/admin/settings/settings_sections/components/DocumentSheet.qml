pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/app_widgets"
import "../../../../../widgets/icons"
import "../../../../../widgets/images"

// Add several car papers at once, or change one paper's type, expiry and notes.
Drawer {
    id: sheet
    objectName: "carDocumentSheet"

    property VoitureController controller: null
    property int carId: 0
    property bool editing: false
    property var document: null
    property string chosenType: "Assurance"
    property var expiry: FleetFormat.daysFromNow(365)
    property var files: []
    readonly property var types: [
        { value: "Assurance", label: "Assurance", icon: "lock" }, { value: "Vignette", label: "Vignette", icon: "receipt" },
        { value: "Carte Grise", label: "Carte Grise", icon: "badge" }, { value: "Visite Technique", label: "Visite Tech.", icon: "chart" },
        { value: "Contrat", label: "Contrat", icon: "assignment" }, { value: "Autre", label: "Autre", icon: "tune" }
    ]

    function openAdd() {
        sheet.editing = false
        sheet.document = null
        sheet.chosenType = "Assurance"
        sheet.expiry = FleetFormat.daysFromNow(365)
        sheet.files = []
        notesField.setText("")
        sheet.open()
    }
    function openEdit(doc) {
        sheet.editing = true
        sheet.document = doc
        sheet.chosenType = doc.typeDocument === "" ? "Autre" : doc.typeDocument
        sheet.expiry = doc.dateExpiration ? doc.dateExpiration : FleetFormat.daysFromNow(365)
        sheet.files = []
        notesField.setText(doc.notes || "")
        sheet.open()
    }
    function save() {
        if (sheet.editing) {
            sheet.close()
            sheet.controller.startUpdateCarDocument(sheet.document.id, sheet.chosenType, sheet.expiry, notesField.text, sheet.carId)
            return
        }
        // Without a file the controller says so and the sheet stays open.
        if (sheet.controller.startUploadCarDocuments(sheet.carId, sheet.files, sheet.chosenType, sheet.expiry, notesField.text))
            sheet.close()
    }

    edge: Qt.BottomEdge
    parent: Overlay.overlay
    width: parent ? parent.width : 400
    height: Math.min(content.implicitHeight + 48, (parent ? parent.height : 800) * 0.95)
    modal: true
    background: Rectangle { color: ThemeConfig.current.cardColor; radius: 24 }

    AppScrollArea {
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.xl
        contentHeight: content.implicitHeight
        clip: true
        ColumnLayout {
            id: content
            width: parent.width
            spacing: ThemeConfig.spacing.md
            Label { textFormat: Text.PlainText; objectName: "documentSheetTitle"; text: sheet.editing ? "Modifier le Document" : "Ajouter des Documents"; font.bold: true; font.pixelSize: ThemeConfig.fontSize.title; color: ThemeConfig.current.text }
            Label { textFormat: Text.PlainText; text: "Type de document"; color: ThemeConfig.current.secondaryText }
            GridLayout {
                Layout.fillWidth: true
                columns: 3
                Repeater {
                    model: sheet.types
                    Button {
                        id: option
                        required property var modelData
                        objectName: "documentType_" + option.modelData.value
                        readonly property bool chosen: sheet.chosenType === option.modelData.value
                        Layout.fillWidth: true
                        Layout.preferredHeight: 64
                        Accessible.name: option.modelData.label
                        onClicked: sheet.chosenType = option.modelData.value
                        contentItem: ColumnLayout {
                            spacing: 4
                            AppIcon { Layout.alignment: Qt.AlignHCenter; name: option.modelData.icon; size: 20; color: option.chosen ? ThemeConfig.palette.indigo : ThemeConfig.palette.grey }
                            Label { textFormat: Text.PlainText; Layout.alignment: Qt.AlignHCenter; text: option.modelData.label; font.bold: option.chosen; color: option.chosen ? ThemeConfig.palette.indigo : ThemeConfig.current.secondaryText }
                        }
                        background: Rectangle {
                            radius: 12
                            color: option.chosen ? ThemeConfig.palette.tintedSurface : "transparent"
                            border.width: option.chosen ? 2 : 1
                            border.color: option.chosen ? ThemeConfig.palette.indigo : ThemeConfig.current.border
                            Behavior on color { ColorAnimation { duration: 200 } }
                        }
                    }
                }
            }
            AppTextField { id: notesField; objectName: "documentNotes"; Layout.fillWidth: true; label: "Commentaires / Notes"; maxLines: 2 }
            ItemDelegate {
                objectName: "documentExpiry"
                Layout.fillWidth: true
                Accessible.name: "Date d'expiration"
                onClicked: picker.openOn(sheet.expiry)
                contentItem: RowLayout {
                    AppIcon { name: "calendar"; size: 20; color: ThemeConfig.palette.indigo }
                    Label { textFormat: Text.PlainText; text: "Date d'expiration"; color: ThemeConfig.current.secondaryText; Layout.fillWidth: true }
                    Label { textFormat: Text.PlainText; objectName: "documentExpiryText"; text: FleetFormat.date(sheet.expiry); font.bold: true; color: ThemeConfig.current.text }
                }
            }
            AppButton {
                objectName: "documentPickFiles"
                visible: !sheet.editing
                Layout.fillWidth: true
                type: AppButton.Secondary
                iconName: "upload"
                label: sheet.files.length === 0 ? "Choisir des fichiers (PDF/Images)" : sheet.files.length + " fichier(s) sélectionné(s)"
                // A new pick replaces the earlier one; a cancelled pick keeps it.
                pressAction: function() { UploadService.pickFilesFor(true, function(picked) { if (picked.length > 0) sheet.files = picked }) }
            }
            ListView {
                Layout.fillWidth: true
                Layout.preferredHeight: 110
                visible: !sheet.editing && sheet.files.length > 0
                orientation: ListView.Horizontal
                spacing: 8
                model: sheet.files
                delegate: PreviewFileItem {
                    id: preview
                    required property var modelData
                    required property int index
                    file: preview.modelData
                    size: 100
                    removeAction: function() {
                        const kept = sheet.files.slice()
                        kept.splice(preview.index, 1)
                        sheet.files = kept
                    }
                }
            }
            AppButton {
                objectName: "documentSave"
                Layout.fillWidth: true
                isFullWidth: true
                label: sheet.editing ? "METTRE À JOUR" : "ENREGISTRER LES DOCUMENTS"
                pressAction: function() { sheet.save() }
            }
        }
    }

    AppDatePicker {
        id: picker
        title: "Date d'expiration"
        minimumDate: FleetFormat.daysFromNow(-3650)
        maximumDate: FleetFormat.daysFromNow(3650)
        onFinished: (day) => { if (day) sheet.expiry = day }
    }
}
