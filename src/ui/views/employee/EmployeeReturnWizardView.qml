pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen

// The employee's return of a car in four steps: logistics with the departure photos as a
// reminder, the four sides, damages and notes, then the closing summary. Everything shown lives
// in the controller.
AppPage {
    id: page
    objectName: "employeeReturnWizardView"

    required property EmployeeReturnController controller
    // Slot key -> the photo's address ("" when empty).
    readonly property var photoUrls: controller.photoUrls
    // The day chosen in the date picker while the time picker is open.
    property var pickedDay: null

    title: "Inspection de Réception (Retour)"
    titleName: "employeeReturnTitle"
    barForeground: ThemeConfig.palette.white
    barDivider: false
    backName: "employeeReturnBack"
    backAction: () => Navigator.back()
    bar.background: Rectangle {
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: EmployeePalette.emerald }
            GradientStop { position: 1; color: EmployeePalette.emeraldDark }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: ThemeConfig.current.dark ? EmployeePalette.pageDark : EmployeePalette.pageLight
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: page.controller.hasLocation

        EmployeeInspectionHeader {
            Layout.fillWidth: true
            carTitle: page.controller.carTitle
            plateText: page.controller.plateText
            kmText: page.controller.carKmText
            clientLine: page.controller.clientLine
            cinText: page.controller.clientCinText
        }
        EmployeeProgressHeader {
            objectName: "returnProgress"
            Layout.fillWidth: true
            accent: EmployeePalette.emerald
            titles: ["Logistique", "Photos Retour", "Dommages", "Validation"]
            currentStep: page.controller.currentStep
        }

        EmployeeWizardSteps {
            objectName: "returnScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: page.controller.currentStep

            // Step 0: logistics and the comparison with the departure.
            ColumnLayout {
                spacing: ThemeConfig.spacing.lg
                EmployeeStepTitle { text: "1. Logistique & Comparaison" }
                BusyIndicator {
                    objectName: "returnReminderLoading"
                    Layout.alignment: Qt.AlignHCenter
                    visible: page.controller.isLoading
                    running: visible
                }
                ColumnLayout {
                    objectName: "returnReminder"
                    Layout.fillWidth: true
                    visible: !page.controller.isLoading && page.controller.hasDepartEtat
                    spacing: ThemeConfig.spacing.sm
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        textFormat: Text.PlainText
                        text: "📸 Photos au départ (Rappel) :"
                        color: EmployeePalette.emerald
                        font.bold: true
                    }
                    ListView {
                        objectName: "returnReminderStrip"
                        Layout.fillWidth: true
                        implicitHeight: 100
                        orientation: ListView.Horizontal
                        spacing: ThemeConfig.spacing.sm
                        clip: true
                        model: page.controller.reminderUrls
                        delegate: AbstractButton {
                            id: reminder
                            required property string modelData
                            required property int index
                            objectName: "returnReminderPhoto_" + reminder.index
                            width: 100
                            height: 100
                            Accessible.name: "Photo de Départ " + (reminder.index + 1)
                            onClicked: ImageService.openViewer(reminder.modelData, "Photo de Départ")
                            background: Rectangle { radius: 10; color: ThemeConfig.palette.photoPlaceholder }
                            contentItem: RoundedImage {
                                source: reminder.modelData
                                radius: 10
                                fillMode: Image.PreserveAspectCrop
                            }
                        }
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ThemeConfig.current.border }
                }
                EmployeeWarningCard {
                    objectName: "returnKmWarning"
                    visible: page.controller.kmDiscrepancy
                    text: page.controller.discrepancyText
                }
                AppTextField {
                    objectName: "returnKm"
                    Layout.fillWidth: true
                    label: "Kilométrage Final (KM)"
                    prefixIcon: "speed"
                    keyboardType: "number"
                    hint: page.controller.kmHint
                    text: page.controller.kmText
                    changeAction: value => page.controller.kmText = value
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        textFormat: Text.PlainText
                        text: "⛽ Niveau de Carburant (Retour)"
                        color: ThemeConfig.current.text
                    }
                    Label {
                        objectName: "returnFuelText"
                        textFormat: Text.PlainText
                        text: page.controller.fuelText
                        font.bold: true
                        color: ThemeConfig.palette.indigo
                    }
                }
                InspectionFuelSlider {
                    objectName: "returnFuelSlider"
                    Layout.fillWidth: true
                    level: page.controller.fuelLevel
                    changeAction: value => page.controller.setFuelFromSlider(value)
                }
                EmployeePhotoSlot {
                    Layout.fillWidth: true
                    slotKey: "km"
                    label: "Photo du Compteur"
                    photoUrl: page.photoUrls["km"]
                    openAction: key => page.openSlotSheet(key)
                    clearAction: key => page.controller.clearPhoto(key)
                }
                InspectionDateCard {
                    Layout.fillWidth: true
                    title: qsTr("actual_return_date")
                    dateText: page.controller.actualReturnDateText
                    caption: qsTr("actual_return_date_hint")
                    tapAction: () => datePicker.openOn(page.controller.actualReturnDate)
                }
            }

            // Step 1: the four sides; the gallery button adds damage photos.
            ColumnLayout {
                spacing: ThemeConfig.spacing.lg
                RowLayout {
                    Layout.fillWidth: true
                    EmployeeStepTitle { text: "2. Photos d'État (Retour)" }
                    AppActionIcon {
                        objectName: "returnBatchGallery"
                        iconName: "photo_library"
                        iconSize: 22
                        color: EmployeePalette.emerald
                        tooltip: "Galerie"
                        tapAction: () => page.controller.pickBatchGallery()
                    }
                }
                GridLayout {
                    Layout.fillWidth: true
                    columns: 2
                    columnSpacing: 15
                    rowSpacing: 15
                    Repeater {
                        model: [
                            { key: "front", label: "Avant" },
                            { key: "back", label: "Arrière" },
                            { key: "right", label: "Côté Droit" },
                            { key: "left", label: "Côté Gauche" }
                        ]
                        delegate: EmployeePhotoSlot {
                            required property var modelData
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            slotKey: modelData.key
                            label: modelData.label
                            photoUrl: page.photoUrls[modelData.key]
                            openAction: key => page.openSlotSheet(key)
                            clearAction: key => page.controller.clearPhoto(key)
                        }
                    }
                }
            }

            // Step 2: damages and notes.
            ColumnLayout {
                spacing: ThemeConfig.spacing.lg
                EmployeeStepTitle { text: "3. Nouveaux Dommages & Extras" }
                EmployeeStepTitle { text: "📸 Photos des dégâts" }
                EmployeeDamageGrid {
                    Layout.fillWidth: true
                    urls: page.controller.extraPhotoUrls
                    files: page.controller.photos.extraFiles
                    removeAction: index => page.controller.removeExtraPhoto(index)
                    addAction: () => sheet.openFor(source => page.controller.addExtraPhoto(source))
                }
                AppTextField {
                    objectName: "returnNotes"
                    Layout.fillWidth: true
                    label: page.controller.notesLabel
                    prefixIcon: "notes"
                    maxLines: 4
                    text: page.controller.notesText
                    changeAction: value => page.controller.notesText = value
                }
            }

            // Step 3: closing summary and the certification.
            ColumnLayout {
                spacing: ThemeConfig.spacing.lg
                AppIcon { Layout.alignment: Qt.AlignHCenter; name: "assignment"; size: 56; color: EmployeePalette.emerald }
                EmployeeStepTitle { Layout.alignment: Qt.AlignHCenter; horizontalAlignment: Text.AlignHCenter; text: "Clôture du Contrat" }
                AppCard {
                    Layout.fillWidth: true
                    insets: ThemeConfig.spacing.lg
                    borderRadius: 16
                    ColumnLayout {
                        width: parent.width
                        spacing: ThemeConfig.spacing.sm
                        EmployeeSummaryRow { objectName: "summaryStartKm"; label: "KM Début"; value: page.controller.startKmText }
                        EmployeeSummaryRow { objectName: "summaryReturnKm"; label: "KM Retour"; value: page.controller.returnKmText }
                        EmployeeSummaryRow { objectName: "summaryFuel"; label: "Carburant"; value: page.controller.fuelText }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ThemeConfig.current.border }
                        EmployeeSummaryRow { objectName: "summaryPhotos"; label: "Photos prises"; value: page.controller.photoCountText }
                        EmployeeSummaryRow { objectName: "summaryExtras"; label: "Photos suppl."; value: page.controller.extraCountText }
                    }
                }
                AppCard {
                    Layout.fillWidth: true
                    insets: ThemeConfig.spacing.sm
                    color: Qt.alpha(ThemeConfig.palette.indigo, 0.06)
                    RowLayout {
                        width: parent.width
                        CheckBox {
                            objectName: "returnCertify"
                            checked: page.controller.isCertified
                            Material.accent: ThemeConfig.palette.indigo
                            Accessible.name: certifyText.text
                            onToggled: page.controller.isCertified = checked
                        }
                        Label {
                            id: certifyText
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignLeft
                            textFormat: Text.PlainText
                            text: "Je certifie avoir vérifié l'état complet du véhicule et saisi les informations réelles."
                            wrapMode: Text.WordWrap
                            font.weight: Font.DemiBold
                            color: ThemeConfig.current.text
                        }
                    }
                }
            }
        }

        EmployeeWizardBottomBar {
            objectName: "returnBottomBar"
            Layout.fillWidth: true
            accent: EmployeePalette.emerald
            currentStep: page.controller.currentStep
            lastStep: 3
            isCertified: page.controller.isCertified
            isSubmitting: page.controller.isSubmitting
            progressMessage: page.controller.progressMessage
            confirmLabel: "Confirmer la Réception"
            confirmColor: EmployeePalette.emerald
            nextAction: () => page.controller.nextStep()
            backAction: () => page.controller.prevStep()
            confirmAction: () => page.controller.nextStep()
        }
    }

    function openSlotSheet(key) {
        sheet.openFor(source => page.controller.pickImage(key, source))
    }

    EmployeeSourceSheet { id: sheet }

    AppDatePicker {
        id: datePicker
        objectName: "returnDatePicker"
        language: "fr"
        minimumDate: page.controller.pickerFirstDate()
        maximumDate: page.controller.pickerLastDate()
        onAboutToShow: maximumDate = page.controller.pickerLastDate()
        onFinished: day => {
            if (day === null)
                return
            page.pickedDay = day
            const current = page.controller.actualReturnDate
            timePicker.openAt(current.getHours(), current.getMinutes())
        }
    }

    AppTimePicker {
        id: timePicker
        objectName: "returnTimePicker"
        language: "fr"
        onFinished: time => {
            if (time !== null && page.pickedDay !== null)
                page.controller.applyPickedDateTime(page.pickedDay, time.hour, time.minute)
            page.pickedDay = null
        }
    }

}
