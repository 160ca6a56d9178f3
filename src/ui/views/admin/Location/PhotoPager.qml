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
                delegate: Flickable {
                    id: pageView
                    required property string modelData
                    required property int index
                    readonly property bool near: SwipeView.isCurrentItem || SwipeView.isNextItem || SwipeView.isPreviousItem
                    objectName: "pagerPage"
                    contentWidth: width * photo.scale
                    contentHeight: height * photo.scale
                    clip: true
                    Image {
                        id: photo
                        objectName: "pagerPhoto"
                        width: pageView.width
                        height: pageView.height
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        source: pageView.near ? ImageService.normalizeUrl(pageView.modelData) : ""
                        PinchHandler { target: photo; minimumScale: 1; maximumScale: 4 }
                    }
                    BusyIndicator { anchors.centerIn: parent; running: photo.status === Image.Loading; visible: running }
                    AppIcon { anchors.centerIn: parent; visible: photo.status === Image.Error; name: "broken_image"; size: 48; color: ThemeConfig.palette.grey }
                }
            }
        }
    }
}
