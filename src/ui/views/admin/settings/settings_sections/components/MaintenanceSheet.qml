pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/app_widgets"
import "../../../../../widgets/icons"
import "../../../../../widgets/images"

// Record a service or change one: category, type, mileage, cost, notes, dates, attachments.
Drawer {
    id: sheet
    objectName: "maintenanceSheet"

    property VoitureController controller: null
    property int carId: 0
    property var record: null
    readonly property bool editing: sheet.record !== null
    property string category: "Routine"
    property var date: new Date()
    property var nextDate: null
    property var files: []
    property var kept: []

    function openAdd(car) {
        sheet.carId = car.id
        sheet.record = null
        sheet.category = "Routine"
        sheet.date = FleetFormat.daysFromNow(0)
        sheet.nextDate = null
        sheet.files = []
        sheet.kept = []
        typeField.setText("")
        kmField.setText(car.km !== undefined && car.km !== null ? String(car.km) : "")
        costField.setText("")
        descriptionField.setText("")
        nextKmField.setText("")
        sheet.open()
    }
    function openEdit(car, record) {
        sheet.carId = car.id
        sheet.record = record
        sheet.category = record.category
        sheet.date = record.dateMaintenance ? record.dateMaintenance : FleetFormat.daysFromNow(0)
        sheet.nextDate = record.nextMaintenanceDate ? record.nextMaintenanceDate : null
        sheet.files = []
        sheet.kept = record.documents.slice()
        typeField.setText(record.typeMaintenance)
        kmField.setText(String(record.kilometrage))
        costField.setText(FleetFormat.price(record.cout))
        descriptionField.setText(record.description || "")
        nextKmField.setText(record.nextMaintenanceKm !== undefined && record.nextMaintenanceKm !== null ? String(record.nextMaintenanceKm) : "")
        sheet.open()
    }
    // Oil changes fill the next mileage from the company's interval (add sheet only). The field
    // being typed in passes its new text: its own `text` still holds the previous keystroke.
    function calculateNextKm(type, km) {
        if (sheet.editing)
            return
        const next = FleetFormat.nextServiceKm(type, km)
        if (next !== "")
            nextKmField.setText(next)
    }
    function chooseAccident() {
        sheet.category = "Accident"
        sheet.nextDate = null
        nextKmField.setText("")
    }
    function save() {
        const values = { type: typeField.text, km: kmField.text, cost: costField.text, date: sheet.date,
                         category: sheet.category, description: descriptionField.text,
                         nextDate: sheet.nextDate, nextKm: nextKmField.text }
        const record = sheet.editing ? sheet.record.id : 0
        if (sheet.controller.submitMaintenance(sheet.carId, record, values, sheet.kept, sheet.files))
            sheet.close()
    }

    edge: Qt.BottomEdge
    parent: Overlay.overlay
    width: parent ? parent.width : 400
    height: Math.min(content.implicitHeight + 48, (parent ? parent.height : 800) * 0.95)
    modal: true
    background: Rectangle { color: ThemeConfig.current.cardColor; radius: 24 }

    component CategoryOption: Button {
        id: option
        property string iconName: ""
        property bool selected: false
        Layout.fillWidth: true
        Layout.preferredHeight: 70
        Accessible.name: text
        contentItem: ColumnLayout {
            spacing: 4
            AppIcon { Layout.alignment: Qt.AlignHCenter; name: option.iconName; size: 22; color: option.selected ? ThemeConfig.palette.indigo : ThemeConfig.palette.grey }
            Label { textFormat: Text.PlainText; Layout.alignment: Qt.AlignHCenter; text: option.text; font.bold: option.selected; color: option.selected ? ThemeConfig.palette.indigo : ThemeConfig.current.secondaryText }
        }
        background: Rectangle {
            radius: 12
            color: option.selected ? ThemeConfig.palette.tintedSurface : "transparent"
            border.width: option.selected ? 2 : 1
            border.color: option.selected ? ThemeConfig.palette.indigo : ThemeConfig.current.border
            Behavior on color { ColorAnimation { duration: 200 } }
        }
    }

    AppScrollArea {
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.xl
        contentHeight: content.implicitHeight
        clip: true
        ColumnLayout {
            id: content
            width: parent.width
            spacing: ThemeConfig.spacing.md
            Label { textFormat: Text.PlainText; objectName: "maintenanceSheetTitle"; text: sheet.editing ? "Modifier l'Entretien" : "Enregistrer un Entretien"; font.bold: true; font.pixelSize: ThemeConfig.fontSize.title; color: ThemeConfig.current.text }
            RowLayout {
                Layout.fillWidth: true
                CategoryOption { objectName: "maintenanceRoutine"; text: "Routine"; iconName: "schedule"; selected: sheet.category === "Routine"; onClicked: sheet.category = "Routine" }
                CategoryOption { objectName: "maintenanceAccident"; text: "Accident/Panne"; iconName: "warning"; selected: sheet.category === "Accident"; onClicked: sheet.chooseAccident() }
            }
            AppTextField {
                id: typeField
                objectName: "maintenanceType"
                Layout.fillWidth: true
                label: sheet.editing ? "Type d'intervention" : "Type d'intervention (ex: Vidange)"
                changeAction: function(value) { sheet.calculateNextKm(value, kmField.text) }
            }
            RowLayout {
                Layout.fillWidth: true
                AppTextField { id: kmField; objectName: "maintenanceKm"; Layout.fillWidth: true; label: "KM Actuel"; keyboardType: "number"; changeAction: function(value) { sheet.calculateNextKm(typeField.text, value) } }
                AppTextField { id: costField; objectName: "maintenanceCost"; Layout.fillWidth: true; label: "Coût (DH)"; keyboardType: "number" }
            }
            AppTextField { id: descriptionField; objectName: "maintenanceDescription"; Layout.fillWidth: true; label: "Description / Notes"; maxLines: 3 }
            ItemDelegate {
                objectName: "maintenanceDate"
                Layout.fillWidth: true
                Accessible.name: "Date de l'entretien"
                onClicked: datePicker.openOn(sheet.date)
                contentItem: RowLayout {
                    AppIcon { name: "calendar"; size: 20; color: ThemeConfig.palette.indigo }
                    Label { textFormat: Text.PlainText; text: "Date de l'entretien"; color: ThemeConfig.current.secondaryText; Layout.fillWidth: true }
                    Label { textFormat: Text.PlainText; text: FleetFormat.date(sheet.date); font.bold: true; color: ThemeConfig.current.text }
                }
            }
            ColumnLayout {
                objectName: "maintenanceNextPart"
                Layout.fillWidth: true
                visible: sheet.category === "Routine"
                Label { textFormat: Text.PlainText; text: "🛑 Prochain Entretien Prévu"; font.bold: true; color: ThemeConfig.current.text }
                RowLayout {
                    Layout.fillWidth: true
                    ItemDelegate {
                        objectName: "maintenanceNextDate"
                        Layout.fillWidth: true
                        Accessible.name: "Date"
                        onClicked: nextPicker.openOn(sheet.editing && sheet.nextDate ? sheet.nextDate : FleetFormat.daysFromNow(30))
                        contentItem: ColumnLayout {
                            spacing: 0
                            Label { textFormat: Text.PlainText; text: "Date"; color: ThemeConfig.current.secondaryText; font.pixelSize: ThemeConfig.fontSize.caption }
                            Label { textFormat: Text.PlainText; text: sheet.nextDate ? FleetFormat.date(sheet.nextDate) : "Non défini"; font.bold: true; color: ThemeConfig.current.text }
                        }
                    }
                    AppTextField { id: nextKmField; objectName: "maintenanceNextKm"; Layout.fillWidth: true; label: "À (KM)"; keyboardType: "number" }
                }
            }
            Label { textFormat: Text.PlainText; text: sheet.editing ? "Pièces jointes existantes:" : "Pièces jointes (Factures, photos...)"; font.bold: true; color: ThemeConfig.current.text }
            Flow {
                Layout.fillWidth: true
                spacing: 6
                visible: sheet.editing && sheet.kept.length > 0
                Repeater {
                    model: sheet.kept
                    Rectangle {
                        id: keptChip
                        required property string modelData
                        required property int index
                        width: keptRow.implicitWidth + 12; height: 32; radius: 16; color: ThemeConfig.current.fieldFill
                        RowLayout {
                            id: keptRow
                            anchors.centerIn: parent
                            AppIcon { name: ImageService.isImage(keptChip.modelData) ? "image" : "pdf"; size: 16; color: ThemeConfig.palette.indigo }
                            Label { textFormat: Text.PlainText; text: "Fichier"; color: ThemeConfig.current.text }
                            ToolButton {
                                Accessible.name: "Retirer"
                                implicitWidth: 24; implicitHeight: 24; padding: 0
                                onClicked: { const rest = sheet.kept.slice(); rest.splice(keptChip.index, 1); sheet.kept = rest }
                                contentItem: AppIcon { name: "close"; size: 14; color: ThemeConfig.palette.red }
                            }
                        }
                    }
                }
            }
            AppButton {
                objectName: "maintenanceAddFiles"
                Layout.fillWidth: true
                type: AppButton.Secondary
                iconName: "upload"
                label: sheet.editing ? "Ajouter de nouveaux fichiers" : "Ajouter des fichiers"
                pressAction: function() { UploadService.pickFilesFor(true, function(picked) { sheet.files = sheet.files.concat(picked) }) }
            }
            ListView {
                Layout.fillWidth: true
                Layout.preferredHeight: 110
                visible: sheet.files.length > 0
                orientation: ListView.Horizontal
                spacing: 8
                model: sheet.files
                delegate: PreviewFileItem {
                    id: preview
                    required property var modelData
                    required property int index
                    file: preview.modelData
                    size: 100
                    removeAction: function() { const rest = sheet.files.slice(); rest.splice(preview.index, 1); sheet.files = rest }
                }
            }
            AppButton {
                objectName: "maintenanceSave"
                Layout.fillWidth: true
                isFullWidth: true
                label: sheet.editing ? "SAUVEGARDER LES MODIFICATIONS" : "ENREGISTRER L'ENTRETIEN"
                isLoading: sheet.controller ? sheet.controller.isLoading : false
                pressAction: function() { sheet.save() }
            }
        }
    }

    AppDatePicker {
        id: datePicker
        title: "Date de l'entretien"
        minimumDate: FleetFormat.daysFromNow(-3650)
        maximumDate: FleetFormat.daysFromNow(3650)
        onFinished: (day) => { if (day) sheet.date = day }
    }
    AppDatePicker {
        id: nextPicker
        title: "Prochain Entretien"
        minimumDate: FleetFormat.daysFromNow(-3650)
        maximumDate: FleetFormat.daysFromNow(3650)
        onFinished: (day) => { if (day) sheet.nextDate = day }
    }
}
