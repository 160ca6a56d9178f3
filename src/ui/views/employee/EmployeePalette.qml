pragma Singleton
import QtQuick

// Colours of the employee screens that the shared palette does not carry.
QtObject {
    readonly property color pageDark: "#0F172A"
    readonly property color pageLight: "#F8FAFC"
    readonly property color blue: "#3B82F6"
    readonly property color blueGrey: "#607D8B"
    readonly property color emerald: "#10B981"
    readonly property color emeraldDark: "#059669"
    readonly property color headerDark: "#1E293B"
    readonly property color slateText: "#64748B"
}
