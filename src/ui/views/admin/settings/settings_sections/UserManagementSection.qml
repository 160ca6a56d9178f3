pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../../widgets/app_widgets"
import "components" as Components

// The team tab: search with its column, view switch, then the users as cards or as a table,
// loaded page by page; a user opens its details, its form or the delete confirmation.
Item {
    id: section
    objectName: "userManagementSection"

    required property UserController controller
    required property AuditLogController auditLogController
    readonly property var users: section.controller.displayedItems
    readonly property var columns: [
        { value: "all", label: "Tous" },
        { value: "nom", label: "Nom" },
        { value: "prenom", label: "Prenom" },
        { value: "email", label: "Email" },
        { value: "telephone", label: "Téléphone" },
        { value: "cin", label: "CIN" }
    ]

    /// The user sheet, in create mode without a user.
    function showForm(user) {
        userForm.show(section.controller, user)
    }
    function showDetails(user) {
        details.show(user)
    }
    function showDeleteConfirmation(user) {
        deleteDialog.shown = UserFormat.user(user)
        deleteDialog.confirmed = false
        deleteDialog.open()
    }
    function nearEnd(flick) {
        if (!section.controller.isLoadingMore)
            section.controller.loadMoreIfNeeded(Math.max(0, flick.contentY - flick.originY), flick.contentHeight, flick.height)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.md
        spacing: ThemeConfig.spacing.sm

        RowLayout {
            Layout.fillWidth: true
            spacing: ThemeConfig.spacing.sm
            AppAdvancedSearch {
                objectName: "userSearch"
                Layout.fillWidth: true
                fields: section.columns
                selectedField: section.controller.searchColumn
                fieldChangeAction: function(value) { section.controller.updateSearchColumn(value) }
                searchChangeAction: function(text) { section.controller.filterBySearch(text) }
                resultCount: section.controller.totalCount
                isLoading: section.controller.isLoading
                hint: "Recherche dynamique..."
                text: section.controller.searchQuery
            }
            AppActionIcon {
                objectName: "userViewSwitch"
                Layout.alignment: Qt.AlignTop
                iconName: section.controller.isTableView ? "grid_view" : "table_rows"
                iconSize: 24
                insets: 14
                tooltip: "Changer la vue"
                tapAction: function() { section.controller.toggleViewMode() }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "userLoading"
                anchors.centerIn: parent
                running: visible
                visible: section.controller.isLoading && section.users.count === 0
            }

            AppEmptyState {
                objectName: "userEmpty"
                anchors.fill: parent
                visible: !section.controller.isLoading && section.users.count === 0
                iconName: "people"
                title: "Aucun utilisateur trouvé"
            }

            ListView {
                id: cardList
                objectName: "userCards"
                anchors.fill: parent
                visible: section.users.count > 0 && !section.controller.isTableView
                clip: true
                spacing: ThemeConfig.spacing.sm
                model: section.users
                boundsBehavior: Flickable.DragAndOvershootBounds
                onContentYChanged: section.nearEnd(cardList)
                onMovementStarted: section.nearEnd(cardList)
                // Pull past the top reloads from the first page.
                onDragEnded: if (cardList.contentY - cardList.originY < -80) section.controller.reload(true)
                delegate: Components.UserCard {
                    required property var item
                    width: cardList.width
                    user: item
                    onClicked: section.showDetails(item)
                    onEdit: section.showForm(item)
                    onRemove: section.showDeleteConfirmation(item)
                }
            }

            Components.UserTableView {
                objectName: "userTable"
                anchors.fill: parent
                visible: section.users.count > 0 && section.controller.isTableView
                controller: section.controller
                onOpen: (user) => section.showDetails(user)
                onEdit: (user) => section.showForm(user)
                onRemove: (user) => section.showDeleteConfirmation(user)
            }
        }

        BusyIndicator {
            objectName: "userLoadingMore"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: 32
            Layout.preferredWidth: 32
            visible: section.controller.isLoadingMore
            running: visible
        }
    }

    ConfirmDialog {
        id: deleteDialog
        objectName: "userDeleteDialog"
        property var shown: ({})
        title: "Confirmation"
        message: deleteDialog.shown.deleteText || ""
        cancelLabel: "ANNULER"
        confirmLabel: "SUPPRIMER"
        onAnswered: (confirmed) => {
            if (confirmed && deleteDialog.shown.id !== undefined && deleteDialog.shown.id !== null)
                section.controller.remove(deleteDialog.shown.id)
        }
    }

    Components.UserForm {
        id: userForm
    }

    Components.UserDetailsView {
        id: details
        auditLogController: section.auditLogController
    }
}
