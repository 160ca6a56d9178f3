pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen

// The client form: a person or a company, its identity and contact, its status and rating, and
// for a client that exists, its documents. The state lives in the controller.
AppPage {
    id: page
    objectName: "clientFormView"

    required property ClientController controller
    readonly property bool person: page.controller.selectedType === "Particulier"

    title: page.controller.isEditing ? "Modifier Client" : "Nouveau Client"
    titleName: "clientFormTitle"
    backName: "clientFormBack"
    backAction: () => Navigator.back()
    barActions: ToolButton {
        objectName: "clientSaveAction"
        Accessible.name: "Enregistrer le client"
        onClicked: page.controller.save()
        contentItem: Item {
            implicitWidth: 24
            implicitHeight: 24
            AppIcon { anchors.centerIn: parent; name: "check"; size: 22; color: ThemeConfig.current.appBarForeground }
        }
    }

    component Section: ColumnLayout {
        id: section
        property string title: ""
        property string iconName: ""
        default property alias fields: fieldsColumn.data
        spacing: 8
        RowLayout {
            spacing: 8
            AppIcon { name: section.iconName; size: 20; color: ThemeConfig.palette.indigo }
            Label {
                textFormat: Text.PlainText
                text: section.title
                font.bold: true
                color: ThemeConfig.current.text
            }
        }
        ColumnLayout {
            id: fieldsColumn
            Layout.fillWidth: true
            spacing: 10
        }
    }

    component SwitchRow: RowLayout {
        id: switchRow
        property string title: ""
        property string subtitle: ""
        property string iconName: ""
        property color tone: ThemeConfig.palette.amber
        property bool checked: false
        signal toggled(bool value)
        spacing: 10
        Rectangle {
            width: 36
            height: 36
            radius: 10
            color: Qt.alpha(switchRow.checked ? switchRow.tone : ThemeConfig.palette.slate, 0.15)
            AppIcon { anchors.centerIn: parent; name: switchRow.iconName; size: 20; color: switchRow.checked ? switchRow.tone : ThemeConfig.palette.slate }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: switchRow.title
                font.bold: true
                color: ThemeConfig.current.text
            }
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.WordWrap
                text: switchRow.subtitle
                font.pixelSize: ThemeConfig.fontSize.small
                color: ThemeConfig.palette.slate
            }
        }
        Switch {
            checked: switchRow.checked
            Material.accent: switchRow.tone
            Accessible.name: switchRow.title
            onToggled: switchRow.toggled(checked)
        }
    }

    AppScrollArea {
        anchors.fill: parent
        anchors.bottomMargin: saveBar.height
        contentHeight: form.implicitHeight + 48
        clip: true

        ColumnLayout {
            id: form
            x: Math.max(20, (parent.width - width) / 2)
            y: 20
            width: Math.min(parent.width - 40, 720)
            spacing: 20

            // The type selector.
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: [{ value: "Particulier", icon: "person", tone: ThemeConfig.palette.teal },
                            { value: "Entreprise", icon: "business", tone: ThemeConfig.palette.indigo }]
                    delegate: Rectangle {
                        id: tab
                        required property var modelData
                        readonly property bool chosen: page.controller.selectedType === tab.modelData.value
                        Layout.fillWidth: true
                        implicitHeight: 48
                        radius: 12
                        color: tab.chosen ? tab.modelData.tone : "transparent"
                        border.color: Qt.alpha(ThemeConfig.palette.slate, 0.3)
                        border.width: tab.chosen ? 0 : 1
                        Behavior on color { ColorAnimation { duration: 300 } }
                        RowLayout {
                            anchors.centerIn: parent
                            AppIcon { name: tab.modelData.icon; size: 20; color: tab.chosen ? ThemeConfig.palette.white : ThemeConfig.palette.slate }
                            Label {
                                textFormat: Text.PlainText
                                text: String(tab.modelData.value).toUpperCase()
                                font.bold: true
                                color: tab.chosen ? ThemeConfig.palette.white : ThemeConfig.palette.slate
                            }
                        }
                        AbstractButton {
                            objectName: "typeTab" + tab.modelData.value
                            anchors.fill: parent
                            Accessible.name: tab.modelData.value
                            onClicked: page.controller.selectedType = tab.modelData.value
                        }
                    }
                }
            }

            Section {
                Layout.fillWidth: true
                title: "Informations Générales"
                iconName: "person"
                AppTextField {
                    objectName: "clientNomField"
                    Layout.fillWidth: true
                    label: "Nom complet / Raison Sociale"
                    text: page.controller.nom
                    Accessible.name: label
                    onEdited: (value) => page.controller.nom = value
                }
                AppTextField {
                    Layout.fillWidth: true
                    label: "Téléphone"
                    keyboardType: "phone"
                    text: page.controller.telephone
                    Accessible.name: label
                    onEdited: (value) => page.controller.telephone = value
                }
                AppTextField {
                    Layout.fillWidth: true
                    label: "Adresse"
                    maxLines: 2
                    text: page.controller.adresse
                    Accessible.name: label
                    onEdited: (value) => page.controller.adresse = value
                }
            }

            Section {
                Layout.fillWidth: true
                visible: page.person
                title: "Détails Particulier"
                iconName: "badge"
                AppTextField {
                    Layout.fillWidth: true
                    label: "N° CIN"
                    text: page.controller.cin
                    Accessible.name: label
                    onEdited: (value) => page.controller.cin = value
                }
                DatePickerTile {
                    objectName: "datePermisTile"
                    Layout.fillWidth: true
                    label: "Date d'expiration permis"
                    dateText: page.controller.datePermisText
                    onTapped: permisPicker.openOn(page.controller.selectedDatePermis.getTime()
                                                         ? page.controller.selectedDatePermis : new Date())
                }
            }

            Section {
                Layout.fillWidth: true
                visible: !page.person
                title: "Détails Entreprise"
                iconName: "business"
                RowLayout {
                    Layout.fillWidth: true
                    AppTextField {
                        Layout.fillWidth: true
                        label: "ICE"
                        text: page.controller.ice
                        Accessible.name: label
                        onEdited: (value) => page.controller.ice = value
                    }
                    AppTextField {
                        Layout.fillWidth: true
                        label: "IF"
                        text: page.controller.identifiantFiscal
                        Accessible.name: label
                        onEdited: (value) => page.controller.identifiantFiscal = value
                    }
                }
                AppTextField {
                    Layout.fillWidth: true
                    label: "Registre de Commerce (RC)"
                    text: page.controller.rc
                    Accessible.name: label
                    onEdited: (value) => page.controller.rc = value
                }
            }

            Section {
                Layout.fillWidth: true
                title: "Paramètres & Statut"
                iconName: "settings"
                SwitchRow {
                    Layout.fillWidth: true
                    title: "Client VIP"
                    subtitle: "Bénéficie d'attentions particulières"
                    iconName: "badge"
                    tone: ThemeConfig.palette.amber
                    checked: page.controller.isVip
                    onToggled: (value) => page.controller.isVip = value
                }
                SwitchRow {
                    Layout.fillWidth: true
                    title: "Blacklisté"
                    subtitle: "Interdire toute nouvelle location"
                    iconName: "warning"
                    tone: ThemeConfig.palette.red
                    checked: page.controller.isBlacklisted
                    onToggled: (value) => page.controller.isBlacklisted = value
                }
                AppTextField {
                    Layout.fillWidth: true
                    visible: page.controller.isBlacklisted
                    label: "Raison de la liste noire"
                    maxLines: 2
                    text: page.controller.raisonBlacklist
                    Accessible.name: label
                    onEdited: (value) => page.controller.raisonBlacklist = value
                }
                AppTextField {
                    objectName: "clientRatingField"
                    Layout.fillWidth: true
                    label: "Note Client (0.0 - 5.0)"
                    keyboardType: "number"
                    text: page.controller.noteClient
                    Accessible.name: label
                    onEdited: (value) => page.controller.noteClient = value
                }
                AppTextField {
                    Layout.fillWidth: true
                    label: "Note (Commentaires / Remarques)"
                    maxLines: 3
                    text: page.controller.notes
                    Accessible.name: label
                    onEdited: (value) => page.controller.notes = value
                }
            }

            Label {
                textFormat: Text.PlainText
                objectName: "documentsNotice"
                Layout.fillWidth: true
                visible: !page.controller.isEditing
                wrapMode: Text.WordWrap
                text: "Les documents pourront être ajoutés après la création du client."
                color: ThemeConfig.palette.slate
            }
            Section {
                Layout.fillWidth: true
                visible: page.controller.isEditing
                title: "Documents"
                iconName: "document"
                AppButton {
                    Layout.fillWidth: true
                    type: AppButton.Outlined
                    label: "AJOUTER UN DOCUMENT"
                    Accessible.name: label
                    pressAction: () => page._showAddDocumentDialog()
                }
            }
        }
    }

    Rectangle {
        id: saveBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        implicitHeight: saveButton.implicitHeight + 24
        color: ThemeConfig.current.surface
        AppButton {
            id: saveButton
            objectName: "clientSaveButton"
            anchors.fill: parent
            anchors.margins: 12
            label: "ENREGISTRER LE CLIENT"
            Accessible.name: label
            isLoading: page.controller.isSaving
            enabled: !page.controller.isSaving
            pressAction: () => page.controller.save()
        }
    }

    AppDatePicker {
        id: permisPicker
        title: "Date d'expiration permis"
        minimumDate: new Date(1950, 0, 1)
        maximumDate: new Date(Date.now() + 8650 * 86400000)
        onFinished: (day) => { if (day) page.controller.selectedDatePermis = day }
    }

    function _showAddDocumentDialog() { documentSheet.openAdd() }

    // The same sheet as the client page's: the form page stays open, the upload reports itself.
    ClientDocumentSheet {
        id: documentSheet
        objectName: "addDocumentSheet"
        controller: page.controller
        clientId: page.controller.isEditing ? page.controller.editedClient.id : 0
    }
}
