pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/app_widgets"
import "../../../../../widgets/icons"
import "../../../../../widgets/images"

// One car's page: information, gallery, documents and maintenance. Opened from the fleet list,
// the dashboard or the audit log with Navigator.pushPage(url, { controller, voitureId }).
AppPage {
    id: page
    objectName: "voitureDetailsView"

    required property VoitureController controller
    required property int voitureId
    readonly property var car: carState.car
    readonly property bool shown: carState.hasCar && !carState.isLoading

    title: page.shown ? page.car.matricule + " - #" + page.car.id : (carState.isLoading ? "" : "Erreur")
    titleName: "carPageTitle"
    backAction: function() { Navigator.back() }
    barActions: ToolButton {
        objectName: "carPageRefresh"
        visible: page.shown
        Accessible.name: "Actualiser"
        onClicked: page.controller.reload(true)
        contentItem: AppIcon { name: "refresh"; size: 22; color: ThemeConfig.current.appBarForeground }
    }
    background: Rectangle { color: ThemeConfig.dark ? ThemeConfig.palette.darkSlate : ThemeConfig.palette.mist }

    function showFullScreen(path) { fileView.show(path) }
    function confirmDelete(action) {
        confirm.action = action
        confirm.confirmed = false
        confirm.open()
    }

    CarPageState {
        id: carState
        controller: page.controller
        voitureId: page.voitureId
    }

    BusyIndicator {
        objectName: "carPageLoading"
        anchors.centerIn: parent
        visible: carState.isLoading && !carState.hasCar
        running: visible
    }

    ColumnLayout {
        objectName: "carPageError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        visible: !carState.isLoading && !carState.hasCar
        spacing: ThemeConfig.spacing.md
        AppIcon { Layout.alignment: Qt.AlignHCenter; name: "error"; size: 64; color: ThemeConfig.palette.grey }
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Impossible de charger les détails du véhicule."
            color: ThemeConfig.current.text
        }
        AppButton {
            objectName: "carPageRetry"
            Layout.alignment: Qt.AlignHCenter
            label: "Réessayer"
            pressAction: function() { carState.retry() }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        visible: page.shown
        spacing: 0

        TabBar {
            id: tabs
            objectName: "carPageTabs"
            Layout.fillWidth: true
            Material.accent: ThemeConfig.palette.indigo
            Repeater {
                model: [ { text: "Infos", icon: "info" }, { text: "Galerie", icon: "photo_library" },
                         { text: "Documents", icon: "document" }, { text: "Maintenance", icon: "build" } ]
                TabButton {
                    id: tabButton
                    required property var modelData
                    required property int index
                    objectName: "carTab" + tabButton.index
                    text: tabButton.modelData.text
                    Accessible.name: text
                    contentItem: RowLayout {
                        spacing: 6
                        Item { Layout.fillWidth: true }
                        // Narrow windows keep the four labels whole by dropping the icons.
                        AppIcon { visible: tabs.width >= 520; name: tabButton.modelData.icon; size: 18; color: tabs.currentIndex === tabButton.index ? ThemeConfig.palette.indigo : ThemeConfig.current.secondaryText }
                        Label { textFormat: Text.PlainText; text: tabButton.text; color: tabs.currentIndex === tabButton.index ? ThemeConfig.palette.indigo : ThemeConfig.current.secondaryText }
                        Item { Layout.fillWidth: true }
                    }
                }
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex

            CarInfoTab { car: page.car }
            CarGalleryTab {
                car: page.car
                controller: page.controller
                onFullScreen: (path) => page.showFullScreen(path)
                onDeleteRequested: (action) => page.confirmDelete(action)
            }
            CarDocumentsTab {
                car: page.car
                controller: page.controller
                onFullScreen: (path) => page.showFullScreen(path)
                onDeleteRequested: (action) => page.confirmDelete(action)
            }
            CarMaintenanceTab {
                car: page.car
                controller: page.controller
                onFullScreen: (path) => page.showFullScreen(path)
                onDeleteRequested: (action) => page.confirmDelete(action)
            }
        }
    }

    AppUploadOverlay {
        objectName: "carUploadOverlay"
        anchors.fill: parent
        progress: page.controller.uploadProgress
        label: page.controller.uploadMessage
    }

    StoredFileView {
        id: fileView
        onDownload: (storedPath) => page.controller.downloadAsset(storedPath)
    }

    ConfirmDialog {
        id: confirm
        objectName: "carConfirmDelete"
        property var action: null
        title: "Confirmation"
        message: "Voulez-vous vraiment supprimer cet élément ?"
        confirmLabel: "SUPPRIMER"
        onAnswered: (confirmed) => {
            if (confirmed && typeof confirm.action === "function")
                confirm.action()
            confirm.action = null
        }
    }
}
