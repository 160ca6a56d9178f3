pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen

// The administrator's departure inspection: real hand-over date, mileage and fuel, the five
// required photos and additional ones, notes, the certification and the save. Everything shown
// lives in the controller.
AppPage {
    id: page
    objectName: "etatLieuxStartView"

    required property EtatLieuxStartController controller
    readonly property var photos: controller.photos
    readonly property bool wide: ThemeConfig.isWide(width)
    // The day chosen in the date picker while the time picker is open.
    property var pickedDay: null

    title: "Photos de l'état du véhicule (Etat des Lieux)"
    titleName: "etatLieuxStartTitle"
    barForeground: ThemeConfig.palette.white
    barDivider: false
    backName: "etatLieuxStartBack"
    backAction: () => Navigator.back()
    bar.background: Rectangle {
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: ThemeConfig.palette.indigo }
            GradientStop { position: 1; color: ThemeConfig.palette.violet }
        }
    }
    barActions: ToolButton {
        objectName: "etatLieuxStartBatch"
        Accessible.name: "Tout choisir de la galerie"
        ToolTip.text: "Tout choisir de la galerie"
        ToolTip.visible: hovered
        onClicked: page.controller.pickBatchGallery()
        contentItem: Item {
            implicitWidth: 24
            implicitHeight: 24
            AppIcon { anchors.centerIn: parent; name: "image"; size: 22; color: ThemeConfig.palette.white }
        }
    }

    function _selectDateTime() {
        datePicker.openOn(controller.actualStartDate)
    }

    Rectangle {
        anchors.fill: parent
        color: ThemeConfig.current.background
    }

    AppScrollArea {
        id: scroller
        objectName: "etatLieuxStartScroll"
        anchors.fill: parent
        contentHeight: form.implicitHeight + 2 * ThemeConfig.spacing.lg

        ColumnLayout {
            id: form
            x: (scroller.width - width) / 2
            y: ThemeConfig.spacing.lg
            width: Math.min(scroller.width - 2 * ThemeConfig.spacing.lg, 900)
            spacing: ThemeConfig.spacing.lg

            AppCard {
                objectName: "etatLieuxStartInfo"
                insets: ThemeConfig.spacing.md
                borderRadius: 15
                color: Qt.alpha(ThemeConfig.palette.indigo, 0.08)
                RowLayout {
                    width: parent.width
                    spacing: ThemeConfig.spacing.md
                    AppIcon { name: "info"; size: 22; color: ThemeConfig.palette.indigo }
                    Label {
                        horizontalAlignment: Text.AlignLeft
                        objectName: "etatLieuxStartInfoText"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        text: page.controller.infoText
                        color: ThemeConfig.current.text
                    }
                }
            }

            InspectionDateCard {
                Layout.fillWidth: true
                title: "📅 تاريخ ووقت الاستلام الفعلي"
                dateText: page.controller.actualStartDateText
                caption: "الوقت الفعلي الذي تم فيه تسليم السيارة للعميل."
                tapAction: () => page._selectDateTime()
            }

            SectionLabel { text: "Logistique & Compteur" }
            AppCard {
                insets: ThemeConfig.spacing.lg
                ColumnLayout {
                    width: parent.width
                    spacing: ThemeConfig.spacing.md
                    AppTextField {
                        objectName: "etatLieuxStartKm"
                        Layout.fillWidth: true
                        label: "Kilométrage au départ"
                        prefixIcon: "speed"
                        keyboardType: "number"
                        hint: "Ex: 54200"
                        text: page.controller.kmText
                        changeAction: value => page.controller.kmText = value
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            horizontalAlignment: Text.AlignLeft
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: "⛽ Niveau de Carburant (Départ)"
                            wrapMode: Text.WordWrap
                            color: ThemeConfig.current.text
                        }
                        Label {
                            objectName: "etatLieuxStartFuel"
                            textFormat: Text.PlainText
                            text: page.controller.fuelLevel + "%"
                            font.bold: true
                            color: ThemeConfig.palette.indigo
                        }
                    }
                    InspectionFuelSlider {
                        objectName: "etatLieuxStartFuelSlider"
                        Layout.fillWidth: true
                        level: page.controller.fuelLevel
                        changeAction: value => page.controller.setFuelFromSlider(value)
                    }
                }
            }

            SectionLabel { text: "Photos Requises" }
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
                        slotKey: modelData.key
                        label: modelData.label
                        photoUrl: page.photos.slotUrls[modelData.key]
                        photoFile: page.photos.slotFiles[modelData.key]
                        takeAction: key => page.controller.takePhoto(key)
                        pickAction: key => page.controller.pickPhotoFromGallery(key)
                        clearAction: key => page.controller.clearPhoto(key)
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                SectionLabel { Layout.fillWidth: true; text: "Photos Supplémentaires" }
                AppActionIcon {
                    objectName: "etatLieuxStartExtraCamera"
                    iconName: "camera"
                    tooltip: "Prendre une photo supplémentaire"
                    tapAction: () => page.controller.captureExtraPhoto()
                }
                AppActionIcon {
                    objectName: "etatLieuxStartExtraGallery"
                    iconName: "image"
                    tooltip: "Ajouter depuis la galerie"
                    tapAction: () => page.controller.pickExtraFromGallery()
                }
            }

            Rectangle {
                objectName: "etatLieuxStartNoExtra"
                Layout.fillWidth: true
                Layout.preferredHeight: 100
                visible: page.photos.extraUrls.length === 0
                radius: 12
                color: Qt.alpha(ThemeConfig.palette.slate, 0.06)
                border.color: Qt.alpha(ThemeConfig.palette.slate, 0.3)
                Label {
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: "Aucune photo supplémentaire"
                    color: ThemeConfig.palette.grey
                }
            }
            GridLayout {
                objectName: "etatLieuxStartExtras"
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
                        viewerTitle: "Photo Supplémentaire"
                        removeAction: i => page.controller.removeExtraPhoto(i)
                    }
                }
            }

            AppCard {
                objectName: "etatLieuxStartDiscrepancy"
                visible: page.controller.kmDiscrepancy
                insets: ThemeConfig.spacing.md
                borderRadius: 15
                color: Qt.alpha(ThemeConfig.palette.amber, 0.1)
                borderColor: ThemeConfig.palette.amber
                borderWidth: 1
                RowLayout {
                    width: parent.width
                    spacing: ThemeConfig.spacing.md
                    AppIcon { Layout.alignment: Qt.AlignTop; name: "warning"; size: 26; color: ThemeConfig.palette.amber }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: ThemeConfig.spacing.xs
                        Label {
                            horizontalAlignment: Text.AlignLeft
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: "⚠️ تنبيه: اختلاف في البيانات"
                            font.bold: true
                            color: ThemeConfig.palette.amber
                            wrapMode: Text.WordWrap
                        }
                        Label {
                            horizontalAlignment: Text.AlignLeft
                            objectName: "etatLieuxStartDiscrepancyText"
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: page.controller.discrepancyText
                            color: ThemeConfig.current.text
                            wrapMode: Text.WordWrap
                        }
                        Rectangle { Layout.fillWidth: true; height: 1; color: Qt.alpha(ThemeConfig.palette.amber, 0.4) }
                        Label {
                            horizontalAlignment: Text.AlignLeft
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: "Attention: Kilométrage inférieur au relevé système. Justification obligatoire."
                            font.italic: true
                            color: ThemeConfig.current.text
                            wrapMode: Text.WordWrap
                        }
                    }
                }
            }

            SectionLabel { text: "Notes & Justification" }
            AppTextField {
                objectName: "etatLieuxStartNotes"
                Layout.fillWidth: true
                label: "Notes"
                prefixIcon: "document"
                maxLines: 3
                hint: "Expliquez l'écart ou ajoutez des précisions sur l'état..."
                text: page.controller.notesText
                changeAction: value => page.controller.notesText = value
            }

            AppCard {
                insets: ThemeConfig.spacing.sm
                RowLayout {
                    width: parent.width
                    CheckBox {
                        objectName: "etatLieuxStartCertify"
                        checked: page.controller.isCertified
                        Material.accent: ThemeConfig.palette.indigo
                        Accessible.name: "Je certifie l'exactitude des données saisies."
                        onToggled: page.controller.isCertified = checked
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            horizontalAlignment: Text.AlignLeft
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: "أوافق على صحة البيانات المسجلة"
                            font.bold: true
                            color: ThemeConfig.palette.indigo
                            wrapMode: Text.WordWrap
                        }
                        Label {
                            horizontalAlignment: Text.AlignLeft
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: "Je certifie l'exactitude des données saisies."
                            color: ThemeConfig.current.secondaryText
                            wrapMode: Text.WordWrap
                        }
                    }
                }
            }

            AppButton {
                objectName: "etatLieuxStartSave"
                Layout.fillWidth: true
                isFullWidth: true
                label: "Enregistrer et Terminer"
                iconName: "download"
                enabled: page.controller.canSave && !page.controller.isSubmitting
                pressAction: () => page.controller.save()
            }
        }
    }

    AppUploadOverlay {
        objectName: "etatLieuxStartOverlay"
        progress: page.controller.uploadProgress
        label: page.controller.uploadStatus
    }

    AppDatePicker {
        id: datePicker
        objectName: "etatLieuxStartDatePicker"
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
        objectName: "etatLieuxStartTimePicker"
        language: "fr"
        onFinished: time => {
            if (time !== null && page.pickedDay !== null)
                page.controller.applyPickedDateTime(page.pickedDay, time.hour, time.minute)
            page.pickedDay = null
        }
    }

    // A section's title.
    component SectionLabel: Label {
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        font.bold: true
        font.pixelSize: ThemeConfig.fontSize.subtitle
        color: ThemeConfig.current.text
        wrapMode: Text.WordWrap
    }
}
