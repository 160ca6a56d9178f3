pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/app_widgets"
import "../../../../../widgets/icons"
import "../../../../../widgets/images"

// The "Galerie" tab: several photos added at once, the main one starred, full screen, deletion.
Item {
    id: tab
    objectName: "carGalleryTab"
    property var car: null
    property VoitureController controller: null
    readonly property var images: tab.car ? tab.car.images : []
    signal fullScreen(string path)
    signal deleteRequested(var action)

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.lg
        spacing: ThemeConfig.spacing.md

        AppButton {
            objectName: "carAddPhotos"
            label: "Ajout Multiple"
            iconName: "photo_library"
            type: AppButton.Secondary
            // The application's own picker: several images, no PDF. (The toolkit's QML file
            // dialog needs a module that is not always installed, and then fails.)
            pressAction: function() {
                UploadService.pickImagesFor("Ajout Multiple", function(picked) {
                    if (picked.length > 0 && tab.car)
                        tab.controller.startUploadCarImages(tab.car.id, picked)
                })
            }
        }

        AppEmptyState {
            objectName: "carNoPhotos"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: tab.images.length === 0
            iconName: "photo_library"
            title: "Aucune photo disponible"
        }

        GridView {
            id: grid
            objectName: "carPhotoGrid"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: tab.images.length > 0
            clip: true
            readonly property int columns: Math.max(1, Math.ceil(width / 265))
            cellWidth: width / columns
            cellHeight: cellWidth
            model: tab.images
            delegate: Item {
                id: tile
                required property var modelData
                width: grid.cellWidth
                height: grid.cellHeight
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 7.5
                    radius: 14
                    color: ThemeConfig.palette.photoPlaceholder
                    border.width: tile.modelData.isMain ? 3 : 0
                    border.color: ThemeConfig.palette.indigo
                    // The main photo glows indigo.
                    SoftShadow {
                        objectName: "carMainGlow"
                        visible: tile.modelData.isMain
                        color: ThemeConfig.palette.indigo
                        strength: 0.35
                        blur: 16
                        offsetY: 0
                        radius: 14
                    }
                    RoundedImage {
                        anchors.fill: parent
                        anchors.margins: tile.modelData.isMain ? 3 : 0
                        radius: 12
                        source: ImageService.normalizeUrl(tile.modelData.imagePath)
                    }
                    Rectangle {
                        objectName: "carMainBadge"
                        visible: tile.modelData.isMain
                        // Anchored, so the badge and the action buttons swap sides in Arabic.
                        anchors.top: parent.top
                        anchors.left: parent.left
                        anchors.margins: 10
                        width: badgeText.implicitWidth + 14; height: badgeText.implicitHeight + 6
                        radius: 6
                        color: ThemeConfig.palette.indigo
                        Label { id: badgeText; textFormat: Text.PlainText; anchors.centerIn: parent; text: "PRINCIPALE"; color: ThemeConfig.palette.white; font.bold: true; font.pixelSize: ThemeConfig.fontSize.caption }
                    }
                    Row {
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: 8
                        spacing: 6
                        AppActionIcon {
                            objectName: "carPhotoStar"
                            iconName: "star"; iconSize: 16; insets: 6; isDark: true; borderRadius: 50
                            color: tile.modelData.isMain ? ThemeConfig.palette.amber : ThemeConfig.palette.white
                            tooltip: "Image principale"
                            tapAction: function() { tab.controller.startSetAsMainImage(tile.modelData.id, tab.car.id) }
                        }
                        AppActionIcon {
                            objectName: "carPhotoDelete"
                            iconName: "delete"; iconSize: 16; insets: 6; isDark: true; borderRadius: 50
                            color: ThemeConfig.palette.red
                            tooltip: "Supprimer"
                            tapAction: function() {
                                const photo = tile.modelData.id
                                const carId = tab.car.id
                                tab.deleteRequested(function() { tab.controller.startDeleteCarImage(photo, carId) })
                            }
                        }
                    }
                    AppActionIcon {
                        anchors.bottom: parent.bottom
                        anchors.right: parent.right
                        anchors.margins: 8
                        iconName: "fullscreen"; iconSize: 16; insets: 6; isDark: true; borderRadius: 50
                        color: ThemeConfig.palette.white
                        tooltip: "Plein écran"
                        tapAction: function() { tab.fullScreen(tile.modelData.imagePath) }
                    }
                }
            }
        }
    }
}
