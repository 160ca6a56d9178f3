pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// A row of exclusive choices on a track; the current one is filled with the accent. Each part is a
// button that the keyboard reaches (Tab, then Space).
Rectangle {
    id: root

    // Entries { value, label, name }: `name` becomes the part's objectName.
    property var options: []
    property string currentValue: ""
    property color trackColor: ThemeConfig.current.border
    property color selectedColor: ThemeConfig.current.primary

    // A part was chosen (also the current one); the owner sets currentValue.
    signal activated(string value)

    Layout.fillWidth: true
    implicitWidth: row.implicitWidth + 8
    implicitHeight: 48
    radius: ThemeConfig.radius.medium
    color: trackColor

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.xs
        spacing: ThemeConfig.spacing.xs

        Repeater {
            model: root.options

            RadioButton {
                id: part
                required property var modelData
                readonly property bool selected: root.currentValue === part.modelData.value
                objectName: part.modelData.name ? part.modelData.name : ""
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                implicitWidth: partLabel.implicitWidth + 24
                text: part.modelData.label
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                // A radio button tells a screen reader which choice is selected; the owner's value
                // decides it, so a press never leaves it checked on its own.
                autoExclusive: false
                checked: part.selected
                onToggled: part.checked = Qt.binding(() => part.selected)
                Accessible.name: part.modelData.label
                Keys.onReturnPressed: part.clicked()
                Keys.onEnterPressed: part.clicked()
                onClicked: root.activated(part.modelData.value)
                padding: 0
                spacing: 0
                indicator: null

                background: Rectangle {
                    radius: ThemeConfig.radius.control
                    color: part.selected ? root.selectedColor
                                         : part.hovered ? Qt.rgba(root.selectedColor.r, root.selectedColor.g, root.selectedColor.b, 0.08)
                                                        : "transparent"
                    border.width: part.visualFocus ? 2 : 0
                    border.color: part.selected ? ThemeConfig.palette.white : root.selectedColor
                    Behavior on color { ColorAnimation { duration: 200 } }
                }
                contentItem: Label {
                    id: partLabel
                    textFormat: Text.PlainText
                    text: part.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    font.pixelSize: ThemeConfig.fontSize.body
                    font.weight: Font.Bold
                    color: part.selected ? ThemeConfig.palette.white : ThemeConfig.current.secondaryText
                    Behavior on color { ColorAnimation { duration: 200 } }
                }
            }
        }
    }
}
