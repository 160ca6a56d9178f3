import QtQuick
import Zorlen

// A thin line in the palette's border colour.
Rectangle {
    width: parent ? parent.width : 0
    implicitHeight: 1
    color: DashboardTheme.border
}
