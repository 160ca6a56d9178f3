import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen
import "../icons"

// What the full-screen file view shows for a file that is not a picture, with its download.
ColumnLayout {
    id: placeholder
    objectName: "networkPdfPlaceholder"

    signal download()

    spacing: ThemeConfig.spacing.md
    AppIcon { Layout.alignment: Qt.AlignHCenter; name: "pdf"; size: 80; color: ThemeConfig.palette.red }
    Label {
        textFormat: Text.PlainText
        Layout.alignment: Qt.AlignHCenter
        text: "Document PDF"
        color: ThemeConfig.palette.white
        font.pixelSize: 18
    }
    Button {
        objectName: "pdfDownloadButton"
        Layout.alignment: Qt.AlignHCenter
        text: "Télécharger pour visualiser"
        Accessible.name: text
        onClicked: placeholder.download()
        contentItem: RowLayout {
            spacing: 8
            AppIcon { name: "download"; size: 18; color: ThemeConfig.palette.white }
            Label { textFormat: Text.PlainText; text: "Télécharger pour visualiser"; color: ThemeConfig.palette.white; font.bold: true }
        }
        background: Rectangle { implicitHeight: 44; radius: 10; color: ThemeConfig.palette.red }
    }
}
