pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen
import "../login"

// Registration of a new agency and its first administrator; a two-pane layout above 900 px.
AppPage {
    id: page
    objectName: "registerCompanyView"

    // Registered by the route's binding and handed over when the page is created.
    required property RegisterCompanyController controller
    required property SettingsService settings
    readonly property bool wide: ThemeConfig.isWide(body.width)

    title: qsTr("create_company_title")
    bar.objectName: "registerAppBar"
    barHeight: 60
    barColor: ThemeConfig.current.primary
    barForeground: ThemeConfig.palette.white
    barDivider: false
    titleSize: ThemeConfig.fontSize.title
    backName: "registerBackButton"
    backLabel: qsTr("back_to_login")
    backAction: () => Navigator.back()
    barActions: LanguageToggle {
        inverted: true
        current: page.settings.currentLanguage
        onChosen: code => page.settings.switchLanguage(code)
    }

    AppScrollArea {
        id: body
        anchors.fill: parent
        contentHeight: content.height + 48

        BoundLoader {
            id: content
            objectName: page.wide ? "registerDesktopLayout" : "registerMobileLayout"
            width: Math.min(body.width - 48, page.wide ? 1200 : 500)
            x: (body.width - width) / 2
            y: 24
            sourceComponent: page.wide ? desktopLayout : mobileLayout
        }
    }

    component FormCard: Rectangle {
        id: card
        property real padding: 32
        required property RegisterCompanyController ctl
        implicitHeight: form.implicitHeight + 2 * padding
        radius: ThemeConfig.current.cardRadius
        color: ThemeConfig.current.cardColor
        border.width: 1
        border.color: ThemeConfig.current.cardBorder

        ColumnLayout {
            id: form
            anchors.fill: parent
            anchors.margins: card.padding
            spacing: 14

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 96; implicitHeight: 96; radius: 48
                color: Qt.rgba(ThemeConfig.current.primary.r, ThemeConfig.current.primary.g, ThemeConfig.current.primary.b, 0.1)
                AppIcon { objectName: "registerFormIcon"; anchors.centerIn: parent; name: "business_center"; size: 64; color: ThemeConfig.current.primary }
            }
            Label {
                textFormat: Text.PlainText
                text: qsTr("welcome_exclamation")
                color: ThemeConfig.current.primary
                font.pixelSize: ThemeConfig.fontSize.headline; font.weight: Font.Bold
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                textFormat: Text.PlainText
                text: qsTr("register_agency_desc")
                color: ThemeConfig.current.secondaryText
                font.pixelSize: ThemeConfig.fontSize.body
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
                Layout.bottomMargin: 8
            }
            AppTextField {
                objectName: "nomSocieteField"
                Layout.fillWidth: true
                label: qsTr("company_name_required")
                hint: qsTr("company_name_hint")
                prefixIcon: "business"
                text: card.ctl.nomSociete
                onEdited: value => card.ctl.nomSociete = value
            }
            AppTextField {
                objectName: "adresseField"
                Layout.fillWidth: true
                label: qsTr("address_optional")
                hint: qsTr("address_hint")
                prefixIcon: "place"
                text: card.ctl.adresse
                onEdited: value => card.ctl.adresse = value
            }
            AppTextField {
                objectName: "telephoneField"
                Layout.fillWidth: true
                label: qsTr("phone_optional")
                hint: qsTr("phone_hint")
                prefixIcon: "phone"
                keyboardType: "phone"
                text: card.ctl.telephone
                onEdited: value => card.ctl.telephone = value
            }
            Label {
                textFormat: Text.PlainText
                text: qsTr("legal_tax_info_optional")
                color: ThemeConfig.current.text
                font.pixelSize: ThemeConfig.fontSize.input; font.weight: Font.DemiBold
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
                Layout.topMargin: 8
            }
            GridLayout {
                Layout.fillWidth: true
                columns: 2
                columnSpacing: 12
                rowSpacing: 14
                AppTextField {
                    objectName: "rcField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: qsTr("rc"); prefixIcon: "receipt"
                    text: card.ctl.rc
                    onEdited: value => card.ctl.rc = value
                }
                AppTextField {
                    objectName: "iceField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: qsTr("ice"); prefixIcon: "badge"
                    text: card.ctl.ice
                    onEdited: value => card.ctl.ice = value
                }
                AppTextField {
                    objectName: "identifiantFiscalField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: qsTr("if_tax"); prefixIcon: "document"
                    text: card.ctl.identifiantFiscal
                    onEdited: value => card.ctl.identifiantFiscal = value
                }
                AppTextField {
                    objectName: "patenteField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: qsTr("patente"); prefixIcon: "document"
                    text: card.ctl.patente
                    onEdited: value => card.ctl.patente = value
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 8
                implicitHeight: 1
                color: ThemeConfig.current.border
            }
            Label {
                textFormat: Text.PlainText
                text: qsTr("admin_account")
                color: ThemeConfig.current.text
                font.pixelSize: ThemeConfig.fontSize.input; font.weight: Font.DemiBold
                Layout.fillWidth: true
            }
            AppTextField {
                objectName: "emailField"
                Layout.fillWidth: true
                label: qsTr("email_required")
                hint: qsTr("email_hint")
                prefixIcon: "email"
                keyboardType: "email"
                text: card.ctl.email
                onEdited: value => card.ctl.email = value
            }
            AppTextField {
                objectName: "registerPasswordField"
                Layout.fillWidth: true
                label: qsTr("password_required")
                prefixIcon: "lock"
                revealable: true
                crossedEyeWhileMasked: false
                obscureText: card.ctl.isPasswordHidden
                text: card.ctl.password
                onEdited: value => card.ctl.password = value
                onToggleMask: card.ctl.togglePasswordVisibility()
            }
            AppTextField {
                objectName: "confirmPasswordField"
                Layout.fillWidth: true
                label: qsTr("confirm_password_required")
                prefixIcon: "lock"
                revealable: true
                crossedEyeWhileMasked: false
                obscureText: card.ctl.isConfirmPasswordHidden
                text: card.ctl.confirmPassword
                onEdited: value => card.ctl.confirmPassword = value
                onToggleMask: card.ctl.toggleConfirmPasswordVisibility()
                onAccepted: card.ctl.submit()
            }
            AuthPrimaryButton {
                objectName: "registerButton"
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: qsTr("create_my_company")
                busy: card.ctl.isLoading
                onClicked: card.ctl.submit()
            }
            Button {
                objectName: "backToLoginButton"
                flat: true
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("back_to_login")
                Accessible.name: text
                Material.foreground: ThemeConfig.current.primary
                onClicked: Navigator.back()
            }
        }
    }

    component FeatureItem: RowLayout {
        id: feature
        property string icon
        property string text
        spacing: 14
        Rectangle {
            implicitWidth: 40; implicitHeight: 40; radius: 12
            color: ThemeConfig.palette.onAccentFillSoft
            AppIcon { anchors.centerIn: parent; name: feature.icon; size: 22; color: ThemeConfig.palette.white }
        }
        Label {
            textFormat: Text.PlainText
            text: feature.text
            color: ThemeConfig.palette.white
            font.pixelSize: ThemeConfig.fontSize.large; font.weight: Font.Medium
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
    }

    Component {
        id: mobileLayout
        FormCard { ctl: page.controller; padding: 32 }
    }

    Component {
        id: desktopLayout
        RowLayout {
            id: panes
            spacing: 32
            Rectangle {
                objectName: "registerHeroPane"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: (panes.width - panes.spacing) * 5 / 11
                radius: ThemeConfig.current.cardRadius
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: ThemeConfig.current.primary }
                    GradientStop { position: 1; color: ThemeConfig.current.secondary }
                }
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.margins: 48
                    spacing: 24
                    Rectangle {
                        implicitWidth: 72; implicitHeight: 72; radius: 20
                        color: ThemeConfig.palette.onAccentFill
                        AppIcon { anchors.centerIn: parent; name: "business"; size: 40; color: ThemeConfig.palette.white }
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: qsTr("your_agency_digitalized")
                        color: ThemeConfig.palette.white
                        font.pixelSize: ThemeConfig.fontSize.heroLarge; font.weight: Font.Bold
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: qsTr("create_company_desc")
                        color: ThemeConfig.palette.onAccentText
                        font.pixelSize: ThemeConfig.fontSize.large
                        lineHeight: 1.3
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                    FeatureItem { icon: "car"; text: qsTr("smart_fleet_management"); Layout.fillWidth: true; Layout.topMargin: 8 }
                    FeatureItem { icon: "document"; text: qsTr("realtime_contract_tracking"); Layout.fillWidth: true }
                    FeatureItem { icon: "chart"; text: qsTr("comprehensive_dashboard"); Layout.fillWidth: true }
                }
            }
            FormCard {
                ctl: page.controller
                Layout.fillWidth: true
                Layout.preferredWidth: (panes.width - panes.spacing) * 6 / 11
                padding: 40
            }
        }
    }
}
