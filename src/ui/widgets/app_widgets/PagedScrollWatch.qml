pragma ComponentBehavior: Bound
import QtQuick

// Watches the scrolling areas of one paged list (its cards, a table's rows, the table's sideways
// frame): every scroll, in whichever direction it moves, hands its position to the list's own
// near-the-end rule, and a pull past the top asks for a reload.
QtObject {
    id: watch

    /// The Flickables to follow.
    property var flicks: []
    /// The paged list: anything with loadMoreIfNeeded(position, extent, viewSize).
    required property var pager
    /// Nothing is asked while a next page loads.
    property bool paused: false
    /// Sideways positions count from the right edge (a right-to-left table opens there).
    property bool fromRight: false
    /// How far past the top a pull must go to reload.
    property real pullDistance: 80

    signal pulled()

    function movesAlong(flick, vertical) {
        if (flick.flickableDirection === Flickable.AutoFlickDirection)
            return vertical ? flick.contentHeight !== flick.height : flick.contentWidth !== flick.width
        return (flick.flickableDirection & (vertical ? Flickable.VerticalFlick : Flickable.HorizontalFlick)) !== 0
    }
    function checkVertical(flick) {
        if (watch.paused || !flick.visible || !watch.movesAlong(flick, true))
            return
        watch.pager.loadMoreIfNeeded(Math.max(0, flick.contentY - flick.originY), flick.contentHeight, flick.height)
    }
    function checkSideways(flick) {
        if (watch.paused || !flick.visible || !watch.movesAlong(flick, false))
            return
        const fromLeft = flick.contentX - flick.originX
        const travelled = watch.fromRight ? flick.contentWidth - flick.width - fromLeft : fromLeft
        watch.pager.loadMoreIfNeeded(Math.max(0, travelled), flick.contentWidth, flick.width)
    }

    property Instantiator _follow: Instantiator {
        model: watch.flicks
        delegate: Connections {
            id: follow
            required property Flickable modelData
            target: follow.modelData
            function onContentYChanged() { watch.checkVertical(follow.modelData) }
            function onContentXChanged() { watch.checkSideways(follow.modelData) }
            // A list too short to scroll moves no position: the attempt itself counts.
            function onMovementStarted() {
                watch.checkVertical(follow.modelData)
                watch.checkSideways(follow.modelData)
            }
            function onDragEnded() {
                if (watch.movesAlong(follow.modelData, true) && follow.modelData.verticalOvershoot < -watch.pullDistance)
                    watch.pulled()
            }
        }
    }
}
