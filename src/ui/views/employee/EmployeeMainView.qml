pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen

// The employee home: the active rentals to hand over and those to take back, on two tabs, with
// one search for both. Everything shown comes from the controller.
AppPage {
    id: page
    objectName: "employeeMainView"

    required property EmployeeMainController controller

    title: qsTr("zorlen_inspections")
    titleName: "employeeMainTitle"
    barForeground: ThemeConfig.palette.white
    barDivider: false
    showGlobalActions: true
    pageInfo: qsTr("zorlen_inspections")
    refreshAction: () => page.controller.refreshData()
    bar.background: Rectangle {
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: ThemeConfig.palette.indigo }
            GradientStop { position: 1; color: ThemeConfig.palette.violet }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: ThemeConfig.current.dark ? EmployeePalette.pageDark : EmployeePalette.pageLight
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The tabs under the title, on the bar's gradient.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: tabs.implicitHeight
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: ThemeConfig.palette.indigo }
                GradientStop { position: 1; color: ThemeConfig.palette.violet }
            }
            TabBar {
                id: tabs
                objectName: "employeeTabs"
                width: parent.width
                background: Item {}
                Material.accent: ThemeConfig.palette.white
                Repeater {
                    model: [
                        { key: "to_deliver", icon: "outbox", name: "employeeTabDeliver" },
                        { key: "to_receive", icon: "move_to_inbox", name: "employeeTabReceive" }
                    ]
                    delegate: TabButton {
                        id: tab
                        required property var modelData
                        required property int index
                        objectName: tab.modelData.name
                        Accessible.name: qsTr(tab.modelData.key)
                        contentItem: RowLayout {
                            spacing: ThemeConfig.spacing.sm
                            Item { Layout.fillWidth: true }
                            AppIcon {
                                name: tab.modelData.icon
                                size: 18
                                color: Qt.alpha(ThemeConfig.palette.white, tabs.currentIndex === tab.index ? 1 : 0.7)
                            }
                            Label {
                                textFormat: Text.PlainText
                                text: qsTr(tab.modelData.key)
                                font.bold: true
                                color: Qt.alpha(ThemeConfig.palette.white, tabs.currentIndex === tab.index ? 1 : 0.7)
                            }
                            Item { Layout.fillWidth: true }
                        }
                    }
                }
            }
        }

        BusyIndicator {
            objectName: "employeeLoading"
            visible: page.controller.isLoading
            running: visible
            Layout.alignment: Qt.AlignCenter
            Layout.fillHeight: true
        }

        Item {
            visible: !page.controller.isLoading
            Layout.fillWidth: true
            Layout.margins: ThemeConfig.spacing.lg
            Layout.bottomMargin: 0
            implicitHeight: search.implicitHeight

            AppTextField {
                id: search
                objectName: "employeeSearch"
                anchors.fill: parent
                label: "Recherche"
                hint: "Client, véhicule, contrat..."
                prefixIcon: "search"
                text: page.controller.searchText
                changeAction: value => page.controller.searchText = value
            }
            // Shown while a search is typed: empties the field and the search.
            ToolButton {
                objectName: "employeeSearchClear"
                visible: page.controller.searchQuery !== ""
                anchors.right: parent.right
                anchors.rightMargin: ThemeConfig.spacing.sm
                anchors.verticalCenter: parent.verticalCenter
                Accessible.name: "Effacer la recherche"
                onClicked: page.controller.clearSearch()
                contentItem: Item {
                    implicitWidth: 20
                    implicitHeight: 20
                    AppIcon { anchors.centerIn: parent; name: "close"; size: 20; color: ThemeConfig.current.secondaryText }
                }
            }
        }

        StackLayout {
            visible: !page.controller.isLoading
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex

            RentalList {
                listName: "employeeDeliveryList"
                cards: page.controller.deliveryCards
                emptyIcon: "local_shipping"
                emptyText: qsTr("no_delivery_pending")
                actionText: qsTr("start_delivery")
                actionIcon: "play_arrow"
            }
            RentalList {
                listName: "employeeReceiptList"
                cards: page.controller.returnCards
                emptyIcon: "assignment_return"
                emptyText: qsTr("no_receipt_pending")
                actionText: qsTr("start_receipt")
                actionIcon: "login"
            }
        }
    }

    // One tab's cards, or its empty state.
    component RentalList: Item {
        id: list
        property string listName
        property var cards: []
        property string emptyIcon
        property string emptyText
        property string actionText
        property string actionIcon

        AppEmptyState {
            objectName: list.listName + "Empty"
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 420)
            visible: list.cards.length === 0
            iconName: list.emptyIcon
            title: list.emptyText
        }

        ListView {
            objectName: list.listName
            anchors.fill: parent
            anchors.margins: 16
            visible: list.cards.length > 0
            clip: true
            spacing: 16
            model: list.cards
            ScrollBar.vertical: ScrollBar {}
            delegate: RentalCard {
                required property var modelData
                width: ListView.view.width
                card: modelData
                actionText: list.actionText
                actionIcon: list.actionIcon
            }
        }
    }

    component RentalCard: AppCard {
        id: rentalCard
        property var card: ({})
        property string actionText
        property string actionIcon

        objectName: "employeeCard_" + rentalCard.card.id
        insets: ThemeConfig.spacing.lg
        borderRadius: 16

        // The whole card opens the wizard, like its button.
        AbstractButton {
            objectName: "employeeCardOpen_" + rentalCard.card.id
            width: parent.width
            height: cardContent.implicitHeight
            Accessible.name: qsTr("contract") + rentalCard.card.idText
            background: Item {}
            onClicked: page.controller.startInspection(rentalCard.card.id)
        }

        ColumnLayout {
            id: cardContent
            width: parent.width
            spacing: ThemeConfig.spacing.sm

            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    textFormat: Text.PlainText
                    text: qsTr("contract") + rentalCard.card.idText
                    color: ThemeConfig.palette.indigo
                    font.bold: true
                    elide: Text.ElideRight
                }
                Rectangle {
                    readonly property color tone: rentalCard.card.isActive ? EmployeePalette.emerald : EmployeePalette.blue
                    implicitWidth: chip.implicitWidth + 16
                    implicitHeight: chip.implicitHeight + 6
                    radius: 8
                    color: Qt.alpha(tone, 0.1)
                    border.color: Qt.alpha(tone, 0.3)
                    Label {
                        id: chip
                        objectName: "employeeCardStatus"
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: rentalCard.card.isActive ? qsTr("active") : rentalCard.card.statut
                        color: parent.tone
                        font.bold: true
                        font.pixelSize: ThemeConfig.fontSize.small
                    }
                }
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ThemeConfig.current.border }
            RowLayout {
                Layout.fillWidth: true
                spacing: ThemeConfig.spacing.sm
                AppIcon { name: "person"; size: 18; color: ThemeConfig.current.secondaryText }
                Label {
                    objectName: "employeeCardClient"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    textFormat: Text.PlainText
                    text: rentalCard.card.hasClient ? rentalCard.card.client : qsTr("unknown_client")
                    color: ThemeConfig.current.text
                    elide: Text.ElideRight
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: ThemeConfig.spacing.sm
                AppIcon { name: "car"; size: 18; color: ThemeConfig.current.secondaryText }
                Label {
                    objectName: "employeeCardCar"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    textFormat: Text.PlainText
                    text: rentalCard.card.car
                    color: ThemeConfig.current.text
                    elide: Text.ElideRight
                }
            }
            AppButton {
                objectName: "employeeCardStart_" + rentalCard.card.id
                Layout.fillWidth: true
                isFullWidth: true
                label: rentalCard.actionText
                iconName: rentalCard.actionIcon
                pressAction: () => page.controller.startInspection(rentalCard.card.id)
            }
        }
    }
}
