pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zorlen
import "layout" as Shell
import "../../widgets/app_widgets" as Widgets

// The administrator's main screen: four pages kept alive above a bottom bar, covered by the
// offline screen while the server cannot be reached.
Page {
    id: root
    objectName: "adminLayoutView"

    // Registered by the route's binding and handed over when the page is created; the
    // back-office controllers go on to the pages that take them.
    required property AdminNavController nav
    required property NetworkStateController network
    required property AuditLogController auditLogController
    required property SettingsController settingsController
    required property VoitureController voitureController
    required property LocationOperationsController operationsController
    required property LocationListController locationListController
    required property DashboardController dashboardController
    required property SettingsService settings
    readonly property bool offline: root.network.isOffline
    readonly property bool wide: ThemeConfig.isWide(width)

    background: Rectangle { color: ThemeConfig.current.background }

    // The layout is the page in view: no route lies above it in the navigation stack.
    readonly property bool inView: root.StackView.status === StackView.Active
                                   || root.StackView.status === StackView.Activating
    // Where the offline screen cannot be seen, a lost connection must be told another way.
    Binding {
        target: root.network
        property: "layoutInView"
        value: root.inView
    }

    // The pages stay built under the offline screen: what was typed in them, their open sheets and
    // dialogs included, is still there after a retry.
    Shell.AdminLayoutBody {
        id: body
        anchors.fill: parent
        visible: !offlineCover.visible
        nav: root.nav
        wide: root.wide
        controllers: ({
            nav: root.nav,
            auditLogController: root.auditLogController,
            settingsController: root.settingsController,
            voitureController: root.voitureController,
            operationsController: root.operationsController,
            locationListController: root.locationListController,
            dashboardController: root.dashboardController
        })
    }

    // Above the pages' sheets and dialogs (they live in the window's overlay too), under the
    // notifications.
    Popup {
        id: offlineCover
        objectName: "adminOfflineCover"
        parent: Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        z: 10000
        padding: 0
        modal: true
        dim: false
        focus: true
        closePolicy: Popup.NoAutoClose
        enter: Transition {}
        exit: Transition {}
        background: Item {}
        visible: root.offline && root.inView

        // Built the first time the connection is lost, then kept with what it holds (its server
        // dialog among them): a popup builds its content at once, hidden or not, and this one
        // holds a window-sized picture and its blur.
        property bool used: false
        onVisibleChanged: if (visible) used = true

        contentItem: BoundLoader {
            active: offlineCover.used
            sourceComponent: Widgets.AppOfflineView {
                objectName: "adminOfflineView"
                settings: root.settings
                message: root.network.offlineMessage
                dialogZ: offlineCover.z + 1
                onRetry: root.network.retryConnection()
            }
        }
    }
}
