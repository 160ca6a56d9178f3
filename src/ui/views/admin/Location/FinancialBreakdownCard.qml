pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// The settlement line by line: initial contract, extensions, fees, discount, then the total due.
AppCard {
    id: root
    required property LocationDetailController controller
    readonly property var rows: LocationDetailFormat.breakdownRows(controller.currentRental, controller.prolongationList)
    objectName: "financialBreakdownCard"
    visible: rows.length > 0

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 8
        Repeater {
            model: root.rows
            delegate: Item {
                id: rowItem
                required property var modelData
                readonly property string kind: modelData.kind
                readonly property bool isDivider: kind === "divider" || kind === "heavyDivider"
                readonly property color tone: kind === "total" ? ThemeConfig.palette.indigo
                                             : kind === "extra" ? ThemeConfig.palette.red
                                             : kind === "remise" ? ThemeConfig.palette.green : ThemeConfig.current.text
                Layout.fillWidth: true
                implicitHeight: isDivider ? (kind === "heavyDivider" ? 2 : 1) : lineRow.implicitHeight
                Rectangle {
                    anchors.fill: parent
                    visible: rowItem.isDivider
                    color: rowItem.kind === "heavyDivider" ? ThemeConfig.palette.slateLight : ThemeConfig.current.border
                }
                RowLayout {
                    id: lineRow
                    objectName: "breakdownRow"
                    width: parent.width
                    visible: !rowItem.isDivider
                    spacing: 8
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft
                            Layout.fillWidth: true
                            text: DisplayFormat.ltrRuns(rowItem.modelData.label)
                            wrapMode: Text.WordWrap
                            color: rowItem.tone
                            font.bold: rowItem.kind === "total" || rowItem.kind === "header"
                            font.pixelSize: rowItem.kind === "total" ? 16 : 14
                        }
                        Label {
                            textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft
                            objectName: "breakdownSubLabel"
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: DisplayFormat.ltrRuns(rowItem.modelData.subLabel)
                            wrapMode: Text.WordWrap
                            color: ThemeConfig.current.secondaryText
                            font.pixelSize: 12
                        }
                    }
                    Label {
                        textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft
                        objectName: "breakdownAmount"
                        text: DisplayFormat.ltr(rowItem.modelData.amountText)
                        color: rowItem.tone
                        font.weight: rowItem.kind === "total" ? Font.Bold : Font.DemiBold
                        font.pixelSize: rowItem.kind === "total" ? 18 : 14
                    }
                }
            }
        }
    }
}
