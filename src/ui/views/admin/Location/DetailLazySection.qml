import QtQuick
import Zorlen

// A block of the detail page built once it comes within a screen of the visible part of the page,
// and kept from then on: a rental with a long history opens as fast as one without.
Item {
    id: section

    required property Flickable scroller
    property Component sourceComponent: null
    // Room kept for the block until it is built.
    property real placeholderHeight: 240
    property bool built: false
    readonly property Item item: slot.item

    objectName: "detailLazySection"
    implicitHeight: built ? slot.implicitHeight : placeholderHeight

    function check() {
        // Not laid out yet (no height) or not shown: its place on the page is not known.
        if (built || !visible || height <= 0 || !scroller)
            return
        const top = section.mapToItem(scroller, 0, 0).y
        if (top < scroller.height * 1.25 && top + height > -scroller.height * 0.25)
            built = true
    }

    onVisibleChanged: check()
    onYChanged: check()
    onHeightChanged: check()
    Component.onCompleted: check()
    Connections {
        target: section.scroller
        function onContentYChanged() { section.check() }
        function onHeightChanged() { section.check() }
        function onContentHeightChanged() { section.check() }
    }

    BoundLoader {
        id: slot
        width: section.width
        height: implicitHeight
        active: section.built
        sourceComponent: section.sourceComponent
    }
}
