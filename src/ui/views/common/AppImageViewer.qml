import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen
import "../../widgets/icons"
import "../../widgets/images"

// Full-screen picture, local or from the server, with zoom, pan and a download for server pictures.
AppPage {
    id: root
    objectName: "imageViewerPage"

    // A picked file, a file URL, or a text (server path, address or local path); the bar shows `title`.
    property var image

    readonly property int sourceKind: ImageService.viewerSource(image)
    readonly property bool remote: sourceKind === ImageService.Remote
    readonly property bool canDownload: ImageService.canDownload(image)

    background: Rectangle { color: ThemeConfig.palette.black }

    bar.objectName: "imageViewerBar"
    barColor: ThemeConfig.palette.scrim
    barForeground: ThemeConfig.palette.white
    barDivider: false
    barHeight: 48
    titleSize: ThemeConfig.fontSize.subtitle
    titleWeight: Font.DemiBold
    backName: "imageViewerClose"
    backIcon: "close"
    backLabel: "Fermer"
    backAction: () => Navigator.back()
    barActions: ToolButton {
        objectName: "imageViewerDownload"
        visible: root.canDownload
        Accessible.name: "Télécharger"
        ToolTip.text: "Télécharger"
        ToolTip.visible: hovered
        contentItem: Item { implicitWidth: 24; implicitHeight: 24; AppIcon { anchors.centerIn: parent; name: "download"; size: 22; color: ThemeConfig.palette.white } }
        onClicked: ImageService.openExternally(root.image)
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
