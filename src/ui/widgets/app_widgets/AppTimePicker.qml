pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen

// An hour-and-minute picker in a dialog. `finished` gives { hour, minute, text } ("09:30"), or null
// when the dialog is left. Times read left to right in both languages.
Popup {
    id: root
    objectName: "timePicker"

    property string title: ""
    property int initialHour: 9
    property int initialMinute: 0
    // Step between the minutes offered (1, 5, 15...).
    property int minuteStep: 1
    property string language: Application.layoutDirection === Qt.RightToLeft ? "ar" : "fr"
    property string confirmLabel: language === "ar" ? "تأكيد" : "Valider"
    property string cancelLabel: language === "ar" ? "إلغاء" : "Annuler"

    readonly property bool rtl: language === "ar"
    readonly property int hour: hours.currentIndex
    readonly property int minute: minutes.currentIndex * minuteStep
    property bool _answered: false
    property int _pendingHour: initialHour
    property int _pendingMinute: initialMinute

    signal finished(var time)

    function openAt(hour, minute) {
        _pendingHour = Math.max(0, Math.min(23, hour))
        _pendingMinute = Math.max(0, Math.min(59, minute))
        setTime(_pendingHour, _pendingMinute)
        open()
    }
    function setTime(hour, minute) {
        hours.currentIndex = hour
        minutes.currentIndex = Math.min(minutes.count - 1, Math.round(minute / minuteStep))
        hours.positionViewAtIndex(hours.currentIndex, Tumbler.Center)
        minutes.positionViewAtIndex(minutes.currentIndex, Tumbler.Center)
    }
    function confirm() {
        _answered = true
        const time = { hour: hour, minute: minute, text: DisplayFormat.timeText(hour, minute) }
        close()
        finished(time)
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(320, parent ? parent.width - 32 : 320)
    padding: ThemeConfig.spacing.xl

    onAboutToShow: _answered = false
    // A wheel placed while the dialog was still hidden can stand off its value: place it again.
    onOpened: setTime(_pendingHour, _pendingMinute)
    Component.onCompleted: setTime(initialHour, initialMinute)
    onClosed: if (!_answered) { _answered = true; finished(null) }

    background: Rectangle {
        radius: ThemeConfig.radius.dialog
        color: ThemeConfig.current.cardColor
        border.width: 1
        border.color: ThemeConfig.current.border
    }

    component Wheel: Tumbler {
        id: wheel
        property int step: 1
        Layout.fillWidth: true
        Layout.preferredHeight: 160
        visibleItemCount: 5
        focusPolicy: Qt.StrongFocus
        Keys.onUpPressed: currentIndex = (currentIndex + count - 1) % count
        Keys.onDownPressed: currentIndex = (currentIndex + 1) % count
        delegate: Component {
            Label {
                textFormat: Text.PlainText
                required property int index
                text: DisplayFormat.twoDigits(index * wheel.step)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: ThemeConfig.fontSize.title
                font.weight: index === wheel.currentIndex ? Font.Bold : Font.Normal
                color: index === wheel.currentIndex ? ThemeConfig.current.primary : ThemeConfig.current.secondaryText
                opacity: 1.0 - Math.abs(Tumbler.displacement) / (wheel.visibleItemCount / 2)
            }
        }
    }

    contentItem: ColumnLayout {
        spacing: ThemeConfig.spacing.md
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true

        Label {
            textFormat: Text.PlainText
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
            objectName: "timePickerValue"
            Layout.fillWidth: true
            text: DisplayFormat.timeText(root.hour, root.minute)
            color: ThemeConfig.current.text
            font.pixelSize: ThemeConfig.fontSize.displayLarge
            font.weight: Font.Bold
            horizontalAlignment: Text.AlignHCenter
        }
        // Hours stay on the left of minutes in both directions, as the time reads.
        RowLayout {
            Layout.fillWidth: true
            spacing: ThemeConfig.spacing.sm
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            Wheel {
                id: hours
                objectName: "timePickerHours"
                model: 24
                Accessible.name: root.rtl ? "الساعة" : "Heure"
            }
            Label {
                textFormat: Text.PlainText
                text: ":"
                color: ThemeConfig.current.text
                font.pixelSize: ThemeConfig.fontSize.title
                font.weight: Font.Bold
            }
            Wheel {
                id: minutes
                objectName: "timePickerMinutes"
                model: Math.ceil(60 / root.minuteStep)
                step: root.minuteStep
                Accessible.name: root.rtl ? "الدقائق" : "Minutes"
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: ThemeConfig.spacing.sm
            Item { Layout.fillWidth: true }
            AppButton {
                objectName: "timePickerCancel"
                type: AppButton.Text
                label: root.cancelLabel
                pressAction: () => root.close()
            }
            AppButton {
                objectName: "timePickerConfirm"
                label: root.confirmLabel
                pressAction: () => root.confirm()
            }
        }
    }
}
