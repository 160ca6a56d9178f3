pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen
import "../../../../widgets/app_widgets"
import "../../../../widgets/icons"
import "../../../../widgets/images"

// The company tab: agency code, logo, identity, fiscal identifiers, day count, prefixes and alerts.
AppScrollArea {
    id: section
    objectName: "societeConfigSection"

    required property SettingsController controller
    readonly property var form: section.controller.form
    readonly property string logoSource: section.controller.hasPickedLogo ? section.controller.logoDataUrl
                                                                          : section.controller.currentLogoUrl

    contentHeight: column.implicitHeight + 120 // room for the page's floating save button
    clip: true

    component Header: RowLayout {
        id: header
        property string text: ""
        property string icon: ""
        Layout.fillWidth: true
        Layout.topMargin: ThemeConfig.spacing.md
        spacing: ThemeConfig.spacing.sm
        Rectangle { Layout.preferredWidth: 4; Layout.preferredHeight: 22; radius: 2; color: ThemeConfig.palette.indigo }
        AppIcon { name: header.icon; size: 20; color: ThemeConfig.palette.indigo }
        Label { textFormat: Text.PlainText; text: header.text; font.bold: true; font.pixelSize: ThemeConfig.fontSize.subtitle; color: ThemeConfig.current.text; Layout.fillWidth: true; wrapMode: Text.Wrap }
    }
    component Field: AppTextField {
        id: field
        property string key: ""
        objectName: "company_" + key
        Layout.fillWidth: true
        text: section.form[field.key] || ""
        changeAction: function(value) { section.controller.setField(field.key, value) }
    }

    ColumnLayout {
        id: column
        x: ThemeConfig.spacing.lg
        width: section.width - 2 * ThemeConfig.spacing.lg
        spacing: ThemeConfig.spacing.md

        Item { Layout.preferredHeight: ThemeConfig.spacing.sm }

        AppCard {
            Layout.fillWidth: true
            insets: ThemeConfig.spacing.lg
            borderRadius: 16
            ColumnLayout {
                width: parent.width
                spacing: ThemeConfig.spacing.sm
                RowLayout {
                    spacing: ThemeConfig.spacing.sm
                    AppIcon { name: "key"; size: 22; color: ThemeConfig.palette.indigo }
                    Label { textFormat: Text.PlainText; text: "Code Agence (Tenant)"; font.bold: true; color: ThemeConfig.current.text }
                }
                Label { textFormat: Text.PlainText; Layout.fillWidth: true; wrapMode: Text.Wrap; text: "Identifiant unique pour se connecter à votre espace"; color: ThemeConfig.current.secondaryText }
                RowLayout {
                    Layout.fillWidth: true
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: code.implicitHeight + 20
                        radius: 10
                        color: ThemeConfig.current.fieldFill
                        Label {
                            id: code
                            textFormat: Text.PlainText
                            objectName: "companyAgencyCode"
                            anchors.centerIn: parent
                            text: section.controller.agencyCode !== "" ? section.controller.agencyCode : "Non défini"
                            font.pixelSize: ThemeConfig.fontSize.title
                            font.letterSpacing: 4
                            font.bold: true
                            color: ThemeConfig.current.text
                        }
                    }
                    AppActionIcon {
                        objectName: "companyCopyCode"
                        iconName: "content_copy"
                        iconSize: 20
                        insets: 12
                        tooltip: "Copier"
                        tapAction: function() { section.controller.copyAgencyCode() }
                    }
                }
            }
        }

        AppCard {
            Layout.fillWidth: true
            insets: ThemeConfig.spacing.lg
            borderRadius: 16
            ColumnLayout {
                width: parent.width
                spacing: ThemeConfig.spacing.sm
                Label { textFormat: Text.PlainText; text: "Logo de la Société"; font.bold: true; color: ThemeConfig.current.text; Layout.alignment: Qt.AlignHCenter }
                Item {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 150
                    Layout.preferredHeight: 150
                    Rectangle {
                        anchors.fill: parent
                        radius: 16
                        color: ThemeConfig.palette.photoPlaceholder
                        clip: true
                        RoundedImage {
                            objectName: "companyLogo"
                            anchors.fill: parent
                            radius: 16
                            visible: section.logoSource !== ""
                            fallbackIcon: "business"
                            source: section.logoSource
                        }
                        AppIcon {
                            anchors.centerIn: parent
                            visible: section.logoSource === ""
                            name: "image"; size: 48; color: ThemeConfig.palette.grey
                        }
                    }
                    AppActionIcon {
                        objectName: "companyPickLogo"
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: -6
                        iconName: "edit"
                        iconSize: 18
                        insets: 10
                        borderRadius: 50
                        color: ThemeConfig.palette.indigo
                        tooltip: "Changer le logo"
                        tapAction: function() { section.controller.startPickLogo() }
                    }
                }
                Label { textFormat: Text.PlainText; text: "Format suggéré: Carré (PNG/JPG)"; color: ThemeConfig.current.secondaryText; Layout.alignment: Qt.AlignHCenter }
            }
        }

        Header { text: "Informations de Base"; icon: "business" }
        AppCard {
            Layout.fillWidth: true
            insets: ThemeConfig.spacing.lg
            borderRadius: 16
            ColumnLayout {
                width: parent.width
                spacing: ThemeConfig.spacing.sm
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    color: ThemeConfig.palette.orangeDark
                    text: "Veuillez noter que l'Adresse et le Téléphone sont OBLIGATOIRES pour activer votre compte et débloquer toutes les fonctionnalités (ajout de véhicules, etc)."
                }
                Field { key: "nom"; label: "Nom de la Société" }
                Field {
                    key: "adresse"; label: "Adresse Légal *"; maxLines: 2
                    borderColor: (section.form.adresse || "").trim() === "" ? ThemeConfig.palette.red : ThemeConfig.palette.green
                    borderWidth: (section.form.adresse || "").trim() === "" ? 1.5 : 1.0
                }
                GridLayout {
                    Layout.fillWidth: true
                    columns: ThemeConfig.isWide(section.width) ? 2 : 1
                    Field {
                        key: "telephone"; label: "Téléphone *"
                        borderColor: (section.form.telephone || "").trim() === "" ? ThemeConfig.palette.red : ThemeConfig.palette.green
                        borderWidth: (section.form.telephone || "").trim() === "" ? 1.5 : 1.0
                    }
                    Field { key: "email"; label: "E-mail" }
                }
            }
        }

        Header { text: "Identifiants Fiscaux"; icon: "badge" }
        AppCard {
            Layout.fillWidth: true
            insets: ThemeConfig.spacing.lg
            borderRadius: 16
            GridLayout {
                width: parent.width
                columns: ThemeConfig.isWide(section.width) ? 2 : 1
                Field { key: "rc"; label: "R.C." }
                Field { key: "ice"; label: "I.C.E." }
                Field { key: "identifiantFiscal"; label: "Identifiant Fiscal (I.F.)" }
                Field { key: "patente"; label: "Patente" }
            }
        }

        Header { text: "Mode de Calcul"; icon: "calendar" }
        AppCard {
            Layout.fillWidth: true
            insets: ThemeConfig.spacing.lg
            borderRadius: 16
            ColumnLayout {
                width: parent.width
                spacing: ThemeConfig.spacing.sm
                Label { textFormat: Text.PlainText; Layout.fillWidth: true; wrapMode: Text.Wrap; text: "Méthode de calcul des jours de location"; font.bold: true; color: ThemeConfig.current.text }
                ComboBox {
                    objectName: "companyCalculationMode"
                    Layout.fillWidth: true
                    model: [ { value: 0, text: "Standard (Différence entre dates)" }, { value: 1, text: "Inclusif (Chaque jour entamé compte)" } ]
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: section.controller.calculationMode === 1 ? 1 : 0
                    Accessible.name: "Méthode de calcul des jours de location"
                    onActivated: (index) => section.controller.calculationMode = index
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: explain.implicitHeight + 24
                    radius: 10
                    color: Qt.rgba(0.39, 0.4, 0.95, 0.08)
                    ColumnLayout {
                        id: explain
                        anchors.fill: parent
                        anchors.margins: 12
                        Label { textFormat: Text.PlainText; text: "C'est quoi la différence ?"; font.bold: true; color: ThemeConfig.current.text }
                        Label { textFormat: Text.PlainText; Layout.fillWidth: true; wrapMode: Text.Wrap; text: "• Standard: 29/03 au 29/03 = 1 jour (Minimum)"; color: ThemeConfig.current.secondaryText }
                        Label { textFormat: Text.PlainText; Layout.fillWidth: true; wrapMode: Text.Wrap; text: "• Inclusif: 29/03 au 29/03 = 1 jour (Chaque jour entamé compte)"; color: ThemeConfig.current.secondaryText }
                    }
                }
            }
        }

        Header { text: "Préfixes de Documents"; icon: "receipt" }
        GridLayout {
            Layout.fillWidth: true
            columns: ThemeConfig.isWide(section.width) ? 2 : 1
            Field { key: "prefixFacture"; label: "Préfixe Facture" }
            Field { key: "prefixRecu"; label: "Préfixe Reçu" }
        }

        Header { text: "Paramètres des Alertes & Maintenances"; icon: "warning" }
        AppCard {
            Layout.fillWidth: true
            insets: ThemeConfig.spacing.lg
            borderRadius: 16
            ColumnLayout {
                width: parent.width
                spacing: ThemeConfig.spacing.sm
                Label { textFormat: Text.PlainText; text: "Seuils d'Alerte"; font.bold: true; color: ThemeConfig.current.secondaryText }
                GridLayout {
                    Layout.fillWidth: true
                    columns: ThemeConfig.isWide(section.width) ? 2 : 1
                    Field { key: "alertDocDays"; label: "Alerte Documents (Jours)"; keyboardType: "number" }
                    Field { key: "alertMaintDays"; label: "Alerte Maintenance (Jours)"; keyboardType: "number" }
                    Field { key: "alertMaintKm"; label: "Alerte Maintenance (KM)"; keyboardType: "number" }
                    Item { Layout.fillWidth: true; visible: parent.columns === 2 }
                }
                Label { textFormat: Text.PlainText; Layout.fillWidth: true; wrapMode: Text.Wrap; text: "Intervalles par défaut (Si non spécifiés)"; font.bold: true; color: ThemeConfig.current.secondaryText }
                GridLayout {
                    Layout.fillWidth: true
                    columns: ThemeConfig.isWide(section.width) ? 2 : 1
                    Field { key: "defaultMaintIntervalMonths"; label: "Intervalle (Mois)"; keyboardType: "number" }
                    Field { key: "defaultMaintIntervalKm"; label: "Intervalle (KM)"; keyboardType: "number" }
                }
            }
        }
    }
}
