pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// The damage photos in three columns, then a tile that adds one. Every tile is a third of the row,
// however few there are: a lone tile stretched over the row would be as tall as the row is wide.
GridLayout {
    id: root

    property var urls: []
    property var files: []
    property var removeAction: null
    property var addAction: null

    // As wide as the parent layout offers, although no tile asks to fill.
    Layout.maximumWidth: Infinity
    readonly property real tileSize: Math.max(0, (width - (columns - 1) * columnSpacing) / columns)

    columns: 3
    columnSpacing: 10
    rowSpacing: 10

    Repeater {
        model: root.urls
        delegate: InspectionExtraTile {
            required property string modelData
            Layout.preferredWidth: root.tileSize
            Layout.preferredHeight: root.tileSize
            photoUrl: modelData
            photoFile: root.files[index] !== undefined ? root.files[index] : ""
            viewerTitle: "Photo Supplémentaire"
            removeAction: root.removeAction
        }
    }
    AbstractButton {
        objectName: "damageAdd"
        Layout.preferredWidth: root.tileSize
        Layout.preferredHeight: root.tileSize
        Accessible.name: "Ajouter une photo"
        onClicked: {
            const action = root.addAction
            if (typeof action === "function")
                action()
        }
        background: Rectangle {
            radius: 12
            color: Qt.alpha(ThemeConfig.palette.indigo, 0.06)
            border.color: Qt.alpha(ThemeConfig.palette.indigo, 0.3)
        }
        contentItem: Item {
            AppIcon { anchors.centerIn: parent; name: "camera"; size: 28; color: ThemeConfig.palette.indigo }
        }
    }
}
