pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// Step 0: find a client on the server, review it and pick it, or create a new one.
Item {
    id: step
    objectName: "clientStep"
    required property LocationFormController controller
    property var pending: null

    function openClient(client) {
        step.pending = client
        if (client.estBlackliste === true)
            blacklistDialog.open()
        else
            confirmDialog.open()
    }
    function text(value, fallback) {
        return value === undefined || value === null || String(value) === "" ? fallback : String(value)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        AppTextField {
            objectName: "clientSearchField"
            Layout.fillWidth: true
            label: "Sélection du Client"
            hint: "Rechercher par Nom, CIN, Tel..."
            prefixIcon: "search"
            text: step.controller.clientQuery
            Accessible.name: "Sélection du Client"
            onEdited: (value) => step.controller.searchCustomer(value)
        }
        AppButton {
            objectName: "newClientButton"
            Layout.alignment: Qt.AlignHCenter
            type: AppButton.Outlined
            label: "AJOUTER NOUVEAU CLIENT"
            iconName: "add"
            Accessible.name: label
            pressAction: () => step.controller.addNewClient()
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                visible: step.controller.isSearchingClient
                running: visible
            }
            AppEmptyState {
                objectName: "clientEmptyState"
                anchors.fill: parent
                visible: !step.controller.isSearchingClient && step.controller.clientResults.length === 0
                         && step.controller.clientQuery.length >= 3
                iconName: "person"
                title: "Aucun client trouvé"
                subtitle: "Vérifiez l'orthographe ou ajoutez-le"
            }
            ListView {
                objectName: "clientResults"
                anchors.fill: parent
                visible: !step.controller.isSearchingClient
                clip: true
                spacing: 8
                model: step.controller.clientResults
                delegate: AppCard {
                    id: card
                    required property var modelData
                    readonly property bool blacklisted: card.modelData.estBlackliste === true
                    readonly property var selected: step.controller.selectedClient
                    readonly property bool isSelected: card.selected !== undefined && card.selected !== null
                                                       && card.selected.id === card.modelData.id
                    width: ListView.view.width
                    borderRadius: 14
                    insets: 12
                    borderWidth: card.isSelected ? 2 : 0
                    borderColor: ThemeConfig.palette.indigo
                    opacity: !card.isSelected && card.selected !== undefined && card.selected !== null ? 0.6 : 1
                    accessibleName: step.text(card.modelData.nom, "Sans Nom")
                    tapAction: () => step.openClient(card.modelData)
                    activeFocusOnTab: true
                    Keys.onReturnPressed: step.openClient(card.modelData)

                    RowLayout {
                        width: parent ? parent.width : implicitWidth
                        spacing: 12
                        Rectangle {
                            width: 40
                            height: 40
                            radius: 20
                            color: card.blacklisted ? ThemeConfig.palette.red : Qt.alpha(ThemeConfig.palette.indigo, 0.15)
                            AppIcon {
                                anchors.centerIn: parent
                                name: card.blacklisted ? "warning" : "person"
                                size: 20
                                color: card.blacklisted ? ThemeConfig.palette.white : ThemeConfig.palette.indigo
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: step.text(card.modelData.nom, "Sans Nom")
                                font.bold: true
                                font.pixelSize: 16
                                elide: Text.ElideRight
                                color: ThemeConfig.current.text
                            }
                            Label {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: "CIN: " + step.text(card.modelData.CIN, "-") + " • Tel: " + step.text(card.modelData.telephone, "-")
                                font.pixelSize: 12
                                elide: Text.ElideRight
                                color: ThemeConfig.palette.slate
                            }
                        }
                        Label {
                            textFormat: Text.PlainText
                            visible: card.blacklisted
                            text: "BLACKLIST"
                            font.bold: true
                            font.pixelSize: ThemeConfig.fontSize.caption
                            color: ThemeConfig.palette.red
                        }
                        AppIcon { visible: card.isSelected; name: "check"; size: 20; color: ThemeConfig.palette.green }
                    }
                }
            }
        }
    }

    Dialog {
        id: confirmDialog
        objectName: "clientConfirmDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 420, 440)
        modal: true
        padding: 20
        background: Rectangle { radius: 16; color: ThemeConfig.current.cardColor }
        header: Rectangle {
            implicitHeight: 52
            radius: 16
            color: ThemeConfig.palette.indigo
            Label {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: "VÉRIFICATION CLIENT"
                font.bold: true
                color: ThemeConfig.palette.white
            }
        }
        contentItem: ColumnLayout {
            spacing: 8
            SimpleInfoRow { Layout.fillWidth: true; label: "Nom Complet"; value: step.pending ? step.text(step.pending.nom, "-") : "-" }
            SimpleInfoRow { Layout.fillWidth: true; label: "CIN / Passport"; value: step.pending ? step.text(step.pending.CIN, "-") : "-" }
            SimpleInfoRow { Layout.fillWidth: true; label: "Téléphone"; value: step.pending ? step.text(step.pending.telephone, "-") : "-" }
            SimpleInfoRow { Layout.fillWidth: true; label: "État Civil/Légal"; value: step.pending ? step.text(step.pending.typeClient, "Particulier") : "-" }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: lastRental.implicitHeight + 16
                radius: 10
                color: Qt.alpha(ThemeConfig.palette.indigo, 0.08)
                ColumnLayout {
                    id: lastRental
                    anchors.fill: parent
                    anchors.margins: 8
                    Label {
                        textFormat: Text.PlainText
                        text: "Dernier Kراء (Location)"
                        color: ThemeConfig.palette.slate
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: step.pending ? step.text(step.pending.last_rental_date, "Nouveau client") : ""
                        font.bold: true
                        color: ThemeConfig.current.text
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                AppButton {
                    Layout.fillWidth: true
                    type: AppButton.Outlined
                    label: "ANNULER"
                    Accessible.name: label
                    pressAction: () => confirmDialog.close()
                }
                AppButton {
                    objectName: "clientConfirmButton"
                    Layout.fillWidth: true
                    label: "CONFIRMER"
                    iconName: "check"
                    Accessible.name: label
                    pressAction: () => {
                        step.controller.selectClient(step.pending)
                        confirmDialog.close()
                        step.controller.nextStep()
                    }
                }
            }
        }
    }

    Dialog {
        id: blacklistDialog
        objectName: "blacklistDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 420, 440)
        modal: true
        padding: 20
        background: Rectangle { radius: 16; color: ThemeConfig.current.cardColor }
        header: RowLayout {
            spacing: 8
            AppIcon { Layout.leftMargin: 20; Layout.topMargin: 16; name: "warning"; size: 24; color: ThemeConfig.palette.red }
            Label {
                textFormat: Text.PlainText
                Layout.topMargin: 16
                text: "Attention: Blacklist"
                font.bold: true
                font.pixelSize: ThemeConfig.fontSize.dialogTitle
                color: ThemeConfig.current.text
            }
        }
        contentItem: ColumnLayout {
            spacing: 12
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                font.bold: true
                text: "Le client " + (step.pending ? step.text(step.pending.nom, "") : "") + " est marqué dans la liste noire."
                      + "\nVoulez-vous ignorer cet avertissement et continuer ?"
                color: ThemeConfig.current.text
            }
            RowLayout {
                Layout.fillWidth: true
                AppButton {
                    Layout.fillWidth: true
                    type: AppButton.Outlined
                    label: "Annuler"
                    Accessible.name: label
                    pressAction: () => blacklistDialog.close()
                }
                AppButton {
                    objectName: "overruleButton"
                    Layout.fillWidth: true
                    label: "Passer outre (Overrule)"
                    iconName: "admin_panel_settings"
                    Accessible.name: label
                    pressAction: () => {
                        step.controller.selectClient(step.pending)
                        blacklistDialog.close()
                        step.controller.nextStep()
                    }
                }
            }
        }
    }
}
