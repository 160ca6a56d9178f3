pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen

// One rental contract: who rents which car, dates and prices, inspection photos, return data,
// the settlement, payments and invoice, the next step of the contract and the actions that
// change it. Every value and every operation belongs to the controller.
AppPage {
    id: page
    objectName: "locationDetailView"

    required property LocationDetailController controller
    readonly property var rental: controller.currentRental
    readonly property bool hasRental: controller.hasRental
    // The window decides the bar and the floating button; the body its own arrangement.
    readonly property bool wideWindow: ThemeConfig.isWide(Window.width > 0 ? Window.width : width)
    readonly property bool wide: ThemeConfig.isWide(width)
    // Re-evaluated on every load and list change.
    readonly property int revision: controller.rentalLoadCount + controller.paiementCount
                                    + controller.prolongationCount + (controller.facture ? 1 : 0)
                                    + controller.returnPhotos.length + controller.departurePhotos.length
    readonly property bool carReturned: revision >= 0 && controller.isCarReturned()
    readonly property bool invoiced: controller.facture !== undefined && controller.facture !== null
    readonly property string flowState: revision >= 0
        ? LocationDetailFormat.smartFlowState(rental, controller.departurePhotos.length > 0, carReturned,
                                              controller.canCloseContract(), wideWindow) : "none"
    // The bar keeps its actions while a load or an operation runs; only the body waits.
    readonly property var actions: revision >= 0
        ? LocationDetailFormat.appBarActions(rental, carReturned, controller.canSwap(), controller.hasPayments(), invoiced)
        : []
    // Label, tooltip, icon and tint of each action, in the bar's order.
    readonly property var actionLooks: ({
        edit: { label: "Modifier", tip: "Modifier", icon: "edit_note", danger: false },
        extend: { label: "Prolonger", tip: "Prolonger", icon: "more_time", danger: false },
        swap: { label: "Remplacer", tip: "Remplacer le véhicule", icon: "swap_horiz", danger: false },
        cancel: { label: "Annuler", tip: "Annuler le contrat", icon: "cancel", danger: true },
        delete: { label: "Supprimer", tip: "Supprimer", icon: "delete", danger: true }
    })
    readonly property color statusColor: LocationDetailFormat.statusColor(hasRental ? rental.statut : "")

    title: "Détails du Contrat #" + controller.rentalId
    titleName: "locationDetailTitle"
    barForeground: ThemeConfig.palette.white
    barDivider: false
    backName: "locationDetailBack"
    backAction: () => Navigator.back()
    bar.background: Rectangle {
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: ThemeConfig.palette.indigo }
            GradientStop { position: 1; color: ThemeConfig.palette.violet }
        }
    }
    background: Rectangle { color: ThemeConfig.current.background }

    barActions: [
        BarIcon { objectName: "refreshAction"; glyph: "refresh"; tip: "Actualiser"; onClicked: page.controller.refreshData() },
        BarAction { kind: "edit" },
        BarAction { kind: "extend" },
        BarAction { kind: "swap" },
        BarAction { kind: "cancel" },
        BarAction { kind: "delete" },
        BarIcon {
            id: menuButton
            objectName: "actionsMenuButton"
            visible: !page.wideWindow && page.actions.length > 0
            glyph: "more_vert"
            tip: "Actions"
            onClicked: actionsMenu.open()
            Menu {
                id: actionsMenu
                objectName: "actionsMenu"
                y: menuButton.height
                Repeater {
                    model: page.actions
                    delegate: MenuItem {
                        id: entry
                        required property string modelData
                        readonly property var look: page.actionLooks[entry.modelData]
                        readonly property color tone: entry.look.danger ? ThemeConfig.palette.red : ThemeConfig.current.text
                        objectName: "menu_" + entry.modelData
                        text: entry.look.label
                        Accessible.name: entry.text
                        onTriggered: page.runAction(entry.modelData)
                        contentItem: RowLayout {
                            spacing: 12
                            AppIcon { objectName: "menuIcon"; name: entry.look.icon; size: 20; color: entry.tone }
                            Label {
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                text: entry.text
                                color: entry.tone
                            }
                        }
                    }
                }
            }
        }
    ]

    // One action as an icon of the wide bar.
    component BarAction: BarIcon {
        id: barAction
        required property string kind
        readonly property var look: page.actionLooks[barAction.kind]
        objectName: barAction.kind + "Action"
        visible: page.wideWindow && page.actions.includes(barAction.kind)
        glyph: barAction.look.icon
        tip: barAction.look.tip
        tint: barAction.look.danger ? ThemeConfig.palette.red : ThemeConfig.palette.white
        onClicked: page.runAction(barAction.kind)
    }

    component BarIcon: ToolButton {
        id: barIcon
        property string glyph: ""
        property string tip: ""
        property color tint: ThemeConfig.palette.white
        Accessible.name: tip
        ToolTip.text: tip
        ToolTip.visible: hovered
        contentItem: Item {
            implicitWidth: 24
            implicitHeight: 24
            AppIcon { anchors.centerIn: parent; name: barIcon.glyph; size: 22; color: barIcon.tint }
        }
    }

    function runAction(action) {
        if (!hasRental)
            return
        if (action === "edit")
            Navigator.pushNamed("/rental-edit", controller.rentalId)
        else if (action === "extend")
            extendDialog.openFor(rental)
        else if (action === "swap")
            swapPanel.openFor(rental)
        else if (action === "cancel")
            cancelDialog.open()
        else if (action === "delete")
            controller.deleteRental()
    }

    function runSmartFlow() {
        if (flowState === "departure")
            Navigator.pushNamed("/etat-des-lieux", { location_id: controller.rentalId })
        else if (flowState === "return" && controller.signedInAsAdmin())
            Navigator.pushNamed("/admin-return-vehicle", { location_id: controller.rentalId })
        else if (flowState === "close")
            closeDialog.openClean()
    }

    Connections {
        target: page.controller
        function onCannotDeleteRequested() { cannotDeleteDialog.open() }
        function onDeleteConfirmationRequested() { deleteDialog.open() }
        function onAccountClosed() { closeDialog.close() }
        function onVehicleReplaced() { swapPanel.close() }
    }

    BusyIndicator {
        objectName: "detailLoading"
        anchors.centerIn: parent
        visible: page.controller.isLoading
        running: visible
    }
    Label {
        textFormat: Text.PlainText
        objectName: "detailNotFound"
        anchors.centerIn: parent
        visible: !page.controller.isLoading && !page.hasRental
        text: "Contrat introuvable"
        color: ThemeConfig.current.secondaryText
        font.pixelSize: 16
    }

    component SmartFlowButton: Button {
        id: flowButton
        property bool floating: false
        readonly property string state_: page.flowState
        readonly property color tone: state_ === "departure" ? ThemeConfig.palette.indigo
                                     : state_ === "return" ? ThemeConfig.palette.amber
                                     : state_ === "close" ? ThemeConfig.palette.green : ThemeConfig.palette.grey
        readonly property string iconName: state_ === "departure" ? "camera" : state_ === "return" ? "arrow_back"
                                           : state_ === "close" ? "check" : "lock"
        objectName: floating ? "smartFlowFab" : "smartFlowButton"
        visible: page.flowState !== "none"
        enabled: state_ !== "locked"
        text: state_ === "departure" ? AppTranslations.text("start_inspection")
              : state_ === "return" ? AppTranslations.text("start_return_procedure")
              : AppTranslations.text("close_contract_final")
        Accessible.name: text
        implicitHeight: 56
        ToolTip.visible: state_ === "locked" && hovered
        ToolTip.text: "Le contrat ne peut pas être clôturé.\nVérifiez le solde et la caution."
        onClicked: page.runSmartFlow()
        background: Rectangle { radius: flowButton.floating ? 28 : 12; color: flowButton.tone }
        contentItem: RowLayout {
            spacing: 8
            AppIcon { name: flowButton.iconName; size: 20; color: ThemeConfig.palette.white }
            Label {
                textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                text: flowButton.text
                color: ThemeConfig.palette.white
                font.bold: true
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }

    SmartFlowButton {
        floating: true
        visible: !page.wideWindow && page.hasRental && page.flowState !== "none"
        z: 2
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        width: Math.min(implicitWidth + 16, parent.width - 40)
    }

    component InfoRow: RowLayout {
        id: info
        property string icon: ""
        property string label: ""
        property string value: ""
        Layout.fillWidth: true
        spacing: 10
        AppIcon { name: info.icon; size: 18; color: ThemeConfig.palette.indigo }
        Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; text: info.label; color: ThemeConfig.current.secondaryText }
        // The value takes the rest of the line, at its far end.
        Label {
            textFormat: Text.PlainText
            objectName: "infoValue"
            Layout.fillWidth: true
            text: DisplayFormat.ltrRuns(info.value)
            font.bold: true
            color: ThemeConfig.current.text
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideRight
        }
    }

    component PhotoGallery: ColumnLayout {
        id: gallery
        property var paths: []
        property string emptyText: ""
        Layout.fillWidth: true
        spacing: 6
        AppCard {
            Layout.fillWidth: true
            visible: gallery.paths.length === 0
            Label {
                textFormat: Text.PlainText
                width: parent ? parent.width : 0
                horizontalAlignment: Text.AlignHCenter
                text: gallery.emptyText
                font.italic: true
                color: ThemeConfig.current.secondaryText
            }
        }
        ListView {
            id: strip
            objectName: "photoStrip"
            Layout.fillWidth: true
            // Room under the thumbnails for the scrollbar.
            Layout.preferredHeight: 134
            visible: gallery.paths.length > 0
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            // Only the thumbnails in view: a long strip costs no more than a short one.
            cacheBuffer: 0
            // Thumbnails are built only as they scroll into view.
            model: gallery.paths
            // Thumb and track always shown, whatever the strip's length.
            ScrollBar.horizontal: ScrollBar { objectName: "photoStripBar"; policy: ScrollBar.AlwaysOn }
            delegate: AbstractButton {
                id: thumb
                required property string modelData
                required property int index
                objectName: "photoThumb"
                width: 120
                height: 120
                Accessible.name: "Photo " + (index + 1)
                onClicked: fullscreen.openAt(gallery.paths, index)
                background: Rectangle {
                    radius: 12
                    color: ThemeConfig.palette.photoPlaceholder
                    border.color: ThemeConfig.current.border
                    clip: true
                    Image {
                        anchors.fill: parent
                        anchors.margins: 1
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        // Decoded at the tile's size, not the photo's.
                        sourceSize.width: width
                        sourceSize.height: height
                        source: ImageService.normalizeUrl(thumb.modelData)
                    }
                }
            }
        }
        Label {
            textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft
            visible: gallery.paths.length > 0
            text: gallery.paths.length + " photo(s) - Cliquez pour agrandir"
            font.pixelSize: 12
            color: ThemeConfig.current.secondaryText
        }
    }

    component ResetIcon: ToolButton {
        id: reset
        property string tip: ""
        Accessible.name: tip
        ToolTip.text: tip
        ToolTip.visible: hovered
        contentItem: Item {
            implicitWidth: 22
            implicitHeight: 22
            AppIcon { anchors.centerIn: parent; name: "refresh"; size: 20; color: ThemeConfig.palette.red }
        }
    }

    AppScrollArea {
        id: scroller
        objectName: "detailContent"
        anchors.fill: parent
        visible: !page.controller.isLoading && page.hasRental
        contentHeight: content.implicitHeight + 100

        GridLayout {
            id: content
            x: page.wide ? 40 : 20
            y: page.wide ? 24 : 20
            width: scroller.width - 2 * x
            columns: page.wide ? 2 : 1
            columnSpacing: 24
            rowSpacing: page.wide ? 24 : 20

            // Header, with the smart-flow button beside it when wide.
            RowLayout {
                Layout.columnSpan: page.wide ? 2 : 1
                Layout.fillWidth: true
                spacing: 24
                Rectangle {
                    objectName: "detailHeader"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 3
                    implicitHeight: headerRow.implicitHeight + 40
                    radius: 20
                    color: Qt.rgba(page.statusColor.r, page.statusColor.g, page.statusColor.b, ThemeConfig.current.dark ? 0.15 : 0.05)
                    RowLayout {
                        id: headerRow
                        anchors.fill: parent
                        anchors.margins: 20
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; objectName: "headerTitle"; text: "Contrat #" + (page.hasRental ? page.rental.id : ""); font.pixelSize: 18; font.bold: true; color: ThemeConfig.current.text }
                            Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; text: "Créé le " + DisplayFormat.ltr(LocationDetailFormat.fmtDate(page.hasRental ? page.rental.createdAt : null)); color: ThemeConfig.current.secondaryText }
                        }
                        Item { Layout.fillWidth: true }
                        Rectangle {
                            implicitWidth: statusText.implicitWidth + 20
                            implicitHeight: statusText.implicitHeight + 10
                            radius: 12
                            color: page.statusColor
                            Label { id: statusText; objectName: "statusChip"; textFormat: Text.PlainText; anchors.centerIn: parent; text: page.hasRental ? page.rental.statut.toUpperCase() : ""; color: ThemeConfig.palette.white; font.bold: true }
                        }
                    }
                }
                SmartFlowButton {
                    Layout.preferredWidth: 1
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    visible: page.wideWindow && page.flowState !== "none"
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 8
                RentalSectionTitle { Layout.fillWidth: true; text: "👥 Client & Véhicule" }
                AppCard {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent ? parent.width : 0
                        spacing: 10
                        InfoRow { icon: "person"; label: "Client"; value: page.hasRental && page.rental.client ? page.rental.client.nom : "Inconnu" }
                        InfoRow { icon: "car"; label: "Véhicule"; value: page.hasRental && page.rental.voiture ? page.rental.voiture.displayName : "Inconnu" }
                        InfoRow { icon: "badge"; label: "Immatriculation"; value: page.hasRental && page.rental.voiture && page.rental.voiture.matricule !== "" ? page.rental.voiture.matricule : "--" }
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 8
                RentalSectionTitle { Layout.fillWidth: true; text: "📅 Dates & Tarification" }
                AppCard {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent ? parent.width : 0
                        spacing: 10
                        InfoRow { icon: "calendar"; label: "Début Prévu"; value: LocationDetailFormat.fmtDate(page.hasRental ? page.rental.dateDebut : null) }
                        InfoRow { icon: "calendar"; label: "Fin Prévue"; value: LocationDetailFormat.fmtDate(page.hasRental ? page.rental.dateFinPrevue : null) }
                        InfoRow { icon: "schedule"; label: "Début Réel"; value: LocationDetailFormat.fmtDate(page.hasRental ? page.rental.dateDebutReelle : null) }
                        InfoRow {
                            objectName: "retourReelRow"
                            visible: page.hasRental && page.rental.dateFinReelle !== undefined && page.rental.dateFinReelle !== null
                            icon: "schedule"; label: "Retour Réel"
                            value: LocationDetailFormat.fmtDate(page.hasRental ? page.rental.dateFinReelle : null)
                        }
                        InfoRow { objectName: "tarifRow"; icon: "money"; label: "Tarif Journalier"; value: LocationDetailFormat.money(page.hasRental ? page.rental.prixJournalier : null) }
                        InfoRow { icon: "account_balance_wallet"; label: "Montant Caution"; value: LocationDetailFormat.money(page.hasRental ? page.rental.montantCaution : null, "0") }
                        InfoRow { icon: "privacy_tip"; label: "Statut Caution"; value: page.hasRental && page.rental.statutCaution ? page.rental.statutCaution : "" }
                        AppButton {
                            objectName: "restituerCautionButton"
                            Layout.fillWidth: true
                            visible: page.carReturned && page.hasRental && page.rental.statutCaution === "Déposée"
                                     && Number(page.rental.montantCaution) > 0
                            color: ThemeConfig.palette.amber
                            label: AppTranslations.text("restituer_caution")
                            pressAction: () => page.controller.requestRestituerCaution()
                        }
                    }
                }
            }

            GridLayout {
                Layout.columnSpan: page.wide ? 2 : 1
                Layout.fillWidth: true
                columns: page.wide ? 3 : 1
                columnSpacing: 24
                rowSpacing: 20
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    RentalSectionTitle { Layout.fillWidth: true; text: "🛡️ Pièces Jointes" }
                    PhotoGallery { paths: page.controller.imagesCaution; emptyText: "Aucune pièce jointe" }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    RowLayout {
                        Layout.fillWidth: true
                        RentalSectionTitle { Layout.fillWidth: true; text: "📸 État (Départ)" }
                        ResetIcon {
                            objectName: "resetDepartureButton"
                            visible: page.controller.departurePhotos.length > 0 && !page.invoiced
                            tip: AppTranslations.text("reset_departure")
                            onClicked: resetDepartureDialog.open()
                        }
                    }
                    Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; Layout.fillWidth: true; visible: text !== ""; text: page.controller.departureNotes; wrapMode: Text.WordWrap; font.pixelSize: 12; color: ThemeConfig.current.secondaryText }
                    PhotoGallery { paths: page.controller.departurePhotos; emptyText: "Aucune photo disponible" }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    RowLayout {
                        Layout.fillWidth: true
                        RentalSectionTitle { Layout.fillWidth: true; text: "📸 État (Retour)" }
                        ResetIcon {
                            objectName: "resetReturnButton"
                            visible: page.carReturned && !page.invoiced
                            tip: AppTranslations.text("reset_return")
                            onClicked: resetReturnDialog.open()
                        }
                    }
                    Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; Layout.fillWidth: true; visible: text !== ""; text: page.controller.returnNotes; wrapMode: Text.WordWrap; font.pixelSize: 12; color: ThemeConfig.current.secondaryText }
                    PhotoGallery { paths: page.controller.returnPhotos; emptyText: "Aucune photo disponible" }
                }
            }

            ColumnLayout {
                objectName: "returnDataSection"
                Layout.columnSpan: page.wide ? 2 : 1
                Layout.fillWidth: true
                visible: page.revision >= 0 && LocationDetailFormat.hasReturnData(page.rental)
                RentalSectionTitle { Layout.fillWidth: true; text: "🔙 Données de Retour (Édition)" }
                DetailLazySection {
                    Layout.fillWidth: true
                    scroller: scroller
                    placeholderHeight: 420
                    sourceComponent: Component { EditableReturnDataCard { controller: page.controller } }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                RentalSectionTitle { Layout.fillWidth: true; text: "💳 Situation Financière (Calcul)" }
                FinancialProgressCard {
                    Layout.fillWidth: true
                    controller: page.controller
                    onCashInRequested: (amount, remainingText) => cashInDialog.openWith(amount, remainingText)
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                RentalSectionTitle { Layout.fillWidth: true; text: "🧮 Détail du Règlement (Calcul)" }
                DetailLazySection {
                    Layout.fillWidth: true
                    scroller: scroller
                    placeholderHeight: 320
                    sourceComponent: Component { FinancialBreakdownCard { controller: page.controller } }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                RentalSectionTitle { Layout.fillWidth: true; text: "📜 Historique des Versements" }
                DetailLazySection {
                    Layout.fillWidth: true
                    scroller: scroller
                    placeholderHeight: 320
                    sourceComponent: Component { PaymentHistoryList { controller: page.controller } }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                RentalSectionTitle { Layout.fillWidth: true; text: "🧾 Facturation (Factures)" }
                FactureSection { Layout.fillWidth: true; controller: page.controller }
            }
        }
    }

    // Dialogs ----------------------------------------------------------------------------------

    PhotoPager { id: fullscreen }

    ConfirmDialog {
        id: resetReturnDialog
        objectName: "resetReturnDialog"
        title: AppTranslations.text("reset_return")
        message: AppTranslations.text("reset_return_msg")
        confirmLabel: AppTranslations.text("delete_and_retry")
        onAnswered: confirmed => { if (confirmed) page.controller.requestResetReturn() }
    }
    ConfirmDialog {
        id: resetDepartureDialog
        objectName: "resetDepartureDialog"
        title: AppTranslations.text("reset_departure")
        message: AppTranslations.text("reset_departure_msg")
        confirmLabel: AppTranslations.text("delete_and_retry")
        onAnswered: confirmed => { if (confirmed) page.controller.requestResetDeparture() }
    }
    ConfirmDialog {
        id: deleteDialog
        objectName: "deleteRentalDialog"
        title: "Supprimer le contrat ?"
        message: "Cette action est irréversible. Toutes les données associées seront supprimées."
        confirmLabel: "Supprimer"
        onAnswered: confirmed => { if (confirmed) page.controller.requestDelete() }
    }
    Dialog {
        // Drawn here: the style's own background needs a GPU effect.
        background: Rectangle { radius: 16; color: ThemeConfig.current.surface }
        id: cannotDeleteDialog
        objectName: "cannotDeleteDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 420, 440)
        modal: true
        title: AppTranslations.text("cannot_delete_title")
        Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; width: parent ? parent.width : 0; wrapMode: Text.WordWrap; text: AppTranslations.text("cannot_delete_msg"); color: ThemeConfig.current.text }
        footer: DialogButtonBox {
            Button { objectName: "cannotDeleteClose"; text: AppTranslations.text("close"); Accessible.name: text; onClicked: cannotDeleteDialog.close() }
        }
    }

    CloseAccountDialog { id: closeDialog; controller: page.controller }
    CancelRentalDialog { id: cancelDialog; controller: page.controller }
    ExtendDialog { id: extendDialog; controller: page.controller }
    CashInDialog { id: cashInDialog; controller: page.controller }
    VehicleSwapPanel { id: swapPanel; controller: page.controller }
}
