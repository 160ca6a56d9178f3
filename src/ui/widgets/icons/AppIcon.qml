import QtQuick
import Zorlen

// An icon of the Material Symbols set, by its name; ones that point along the reading direction
// turn round in right-to-left layouts.
Item {
    id: root

    property string name: ""
    property real size: 24
    property color color: ThemeConfig.palette.slate
    // Arrows point the other way when the layout is mirrored.
    readonly property bool mirrored: LayoutMirroring.enabled && IconSet.directional(name)
    // The character that draws it; empty for a name the set lacks, which then draws nothing.
    readonly property string glyph: IconSet.glyph(name)

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    visible: name !== ""
    // Centred at its own size, also when a button stretches the icon item as its content.
    Text {
        // The face's line box is centred on its glyphs, and each glyph is one em wide.
        anchors.centerIn: parent
        width: root.size
        height: root.size
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: root.glyph
        color: root.color
        font.family: IconSet.family
        font.pixelSize: Math.max(1, Math.round(root.size))
        // Never bold, italic or spaced by an inherited font: the glyph is the whole icon.
        font.weight: Font.Normal
        font.italic: false
        font.letterSpacing: 0
        font.kerning: false
        textFormat: Text.PlainText
        renderType: Text.QtRendering
        transform: Scale {
            origin.x: root.size / 2
            xScale: root.mirrored ? -1 : 1
        }
    }
}
