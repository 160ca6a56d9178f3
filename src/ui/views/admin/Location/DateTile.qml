import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// A tappable date line: caption over the day, an edit icon; the picker it opens writes `date`.
AbstractButton {
    id: root
    property string caption: ""
    property var date: null
    Layout.fillWidth: true
    implicitHeight: row.implicitHeight + 20
    Accessible.name: caption
    onClicked: picker.openOn(root.date)
    background: Rectangle { radius: 12; color: ThemeConfig.current.fieldFill; border.color: ThemeConfig.current.border }
    contentItem: RowLayout {
        id: row
        spacing: 10
        Item { implicitWidth: 4 }
        AppIcon { name: "calendar"; size: 20; color: ThemeConfig.palette.indigo }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; text: root.caption; font.pixelSize: 12; color: ThemeConfig.current.secondaryText }
            Label { textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; objectName: "dateTileValue"; text: DisplayFormat.ltr(LocationDetailFormat.dayText(root.date)); font.bold: true; color: ThemeConfig.current.text }
        }
        AppIcon { name: "edit"; size: 18; color: ThemeConfig.current.secondaryText }
        Item { implicitWidth: 4 }
    }
    AppDatePicker {
        id: picker
        title: root.caption
        minimumDate: LocationDetailFormat.pickerFirstDate()
        maximumDate: LocationDetailFormat.pickerLastDate()
        onFinished: day => { if (day) root.date = day }
    }
}
