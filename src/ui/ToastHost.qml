pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Zorlen

// The stack of notifications in the bottom-right corner; each closes itself when its time is up.
Item {
    id: host
    objectName: "toastHost"
    property bool rtl: false
    /// The height the notifications take, their margins included; none without a notification.
    readonly property real stackHeight: stack.height > 0 ? stack.height + 32 : 0

    // The corner stays bottom-right in both directions; the cards' content follows the language.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Column {
        id: stack
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        spacing: 10
        width: host.width - 32

        Repeater {
            model: ToastService
            delegate: Item {
                id: toast
                objectName: "toastCard"
                required property int toastId
                required property int kind
                required property string title
                required property string message
                required property color accent
                required property string iconName
                required property int duration

                width: stack.width
                height: card.implicitHeight

                // Soft shadow from a few widening translucent outlines (no shader needed).
                Repeater {
                    model: 4
                    delegate: Rectangle {
                        required property int index
                        x: -index
                        y: 3 - index + 1
                        width: card.width + 2 * index
                        height: card.height + 2 * index
                        radius: 12 + index
                        color: "transparent"
                        border.width: 1
                        border.color: Qt.rgba(0, 0, 0, 0.10 - index * 0.02)
                    }
                }

                Rectangle {
                    id: card
                    width: parent.width
                    implicitHeight: body.implicitHeight + 24
                    radius: 12
                    color: ThemeConfig.palette.white
                    clip: true
                    LayoutMirroring.enabled: host.rtl
                    LayoutMirroring.childrenInherit: true

                    RowLayout {
                        id: body
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 12
                        spacing: 12

                        Item {
                            Layout.alignment: Qt.AlignTop
                            Layout.preferredWidth: 28
                            Layout.preferredHeight: 28
                            // Outlined circle for error, success and information; a triangle for warnings.
                            Rectangle {
                                anchors.fill: parent
                                visible: toast.iconName !== "warning"
                                radius: 14
                                color: "transparent"
                                border.color: toast.accent
                                border.width: 2
                            }
                            Canvas {
                                anchors.fill: parent
                                visible: toast.iconName === "warning"
                                onPaint: {
                                    const ctx = getContext("2d")
                                    ctx.reset()
                                    ctx.strokeStyle = toast.accent
                                    ctx.lineWidth = 2
                                    ctx.lineJoin = "round"
                                    ctx.beginPath()
                                    ctx.moveTo(width / 2, 2)
                                    ctx.lineTo(width - 2, height - 3)
                                    ctx.lineTo(2, height - 3)
                                    ctx.closePath()
                                    ctx.stroke()
                                }
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                anchors.verticalCenterOffset: toast.iconName === "warning" ? 2 : 0
                                text: toast.iconName === "success" ? "✓"
                                    : toast.iconName === "info" ? "i" : "!"
                                color: toast.accent
                                font.pixelSize: toast.iconName === "warning" ? ThemeConfig.fontSize.detail : ThemeConfig.fontSize.large
                                font.bold: true
                            }
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                textFormat: Text.PlainText
                                objectName: "toastTitle"
                                Layout.fillWidth: true
                                text: toast.title
                                color: ThemeConfig.palette.photoBackdrop
                                font.pixelSize: ThemeConfig.fontSize.input
                                font.weight: Font.Bold
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                            }
                            Label {
                                textFormat: Text.PlainText
                                objectName: "toastMessage"
                                Layout.fillWidth: true
                                text: toast.message
                                color: ThemeConfig.palette.photoPanel
                                font.pixelSize: ThemeConfig.fontSize.detail
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                                visible: text.length > 0
                            }
                        }

                        ToolButton {
                            objectName: "toastClose"
                            Layout.alignment: Qt.AlignTop
                            Layout.preferredWidth: 32
                            Layout.preferredHeight: 32
                            text: "✕"
                            font.pixelSize: ThemeConfig.fontSize.body
                            Material.foreground: ThemeConfig.palette.charcoal
                            Accessible.name: "Fermer"
                            ToolTip.visible: hovered
                            ToolTip.text: "Fermer"
                            onClicked: ToastService.dismiss(toast.toastId)
                        }
                    }

                    // Time left, running down.
                    Rectangle {
                        objectName: "toastProgress"
                        anchors.bottom: parent.bottom
                        anchors.left: parent.left
                        height: 3
                        color: toast.accent
                        width: card.width
                        NumberAnimation on width {
                            from: card.width
                            to: 0
                            duration: toast.duration
                            running: true
                        }
                    }
                }
            }
        }
    }
}
