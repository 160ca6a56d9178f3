import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// A wizard's steps, one shown at a time in a scrolling area centred up to 900 pixels wide. Each
// step opens at its top and scrolls only as far as its own content: the place reached in a long
// step would otherwise leave a short one scrolled past its end, the page blank.
AppScrollArea {
    id: root

    default property alias steps: stack.data
    property alias currentIndex: stack.currentIndex
    // The step shown; null while the steps are being built.
    readonly property Item currentStep: stack.count > stack.currentIndex ? stack.itemAt(stack.currentIndex) : null

    contentHeight: stack.height + 2 * ThemeConfig.spacing.lg

    StackLayout {
        id: stack
        x: (root.width - width) / 2
        y: ThemeConfig.spacing.lg
        width: Math.min(root.width - 2 * ThemeConfig.spacing.lg, 900)
        height: root.currentStep ? root.currentStep.implicitHeight : 0
        onCurrentIndexChanged: {
            root.cancelFlick()
            root.contentY = root.originY
        }
    }
}
