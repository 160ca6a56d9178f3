pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zorlen
import "../../../widgets/app_widgets"
import "../../../widgets/icons"
import "../Location"

// The loaded rentals that carry extra fees, with the total of those fees above them.
Item {
    id: root
    objectName: "extrasTab"

    required property LocationOperationsController controller

    FinanceRentalFilter {
        id: extras
        rentals: root.controller.locationList
        mode: FinanceRentalFilter.Extras
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.lg
        spacing: ThemeConfig.spacing.md

        Rectangle {
            objectName: "extrasTotalBand"
            Layout.fillWidth: true
            Layout.preferredHeight: bandRow.implicitHeight + 2 * ThemeConfig.spacing.md
            visible: !root.controller.locationList.loading && extras.count > 0
            radius: 12
            color: Qt.alpha(ThemeConfig.palette.green, 0.1)
            RowLayout {
                id: bandRow
                anchors.fill: parent
                anchors.margins: ThemeConfig.spacing.md
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.WordWrap
                    text: "Total des profits supplémentaires"
                    font.bold: true
                    color: ThemeConfig.current.text
                    font.pixelSize: ThemeConfig.fontSize.body
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "extrasTotal"
                    textFormat: Text.PlainText
                    text: DisplayFormat.ltr(extras.totalText)
                    font.bold: true
                    color: ThemeConfig.palette.green
                    font.pixelSize: ThemeConfig.fontSize.title
                }
            }
        }

        OperationsPagedList {
            id: pagedList
            objectName: "extrasList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: extras
            loading: root.controller.locationList.loading
            loadingMore: root.controller.locationList.loadingMore
            emptyIcon: "money"
            emptyTitle: "Aucun frais supplémentaire enregistré"
            onScrolled: (y, h, v) => root.controller.locationList.loadMoreIfNeeded(y, h, v)
            onPulled: root.controller.reloadList("locations")

            // Too short to scroll, the list cannot reach its end: ask for more as that scroll would.
            function fillIfShort() {
                if (root.visible && !loading)
                    extras.askMoreIfShort(list.contentHeight, list.height)
            }
            Connections {
                target: extras
                function onCountChanged() { fillCheck.restart() }
            }
            Connections {
                target: root.controller.locationList
                function onLoadingChanged() { fillCheck.restart() }
                function onLoadingMoreChanged() { fillCheck.restart() }
                function onHasMoreChanged() { fillCheck.restart() }
            }
            onHeightChanged: fillCheck.restart()
            // Checked once the list has laid out its cards.
            Timer {
                id: fillCheck
                interval: 0
                onTriggered: pagedList.fillIfShort()
            }
            Connections {
                target: root
                function onVisibleChanged() { fillCheck.restart() }
            }

            delegate: AppCard {
                id: card
                required property var item
                required property int index
                readonly property var info: root.controller.extraCard(item)
                objectName: "extraCard_" + index
                width: ListView.view ? ListView.view.width : 0
                insets: ThemeConfig.spacing.md

                ColumnLayout {
                    width: card.width - 2 * card.insets
                    spacing: ThemeConfig.spacing.sm

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: ThemeConfig.spacing.md
                        Rectangle {
                            Layout.preferredWidth: 40
                            Layout.preferredHeight: 40
                            radius: 20
                            color: Qt.alpha(ThemeConfig.palette.green, 0.12)
                            AppIcon { anchors.centerIn: parent; name: "add"; size: 20; color: ThemeConfig.palette.green }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            FinanceTag { objectName: "extraContract"; text: card.info.contract; tint: ThemeConfig.palette.indigo; soft: true }
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                objectName: "extraTitle"
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                text: card.info.title
                                elide: Text.ElideRight
                                font.bold: true
                                color: ThemeConfig.current.text
                                font.pixelSize: ThemeConfig.fontSize.body
                            }
                        }
                    }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        objectName: "extraFees"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.WordWrap
                        text: card.info.fees
                        color: ThemeConfig.palette.green
                        font.bold: true
                        font.pixelSize: ThemeConfig.fontSize.detail
                    }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        text: "Ajouté à la clôture du contrat."
                        color: ThemeConfig.palette.slate
                        font.pixelSize: ThemeConfig.fontSize.caption
                    }
                    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: ThemeConfig.current.border }
                    AppActionIcon {
                        objectName: "extraOpenContract"
                        Layout.alignment: Qt.AlignRight
                        iconName: "document"
                        tooltip: "Voir le contrat"
                        color: ThemeConfig.palette.indigo
                        tapAction: () => root.controller.openRental(card.info.rentalId)
                    }
                }
            }
        }
    }
}
