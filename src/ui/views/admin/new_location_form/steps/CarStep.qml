pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// Step 2: the cars free over the chosen dates, filtered by a text and a maximum daily price; a
// car is picked by confirming its daily price.
Item {
    id: step
    objectName: "carStep"
    required property LocationFormController controller
    property var pendingCar: null
    property var detailsCar: null

    function _showCarConfirmation(car) {
        step.controller.prepareCarConfirmation(car)
        step.pendingCar = car
        confirmDialog.open()
    }
    function _showCarDetails(car) {
        step.detailsCar = car
        detailsDialog.open()
    }
    function _showFullScreenImage(path) {
        ImageService.openViewer(path, step.detailsCar ? step.detailsCar.displayName : "")
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        Label {
            textFormat: Text.PlainText
            text: "Véhicules Disponibles"
            font.bold: true
            font.pixelSize: ThemeConfig.fontSize.body + 4
            color: ThemeConfig.current.text
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            AppTextField {
                objectName: "carSearchField"
                Layout.fillWidth: true
                Layout.preferredWidth: 2
                label: "Recherche (Marque, Modèle...)"
                hint: "Ex: Dacia"
                prefixIcon: "search"
                text: step.controller.carSearchCtrl
                Accessible.name: label
                onEdited: (value) => step.controller.carSearchCtrl = value
            }
            AppTextField {
                objectName: "maxPriceField"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "Prix Max (DH)"
                hint: "Ex: 400"
                prefixIcon: "money"
                keyboardType: "number"
                text: step.controller.maxPriceCtrl
                Accessible.name: label
                onEdited: (value) => step.controller.maxPriceCtrl = value
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                visible: step.controller.isLoadingCars
                running: visible
            }
            AppEmptyState {
                objectName: "carEmptyState"
                anchors.fill: parent
                visible: !step.controller.isLoadingCars && step.controller.availableCars.count === 0
                iconName: "car"
                title: "Aucun véhicule disponible"
                subtitle: "Aucune voiture ne correspond à vos critères"
            }
            GridView {
                id: grid
                objectName: "carGrid"
                anchors.fill: parent
                visible: !step.controller.isLoadingCars && step.controller.availableCars.count > 0
                clip: true
                readonly property int columns: Math.max(1, Math.ceil(width / 260))
                cellWidth: width / columns
                cellHeight: 240
                model: step.controller.availableCars
                onContentYChanged: step.controller.carGridScrolled(contentY, contentHeight, height)
                delegate: Item {
                    id: cell
                    required property var item
                    readonly property bool selected: step.controller.selectedCarId !== undefined
                                                     && step.controller.selectedCarId === cell.item.id
                    width: grid.cellWidth
                    height: grid.cellHeight
                    AppCard {
                        anchors.fill: parent
                        anchors.margins: 6
                        insets: 10
                        borderRadius: 14
                        borderWidth: cell.selected ? 3 : 0
                        borderColor: ThemeConfig.palette.indigo
                        accessibleName: cell.item.displayName
                        tapAction: () => step._showCarConfirmation(cell.item)
                        activeFocusOnTab: true
                        Keys.onReturnPressed: step._showCarConfirmation(cell.item)
                        ColumnLayout {
                            width: parent ? parent.width : implicitWidth
                            height: 200
                            spacing: 4
                            RowLayout {
                                Layout.fillWidth: true
                                Label {
                                    textFormat: Text.PlainText
                                    Layout.fillWidth: true
                                    text: cell.item.marque + " " + cell.item.modele
                                    font.bold: true
                                    font.pixelSize: 13
                                    elide: Text.ElideRight
                                    color: ThemeConfig.current.text
                                }
                                ToolButton {
                                    Accessible.name: "Détails du véhicule"
                                    onClicked: step._showCarDetails(cell.item)
                                    contentItem: AppIcon { name: "info"; size: 20; color: ThemeConfig.palette.indigo }
                                }
                            }
                            Rectangle {
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                radius: 10
                                clip: true
                                color: Qt.alpha(ThemeConfig.palette.indigo, 0.06)
                                NetworkImage {
                                    anchors.fill: parent
                                    visible: cell.item.mainImagePath !== undefined && cell.item.mainImagePath !== null
                                    path: visible ? String(cell.item.mainImagePath) : ""
                                }
                                AppIcon {
                                    anchors.centerIn: parent
                                    visible: cell.item.mainImagePath === undefined || cell.item.mainImagePath === null
                                    name: "car"
                                    size: 40
                                    color: ThemeConfig.palette.slate
                                }
                            }
                            Label {
                                textFormat: Text.PlainText
                                text: cell.item.matricule
                                color: ThemeConfig.palette.slate
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                Label {
                                    textFormat: Text.PlainText
                                    Layout.fillWidth: true
                                    text: Math.round(cell.item.prixParJour) + " DH/j"
                                    font.bold: true
                                    color: ThemeConfig.palette.indigo
                                }
                                AppIcon { visible: cell.selected; name: "check"; size: 18; color: ThemeConfig.palette.green }
                            }
                        }
                    }
                }
            }
            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                width: 32
                height: 32
                visible: step.controller.isLoadingMoreCars
                running: visible
            }
        }
        AppCard {
            objectName: "negotiationCard"
            Layout.fillWidth: true
            visible: step.controller.selectedCarId !== undefined
            insets: 12
            borderRadius: 14
            ColumnLayout {
                width: parent ? parent.width : implicitWidth
                spacing: 8
                RowLayout {
                    AppIcon { name: "money"; size: 20; color: ThemeConfig.palette.indigo }
                    Label {
                        textFormat: Text.PlainText
                        text: "Négociation du prix (Passage Direct)"
                        font.bold: true
                        color: ThemeConfig.current.text
                    }
                }
                AppTextField {
                    objectName: "negotiatedPriceField"
                    Layout.fillWidth: true
                    label: "Prix Négocié (DH)"
                    hint: "Prix par jour"
                    prefixIcon: "payments"
                    keyboardType: "number"
                    text: step.controller.priceCtrl
                    errorText: step.controller.negotiatedPrice <= 0 ? "Le prix doit être > 0" : ""
                    Accessible.name: label
                    onEdited: (value) => step.controller.priceCtrl = value
                }
            }
        }
    }

    Dialog {
        id: confirmDialog
        objectName: "carConfirmDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 420, 440)
        modal: true
        padding: 20
        title: "Confirmation du Véhicule"
        background: Rectangle { radius: 16; color: ThemeConfig.current.cardColor }
        contentItem: ColumnLayout {
            spacing: 10
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: step.pendingCar ? "Vous avez choisi la " + step.pendingCar.marque + " " + step.pendingCar.modele
                                        + " (" + step.pendingCar.matricule + ")." : ""
                color: ThemeConfig.current.text
            }
            Label {
                textFormat: Text.PlainText
                text: "Confirmez le prix de la journée:"
                color: ThemeConfig.palette.slate
            }
            AppTextField {
                objectName: "confirmPriceField"
                Layout.fillWidth: true
                label: "Prix Négocié (DH)"
                prefixIcon: "edit"
                keyboardType: "number"
                text: step.controller.priceCtrl
                Accessible.name: label
                onEdited: (value) => step.controller.priceCtrl = value
            }
            RowLayout {
                Layout.fillWidth: true
                AppButton {
                    Layout.fillWidth: true
                    type: AppButton.Outlined
                    label: "Annuler"
                    Accessible.name: label
                    pressAction: () => confirmDialog.close()
                }
                AppButton {
                    objectName: "carConfirmButton"
                    Layout.fillWidth: true
                    label: "Confirmer"
                    Accessible.name: label
                    pressAction: () => {
                        if (step.controller.confirmCar(step.pendingCar))
                            confirmDialog.close()
                    }
                }
            }
        }
    }

    Dialog {
        id: detailsDialog
        objectName: "carDetailsDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 480, 520)
        height: Math.min(parent ? parent.height - 48 : 600, 640)
        modal: true
        padding: 0
        background: Rectangle { radius: 16; color: ThemeConfig.current.cardColor }
        contentItem: ColumnLayout {
            spacing: 0
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 56
                radius: 16
                color: ThemeConfig.palette.indigo
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 16
                    AppIcon { name: "info"; size: 22; color: ThemeConfig.palette.white }
                    Label {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: step.detailsCar ? step.detailsCar.marque + " " + step.detailsCar.modele : ""
                        font.bold: true
                        elide: Text.ElideRight
                        color: ThemeConfig.palette.white
                    }
                }
            }
            Flickable {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentHeight: details.implicitHeight + 32
                ColumnLayout {
                    id: details
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 8
                    readonly property var images: step.detailsCar ? step.detailsCar.images : []
                    readonly property var documents: step.detailsCar ? step.detailsCar.documents : []
                    readonly property var maintenances: step.detailsCar ? step.detailsCar.maintenances : []
                    SectionTitle { Layout.fillWidth: true; title: "🖼️ Galerie Photos" }
                    Label {
                        textFormat: Text.PlainText
                        visible: details.images.length === 0
                        text: "Aucune photo disponible"
                        font.italic: true
                        color: ThemeConfig.palette.slate
                    }
                    Row {
                        spacing: 8
                        visible: details.images.length > 0
                        Repeater {
                            model: details.images
                            delegate: Thumbnail {
                                id: thumb
                                required property var modelData
                                size: 100
                                path: String(thumb.modelData.imagePath)
                                TapHandler { onTapped: step._showFullScreenImage(String(thumb.modelData.imagePath)) }
                            }
                        }
                    }
                    SectionTitle { Layout.fillWidth: true; title: "📄 Documents Techniques" }
                    Label {
                        textFormat: Text.PlainText
                        visible: details.documents.length === 0
                        text: "Aucun document enregistré"
                        font.italic: true
                        color: ThemeConfig.palette.slate
                    }
                    Repeater {
                        model: details.documents
                        delegate: DocStatusRow {
                            required property var modelData
                            Layout.fillWidth: true
                            doc: modelData
                        }
                    }
                    SectionTitle { Layout.fillWidth: true; title: "🔧 Entretien & Maintenance" }
                    Label {
                        textFormat: Text.PlainText
                        visible: details.maintenances.length === 0
                        text: "Aucun historique de maintenance"
                        font.italic: true
                        color: ThemeConfig.palette.slate
                    }
                    MaintStatusRow {
                        Layout.fillWidth: true
                        visible: details.maintenances.length > 0
                        record: details.maintenances.length > 0 ? details.maintenances[0] : null
                    }
                    AppButton {
                        Layout.fillWidth: true
                        label: "FERMER"
                        Accessible.name: label
                        pressAction: () => detailsDialog.close()
                    }
                }
            }
        }
    }
}
