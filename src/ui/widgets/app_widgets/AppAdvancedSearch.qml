import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen
import "../icons"

// The search bar of the settings lists: a field chooser joined to a search field, and the result count.
Item {
    id: root

    // Maps with "value" and "label", in the chooser's order.
    property var fields: []
    property string selectedField: ""
    property var fieldChangeAction: null
    property var searchChangeAction: null
    property int resultCount: 0
    property bool isLoading: false
    property string hint: ""
    // Any object with a `text` property that holds the search text.
    property var controller: null
    property string text: controller ? controller.text : ""

    readonly property bool dark: ThemeConfig.dark
    readonly property color partColor: ThemeConfig.current.cardColor

    Layout.fillWidth: true
    implicitWidth: 420
    implicitHeight: bar.height + 8 + countRow.implicitHeight

    Row {
        id: bar
        width: parent.width
        height: 52
        spacing: 1

        ComboBox {
            id: chooser
            objectName: "searchFieldChooser"
            width: Math.min(implicitWidth, root.width * 0.45)
            height: parent.height
            model: root.fields
            textRole: "label"
            valueRole: "value"
            currentIndex: AppWidgets.fieldIndex(root.fields, root.selectedField)
            displayText: currentIndex >= 0 ? root.fields[currentIndex].label : ""
            leftPadding: 12
            rightPadding: 12
            topInset: 0
            bottomInset: 0
            font.weight: Font.DemiBold
            Accessible.name: displayText
            Material.foreground: ThemeConfig.current.strongText
            Material.background: root.partColor

            // Picking the entry already chosen is reported too.
            onActivated: (index) => {
                if (index >= 0 && typeof root.fieldChangeAction === "function")
                    root.fieldChangeAction(root.fields[index].value)
                currentIndex = Qt.binding(() => AppWidgets.fieldIndex(root.fields, root.selectedField))
            }

            indicator: AppIcon {
                x: chooser.mirrored ? chooser.leftPadding : chooser.width - width - chooser.rightPadding
                y: (chooser.height - height) / 2
                name: "arrow_drop_down"
                size: 22
                color: ThemeConfig.palette.indigo
            }
            contentItem: Label {
                textFormat: Text.PlainText
                leftPadding: chooser.mirrored ? 26 : 0
                rightPadding: chooser.mirrored ? 0 : 26
                text: chooser.displayText
                font: chooser.font
                color: ThemeConfig.current.strongText
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
            }
            background: Item {
                // Rounded on the start side only: a round rectangle with its end half squared off.
                Rectangle {
                    anchors.fill: parent
                    radius: 15
                    color: root.partColor
                }
                Rectangle {
                    width: parent.width / 2
                    height: parent.height
                    x: chooser.mirrored ? 0 : parent.width / 2
                    color: root.partColor
                }
            }
            popup.background: Rectangle { color: root.partColor; radius: 8 }
        }

        Item {
            width: parent.width - chooser.width - 1
            height: parent.height

            Rectangle {
                anchors.fill: parent
                radius: 15
                color: root.partColor
            }
            Rectangle {
                width: parent.width / 2
                height: parent.height
                x: chooser.mirrored ? parent.width / 2 : 0
                color: root.partColor
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                spacing: 10

                AppIcon {
                    name: "search"
                    size: 20
                    color: searchEditor.activeFocus ? ThemeConfig.palette.indigo : ThemeConfig.palette.slate
                }
                TextField {
                    id: searchEditor
                    objectName: "searchEditor"
                    Layout.fillWidth: true
                    text: root.text
                    placeholderText: root.hint
                    horizontalAlignment: TextInput.AlignLeft
                    placeholderTextColor: ThemeConfig.current.hintColor
                    color: ThemeConfig.current.text
                    topPadding: 16
                    bottomPadding: 16
                    leftPadding: 0
                    rightPadding: 0
                    background: null
                    Accessible.name: root.hint
                    onTextEdited: {
                        root.text = text
                        if (root.controller)
                            root.controller.text = text
                        if (typeof root.searchChangeAction === "function")
                            root.searchChangeAction(text)
                    }
                }
            }
        }
    }

    Row {
        id: countRow
        anchors.top: bar.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        spacing: 8

        BusyIndicator {
            objectName: "searchSpinner"
            width: 12
            height: 12
            padding: 0
            visible: root.isLoading
            running: root.isLoading
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            textFormat: Text.PlainText
            objectName: "searchResultCount"
            text: AppWidgets.resultCountText(root.resultCount)
            color: ThemeConfig.palette.slate
            font.pixelSize: ThemeConfig.fontSize.small
            font.weight: Font.Medium
        }
    }
}
