pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/app_widgets"

// One user of the list: avatar, name and id, e-mail, role, edit and delete; a tap opens the details.
AbstractButton {
    id: card
    objectName: "userCard"
    required property var user
    readonly property var shown: UserFormat.user(card.user)

    signal edit()
    signal remove()

    Accessible.name: card.shown.fullName !== "" ? card.shown.fullName : card.shown.email
    implicitHeight: row.implicitHeight + 2 * ThemeConfig.spacing.md
    padding: ThemeConfig.spacing.md
    hoverEnabled: true

    background: Rectangle {
        radius: ThemeConfig.current.cardRadius
        color: ThemeConfig.current.cardColor
        border.width: 1
        border.color: ThemeConfig.current.cardBorder
    }

    contentItem: RowLayout {
        id: row
        spacing: ThemeConfig.spacing.sm

        UserAvatar {
            photoUrl: card.shown.photoUrl
            initial: card.shown.initial
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            RowLayout {
                Layout.fillWidth: true
                spacing: ThemeConfig.spacing.xs
                Label {
                    horizontalAlignment: Text.AlignLeft
                    objectName: "userCardName"
                    Layout.fillWidth: true
                    Layout.maximumWidth: implicitWidth
                    textFormat: Text.PlainText
                    text: card.shown.fullName
                    elide: Text.ElideRight
                    font.bold: true
                    color: ThemeConfig.current.text
                }
                Label {
                    objectName: "userCardId"
                    textFormat: Text.PlainText
                    text: card.shown.idText
                    color: ThemeConfig.current.secondaryText
                    font.pixelSize: ThemeConfig.fontSize.caption
                }
                Item { Layout.fillWidth: true }
            }
            Label {
                horizontalAlignment: Text.AlignLeft
                objectName: "userCardEmail"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: card.shown.email
                elide: Text.ElideRight
                color: ThemeConfig.current.secondaryText
            }
        }
        UserPill {
            objectName: "userRoleBadge"
            text: card.shown.roleText
            tone: card.shown.roleColor
        }
        AppActionIcon {
            objectName: "userCardEdit"
            iconName: "edit"
            tooltip: "Modifier l'utilisateur"
            tapAction: function() { card.edit() }
        }
        AppActionIcon {
            objectName: "userCardDelete"
            iconName: "delete"
            color: ThemeConfig.palette.red
            tooltip: "Supprimer l'utilisateur"
            tapAction: function() { card.remove() }
        }
    }
}
