pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen
import "../../../widgets/app_widgets"
import "../../../widgets/icons"
import "settings_sections" as Sections
import "settings_sections/components" as SectionParts

// Page 3 of the administrator layout: the fleet, clients, team, audit and company tabs, the
// button of the settled tab and the refresh of the visible tab.
AppPage {
    id: page
    objectName: "settingsMainView"

    required property AdminNavController nav
    required property SettingsController settingsController
    required property AuditLogController auditLogController
    required property VoitureController voitureController

    /// The tab whose button shows; follows the tab bar once it has settled.
    property int settledTab: 0
    readonly property var tabs: [
        { key: "fleet", icon: "car" },
        { key: "clients", icon: "people" },
        { key: "team", icon: "person" },
        { key: "audit", icon: "history" },
        { key: "company", icon: "business" }
    ]

    title: qsTr("administration")
    titleName: "settingsTitle"
    showGlobalActions: true
    pageInfo: qsTr("admin_info")
    refreshAction: function() { page.handleRefresh() }

    function showTab(index) {
        if (index < 0 || index > 4)
            return
        tabBar.currentIndex = index
    }

    // A map without "tabIndex" belongs to another page; a map with it is cleared even when the
    // tab already shows.
    function readArguments() {
        const args = page.nav.navArguments
        if (!args || args.tabIndex === undefined || args.tabIndex === null)
            return
        const wanted = Number(args.tabIndex)
        if (Number.isInteger(wanted) && wanted >= 0 && wanted <= 4 && wanted !== tabBar.currentIndex)
            page.showTab(wanted)
        page.nav.navArguments = undefined
    }

    function handleRefresh() {
        switch (page.settledTab) {
        case 0: page.voitureController.reload(false); break
        case 1: clientSource.refreshList(); break
        case 2: {
            // Only a list already opened reloads: the refresh creates no controller.
            const team = page.nav.userController(false)
            if (team)
                team.reload(false)
            break
        }
        case 3: page.auditLogController.refresh(); break
        case 4: page.settingsController.reload(); break
        default: break
        }
    }

    function showAddCarModal() {
        page.voitureController.resetForm()
        carForm.open()
    }

    Component.onCompleted: {
        page.readArguments()
        page.buildShownSection()
    }

    Connections {
        target: page.nav
        function onNavArgumentsChanged() { page.readArguments() }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TabBar {
            id: tabBar
            objectName: "settingsTabBar"
            Layout.fillWidth: true
            Material.accent: ThemeConfig.palette.indigo
            onCurrentIndexChanged: settle.restart()

            Repeater {
                model: page.tabs
                TabButton {
                    id: tabButton
                    required property var modelData
                    required property int index
                    objectName: "settingsTab" + index
                    text: qsTr(tabButton.modelData.key)
                    Accessible.name: text
                    // Narrow windows scroll the tabs rather than squeeze their labels.
                    width: ThemeConfig.isWide(sections.width) ? sections.width / 5 : implicitWidth + ThemeConfig.spacing.md
                    contentItem: RowLayout {
                        spacing: ThemeConfig.spacing.xs
                        Item { Layout.fillWidth: true }
                        AppIcon {
                            name: tabButton.modelData.icon
                            size: 18
                            color: tabBar.currentIndex === tabButton.index ? ThemeConfig.palette.indigo
                                                                          : ThemeConfig.current.secondaryText
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: tabButton.text
                            elide: Text.ElideRight
                            color: tabBar.currentIndex === tabButton.index ? ThemeConfig.palette.indigo
                                                                          : ThemeConfig.current.secondaryText
                            font.bold: tabBar.currentIndex === tabButton.index
                        }
                        Item { Layout.fillWidth: true }
                    }
                }
            }
        }

        // The button follows the tab once the change has settled, not during it.
        Timer {
            id: settle
            interval: 1
            onTriggered: page.settledTab = tabBar.currentIndex
        }

        StackLayout {
            id: sections
            objectName: "settingsSections"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabBar.currentIndex

            BoundLoader {
                id: fleetLoader
                objectName: "fleetSectionLoader"
                active: false
                sourceComponent: fleetSection
            }
            BoundLoader {
                id: clientsLoader
                objectName: "clientsSectionLoader"
                active: page.clientsShown && clientSource.controller !== null
                sourceComponent: clientsSection
            }
            BoundLoader {
                id: teamLoader
                objectName: "teamSectionLoader"
                active: false
                sourceComponent: teamSection
            }
            BoundLoader {
                id: auditLoader
                objectName: "auditSectionLoader"
                // Built anew each time the tab shows: its chips start from the controller's filter.
                active: sections.currentIndex === 3
                sourceComponent: auditSection
            }
            BoundLoader {
                id: companyLoader
                objectName: "companySectionLoader"
                active: false
                sourceComponent: companySection
            }
        }
    }

    // Sections are built when their tab first shows, in this file's context so that they reach
    // the page's ids.
    function buildShownSection() {
        if (sections.currentIndex === 0)
            fleetLoader.active = true
        if (sections.currentIndex === 1)
            page.clientsShown = true
        if (sections.currentIndex === 2)
            teamLoader.active = true
        if (sections.currentIndex === 4)
            companyLoader.active = true
    }
    Connections {
        target: sections
        function onCurrentIndexChanged() { page.buildShownSection() }
    }

    Component {
        id: fleetSection
        Sections.VoitureManagementSection {
            controller: page.voitureController
            onEditRequested: carForm.open()
        }
    }

    // The clients' controller is made at the tab's first show (or its refresh) and looked up
    // again should it be replaced.
    property bool clientsShown: false
    ClientControllerSource { id: clientSource }
    Component {
        id: clientsSection
        Sections.ClientManagementSection {
            controller: clientSource.controller
        }
    }

    Component {
        id: teamSection
        Sections.UserManagementSection {
            controller: page.nav.userController()
            auditLogController: page.auditLogController
        }
    }

    Component {
        id: auditSection
        Sections.AuditLogsView {
            controller: page.auditLogController
        }
    }

    SectionParts.UserForm {
        id: teamForm
        objectName: "teamAddForm"
    }

    Component {
        id: companySection
        Sections.SocieteConfigSection {
            controller: page.settingsController
        }
    }

    Sections.CarFormSheet {
        id: carForm
        controller: page.voitureController
    }

    AppButton {
        id: fab
        objectName: "settingsActionButton"
        visible: page.settledTab === 0 || page.settledTab === 2 || page.settledTab === 4
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: ThemeConfig.spacing.xl
        label: page.settledTab === 0 ? "Nouveau Véhicule" : page.settledTab === 2 ? "Membre Équipe" : "Enregistrer"
        iconName: page.settledTab === 0 ? "add" : page.settledTab === 2 ? "person" : "save"
        isLoading: page.settledTab === 4 && page.settingsController.isSaving
        pressAction: function() {
            if (page.settledTab === 0)
                page.showAddCarModal()
            else if (page.settledTab === 2)
                teamForm.show(page.nav.userController(), null)
            else if (page.settledTab === 4)
                page.settingsController.save()
        }
    }
}
