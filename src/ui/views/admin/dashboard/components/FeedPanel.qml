pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// The five newest audit entries; those that name a car, a client or a rental open it.
DashboardCard {
    id: panel
    required property DashboardController controller
    required property AuditLogController auditLog

    RowLayout {
        width: parent.width
        PanelTitle { Layout.fillWidth: true; icon: "schedule"; text: qsTr("live_activity"); accent: DashboardTheme.neonGreen }
        PulseCircle { objectName: "feedPulse"; visible: panel.auditLog.isPolling }
        ToolButton {
            objectName: "feedRefresh"
            Accessible.name: qsTr("refresh")
            onClicked: panel.controller.refreshFeed()
            contentItem: Item {
                implicitWidth: 20; implicitHeight: 20
                AppIcon { anchors.centerIn: parent; name: "refresh"; size: 16; color: DashboardTheme.neonGreen }
            }
        }
    }
    BusyIndicator {
        visible: panel.auditLog.isLoading && panel.controller.feedEntries.length === 0
        running: visible
        anchors.horizontalCenter: parent.horizontalCenter
        implicitWidth: 28; implicitHeight: 28
    }
    Label {
        objectName: "feedEmpty"
        visible: !panel.auditLog.isLoading && panel.controller.feedEntries.length === 0
        anchors.horizontalCenter: parent.horizontalCenter
        textFormat: Text.PlainText
        text: qsTr("no_recent_activity")
        font.pixelSize: 11
        color: DashboardTheme.textMuted
    }
    Repeater {
        model: panel.controller.feedEntries
        delegate: ItemDelegate {
            id: item
            focusPolicy: Qt.StrongFocus
            required property var modelData
            required property int index
            readonly property color accent: DashboardTheme.role(item.modelData.colorRole)
            objectName: "feedEntry" + item.index
            width: panel.width - 36
            padding: 8
            hoverEnabled: item.modelData.clickable
            Accessible.name: item.modelData.title
            onClicked: if (item.modelData.clickable) panel.controller.openFeedEntry(item.index)
            background: Rectangle {
                radius: 10
                color: "transparent"
                border.color: item.modelData.clickable ? DashboardTheme.tint(item.accent, 0.3) : DashboardTheme.border
            }
            contentItem: RowLayout {
                spacing: 10
                Rectangle {
                    implicitWidth: 28; implicitHeight: 28; radius: 14
                    color: DashboardTheme.tint(item.accent, 0.15)
                    AppIcon { anchors.centerIn: parent; name: item.modelData.icon; size: 14; color: item.accent }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label {
                        objectName: "feedTitle"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: item.modelData.title
                        elide: Text.ElideRight
                        font.weight: item.modelData.clickable ? Font.Bold : Font.Medium
                        color: DashboardTheme.textPrimary
                    }
                    Label {
                        objectName: "feedSubtitle"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: item.modelData.subtitle
                        elide: Text.ElideRight
                        font.pixelSize: 11
                        color: DashboardTheme.textMuted
                    }
                }
                AppIcon { visible: item.modelData.clickable; name: "chevron_right"; size: 16; color: item.accent }
            }
        }
    }
    PanelDivider {}
    Button {
        objectName: "viewAllActivity"
        anchors.horizontalCenter: parent.horizontalCenter
        flat: true
        text: qsTr("view_all_activity").toUpperCase()
        Accessible.name: qsTr("view_all_activity")
        onClicked: panel.controller.openAllActivity()
        contentItem: Label {
            textFormat: Text.PlainText
            text: qsTr("view_all_activity").toUpperCase()
            font.bold: true
            font.letterSpacing: 1.2
            color: DashboardTheme.neonGreen
        }
    }
}
