pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../widgets/app_widgets"
import "../../../widgets/icons"

// The contracts tab: the search field, the six status chips and the rental cards.
Item {
    id: root
    objectName: "locationListView"

    required property LocationListController controller

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.lg
        spacing: ThemeConfig.spacing.md

        AppTextField {
            objectName: "rentalSearchField"
            Layout.fillWidth: true
            label: "Recherche"
            hint: "Rechercher par immatriculation, nom ou CIN..."
            prefixIcon: "search"
            text: root.controller.searchQuery
            onEdited: value => root.controller.searchQuery = value
        }

        // A horizontal list, so that the chips start at the right in Arabic.
        ListView {
            objectName: "rentalFilterChips"
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            orientation: ListView.Horizontal
            spacing: ThemeConfig.spacing.sm
            clip: true
            model: root.controller.filters

            delegate: AbstractButton {
                id: chip
                required property var modelData
                readonly property bool selected: root.controller.statusFilter === modelData.key
                objectName: "filterChip_" + modelData.key
                Accessible.name: qsTr(modelData.labelKey)
                checkable: false
                padding: 8
                leftPadding: 12
                rightPadding: 12
                onClicked: if (!selected) root.controller.statusFilter = modelData.key
                background: Rectangle {
                    radius: height / 2
                    color: chip.selected ? ThemeConfig.palette.indigo : ThemeConfig.current.surface
                    border.color: chip.selected ? ThemeConfig.palette.indigo : ThemeConfig.current.border
                }
                contentItem: Row {
                    spacing: 6
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: chip.modelData.icon
                        size: 16
                        color: chip.selected ? ThemeConfig.palette.white : ThemeConfig.palette.slate
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: qsTr(chip.modelData.labelKey)
                        font.bold: chip.selected
                        font.pixelSize: ThemeConfig.fontSize.detail
                        color: chip.selected ? ThemeConfig.palette.white : ThemeConfig.palette.slate
                    }
                }
            }
        }

        OperationsPagedList {
            objectName: "rentalList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: root.controller.displayedItems
            loading: root.controller.isLoading
            loadingMore: root.controller.isLoadingMore
            emptyIcon: "document"
            emptyTitle: "Aucun contrat trouvé"
            onScrolled: (y, h, v) => root.controller.loadMoreIfNeeded(y, h, v)
            onPulled: root.controller.reload()
            delegate: AppCard {
                id: card
                required property var item
                required property int index
                readonly property var info: root.controller.card(item)
                objectName: "rentalCard_" + index
                width: ListView.view ? ListView.view.width : 0
                insets: 0
                accessibleName: info.title
                tapAction: () => root.controller.openRental(info.id)

                RowLayout {
                    width: card.width
                    spacing: 0

                    Rectangle {
                        Layout.fillHeight: true
                        Layout.preferredWidth: 6
                        color: card.info.statusColor
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.margins: ThemeConfig.spacing.md
                        spacing: ThemeConfig.spacing.sm

                        Flow {
                            Layout.fillWidth: true
                            spacing: ThemeConfig.spacing.sm
                            Text {
                                width: Math.min(implicitWidth, parent.width)
                                textFormat: Text.PlainText
                                text: card.info.title
                                font.bold: true
                                elide: Text.ElideRight
                                color: ThemeConfig.current.text
                                font.pixelSize: ThemeConfig.fontSize.body
                            }
                            Rectangle {
                                objectName: "rentalStatusBadge"
                                radius: 8
                                width: badgeText.implicitWidth + 16
                                height: badgeText.implicitHeight + 6
                                color: Qt.alpha(card.info.statusColor, 0.12)
                                Text {
                                    id: badgeText
                                    anchors.centerIn: parent
                                    textFormat: Text.PlainText
                                    text: card.info.statusText
                                    font.bold: true
                                    font.pixelSize: ThemeConfig.fontSize.caption
                                    color: card.info.statusColor
                                }
                            }
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: ThemeConfig.spacing.md
                            MetadataItem { iconName: "person"; text: card.info.client }
                            MetadataItem { visible: card.info.author !== ""; iconName: "badge"; text: card.info.author }
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: ThemeConfig.spacing.xl
                            DateColumn { label: "DÉBUT"; value: card.info.start }
                            DateColumn { label: "FIN PRÉVUE"; value: card.info.end }
                            DateColumn {
                                objectName: "rentalPayment"
                                label: card.info.paymentLabel
                                value: card.info.paymentAmount
                                valueColor: card.info.paymentIsDebt ? ThemeConfig.palette.red : card.info.statusColor
                            }
                        }
                        AppButton {
                            objectName: "rentalPhotosButton"
                            Layout.alignment: Qt.AlignRight
                            visible: card.info.showPhotos
                            label: "Photos d'état"
                            iconName: "camera"
                            type: AppButton.Outlined
                            pressAction: () => root.controller.openDeparturePhotos(card.info.id)
                        }
                    }
                }
            }
        }
    }

    // A small grey label over a bold value.
    component DateColumn: Column {
        id: column
        property string label: ""
        property string value: ""
        property color valueColor: ThemeConfig.current.text
        spacing: 2
        Text {
            textFormat: Text.PlainText
            text: column.label
            color: ThemeConfig.palette.slate
            font.bold: true
            font.pixelSize: ThemeConfig.fontSize.caption
        }
        Text {
            textFormat: Text.PlainText
            text: column.value
            color: column.valueColor
            font.bold: true
            font.pixelSize: ThemeConfig.fontSize.detail
        }
    }
}
