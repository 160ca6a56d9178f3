import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// The last maintenance of a car: its type and its date.
RowLayout {
    id: row
    // A VoitureMaintenance value.
    property var record: null

    spacing: 10
    AppIcon { name: "settings"; size: 22; color: ThemeConfig.palette.amber }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: row.record ? String(row.record.typeMaintenance) : ""
            font.bold: true
            elide: Text.ElideRight
            color: ThemeConfig.current.text
        }
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: "Dernière en: " + (row.record && row.record.dateMaintenance
                                      ? Qt.formatDate(row.record.dateMaintenance, "yyyy-MM-dd") : "-")
            color: ThemeConfig.palette.slate
        }
    }
}
