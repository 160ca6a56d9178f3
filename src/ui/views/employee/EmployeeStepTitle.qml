import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// A step's heading in a wizard.
Label {
    Layout.fillWidth: true
    horizontalAlignment: Text.AlignLeft
    textFormat: Text.PlainText
    font.bold: true
    font.pixelSize: ThemeConfig.fontSize.subtitle
    color: ThemeConfig.current.text
    wrapMode: Text.WordWrap
}
