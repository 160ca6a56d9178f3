pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// Every alert of one category, drawn as a bottom sheet on its own stack entry, so that a car's
// page opens above it and going back returns to it.
Page {
    id: sheet
    objectName: "alertSheetPage"
    required property DashboardController controller
    required property int category
    readonly property var info: sheet.controller.sheetInfo(sheet.category)
    readonly property var rows: sheet.controller.sheetRows(sheet.category)
    readonly property color accent: DashboardTheme.role(sheet.info.colorRole)
    // How far the sheet is pulled down by its handle; it springs back unless pulled far enough.
    property real pull: 0
    Behavior on pull { enabled: !handle.pressed; NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

    background: Rectangle { color: DashboardTheme.scrim }

    MouseArea {
        anchors.fill: parent
        Accessible.name: qsTr("close")
        onClicked: Navigator.back()
    }

    Rectangle {
        id: panel
        objectName: "alertSheet"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: -sheet.pull
        height: sheet.height * 0.7
        radius: 20
        color: DashboardTheme.bgPanel
        border.color: DashboardTheme.border

        MouseArea { anchors.fill: parent; Accessible.name: qsTr("alerts_title") }

        // Dragging the top strip down closes the sheet, as a swipe down does on a touch screen.
        MouseArea {
            id: handle
            objectName: "alertSheetHandle"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 28
            Accessible.name: qsTr("close")
            cursorShape: Qt.SizeVerCursor
            preventStealing: true
            property real startY: 0
            onPressed: (mouse) => { handle.startY = handle.mapToItem(sheet, mouse.x, mouse.y).y - sheet.pull }
            onPositionChanged: (mouse) => { sheet.pull = Math.max(0, handle.mapToItem(sheet, mouse.x, mouse.y).y - handle.startY) }
            onReleased: {
                if (sheet.controller.closesPulledSheet(sheet.pull, panel.height))
                    Navigator.back()
                else
                    sheet.pull = 0
            }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 10
                width: 40
                height: 4
                radius: 2
                color: DashboardTheme.textMuted
                opacity: 0.5
            }
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            anchors.topMargin: 24
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                Label {
                    objectName: "alertSheetTitle"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: qsTr(sheet.info.titleKey)
                    font.bold: true
                    font.pixelSize: 16
                    color: sheet.accent
                }
                Label {
                    objectName: "alertSheetCount"
                    textFormat: Text.PlainText
                    text: sheet.info.count
                    color: sheet.accent
                    padding: 4
                    background: Rectangle { radius: 8; color: DashboardTheme.tint(sheet.accent, 0.15) }
                }
                ToolButton {
                    objectName: "alertSheetClose"
                    Accessible.name: qsTr("close")
                    contentItem: AppIcon { name: "close"; size: 20; color: DashboardTheme.textSub }
                    onClicked: Navigator.back()
                }
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: DashboardTheme.border }

            ListView {
                objectName: "alertSheetList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: 6
                model: sheet.rows
                delegate: ItemDelegate {
                    id: row
                    focusPolicy: Qt.StrongFocus
                    required property var modelData
                    required property int index
                    objectName: "alertSheetRow" + row.index
                    width: ListView.view.width
                    Accessible.name: row.modelData.title + " " + row.modelData.subtitle
                    onClicked: sheet.controller.openCarDetails(row.modelData.voitureId)
                    contentItem: RowLayout {
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                textFormat: Text.PlainText
                                text: row.modelData.title
                                font.bold: true
                                color: DashboardTheme.textPrimary
                            }
                            Label {
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: row.modelData.subtitle
                                elide: Text.ElideRight
                                color: DashboardTheme.textMuted
                            }
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: row.modelData.badge
                            color: sheet.accent
                            padding: 4
                            background: Rectangle { radius: 6; color: DashboardTheme.tint(sheet.accent, 0.15) }
                        }
                    }
                }
            }
        }
    }
}
