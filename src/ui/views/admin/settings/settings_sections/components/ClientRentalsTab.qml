pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/app_widgets"
import "../../../../../widgets/icons"

// The "Locations" tab of a client's page: the client's first rentals, each leading to its page.
Item {
    id: tab
    objectName: "clientRentalsTab"
    property ClientController controller: null
    readonly property var rentals: tab.controller ? tab.controller.clientRentals : []
    readonly property bool loading: tab.controller ? tab.controller.isLoadingRentals : false

    BusyIndicator {
        objectName: "clientRentalsLoading"
        anchors.centerIn: parent
        visible: tab.loading
        running: visible
    }

    AppEmptyState {
        objectName: "clientNoRentals"
        anchors.fill: parent
        visible: !tab.loading && tab.rentals.length === 0
        iconName: "history"
        title: "Aucun historique de location"
    }

    ListView {
        id: list
        objectName: "clientRentalList"
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.lg
        visible: !tab.loading && tab.rentals.length > 0
        clip: true
        spacing: ThemeConfig.spacing.sm
        model: tab.rentals
        delegate: AppCard {
            id: card
            required property var modelData
            objectName: "clientRental_" + card.modelData.id
            readonly property string statusColor: ClientFormat.statusColor(card.modelData.statut)
            width: list.width
            insets: ThemeConfig.spacing.md
            borderRadius: 14
            ColumnLayout {
                width: parent.width
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    AppIcon { name: "document"; size: 18; color: ThemeConfig.palette.indigo }
                    Label { textFormat: Text.PlainText; Layout.fillWidth: true; text: "Contrat #" + card.modelData.id; font.bold: true; elide: Text.ElideRight; color: ThemeConfig.current.text }
                    Rectangle {
                        objectName: "clientRentalStatus"
                        readonly property string statusColor: card.statusColor
                        implicitWidth: statusText.implicitWidth + 16
                        implicitHeight: 24
                        radius: 8
                        color: Qt.alpha(card.statusColor, 0.1)
                        Label {
                            id: statusText
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            text: card.modelData.statut.toUpperCase()
                            font.bold: true
                            font.pixelSize: ThemeConfig.fontSize.caption
                            color: card.statusColor
                        }
                    }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: ThemeConfig.current.border }
                RowLayout {
                    spacing: 6
                    AppIcon { name: "car"; size: 16; color: ThemeConfig.palette.grey }
                    Label { textFormat: Text.PlainText; objectName: "clientRentalCar"; Layout.fillWidth: true; text: ClientFormat.carName(card.modelData.voiture); elide: Text.ElideRight; color: ThemeConfig.current.text }
                }
                RowLayout {
                    spacing: 6
                    AppIcon { name: "calendar"; size: 16; color: ThemeConfig.palette.grey }
                    Label { textFormat: Text.PlainText; objectName: "clientRentalPeriod"; text: DisplayFormat.ltr(ClientFormat.period(card.modelData.dateDebut, card.modelData.dateFinPrevue)); color: ThemeConfig.current.text }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        textFormat: Text.PlainText
                        objectName: "clientRentalAmount"
                        Layout.fillWidth: true
                        text: ClientFormat.amount(card.modelData.montantEstime)
                        font.bold: true
                        color: ThemeConfig.palette.indigo
                    }
                    Button {
                        objectName: "clientRentalOpen"
                        flat: true
                        text: "Consulter"
                        Accessible.name: text
                        onClicked: tab.controller.openRental(card.modelData.id)
                        contentItem: RowLayout {
                            spacing: 4
                            AppIcon { name: "visibility"; size: 16; color: ThemeConfig.palette.indigo }
                            Label { textFormat: Text.PlainText; text: "Consulter"; font.bold: true; color: ThemeConfig.palette.indigo }
                        }
                    }
                }
            }
        }
    }
}
