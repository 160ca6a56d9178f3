pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Shapes
import Zorlen

// The sign-in page: standard, desktop (wider than 900 px) or welcome-back card, language and server settings.
Page {
    id: page
    objectName: "loginView"

    // Registered by the route's binding and handed over when the page is created.
    required property LoginController controller
    required property SettingsService settings
    readonly property bool wide: ThemeConfig.isWide(width)
    readonly property string cardVariant: page.controller.hasRememberedUser ? "welcome_back"
                                                                                  : (wide ? "desktop" : "standard")
    readonly property color accent: ThemeConfig.current.primary
    readonly property color violet: ThemeConfig.current.secondary

    function openSettings() { settingsDialog.open() }

    background: Item {
        Shape {
            anchors.fill: parent
            ShapePath {
                strokeWidth: -1
                fillGradient: LinearGradient {
                    x1: 0; y1: 0; x2: page.width; y2: page.height
                    GradientStop { position: 0; color: ThemeConfig.current.gradientStart }
                    GradientStop { position: 0.5; color: ThemeConfig.current.gradientMiddle }
                    GradientStop { position: 1; color: ThemeConfig.current.gradientEnd }
                }
                PathLine { x: page.width; y: 0 }
                PathLine { x: page.width; y: page.height }
                PathLine { x: 0; y: page.height }
                PathLine { x: 0; y: 0 }
            }
        }
        BlurCircle { diameter: 300; tint: ThemeConfig.current.primary; x: page.width - 200; y: -100 }
        BlurCircle { diameter: 250; tint: ThemeConfig.current.secondary; x: -100; y: page.height - 150 }
    }

    component BlurCircle: Shape {
        id: circle
        property real diameter: 300
        property color tint: ThemeConfig.palette.indigo
        readonly property real strength: ThemeConfig.dark ? 0.10 : 0.05
        width: diameter
        height: diameter
        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: circle.diameter / 2; centerY: circle.diameter / 2
                focalX: centerX; focalY: centerY
                centerRadius: circle.diameter / 2
                GradientStop { position: 0; color: Qt.rgba(circle.tint.r, circle.tint.g, circle.tint.b, circle.strength * 2) }
                GradientStop { position: 0.6; color: Qt.rgba(circle.tint.r, circle.tint.g, circle.tint.b, circle.strength) }
                GradientStop { position: 1; color: "transparent" }
            }
            PathAngleArc {
                centerX: circle.diameter / 2; centerY: circle.diameter / 2
                radiusX: circle.diameter / 2; radiusY: circle.diameter / 2
                startAngle: 0; sweepAngle: 360
            }
        }
    }

    AppScrollArea {
        id: scroller
        anchors.fill: parent
        anchors.topMargin: 56
        contentHeight: Math.max(height, cardHolder.height + 48)

        Item {
            id: cardHolder
            width: Math.min(scroller.width - 48, page.cardVariant === "desktop" ? 1000 : 450)
            height: cardLoader.item ? cardLoader.item.implicitHeight : 0
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(24, (scroller.height - height) / 2)

            // Two full swings, 10 px wide, at each new error and once when the card appears.
            property real shake: 0
            transform: Translate { x: 10 * Math.sin(4 * Math.PI * cardHolder.shake) }
            NumberAnimation {
                id: shakeAnimation
                target: cardHolder; property: "shake"; from: 0; to: 1; duration: 500
            }
            Connections {
                target: page.controller
                function onErrorShakeCountChanged() { shakeAnimation.restart() }
            }

            BoundLoader {
                id: cardLoader
                width: parent.width
                sourceComponent: page.cardVariant === "welcome_back" ? welcomeBackCard
                               : page.cardVariant === "desktop" ? desktopCard : standardCard
                onLoaded: shakeAnimation.restart()
            }
        }
    }

    RowLayout {
        objectName: "loginTopActions"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 10
        anchors.rightMargin: 20
        spacing: 8
        LanguageToggle {
            current: page.settings.currentLanguage
            onChosen: code => page.settings.switchLanguage(code)
        }
        ToolButton {
            objectName: "settingsButton"
            implicitWidth: 44
            implicitHeight: 44
            Accessible.name: qsTr("server_configuration")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("server_configuration")
            onClicked: page.openSettings()
            contentItem: AppIcon { name: "settings"; size: 28; color: ThemeConfig.current.secondaryText }
        }
    }

    // --- pieces shared by the three cards -------------------------------------------------

    component CardFrame: Rectangle {
        id: cardFrame
        default property alias content: column.data
        property real padding: 32
        implicitHeight: column.implicitHeight + 2 * padding
        radius: ThemeConfig.current.cardRadius
        color: ThemeConfig.current.cardColor
        border.width: 1
        border.color: ThemeConfig.current.cardBorder
        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: cardFrame.padding
            spacing: 16
        }
    }

    component ErrorBanner: Rectangle {
        id: banner
        required property LoginController ctl
        objectName: "loginErrorBanner"
        visible: banner.ctl.errorMessage.length > 0
        Layout.fillWidth: true
        implicitHeight: visible ? bannerRow.implicitHeight + 24 : 0
        radius: 12
        color: ThemeConfig.palette.errorTint
        border.color: ThemeConfig.palette.errorTintBorder
        RowLayout {
            id: bannerRow
            anchors.fill: parent
            anchors.margins: 12
            spacing: 10
            AppIcon { name: "error"; size: 20; color: ThemeConfig.palette.red; Layout.alignment: Qt.AlignTop }
            Label {
                objectName: "loginErrorText"
                text: banner.ctl.errorMessage
                textFormat: Text.PlainText
                color: ThemeConfig.palette.red
                wrapMode: Text.WordWrap
                font.pixelSize: ThemeConfig.fontSize.body
                Layout.fillWidth: true
            }
        }
    }

    component LogoBadge: Rectangle {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 80
        implicitHeight: 80
        radius: 40
        color: Qt.rgba(ThemeConfig.current.primary.r, ThemeConfig.current.primary.g, ThemeConfig.current.primary.b, 0.12)
        AppIcon { anchors.centerIn: parent; name: "car"; size: 40; color: ThemeConfig.current.primary }
    }

    component PasswordField: AppTextField {
        id: passwordField
        required property LoginController ctl
        objectName: "passwordField"
        Layout.fillWidth: true
        label: qsTr("password")
        prefixIcon: "lock"
        text: passwordField.ctl.password
        obscureText: passwordField.ctl.isPasswordHidden
        revealable: true
        crossedEyeWhileMasked: true
        onEdited: value => passwordField.ctl.password = value
        onToggleMask: passwordField.ctl.togglePasswordVisibility()
        onAccepted: passwordField.ctl.submitLogin()
    }

    component SignInButton: AuthPrimaryButton {
        id: signInButton
        required property LoginController ctl
        objectName: "loginButton"
        Layout.fillWidth: true
        Layout.topMargin: 4
        busy: signInButton.ctl.isLoading
        onClicked: signInButton.ctl.submitLogin()
    }

    component CredentialsForm: ColumnLayout {
        id: credentials
        required property LoginController ctl
        spacing: 16
        LogoBadge {}
        ErrorBanner { ctl: credentials.ctl }
        Label {
            textFormat: Text.PlainText
            text: qsTr("welcome_to_zorlen")
            font.pixelSize: ThemeConfig.fontSize.headline
            font.weight: Font.Bold
            color: ThemeConfig.current.text
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        Label {
            textFormat: Text.PlainText
            text: qsTr("login_to_account")
            font.pixelSize: ThemeConfig.fontSize.input
            color: ThemeConfig.current.secondaryText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
            Layout.bottomMargin: 8
        }
        // The agency code stands out in an accent-gradient frame.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: codeField.implicitHeight + 20
            radius: 18
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(ThemeConfig.current.primary.r, ThemeConfig.current.primary.g, ThemeConfig.current.primary.b, 0.5) }
                GradientStop { position: 1; color: Qt.rgba(ThemeConfig.current.secondary.r, ThemeConfig.current.secondary.g, ThemeConfig.current.secondary.b, 0.5) }
            }
            Rectangle {
                anchors.fill: parent
                anchors.margins: 2
                radius: 16
                color: ThemeConfig.current.cardColor
                AppTextField {
                    id: codeField
                    objectName: "societeCodeField"
                    anchors.fill: parent
                    anchors.margins: 8
                    label: qsTr("tenant_code")
                    prefixIcon: "business"
                    text: credentials.ctl.societeCode
                    onEdited: value => credentials.ctl.societeCode = value
                }
            }
        }
        AppTextField {
            objectName: "identifierField"
            Layout.fillWidth: true
            label: qsTr("email_username")
            prefixIcon: "person"
            keyboardType: "email"
            text: credentials.ctl.identifier
            onEdited: value => credentials.ctl.identifier = value
        }
        PasswordField { ctl: credentials.ctl }
        SignInButton { ctl: credentials.ctl; text: qsTr("login_button") }
    }

    Component {
        id: standardCard
        CardFrame {
            objectName: "standardLoginCard"
            CredentialsForm { ctl: page.controller; Layout.fillWidth: true }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 12
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ThemeConfig.current.border }
                Label { text: qsTr("new_user"); textFormat: Text.PlainText; color: ThemeConfig.current.secondaryText; font.pixelSize: ThemeConfig.fontSize.small; font.weight: Font.DemiBold }
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ThemeConfig.current.border }
            }
            ItemDelegate {
                id: registerTile
                objectName: "registerTile"
                focusPolicy: Qt.StrongFocus
                Layout.fillWidth: true
                Accessible.name: qsTr("create_account")
                onClicked: Navigator.pushNamed("/register-company")
                background: Rectangle {
                    radius: 16
                    color: registerTile.down ? Qt.rgba(ThemeConfig.current.primary.r, ThemeConfig.current.primary.g, ThemeConfig.current.primary.b, 0.14)
                                             : Qt.rgba(ThemeConfig.current.primary.r, ThemeConfig.current.primary.g, ThemeConfig.current.primary.b, 0.07)
                    border.color: Qt.rgba(ThemeConfig.current.primary.r, ThemeConfig.current.primary.g, ThemeConfig.current.primary.b, 0.25)
                }
                contentItem: RowLayout {
                    spacing: 14
                    Rectangle {
                        implicitWidth: 44; implicitHeight: 44; radius: 12
                        color: ThemeConfig.current.primary
                        AppIcon { anchors.centerIn: parent; name: "rocket"; size: 24; color: ThemeConfig.palette.white }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            textFormat: Text.PlainText
                            text: qsTr("create_account")
                            font.pixelSize: ThemeConfig.fontSize.input; font.weight: Font.Bold
                            color: ThemeConfig.current.text
                            Layout.fillWidth: true; elide: Text.ElideRight
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: qsTr("setup_company_space")
                            font.pixelSize: ThemeConfig.fontSize.small
                            color: ThemeConfig.current.secondaryText
                            Layout.fillWidth: true; wrapMode: Text.WordWrap
                        }
                    }
                    AppIcon { name: "arrow_forward"; size: 20; color: ThemeConfig.current.primary }
                }
            }
        }
    }

    Component {
        id: desktopCard
        Item {
            objectName: "desktopLoginCard"
            implicitHeight: Math.max(heroPane.implicitHeight, formPane.implicitHeight)
            RowLayout {
                id: panes
                anchors.fill: parent
                spacing: 24
                Rectangle {
                    id: heroPane
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: (panes.width - panes.spacing) * 5 / 9
                    implicitHeight: heroColumn.implicitHeight + 80
                    radius: ThemeConfig.current.cardRadius
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: ThemeConfig.current.primary }
                        GradientStop { position: 1; color: ThemeConfig.current.secondary }
                    }
                    ColumnLayout {
                        id: heroColumn
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.margins: 40
                        spacing: 20
                        Rectangle {
                            implicitWidth: 64; implicitHeight: 64; radius: 18
                            color: ThemeConfig.palette.onAccentFill
                            AppIcon { anchors.centerIn: parent; name: "rocket"; size: 36; color: ThemeConfig.palette.white }
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: qsTr("start_with_zorlen_today")
                            color: ThemeConfig.palette.white
                            font.pixelSize: ThemeConfig.fontSize.hero; font.weight: Font.Bold
                            wrapMode: Text.WordWrap
                            Layout.fillWidth: true
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: qsTr("zorlen_description")
                            color: ThemeConfig.palette.onAccentText
                            font.pixelSize: ThemeConfig.fontSize.large
                            lineHeight: 1.3
                            wrapMode: Text.WordWrap
                            Layout.fillWidth: true
                        }
                        Button {
                            id: spaceButton
                            objectName: "createCompanySpaceButton"
                            Layout.topMargin: 8
                            Accessible.name: qsTr("create_my_company_space")
                            onClicked: Navigator.pushNamed("/register-company")
                            background: Rectangle { radius: 14; color: ThemeConfig.palette.white; opacity: spaceButton.down ? 0.85 : 1 }
                            contentItem: RowLayout {
                                spacing: 10
                                Label {
                                    textFormat: Text.PlainText
                                    text: qsTr("create_my_company_space")
                                    color: ThemeConfig.current.primary
                                    font.pixelSize: ThemeConfig.fontSize.input; font.weight: Font.Bold
                                }
                                AppIcon { name: "arrow_forward"; size: 18; color: ThemeConfig.current.primary }
                            }
                            leftPadding: 22; rightPadding: 22; topPadding: 14; bottomPadding: 14
                        }
                    }
                }
                CardFrame {
                    id: formPane
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: (panes.width - panes.spacing) * 4 / 9
                    padding: 40
                    CredentialsForm { ctl: page.controller; Layout.fillWidth: true }
                }
            }
        }
    }

    Component {
        id: welcomeBackCard
        CardFrame {
            objectName: "welcomeBackCard"
            padding: 36
            Item {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 90
                implicitHeight: 90
                Rectangle {
                    anchors.fill: parent
                    radius: 45
                    color: Qt.rgba(ThemeConfig.current.primary.r, ThemeConfig.current.primary.g, ThemeConfig.current.primary.b, 0.12)
                    visible: avatar.status !== Image.Ready
                    AppIcon { objectName: "avatarPlaceholder"; anchors.centerIn: parent; name: "person"; size: 50; color: ThemeConfig.current.primary }
                }
                Image {
                    id: avatar
                    objectName: "avatarImage"
                    anchors.fill: parent
                    source: page.controller ? page.controller.rememberedUserPhotoUrl : ""
                    sourceSize.width: width
                    sourceSize.height: height
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    visible: status === Image.Ready
                }
                // A ring in the card's colour rounds the photo's corners.
                Rectangle {
                    visible: avatar.visible
                    anchors.centerIn: parent
                    width: 128; height: 128; radius: 64
                    color: "transparent"
                    border.width: 19
                    border.color: ThemeConfig.current.cardColor
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 45
                    color: "transparent"
                    border.width: 3
                    border.color: Qt.rgba(ThemeConfig.current.primary.r, ThemeConfig.current.primary.g, ThemeConfig.current.primary.b, 0.4)
                }
            }
            ErrorBanner { ctl: page.controller }
            Label {
                textFormat: Text.PlainText
                text: qsTr("welcome_back")
                color: ThemeConfig.current.secondaryText
                font.pixelSize: ThemeConfig.fontSize.large
                Layout.alignment: Qt.AlignHCenter
            }
            Rectangle {
                objectName: "societeCodeChip"
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: chipRow.implicitWidth + 24
                implicitHeight: chipRow.implicitHeight + 12
                radius: height / 2
                color: Qt.rgba(ThemeConfig.current.primary.r, ThemeConfig.current.primary.g, ThemeConfig.current.primary.b, 0.1)
                RowLayout {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 6
                    AppIcon { name: "business"; size: 16; color: ThemeConfig.current.primary }
                    Label {
                        textFormat: Text.PlainText
                        objectName: "societeCodeChipText"
                        text: page.controller && page.controller.societeCode.length > 0 ? page.controller.societeCode
                                                                                        : qsTr("tenant_code_default")
                        color: ThemeConfig.current.primary
                        font.pixelSize: ThemeConfig.fontSize.detail; font.weight: Font.DemiBold
                    }
                }
            }
            Label {
                textFormat: Text.PlainText
                objectName: "rememberedIdentifier"
                text: page.controller ? page.controller.identifier : ""
                color: ThemeConfig.current.text
                font.pixelSize: ThemeConfig.fontSize.heading; font.weight: Font.Bold
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideMiddle
                Layout.fillWidth: true
                Layout.bottomMargin: 8
            }
            PasswordField { ctl: page.controller }
            SignInButton { ctl: page.controller; text: qsTr("access_portal") }
            Button {
                objectName: "useAnotherAccountButton"
                flat: true
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("use_another_account")
                Accessible.name: text
                Material.foreground: ThemeConfig.current.primary
                onClicked: page.controller.clearRememberedUser()
            }
        }
    }

    ServerSettingsDialog {
        id: settingsDialog
        controller: page.controller
    }
}
