pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen
import "../icons"

// A day picker in a dialog: bounds, an initial day, month names in French or Arabic (right to
// left). `finished` gives the chosen day at local midnight, or null when the dialog is left.
Popup {
    id: root
    objectName: "datePicker"

    property string title: ""
    // Dates (or null): the bounds and the day shown first (today when null).
    property var minimumDate: null
    property var maximumDate: null
    property var initialDate: null
    property string language: Application.layoutDirection === Qt.RightToLeft ? "ar" : "fr"
    property string confirmLabel: language === "ar" ? "تأكيد" : "Valider"
    property string cancelLabel: language === "ar" ? "إلغاء" : "Annuler"

    readonly property bool rtl: language === "ar"
    readonly property alias calendar: month
    property bool _answered: false
    property bool _prepared: false

    // The chosen day at local midnight, or null after a cancel.
    signal finished(var day)

    // Opens on `initial` (or initialDate), within the bounds.
    function openOn(initial) {
        prepare(initial)
        open()
    }
    function prepare(initial) {
        month.configure(minimumDate, maximumDate, initial ? initial : initialDate)
        _prepared = true
    }
    function confirm() {
        _answered = true
        const day = month.hasSelection ? month.chosenAtMidnight() : null
        close()
        finished(day)
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(360, parent ? parent.width - 32 : 360)
    padding: ThemeConfig.spacing.xl

    onAboutToShow: {
        _answered = false
        if (!_prepared)
            prepare(null)
        _prepared = false
    }
    onClosed: if (!_answered) { _answered = true; finished(null) }

    CalendarMonth {
        id: month
        language: root.language
    }

    background: Rectangle {
        radius: ThemeConfig.radius.dialog
        color: ThemeConfig.current.cardColor
        border.width: 1
        border.color: ThemeConfig.current.border
    }

    contentItem: ColumnLayout {
        spacing: ThemeConfig.spacing.md
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true

        Label {
            textFormat: Text.PlainText
            objectName: "datePickerHeading"
            Layout.fillWidth: true
            visible: root.title !== ""
            text: root.title
            color: ThemeConfig.current.secondaryText
            font.pixelSize: ThemeConfig.fontSize.detail
            font.weight: Font.Medium
            horizontalAlignment: Text.AlignLeft
        }
        Label {
            textFormat: Text.PlainText
            objectName: "datePickerSelection"
            Layout.fillWidth: true
            text: month.selectedText
            color: ThemeConfig.current.text
            font.pixelSize: ThemeConfig.fontSize.heading
            font.weight: Font.Bold
            horizontalAlignment: Text.AlignLeft
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: ThemeConfig.spacing.xs
            Label {
                textFormat: Text.PlainText
                objectName: "datePickerTitle"
                Layout.fillWidth: true
                text: month.title
                color: ThemeConfig.current.text
                font.pixelSize: ThemeConfig.fontSize.large
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignLeft
            }
            ToolButton {
                objectName: "datePickerPrevious"
                enabled: month.canGoPrevious
                Accessible.name: root.rtl ? "الشهر السابق" : "Mois précédent"
                onClicked: month.previousMonth()
                contentItem: Item {
                    implicitWidth: 24
                    implicitHeight: 24
                    AppIcon { anchors.centerIn: parent; name: "chevron_left"; size: 22; color: ThemeConfig.current.primary; opacity: parent.parent.enabled ? 1 : 0.3 }
                }
            }
            ToolButton {
                objectName: "datePickerNext"
                enabled: month.canGoNext
                Accessible.name: root.rtl ? "الشهر التالي" : "Mois suivant"
                onClicked: month.nextMonth()
                contentItem: Item {
                    implicitWidth: 24
                    implicitHeight: 24
                    AppIcon { anchors.centerIn: parent; name: "chevron_right"; size: 22; color: ThemeConfig.current.primary; opacity: parent.parent.enabled ? 1 : 0.3 }
                }
            }
        }

        GridLayout {
            objectName: "datePickerGrid"
            Layout.fillWidth: true
            columns: 7
            rowSpacing: ThemeConfig.spacing.xxs
            columnSpacing: ThemeConfig.spacing.xxs

            Repeater {
                model: month.weekdayNames
                Label {
                    textFormat: Text.PlainText
                    required property string modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: modelData
                    color: ThemeConfig.current.secondaryText
                    font.pixelSize: ThemeConfig.fontSize.small
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                }
            }
            Repeater {
                model: month.cells
                AbstractButton {
                    id: cell
                    required property var modelData
                    required property int index
                    objectName: modelData.inMonth ? "datePickerDay" + modelData.day : ""
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: 38
                    enabled: modelData.enabled
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.label
                    Accessible.checked: modelData.selected
                    onClicked: month.choose(index)
                    background: Rectangle {
                        anchors.centerIn: parent
                        width: Math.min(parent.width, 38)
                        height: 38
                        radius: height / 2
                        color: cell.modelData.selected ? ThemeConfig.current.primary
                               : cell.hovered ? ThemeConfig.current.border : "transparent"
                        border.width: cell.modelData.today && !cell.modelData.selected || cell.visualFocus ? 1 : 0
                        border.color: ThemeConfig.current.primary
                    }
                    contentItem: Label {
                        textFormat: Text.PlainText
                        text: cell.modelData.day
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: ThemeConfig.fontSize.body
                        font.weight: cell.modelData.selected ? Font.Bold : Font.Normal
                        color: cell.modelData.selected ? ThemeConfig.palette.white : ThemeConfig.current.text
                        opacity: !cell.modelData.enabled ? 0.3 : cell.modelData.inMonth ? 1 : 0.5
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: ThemeConfig.spacing.sm
            Item { Layout.fillWidth: true }
            AppButton {
                objectName: "datePickerCancel"
                type: AppButton.Text
                label: root.cancelLabel
                pressAction: () => root.close()
            }
            AppButton {
                objectName: "datePickerConfirm"
                label: root.confirmLabel
                pressAction: month.hasSelection ? () => root.confirm() : null
            }
        }
    }
}
