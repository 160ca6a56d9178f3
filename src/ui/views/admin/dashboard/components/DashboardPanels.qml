pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// The panels in three columns (4 : 3 : 4) for a wide body, or in one column. Only the layout
// that fits is built: the other one's panels (and its second chart) would hold memory unseen.
Item {
    id: panels
    required property DashboardController controller
    required property AuditLogController auditLog
    property bool wide: false

    implicitHeight: layout.implicitHeight

    BoundLoader {
        id: layout
        objectName: "dashboardLayoutSlot"
        width: panels.width
        height: layout.implicitHeight
        sourceComponent: panels.wide ? wideLayout : narrowLayout
    }

    Component {
        id: wideLayout
        ColumnLayout {
            objectName: "dashboardWideLayout"
            spacing: 16

            RowLayout {
                Layout.fillWidth: true
                Label {
                    objectName: "dashboardHeaderTitle"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: qsTr("car_rental_management").toUpperCase()
                    font.bold: true
                    font.letterSpacing: 1.2
                    color: DashboardTheme.textSub
                }
                Label {
                    objectName: "dashboardHeaderDate"
                    textFormat: Text.PlainText
                    text: panels.controller.headerDate()
                    color: DashboardTheme.textMuted
                }
            }

            HeroAction {
                Layout.fillWidth: true
                wide: true
                onActivated: panels.controller.openDirectSale()
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: true
                    Layout.preferredWidth: 4
                    spacing: 16
                    AlertsPanel { controller: panels.controller; objectName: "alertsPanelWide" }
                    RadarPanel { controller: panels.controller }
                    TopsPanel { controller: panels.controller }
                }
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: true
                    Layout.preferredWidth: 3
                    spacing: 16
                    FleetPanel { controller: panels.controller }
                    BookingPanel { controller: panels.controller }
                    WorkflowCard { controller: panels.controller }
                }
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: true
                    Layout.preferredWidth: 4
                    spacing: 16
                    RevenueChartPanel { controller: panels.controller }
                    RevenueChips { controller: panels.controller }
                    RecentRentalsPanel { controller: panels.controller }
                    FeedPanel { controller: panels.controller; auditLog: panels.auditLog }
                }
            }
        }
    }

    // Narrow: one column, without the rankings.
    Component {
        id: narrowLayout
        ColumnLayout {
            objectName: "dashboardNarrowLayout"
            spacing: 16

            Label {
                objectName: "dashboardNarrowTitle"
                textFormat: Text.PlainText
                text: "DASHBOARD"
                font.bold: true
                font.pixelSize: 20
                color: DashboardTheme.textPrimary
            }
            HeroAction {
                Layout.fillWidth: true
                wide: false
                onActivated: panels.controller.openDirectSale()
            }
            AlertsPanel { controller: panels.controller; objectName: "alertsPanelNarrow" }
            FleetPanel { controller: panels.controller }
            BookingPanel { controller: panels.controller }
            RevenueChartPanel { controller: panels.controller }
            RevenueChips { controller: panels.controller }
            WorkflowCard { controller: panels.controller }
            RadarPanel { controller: panels.controller }
            RecentRentalsPanel { controller: panels.controller }
            FeedPanel { controller: panels.controller; auditLog: panels.auditLog }
        }
    }
}
