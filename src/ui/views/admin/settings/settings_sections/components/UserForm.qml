pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen
import "../../../../../widgets/app_widgets"
import "../../../../../widgets/icons"

// The user sheet: creates a user (no user given) or edits one; a successful save closes it.
Drawer {
    id: sheet
    objectName: "userForm"

    property UserController controller: null
    readonly property UserFormState form: UserFormState {}

    /// Opens the sheet on `user`, or empty to create one.
    function show(userController, user) {
        sheet.controller = userController
        sheet.form.load(user === undefined ? null : user)
        sheet.open()
    }
    // The sheet steps aside for the picker and the crop page, then comes back with what was typed.
    function pickImage() {
        if (!sheet.controller)
            return
        sheet.close()
        sheet.controller.pickImage(function(url) { sheet.form.photo = url }, function() { sheet.open() })
    }

    edge: Qt.BottomEdge
    width: parent ? parent.width : 400
    height: Math.min(content.implicitHeight + 2 * ThemeConfig.spacing.xl, (parent ? parent.height : 800) * 0.95)
    parent: Overlay.overlay
    modal: true
    background: Rectangle {
        color: ThemeConfig.current.cardColor
        radius: 24
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 24; color: parent.color }
    }

    Connections {
        target: sheet.controller
        function onUserSaved() { sheet.close() }
    }

    AppScrollArea {
        id: scroller
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.xl
        contentHeight: content.implicitHeight
        clip: true

        ColumnLayout {
            id: content
            width: scroller.width
            spacing: ThemeConfig.spacing.md

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 40; height: 4; radius: 2
                color: ThemeConfig.current.border
            }
            Label {
                objectName: "userFormTitle"
                Layout.alignment: Qt.AlignHCenter
                textFormat: Text.PlainText
                text: sheet.form.editing ? "Modifier l'utilisateur" : "Nouvel Utilisateur"
                font.bold: true
                font.pixelSize: ThemeConfig.fontSize.title
                color: ThemeConfig.current.text
            }

            AbstractButton {
                id: avatarButton
                objectName: "userFormAvatar"
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 110
                implicitHeight: 110
                Accessible.name: "Photo de profil"
                onClicked: sheet.pickImage()
                contentItem: Item {
                    UserAvatar {
                        anchors.fill: parent
                        photoUrl: sheet.form.photoUrl
                        iconWhenEmpty: true
                    }
                    Rectangle {
                        width: 32; height: 32; radius: 16
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        color: ThemeConfig.palette.indigo
                        border.width: 2
                        border.color: ThemeConfig.palette.white
                        AppIcon { anchors.centerIn: parent; name: "camera"; size: 16; color: ThemeConfig.palette.white }
                    }
                    // A list load or an update is running.
                    Rectangle {
                        objectName: "userFormAvatarBusy"
                        anchors.fill: parent
                        radius: width / 2
                        visible: sheet.controller !== null && sheet.controller.isLoading
                        color: ThemeConfig.palette.scrim
                        BusyIndicator { anchors.centerIn: parent; running: parent.visible; Material.accent: ThemeConfig.palette.white }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: ThemeConfig.spacing.sm
                AppTextField {
                    objectName: "userFormPrenom"
                    Layout.fillWidth: true
                    label: "Prénom"; prefixIcon: "person"
                    text: sheet.form.prenom
                    errorText: sheet.form.prenomError
                    changeAction: function(value) { sheet.form.prenom = value }
                }
                AppTextField {
                    objectName: "userFormNom"
                    Layout.fillWidth: true
                    label: "Nom"; prefixIcon: "person"
                    text: sheet.form.nom
                    errorText: sheet.form.nomError
                    changeAction: function(value) { sheet.form.nom = value }
                }
            }
            AppTextField {
                objectName: "userFormEmail"
                Layout.fillWidth: true
                label: "Email Professionnel"; prefixIcon: "email"
                text: sheet.form.email
                errorText: sheet.form.emailError
                changeAction: function(value) { sheet.form.email = value }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: ThemeConfig.spacing.sm
                AppTextField {
                    objectName: "userFormTelephone"
                    Layout.fillWidth: true
                    label: "Téléphone"; prefixIcon: "phone"
                    text: sheet.form.telephone
                    errorText: sheet.form.telephoneError
                    changeAction: function(value) { sheet.form.telephone = value }
                }
                AppTextField {
                    objectName: "userFormCin"
                    Layout.fillWidth: true
                    label: "N° CIN"; prefixIcon: "badge"
                    text: sheet.form.cin
                    errorText: sheet.form.cinError
                    changeAction: function(value) { sheet.form.cin = value }
                }
            }
            AppTextField {
                objectName: "userFormAdresse"
                Layout.fillWidth: true
                label: "Adresse Domicile"; prefixIcon: "place"
                maxLines: 2
                text: sheet.form.adresse
                changeAction: function(value) { sheet.form.adresse = value }
            }
            Label {
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: "Sécurité & Accès"
                font.bold: true
                color: ThemeConfig.current.secondaryText
            }
            AppTextField {
                objectName: "userFormPassword"
                Layout.fillWidth: true
                label: sheet.form.editing ? "Nouveau mot de passe (Laisser vide si inchangé)" : "Mot de passe"
                prefixIcon: "lock"
                obscureText: true
                text: sheet.form.password
                errorText: sheet.form.passwordError
                changeAction: function(value) { sheet.form.password = value }
            }
            AppTextField {
                objectName: "userFormConfirmation"
                Layout.fillWidth: true
                label: "Confirmer le mot de passe"
                prefixIcon: "key"
                obscureText: true
                text: sheet.form.confirmation
                errorText: sheet.form.confirmationError
                changeAction: function(value) { sheet.form.confirmation = value }
            }
            UserSwitchTile {
                objectName: "userFormAdmin"
                Layout.fillWidth: true
                title: "Rôle Administrateur"
                subtitle: "Accès complet à tous les modules"
                iconName: "admin_panel_settings"
                activeColor: ThemeConfig.palette.indigo
                checked: sheet.form.isAdmin
                onSwitched: (value) => { sheet.form.isAdmin = value }
            }
            UserSwitchTile {
                objectName: "userFormActive"
                Layout.fillWidth: true
                title: "Compte Actif"
                subtitle: "Autoriser l'utilisateur à se connecter"
                iconName: "check"
                activeColor: ThemeConfig.palette.green
                checked: sheet.form.isActive
                onSwitched: (value) => { sheet.form.isActive = value }
            }
            AppButton {
                objectName: "userFormSave"
                Layout.fillWidth: true
                isFullWidth: true
                label: sheet.form.editing ? "METTRE À JOUR LE PROFIL" : "CRÉER L'UTILISATEUR"
                pressAction: function() { sheet.form.save(sheet.controller) }
            }
        }
    }

    AppUploadOverlay {
        objectName: "userFormUpload"
        anchors.fill: parent
        progress: sheet.controller ? sheet.controller.uploadProgress : 0
        label: sheet.controller ? sheet.controller.uploadMessage : ""
    }
}
