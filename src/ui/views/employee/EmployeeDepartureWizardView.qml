pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen

// The employee's hand-over of a car in five steps: delivery information, mileage and fuel, the
// four sides, damage photos and notes, then the validation. Everything shown lives in the controller.
AppPage {
    id: page
    objectName: "employeeDepartureWizardView"

    required property EmployeeDepartureController controller
    // Slot key -> the photo's address ("" when empty).
    readonly property var photoUrls: controller.photoUrls
    // The day chosen in the date picker while the time picker is open.
    property var pickedDay: null

    title: "Inspection de Livraison (Départ)"
    titleName: "employeeDepartureTitle"
    barForeground: ThemeConfig.palette.white
    barDivider: false
    backName: "employeeDepartureBack"
    backAction: () => Navigator.back()
    bar.background: Rectangle {
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: ThemeConfig.palette.indigo }
            GradientStop { position: 1; color: ThemeConfig.palette.violet }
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
        }
        EmployeeProgressHeader {
            objectName: "departureProgress"
            Layout.fillWidth: true
            titles: ["Infos", "KMs/Carb.", "Photos Ext.", "Dommages", "Validation"]
            currentStep: page.controller.currentStep
        }

        EmployeeWizardSteps {
            objectName: "departureScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: page.controller.currentStep

            // Step 0: delivery information.
            ColumnLayout {
                spacing: ThemeConfig.spacing.lg
                EmployeeStepTitle { text: "1. Informations de Livraison" }
                AppCard {
                    Layout.fillWidth: true
                    insets: ThemeConfig.spacing.lg
                    borderRadius: 16
                    color: Qt.alpha(ThemeConfig.palette.indigo, 0.06)
                    borderColor: Qt.alpha(ThemeConfig.palette.indigo, 0.4)
                    borderWidth: 1
                    ColumnLayout {
                        width: parent.width
                        spacing: ThemeConfig.spacing.sm
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: ThemeConfig.spacing.md
                            AppIcon { name: "calendar"; size: 24; color: ThemeConfig.palette.indigo }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Muted { text: "DÉPART PRÉVU LE" }
                                Label {
                                    objectName: "departurePlannedStart"
                                    Layout.fillWidth: true
                                    horizontalAlignment: Text.AlignLeft
                                    textFormat: Text.PlainText
                                    text: page.controller.plannedStartText
                                    wrapMode: Text.WordWrap
                                    font.bold: true
                                    color: ThemeConfig.current.text
                                }
                            }
                        }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ThemeConfig.current.border }
                        Muted { text: "Contact Client" }
                        RowLayout {
                            Layout.fillWidth: true
                            Label {
                                objectName: "departurePhone"
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignLeft
                                textFormat: Text.PlainText
                                text: page.controller.phoneText
                                font.bold: true
                                font.pixelSize: ThemeConfig.fontSize.title
                                color: ThemeConfig.current.text
                                elide: Text.ElideRight
                                LayoutMirroring.enabled: false
                            }
                            AppButton {
                                objectName: "departureCall"
                                visible: page.controller.canCall
                                label: "Appeler"
                                iconName: "phone"
                                pressAction: () => page.controller.makePhoneCall()
                            }
                        }
                    }
                }
                EmployeeStepTitle { text: "Vérification des documents" }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: ThemeConfig.spacing.md
                    Repeater {
                        model: page.controller.verificationBadges
                        delegate: Rectangle {
                            id: badge
                            required property var modelData
                            objectName: "departureBadge_" + badge.modelData.label
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            implicitHeight: badgeColumn.implicitHeight + 16
                            radius: 10
                            color: Qt.alpha(ThemeConfig.palette.slate, 0.08)
                            ColumnLayout {
                                id: badgeColumn
                                anchors.fill: parent
                                anchors.margins: 8
                                spacing: 2
                                Muted { text: badge.modelData.label }
                                Label {
                                    Layout.fillWidth: true
                                    horizontalAlignment: Text.AlignLeft
                                    textFormat: Text.PlainText
                                    text: badge.modelData.value
                                    font.bold: true
                                    elide: Text.ElideRight
                                    color: ThemeConfig.current.text
                                }
                            }
                        }
                    }
                }
                AppCard {
                    Layout.fillWidth: true
                    insets: ThemeConfig.spacing.md
                    borderRadius: 12
                    color: Qt.alpha(ThemeConfig.palette.amber, 0.1)
                    borderColor: Qt.alpha(ThemeConfig.palette.amber, 0.4)
                    borderWidth: 1
                    RowLayout {
                        width: parent.width
                        spacing: ThemeConfig.spacing.sm
                        AppIcon { name: "info"; size: 20; color: ThemeConfig.palette.amber }
                        Label {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignLeft
                            textFormat: Text.PlainText
                            text: "Veuillez vérifier l'identité du client قبل البدء في عملية المعاينة."
                            wrapMode: Text.WordWrap
                            color: ThemeConfig.current.text
                        }
                    }
                }
                InspectionDateCard {
                    Layout.fillWidth: true
                    title: qsTr("actual_delivery_date")
                    dateText: page.controller.actualStartDateText
                    caption: qsTr("actual_delivery_date_hint")
                    tapAction: () => datePicker.openOn(page.controller.actualStartDate)
                }
            }

            // Step 1: mileage and fuel.
            ColumnLayout {
                spacing: ThemeConfig.spacing.lg
                EmployeeStepTitle { text: "2. Kilométrage & Carburant" }
                AppTextField {
                    objectName: "departureKm"
                    Layout.fillWidth: true
                    label: "Kilométrage (KM)"
                    prefixIcon: "speed"
                    keyboardType: "number"
                    text: page.controller.kmText
                    changeAction: value => page.controller.kmText = value
                }
                EmployeeWarningCard {
                    objectName: "departureKmWarning"
                    visible: page.controller.kmDiscrepancy
                    text: page.controller.discrepancyText
                }
                FuelRow { text: "⛽ Niveau de Carburant" }
                InspectionFuelSlider {
                    objectName: "departureFuelSlider"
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
            }

            // Step 2: the four sides.
            ColumnLayout {
                spacing: ThemeConfig.spacing.lg
                EmployeeStepTitle { text: "3. Photos Extérieures (4 Angles)" }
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

            // Step 3: damage photos and notes.
            ColumnLayout {
                spacing: ThemeConfig.spacing.lg
                EmployeeStepTitle { text: "4. État & Photos Supplémentaires" }
                EmployeeStepTitle { text: "📸 Photos de détails" }
                EmployeeDamageGrid {
                    Layout.fillWidth: true
                    urls: page.controller.extraPhotoUrls
                    files: page.controller.photos.extraFiles
                    removeAction: index => page.controller.removeExtraPhoto(index)
                    addAction: () => sheet.openFor(source => page.controller.addExtraPhoto(source))
                }
                AppTextField {
                    objectName: "departureNotes"
                    Layout.fillWidth: true
                    label: page.controller.notesLabel
                    prefixIcon: "notes"
                    maxLines: 3
                    text: page.controller.notesText
                    changeAction: value => page.controller.notesText = value
                }
            }

            // Step 4: the summary and the certification.
            ColumnLayout {
                spacing: ThemeConfig.spacing.lg
                AppIcon { Layout.alignment: Qt.AlignHCenter; name: "assignment"; size: 56; color: EmployeePalette.emerald }
                EmployeeStepTitle { Layout.alignment: Qt.AlignHCenter; horizontalAlignment: Text.AlignHCenter; text: "Récapitulatif de Départ" }
                AppCard {
                    Layout.fillWidth: true
                    insets: ThemeConfig.spacing.lg
                    borderRadius: 16
                    ColumnLayout {
                        width: parent.width
                        spacing: ThemeConfig.spacing.sm
                        EmployeeSummaryRow { objectName: "summaryKm"; label: "Nouveau KM"; value: page.controller.newKmText }
                        EmployeeSummaryRow { objectName: "summaryFuel"; label: "Carburant"; value: "  " + page.controller.fuelText }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ThemeConfig.current.border }
                        EmployeeSummaryRow { objectName: "summaryPhotos"; label: "Photos prises"; value: "  " + page.controller.photoCountText }
                        EmployeeSummaryRow { objectName: "summaryExtras"; label: "Photos suppl."; value: "  " + page.controller.extraCountText }
                        AppTextField {
                            objectName: "summaryNotes"
                            Layout.fillWidth: true
                            readOnly: true
                            maxLines: 3
                            label: "-------------- Observations --------------"
                            text: page.controller.notesText
                        }
                    }
                }
                AppCard {
                    Layout.fillWidth: true
                    insets: ThemeConfig.spacing.sm
                    color: Qt.alpha(ThemeConfig.palette.indigo, 0.06)
                    RowLayout {
                        width: parent.width
                        CheckBox {
                            objectName: "departureCertify"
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
                            text: "Je certifie que les données et les photos capturées sont conformes à l'état réel du véhicule."
                            wrapMode: Text.WordWrap
                            font.weight: Font.DemiBold
                            color: ThemeConfig.current.text
                        }
                    }
                }
            }
        }

        EmployeeWizardBottomBar {
            objectName: "departureBottomBar"
            Layout.fillWidth: true
            currentStep: page.controller.currentStep
            lastStep: 4
            isCertified: page.controller.isCertified
            isSubmitting: page.controller.isSubmitting
            progressMessage: page.controller.progressMessage
            confirmLabel: "Confirmer la Livraison"
            nextAction: () => page.controller.nextStep()
            backAction: () => page.controller.prevStep()
            confirmAction: () => page.controller.submitDeparture()
        }
    }

    function openSlotSheet(key) {
        sheet.openFor(source => page.controller.pickImage(key, source))
    }

    EmployeeSourceSheet { id: sheet }

    AppDatePicker {
        id: datePicker
        objectName: "departureDatePicker"
        language: "fr"
        minimumDate: page.controller.pickerFirstDate()
        maximumDate: page.controller.pickerLastDate()
        onAboutToShow: maximumDate = page.controller.pickerLastDate()
        onFinished: day => {
            if (day === null)
                return
            page.pickedDay = day
            const current = page.controller.actualStartDate
            timePicker.openAt(current.getHours(), current.getMinutes())
        }
    }

    AppTimePicker {
        id: timePicker
        objectName: "departureTimePicker"
        language: "fr"
        onFinished: time => {
            if (time !== null && page.pickedDay !== null)
                page.controller.applyPickedDateTime(page.pickedDay, time.hour, time.minute)
            page.pickedDay = null
        }
    }

    component Muted: Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignLeft
        textFormat: Text.PlainText
        color: EmployeePalette.slateText
        font.pixelSize: ThemeConfig.fontSize.small
        elide: Text.ElideRight
    }

    component FuelRow: RowLayout {
        id: fuelRow
        property string text
        Layout.fillWidth: true
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            textFormat: Text.PlainText
            text: fuelRow.text
            color: ThemeConfig.current.text
        }
        Label {
            objectName: "departureFuelText"
            textFormat: Text.PlainText
            text: page.controller.fuelText
            font.bold: true
            color: ThemeConfig.palette.indigo
        }
    }

}
