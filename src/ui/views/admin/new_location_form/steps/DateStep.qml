import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// Step 1: the start and the planned end of the rental, and the number of days they make.
Flickable {
    id: step
    objectName: "dateStep"
    required property LocationFormController controller
    // Which date the picker writes: "start" or "end".
    property string target: ""

    contentHeight: column.implicitHeight + 32
    clip: true

    // The bounds and the first day shown come from the controller.
    function pick(which) {
        step.target = which
        const bounds = step.controller.datePickerBounds(which)
        picker.minimumDate = bounds.first
        picker.maximumDate = bounds.last
        picker.openOn(bounds.initial)
    }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: step.width - 32
        spacing: 16

        SectionTitle { Layout.fillWidth: true; title: "Sélection des Dates" }
        // Side by side, each half the width.
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            DatePickerTile {
                objectName: "startDateTile"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "Date de Début"
                iconName: "login"
                dateText: step.controller.startDate.getTime() ? step.controller.startDateText : ""
                onTapped: step.pick("start")
            }
            DatePickerTile {
                objectName: "endDateTile"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "Date de Fin"
                iconName: "logout"
                dateText: step.controller.plannedEndDate.getTime() ? step.controller.plannedEndDateText : ""
                onTapped: step.pick("end")
            }
        }
        Rectangle {
            id: durationBox
            objectName: "durationSummary"
            Layout.fillWidth: true
            visible: step.controller.startDate.getTime() > 0 && step.controller.plannedEndDate.getTime() > 0
            readonly property bool valid: step.controller.nombreJours > 0
            implicitHeight: summary.implicitHeight + 24
            radius: 12
            color: Qt.alpha(valid ? ThemeConfig.palette.indigo : ThemeConfig.palette.red, 0.1)
            RowLayout {
                id: summary
                anchors.centerIn: parent
                spacing: 8
                AppIcon {
                    name: durationBox.valid ? "calendar" : "warning"
                    size: 20
                    color: durationBox.valid ? ThemeConfig.palette.indigo : ThemeConfig.palette.red
                }
                Label {
                    textFormat: Text.PlainText
                    font.bold: true
                    text: durationBox.valid ? step.controller.nombreJours + " jours de location"
                                              : "La durée doit être d'au moins 1 jour"
                    color: durationBox.valid ? ThemeConfig.palette.indigo : ThemeConfig.palette.red
                }
            }
        }
    }

    AppDatePicker {
        id: picker
        objectName: "wizardDatePicker"
        title: step.target === "start" ? "Date de Début" : "Date de Fin"
        onFinished: (day) => {
            if (!day)
                return
            if (step.target === "start")
                step.controller.startDate = day
            else
                step.controller.plannedEndDate = day
        }
    }
}
