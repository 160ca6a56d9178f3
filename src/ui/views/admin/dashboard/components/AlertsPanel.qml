pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// Documents, services and returns that need attention: two of each, and a sheet per category.
DashboardCard {
    id: panel
    required property DashboardController controller

    RowLayout {
        width: parent.width
        PanelTitle { Layout.fillWidth: true; icon: "notifications_active"; text: qsTr("alerts_title"); accent: DashboardTheme.neonRed }
        Label {
            objectName: "alertsTotalBadge"
            textFormat: Text.PlainText
            text: panel.controller.alertTotal + " " + qsTr("attention_points")
            color: DashboardTheme.neonRed
            font.pixelSize: 11
            leftPadding: 6; rightPadding: 6; topPadding: 2; bottomPadding: 2
            background: Rectangle { radius: 6; color: DashboardTheme.tint(DashboardTheme.neonRed, 0.12) }
        }
    }
    Rectangle { width: parent.width; height: 1; color: Qt.rgba(0.5, 0.5, 0.5, 0.2) }

    Row {
        visible: panel.controller.alertTotal === 0
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6
        AppIcon { name: "check"; size: 18; color: DashboardTheme.neonGreen }
        Label {
            objectName: "noAlerts"
            textFormat: Text.PlainText
            text: qsTr("no_alerts")
            color: DashboardTheme.neonGreen
        }
    }

    Flickable {
        objectName: "alertRows"
        visible: panel.controller.alertTotal > 0
        width: parent.width
        height: Math.min(240, rowsColumn.implicitHeight)
        contentHeight: rowsColumn.implicitHeight
        clip: true
        interactive: contentHeight > height
        Column {
            id: rowsColumn
            width: parent.width
            spacing: 6
            Repeater {
                model: panel.controller.alertRows
                delegate: ItemDelegate {
                    id: row
                    focusPolicy: Qt.StrongFocus
                    required property var modelData
                    required property int index
                    readonly property color accent: DashboardTheme.role(row.modelData.colorRole)
                    objectName: "alertRow" + row.index
                    width: rowsColumn.width
                    padding: 6
                    Accessible.name: row.modelData.title + " " + row.modelData.subtitle
                    onClicked: panel.controller.openCarDetails(row.modelData.voitureId)
                    contentItem: RowLayout {
                        spacing: 10
                        Rectangle {
                            implicitWidth: 30; implicitHeight: 30; radius: 8
                            color: DashboardTheme.tint(row.accent, 0.15)
                            AppIcon { anchors.centerIn: parent; name: row.modelData.icon; size: 16; color: row.accent }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label {
                                objectName: "alertRowTitle"
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: row.modelData.title
                                elide: Text.ElideRight
                                font.bold: true
                                color: DashboardTheme.textPrimary
                            }
                            Label {
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: row.modelData.subtitle
                                elide: Text.ElideRight
                                font.pixelSize: 11
                                color: DashboardTheme.textMuted
                            }
                        }
                        Label {
                            objectName: "alertRowBadge"
                            textFormat: Text.PlainText
                            text: row.modelData.badge
                            color: row.accent
                            font.pixelSize: 11
                            leftPadding: 6; rightPadding: 6; topPadding: 2; bottomPadding: 2
                            background: Rectangle { radius: 6; color: DashboardTheme.tint(row.accent, 0.12) }
                        }
                    }
                }
            }
        }
    }

    RowLayout {
        objectName: "alertsSeeAll"
        visible: panel.controller.showsSeeAll
        width: parent.width
        Repeater {
            model: panel.controller.seeAllButtons
            delegate: Button {
                id: seeAll
                required property var modelData
                objectName: "seeAll" + seeAll.modelData.category
                flat: true
                text: seeAll.modelData.count
                Accessible.name: qsTr(panel.controller.sheetInfo(seeAll.modelData.category).titleKey) + " " + seeAll.modelData.count
                onClicked: panel.controller.openAlertSheet(seeAll.modelData.category)
                contentItem: Row {
                    spacing: 4
                    AppIcon {
                        name: seeAll.modelData.icon
                        size: 14
                        color: DashboardTheme.role(seeAll.modelData.colorRole)
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: seeAll.modelData.count
                        font.bold: true
                        color: DashboardTheme.role(seeAll.modelData.colorRole)
                    }
                }
            }
        }
        Item { Layout.fillWidth: true }
        Label {
            objectName: "alertsSeeAllTotal"
            textFormat: Text.PlainText
            text: qsTr("total") + ": " + panel.controller.alertTotal
            color: DashboardTheme.textMuted
        }
    }
}
