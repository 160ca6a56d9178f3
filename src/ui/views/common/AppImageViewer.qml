import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen
import "../../widgets/icons"
import "../../widgets/images"

// Full-screen picture, local or from the server, with zoom, pan and a download for server pictures.
Page {
    id: root
    objectName: "imageViewerPage"

    // A picked file, a file URL, or a text (server path, address or local path); the bar shows `title`.
    property var image

    readonly property int sourceKind: ImageService.viewerSource(image)
    readonly property bool remote: sourceKind === ImageService.Remote
    readonly property bool canDownload: ImageService.canDownload(image)

    background: Rectangle { color: ThemeConfig.palette.black }

    header: ToolBar {
        objectName: "imageViewerBar"
        Material.elevation: 0
        Material.foreground: ThemeConfig.palette.white
        background: Rectangle { color: ThemeConfig.palette.scrim }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4

            ToolButton {
                objectName: "imageViewerClose"
                Accessible.name: "Fermer"
                ToolTip.text: "Fermer"
                ToolTip.visible: hovered
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 22; color: ThemeConfig.palette.white } }
                onClicked: Navigator.back()
            }
            Label {
                Layout.fillWidth: true
                text: root.title
                color: ThemeConfig.palette.white
                font.pixelSize: ThemeConfig.fontSize.subtitle
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            ToolButton {
                objectName: "imageViewerDownload"
                visible: root.canDownload
                Accessible.name: "Télécharger"
                ToolTip.text: "Télécharger"
                ToolTip.visible: hovered
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "download"; size: 22; color: ThemeConfig.palette.white } }
                onClicked: ImageService.openExternally(root.image)
            }
        }
    }

    ZoomableImage {
        objectName: "imageViewerZoom"
        anchors.fill: parent
        visible: root.sourceKind !== ImageService.Unknown
        contentMargin: 20
        source: ImageService.viewerImageUrl(root.image)
        errorText: root.remote ? "Erreur de chargement" : ""
    }

    AppIcon {
        objectName: "imageViewerBroken"
        anchors.centerIn: parent
        visible: root.sourceKind === ImageService.Unknown
        name: "broken_image"
        size: 100
        color: ThemeConfig.palette.white
    }

    Keys.onEscapePressed: Navigator.back()
    Component.onCompleted: forceActiveFocus()
}
