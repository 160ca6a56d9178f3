import QtQuick
import QtQuick.Layouts
import Zorlen

// The frame of every dashboard panel: inner spacing 18, corners 18, the card colour and border.
Rectangle {
    id: card
    default property alias content: inner.data
    Layout.fillWidth: true
    implicitHeight: inner.implicitHeight + 36
    radius: 18
    color: DashboardTheme.bgCard
    border.width: 1
    border.color: DashboardTheme.border

    // Light theme only: black at 3 %, blur 10, 4 down.
    SoftShadow {
        objectName: "dashboardCardShadow"
        visible: !DashboardTheme.isDark
        radius: card.radius
    }

    Column {
        id: inner
        x: 18
        y: 18
        width: card.width - 36
        spacing: 10
    }
}
