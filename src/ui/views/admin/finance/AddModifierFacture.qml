pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen

// The invoice page: a new invoice for a rental, or an existing one to edit, print or delete.
// Every value comes ready from the controller; the page lays it out and passes edits back.
AppPage {
    id: page
    objectName: "addModifierFacture"

    // Registered by the route's binding and handed over when the page is created.
    required property FactureController controller
    readonly property bool editMode: controller.isEditMode
    readonly property var texts: controller.texts
    readonly property bool wide: ThemeConfig.isWide(width)
    // Which date the picker writes: "facture", "debut" or "fin".
    property string pickTarget: ""

    title: editMode ? "Modifier Facture" : "Nouvelle Facture"
    titleName: "factureTitle"
    barForeground: ThemeConfig.palette.white
    barDivider: false
    backName: "factureBack"
    backAction: () => Navigator.back()
    bar.background: Rectangle {
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: ThemeConfig.palette.indigo }
            GradientStop { position: 1; color: ThemeConfig.palette.violet }
        }
    }
    barActions: ToolButton {
        objectName: "factureDeleteButton"
        visible: page.editMode
        Accessible.name: "Supprimer la facture"
        ToolTip.text: "Supprimer la facture"
        ToolTip.visible: hovered
        onClicked: deleteDialog.open()
        contentItem: Item {
            implicitWidth: 24
            implicitHeight: 24
            AppIcon { anchors.centerIn: parent; name: "delete"; size: 22; color: ThemeConfig.palette.white }
        }
    }

    function openPicker(target) {
        pickTarget = target
        const current = target === "facture" ? controller.dateFacture
                      : target === "debut" ? controller.dateDebut : controller.dateFin
        datePicker.openOn(current ? current : null)
    }

    BusyIndicator {
        objectName: "factureLoading"
        anchors.centerIn: parent
        visible: page.controller.isLoading
        running: visible
    }

    // An existing invoice that could not be loaded: no form (a save would create a copy of it).
    ColumnLayout {
        objectName: "factureLoadError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * ThemeConfig.spacing.xl, 480)
        visible: !page.controller.isLoading && page.controller.loadFailed
        spacing: ThemeConfig.spacing.md

        AppIcon { Layout.alignment: Qt.AlignHCenter; name: "error"; size: 48; color: ThemeConfig.palette.red }
        Label {
            textFormat: Text.PlainText
            objectName: "factureLoadErrorText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "Impossible de charger la facture : " + page.controller.loadError
            color: ThemeConfig.current.text
            font.pixelSize: ThemeConfig.fontSize.body
        }
        AppButton {
            objectName: "factureRetryButton"
            Layout.alignment: Qt.AlignHCenter
            label: "Réessayer"
            iconName: "refresh"
            pressAction: () => page.controller.retryLoad()
        }
    }

    AppScrollArea {
        id: body
        objectName: "factureForm"
        anchors.fill: parent
        visible: !page.controller.isLoading && !page.controller.loadFailed
        contentHeight: column.implicitHeight + 2 * ThemeConfig.spacing.xl

        ColumnLayout {
            id: column
            width: Math.min(body.width - 2 * ThemeConfig.spacing.lg, 900)
            x: (body.width - width) / 2
            y: ThemeConfig.spacing.xl
            spacing: ThemeConfig.spacing.sm

            SectionTitle { text: "👤 Informations Client" }
            AppCard {
                ColumnLayout {
                    width: parent.width
                    spacing: ThemeConfig.spacing.sm
                    Choice {
                        objectName: "typeClientChoice"
                        label: "Type de Client"
                        options: [
                            { value: "individu", text: "Personne Physique (Particulier) 👤" },
                            { value: "societe", text: "Personne Morale (Société) 🏢" }
                        ]
                        current: page.controller.typeClient
                        onChosen: code => page.controller.typeClient = code
                    }
                    Field {
                        objectName: "nomClientField"
                        key: "nomClient"
                        label: page.controller.typeClient === "societe" ? "Raison Sociale *" : "Nom Complet *"
                        prefixIcon: page.controller.typeClient === "societe" ? "business" : "person"
                    }
                    Field {
                        objectName: "cinField"
                        visible: page.controller.typeClient !== "societe"
                        key: "cinClient"
                        label: "CIN / Passeport"
                        prefixIcon: "badge"
                    }
                    Field {
                        objectName: "iceField"
                        visible: page.controller.typeClient === "societe"
                        key: "ice"
                        label: "ICE (Identifiant Commun de l'Entreprise)"
                    }
                    RowLayout {
                        visible: page.controller.typeClient === "societe"
                        spacing: ThemeConfig.spacing.sm
                        Field { objectName: "rcField"; key: "rc"; label: "RC" }
                        Field { objectName: "ifField"; key: "ifNum"; label: "IF" }
                    }
                    Field {
                        objectName: "adresseField"
                        key: "adresseClient"
                        label: "Adresse"
                        prefixIcon: "place"
                        maxLines: 2
                    }
                }
            }

            SectionTitle { text: "🚗 Véhicule" }
            AppCard {
                Field {
                    objectName: "vehiculeField"
                    width: parent.width
                    key: "vehiculeInfo"
                    label: "Désignation Véhicule *"
                    prefixIcon: "car"
                }
            }

            SectionTitle { text: "📅 Date de Facturation" }
            AppCard {
                DateField {
                    objectName: "dateFactureField"
                    width: parent.width
                    key: "dateFactureText"
                    target: "facture"
                    label: "Date de la facture"
                }
            }

            SectionTitle { text: "📅 Dates de Location" }
            AppCard {
                GridLayout {
                    width: parent.width
                    columns: page.wide ? 2 : 1
                    columnSpacing: ThemeConfig.spacing.sm
                    rowSpacing: ThemeConfig.spacing.sm
                    DateField { objectName: "dateDebutField"; key: "dateDebutText"; target: "debut"; label: "Date de Début" }
                    DateField { objectName: "dateFinField"; key: "dateFinText"; target: "fin"; label: "Date de Fin" }
                }
            }

            SectionTitle { text: "📋 Détail des Prestations" }
            AppCard {
                ColumnLayout {
                    width: parent.width
                    spacing: ThemeConfig.spacing.sm
                    RowLayout {
                        spacing: ThemeConfig.spacing.sm
                        Field {
                            objectName: "joursField"
                            key: "nombreJours"
                            label: "Nombre de jours (Auto)"
                            keyboardType: "number"
                            readOnly: true
                        }
                        Field {
                            objectName: "prixJourField"
                            key: "prixJournalier"
                            label: "Prix / jour (DH)"
                            keyboardType: "decimal"
                        }
                    }
                    Field {
                        objectName: "fraisField"
                        key: "fraisSupplementaires"
                        label: "Frais supplémentaires (DH)"
                        keyboardType: "decimal"
                        hint: "Dommages, amendes…"
                    }
                    Field {
                        objectName: "remiseField"
                        key: "remise"
                        label: "Remise (DH)"
                        keyboardType: "decimal"
                    }
                }
            }

            SectionTitle { text: "💰 Paiement & Fiscalité" }
            AppCard {
                ColumnLayout {
                    width: parent.width
                    spacing: ThemeConfig.spacing.sm
                    Choice {
                        objectName: "methodeChoice"
                        label: "Mode de Paiement"
                        options: [
                            { value: "virement", text: "Virement bancaire 🏦" },
                            { value: "TPE", text: "Carte bancaire (TPE) 💳" },
                            { value: "cheque", text: "Chèque 📄" },
                            { value: "espece", text: "Espèces 💵 (Timbre fiscal applicable)" }
                        ]
                        current: page.controller.methodePaiement
                        onChosen: code => page.controller.onMethodeChanged(code)
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ThemeConfig.current.border }
                    TaxRow {
                        objectName: "totalHtRow"
                        label: "Total HT"
                        value: page.controller.totalHtText
                        tint: ThemeConfig.palette.indigo
                    }
                    TaxRow {
                        objectName: "tvaRow"
                        label: "TVA (20%)"
                        value: "+ " + page.controller.tvaText
                        tint: ThemeConfig.palette.slate
                    }
                    TaxRow {
                        objectName: "timbreRow"
                        visible: page.controller.timbre > 0
                        label: "Timbre fiscal (0.25%)"
                        value: "+ " + page.controller.timbreText
                        tint: ThemeConfig.palette.amber
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ThemeConfig.current.border }
                    TaxRow {
                        objectName: "totalTtcRow"
                        label: "TOTAL TTC"
                        value: page.controller.totalTtcText
                        tint: ThemeConfig.palette.indigo
                        isBold: true
                        size: ThemeConfig.fontSize.large
                    }
                    RowLayout {
                        objectName: "timbreNote"
                        visible: page.controller.methodePaiement === "espece"
                        spacing: ThemeConfig.spacing.xs
                        AppIcon { name: "info"; size: 16; color: ThemeConfig.palette.amber }
                        Label {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            wrapMode: Text.WordWrap
                            text: "Timbre fiscal applicable (paiement en espèces)"
                            color: ThemeConfig.palette.amber
                            font.pixelSize: ThemeConfig.fontSize.caption
                        }
                    }
                }
            }

            SectionTitle { text: "📝 Notes / Observations" }
            AppCard {
                Field {
                    objectName: "notesField"
                    width: parent.width
                    key: "notesFacture"
                    label: "Notes (optionnel)"
                    hint: "Informations complémentaires…"
                    maxLines: 3
                }
            }

            BusyIndicator {
                objectName: "factureSaving"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: ThemeConfig.spacing.md
                visible: page.controller.isSaving
                running: visible
            }
            AppButton {
                objectName: "factureSaveButton"
                Layout.fillWidth: true
                Layout.topMargin: ThemeConfig.spacing.md
                visible: !page.controller.isSaving
                label: page.editMode ? "💾 Mettre à Jour la Facture" : "🧾 Créer la Facture"
                iconName: page.editMode ? "check" : "receipt"
                pressAction: () => page.controller.save()
            }
            AppButton {
                objectName: "facturePrintButton"
                Layout.fillWidth: true
                visible: page.editMode && !page.controller.isSaving
                type: AppButton.Outlined
                label: "Imprimer la Facture"
                iconName: "pdf"
                pressAction: () => page.controller.printFacture()
            }
        }
    }

    AppDatePicker {
        id: datePicker
        objectName: "factureDatePicker"
        minimumDate: page.controller.pickerFirstDate()
        maximumDate: page.controller.pickerLastDate()
        onFinished: day => {
            if (day === null)
                return
            if (page.pickTarget === "facture")
                page.controller.pickDateFacture(day)
            else
                page.controller.pickDateTime(page.pickTarget, day)
        }
    }

    ConfirmDialog {
        id: deleteDialog
        objectName: "factureDeleteDialog"
        title: "Supprimer la facture ?"
        message: "Cette action est irréversible."
        confirmLabel: "Supprimer"
        onAnswered: confirmed => {
            if (confirmed)
                page.controller.confirmDelete()
        }
    }

    // A section's title in the accent colour.
    component SectionTitle: Label {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        Layout.topMargin: ThemeConfig.spacing.md
        Layout.leftMargin: ThemeConfig.spacing.xs
        Layout.bottomMargin: ThemeConfig.spacing.xs
        horizontalAlignment: Text.AlignLeft
        color: ThemeConfig.palette.indigo
        font.pixelSize: ThemeConfig.fontSize.subtitle
        font.weight: Font.Bold
    }

    // One field of the form, bound to the controller's text under `key`.
    component Field: AppTextField {
        required property string key
        text: page.texts[key] ?? ""
        onEdited: value => page.controller.edit(key, value)
    }

    // A date shown as text; a tap or the keyboard opens the picker.
    component DateField: Item {
        id: dateField
        required property string key
        required property string target
        property string label: ""
        Layout.fillWidth: true
        implicitHeight: shownDate.implicitHeight
        implicitWidth: shownDate.implicitWidth
        AppTextField {
            id: shownDate
            width: parent.width
            label: dateField.label
            prefixIcon: "calendar"
            readOnly: true
            text: page.texts[dateField.key] ?? ""
        }
        AbstractButton {
            objectName: dateField.objectName + "Button"
            anchors.fill: parent
            focusPolicy: Qt.StrongFocus
            Accessible.name: dateField.label
            Accessible.role: Accessible.Button
            onClicked: page.openPicker(dateField.target)
        }
    }

    // A labelled drop-down list of codes.
    component Choice: ColumnLayout {
        id: choice
        property string label: ""
        property var options: []
        property string current: ""
        signal chosen(string code)
        Layout.fillWidth: true
        spacing: ThemeConfig.spacing.xs
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: choice.label
            color: ThemeConfig.current.secondaryText
            font.pixelSize: ThemeConfig.fontSize.detail
        }
        ComboBox {
            objectName: choice.objectName + "Box"
            Layout.fillWidth: true
            Accessible.name: choice.label
            model: choice.options
            textRole: "text"
            valueRole: "value"
            // From the options themselves: the list's own lookup is not ready when this first binds.
            currentIndex: choice.options.findIndex(option => option.value === choice.current)
            onActivated: choice.chosen(currentValue)
        }
    }

    // One line of the totals: the label at the start, the amount at the end.
    component TaxRow: RowLayout {
        id: row
        property string label: ""
        property string value: ""
        property color tint: ThemeConfig.current.text
        property bool isBold: false
        property int size: ThemeConfig.fontSize.body
        Layout.fillWidth: true
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: row.label
            color: row.tint
            font.pixelSize: row.size
            font.weight: row.isBold ? Font.Bold : Font.DemiBold
        }
        Label {
            textFormat: Text.PlainText
            objectName: row.objectName + "Value"
            // Amounts read left to right in Arabic too.
            text: DisplayFormat.ltrRuns(row.value)
            color: row.tint
            font.pixelSize: row.size
            font.weight: row.isBold ? Font.Bold : Font.DemiBold
        }
    }
}
