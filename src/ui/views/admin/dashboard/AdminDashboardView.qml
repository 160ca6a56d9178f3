pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "components"

// Page 0 of the administrator layout: the agency's figures, alerts, rentals and live activity,
// or the onboarding until the company profile and a first car exist.
AppPage {
    id: page
    objectName: "adminDashboardView"

    required property AdminNavController nav
    required property DashboardController dashboardController
    required property AuditLogController auditLogController
    readonly property DashboardController controller: page.dashboardController
    readonly property var figures: page.controller.figures
    readonly property bool details: page.controller.showsTopBarDetails(page.Window.width > 0 ? page.Window.width : page.width)

    title: ""
    titleName: "dashboardPageTitle"
    showGlobalActions: true
    pageInfo: qsTr("dashboard_info")
    refreshAction: function() { page.controller.reload() }
    barColor: DashboardTheme.bgPanel
    barForeground: DashboardTheme.textSub
    background: Rectangle {
        color: DashboardTheme.bgDeep
        BackgroundOrbs {}
    }

    barActions: [
        Rectangle {
            objectName: "dashboardLogo"
            implicitWidth: 34
            implicitHeight: 34
            radius: 8
            clip: true
            color: page.controller.logoUrl === "" ? DashboardTheme.tint(DashboardTheme.neonBlue, 0.15) : "transparent"
            AppIcon {
                anchors.centerIn: parent
                visible: page.controller.logoUrl === ""
                name: "car"
                size: 20
                color: DashboardTheme.neonBlue
            }
            Image {
                objectName: "dashboardLogoImage"
                anchors.fill: parent
                visible: page.controller.logoUrl !== ""
                source: page.controller.logoUrl
                sourceSize.width: width
                sourceSize.height: height
                fillMode: Image.PreserveAspectFit
                asynchronous: true
            }
        },
        ColumnLayout {
            objectName: "dashboardCompany"
            visible: page.details
            spacing: 0
            Layout.maximumWidth: 220
            Label {
                objectName: "dashboardCompanyName"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: page.controller.companyName.toUpperCase()
                elide: Text.ElideRight
                font.bold: true
                color: DashboardTheme.textPrimary
            }
            Label {
                textFormat: Text.PlainText
                text: qsTr("dashboard").toLowerCase()
                font.pixelSize: 10
                font.letterSpacing: 1.5
                color: DashboardTheme.neonBlue
            }
        },
        Item { Layout.fillWidth: true },
        Repeater {
            model: page.details ? [
                { label: "Total", key: "contractsTotal", role: "textSub" },
                { label: "Actifs", key: "contractsActive", role: "neonGreen" },
                { label: "À livrer", key: "contractsPending", role: "neonAmber" }
            ] : []
            delegate: Label {
                id: chip
                required property var modelData
                objectName: "topChip_" + chip.modelData.key
                textFormat: Text.PlainText
                text: chip.modelData.label + ": " + page.figures[chip.modelData.key]
                color: DashboardTheme.role(chip.modelData.role)
                font.bold: true
                leftPadding: 8
                rightPadding: 8
                topPadding: 4
                bottomPadding: 4
                background: Rectangle { radius: 8; color: DashboardTheme.tint(DashboardTheme.role(chip.modelData.role), 0.12) }
            }
        },
        ToolButton {
            objectName: "dashboardBell"
            Accessible.name: qsTr("alerts_title")
            contentItem: Item {
                implicitWidth: 24
                implicitHeight: 24
                AppIcon { objectName: "dashboardBellIcon"; anchors.centerIn: parent; name: "notifications"; size: 22; color: DashboardTheme.textSub }
                Rectangle {
                    objectName: "dashboardBellBadge"
                    visible: page.controller.alertTotal > 0
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: -4
                    width: Math.max(16, badgeText.implicitWidth + 6)
                    height: 16
                    radius: 8
                    color: DashboardTheme.neonRed
                    Label {
                        id: badgeText
                        objectName: "dashboardBellCount"
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: page.controller.bellBadge
                        color: ThemeConfig.palette.white
                        font.pixelSize: 10
                        font.bold: true
                    }
                }
            }
        }
    ]

    BoundLoader {
        id: body
        objectName: "dashboardBody"
        anchors.fill: parent
        readonly property string state: page.controller.bodyState
        sourceComponent: body.state === "loading" ? loadingBody : body.state === "onboarding" ? onboardingBody : panelsBody
    }

    Component {
        id: loadingBody
        Item {
            objectName: "dashboardLoading"
            BusyIndicator { anchors.centerIn: parent; running: true }
        }
    }

    Component {
        id: onboardingBody
        Flickable {
            objectName: "dashboardOnboardingScroll"
            contentHeight: Math.max(height + 1, onboarding.implicitHeight + 40)
            boundsBehavior: Flickable.DragOverBounds
            onDragEnded: if (contentY < -80) page.controller.reload()
            OnboardingView {
                id: onboarding
                width: parent.width
                y: Math.max(20, (page.height - 100 - implicitHeight) / 2)
                controller: page.controller
            }
        }
    }

    Component {
        id: panelsBody
        Flickable {
            id: scroll
            objectName: "dashboardPanelsScroll"
            readonly property bool wide: page.controller.isWideBody(scroll.width)
            contentHeight: panels.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.DragOverBounds
            onDragEnded: if (contentY < -80) page.controller.reload()
            ScrollBar.vertical: ScrollBar {}

            DashboardPanels {
                id: panels
                x: 16
                y: 16
                width: scroll.width - 32
                wide: scroll.wide
                controller: page.controller
                auditLog: page.auditLogController
            }
        }
    }
}
