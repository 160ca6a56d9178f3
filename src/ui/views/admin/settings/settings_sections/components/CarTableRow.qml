pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/app_widgets"
import "../../../../../widgets/icons"
import "../../../../../widgets/images"

// One car as a row of the fleet table; a tap outside the action icons opens the car.
ItemDelegate {
    id: row
    objectName: "carRow_" + (row.car ? row.car.id : "")

    property var car: null
    property var columnWidths: []
    signal open()
    signal edit()
    signal remove()

    width: 1710
    implicitHeight: Math.max(52, alerts.implicitHeight + 16)
    padding: 0
    Accessible.name: row.car ? row.car.displayName : ""
    onClicked: row.open()

    function cell(index) { return row.columnWidths[index] || 100 }

    contentItem: Row {
        Label {
            textFormat: Text.PlainText
            width: row.cell(0); height: row.height; leftPadding: 8; verticalAlignment: Text.AlignVCenter
            text: row.car && row.car.id !== undefined && row.car.id !== null ? "#" + row.car.id : "-"
            color: ThemeConfig.palette.grey; font.bold: true; font.pixelSize: ThemeConfig.fontSize.caption
        }
        Item {
            width: row.cell(1); height: row.height
            RowLayout {
                anchors.fill: parent; anchors.leftMargin: 8; spacing: 8
                Rectangle {
                    Layout.preferredWidth: 40; Layout.preferredHeight: 30; radius: 4; clip: true
                    color: ThemeConfig.palette.photoPlaceholder
                    RoundedImage {
                        anchors.fill: parent; radius: 4
                        visible: row.car && row.car.mainImagePath !== undefined && row.car.mainImagePath !== null
                        source: visible ? ImageService.normalizeUrl(row.car.mainImagePath) : ""
                    }
                    AppIcon {
                        objectName: "carRowNoPhoto"
                        anchors.centerIn: parent; name: "car"; size: 18; color: ThemeConfig.palette.grey
                        visible: !row.car || row.car.mainImagePath === undefined || row.car.mainImagePath === null
                    }
                }
                Label { textFormat: Text.PlainText; Layout.fillWidth: true; text: row.car ? row.car.marque : ""; font.bold: true; elide: Text.ElideRight; color: ThemeConfig.current.text }
            }
        }
        Label {
            textFormat: Text.PlainText
            width: row.cell(2); height: row.height; leftPadding: 8; verticalAlignment: Text.AlignVCenter
            text: row.car ? row.car.matricule : ""; font.family: "monospace"; color: ThemeConfig.current.text
        }
        Label {
            textFormat: Text.PlainText
            objectName: "carRowKm"
            width: row.cell(3); height: row.height; leftPadding: 8; verticalAlignment: Text.AlignVCenter
            text: row.car && row.car.km !== undefined && row.car.km !== null ? row.car.km + " km" : "-"; color: ThemeConfig.current.text
        }
        Label {
            textFormat: Text.PlainText
            objectName: "carRowCaution"
            width: row.cell(4); height: row.height; leftPadding: 8; verticalAlignment: Text.AlignVCenter
            text: row.car ? FleetFormat.optionalPrice(row.car.caution, " DH") : "-"; color: ThemeConfig.current.text
        }
        Label {
            textFormat: Text.PlainText
            width: row.cell(5); height: row.height; leftPadding: 8; verticalAlignment: Text.AlignVCenter
            text: row.car ? FleetFormat.price(row.car.prixParJour) + " DH" : ""; color: ThemeConfig.current.text
        }
        Item {
            width: row.cell(6); height: row.height
            StatusBadge { anchors.verticalCenter: parent.verticalCenter; x: 8; statut: row.car ? row.car.statut : "" }
        }
        Item {
            width: row.cell(7); height: row.height
            Label {
                textFormat: Text.PlainText
                objectName: "carRowNoAlert"
                anchors.verticalCenter: parent.verticalCenter; x: 8
                visible: !row.car || !row.car.hasAlerts
                text: "-"; color: ThemeConfig.palette.grey
            }
            Column {
                id: alerts
                anchors.verticalCenter: parent.verticalCenter; x: 8; spacing: 4
                Repeater {
                    model: row.car ? row.car.activeAlerts : []
                    AlertChip { id: tableChip; required property var modelData; alert: tableChip.modelData; large: true; maximumWidth: row.cell(7) - 12 }
                }
            }
        }
        Label {
            textFormat: Text.PlainText
            width: row.cell(8); height: row.height; leftPadding: 8; verticalAlignment: Text.AlignVCenter
            text: row.car ? FleetFormat.dateTime(row.car.createdAt) : "-"; color: ThemeConfig.current.text
        }
        Label {
            textFormat: Text.PlainText
            width: row.cell(9); height: row.height; leftPadding: 8; verticalAlignment: Text.AlignVCenter; elide: Text.ElideRight
            text: row.car && row.car.createdBy ? row.car.createdBy : "-"; color: ThemeConfig.current.text
        }
        Label {
            textFormat: Text.PlainText
            width: row.cell(10); height: row.height; leftPadding: 8; verticalAlignment: Text.AlignVCenter
            text: row.car ? FleetFormat.dateTime(row.car.updatedAt) : "-"; color: ThemeConfig.current.text
        }
        Label {
            textFormat: Text.PlainText
            width: row.cell(11); height: row.height; leftPadding: 8; verticalAlignment: Text.AlignVCenter; elide: Text.ElideRight
            text: row.car && row.car.updatedBy ? row.car.updatedBy : "-"; color: ThemeConfig.current.text
        }
        Item {
            width: row.cell(12); height: row.height
            Row {
                anchors.verticalCenter: parent.verticalCenter; x: 8; spacing: 6
                AppActionIcon { iconName: "edit"; color: ThemeConfig.palette.indigo; tooltip: "Modifier"; tapAction: function() { row.edit() } }
                AppActionIcon { iconName: "delete"; color: ThemeConfig.palette.red; tooltip: "Supprimer"; tapAction: function() { row.remove() } }
            }
        }
    }
    background: Rectangle {
        color: row.hovered ? ThemeConfig.current.fieldFill : "transparent"
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: ThemeConfig.current.border }
    }
}
