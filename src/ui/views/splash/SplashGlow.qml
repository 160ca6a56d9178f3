import QtQuick
import Qt5Compat.GraphicalEffects

// The soft glow around the splash logo.
RectangularGlow {
    glowRadius: 20
    spread: 0.25
    cornerRadius: width / 2 + glowRadius
}
