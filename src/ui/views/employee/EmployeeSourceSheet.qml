import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// "Choisir une source": the camera or the gallery. Choosing closes the sheet first, then runs
// the action it was opened with; dismissing it does nothing.
Popup {
    id: root

    // Run with 0 (camera) or 1 (gallery).
    property var chosenAction: null

    function openFor(action) {
        root.chosenAction = action
        root.open()
    }

    function choose(source) {
        const action = root.chosenAction
        root.chosenAction = null
        root.close()
        if (typeof action === "function")
            action(source)
    }

    objectName: "sourceSheet"
    parent: Overlay.overlay
    modal: true
    width: parent ? parent.width : 400
    x: 0
    y: parent ? parent.height - height : 0
    padding: ThemeConfig.spacing.lg
    background: Rectangle {
        color: ThemeConfig.current.cardColor
        radius: 20
        // Square lower corners: the sheet sits on the window's bottom edge.
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 20
            color: ThemeConfig.current.cardColor
        }
    }

    contentItem: ColumnLayout {
        spacing: ThemeConfig.spacing.lg
        Label {
            Layout.alignment: Qt.AlignHCenter
            textFormat: Text.PlainText
            text: "Choisir une source"
            font.bold: true
            font.pixelSize: ThemeConfig.fontSize.subtitle
            color: ThemeConfig.current.text
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            SourceOption { objectName: "sourceCamera"; iconName: "camera"; text: "Appareil photo"; onClicked: root.choose(0) }
            Item { Layout.fillWidth: true }
            SourceOption { objectName: "sourceGallery"; iconName: "photo_library"; text: "Galerie"; onClicked: root.choose(1) }
            Item { Layout.fillWidth: true }
        }
    }

    component SourceOption: AbstractButton {
        id: option
        property string iconName
        implicitWidth: 120
        implicitHeight: optionColumn.implicitHeight + 8
        Accessible.name: option.text
        background: Item {}
        contentItem: ColumnLayout {
            id: optionColumn
            spacing: 4
            AppIcon { Layout.alignment: Qt.AlignHCenter; name: option.iconName; size: 40; color: ThemeConfig.palette.indigo }
            Label {
                Layout.alignment: Qt.AlignHCenter
                textFormat: Text.PlainText
                text: option.text
                font.weight: Font.DemiBold
                color: ThemeConfig.current.text
            }
        }
    }
}
