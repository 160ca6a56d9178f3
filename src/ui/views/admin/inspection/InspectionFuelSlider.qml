import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zorlen

// The fuel level from 0 to 100 in eight steps; each move hands the value over, cut to a whole
// number by the controller, so an untouched 80 stays until the slider moves.
Slider {
    id: root

    property int level: 0
    property var changeAction: null

    from: 0
    to: 100
    stepSize: 12.5
    snapMode: Slider.SnapAlways
    value: level
    Material.accent: ThemeConfig.palette.indigo
    Accessible.name: "Niveau de Carburant"
    ToolTip.visible: pressed
    ToolTip.text: root.level + "%"

    onMoved: {
        const action = root.changeAction
        if (typeof action === "function")
            action(root.value)
    }
}
