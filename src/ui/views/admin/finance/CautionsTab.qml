pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../widgets/app_widgets"
import "../../../widgets/icons"
import "../Location"

// The loaded rentals that hold a deposit, searched and filtered by type on the screen; finished
// rentals whose deposit is still held are flagged; the deposit's status is set in a dialog.
Item {
    id: root
    objectName: "cautionsTab"

    required property LocationOperationsController controller
    readonly property alias statusDialog: statusDialog

    // Shown again (its tab selected anew), the tab starts over: no search, every type.
    function startOver() {
        searchField.text = ""
        deposits.searchText = ""
        deposits.typeFilter = ""
    }

    FinanceRentalFilter {
        id: deposits
        rentals: root.controller.locationList
        mode: FinanceRentalFilter.Deposits
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.lg
        spacing: ThemeConfig.spacing.md

        AppTextField {
            id: searchField
            objectName: "cautionSearchField"
            Layout.fillWidth: true
            label: "Recherche"
            hint: "Rechercher par Client, Voiture ou N° Contrat..."
            prefixIcon: "search"
            onEdited: value => {
                searchField.text = value
                deposits.searchText = value
            }
        }

        // Sideways when narrow; mirrored in Arabic, "Toutes" first at the start side.
        ListView {
            objectName: "cautionChips"
            Layout.fillWidth: true
            Layout.preferredHeight: 36
            orientation: ListView.Horizontal
            spacing: ThemeConfig.spacing.sm
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: deposits.depositTypes
            delegate: AbstractButton {
                id: chip
                required property string modelData
                required property int index
                readonly property bool selected: deposits.typeFilter === "" ? index === 0 : deposits.typeFilter === modelData
                readonly property color tint: modelData === "Aucune garantie" ? ThemeConfig.palette.amber : ThemeConfig.palette.green
                objectName: "cautionChip_" + index
                Accessible.name: modelData
                implicitWidth: chipText.implicitWidth + 28
                height: 34
                onClicked: deposits.typeFilter = index === 0 ? "" : modelData
                background: Rectangle {
                    radius: height / 2
                    color: chip.selected ? Qt.alpha(chip.tint, 0.15) : "transparent"
                    border.color: chip.selected ? chip.tint : ThemeConfig.current.border
                    border.width: 1
                    Behavior on color { ColorAnimation { duration: 200 } }
                    Behavior on border.color { ColorAnimation { duration: 200 } }
                }
                contentItem: Text {
                    id: chipText
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: chip.modelData
                    font.bold: chip.selected
                    font.pixelSize: ThemeConfig.fontSize.detail
                    color: chip.selected ? chip.tint : ThemeConfig.palette.slate
                    Behavior on color { ColorAnimation { duration: 200 } }
                }
            }
        }

        OperationsPagedList {
            id: pagedList
            objectName: "cautionList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: deposits
            loading: root.controller.locationList.loading
            loadingMore: root.controller.locationList.loadingMore
            emptyIcon: "lock"
            emptyTitle: "Aucune caution trouvée"
            onScrolled: (y, h, v) => root.controller.locationList.loadMoreIfNeeded(y, h, v)
            onPulled: root.controller.reloadList("locations")

            // Too short to scroll, the list cannot reach its end: ask for more as that scroll would.
            function fillIfShort() {
                if (root.visible && !loading)
                    deposits.askMoreIfShort(list.contentHeight, list.height)
            }
            Connections {
                target: deposits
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
                readonly property var info: root.controller.depositCard(item)
                readonly property color badgeColor: info.noGuarantee ? ThemeConfig.palette.amber
                                                                     : info.toReturn ? ThemeConfig.palette.red : ThemeConfig.palette.indigo
                objectName: "cautionCard_" + index
                width: ListView.view ? ListView.view.width : 0
                insets: ThemeConfig.spacing.md

                ColumnLayout {
                    width: card.width - 2 * card.insets
                    spacing: ThemeConfig.spacing.sm

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: ThemeConfig.spacing.md
                        Rectangle {
                            objectName: "cautionBadge"
                            Layout.preferredWidth: 40
                            Layout.preferredHeight: 40
                            radius: 20
                            color: Qt.alpha(card.badgeColor, 0.12)
                            AppIcon {
                                anchors.centerIn: parent
                                name: card.info.noGuarantee ? "warning" : "lock"
                                size: 20
                                color: card.badgeColor
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            RowLayout {
                                Layout.fillWidth: true
                                FinanceTag { objectName: "cautionContract"; text: card.info.contract; tint: ThemeConfig.palette.indigo }
                                Item { Layout.fillWidth: true }
                                FinanceTag {
                                    objectName: "cautionToReturn"
                                    visible: card.info.flagged
                                    text: "⚠️ À restituer!"
                                    tint: ThemeConfig.palette.red
                                }
                            }
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                objectName: "cautionTitle"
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
                    Flow {
                        Layout.fillWidth: true
                        spacing: ThemeConfig.spacing.md
                        MetadataItem {
                            objectName: "cautionType"
                            iconName: "lock"
                            text: card.info.type
                            color: card.info.noGuarantee ? ThemeConfig.palette.amber : ThemeConfig.palette.slate
                        }
                        MetadataItem { objectName: "cautionAmount"; iconName: "money"; text: DisplayFormat.ltr(card.info.amount) }
                        MetadataItem { objectName: "cautionStatus"; iconName: "info"; text: card.info.status }
                    }
                    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: ThemeConfig.current.border }
                    Row {
                        Layout.alignment: Qt.AlignRight
                        spacing: ThemeConfig.spacing.sm
                        AppActionIcon {
                            objectName: "cautionPhotos"
                            visible: card.info.photos.length > 0
                            iconName: "photo_library"
                            tooltip: "Photos de la garantie"
                            color: ThemeConfig.palette.indigo
                            tapAction: () => ImageService.openViewer(card.info.photos[0], card.info.photoTitle)
                        }
                        AppActionIcon {
                            objectName: "cautionOpenContract"
                            iconName: "document"
                            tooltip: "Voir le contrat"
                            color: ThemeConfig.palette.indigo
                            tapAction: () => root.controller.openRental(card.info.rentalId)
                        }
                        AppActionIcon {
                            objectName: "cautionEdit"
                            iconName: "edit"
                            tooltip: "Gérer la Caution"
                            color: ThemeConfig.palette.green
                            tapAction: () => statusDialog.openFor(card.info)
                        }
                    }
                }
            }
        }
    }

    // Sets a deposit's status; the card shows it at once.
    Dialog {
        background: Rectangle { radius: 16; color: ThemeConfig.current.surface }
        id: statusDialog
        objectName: "cautionDialog"
        property int rentalId: 0
        property string status: "Retenu"
        readonly property var words: ["Retenu", "Restitué", "Confisqué"]
        anchors.centerIn: Overlay.overlay
        parent: Overlay.overlay
        width: Math.min(420, Overlay.overlay.width - 32)
        modal: true
        title: "Gérer la Caution"

        function openFor(info) {
            statusDialog.rentalId = info.rentalId
            statusDialog.status = info.dialogStatus
            statusBox.currentIndex = statusDialog.words.indexOf(info.dialogStatus)
            open()
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: ThemeConfig.spacing.sm
            Label {
                textFormat: Text.PlainText
                text: "Statut de la caution"
                color: ThemeConfig.current.secondaryText
                font.pixelSize: ThemeConfig.fontSize.detail
            }
            ComboBox {
                id: statusBox
                objectName: "cautionStatusBox"
                Layout.fillWidth: true
                Accessible.name: "Statut de la caution"
                model: ["Retenu (En cours)", "Restitué (Rendu au client)", "Confisqué (Pénalité)"]
                onActivated: index => statusDialog.status = statusDialog.words[index]
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "cautionDialogCancel"
                text: "Annuler"
                Accessible.name: text
                onClicked: statusDialog.close()
            }
            Button {
                objectName: "cautionDialogSave"
                text: "Sauvegarder"
                Accessible.name: text
                onClicked: {
                    statusDialog.close()
                    root.controller.saveDepositStatus(statusDialog.rentalId, statusDialog.status)
                }
            }
        }
    }
}
