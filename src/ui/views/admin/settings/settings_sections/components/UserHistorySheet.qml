pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/app_widgets"
import "../../../../../widgets/icons"

// A user's latest audit entries, from the history list of the audit controller (never the feed).
Drawer {
    id: sheet
    objectName: "userHistorySheet"

    required property AuditLogController controller
    property string fullName: ""

    edge: Qt.BottomEdge
    width: parent ? parent.width : 400
    height: (parent ? parent.height : 800) * 0.7
    parent: Overlay.overlay
    modal: true
    background: Rectangle {
        color: ThemeConfig.current.background
        radius: 24
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 24; color: parent.color }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.lg
        spacing: ThemeConfig.spacing.sm

        RowLayout {
            Layout.fillWidth: true
            Label {
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: "Historique d'activité"
                font.bold: true
                font.pixelSize: ThemeConfig.fontSize.title
                color: ThemeConfig.current.text
            }
            AppActionIcon {
                objectName: "userHistoryClose"
                iconName: "close"
                tooltip: "Fermer"
                tapAction: function() { sheet.close() }
            }
        }
        Label {
            horizontalAlignment: Text.AlignLeft
            objectName: "userHistorySubtitle"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: "Dernières actions de " + sheet.fullName
            elide: Text.ElideRight
            color: ThemeConfig.current.secondaryText
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "userHistoryLoading"
                anchors.centerIn: parent
                visible: sheet.controller.isLoadingUserLogs
                running: visible
            }
            AppEmptyState {
                objectName: "userHistoryEmpty"
                anchors.fill: parent
                visible: !sheet.controller.isLoadingUserLogs && sheet.controller.userLogs.count === 0
                iconName: "history"
                title: "Aucune activité enregistrée"
            }
            ListView {
                id: entries
                objectName: "userHistoryList"
                anchors.fill: parent
                visible: !sheet.controller.isLoadingUserLogs && sheet.controller.userLogs.count > 0
                clip: true
                spacing: ThemeConfig.spacing.xs
                model: sheet.controller.userLogs
                delegate: Rectangle {
                    id: entryCard
                    required property var item
                    readonly property var row: UserFormat.historyEntry(entryCard.item)
                    objectName: "userHistoryEntry"
                    width: entries.width
                    height: entryRow.implicitHeight + 2 * ThemeConfig.spacing.sm
                    radius: 12
                    color: ThemeConfig.current.cardColor
                    RowLayout {
                        id: entryRow
                        anchors.fill: parent
                        anchors.margins: ThemeConfig.spacing.sm
                        spacing: ThemeConfig.spacing.sm
                        Item {
                            objectName: "userHistoryIcon"
                            property string iconName: entryCard.row.icon
                            width: 36; height: 36
                            Rectangle { anchors.fill: parent; radius: 18; color: entryCard.row.color; opacity: 0.14 }
                            AppIcon { anchors.centerIn: parent; name: entryCard.row.icon; size: 18; color: entryCard.row.color }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                horizontalAlignment: Text.AlignLeft
                                objectName: "userHistoryTitle"
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: entryCard.row.title
                                wrapMode: Text.Wrap
                                font.bold: true
                                color: ThemeConfig.current.text
                            }
                            Label {
                                objectName: "userHistoryDate"
                                visible: text !== ""
                                textFormat: Text.PlainText
                                text: entryCard.row.date
                                font.pixelSize: ThemeConfig.fontSize.caption
                                color: ThemeConfig.current.secondaryText
                            }
                        }
                    }
                }
            }
        }
    }
}
