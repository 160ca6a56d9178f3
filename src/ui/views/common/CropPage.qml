pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen
import "../../widgets/icons"

// Our crop page: a frame of fixed ratio moved and resized over the picture; "Valider" returns the cut.
AppPage {
    id: root
    objectName: "cropPage"

    property var imageBytes
    property var options

    readonly property color handleColor: options ? options.handleColor : ThemeConfig.palette.indigo
    readonly property alias controller: crop

    background: Rectangle { color: ThemeConfig.palette.black }

    CropController {
        id: crop
        objectName: "cropController"
        imageBytes: root.imageBytes
        aspectRatio: root.options ? root.options.aspectRatio : 1
        lockAspectRatio: root.options ? root.options.lockAspectRatio : true
        // The page closes with the bytes, or with nothing when the cut failed.
        onFinished: (result) => Navigator.back(result)
    }

    title: "Recadrer l'image"
    barColor: ThemeConfig.palette.black
    barForeground: ThemeConfig.palette.white
    barDivider: false
    barHeight: 48
    titleSize: ThemeConfig.fontSize.subtitle
    titleWeight: Font.DemiBold
    backName: "cropBack"
    backAction: () => Navigator.back()
    barActions: [
        BusyIndicator {
            objectName: "cropSpinner"
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            padding: 0
            visible: crop.isCropping
            running: visible
            Material.accent: ThemeConfig.palette.white
        },
        ToolButton {
            objectName: "cropValidate"
            visible: !crop.isCropping
            enabled: crop.valid
            Accessible.name: "Valider"
            ToolTip.text: "Valider"
            ToolTip.visible: hovered
            contentItem: Item { implicitWidth: 24; implicitHeight: 24; AppIcon { anchors.centerIn: parent; name: "check"; size: 24; color: ThemeConfig.palette.white } }
            onClicked: crop.crop()
        }
    ]

    Item {
        id: area
        objectName: "cropArea"
        anchors.fill: parent
        anchors.margins: 16
        // Pixel geometry is the controller's; the picture and frame are drawn where it says.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        onWidthChanged: crop.viewSize = Qt.size(width, height)
        onHeightChanged: crop.viewSize = Qt.size(width, height)
        Component.onCompleted: crop.viewSize = Qt.size(width, height)

        Image {
            x: crop.imageRect.x
            y: crop.imageRect.y
            width: crop.imageRect.width
            height: crop.imageRect.height
            source: crop.imageUrl
            fillMode: Image.Stretch
            autoTransform: true
            asynchronous: true
            smooth: true
        }

        // The dimmed mask around the frame.
        Repeater {
            model: [
                Qt.rect(crop.imageRect.x, crop.imageRect.y, crop.imageRect.width, crop.frameRect.y - crop.imageRect.y),
                Qt.rect(crop.imageRect.x, crop.frameRect.y + crop.frameRect.height, crop.imageRect.width,
                        crop.imageRect.y + crop.imageRect.height - crop.frameRect.y - crop.frameRect.height),
                Qt.rect(crop.imageRect.x, crop.frameRect.y, crop.frameRect.x - crop.imageRect.x, crop.frameRect.height),
                Qt.rect(crop.frameRect.x + crop.frameRect.width, crop.frameRect.y,
                        crop.imageRect.x + crop.imageRect.width - crop.frameRect.x - crop.frameRect.width,
                        crop.frameRect.height)
            ]
            delegate: Rectangle {
                required property rect modelData
                x: modelData.x
                y: modelData.y
                width: Math.max(0, modelData.width)
                height: Math.max(0, modelData.height)
                color: ThemeConfig.palette.scrim
            }
        }

        Rectangle {
            id: frame
            objectName: "cropFrame"
            x: crop.frameRect.x
            y: crop.frameRect.y
            width: crop.frameRect.width
            height: crop.frameRect.height
            color: "transparent"
            border.color: ThemeConfig.palette.white
            border.width: activeFocus ? 3 : 1
            // Tab reaches the frame; the arrows move it (Shift: larger steps).
            activeFocusOnTab: true
            Accessible.role: Accessible.Grip
            Accessible.name: "Cadre de recadrage"
            Accessible.description: "Flèches : déplacer le cadre"
            Keys.onPressed: (event) => {
                // Steps in screen pixels, turned into the picture's pixels.
                const scale = crop.frameRect.width > 0 ? crop.frame.width / crop.frameRect.width : 1
                const step = ((event.modifiers & Qt.ShiftModifier) ? 20 : 4) * scale
                const dx = event.key === Qt.Key_Left ? -step : event.key === Qt.Key_Right ? step : 0
                const dy = event.key === Qt.Key_Up ? -step : event.key === Qt.Key_Down ? step : 0
                if (dx !== 0 || dy !== 0) {
                    crop.moveBy(dx, dy)
                    event.accepted = true
                }
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.SizeAllCursor
                onPressed: (mouse) => { const p = mapToItem(area, mouse.x, mouse.y); crop.startDrag(CropController.Move, p.x, p.y) }
                onPositionChanged: (mouse) => { const p = mapToItem(area, mouse.x, mouse.y); crop.dragTo(p.x, p.y) }
            }
        }

        Repeater {
            model: [
                { handle: CropController.TopLeft, px: 0, py: 0, name: "Coin haut gauche" },
                { handle: CropController.TopRight, px: 1, py: 0, name: "Coin haut droit" },
                { handle: CropController.BottomLeft, px: 0, py: 1, name: "Coin bas gauche" },
                { handle: CropController.BottomRight, px: 1, py: 1, name: "Coin bas droit" }
            ]
            delegate: Item {
                id: corner
                required property var modelData
                objectName: "cropHandle" + corner.modelData.handle
                width: 28
                height: 28
                x: frame.x + corner.modelData.px * frame.width - width / 2
                y: frame.y + corner.modelData.py * frame.height - height / 2
                // Tab reaches each corner; the arrows move it, resizing the frame.
                activeFocusOnTab: true
                Accessible.role: Accessible.Grip
                Accessible.name: corner.modelData.name
                Accessible.description: "Flèches : redimensionner le cadre"
                Keys.onPressed: (event) => {
                    // Steps in screen pixels, turned into the picture's pixels.
                    const scale = crop.frameRect.width > 0 ? crop.frame.width / crop.frameRect.width : 1
                    const step = ((event.modifiers & Qt.ShiftModifier) ? 20 : 4) * scale
                    const dx = event.key === Qt.Key_Left ? -step : event.key === Qt.Key_Right ? step : 0
                    const dy = event.key === Qt.Key_Up ? -step : event.key === Qt.Key_Down ? step : 0
                    if (dx !== 0 || dy !== 0) {
                        crop.resizeBy(corner.modelData.handle, dx, dy)
                        event.accepted = true
                    }
                }

                Rectangle {
                    anchors.centerIn: parent
                    width: corner.activeFocus ? 14 : 8
                    height: width
                    radius: width / 2
                    color: root.handleColor
                    border.width: corner.activeFocus ? 2 : 0
                    border.color: "white"
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: corner.modelData.px === corner.modelData.py ? Qt.SizeFDiagCursor : Qt.SizeBDiagCursor
                    onPressed: (mouse) => { const p = mapToItem(area, mouse.x, mouse.y); crop.startDrag(corner.modelData.handle, p.x, p.y) }
                    onPositionChanged: (mouse) => { const p = mapToItem(area, mouse.x, mouse.y); crop.dragTo(p.x, p.y) }
                }
            }
        }
    }
}
