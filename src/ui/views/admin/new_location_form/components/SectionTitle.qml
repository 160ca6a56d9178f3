import QtQuick
import QtQuick.Controls
import Zorlen

// A grey bold title above a group of rows.
Label {
    property string title: ""
    textFormat: Text.PlainText
    text: title
    width: parent ? parent.width : implicitWidth
    horizontalAlignment: Text.AlignLeft
    font.bold: true
    font.pixelSize: ThemeConfig.fontSize.body
    color: ThemeConfig.palette.slate
    wrapMode: Text.WordWrap
    topPadding: 8
    bottomPadding: 4
}
