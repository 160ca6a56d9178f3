pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen

// The shared toolbar actions at the end of a page's top bar: refresh, theme, language,
// page information, data-deletion page and sign-out, in that order.
RowLayout {
    id: root
    objectName: "globalAppActions"

    // Body of the page-information dialog, already translated by the page.
    property string pageInfo: ""
    // The page's own reload, run before every counter is bumped.
    property var refreshAction: null
    property color iconColor: ThemeConfig.current.appBarForeground

    spacing: 0

    // Six fixed buttons with their texts and icons bound in place: a retranslation or a theme
    // change updates them and never rebuilds them (rebuilt on a hidden page, they stayed piled up).
    // Tooltips name the actions for screen readers too; the data-deletion one is not translated.
    component ActionButton: ToolButton {
        id: button
        property string iconName: ""
        property var run: null
        property color iconColor
        implicitWidth: 40
        implicitHeight: 40
        padding: 8
        display: AbstractButton.IconOnly
        Accessible.name: text
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: text
        onClicked: {
            const action = button.run
            if (typeof action === "function")
                action()
        }
        contentItem: Item {
            implicitWidth: 24
            implicitHeight: 24
            AppIcon {
                objectName: button.objectName + "Icon"
                anchors.centerIn: parent
                name: button.iconName
                size: 22
                color: button.iconColor
            }
        }
    }

    ActionButton {
        objectName: "actionRefresh"
        iconColor: root.iconColor
        iconName: "refresh"
        text: qsTr("refresh")
        run: () => GlobalActionsController.refresh(root.refreshAction)
    }
    ActionButton {
        objectName: "actionTheme"
        iconColor: root.iconColor
        iconName: ThemeConfig.dark ? "light_mode" : "dark_mode"
        text: qsTr("change_theme")
        run: () => GlobalActionsController.toggleTheme()
    }
    ActionButton {
        objectName: "actionLanguage"
        iconColor: root.iconColor
        iconName: "language"
        text: qsTr("language")
        run: () => GlobalActionsController.toggleLanguage()
    }
    ActionButton {
        objectName: "actionPageInfo"
        iconColor: root.iconColor
        iconName: "info"
        text: qsTr("page_info")
        run: () => pageInfoDialog.open()
    }
    ActionButton {
        objectName: "actionDataDeletion"
        iconColor: root.iconColor
        iconName: "privacy_tip"
        text: "Suppression des données"
        run: () => GlobalActionsController.openDataDeletionPage()
    }
    ActionButton {
        objectName: "actionLogout"
        iconColor: root.iconColor
        iconName: "logout"
        text: qsTr("logout")
        run: () => logoutDialog.open()
    }

    Dialog {
        id: pageInfoDialog
        objectName: "pageInfoDialog"
        title: qsTr("page_info")
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(440, parent ? parent.width - 48 : 440)
        padding: 24
        topPadding: 8
        background: Rectangle {
            radius: 20
            color: ThemeConfig.current.cardColor
        }
        header: Label {
            textFormat: Text.PlainText
            text: pageInfoDialog.title
            padding: 24
            bottomPadding: 8
            font.pixelSize: ThemeConfig.fontSize.title
            font.weight: Font.Bold
            color: ThemeConfig.current.text
            elide: Text.ElideRight
        }

        contentItem: Label {
            textFormat: Text.PlainText
            objectName: "pageInfoText"
            text: root.pageInfo
            wrapMode: Text.Wrap
            font.pixelSize: ThemeConfig.fontSize.input
            lineHeight: 1.3
            color: ThemeConfig.current.text
        }

        footer: DialogButtonBox {
            background: null
            padding: 16
            topPadding: 0
            spacing: 8
            Button {
                objectName: "pageInfoCloseButton"
                flat: true
                font.pixelSize: ThemeConfig.fontSize.input
                font.weight: Font.Bold
                text: qsTr("close")
                Accessible.name: text
                Material.foreground: ThemeConfig.current.primary
                onClicked: pageInfoDialog.close()
            }
        }
    }

    Dialog {
        id: logoutDialog
        objectName: "logoutDialog"
        title: qsTr("logout_title")
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(440, parent ? parent.width - 48 : 440)
        padding: 24
        topPadding: 8
        background: Rectangle {
            radius: 20
            color: ThemeConfig.current.cardColor
        }
        header: Label {
            textFormat: Text.PlainText
            text: logoutDialog.title
            padding: 24
            bottomPadding: 8
            font.pixelSize: ThemeConfig.fontSize.title
            font.weight: Font.Bold
            color: ThemeConfig.current.text
            elide: Text.ElideRight
        }

        contentItem: Label {
            textFormat: Text.PlainText
            text: qsTr("logout_confirm")
            wrapMode: Text.Wrap
            font.pixelSize: ThemeConfig.fontSize.input
            color: ThemeConfig.current.text
        }

        footer: DialogButtonBox {
            background: null
            padding: 16
            topPadding: 0
            spacing: 8
            Button {
                objectName: "logoutCancelButton"
                flat: true
                font.pixelSize: ThemeConfig.fontSize.input
                font.weight: Font.Bold
                text: qsTr("cancel")
                Accessible.name: text
                Material.foreground: ThemeConfig.current.secondaryText
                onClicked: logoutDialog.close()
            }
            Button {
                objectName: "logoutConfirmButton"
                flat: true
                font.pixelSize: ThemeConfig.fontSize.input
                font.weight: Font.Bold
                text: qsTr("logout")
                Accessible.name: text
                Material.foreground: ThemeConfig.palette.red
                onClicked: {
                    logoutDialog.close()
                    GlobalActionsController.logout()
                }
            }
        }
    }
}
