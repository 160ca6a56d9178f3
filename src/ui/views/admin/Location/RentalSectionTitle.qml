import QtQuick
import QtQuick.Controls
import Zorlen

// One line of bold indigo text opening a block of the rental detail.
Label {
    textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft
    leftPadding: 4
    font.pixelSize: 15
    font.bold: true
    color: ThemeConfig.palette.indigo
    elide: Text.ElideRight
}
