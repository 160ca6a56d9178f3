pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/app_widgets"
import "../../../../../widgets/icons"

// A user read-only: photo, name, badges, contact rows, dates and authors, and the way to the
// user's activity history.
Drawer {
    id: sheet
    objectName: "userDetailsView"

    required property AuditLogController auditLogController
    property var user: null
    readonly property var shown: UserFormat.user(sheet.user)

    function show(user) {
        sheet.user = user
        sheet.open()
    }
    function showActivityHistory() {
        if (sheet.shown.id !== undefined && sheet.shown.id !== null)
            sheet.auditLogController.loadUserLogs(sheet.shown.id)
        history.open()
    }

    edge: Qt.BottomEdge
    width: parent ? parent.width : 400
    height: Math.min(content.implicitHeight + 2 * ThemeConfig.spacing.xl, (parent ? parent.height : 800) * 0.95)
    parent: Overlay.overlay
    modal: true
    background: Rectangle {
        color: ThemeConfig.current.cardColor
        radius: 24
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 24; color: parent.color }
    }

    AppScrollArea {
        id: scroller
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.xl
        contentHeight: content.implicitHeight
        clip: true

        ColumnLayout {
            id: content
            width: scroller.width
            spacing: ThemeConfig.spacing.md

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 40; height: 4; radius: 2
                color: ThemeConfig.current.border
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: ThemeConfig.spacing.md
                UserAvatar {
                    objectName: "userDetailsAvatar"
                    Layout.preferredWidth: 80
                    Layout.preferredHeight: 80
                    photoUrl: sheet.shown.photoUrl || ""
                    iconWhenEmpty: true
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Label {
                        horizontalAlignment: Text.AlignLeft
                        objectName: "userDetailsName"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: sheet.shown.fullName || ""
                        font.bold: true
                        font.pixelSize: ThemeConfig.fontSize.title
                        elide: Text.ElideRight
                        color: ThemeConfig.current.text
                    }
                    Label {
                        horizontalAlignment: Text.AlignLeft
                        objectName: "userDetailsEmail"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: sheet.shown.email || ""
                        elide: Text.ElideRight
                        color: ThemeConfig.current.secondaryText
                    }
                    Row {
                        spacing: ThemeConfig.spacing.xs
                        UserPill {
                            objectName: "userDetailsRole"
                            text: sheet.shown.detailRoleText || ""
                            tone: sheet.shown.roleColor || ThemeConfig.palette.grey
                        }
                        UserPill {
                            objectName: "userDetailsStatus"
                            text: sheet.shown.statusText || ""
                            tone: sheet.shown.statusColor || ThemeConfig.palette.grey
                        }
                    }
                }
            }

            Repeater {
                model: [
                    { icon: "phone", label: "Téléphone", key: "telephoneDetail", always: true },
                    { icon: "badge", label: "CIN", key: "cinDetail", always: true },
                    { icon: "place", label: "Adresse", key: "adresseDetail", always: true },
                    { icon: "calendar", label: "Date de création", key: "createdAtDetail", always: false },
                    { icon: "person", label: "Créé par", key: "createdByDetail", always: false },
                    { icon: "schedule", label: "Dernière modification", key: "updatedAtDetail", always: false },
                    { icon: "settings", label: "Modifié par", key: "updatedByDetail", always: false }
                ]
                RowLayout {
                    id: infoRow
                    required property var modelData
                    objectName: "userDetailsRow_" + infoRow.modelData.key
                    readonly property string value: sheet.shown[infoRow.modelData.key] || ""
                    Layout.fillWidth: true
                    visible: infoRow.modelData.always || infoRow.value !== ""
                    spacing: ThemeConfig.spacing.sm
                    Rectangle {
                        width: 36; height: 36; radius: 10
                        color: Qt.rgba(ThemeConfig.palette.indigo.r, ThemeConfig.palette.indigo.g, ThemeConfig.palette.indigo.b, 0.1)
                        AppIcon { anchors.centerIn: parent; name: infoRow.modelData.icon; size: 18; color: ThemeConfig.palette.indigo }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label {
                            textFormat: Text.PlainText
                            text: infoRow.modelData.label
                            font.pixelSize: ThemeConfig.fontSize.caption
                            color: ThemeConfig.current.secondaryText
                        }
                        Label {
                            horizontalAlignment: Text.AlignLeft
                            objectName: "userDetailsValue"
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: infoRow.value
                            font.bold: true
                            wrapMode: Text.Wrap
                            color: ThemeConfig.current.text
                        }
                    }
                }
            }

            AppButton {
                objectName: "userDetailsHistory"
                Layout.fillWidth: true
                isFullWidth: true
                type: AppButton.Outlined
                iconName: "history"
                label: "Voir l'historique d'activité"
                pressAction: function() { sheet.showActivityHistory() }
            }
            AppButton {
                objectName: "userDetailsClose"
                Layout.fillWidth: true
                isFullWidth: true
                label: "Fermer"
                pressAction: function() { sheet.close() }
            }
        }
    }

    UserHistorySheet {
        id: history
        controller: sheet.auditLogController
        fullName: sheet.shown.fullName || ""
    }
}
