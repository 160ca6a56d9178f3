pragma Singleton
import QtQuick
import Zorlen

// The dashboard's palette: each role's dark value in a dark theme, its light value otherwise.
QtObject {
    readonly property bool isDark: ThemeConfig.current.dark
    readonly property color bgDeep: isDark ? "#0D0F1A" : "#F8FAFC"
    readonly property color bgCard: isDark ? "#151826" : "#FFFFFF"
    readonly property color bgPanel: isDark ? "#1A1D2E" : "#F1F5F9"
    readonly property color border: isDark ? "#252840" : Qt.rgba(0.5, 0.5, 0.5, 0.15)
    readonly property color textPrimary: isDark ? "#FFFFFF" : "#1E293B"
    readonly property color textSub: isDark ? "#9CA3AF" : "#475569"
    readonly property color textMuted: isDark ? "#6B7280" : "#64748B"
    readonly property color neonBlue: isDark ? "#3B82F6" : "#2563EB"
    readonly property color neonVio: isDark ? "#8B5CF6" : "#7C3AED"
    readonly property color neonGreen: isDark ? "#10B981" : "#059669"
    readonly property color neonPink: isDark ? "#F472B6" : "#DB2777"
    readonly property color neonRed: isDark ? "#EF4444" : "#DC2626"
    readonly property color neonAmber: isDark ? "#F59E0B" : "#D97706"
    readonly property color indigo: "#6366F1"
    // Dims the page under a sheet.
    readonly property color scrim: Qt.rgba(0, 0, 0, 0.45)
    // The workflow card's indigo band, deep to bright.
    readonly property color workflowStart: "#312E81"
    readonly property color workflowEnd: "#6366F1"

    // A colour role named by the controller's rules.
    function role(name: string): color {
        switch (name) {
        case "neonBlue": return neonBlue
        case "neonVio": return neonVio
        case "neonGreen": return neonGreen
        case "neonPink": return neonPink
        case "neonRed": return neonRed
        case "neonAmber": return neonAmber
        case "textMuted": return textMuted
        case "textSub": return textSub
        case "indigo": return indigo
        default: return textPrimary
        }
    }

    // The colour at the given opacity.
    function tint(base: color, opacity: real): color {
        return Qt.rgba(base.r, base.g, base.b, opacity)
    }
}
