pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../widgets/app_widgets"
import "../../../widgets/icons"
import "../../../widgets/images"

// The rental edit page: five cards of fields over the save button. Every value comes ready from
// the controller; the page passes edits back.
AppPage {
    id: page
    objectName: "locationEditView"

    required property LocationEditController controller
    readonly property var texts: controller.texts
    // Which date tile the picker writes.
    property string pickTarget: ""

    title: "Modifier le Contrat"
    titleName: "rentalEditTitle"
    backName: "rentalEditBack"
    backAction: () => Navigator.back()

    BusyIndicator {
        objectName: "rentalEditLoading"
        anchors.centerIn: parent
        visible: page.controller.isLoading && !page.controller.isLoaded
        running: visible
    }

    ColumnLayout {
        objectName: "rentalEditLoadError"
        anchors.centerIn: parent
        visible: page.controller.loadFailed && !page.controller.isLoading
        spacing: ThemeConfig.spacing.md
        Label {
            textFormat: Text.PlainText
            text: "Le contrat n'a pas pu être chargé."
            color: ThemeConfig.current.text
        }
        AppButton {
            objectName: "rentalEditRetry"
            Layout.alignment: Qt.AlignHCenter
            label: "Réessayer"
            iconName: "refresh"
            pressAction: () => page.controller.retryLoad()
        }
    }

    AppScrollArea {
        id: form
        objectName: "rentalEditForm"
        anchors.fill: parent
        visible: page.controller.isLoaded
        contentHeight: editFields.implicitHeight

        ColumnLayout {
            id: editFields
            width: Math.min(form.width - 2 * ThemeConfig.spacing.lg, 760)
            x: (form.width - width) / 2
            spacing: ThemeConfig.spacing.md

            Item { Layout.preferredHeight: ThemeConfig.spacing.sm }

            SectionTitle { text: "📅 Dates & Durée" }
            AppCard {
                Layout.fillWidth: true
                insets: ThemeConfig.spacing.sm
                ColumnLayout {
                    width: parent.width
                    spacing: 0
                    EditDateTile { which: "start"; label: "Date de début (Prévue)"; value: page.controller.startDateText; planned: true }
                    EditDateTile { which: "plannedEnd"; label: "Date de fin (Prévue)"; value: page.controller.plannedEndDateText; planned: true }
                    EditDateTile { which: "actualStart"; label: "Date de début (Réelle)"; value: page.controller.actualStartDateText }
                    EditDateTile { which: "actualEnd"; label: "Date de fin (Réelle)"; value: page.controller.actualEndDateText }
                }
            }

            SectionTitle { text: "🚗 État du Véhicule (Départ / Retour)" }
            AppCard {
                Layout.fillWidth: true
                insets: ThemeConfig.spacing.md
                ColumnLayout {
                    width: parent.width
                    spacing: ThemeConfig.spacing.md
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: ThemeConfig.spacing.md
                        Field { key: "kmDepart"; label: "KM Départ"; number: true; errorText: page.controller.kmDepartError }
                        Field { key: "kmRetour"; label: "KM Retour"; number: true }
                    }
                    FuelSlider {
                        objectName: "fuelDepartSlider"
                        title: "⛽ Carburant au départ"
                        value: page.controller.fuelDepart
                        accent: ThemeConfig.palette.indigo
                        onMoved: v => page.controller.setFuelDepart(v)
                    }
                    FuelSlider {
                        objectName: "fuelRetourSlider"
                        title: "⛽ Carburant au retour"
                        value: page.controller.fuelRetour
                        accent: ThemeConfig.palette.amber
                        onMoved: v => page.controller.setFuelRetour(v)
                    }
                }
            }

            SectionTitle { text: "💸 Finances & Ajustements" }
            AppCard {
                Layout.fillWidth: true
                insets: ThemeConfig.spacing.md
                ColumnLayout {
                    width: parent.width
                    spacing: ThemeConfig.spacing.md
                    Field { key: "prixJournalier"; label: "Prix Journalier (DH)"; number: true }
                    Field { key: "fraisSupplementaires"; label: "Frais Supp. (DH)"; number: true }
                    Field { key: "remise"; label: "Remise (DH)"; number: true }
                }
            }

            SectionTitle { text: "🛡️ Garantie & Documents" }
            AppCard {
                Layout.fillWidth: true
                insets: ThemeConfig.spacing.md
                ColumnLayout {
                    width: parent.width
                    spacing: ThemeConfig.spacing.md
                    Field { key: "montantCaution"; label: "Montant Caution (DH)"; number: true }
                    Field { key: "typeCaution"; label: "Type de Caution (Chèque, Empreinte...)" }
                    Field { key: "numeroCaution"; label: "Numéro de Chèque / Réf" }
                    Label { textFormat: Text.PlainText; text: "Photos des garanties"; font.bold: true; color: ThemeConfig.current.text }
                    Rectangle {
                        objectName: "guaranteeEmpty"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 80
                        visible: page.controller.imagesCaution.length === 0 && page.controller.newGuaranteeImages.length === 0
                        color: "transparent"
                        Column {
                            anchors.centerIn: parent
                            AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "broken_image"; color: ThemeConfig.palette.slate }
                            Text { textFormat: Text.PlainText; text: "Aucun document"; color: ThemeConfig.palette.slate; font.pixelSize: ThemeConfig.fontSize.small }
                        }
                    }
                    ListView {
                        objectName: "guaranteeStrip"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 120
                        visible: !guaranteeEmptyShown
                        readonly property bool guaranteeEmptyShown: page.controller.imagesCaution.length === 0 && page.controller.newGuaranteeImages.length === 0
                        orientation: ListView.Horizontal
                        // With nothing to scroll sideways, the wheel over the photos scrolls the page.
                        interactive: contentWidth > width
                        spacing: ThemeConfig.spacing.sm
                        clip: true
                        model: page.controller.guaranteePhotos
                        delegate: Item {
                            id: photoTile
                            required property var modelData
                            width: 120
                            height: 120
                            AbstractButton {
                                objectName: "guaranteePhoto_" + (photoTile.modelData.existing ? "kept_" : "new_") + photoTile.modelData.index
                                anchors.fill: parent
                                Accessible.name: "Photo de garantie"
                                onClicked: ImageService.openViewer(photoTile.modelData.image, "Photo de garantie")
                                background: null
                                contentItem: RoundedImage {
                                    objectName: "guaranteeThumb"
                                    source: photoTile.modelData.source
                                }
                            }
                            AppActionIcon {
                                objectName: "guaranteeRemove_" + (photoTile.modelData.existing ? "kept_" : "new_") + photoTile.modelData.index
                                anchors.top: parent.top
                                anchors.right: parent.right
                                iconName: "close"
                                tooltip: "Retirer la photo"
                                color: ThemeConfig.palette.red
                                tapAction: () => photoTile.modelData.existing ? page.controller.removeExistingImage(photoTile.modelData.index)
                                                                              : page.controller.removeNewFile(photoTile.modelData.index)
                            }
                        }
                    }
                    AppButton {
                        objectName: "guaranteeAdd"
                        Layout.fillWidth: true
                        label: "Ajouter des Photos"
                        iconName: "add"
                        type: AppButton.Outlined
                        pressAction: () => page.controller.pickGuaranteePhotos()
                    }
                }
            }

            SectionTitle { text: "📝 Notes & Observations" }
            AppCard {
                Layout.fillWidth: true
                insets: ThemeConfig.spacing.md
                Field { width: parent.width; key: "notesRetour"; label: "Notes de retour (Dommages, remarques...)"; lines: 3 }
            }

            AppButton {
                objectName: "rentalEditSave"
                Layout.fillWidth: true
                label: "ENREGISTRER LES MODIFICATIONS"
                iconName: "check"
                isLoading: page.controller.isLoading
                pressAction: () => page.controller.save()
            }
            Item { Layout.preferredHeight: ThemeConfig.spacing.xl }
        }
    }

    AppDatePicker {
        id: datePicker
        objectName: "rentalEditDatePicker"
        minimumDate: page.controller.pickerFirstDate()
        maximumDate: page.controller.pickerLastDate()
        onFinished: day => {
            if (day !== null)
                page.controller.pickDate(page.pickTarget, day)
        }
    }

    component SectionTitle: Label {
        textFormat: Text.PlainText
        Layout.leftMargin: 4
        font.bold: true
        font.pixelSize: 16
        color: ThemeConfig.palette.indigo
    }

    component Field: AppTextField {
        id: field
        property string key: ""
        property bool number: false
        property int lines: 1
        objectName: key + "Field"
        Layout.fillWidth: true
        text: page.texts[key] ?? ""
        keyboardType: number ? "number" : "text"
        maxLines: lines
        onEdited: value => page.controller.setFieldText(field.key, value)
    }

    component EditDateTile: ItemDelegate {
        id: tile
        property string which: ""
        property string label: ""
        property string value: ""
        property bool planned: false
        objectName: "dateTile_" + which
        Layout.fillWidth: true
        Accessible.name: label
        onClicked: {
            page.pickTarget = tile.which
            datePicker.openOn(page.controller.pickerInitialDate(tile.which))
        }
        contentItem: RowLayout {
            spacing: ThemeConfig.spacing.md
            AppIcon { name: "calendar"; color: tile.planned ? ThemeConfig.palette.indigo : ThemeConfig.palette.amber }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text { textFormat: Text.PlainText; text: tile.label; color: ThemeConfig.palette.slate; font.pixelSize: ThemeConfig.fontSize.detail }
                Text {
                    objectName: "dateTileValue_" + tile.which
                    textFormat: Text.PlainText
                    text: tile.value
                    color: ThemeConfig.current.text
                    font.bold: true
                    font.pixelSize: ThemeConfig.fontSize.body
                }
            }
            AppIcon { name: "edit"; size: 18; color: ThemeConfig.palette.slate }
        }
    }

    component FuelSlider: ColumnLayout {
        id: fuel
        property string title: ""
        property int value: 0
        property color accent: ThemeConfig.palette.indigo
        signal moved(real value)
        Layout.fillWidth: true
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Text { Layout.fillWidth: true; textFormat: Text.PlainText; text: fuel.title; color: ThemeConfig.current.text }
            Text { textFormat: Text.PlainText; text: fuel.value + "%"; font.bold: true; color: fuel.accent }
        }
        Slider {
            objectName: fuel.objectName + "Control"
            Layout.fillWidth: true
            Accessible.name: fuel.title
            from: 0
            to: 100
            stepSize: 12.5
            snapMode: Slider.SnapAlways
            value: fuel.value
            onMoved: fuel.moved(value)
        }
    }
}
