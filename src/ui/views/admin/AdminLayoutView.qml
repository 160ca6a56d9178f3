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

    // Registered by the route's binding before this page is built.
    readonly property var nav: Registry.find("AdminNavController")
    readonly property var network: Registry.find("NetworkStateController")
    readonly property bool offline: network !== null && network.isOffline
    readonly property bool wide: ThemeConfig.isWide(width)

    background: Rectangle { color: ThemeConfig.current.background }

    Loader {
        id: screen
        objectName: "adminLayoutScreen"
        anchors.fill: parent
        sourceComponent: root.offline ? offlineScreen : onlineScreen
    }

    Component {
        id: offlineScreen
        Widgets.AppOfflineView {
            objectName: "adminOfflineView"
            message: root.network ? root.network.offlineMessage : ""
            onRetry: root.network.retryConnection()
        }
    }

    Component {
        id: onlineScreen
        Shell.AdminLayoutBody {
            nav: root.nav
            wide: root.wide
        }
    }
}
