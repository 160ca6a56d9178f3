import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../../../widgets/app_widgets"
import "../../../widgets/icons"

// The "Date & Heure" tile of the offence dialogs: a day picker, then a time picker; cancelling
// either leaves the value as it was.
AbstractButton {
    id: root

    required property LocationOperationsController controller
    property var value: new Date()
    property var pickedDay: null

    signal picked(var dateTime)

    Accessible.name: "Date & Heure"
    padding: 12
    onClicked: dayPicker.openOn(root.value)

    background: Rectangle {
        radius: 12
        color: "transparent"
        border.color: ThemeConfig.current.border
    }
    contentItem: RowLayout {
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                textFormat: Text.PlainText
                text: "Date & Heure"
                color: ThemeConfig.palette.slate
                font.pixelSize: ThemeConfig.fontSize.caption
            }
            Text {
                objectName: "dateTimeTileValue"
                textFormat: Text.PlainText
                text: root.controller.dateTimeText(root.value)
                color: ThemeConfig.palette.indigo
                font.bold: true
                font.pixelSize: ThemeConfig.fontSize.body
            }
        }
        AppIcon { name: "calendar"; size: 20; color: ThemeConfig.palette.indigo }
    }

    AppDatePicker {
        id: dayPicker
        minimumDate: root.controller.pickerFirstDate()
        maximumDate: root.controller.pickerLastDate()
        onFinished: day => {
            if (day === null)
                return
            root.pickedDay = day
            timePicker.openAt(root.value.getHours(), root.value.getMinutes())
        }
    }
    AppTimePicker {
        id: timePicker
        onFinished: time => {
            if (time === null || root.pickedDay === null)
                return
            root.picked(root.controller.combineDayAndTime(root.pickedDay, time.hour, time.minute))
        }
    }
}
