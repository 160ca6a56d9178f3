pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtCharts
import Zorlen

// Monthly income as one smooth line over a fading area, with the year's income beside the title.
DashboardCard {
    id: panel
    required property DashboardController controller
    readonly property var chart: panel.controller.revenue

    function redraw() {
        panel.controller.drawRevenue(line, upper, area, dots, DashboardTheme.neonGreen)
    }

    RowLayout {
        width: parent.width
        PanelTitle { Layout.fillWidth: true; icon: "chart"; text: qsTr("revenue_title"); accent: DashboardTheme.neonGreen }
        ColumnLayout {
            spacing: 0
            Label {
                objectName: "revenueYear"
                Layout.alignment: Qt.AlignRight
                textFormat: Text.PlainText
                text: panel.chart.yearText
                font.bold: true
                color: DashboardTheme.neonGreen
            }
            Label {
                Layout.alignment: Qt.AlignRight
                textFormat: Text.PlainText
                text: qsTr("annual")
                font.pixelSize: 10
                color: DashboardTheme.textMuted
            }
        }
    }

    ChartView {
        id: view
        objectName: "revenueChart"
        readonly property ScatterSeries dotsSeries: dots
        width: parent.width
        height: 220
        legend.visible: false
        backgroundColor: "transparent"
        plotAreaColor: "transparent"
        antialiasing: true
        margins.left: 0
        margins.right: 0
        margins.top: 0
        margins.bottom: 0
        animationOptions: ChartView.SeriesAnimations
        animationDuration: 150

        CategoryAxis {
            id: axisY
            min: 0
            max: panel.chart.axisTop
            labelsPosition: CategoryAxis.AxisLabelsPositionOnValue
            labelsColor: DashboardTheme.textMuted
            labelsFont.pixelSize: 10
            gridLineColor: DashboardTheme.border
            lineVisible: false
        }
        CategoryAxis {
            id: axisX
            // Half a month of room on each side keeps the first and last dots and labels inside.
            min: 0.5
            max: panel.chart.pointCount + 0.5
            labelsPosition: CategoryAxis.AxisLabelsPositionOnValue
            labelsColor: DashboardTheme.textMuted
            labelsFont.pixelSize: 10
            gridVisible: false
            lineVisible: false
        }

        AreaSeries {
            id: area
            axisX: axisX
            axisY: axisY
            upperSeries: LineSeries { id: upper }
        }
        LineSeries {
            id: line
            axisX: axisX
            axisY: axisY
            color: DashboardTheme.neonGreen
            width: 2.5
            capStyle: Qt.RoundCap
        }
        ScatterSeries {
            id: dots
            objectName: "revenueDots"
            axisX: axisX
            axisY: axisY
            markerSize: 7
            color: DashboardTheme.neonGreen
            borderColor: DashboardTheme.bgDeep
            borderWidth: 1.5
            onHovered: function(point, state) { tip.showAt(point, state) }
            onClicked: function(point) { tip.showAt(point, true) }
        }

        // The pointer reaches a point from well around its small dot, hovering or pressing.
        MouseArea {
            objectName: "revenuePointer"
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton
            function follow(x, y) {
                const point = panel.controller.revenuePointNear(view, dots, Qt.point(x, y))
                tip.showAt(point === undefined ? Qt.point(0, 0) : point, point !== undefined)
            }
            onPositionChanged: (mouse) => follow(mouse.x, mouse.y)
            onPressed: (mouse) => follow(mouse.x, mouse.y)
            onExited: tip.showAt(Qt.point(0, 0), false)
        }

        // The touch indicator: a thin vertical line through the touched point.
        Rectangle {
            id: touchLine
            objectName: "revenueTouchLine"
            visible: false
            y: view.plotArea.y
            width: 1
            height: view.plotArea.height
            color: DashboardTheme.tint(DashboardTheme.textMuted, 0.6)
        }

        Rectangle {
            id: tip
            objectName: "revenueTooltip"
            property var info: ({ label: "", amount: "" })
            function showAt(point: point, on: bool) {
                tip.info = panel.controller.revenueTooltip(point.x)
                const at = view.mapToPosition(point, dots)
                touchLine.x = Math.round(at.x)
                touchLine.visible = on
                tip.x = Math.min(view.width - tip.width, Math.max(0, at.x - tip.width / 2))
                tip.y = Math.max(0, at.y - tip.height - 8)
                tip.visible = on
            }
            visible: false
            width: tipColumn.implicitWidth + 16
            height: tipColumn.implicitHeight + 12
            radius: 8
            color: DashboardTheme.bgCard
            border.color: DashboardTheme.border
            Column {
                id: tipColumn
                x: 8
                y: 6
                Label { objectName: "revenueTooltipLabel"; textFormat: Text.PlainText; text: tip.info.label; font.bold: true; color: DashboardTheme.tint(DashboardTheme.textPrimary, 0.7) }
                Label { objectName: "revenueTooltipAmount"; textFormat: Text.PlainText; text: tip.info.amount; color: DashboardTheme.neonGreen }
            }
        }
    }

    // Axis labels come from the controller's rules; the chart's own types take them one by one.
    // The labels list read from the axis follows its removals: walking it while removing skips every
    // other label, and a leftover one blocks the new ones, which must end above the last.
    function clear(axis: CategoryAxis) {
        while (axis.count > 0) axis.remove(axis.categoriesLabels[0])
    }
    function relabel() {
        panel.clear(axisY)
        // The axis draws no label for its first category: an empty one at the start takes that place.
        axisY.append(" ", 0)
        for (const tick of panel.chart.leftTicks) axisY.append(tick.label, tick.value)
        panel.clear(axisX)
        const labels = panel.chart.labels
        axisX.append(" ".repeat(labels.length + 1), 0.5)
        for (let i = 1; i < labels.length; ++i) axisX.append(labels[i] === "" ? " ".repeat(i) : labels[i], i)
        panel.redraw()
    }
    onChartChanged: panel.relabel()
    Component.onCompleted: panel.relabel()
    Connections {
        target: DashboardTheme
        function onIsDarkChanged() { panel.redraw() }
    }
}
