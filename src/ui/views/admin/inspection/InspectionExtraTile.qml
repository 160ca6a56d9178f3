import QtQuick
import QtQuick.Controls
import Zorlen

// One additional photo: a square, cropped, opened full screen when tapped, with a red mark that
// removes it. Its place in the list comes from the model that builds it, so a delegate must not
// declare an index of its own over this one.
Item {
    id: root

    property string photoUrl: ""
    property string photoFile: ""
    property string viewerTitle: ""
    required property int index
    property var removeAction: null

    implicitHeight: width
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: viewerTitle + " " + (index + 1)
    Keys.onSpacePressed: ImageService.openViewer(root.photoFile, root.viewerTitle)
    Keys.onReturnPressed: ImageService.openViewer(root.photoFile, root.viewerTitle)

    RoundedImage {
        anchors.fill: parent
        source: root.photoUrl
        radius: 12
        fillMode: Image.PreserveAspectCrop
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: ImageService.openViewer(root.photoFile, root.viewerTitle)
    }
    AbstractButton {
        objectName: "extraPhotoRemove_" + root.index
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 4
        width: 26
        height: 26
        background: Rectangle { radius: width / 2; color: ThemeConfig.palette.red }
        Accessible.name: "Retirer la photo " + (root.index + 1)
        onClicked: {
            const action = root.removeAction
            if (typeof action === "function")
                action(root.index)
        }
        contentItem: Item {
            AppIcon { anchors.centerIn: parent; name: "close"; size: 14; color: ThemeConfig.palette.white }
        }
    }
}
