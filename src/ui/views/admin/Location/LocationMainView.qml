pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../widgets/app_widgets"
import "../../../widgets/icons"

// The operations page: contracts, extensions, offences and inspection reports in four tabs,
// the shared toolbar actions, and the button that starts a contract or records an offence.
AppPage {
    id: page
    objectName: "locationMainView"

    required property AdminNavController nav
    required property LocationOperationsController operationsController
    required property LocationListController locationListController

    title: qsTr("operations")
    titleName: "operationsTitle"
    showGlobalActions: true
    pageInfo: qsTr("operations_info")
    // The page's own reload: the extensions while their tab shows; the counters do the rest.
    refreshAction: () => { if (tabs.currentIndex === 1) page.operationsController.reloadList("prolongations") }

    // Tab changes made while the page builds itself are not the user's: no listener then.
    property bool tabsReady: false

    Component.onCompleted: {
        // A page built again (after the offline screen) shows the tab that was selected.
        tabs.currentIndex = page.operationsController.operationsTabIndex
        tabsReady = true
        // A "tab_index" handed with the page switch opens that tab, once.
        const args = page.nav.navArguments
        if (args && args.tab_index !== undefined && args.tab_index >= 0 && args.tab_index < 4)
            tabs.currentIndex = args.tab_index
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TabBar {
            id: tabs
            objectName: "operationsTabs"
            Layout.fillWidth: true
            // The bar switches at once, without a sliding move: the listener acts on every change.
            onCurrentIndexChanged: if (page.tabsReady) page.operationsController.selectOperationsTab(currentIndex)

            OperationsTab { index: 0; key: "contracts"; iconName: "assignment" }
            OperationsTab { index: 1; key: "extensions"; iconName: "more_time" }
            OperationsTab { index: 2; key: "infractions"; iconName: "warning" }
            OperationsTab { index: 3; key: "inspections"; iconName: "camera" }
        }

        StackLayout {
            objectName: "operationsBodies"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex

            LocationListView { controller: page.locationListController }
            ExtensionsTab { controller: page.operationsController }
            InfractionsTab { controller: page.operationsController }
            InspectionsTab { controller: page.operationsController }
        }
    }

    AppButton {
        id: fab
        objectName: "operationsFab"
        readonly property int tab: page.operationsController.operationsTabIndex
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: ThemeConfig.spacing.xl
        visible: tab === 0 || tab === 2
        label: tab === 2 ? qsTr("new_infraction") : qsTr("new_contract")
        iconName: "add"
        pressAction: () => {
            if (fab.tab === 2)
                offenceDialog.openNew()
            else
                Navigator.pushNamed("/admin-direct")
        }
    }

    // Records a new offence; the fields are checked by the controller, which keeps the dialog
    // open on a refusal.
    Dialog {
        // Drawn here: the style's own background needs a GPU effect.
        background: Rectangle { radius: 16; color: ThemeConfig.current.surface }
        id: offenceDialog
        objectName: "offenceDialog"
        property var when: new Date()
        anchors.centerIn: Overlay.overlay
        parent: Overlay.overlay
        width: Math.min(460, Overlay.overlay.width - 32)
        modal: true
        title: "Ajouter une Infraction"

        function openNew() {
            plateField.text = ""
            typeField.text = ""
            amountField.text = ""
            when = new Date()
            open()
        }

        ScrollView {
            anchors.fill: parent
            contentWidth: availableWidth
            ColumnLayout {
                width: parent.width
                spacing: ThemeConfig.spacing.md
                AppTextField {
                    id: plateField
                    objectName: "offencePlateField"
                    Layout.fillWidth: true
                    label: "Matricule (ex: 12345-A-6)"
                    prefixIcon: "car"
                    onEdited: value => plateField.text = value
                }
                DateTimeTile {
                    objectName: "offenceDateTile"
                    Layout.fillWidth: true
                    controller: page.operationsController
                    value: offenceDialog.when
                    onPicked: chosen => offenceDialog.when = chosen
                }
                AppTextField {
                    id: typeField
                    objectName: "offenceTypeField"
                    Layout.fillWidth: true
                    label: "Type d'infraction"
                    prefixIcon: "warning"
                    onEdited: value => typeField.text = value
                }
                AppTextField {
                    id: amountField
                    objectName: "offenceAmountField"
                    Layout.fillWidth: true
                    label: "Montant (DH)"
                    prefixIcon: "payments"
                    keyboardType: "number"
                    onEdited: value => amountField.text = value
                }
            }
        }
        footer: DialogButtonBox {
            Button {
                text: "Annuler"
                Accessible.name: text
                onClicked: offenceDialog.close()
            }
            Button {
                objectName: "offenceAdd"
                text: "Ajouter"
                Accessible.name: text
                onClicked: if (page.operationsController.submitNewInfraction(plateField.text, offenceDialog.when,
                                                                            typeField.text, amountField.text)) offenceDialog.close()
            }
        }
    }

    // One tab of the bar: its icon and translated label, indigo when selected.
    component OperationsTab: TabButton {
        id: tab
        property int index: 0
        property string key: ""
        property string iconName: ""
        objectName: "operationsTab_" + index
        Accessible.name: qsTr(key)
        // Each tab as wide as its label: on a narrow window the bar scrolls sideways.
        width: Math.max(140, contentItem.implicitWidth + 32)
        contentItem: Row {
            spacing: 6
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: tab.iconName
                size: 18
                color: tab.checked ? ThemeConfig.palette.indigo : ThemeConfig.palette.slate
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: qsTr(tab.key)
                color: tab.checked ? ThemeConfig.palette.indigo : ThemeConfig.palette.slate
                font.bold: tab.checked
                font.pixelSize: ThemeConfig.fontSize.detail
            }
        }
    }
}
