pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen

// The administrator's return inspection: the contract's recap, the departure photos and the
// extensions, then the real return date, final mileage and fuel, the five return photos,
// additional photos, remarks and the validation. Everything shown lives in the controller.
AppPage {
    id: page
    objectName: "etatLieuxRetourView"

    required property EtatLieuxRetourController controller
    readonly property var photos: controller.photos
    // The day chosen in the date picker while the time picker is open.
    property var pickedDay: null

    title: "Réception (Admin)"
    titleName: "etatLieuxRetourTitle"
    barForeground: ThemeConfig.palette.white
    barDivider: false
    backName: "etatLieuxRetourBack"
    backAction: () => Navigator.back()
    bar.background: Rectangle {
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: ThemeConfig.palette.indigo }
            GradientStop { position: 1; color: ThemeConfig.palette.violet }
        }
    }
    barActions: ToolButton {
        objectName: "etatLieuxRetourBatch"
        Accessible.name: "Sélection groupée (Galerie)"
        ToolTip.text: "Sélection groupée (Galerie)"
        ToolTip.visible: hovered
        onClicked: page.controller.pickBatchGallery()
        contentItem: Item {
            implicitWidth: 24
            implicitHeight: 24
            AppIcon { anchors.centerIn: parent; name: "image"; size: 22; color: ThemeConfig.palette.white }
        }
    }

    function _selectDateTime() {
        datePicker.minimumDate = controller.pickerFirstDate()
        datePicker.maximumDate = controller.pickerLastDate()
        datePicker.openOn(controller.pickerInitialDate())
    }

    function toneColor(tone) {
        return tone === "red" ? ThemeConfig.palette.red
             : tone === "accent" ? ThemeConfig.palette.indigo
             : ThemeConfig.current.text
    }

    Rectangle {
        anchors.fill: parent
        color: ThemeConfig.current.background
    }

    BusyIndicator {
        objectName: "etatLieuxRetourLoading"
        anchors.centerIn: parent
        visible: page.controller.isLoading
        running: visible
    }

    Label {
        objectName: "etatLieuxRetourNotFound"
        anchors.centerIn: parent
        visible: !page.controller.isLoading && !page.controller.hasRental
        textFormat: Text.PlainText
        text: "Contrat introuvable"
        color: ThemeConfig.current.text
        font.pixelSize: ThemeConfig.fontSize.subtitle
    }

    AppScrollArea {
        id: scroller
        objectName: "etatLieuxRetourScroll"
        anchors.fill: parent
        visible: !page.controller.isLoading && page.controller.hasRental
        contentHeight: form.implicitHeight + 2 * ThemeConfig.spacing.lg

        ColumnLayout {
            id: form
            x: (scroller.width - width) / 2
            y: ThemeConfig.spacing.lg
            width: Math.min(scroller.width - 2 * ThemeConfig.spacing.lg, 900)
            spacing: ThemeConfig.spacing.md

            SectionTitle { text: "📝 Récapitulatif du Contrat" }
            AppCard {
                objectName: "etatLieuxRetourSummary"
                insets: ThemeConfig.spacing.md
                borderRadius: 15
                color: Qt.alpha(ThemeConfig.palette.indigo, 0.05)
                ColumnLayout {
                    width: parent.width
                    spacing: 0
                    Repeater {
                        model: page.controller.summaryRows
                        delegate: ColumnLayout {
                            id: summaryRow
                            required property var modelData
                            required property int index
                            Layout.fillWidth: true
                            spacing: 0
                            Rectangle {
                                Layout.fillWidth: true
                                visible: summaryRow.index > 0
                                height: 1
                                color: Qt.alpha(ThemeConfig.palette.slate, 0.15)
                            }
                            RowLayout {
                                objectName: "summaryRow_" + summaryRow.modelData.key
                                Layout.fillWidth: true
                                Layout.topMargin: ThemeConfig.spacing.sm
                                Layout.bottomMargin: ThemeConfig.spacing.sm
                                spacing: ThemeConfig.spacing.sm
                                AppIcon {
                                    name: summaryRow.modelData.icon
                                    size: 18
                                    color: Qt.alpha(ThemeConfig.palette.indigo, 0.6)
                                }
                                Label {
                                    textFormat: Text.PlainText
                                    text: summaryRow.modelData.label
                                    color: ThemeConfig.palette.slate
                                }
                                Item { Layout.fillWidth: true }
                                Label {
                                    objectName: "summaryValue_" + summaryRow.modelData.key
                                    Layout.maximumWidth: form.width * 0.55
                                    horizontalAlignment: Text.AlignRight
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                    text: summaryRow.modelData.value
                                    font.weight: summaryRow.modelData.bold ? Font.Bold : Font.DemiBold
                                    color: page.toneColor(summaryRow.modelData.tone)
                                }
                            }
                        }
                    }
                }
            }

            SectionTitle { text: "📸 Photos d'État (Départ)" }
            Label {
                objectName: "etatLieuxRetourNoDepartPhotos"
                visible: page.controller.departPhotoUrls.length === 0
                textFormat: Text.PlainText
                text: "⚠️ Aucune photo d'état initial trouvée"
                color: ThemeConfig.palette.grey
                font.italic: true
            }
            ListView {
                objectName: "etatLieuxRetourDepartGallery"
                Layout.fillWidth: true
                Layout.preferredHeight: 112
                visible: page.controller.departPhotoUrls.length > 0
                orientation: ListView.Horizontal
                spacing: ThemeConfig.spacing.sm
                clip: true
                model: page.controller.departPhotoUrls
                ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AlwaysOn }
                delegate: Rectangle {
                    id: thumb
                    required property string modelData
                    required property int index
                    width: 100
                    height: 100
                    radius: 12
                    color: "transparent"
                    border.color: Qt.alpha(ThemeConfig.palette.indigo, 0.4)
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: "Photo de Départ " + (thumb.index + 1)
                    Keys.onSpacePressed: ImageService.openViewer(thumb.modelData, "Photo de Départ")
                    Keys.onReturnPressed: ImageService.openViewer(thumb.modelData, "Photo de Départ")
                    RoundedImage {
                        objectName: "departPhoto_" + thumb.index
                        anchors.fill: parent
                        anchors.margins: 1
                        source: thumb.modelData
                        radius: 12
                        fillMode: Image.PreserveAspectCrop
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: ImageService.openViewer(thumb.modelData, "Photo de Départ")
                    }
                }
            }

            SectionTitle {
                visible: page.controller.prolongationRows.length > 0
                text: "⏳ Historique des Prolongations"
            }
            AppCard {
                objectName: "etatLieuxRetourExtensions"
                visible: page.controller.prolongationRows.length > 0
                insets: ThemeConfig.spacing.sm
                ColumnLayout {
                    width: parent.width
                    spacing: ThemeConfig.spacing.xs
                    Repeater {
                        model: page.controller.prolongationRows
                        delegate: RowLayout {
                            id: extension
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: ThemeConfig.spacing.md
                            Rectangle {
                                width: 30
                                height: 30
                                radius: 15
                                color: ThemeConfig.palette.indigo
                                AppIcon { anchors.centerIn: parent; name: "add"; size: 16; color: ThemeConfig.palette.white }
                            }
                            ColumnLayout {
                                spacing: 0
                                Label {
                                    textFormat: Text.PlainText
                                    text: extension.modelData.title
                                    font.bold: true
                                    color: ThemeConfig.current.text
                                }
                                Label {
                                    textFormat: Text.PlainText
                                    text: extension.modelData.subtitle
                                    color: ThemeConfig.current.secondaryText
                                }
                            }
                            Item { Layout.fillWidth: true }
                            Label {
                                textFormat: Text.PlainText
                                text: extension.modelData.date
                                color: ThemeConfig.palette.grey
                            }
                        }
                    }
                }
            }

            InspectionDateCard {
                Layout.fillWidth: true
                Layout.topMargin: ThemeConfig.spacing.sm
                title: "📅 تاريخ ووقت الإرجاع الفعلي"
                dateText: page.controller.actualReturnDateText
                caption: "الوقت الفعلي الذي تم فيه استلام السيارة من العميل."
                tapAction: () => page._selectDateTime()
            }

            SectionTitle { text: "📊 Logistique & Compteur" }
            AppCard {
                insets: ThemeConfig.spacing.lg
                ColumnLayout {
                    width: parent.width
                    spacing: ThemeConfig.spacing.md
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            horizontalAlignment: Text.AlignLeft
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: "Kilométrage Final"
                            color: ThemeConfig.current.text
                        }
                        Label {
                            objectName: "etatLieuxRetourKmDifference"
                            textFormat: Text.PlainText
                            text: page.controller.kmDifferenceText
                            font.bold: true
                            color: ThemeConfig.palette.green
                        }
                    }
                    AppTextField {
                        objectName: "etatLieuxRetourKm"
                        Layout.fillWidth: true
                        prefixIcon: "speed"
                        keyboardType: "number"
                        text: page.controller.kmText
                        changeAction: value => page.controller.kmText = value
                        Accessible.name: "Kilométrage Final"
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: ThemeConfig.spacing.sm
                        Label {
                            horizontalAlignment: Text.AlignLeft
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: "⛽ Niveau de Carburant (Retour)"
                            wrapMode: Text.WordWrap
                            color: ThemeConfig.current.text
                        }
                        Label {
                            objectName: "etatLieuxRetourFuelDifference"
                            visible: page.controller.fuelDifference !== 0
                            textFormat: Text.PlainText
                            text: page.controller.fuelDifferenceText
                            font.bold: true
                            color: page.controller.fuelDifference < 0 ? ThemeConfig.palette.red : ThemeConfig.palette.green
                        }
                        Label {
                            objectName: "etatLieuxRetourFuel"
                            textFormat: Text.PlainText
                            text: page.controller.fuelLevel + "%"
                            font.bold: true
                            color: ThemeConfig.palette.indigo
                        }
                    }
                    InspectionFuelSlider {
                        objectName: "etatLieuxRetourFuelSlider"
                        Layout.fillWidth: true
                        level: page.controller.fuelLevel
                        changeAction: value => page.controller.setFuelFromSlider(value)
                    }
                }
            }

            SectionTitle { text: "📸 Photos d'État (Retour)" }
            GridLayout {
                Layout.fillWidth: true
                columns: 2
                columnSpacing: 15
                rowSpacing: 15
                Repeater {
                    model: [
                        { key: "front", label: "Avant (AV)" },
                        { key: "back", label: "Arrière (AR)" },
                        { key: "right", label: "Côté Droit (D)" },
                        { key: "left", label: "Côté Gauche (G)" },
                        { key: "km", label: "Kilométrage (Compteur)" }
                    ]
                    delegate: InspectionPhotoTile {
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.preferredWidth: (form.width - 15) / 2
                        tileWidth: (form.width - 15) / 2
                        returnStyle: true
                        slotKey: modelData.key
                        label: modelData.label
                        photoUrl: page.photos.slotUrls[modelData.key]
                        photoFile: page.photos.slotFiles[modelData.key]
                        takeAction: key => page.controller.takePhoto(key)
                        pickAction: key => page.controller.pickPhoto(key)
                        clearAction: key => page.controller.clearPhoto(key)
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: ThemeConfig.spacing.sm
                Label {
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: "📷 Photos Additionnelles (Détails/Dommages)"
                    wrapMode: Text.WordWrap
                    font.bold: true
                    color: ThemeConfig.palette.indigo
                }
                AppButton {
                    objectName: "etatLieuxRetourAddExtra"
                    type: AppButton.Outlined
                    label: "Ajouter"
                    iconName: "camera"
                    pressAction: () => page.controller.pickAdditionalPhotos()
                }
            }
            Label {
                objectName: "etatLieuxRetourNoExtra"
                visible: page.photos.extraUrls.length === 0
                textFormat: Text.PlainText
                text: "Aucune photo additionnelle"
                color: ThemeConfig.palette.grey
                font.italic: true
            }
            GridLayout {
                objectName: "etatLieuxRetourExtras"
                Layout.fillWidth: true
                visible: page.photos.extraUrls.length > 0
                columns: 3
                columnSpacing: 10
                rowSpacing: 10
                Repeater {
                    model: page.photos.extraUrls
                    delegate: InspectionExtraTile {
                        required property string modelData
                        Layout.preferredWidth: (form.width - 20) / 3
                        Layout.preferredHeight: (form.width - 20) / 3
                        photoUrl: modelData
                        photoFile: page.photos.extraFiles[index] ?? ""
                        viewerTitle: "Photo Additionnelle"
                        removeAction: i => page.controller.removeAdditionalPhoto(i)
                    }
                }
            }

            SectionTitle { text: "📝 Observations & Remarques" }
            AppCard {
                insets: ThemeConfig.spacing.lg
                AppTextField {
                    objectName: "etatLieuxRetourNotes"
                    width: parent.width
                    label: "Remarques sur l'état général"
                    prefixIcon: "document"
                    maxLines: 3
                    text: page.controller.notesText
                    changeAction: value => page.controller.notesText = value
                }
            }

            AppButton {
                objectName: "etatLieuxRetourSubmit"
                Layout.fillWidth: true
                Layout.topMargin: ThemeConfig.spacing.md
                isFullWidth: true
                label: "Valider & Clôturer"
                iconName: "admin_panel_settings"
                enabled: page.controller.canSubmit && !page.controller.isSubmitting
                pressAction: () => page.controller.submitReturn()
            }
        }
    }

    AppUploadOverlay {
        objectName: "etatLieuxRetourOverlay"
        progress: page.controller.uploadProgress
        label: page.controller.uploadStatus
    }

    AppDatePicker {
        id: datePicker
        objectName: "etatLieuxRetourDatePicker"
        language: "fr"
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
        objectName: "etatLieuxRetourTimePicker"
        language: "fr"
        onFinished: time => {
            if (time !== null && page.pickedDay !== null)
                page.controller.applyPickedDateTime(page.pickedDay, time.hour, time.minute)
            page.pickedDay = null
        }
    }

    // A section's title in bold accent.
    component SectionTitle: Label {
        horizontalAlignment: Text.AlignLeft
        Layout.fillWidth: true
        Layout.bottomMargin: 12 - ThemeConfig.spacing.md
        textFormat: Text.PlainText
        font.bold: true
        font.pixelSize: ThemeConfig.fontSize.subtitle
        color: ThemeConfig.palette.indigo
        wrapMode: Text.WordWrap
    }
}
