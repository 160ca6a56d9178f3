pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zorlen
import "layout" as Shell
import "../../widgets/app_widgets" as Widgets

// The administrator's main screen: four pages kept alive above a bottom bar, or the offline
// screen in place of both while the server cannot be reached.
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

    BoundLoader {
        id: screen
        objectName: "adminLayoutScreen"
        anchors.fill: parent
        sourceComponent: root.offline ? offlineScreen : onlineScreen
    }

    Component {
        id: offlineScreen
        Widgets.AppOfflineView {
            objectName: "adminOfflineView"
            settings: root.settings
            message: root.network.offlineMessage
            onRetry: root.network.retryConnection()
        }
    }

    Component {
        id: onlineScreen
        Shell.AdminLayoutBody {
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
    }
}
