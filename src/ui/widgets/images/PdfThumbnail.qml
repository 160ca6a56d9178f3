import QtQuick
import Zorlen
import "../icons"

// Stands for a PDF in a document row: a light grey square with a red PDF icon.
Rectangle {
    objectName: "pdfThumbnail"
    implicitWidth: 50
    implicitHeight: 50
    radius: 8
    color: ThemeConfig.palette.photoPlaceholder
    AppIcon { anchors.centerIn: parent; name: "pdf"; size: 30; color: ThemeConfig.palette.red }
}
