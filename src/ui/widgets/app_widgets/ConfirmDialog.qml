import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen

// The confirmation dialog: "ANNULER" closes it, the red button closes it and then confirms.
Dialog {
    id: root
    objectName: "confirmDialog"

    property string message: ""
    property string confirmLabel: ""
    property string cancelLabel: "ANNULER"
    property bool confirmed: false
    property color titleColor: ThemeConfig.current.text

    // Reported once the dialog has closed: true when the confirm button closed it.
    signal answered(bool confirmed)

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 420, 440)
    modal: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: 24
    topPadding: 20
    // Popups take no LayoutMirroring of their own; their parts mirror with the application's direction.
    readonly property bool rtl: mirrored || Application.layoutDirection === Qt.RightToLeft

    background: Rectangle {
        radius: 20
        color: ThemeConfig.current.cardColor
    }

    header: Label {
        textFormat: Text.PlainText
        objectName: "confirmDialogTitle"
        text: root.title
        font.bold: true
        font.pixelSize: ThemeConfig.fontSize.dialogTitle
        color: root.titleColor
        padding: 24
        bottomPadding: 0
        wrapMode: Text.WordWrap
        horizontalAlignment: root.rtl ? Text.AlignRight : Text.AlignLeft
    }

    contentItem: Label {
        textFormat: Text.PlainText
        objectName: "confirmDialogMessage"
        text: root.message
        color: ThemeConfig.current.text
        font.pixelSize: ThemeConfig.fontSize.input
        wrapMode: Text.WordWrap
        horizontalAlignment: root.rtl ? Text.AlignRight : Text.AlignLeft
    }

    footer: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: buttons.implicitHeight + 32
        RowLayout {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            Button {
                objectName: "confirmDialogCancel"
                text: root.cancelLabel
                flat: true
                Accessible.name: text
                Material.foreground: ThemeConfig.palette.slate
                onClicked: root.close()
            }
            Button {
                id: confirmButton
                objectName: "confirmDialogConfirm"
                text: root.confirmLabel
                Accessible.name: text
                topInset: 0
                bottomInset: 0
                leftPadding: 20
                rightPadding: 20
                contentItem: Label {
                    textFormat: Text.PlainText
                    text: root.confirmLabel
                    color: ThemeConfig.palette.white
                    font.bold: true
                    font.pixelSize: ThemeConfig.fontSize.input
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitHeight: 40
                    radius: 10
                    color: confirmButton.down ? ThemeConfig.palette.redDark : ThemeConfig.palette.red
                }
                onClicked: {
                    root.confirmed = true
                    root.close()
                }
            }
        }
    }

    onClosed: answered(confirmed)
}
