pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// How the rental came back (planned against actual) and, while it is open, the closing figures
// to correct. The save hands the change map over; the card writes nothing itself.
AppCard {
    id: root
    required property LocationDetailController controller
    readonly property var readings: LocationDetailFormat.returnReadings(controller.currentRental)
    objectName: "editableReturnDataCard"

    ReturnDataEdits { id: edits }
    // Refilled after each load of the rental: what was typed and not saved gives way to it.
    readonly property int loadCount: controller.rentalLoadCount
    onLoadCountChanged: edits.fill(controller.currentRental)
    Component.onCompleted: edits.fill(controller.currentRental)

    function save() {
        root.forceActiveFocus()
        const changes = edits.changes()
        if (edits.error !== "") {
            root.controller.reportError("Erreur de modification", edits.error)
            return
        }
        root.controller.requestSaveEdits(changes)
    }

    component ReadingRow: ColumnLayout {
        id: reading
        property string icon: ""
        property string caption: ""
        property string line: ""
        property string line2: ""
        property string badge: ""
        property color badgeColor: ThemeConfig.palette.indigo
        property real gauge: -1
        property color gaugeColor: ThemeConfig.palette.green
        Layout.fillWidth: true
        spacing: 4
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            AppIcon { name: reading.icon; size: 18; color: ThemeConfig.palette.indigo }
            Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; Layout.fillWidth: true; text: reading.caption; font.pixelSize: 12; color: ThemeConfig.current.secondaryText; elide: Text.ElideRight }
            Rectangle {
                visible: reading.badge !== ""
                implicitWidth: badgeText.implicitWidth + 16
                implicitHeight: badgeText.implicitHeight + 6
                radius: 8
                color: Qt.rgba(reading.badgeColor.r, reading.badgeColor.g, reading.badgeColor.b, 0.12)
                Label { id: badgeText; objectName: "returnBadge"; textFormat: Text.PlainText; anchors.centerIn: parent; text: DisplayFormat.ltrRuns(reading.badge); color: reading.badgeColor; font.bold: true; font.pixelSize: 12 }
            }
            Rectangle {
                visible: reading.gauge >= 0
                implicitWidth: 60
                implicitHeight: 10
                radius: 5
                color: ThemeConfig.current.progressTrack
                Rectangle { width: parent.width * Math.max(0, reading.gauge); height: parent.height; radius: 5; color: reading.gaugeColor }
            }
        }
        Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; Layout.fillWidth: true; text: DisplayFormat.ltrRuns(reading.line); wrapMode: Text.WordWrap; color: ThemeConfig.current.text }
        Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; Layout.fillWidth: true; visible: text !== ""; text: DisplayFormat.ltrRuns(reading.line2); wrapMode: Text.WordWrap; font.bold: true; color: ThemeConfig.current.text }
        Rectangle { Layout.fillWidth: true; height: 1; color: ThemeConfig.current.border }
    }

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 10
        ReadingRow {
            visible: root.readings.actualText !== undefined
            icon: "schedule"
            caption: "Retour - Prévu vs Réel (Date & Heure)"
            line: root.readings.plannedText ?? ""
            line2: root.readings.actualText ?? ""
        }
        ReadingRow {
            visible: root.readings.lengthText !== undefined
            icon: "calendar"
            caption: "Durée du contrat"
            line: root.readings.lengthText ?? ""
            badge: root.readings.gapText ?? ""
            badgeColor: root.readings.gapColor ?? ThemeConfig.palette.indigo
        }
        ReadingRow {
            visible: root.readings.kmText !== undefined
            icon: "dashboard"
            caption: "Kilométrage"
            line: root.readings.kmText ?? ""
            badge: root.readings.kmBadge ?? ""
        }
        ReadingRow {
            visible: root.readings.fuelText !== undefined
            icon: "tune"
            caption: "Carburant"
            line: root.readings.fuelText ?? ""
            gauge: root.readings.fuelLevel ?? -1
            gaugeColor: root.readings.fuelColor ?? ThemeConfig.palette.green
        }
        Rectangle {
            Layout.fillWidth: true
            visible: root.readings.editable === true
            implicitHeight: editBlock.implicitHeight + 32
            radius: 16
            color: Qt.rgba(0.39, 0.4, 0.95, 0.06)
            border.color: Qt.rgba(0.39, 0.4, 0.95, 0.25)
            ColumnLayout {
                id: editBlock
                anchors.fill: parent
                anchors.margins: 16
                spacing: 12
                RowLayout {
                    spacing: 10
                    AppIcon { name: "receipt"; size: 22; color: ThemeConfig.palette.indigo }
                    ColumnLayout {
                        spacing: 2
                        Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; text: AppTranslations.text("closure_financial_adjustments"); font.bold: true; color: ThemeConfig.current.text }
                        Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; Layout.fillWidth: true; text: AppTranslations.text("enter_final_amounts"); wrapMode: Text.WordWrap; font.pixelSize: 12; color: ThemeConfig.current.secondaryText }
                    }
                }
                GridLayout {
                    Layout.fillWidth: true
                    columns: 2
                    columnSpacing: 12
                    rowSpacing: 12
                    AppTextField { objectName: "returnKmField"; Layout.fillWidth: true; label: AppTranslations.text("km_return"); prefixIcon: "speed"; keyboardType: "number"; text: edits.km; changeAction: value => { edits.km = value } }
                    AppTextField { objectName: "returnFuelField"; Layout.fillWidth: true; label: AppTranslations.text("fuel_percent"); prefixIcon: "local_gas_station"; keyboardType: "number"; text: edits.carburant; changeAction: value => { edits.carburant = value } }
                    AppTextField { objectName: "returnFeesField"; Layout.fillWidth: true; label: AppTranslations.text("extra_fees"); keyboardType: "decimal"; text: edits.frais; changeAction: value => { edits.frais = value } }
                    AppTextField { objectName: "returnDiscountField"; Layout.fillWidth: true; label: AppTranslations.text("discount"); keyboardType: "decimal"; text: edits.remise; changeAction: value => { edits.remise = value } }
                }
                AppTextField { objectName: "returnNotesField"; Layout.fillWidth: true; label: AppTranslations.text("return_notes"); hint: AppTranslations.text("return_notes_hint"); maxLines: 3; text: edits.notes; changeAction: value => { edits.notes = value } }
                AppButton {
                    objectName: "returnSaveButton"
                    Layout.fillWidth: true
                    label: AppTranslations.text("save")
                    iconName: "check"
                    pressAction: () => root.save()
                }
            }
        }
    }
}
