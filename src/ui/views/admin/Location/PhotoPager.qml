pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// Photos full screen on black, swiped one by one from the tapped one; pages load as they come near.
Popup {
    id: root
    objectName: "photoPager"
    property var paths: []
    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    background: Rectangle { color: ThemeConfig.palette.black }

    function openAt(list, index) {
        paths = list
        open()
        swipe.setCurrentIndex(index)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        ToolButton {
            objectName: "photoPagerBack"
            Accessible.name: "Retour"
            onClicked: root.close()
            contentItem: Item {
                implicitWidth: 24
                implicitHeight: 24
                AppIcon { anchors.centerIn: parent; name: "arrow_back"; size: 22; color: ThemeConfig.palette.white }
            }
        }
        SwipeView {
            id: swipe
            objectName: "photoSwipe"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            Repeater {
                model: root.paths
                // A page asks for its photo only while it is shown or next to the shown one.
                delegate: Item {
                    id: pageView
                    required property string modelData
                    required property int index
                    readonly property bool near: SwipeView.isCurrentItem || SwipeView.isNextItem || SwipeView.isPreviousItem
                    objectName: "pagerPage"
                    clip: true
                    // Pinch, wheel and Ctrl + / Ctrl - zoom the shown photo; a drag pans it once zoomed.
                    ZoomableImage {
                        id: photo
                        objectName: "pagerPhoto"
                        anchors.fill: parent
                        source: pageView.near ? ImageService.normalizeUrl(pageView.modelData) : ""
                        keyboardZoom: pageView.SwipeView.isCurrentItem && root.opened
                        panWhenFitted: false
                    }
                    AppIcon {
                        anchors.centerIn: parent
                        visible: pageView.near && photo.status === Image.Error
                        name: "broken_image"
                        size: 48
                        color: ThemeConfig.palette.grey
                    }
                }
            }
        }
    }
}
