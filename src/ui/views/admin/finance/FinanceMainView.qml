pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../widgets/app_widgets"
import "../../../widgets/icons"

// The finance page: receipts, invoices, deposits and extra fees in four tabs over the shared
// operations controller, with the shared toolbar actions.
AppPage {
    id: page
    objectName: "financeMainView"

    required property AdminNavController nav
    required property LocationOperationsController operationsController

    title: qsTr("finances")
    titleName: "financesTitle"
    showGlobalActions: true
    pageInfo: qsTr("finances_info")
    // The page's own reload: the selected tab's list; the counters then do the rest.
    refreshAction: () => page.operationsController.reloadFinanceTab()

    // Tab changes made while the page builds itself are not the user's: no listener then.
    property bool tabsReady: false

    Component.onCompleted: {
        // A page built again (after the offline screen) shows the tab that was selected.
        tabs.currentIndex = page.operationsController.financeTabIndex
        tabsReady = true
        // A "tab_index" handed with the layout opens that tab, once; anything but 0-3 is ignored.
        const asked = page.operationsController.financeTabFromArguments(page.nav.navArguments)
        if (asked >= 0)
            tabs.currentIndex = asked
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TabBar {
            id: tabs
            objectName: "financeTabs"
            Layout.fillWidth: true
            // The bar switches at once, without a sliding move: the listener acts on every change.
            onCurrentIndexChanged: {
                if (currentIndex === 2)
                    cautionsTab.startOver()
                if (page.tabsReady)
                    page.operationsController.selectFinanceTab(currentIndex)
            }

            FinanceTab { index: 0; key: "receipts"; iconName: "receipt" }
            FinanceTab { index: 1; key: "invoicing"; iconName: "document" }
            FinanceTab { index: 2; key: "cautions"; iconName: "lock" }
            FinanceTab { index: 3; key: "extras"; iconName: "money" }
        }

        StackLayout {
            objectName: "financeBodies"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex

            ReceiptsTab { controller: page.operationsController }
            InvoicesTab { controller: page.operationsController }
            CautionsTab { id: cautionsTab; controller: page.operationsController }
            ExtrasTab { controller: page.operationsController }
        }
    }

    // One tab of the bar: its icon above its translated label, indigo when selected.
    component FinanceTab: TabButton {
        id: tab
        property int index: 0
        property string key: ""
        property string iconName: ""
        objectName: "financeTab_" + index
        Accessible.name: qsTr(key)
        // Each tab as wide as its label: on a narrow window the bar scrolls sideways.
        width: Math.max(120, contentItem.implicitWidth + 32)
        contentItem: Column {
            spacing: 2
            AppIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: tab.iconName
                size: 18
                color: tab.checked ? ThemeConfig.palette.indigo : ThemeConfig.palette.slate
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                text: qsTr(tab.key)
                color: tab.checked ? ThemeConfig.palette.indigo : ThemeConfig.palette.slate
                font.bold: tab.checked
                font.pixelSize: ThemeConfig.fontSize.detail
            }
        }
    }
}
