import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen
import "../icons"

// A list screen: the top bar of AppPage, a search field, a slot for filters, then the list and its
// states (first load, next page, failure with a retry, empty, offline). A screen gives its
// delegate and a list controller with the paged list's names: count, loading, loadingMore,
// hasMore, errorMessage, reload(), loadMore() and loadMoreIfNeeded(contentY, contentHeight, height).
AppPage {
    id: root

    property var listModel: null
    property Component delegate: null
    property real listSpacing: ThemeConfig.spacing.md
    // Search: the field shows `searchText` and reports each edit; the controller debounces.
    property bool searchable: true
    property string searchText: ""
    property string searchLabel: ""
    property string searchHint: ""
    // The empty state.
    property string emptyIcon: "inbox"
    property string emptyTitle: ""
    property string emptySubtitle: ""
    // The server cannot be reached: the offline state with its retry replaces the list.
    property bool offline: false
    property string offlineMessage: ""
    property string retryLabel: qsTr("retry")
    // Filter controls placed between the search field and the list.
    property alias filters: filterSlot.data
    readonly property alias list: listView

    readonly property int count: listModel ? listModel.count : 0
    readonly property bool firstLoad: listModel !== null && listModel.loading && count === 0
    readonly property bool failed: listModel !== null && !listModel.loading && listModel.errorMessage !== "" && count === 0
    readonly property bool empty: listModel !== null && !listModel.loading && listModel.errorMessage === "" && count === 0
    readonly property string listState: offline ? "offline" : firstLoad ? "loading" : failed ? "error" : empty ? "empty" : "list"

    signal searchEdited(string text)
    // The offline state's retry; the list's own failure retries through reload().
    signal retry()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.lg
        spacing: ThemeConfig.spacing.md

        AppTextField {
            objectName: "listSearchField"
            Layout.fillWidth: true
            visible: root.searchable
            label: root.searchLabel
            hint: root.searchHint
            prefixIcon: "search"
            text: root.searchText
            onEdited: value => root.searchEdited(value)
        }
        ColumnLayout {
            id: filterSlot
            objectName: "listFilters"
            Layout.fillWidth: true
            visible: children.length > 0
            spacing: ThemeConfig.spacing.sm
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "listLoadingMore"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 12
                z: 1
                visible: listView.visible && root.listModel !== null && root.listModel.loadingMore
                running: visible
                width: 32
                height: 32
            }

            ListView {
                id: listView
                objectName: "listView"
                anchors.fill: parent
                visible: root.listState === "list"
                clip: true
                model: root.listModel
                delegate: root.delegate
                spacing: root.listSpacing
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                onContentYChanged: if (root.listModel && visible) root.listModel.loadMoreIfNeeded(contentY, contentHeight, height)
                // Room under the last row for the next page's spinner.
                bottomMargin: root.listModel && root.listModel.loadingMore ? 56 : 0
            }

            BusyIndicator {
                objectName: "listLoading"
                anchors.centerIn: parent
                visible: root.listState === "loading"
                running: visible
            }

            ColumnLayout {
                objectName: "listError"
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 420)
                visible: root.listState === "error" || root.listState === "offline"
                spacing: ThemeConfig.spacing.md
                AppIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: root.listState === "offline" ? "cloud_off" : "error"
                    size: 56
                    color: ThemeConfig.current.alert
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "listErrorText"
                    Layout.fillWidth: true
                    text: root.listState === "offline" ? root.offlineMessage
                                                   : (root.listModel ? root.listModel.errorMessage : "")
                    color: ThemeConfig.current.text
                    font.pixelSize: ThemeConfig.fontSize.input
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
                AppButton {
                    objectName: "listRetryButton"
                    Layout.alignment: Qt.AlignHCenter
                    label: root.retryLabel
                    iconName: "refresh"
                    pressAction: () => root.listState === "offline" ? root.retry() : root.listModel.reload()
                }
            }

            AppEmptyState {
                objectName: "listEmpty"
                anchors.fill: parent
                visible: root.listState === "empty"
                iconName: root.emptyIcon
                title: root.emptyTitle
                subtitle: root.emptySubtitle
            }
        }
    }
}
