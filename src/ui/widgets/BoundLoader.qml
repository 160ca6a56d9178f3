import QtQuick

// Loads a component declared in a file that binds its components to its own ids
// (pragma ComponentBehavior: Bound, so that qmllint checks what they reach): Qt 6.4's Loader
// builds in a context of its own and refuses those. Builds the chosen component in place and
// sizes it like a Loader's item.
Item {
    id: slot

    property Component sourceComponent: null
    property bool active: true
    property Item item: null
    property bool completed: false

    signal loaded()

    implicitWidth: slot.item ? slot.item.implicitWidth : 0
    implicitHeight: slot.item ? slot.item.implicitHeight : 0

    function rebuild() {
        if (!slot.completed)
            return
        const previous = slot.item
        slot.item = null
        if (previous) {
            previous.visible = false
            previous.destroy()
        }
        if (!slot.active || !slot.sourceComponent)
            return
        const created = slot.sourceComponent.createObject(slot)
        if (!created)
            return
        created.width = Qt.binding(() => slot.width)
        created.height = Qt.binding(() => slot.height)
        slot.item = created
        slot.loaded()
    }

    onSourceComponentChanged: slot.rebuild()
    onActiveChanged: slot.rebuild()
    Component.onCompleted: {
        slot.completed = true
        slot.rebuild()
    }
}
