pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/app_widgets"
import "../../../../../widgets/icons"
import "../../../../../widgets/images"

// Adds several documents of one type to a client, or changes one document (type, expiry, notes,
// optional replacement file). Each opening starts from its own values.
Drawer {
    id: sheet
    objectName: "clientDocumentSheet"

    property ClientController controller: null
    property int clientId: 0
    property bool editing: false
    property var document: null
    property string chosenType: "CIN"
    property var expiry: null
    property var files: []
    property var replacement: null
    readonly property var types: [
        { value: "CIN", icon: "badge" }, { value: "Permis", icon: "person" }, { value: "Passport", icon: "language" },
        { value: "RC", icon: "business_center" }, { value: "Contrat", icon: "assignment" }, { value: "Autre", icon: "tune" }
    ]

    function openAdd() {
        sheet.editing = false
        sheet.document = null
        sheet.chosenType = "CIN"
        sheet.expiry = null
        sheet.files = []
        sheet.replacement = null
        notesField.setText("")
        sheet.open()
    }
    function openEdit(doc) {
        sheet.editing = true
        sheet.document = doc
        // A stored type outside the six selects no tile and goes back unchanged.
        sheet.chosenType = doc.typeDocument
        sheet.expiry = doc.dateExpiration ? doc.dateExpiration : null
        sheet.files = []
        sheet.replacement = null
        notesField.setText(ClientFormat.orPlaceholder(doc.notes, ""))
        sheet.open()
    }
    function save() {
        const expiry = sheet.expiry ? sheet.expiry : new Date(NaN)
        sheet.close()
        if (sheet.editing)
            sheet.controller.changeDocument(sheet.document.id, sheet.chosenType, expiry, notesField.text,
                                            sheet.replacement, sheet.clientId)
        else
            sheet.controller.addDocuments(sheet.clientId, sheet.files, sheet.chosenType, expiry, notesField.text)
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
            Rectangle { Layout.alignment: Qt.AlignHCenter; width: 40; height: 4; radius: 2; color: ThemeConfig.current.border }
            Label {
                textFormat: Text.PlainText
                objectName: "clientDocumentSheetTitle"
                text: sheet.editing ? "Modifier le Document" : "Ajouter des Documents"
                font.bold: true
                font.pixelSize: ThemeConfig.fontSize.title
                color: ThemeConfig.current.text
            }
            GridLayout {
                Layout.fillWidth: true
                columns: 3
                Repeater {
                    model: sheet.types
                    Button {
                        id: option
                        required property var modelData
                        objectName: "clientDocumentType_" + option.modelData.value
                        readonly property bool chosen: sheet.chosenType === option.modelData.value
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: 64
                        Accessible.name: option.modelData.value
                        onClicked: sheet.chosenType = option.modelData.value
                        contentItem: ColumnLayout {
                            spacing: 4
                            AppIcon { Layout.alignment: Qt.AlignHCenter; name: option.modelData.icon; size: 20; color: option.chosen ? ThemeConfig.palette.indigo : ThemeConfig.palette.grey }
                            Label { textFormat: Text.PlainText; Layout.alignment: Qt.AlignHCenter; text: option.modelData.value; font.bold: option.chosen; color: option.chosen ? ThemeConfig.palette.indigo : ThemeConfig.current.secondaryText }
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
            AppTextField { id: notesField; objectName: "clientDocumentNotesField"; Layout.fillWidth: true; label: "Commentaires / Notes" }
            ItemDelegate {
                objectName: "clientDocumentExpiry"
                Layout.fillWidth: true
                Accessible.name: "Date d'expiration"
                onClicked: picker.openOn(sheet.expiry ? sheet.expiry : new Date())
                contentItem: RowLayout {
                    AppIcon { name: "calendar"; size: 20; color: ThemeConfig.palette.indigo }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label { textFormat: Text.PlainText; Layout.fillWidth: true; text: "Date d'expiration"; font.pixelSize: ThemeConfig.fontSize.caption; color: ThemeConfig.current.secondaryText }
                        Label {
                            textFormat: Text.PlainText
                            objectName: "clientDocumentExpiryText"
                            Layout.fillWidth: true
                            text: sheet.expiry ? FleetFormat.date(sheet.expiry) : "Non définie"
                            font.bold: true
                            color: ThemeConfig.current.text
                        }
                    }
                }
            }
            // Add: several files, each pick replacing the earlier one; a cancelled pick keeps it.
            AppButton {
                objectName: "clientDocumentPickFiles"
                visible: !sheet.editing
                Layout.fillWidth: true
                type: AppButton.Outlined
                iconName: "upload"
                label: sheet.files.length === 0 ? "Choisir des fichiers" : sheet.files.length + " fichiers sélectionnés"
                pressAction: function() { UploadService.pickFilesFor(true, function(picked) { if (picked.length > 0) sheet.files = picked }) }
            }
            ListView {
                objectName: "clientDocumentPreviews"
                Layout.fillWidth: true
                Layout.preferredHeight: 110
                visible: !sheet.editing && sheet.files.length > 0
                orientation: ListView.Horizontal
                spacing: 8
                clip: true
                model: sheet.files
                ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AlwaysOn }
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
            // Change: one optional replacement file.
            ItemDelegate {
                objectName: "clientDocumentReplace"
                visible: sheet.editing
                Layout.fillWidth: true
                Accessible.name: "Remplacer le fichier (Optionnel)"
                onClicked: UploadService.pickFilesFor(false, function(picked) { if (picked.length > 0) sheet.replacement = picked[0] })
                contentItem: RowLayout {
                    spacing: 8
                    AppIcon { name: "upload"; size: 20; color: sheet.replacement ? ThemeConfig.palette.green : ThemeConfig.palette.indigo }
                    Label {
                        textFormat: Text.PlainText
                        objectName: "clientDocumentReplaceText"
                        Layout.fillWidth: true
                        text: sheet.replacement ? sheet.replacement.name : "Remplacer le fichier (Optionnel)"
                        font.bold: sheet.replacement !== null
                        elide: Text.ElideRight
                        color: ThemeConfig.current.text
                    }
                    AppActionIcon {
                        objectName: "clientDocumentDropReplacement"
                        visible: sheet.replacement !== null
                        iconName: "close"
                        color: ThemeConfig.palette.grey
                        tooltip: "Retirer"
                        tapAction: function() { sheet.replacement = null }
                    }
                }
            }
            AppButton {
                objectName: "clientDocumentSave"
                Layout.fillWidth: true
                isFullWidth: true
                enabled: sheet.editing || sheet.files.length > 0
                label: sheet.editing ? "METTRE À JOUR LE DOCUMENT" : "ENREGISTRER LE DOCUMENT"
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
