pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Zorlen

// Bottom navigation of the administrator layout: four items, every label always shown.
Item {
    id: bar
    objectName: "adminBottomBar"

    required property AdminNavController nav
    property bool wide: false

    // A lighter indigo keeps the selected item readable on dark slate.
    readonly property color selectedColor: ThemeConfig.current.selectedAccent
    readonly property color idleColor: ThemeConfig.current.idleAccent

    implicitHeight: wide ? 76 : 84

    // Soft shadow above the bar; its lower half falls below the window.
    RectangularGlow {
        anchors.fill: surfaceClip
        anchors.bottomMargin: -30
        glowRadius: 20
        spread: 0.25
        cornerRadius: 30 + glowRadius
        color: ThemeConfig.palette.shadow
    }

    // Only the top corners are rounded: the rounded rectangle runs on below the clip.
    Item {
        id: surfaceClip
        anchors.fill: parent
        clip: true
        Rectangle {
            width: parent.width
            height: parent.height + 30
            radius: 30
            color: ThemeConfig.current.cardColor
            // A hairline keeps the edge visible where the shadow cannot be drawn.
            border.width: 1
            border.color: ThemeConfig.current.hairline
        }
    }

    RowLayout {
        id: items
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        width: bar.wide ? Math.min(760, parent.width - 48) : parent.width - 12
        spacing: bar.wide ? 12 : 2

        Repeater {
            model: bar.nav.pages

            AbstractButton {
                id: item
                required property var modelData
                required property int index
                readonly property bool selected: bar.nav.currentIndex === index
                readonly property color tint: selected ? bar.selectedColor : bar.idleColor

                objectName: "adminBarItem" + index
                // Room for the label first, then an equal share of what is left.
                Layout.preferredWidth: content.implicitWidth + 12
                Layout.fillWidth: true
                Layout.fillHeight: true
                text: qsTr(modelData.titleKey)
                checkable: false
                checked: selected
                Accessible.role: Accessible.PageTab
                Accessible.name: text
                hoverEnabled: true
                onClicked: bar.nav.changeIndex(index)

                background: Rectangle {
                    radius: 18
                    color: item.selected
                           ? Qt.rgba(bar.selectedColor.r, bar.selectedColor.g, bar.selectedColor.b, 0.12)
                           : item.hovered ? Qt.rgba(bar.idleColor.r, bar.idleColor.g, bar.idleColor.b, 0.08)
                                          : "transparent"
                    border.width: item.visualFocus ? 2 : 0
                    border.color: bar.selectedColor
                    Behavior on color { ColorAnimation { duration: 150 } }
                }

                contentItem: Item {
                    implicitHeight: content.implicitHeight
                    GridLayout {
                        id: content
                        // Narrow: icon over label; wide: side by side, centred together.
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, parent.width - 8)
                        flow: bar.wide ? GridLayout.LeftToRight : GridLayout.TopToBottom
                        rowSpacing: 4
                        columnSpacing: 10

                        AppIcon {
                            Layout.alignment: Qt.AlignCenter
                            name: item.modelData.icon
                            size: 24
                            color: item.tint
                        }
                        Label {
                            textFormat: Text.PlainText
                            objectName: "adminBarLabel" + item.index
                            Layout.alignment: Qt.AlignCenter
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            horizontalAlignment: Text.AlignHCenter
                            elide: Text.ElideRight
                            text: item.text
                            color: item.tint
                            font.pixelSize: bar.wide ? ThemeConfig.fontSize.input : ThemeConfig.fontSize.small
                            font.weight: item.selected ? Font.Bold : Font.Medium
                        }
                    }
                }
            }
        }
    }
}
