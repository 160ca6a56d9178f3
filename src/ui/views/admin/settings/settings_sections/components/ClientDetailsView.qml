pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/app_widgets"
import "../../../../../widgets/icons"
import "../../../../../widgets/images"

// One client's page: information, documents and rentals. Opened from the client list, the
// dashboard or the audit log through ClientController::openClient with { clientId }.
AppPage {
    id: page
    objectName: "clientDetailsView"

    required property int clientId
    readonly property ClientController controller: source.controller
    readonly property var client: clientState.record
    // From the record itself, so that no binding sees one without the other.
    readonly property bool shown: page.client !== undefined && page.client !== null

    title: page.shown ? page.client.nom + " - #" + page.client.id : ""
    titleName: "clientPageTitle"
    backName: "clientPageBack"
    backAction: function() { Navigator.back() }
    barActions: [
        ToolButton {
            objectName: "clientPageEdit"
            visible: page.shown
            Accessible.name: "Modifier"
            onClicked: page.controller.openEditForm(page.client)
            contentItem: AppIcon { name: "edit"; size: 22; color: ThemeConfig.current.appBarForeground }
        },
        ToolButton {
            objectName: "clientPageRefresh"
            visible: page.shown
            Accessible.name: "Actualiser"
            onClicked: page.refresh()
            contentItem: AppIcon { name: "refresh"; size: 22; color: ThemeConfig.current.appBarForeground }
        },
        ToolButton {
            objectName: "clientPageDelete"
            visible: page.shown
            Accessible.name: "Supprimer"
            onClicked: page.requestDelete()
            contentItem: AppIcon {
                name: "delete"; size: 22
                color: page.shown && ClientFormat.canDelete(page.client.rentalCount) ? ThemeConfig.palette.red : ThemeConfig.palette.grey
            }
        }
    ]

    // The client, its documents and its rentals again.
    function refresh() {
        page.controller.startRefreshClient(page.clientId)
        page.controller.loadClientRentals(page.clientId)
    }
    function requestDelete() {
        if (!page.controller.mayDelete(page.client))
            return
        const id = page.client.id
        page.confirmAction("Supprimer le client", ThemeConfig.palette.red,
                           "Êtes-vous sûr de vouloir supprimer " + page.client.nom
                           + " ? Cette action est irréversible et s'appliquera à tous ses documents.",
                           function() { page.controller.closePageAndDelete(id) })
    }
    function confirmAction(title, titleColor, message, action) {
        confirm.title = title
        confirm.titleColor = titleColor
        confirm.message = message
        confirm.action = action
        confirm.confirmed = false
        confirm.open()
    }

    ClientControllerSource { id: source }

    ClientPageState {
        id: clientState
        controller: page.controller
        recordId: page.clientId
    }

    // The rentals load once the page has shown its first frame.
    Timer {
        interval: 0
        running: page.controller !== null
        onTriggered: page.controller.loadClientRentals(page.clientId)
    }

    BusyIndicator {
        objectName: "clientPageLoading"
        anchors.centerIn: parent
        visible: !page.shown && !clientState.notFound
        running: visible
    }

    ColumnLayout {
        objectName: "clientPageError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        visible: !page.shown && clientState.notFound
        spacing: ThemeConfig.spacing.md
        AppIcon { Layout.alignment: Qt.AlignHCenter; name: "error"; size: 64; color: ThemeConfig.palette.grey }
        Label {
            textFormat: Text.PlainText
            objectName: "clientPageErrorText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Impossible de charger ce client."
            color: ThemeConfig.current.text
        }
        AppButton {
            objectName: "clientPageRetry"
            Layout.alignment: Qt.AlignHCenter
            label: "Réessayer"
            pressAction: function() { clientState.retry() }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        visible: page.shown
        spacing: 0

        TabBar {
            id: tabs
            objectName: "clientPageTabs"
            Layout.fillWidth: true
            Material.accent: ThemeConfig.palette.indigo
            Repeater {
                model: [ { text: "Infos", icon: "person" }, { text: "Documents", icon: "document" },
                         { text: "Locations", icon: "history" } ]
                TabButton {
                    id: tabButton
                    required property var modelData
                    required property int index
                    objectName: "clientTab" + tabButton.index
                    text: tabButton.modelData.text
                    Accessible.name: text
                    contentItem: RowLayout {
                        spacing: 6
                        Item { Layout.fillWidth: true }
                        AppIcon { name: tabButton.modelData.icon; size: 18; color: tabs.currentIndex === tabButton.index ? ThemeConfig.palette.indigo : ThemeConfig.current.secondaryText }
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

            ClientInfoTab { client: page.client }
            ClientDocumentsTab {
                client: page.client
                controller: page.controller
                onFullScreen: (path) => fileView.show(path)
                onDeleteRequested: (action) => page.confirmAction("Confirmation", ThemeConfig.current.text,
                                                                  "Supprimer cet élément ?", action)
            }
            ClientRentalsTab { controller: page.controller }
        }
    }

    AppUploadOverlay {
        objectName: "clientUploadOverlay"
        anchors.fill: parent
        progress: page.controller ? page.controller.uploadProgress : 0
        label: page.controller ? page.controller.uploadMessage : ""
    }

    StoredFileView {
        id: fileView
        onDownload: (storedPath) => page.controller.downloadAsset(storedPath)
    }

    ConfirmDialog {
        id: confirm
        objectName: "clientConfirmDialog"
        property var action: null
        confirmLabel: "SUPPRIMER"
        onAnswered: (confirmed) => {
            const action = confirm.action
            confirm.action = null
            if (confirmed && typeof action === "function")
                action()
        }
    }
}
