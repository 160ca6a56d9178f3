import QtQuick
import Zorlen

// Line icons of the administrator shell (bar, toolbar, offline screen) on a 24 x 24 grid.
Item {
    id: root

    property string name: ""
    property real size: 24
    property color color: "#64748B"
    property real strokeWidth: 2
    // Directional glyphs turn round in right-to-left layouts.
    readonly property bool mirrored: LayoutMirroring.enabled && name === "logout"

    readonly property var paths: ({
        "dashboard": "M4 4h7v9H4zM13 4h7v5h-7zM13 11h7v9h-7zM4 15h7v5H4z",
        "assignment": "M6 5h12v16H6zM9.5 3h5v4h-5zM9 11h6M9 14.5h6M9 18h3.5",
        "account_balance_wallet": "M4 8h16v12H4zM4 8l11-4l1.5 4M14 12h6v4h-6zM16.7 14h.3",
        "admin_panel_settings": "M12 3l8 3v5.5c0 4.8-3.4 8.4-8 9.5c-4.6-1.1-8-4.7-8-9.5V6zM8.5 12l2.5 2.5l4.5-4.5",
        "refresh": "M19 12a7 7 0 1 1-2-4.9M19 4.5v3.5h-3.5",
        "light_mode": "M16 12a4 4 0 1 1-8 0a4 4 0 1 1 8 0M12 2.5v2M12 19.5v2M2.5 12h2M19.5 12h2M5.3 5.3l1.4 1.4M17.3 17.3l1.4 1.4M5.3 18.7l1.4-1.4M17.3 6.7l1.4-1.4",
        "dark_mode": "M19.5 14.5A8 8 0 1 1 9.5 4.5a6.3 6.3 0 0 0 10 10z",
        "language": "M21 12a9 9 0 1 1-18 0a9 9 0 1 1 18 0M3.5 12h17M12 3c2.4 2.6 3.5 5.6 3.5 9s-1.1 6.4-3.5 9M12 3c-2.4 2.6-3.5 5.6-3.5 9s1.1 6.4 3.5 9",
        "info": "M21 12a9 9 0 1 1-18 0a9 9 0 1 1 18 0M12 11v6M12 7.7v.3",
        "privacy_tip": "M12 3l8 3v5.5c0 4.8-3.4 8.4-8 9.5c-4.6-1.1-8-4.7-8-9.5V6zM12 11v5M12 7.8v.3",
        "logout": "M10 4H5v16h5M15 8l4 4l-4 4M19 12H9.5",
        "cloud_off": "M9 6.6A6 6 0 0 1 18 10.5a3.8 3.8 0 0 1 2 6.8M16 18H7a4.5 4.5 0 0 1-1.3-8.8M3.5 3.5l17 17",
        "dns": "M4 4h16v6H4zM4 14h16v6H4zM7.5 7h.5M7.5 17h.5",
        "computer": "M4 5h16v11H4zM2.5 19.5h19",
        "connector": "M8 3v4M16 3v4M5.5 7h5v4.5a2.5 2.5 0 0 1-5 0zM13.5 7h5v4.5a2.5 2.5 0 0 1-5 0zM8 14v7M16 14v7"
    })

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    visible: name !== ""

    SvgPathIcon {
        anchors.fill: parent
        pathData: root.paths[root.name] || ""
        color: root.color
        strokeWidth: root.strokeWidth
        mirrored: root.mirrored
    }
}
