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
                delegate: Loader {
                    id: pageLoader
                    required property string modelData
                    required property int index
                    active: Math.abs(SwipeView.view ? SwipeView.view.currentIndex - index : 0) <= 1
                    sourceComponent: Flickable {
                        contentWidth: width * photo.scale
                        contentHeight: height * photo.scale
                        clip: true
                        Image {
                            id: photo
                            objectName: "pagerPhoto"
                            width: pageLoader.width
                            height: pageLoader.height
                            fillMode: Image.PreserveAspectFit
                            asynchronous: true
                            source: ImageService.normalizeUrl(pageLoader.modelData)
                            PinchHandler { target: photo; minimumScale: 1; maximumScale: 4 }
                        }
                        BusyIndicator { anchors.centerIn: parent; running: photo.status === Image.Loading; visible: running }
                        AppIcon { anchors.centerIn: parent; visible: photo.status === Image.Error; name: "broken_image"; size: 48; color: ThemeConfig.palette.grey }
                    }
                }
            }
        }
    }
}
