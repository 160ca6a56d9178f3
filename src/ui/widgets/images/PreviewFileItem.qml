import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material.impl
import Zorlen
import "../icons"

// The preview tile of a picked file: the picture itself or a PDF icon, with a red remove badge.
Item {
    id: root

    // A picked file (name and path).
    property var file
    property var removeAction: null

    function remove() {
        const action = root.removeAction
        if (typeof action === "function")
            action()
    }
    property real size: 100

    readonly property bool showsImage: file ? ImageService.isImage(file.name) : false

    implicitWidth: size + 12
    implicitHeight: size
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        id: tile
        objectName: "previewTile"
        anchors.left: parent.left
        width: root.size
        height: root.size
        radius: 15
        color: "transparent"
        border.color: ThemeConfig.palette.photoPlaceholder
        border.width: 1

        LocalThumbnail {
            objectName: "previewImage"
            anchors.centerIn: parent
            visible: root.showsImage
            path: root.showsImage ? root.file.path : ""
            size: root.size - 2
        }

        AppIcon {
            objectName: "previewPdfIcon"
            anchors.centerIn: parent
            visible: !root.showsImage
            name: "pdf"
            size: 40
            color: ThemeConfig.palette.red
        }

        // Remove badge in the top corner.
        Rectangle {
            objectName: "previewRemove"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: 5
            anchors.rightMargin: 5
            width: 20
            height: 20
            radius: 10
            color: ThemeConfig.palette.red
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: "Retirer " + (root.file ? root.file.name : "")
            Accessible.onPressAction: root.remove()

            AppIcon {
                anchors.centerIn: parent
                name: "close"
                size: 12
                color: ThemeConfig.palette.white
            }
            MouseArea {
                anchors.fill: parent
                anchors.margins: -4
                cursorShape: Qt.PointingHandCursor
                onClicked: root.remove()
            }
        }
    }
}
