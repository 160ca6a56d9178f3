pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// Today's and this month's income.
RowLayout {
    id: chips
    required property DashboardController controller
    readonly property var figures: chips.controller.figures
    Layout.fillWidth: true
    spacing: 10
    Repeater {
        model: [
            { label: "today", value: chips.figures.todayText, role: "neonGreen", icon: "calendar" },
            { label: "this_month", value: chips.figures.monthText, role: "neonBlue", icon: "calendar" }
        ]
        delegate: Rectangle {
            id: chip
            required property var modelData
            readonly property color accent: DashboardTheme.role(chip.modelData.role)
            objectName: "revenueChip_" + chip.modelData.label
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            implicitHeight: 64
            radius: 14
            color: DashboardTheme.tint(chip.accent, 0.08)
            border.color: DashboardTheme.tint(chip.accent, 0.3)
            RowLayout {
                anchors.fill: parent
                anchors.margins: 12
                AppIcon { name: chip.modelData.icon; size: 18; color: chip.accent }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label { textFormat: Text.PlainText; text: qsTr(chip.modelData.label); font.pixelSize: 11; color: DashboardTheme.textMuted }
                    Label { objectName: "revenueChipValue"; Layout.fillWidth: true; textFormat: Text.PlainText; text: chip.modelData.value; elide: Text.ElideRight; font.bold: true; color: chip.accent }
                }
            }
        }
    }
}
