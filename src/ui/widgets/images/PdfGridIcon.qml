import QtQuick
import Zorlen
import "../icons"

// Stands for a PDF among attachment tiles.
Item {
    objectName: "pdfGridIcon"
    AppIcon { anchors.centerIn: parent; name: "pdf"; size: 40; color: ThemeConfig.palette.redLight }
}
