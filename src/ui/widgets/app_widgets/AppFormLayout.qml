import QtQuick
import QtQuick.Layouts
import Zorlen

// Lays AppFormRow children out in one column up to 900 px of width and in two above it; a row
// with `fullWidth` spans both columns.
GridLayout {
    id: root

    readonly property bool wide: ThemeConfig.isWide(width)

    Layout.fillWidth: true
    columns: wide ? 2 : 1
    columnSpacing: ThemeConfig.spacing.xl
    rowSpacing: ThemeConfig.spacing.md
}
