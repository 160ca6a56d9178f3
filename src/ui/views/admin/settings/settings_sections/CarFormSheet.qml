import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen
import "../../../../widgets/app_widgets"
import "../../../../widgets/icons"

// The car form sheet: create after resetForm, edit after editCar; a successful save closes it.
Drawer {
    id: sheet
    objectName: "carFormSheet"

    required property VoitureController controller
    /// Fixed when the sheet opens: editing a car or creating one.
    property bool editing: false

    edge: Qt.BottomEdge
    width: parent ? parent.width : 400
    height: Math.min(content.implicitHeight + 48, (parent ? parent.height : 800) * 0.95)
    parent: Overlay.overlay
    modal: true
    background: Rectangle {
        color: ThemeConfig.current.cardColor
        radius: 24
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 24; color: parent.color }
    }

    onAboutToShow: sheet.editing = sheet.controller.editedCar !== undefined && sheet.controller.editedCar !== null

    Connections {
        target: sheet.controller
        function onCarSaved() { sheet.close() }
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

            Label {
                textFormat: Text.PlainText
                objectName: "carFormTitle"
                text: sheet.editing ? "Modifier le Véhicule" : "Nouveau Véhicule"
                font.bold: true
                font.pixelSize: ThemeConfig.fontSize.title
                color: ThemeConfig.current.text
            }
            AppTextField {
                objectName: "carFormMatricule"
                Layout.fillWidth: true
                label: "Matricule"
                text: sheet.controller.matricule
                changeAction: function(value) { sheet.controller.matricule = value }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: ThemeConfig.spacing.sm
                AppTextField {
                    objectName: "carFormMarque"
                    Layout.fillWidth: true
                    label: "Marque"
                    text: sheet.controller.marque
                    changeAction: function(value) { sheet.controller.marque = value }
                }
                AppTextField {
                    objectName: "carFormModele"
                    Layout.fillWidth: true
                    label: "Modèle"
                    text: sheet.controller.modele
                    changeAction: function(value) { sheet.controller.modele = value }
                }
            }
            AppTextField {
                objectName: "carFormPrix"
                Layout.fillWidth: true
                label: "Prix par jour (DH)"
                keyboardType: "number"
                text: sheet.controller.prix
                changeAction: function(value) { sheet.controller.prix = value }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: rentRow.implicitHeight + 24
                radius: 12
                color: ThemeConfig.current.fieldFill
                RowLayout {
                    id: rentRow
                    anchors.fill: parent
                    anchors.margins: 12
                    AppIcon { name: "key"; size: 22; color: ThemeConfig.palette.indigo }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label { textFormat: Text.PlainText; text: "Permis de location"; font.bold: true; color: ThemeConfig.current.text }
                        Label { textFormat: Text.PlainText; text: "Visibilité dans la flotte"; color: ThemeConfig.current.secondaryText; font.pixelSize: ThemeConfig.fontSize.small }
                    }
                    Switch {
                        objectName: "carFormRentable"
                        Accessible.name: "Permis de location"
                        checked: sheet.controller.isRentable
                        onToggled: sheet.controller.isRentable = checked
                    }
                }
            }
            AppButton {
                objectName: "carFormSave"
                Layout.fillWidth: true
                label: "ENREGISTRER"
                isFullWidth: true
                isLoading: sheet.controller.isSaving
                pressAction: function() { sheet.controller.save() }
            }
        }
    }
}
