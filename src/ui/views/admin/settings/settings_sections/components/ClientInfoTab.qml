pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/app_widgets"
import "../../../../../widgets/icons"

// The "Infos" tab of a client's page: profile, contact, identity data with the rating, the
// blacklist status and the notes.
Flickable {
    id: tab
    objectName: "clientInfoTab"

    property var client: null
    readonly property bool company: tab.client ? tab.client.isCompany : false
    readonly property bool blacklisted: tab.client ? tab.client.estBlackliste : false
    readonly property string notes: tab.client ? ClientFormat.orPlaceholder(tab.client.notes, "") : ""

    clip: true
    contentHeight: column.implicitHeight + 2 * ThemeConfig.spacing.lg
    ScrollBar.vertical: ScrollBar {}

    component Badge: Rectangle {
        id: badge
        property string text: ""
        property string iconName: ""
        property color tone: ThemeConfig.palette.amber
        implicitWidth: badgeRow.implicitWidth + 16
        implicitHeight: 24
        radius: 8
        color: Qt.alpha(badge.tone, 0.12)
        RowLayout {
            id: badgeRow
            anchors.centerIn: parent
            spacing: 4
            AppIcon { name: badge.iconName; size: 12; color: badge.tone }
            Label { textFormat: Text.PlainText; text: badge.text; font.bold: true; font.pixelSize: ThemeConfig.fontSize.caption; color: badge.tone }
        }
    }

    ColumnLayout {
        id: column
        x: ThemeConfig.spacing.lg
        y: ThemeConfig.spacing.lg
        width: tab.width - 2 * ThemeConfig.spacing.lg
        spacing: ThemeConfig.spacing.md

        AppCard {
            objectName: "clientProfileHeader"
            Layout.fillWidth: true
            insets: ThemeConfig.spacing.lg
            RowLayout {
                width: parent.width
                spacing: ThemeConfig.spacing.md
                Rectangle {
                    Layout.preferredWidth: 64
                    Layout.preferredHeight: 64
                    radius: 32
                    color: ThemeConfig.palette.tintedSurface
                    Label {
                        textFormat: Text.PlainText
                        objectName: "clientAvatarInitial"
                        anchors.centerIn: parent
                        text: ClientFormat.initial(tab.client ? tab.client.nom : "")
                        font.bold: true
                        font.pixelSize: ThemeConfig.fontSize.heading
                        color: ThemeConfig.palette.indigo
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Label {
                        textFormat: Text.PlainText
                        objectName: "clientProfileName"
                        Layout.fillWidth: true
                        text: tab.client ? tab.client.nom + " - #" + tab.client.id : ""
                        font.bold: true
                        font.pixelSize: ThemeConfig.fontSize.subtitle
                        wrapMode: Text.Wrap
                        color: ThemeConfig.current.text
                    }
                    Label {
                        textFormat: Text.PlainText
                        objectName: "clientProfileType"
                        text: tab.client ? tab.client.typeClient : ""
                        color: ThemeConfig.current.secondaryText
                    }
                    Row {
                        spacing: 6
                        Badge { objectName: "clientBadgeVip"; visible: tab.client ? tab.client.estVip : false; text: "VIP"; iconName: "star"; tone: ThemeConfig.palette.amber }
                        Badge { objectName: "clientBadgeBlacklisted"; visible: tab.blacklisted; text: "BLACKLISTÉ"; iconName: "warning"; tone: ThemeConfig.palette.red }
                    }
                }
            }
        }

        AppInfoCard {
            objectName: "clientContactCard"
            title: "Coordonnées"
            DetailRow { label: "Téléphone"; value: tab.client ? ClientFormat.orPlaceholder(tab.client.telephone, "--") : ""; ltrValue: true }
            DetailRow { label: "Adresse"; value: tab.client ? ClientFormat.orPlaceholder(tab.client.adresseLegale, "--") : "" }
        }

        AppInfoCard {
            objectName: "clientIdentityCard"
            title: tab.company ? "Données Société" : "Données Personnelles"
            DetailRow { visible: tab.company; label: "ICE"; value: tab.client ? ClientFormat.orPlaceholder(tab.client.ice, "--") : ""; ltrValue: true }
            DetailRow { visible: tab.company; label: "IF"; value: tab.client ? ClientFormat.orPlaceholder(tab.client.identifiantFiscal, "--") : ""; ltrValue: true }
            DetailRow { visible: tab.company; label: "RC"; value: tab.client ? ClientFormat.orPlaceholder(tab.client.rc, "--") : ""; ltrValue: true }
            DetailRow { objectName: "clientRowCin"; label: "CIN"; value: tab.client ? ClientFormat.orPlaceholder(tab.client.cin, "--") : ""; ltrValue: true }
            // A company's row keeps the stored text; a person's reads as the page's other dates
            // (a text that is no date shows as stored).
            DetailRow {
                objectName: "clientRowPermis"
                readonly property string stored: tab.client ? ClientFormat.orPlaceholder(tab.client.datePermis, "--") : ""
                label: "Date Permis"
                value: !tab.client || tab.company ? stored : ClientFormat.date(tab.client.datePermis, stored)
                ltrValue: true
            }
            Rectangle { width: parent.width; height: 1; color: ThemeConfig.current.border }
            RowLayout {
                width: parent.width
                height: 44
                spacing: 6
                AppIcon { name: "star"; size: 18; color: ThemeConfig.palette.amber }
                Label { textFormat: Text.PlainText; text: "Note Client : "; color: ThemeConfig.palette.slate }
                Label {
                    textFormat: Text.PlainText
                    objectName: "clientRating"
                    text: tab.client ? ClientFormat.rating(tab.client.noteClient, 5) : ""
                    font.bold: true
                    color: ThemeConfig.palette.indigo
                }
                Label { textFormat: Text.PlainText; text: " / 5.0"; font.pixelSize: ThemeConfig.fontSize.caption; color: ThemeConfig.palette.grey }
                Item { Layout.fillWidth: true }
            }
        }

        Rectangle {
            id: statusCard
            objectName: "clientStatusCard"
            readonly property color tone: tab.blacklisted ? ThemeConfig.palette.red : ThemeConfig.palette.green
            Layout.fillWidth: true
            implicitHeight: 56
            radius: 14
            color: Qt.alpha(tone, 0.1)
            border.color: tone
            RowLayout {
                anchors.centerIn: parent
                spacing: 8
                AppIcon { name: tab.blacklisted ? "error" : "check"; size: 20; color: statusCard.tone }
                Label {
                    textFormat: Text.PlainText
                    objectName: "clientStatusText"
                    text: tab.blacklisted ? "CLIENT REJETÉ / LISTE NOIRE" : "CLIENT AUTORISÉ"
                    font.bold: true
                    color: statusCard.tone
                }
            }
        }

        AppInfoCard {
            objectName: "clientNotesCard"
            visible: tab.notes !== ""
            title: "Note"
            Label {
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
                text: tab.notes
                color: ThemeConfig.current.text
            }
        }
    }
}
