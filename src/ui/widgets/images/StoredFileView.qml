import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../icons"

// The full-screen view of a stored file: the zoomable picture of an image, the PDF placeholder
// otherwise; a close cross and a download button that hands the stored path, unchanged, to
// the `download` signal. Shared by the car and client pages.
Popup {
    id: view
    objectName: "storedFileView"

    property string path: ""
    readonly property bool isImage: ImageService.isImage(view.path)

    function show(storedPath) {
        view.path = storedPath
        view.open()
    }
    signal download(string storedPath)

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 800
    height: parent ? parent.height : 600
    modal: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    background: Rectangle { color: ThemeConfig.palette.black }

    contentItem: Item {
        FullScreenViewer {
            objectName: "storedFileImage"
            anchors.fill: parent
            visible: view.isImage
            path: view.isImage ? view.path : ""
        }
        NetworkPDFPlaceholder {
            anchors.centerIn: parent
            visible: !view.isImage
            onDownload: view.download(view.path)
        }
        RowLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: ThemeConfig.spacing.md
            ToolButton {
                objectName: "storedFileClose"
                Accessible.name: "Fermer"
                onClicked: view.close()
                contentItem: AppIcon { name: "close"; size: 30; color: ThemeConfig.palette.white }
            }
            Item { Layout.fillWidth: true }
            ToolButton {
                objectName: "storedFileDownload"
                Accessible.name: "Télécharger"
                onClicked: view.download(view.path)
                contentItem: AppIcon { name: "download"; size: 26; color: ThemeConfig.palette.white }
            }
        }
    }
}
