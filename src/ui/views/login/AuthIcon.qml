import QtQuick
import Zorlen

// Line icons of the sign-in and registration screens, drawn on a 24 x 24 grid.
Item {
    id: root

    property string name: ""
    property real size: 24
    property color color: "#64748B"
    property real strokeWidth: 2
    // Arrows point the other way when the layout is mirrored.
    readonly property bool mirrored: LayoutMirroring.enabled && (name === "arrow_forward" || name === "arrow_back")

    readonly property var paths: ({
        "business": "M4 20V6h9v14M13 10h7v10M2.5 20h19M7 9.5h1M9.5 9.5h1M7 13h1M9.5 13h1M7 16.5h1M9.5 16.5h1M16 13.5h1M16 16.5h1",
        "person": "M16 8a4 4 0 1 1-8 0a4 4 0 1 1 8 0M4.5 20c1-4 4-5.5 7.5-5.5s6.5 1.5 7.5 5.5",
        "lock": "M6 11h12v9H6zM8.5 11V8a3.5 3.5 0 0 1 7 0v3",
        "visibility": "M2.5 12c2.5-4.5 6-6.5 9.5-6.5s7 2 9.5 6.5c-2.5 4.5-6 6.5-9.5 6.5s-7-2-9.5-6.5zM15 12a3 3 0 1 1-6 0a3 3 0 1 1 6 0",
        "visibility_off": "M2.5 12c2.5-4.5 6-6.5 9.5-6.5s7 2 9.5 6.5c-2.5 4.5-6 6.5-9.5 6.5s-7-2-9.5-6.5zM15 12a3 3 0 1 1-6 0a3 3 0 1 1 6 0M4 4l16 16",
        "settings": "M12 8.5a3.5 3.5 0 1 1 0 7a3.5 3.5 0 1 1 0-7M12 2.5v3M12 18.5v3M2.5 12h3M18.5 12h3M5.3 5.3l2.1 2.1M16.6 16.6l2.1 2.1M5.3 18.7l2.1-2.1M16.6 7.4l2.1-2.1",
        "server": "M4 4h16v6H4zM4 14h16v6H4zM7.5 7h.5M7.5 17h.5",
        "computer": "M3.5 5h17v11h-17zM9 20h6M12 16v4",
        "rocket": "M12 3c3.5 2 5 5.5 5 9.5l-2 3.5H9l-2-3.5C7 8.5 8.5 5 12 3zM13.5 10a1.5 1.5 0 1 1-3 0a1.5 1.5 0 1 1 3 0M9 16l-2.5 3.5M15 16l2.5 3.5M12 16v5",
        "arrow_forward": "M5 12h14M13 6l6 6l-6 6",
        "arrow_back": "M19 12H5M11 6l-6 6l6 6",
        "error": "M21 12a9 9 0 1 1-18 0a9 9 0 1 1 18 0M12 7.5v5.5M12 16.2v.3",
        "car": "M5 16.5v-4.5l2-5h10l2 5v4.5zM3.5 12h17M7 16.5v2.5M17 16.5v2.5M7.5 14.2h.5M16 14.2h.5",
        "document": "M6 3h8l4 4v14H6zM14 3v4h4M9 12.5h6M9 16h6",
        "chart": "M4 20h16M6 16v-4M10 16V8M14 16v-6M18 16V5",
        "phone": "M6.5 4h3l1.5 4l-2 1.5c1 2.2 2.8 4 5 5l1.5-2l4 1.5v3c0 1-1 2-2 2C11 19 5 13 4.5 6c0-1 1-2 2-2z",
        "email": "M3.5 6h17v12h-17zM3.5 6.5l8.5 6.5l8.5-6.5",
        "place": "M12 21s-6.5-6-6.5-11a6.5 6.5 0 0 1 13 0c0 5-6.5 11-6.5 11zM14.5 10a2.5 2.5 0 1 1-5 0a2.5 2.5 0 1 1 5 0",
        "badge": "M4 6h16v13H4zM8 11a1.8 1.8 0 1 1 0 .1M6 16c.5-1.5 1.5-2 2-2s1.5.5 2 2M13 10h4M13 13h4",
        "receipt": "M6 3h12v18l-3-2l-3 2l-3-2l-3 2zM9 8h6M9 12h6M9 16h3"
    })

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    SvgPathIcon {
        anchors.centerIn: parent
        width: root.size
        height: root.size
        pathData: root.paths[root.name] || ""
        color: root.color
        strokeWidth: root.strokeWidth
        mirrored: root.mirrored
    }
}
