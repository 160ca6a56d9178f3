pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// One required inspection photo above its label. Empty: a camera and a gallery button (the
// departure's tile also takes a photo when tapped elsewhere). Filled: the photo, opened full
// screen when tapped, with a red mark that empties the slot and a green check.
Item {
    id: root

    property string slotKey: ""
    property string label: ""
    // The photo's file URL and path, "" while the slot is empty.
    property string photoUrl: ""
    property string photoFile: ""
    // The return's tile: an add-a-photo mark over "Photos", a fainter border, a smaller label.
    property bool returnStyle: false
    property var takeAction: null
    property var pickAction: null
    property var clearAction: null
    readonly property bool filled: photoUrl !== ""
    // The tile's width, given by the grid (tiles are 1.1 times as wide as high).
    property real tileWidth: 160

    implicitWidth: tileWidth
    implicitHeight: tile.height + ThemeConfig.spacing.xs + caption.implicitHeight

    function run(action) {
        if (typeof action === "function")
            action(root.slotKey)
    }

    AppCard {
        id: tile
        objectName: "photoSlot_" + root.slotKey
        width: root.width
        height: Math.round(root.width / 1.1)
        insets: 0
        borderRadius: 25
        color: ThemeConfig.current.cardColor
        borderColor: root.filled ? ThemeConfig.palette.green
                                 : Qt.alpha(ThemeConfig.palette.slate, root.returnStyle ? 0.25 : 0.5)
        borderWidth: root.filled ? 2 : 1

        Item {
            width: tile.width
            height: tile.height

            // Filled: the photo full screen; empty: the departure's tile takes a photo.
            AbstractButton {
                objectName: "photoSlotOpen_" + root.slotKey
                anchors.fill: parent
                enabled: root.filled || !root.returnStyle
                Accessible.name: root.label
                background: Item {}
                onClicked: {
                    if (root.filled)
                        ImageService.openViewer(root.photoFile, root.label)
                    else
                        root.run(root.takeAction)
                }
            }

            ColumnLayout {
                anchors.centerIn: parent
                visible: !root.filled
                spacing: ThemeConfig.spacing.xs

                AppIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: root.returnStyle ? "image" : "camera"
                    size: 30
                    color: ThemeConfig.palette.slate
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    textFormat: Text.PlainText
                    text: root.returnStyle ? "Photos" : "Prendre photo"
                    color: ThemeConfig.palette.grey
                    font.pixelSize: ThemeConfig.fontSize.small
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: ThemeConfig.spacing.xs
                    AppActionIcon {
                        objectName: "photoSlotCamera_" + root.slotKey
                        iconName: "camera"
                        tooltip: "Appareil photo"
                        tapAction: () => root.run(root.takeAction)
                    }
                    AppActionIcon {
                        objectName: "photoSlotGallery_" + root.slotKey
                        iconName: "image"
                        tooltip: "Galerie"
                        tapAction: () => root.run(root.pickAction)
                    }
                }
            }

            RoundedImage {
                objectName: "photoSlotImage_" + root.slotKey
                anchors.fill: parent
                visible: root.filled
                source: root.photoUrl
                radius: 25
                fillMode: Image.PreserveAspectCrop
            }
            AbstractButton {
                objectName: "photoSlotClear_" + root.slotKey
                visible: root.filled
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 8
                width: 30
                height: 30
                background: Rectangle { radius: width / 2; color: ThemeConfig.palette.red }
                Accessible.name: "Retirer la photo " + root.label
                onClicked: root.run(root.clearAction)
                contentItem: Item {
                    AppIcon { anchors.centerIn: parent; name: "close"; size: 16; color: ThemeConfig.palette.white }
                }
            }
            Rectangle {
                visible: root.filled
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                anchors.margins: 8
                width: 24
                height: 24
                radius: 12
                color: ThemeConfig.palette.green
                AppIcon { anchors.centerIn: parent; name: "check"; size: 14; color: ThemeConfig.palette.white }
            }
        }
    }

    Label {
        id: caption
        anchors.top: tile.bottom
        anchors.topMargin: ThemeConfig.spacing.xs
        width: root.width
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        text: root.label
        elide: Text.ElideRight
        color: ThemeConfig.current.text
        font.weight: Font.Medium
        font.pixelSize: root.returnStyle ? ThemeConfig.fontSize.small : ThemeConfig.fontSize.body
    }
}
