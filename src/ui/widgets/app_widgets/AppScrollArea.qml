import QtQuick
import QtQuick.Controls
import Zorlen

// The scrolling body of every form, sheet and dialog: once its content is taller than the room it
// has, it scrolls with the wheel, shows its scroll bar, and brings the control that takes the
// keyboard focus (Tab) into view, so that nothing lies out of reach below the window's edge.
Flickable {
    id: area

    /// Room kept above and below a control that the focus brings into view.
    property real focusMargin: ThemeConfig.spacing.md
    readonly property bool scrolls: area.contentHeight > area.height + 0.5

    clip: true
    contentWidth: width
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {
        objectName: "appScrollBar"
        policy: area.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }

    /// How far one notch of the wheel moves the content.
    property real wheelStep: 80

    /// Moves the content to `y`, held within its ends.
    function scrollTo(y) {
        const target = Math.max(area.originY, Math.min(y, area.originY + area.contentHeight - area.height))
        if (target !== area.contentY) {
            area.cancelFlick()
            area.contentY = target
        }
    }
    /// Scrolls the least that shows `item` (a control inside the area) whole, or its top when it
    /// is taller than the area.
    function holds(item) {
        for (let up = item ? item.parent : null; up; up = up.parent) {
            if (up === area.contentItem)
                return true
        }
        return false
    }
    function bringIntoView(item) {
        if (!area.scrolls || !area.holds(item))
            return
        const rect = item.mapToItem(area.contentItem, 0, 0, item.width, item.height)
        const top = rect.y - area.focusMargin
        const bottom = rect.y + rect.height + area.focusMargin
        let target = area.contentY
        if (bottom > area.contentY + area.height)
            target = bottom - area.height
        if (top < target)
            target = top
        area.scrollTo(target)
    }

    // The area moves itself under the wheel: inside a sheet or a dialog, Flickable's own wheel
    // handling leaves the content where it is.
    WheelHandler {
        enabled: area.scrolls
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onWheel: (event) => {
            const delta = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 120 * area.wheelStep
            area.scrollTo(area.contentY - delta)
            event.accepted = true
        }
    }

    Connections {
        target: area.Window.window
        function onActiveFocusItemChanged() { area.bringIntoView(area.Window.activeFocusItem) }
    }
}
