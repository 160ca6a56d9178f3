import QtQuick
import QtQuick.Controls

// Shows one step at a time; a new step fades in while sliding from 5 % to the right.
StackView {
    id: switcher
    objectName: "pageTransitionSwitcher"
    property Component view: null
    property int key: -1

    property bool _ready: false

    clip: true
    // A new step is a new view (each step has its own component).
    onViewChanged: if (switcher._ready && switcher.view) switcher.replace(null, switcher.view)
    Component.onCompleted: {
        if (switcher.view)
            switcher.push(switcher.view, {}, StackView.Immediate)
        switcher._ready = true
    }

    replaceEnter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 400; easing.type: Easing.OutCubic }
            NumberAnimation { property: "x"; from: switcher.width * 0.05; to: 0; duration: 400; easing.type: Easing.OutCubic }
        }
    }
    replaceExit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 400; easing.type: Easing.InCubic }
            NumberAnimation { property: "x"; from: 0; to: switcher.width * 0.05; duration: 400; easing.type: Easing.InCubic }
        }
    }
}
