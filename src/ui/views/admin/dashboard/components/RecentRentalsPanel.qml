pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// The rentals the statistics list, with a status chip coloured by the status text.
DashboardCard {
    id: panel
    required property DashboardController controller

    PanelTitle { width: parent.width; icon: "receipt"; text: qsTr("recent_rentals"); accent: DashboardTheme.neonVio }
    PanelDivider {}
    RowLayout {
        width: parent.width
        Repeater {
            model: [{ key: "client", w: 3 }, { key: "dates", w: 3 }, { key: "amount", w: 2 }, { key: "status", w: 2 }]
            delegate: Label {
                id: header
                required property var modelData
                Layout.fillWidth: true
                Layout.preferredWidth: header.modelData.w
                textFormat: Text.PlainText
                text: qsTr(header.modelData.key)
                horizontalAlignment: header.modelData.key === "status" ? Text.AlignRight : Text.AlignLeft
                elide: Text.ElideRight
                font.pixelSize: 11
                color: DashboardTheme.textMuted
            }
        }
    }
    PanelDivider {}
    Label {
        visible: panel.controller.recentRentals.length === 0
        anchors.horizontalCenter: parent.horizontalCenter
        textFormat: Text.PlainText
        text: qsTr("no_data")
        font.pixelSize: 11
        color: DashboardTheme.textMuted
    }
    Repeater {
        model: panel.controller.recentRentals
        delegate: RowLayout {
            id: rental
            required property var modelData
            required property int index
            readonly property color statusColor: DashboardTheme.role(rental.modelData.statusColor)
            objectName: "rentalRow" + rental.index
            width: panel.width - 36
            RowLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 3
                Rectangle {
                    implicitWidth: 22; implicitHeight: 22; radius: 11
                    color: DashboardTheme.indigo
                    Label { anchors.centerIn: parent; textFormat: Text.PlainText; text: rental.modelData.initial; color: ThemeConfig.palette.white; font.pixelSize: 10; font.bold: true }
                }
                Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: rental.modelData.client; elide: Text.ElideRight; color: DashboardTheme.textPrimary }
            }
            Label { Layout.fillWidth: true; Layout.preferredWidth: 3; textFormat: Text.PlainText; text: rental.modelData.dates; elide: Text.ElideRight; font.pixelSize: 11; color: DashboardTheme.textSub }
            Label { Layout.fillWidth: true; Layout.preferredWidth: 2; textFormat: Text.PlainText; text: rental.modelData.amount; elide: Text.ElideRight; font.pixelSize: 11; color: DashboardTheme.textSub }
            Item {
                Layout.fillWidth: true
                Layout.preferredWidth: 2
                implicitHeight: statusChip.implicitHeight
                Label {
                    id: statusChip
                    objectName: "rentalStatus"
                    anchors.right: parent.right
                    textFormat: Text.PlainText
                    text: rental.modelData.status
                    font.pixelSize: 10
                    font.bold: true
                    color: rental.statusColor
                    leftPadding: 6; rightPadding: 6; topPadding: 2; bottomPadding: 2
                    background: Rectangle { radius: 6; color: DashboardTheme.tint(rental.statusColor, 0.12); border.color: DashboardTheme.tint(rental.statusColor, 0.4) }
                }
            }
        }
    }
}
