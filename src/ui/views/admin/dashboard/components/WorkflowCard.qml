pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// Contract totals on an indigo card: active and pending, as the server wrote them.
Rectangle {
    id: card
    objectName: "workflowCard"
    required property DashboardController controller
    readonly property var figures: card.controller.figures
    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 36
    radius: 18
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: DashboardTheme.workflowStart }
        GradientStop { position: 1; color: DashboardTheme.workflowEnd }
    }
    SoftShadow { color: DashboardTheme.indigo; strength: 0.2; blur: 14; radius: card.radius }

    Column {
        id: column
        x: 18; y: 18
        width: card.width - 36
        spacing: 12
        RowLayout {
            width: parent.width
            AppIcon { name: "chart"; size: 16; color: ThemeConfig.palette.white }
            Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: qsTr("workflow_summary"); font.bold: true; color: ThemeConfig.palette.white; elide: Text.ElideRight }
            Label { objectName: "workflowTotal"; textFormat: Text.PlainText; text: qsTr("total") + ": " + card.figures.contractsTotal; color: Qt.rgba(1, 1, 1, 0.7) }
        }
        RowLayout {
            width: parent.width
            Repeater {
                model: [
                    { value: card.figures.contractsActive, label: "active", caption: "ongoing_rentals" },
                    { value: card.figures.contractsPending, label: "pending", caption: "awaiting_pickup" }
                ]
                delegate: Column {
                    id: stat
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    spacing: 2
                    Label { objectName: "workflowValue_" + stat.modelData.label; textFormat: Text.PlainText; text: stat.modelData.value; font.bold: true; font.pixelSize: 24; color: ThemeConfig.palette.white }
                    Label { textFormat: Text.PlainText; text: qsTr(stat.modelData.label); font.bold: true; color: ThemeConfig.palette.white }
                    Label { width: parent.width; textFormat: Text.PlainText; text: qsTr(stat.modelData.caption); wrapMode: Text.Wrap; font.pixelSize: 10; color: Qt.rgba(1, 1, 1, 0.7) }
                }
            }
        }
    }
}
