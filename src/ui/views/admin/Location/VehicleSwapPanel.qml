pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// Swaps the car of an active rental: the current car's readings, a new available car picked from
// a paged, searchable list, its readings, a reason and the date. Slides in from the right edge,
// full height; as wide as the window up to the wide breakpoint, 500 beyond it.
Drawer {
    id: root
    required property LocationDetailController controller
    property var currentCar: null
    property var newCar: null
    readonly property real windowWidth: Overlay.overlay ? Overlay.overlay.width : 0
    objectName: "vehicleSwapPanel"
    parent: Overlay.overlay
    edge: Qt.RightEdge
    // Only the swap action opens it: no drag from the window's edge.
    dragMargin: 0
    width: ThemeConfig.isWide(windowWidth) ? 500 : windowWidth
    height: Overlay.overlay ? Overlay.overlay.height : 0
    modal: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    enter: Transition { NumberAnimation { property: "position"; to: 1; duration: 300; easing.type: Easing.OutCubic } }
    exit: Transition { NumberAnimation { property: "position"; to: 0; duration: 250; easing.type: Easing.OutCubic } }
    background: Rectangle {
        color: ThemeConfig.current.background
        // The soft shadow along the left side.
        Rectangle {
            anchors.right: parent.left
            width: 12
            height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.18) }
            }
        }
    }

    function openFor(rental) {
        currentCar = rental ? rental.voiture : null
        newCar = null
        oldKm.text = ""
        oldFuel.text = "100"
        newKm.text = ""
        newFuel.text = "100"
        reason.text = ""
        dateTile.date = new Date()
        open()
    }

    function confirm() {
        if (!newCar) {
            root.controller.reportError("Erreur", "Veuillez choisir un nouveau véhicule")
            return
        }
        // The readings go as typed: the controller reads them and refuses what is not a whole number.
        controller.requestSwap({ car: newCar, oldKm: oldKm.text, oldFuel: oldFuel.text,
                                 newKm: newKm.text, newFuel: newFuel.text,
                                 reason: reason.text, date: dateTile.date })
    }

    component SectionHeader: RowLayout {
        id: sectionHeader
        property string title: ""
        property string icon: ""
        Layout.fillWidth: true
        spacing: 6
        AppIcon { name: sectionHeader.icon; size: 16; color: ThemeConfig.palette.indigo }
        Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; Layout.fillWidth: true; text: sectionHeader.title; font.bold: true; font.letterSpacing: 1; font.pixelSize: 12; color: ThemeConfig.current.secondaryText }
    }
    component CarInfoCard: RowLayout {
        id: carCard
        property var car: null
        property bool isNew: false
        readonly property var info: LocationDetailFormat.carCard(car)
        Layout.fillWidth: true
        visible: car !== null && car !== undefined
        spacing: 10
        Rectangle {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            radius: 20
            color: carCard.isNew ? Qt.rgba(0.06, 0.73, 0.51, 0.15) : Qt.rgba(0.39, 0.4, 0.95, 0.12)
            AppIcon { anchors.centerIn: parent; name: "car"; size: 20; color: carCard.isNew ? ThemeConfig.palette.green : ThemeConfig.palette.indigo }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; Layout.fillWidth: true; text: DisplayFormat.ltrRuns(carCard.info.name ?? ""); font.bold: true; elide: Text.ElideRight; color: ThemeConfig.current.text }
            Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; text: DisplayFormat.ltrRuns(carCard.info.line ?? ""); font.pixelSize: 12; color: ThemeConfig.current.secondaryText }
        }
        AppIcon { visible: carCard.isNew; name: "check"; size: 20; color: ThemeConfig.palette.green }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 56
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: ThemeConfig.palette.indigo }
                GradientStop { position: 1; color: ThemeConfig.palette.violet }
            }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                AppIcon { name: "swap_horiz"; size: 20; color: ThemeConfig.palette.white }
                Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; Layout.fillWidth: true; text: "Remplacement"; font.bold: true; font.pixelSize: 17; color: ThemeConfig.palette.white }
                ToolButton {
                    objectName: "swapPanelClose"
                    Accessible.name: "Fermer"
                    onClicked: root.close()
                    contentItem: Item { implicitWidth: 24; implicitHeight: 24; AppIcon { anchors.centerIn: parent; name: "close"; size: 20; color: ThemeConfig.palette.white } }
                }
            }
        }
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: body.implicitHeight + 32
            clip: true
            ColumnLayout {
                id: body
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 12
                SectionHeader { title: "VÉHICULE ACTUEL"; icon: "car" }
                CarInfoCard { car: root.currentCar }
                RowLayout {
                    Layout.fillWidth: true
                    AppTextField { id: oldKm; objectName: "swapOldKm"; Layout.fillWidth: true; label: "KM Retour"; keyboardType: "number" }
                    AppTextField { id: oldFuel; objectName: "swapOldFuel"; Layout.fillWidth: true; label: "Fuel %"; keyboardType: "number"; text: "100" }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: ThemeConfig.current.border }
                SectionHeader { title: "NOUVEAU VÉHICULE"; icon: "add" }
                AbstractButton {
                    objectName: "chooseCarArea"
                    Layout.fillWidth: true
                    implicitHeight: Math.max(56, chosen.implicitHeight + 20)
                    Accessible.name: "Choisir une voiture"
                    onClicked: picker.openPicker()
                    background: Rectangle { radius: 12; color: ThemeConfig.palette.tintedSurface; border.color: ThemeConfig.current.border }
                    contentItem: Item {
                        RowLayout {
                            anchors.centerIn: parent
                            visible: !root.newCar
                            AppIcon { name: "add"; size: 20; color: ThemeConfig.palette.indigo }
                            Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; text: "Choisir une voiture"; color: ThemeConfig.palette.indigo; font.bold: true }
                        }
                        CarInfoCard { id: chosen; anchors.fill: parent; anchors.margins: 10; car: root.newCar; isNew: true }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    AppTextField { id: newKm; objectName: "swapNewKm"; Layout.fillWidth: true; label: "KM Départ"; keyboardType: "number" }
                    AppTextField { id: newFuel; objectName: "swapNewFuel"; Layout.fillWidth: true; label: "Fuel %"; keyboardType: "number"; text: "100" }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: ThemeConfig.current.border }
                SectionHeader { title: "INFORMATIONS COMPLÉMENTAIRES"; icon: "info" }
                AppTextField { id: reason; objectName: "swapReason"; Layout.fillWidth: true; label: "Motif du remplacement"; maxLines: 3 }
                SectionHeader { title: "DATE DU REMPLACEMENT"; icon: "calendar" }
                DateTile { id: dateTile; caption: "Date de l'opération" }
            }
        }
        AppButton {
            objectName: "swapConfirm"
            Layout.fillWidth: true
            Layout.margins: 16
            label: "Confirmer le Remplacement"
            pressAction: () => root.confirm()
        }
    }

    // The searchable, paged list of available cars.
    Popup {
        id: picker
        objectName: "carPicker"
        parent: Overlay.overlay
        x: 0
        y: parent ? parent.height * 0.15 : 0
        width: parent ? parent.width : 0
        height: parent ? parent.height * 0.85 : 0
        modal: true
        padding: 16
        background: Rectangle { radius: 24; color: ThemeConfig.current.surface }

        function openPicker() {
            open()
            root.controller.openCarPicker()
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 10
            Rectangle { Layout.alignment: Qt.AlignHCenter; width: 40; height: 4; radius: 2; color: ThemeConfig.current.border }
            Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; text: "Choisir un véhicule disponible"; font.bold: true; font.pixelSize: 17; color: ThemeConfig.current.text }
            AppTextField {
                objectName: "carSearchField"
                Layout.fillWidth: true
                label: "Rechercher par matricule, marque..."
                prefixIcon: "search"
                text: root.controller.carSearch
                changeAction: value => root.controller.carSearch = value
            }
            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                visible: root.controller.isLoadingCars && root.controller.availableCars.length === 0
                running: visible
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                visible: !root.controller.isLoadingCars && root.controller.availableCars.length === 0
                AppIcon { Layout.alignment: Qt.AlignHCenter; name: "search"; size: 40; color: ThemeConfig.current.secondaryText }
                Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; text: "Aucune voiture disponible"; color: ThemeConfig.current.secondaryText }
            }
            ListView {
                id: carList
                objectName: "carPickerList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: 8
                model: root.controller.availableCars
                onContentYChanged: if (contentHeight - contentY - height < 200) root.controller.requestMoreCars()
                // A car per row; after the last one, while a further page exists, a small spinner.
                delegate: Column {
                    id: carEntry
                    required property var modelData
                    required property int index
                    readonly property bool last: index === carList.count - 1
                    width: carList.width
                    spacing: 8
                    AbstractButton {
                        id: carRow
                        readonly property var info: LocationDetailFormat.carCard(carEntry.modelData)
                        objectName: "carPickerRow"
                        width: carList.width
                        implicitHeight: 60
                        Accessible.name: info.name ?? ""
                        onClicked: {
                            root.newCar = carEntry.modelData
                            if (info.km !== undefined)
                                newKm.text = String(info.km)
                            picker.close()
                        }
                        background: Rectangle { radius: 12; color: ThemeConfig.current.cardColor; border.color: ThemeConfig.current.border }
                        contentItem: RowLayout {
                            spacing: 10
                            Item { implicitWidth: 2 }
                            AppIcon { name: "car"; size: 20; color: ThemeConfig.palette.indigo }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; Layout.fillWidth: true; text: DisplayFormat.ltrRuns(carRow.info.name ?? ""); font.bold: true; elide: Text.ElideRight; color: ThemeConfig.current.text }
                                Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; text: DisplayFormat.ltrRuns(carRow.info.line ?? ""); font.pixelSize: 12; color: ThemeConfig.current.secondaryText }
                            }
                            AppIcon { name: "chevron_right"; size: 18; color: ThemeConfig.current.secondaryText }
                        }
                    }
                    Item {
                        width: carList.width
                        height: 40
                        visible: carEntry.last && root.controller.hasMoreCars
                        BusyIndicator {
                            // Named on the last row only, where it can show.
                            objectName: carEntry.last ? "carPickerLoadingMore" : ""
                            anchors.centerIn: parent
                            width: 32
                            height: 32
                            running: parent.visible
                        }
                    }
                }
            }
        }
    }
}
