pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zorlen
import "../../../widgets/app_widgets"

// The paged list of the operations and finance tabs: a spinner while the first page loads, the
// empty state, the cards with a spinner under them while a next page loads, a pull at the top
// that reloads, and the next page asked for within 200 px of the end.
Item {
    id: root

    property var model: null
    property Component delegate: null
    property bool loading: false
    property bool loadingMore: false
    property string emptyIcon: "inbox"
    property string emptyTitle: ""
    readonly property alias list: listView

    // The view's scroll position, for the near-the-end rule of the list's owner.
    signal scrolled(real contentY, real contentHeight, real viewHeight)
    signal pulled()

    readonly property int count: listView.count

    BusyIndicator {
        objectName: "pagedListLoading"
        anchors.centerIn: parent
        visible: root.loading
        running: visible
    }

    AppEmptyState {
        objectName: "pagedListEmpty"
        anchors.fill: parent
        visible: !root.loading && listView.count === 0
        iconName: root.emptyIcon
        title: root.emptyTitle
    }

    ListView {
        id: listView
        objectName: "pagedListView"
        anchors.fill: parent
        visible: !root.loading && count > 0
        clip: true
        spacing: ThemeConfig.spacing.md
        model: root.model
        delegate: root.delegate
        ScrollBar.vertical: ScrollBar {}
        onContentYChanged: if (visible) root.scrolled(contentY, contentHeight, height)
        // Pulled past the top and let go: reload.
        onDragEnded: if (verticalOvershoot < -60) root.pulled()
        // Room under the last card for the next-page spinner.
        bottomMargin: root.loadingMore ? 72 : 0
    }

    // Over the bottom of the list while the next page loads.
    BusyIndicator {
        objectName: "pagedListLoadingMore"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        z: 2
        visible: root.loadingMore && listView.visible
        running: visible
    }
}
