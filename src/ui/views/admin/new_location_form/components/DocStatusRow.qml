import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// A car document's type and whether it is still valid.
RowLayout {
    id: row
    // A VoitureDocument value.
    property var doc: null
    readonly property bool expired: row.doc !== null && row.doc.dateExpiration !== undefined
                                    && row.doc.dateExpiration !== null && row.doc.dateExpiration < new Date()

    spacing: 8
    Label {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        text: row.doc ? String(row.doc.typeDocument) : ""
        elide: Text.ElideRight
        color: ThemeConfig.current.text
    }
    Rectangle {
        radius: 6
        implicitWidth: badge.implicitWidth + 16
        implicitHeight: badge.implicitHeight + 6
        color: Qt.alpha(row.expired ? ThemeConfig.palette.red : ThemeConfig.palette.green, 0.12)
        Label {
            id: badge
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: row.expired ? "Expiré" : "Valide"
            font.bold: true
            color: row.expired ? ThemeConfig.palette.red : ThemeConfig.palette.green
        }
    }
}
