import QtQuick
import Zorlen

// Small line icons drawn on a 24 x 24 grid; directional ones turn round in right-to-left layouts.
Item {
    id: root

    property string name: ""
    property real size: 24
    property color color: ThemeConfig.palette.slate
    property real strokeWidth: 2
    // Arrows point the other way when the layout is mirrored.
    property bool mirrored: LayoutMirroring.enabled
                            && /^(arrow_back|arrow_forward|chevron_right|chevron_left|logout)$/.test(name)

    readonly property var paths: ({
        "search": "M17 10.5a6.5 6.5 0 1 1-13 0a6.5 6.5 0 1 1 13 0M15.5 15.5L20 20",
        "close": "M6 6L18 18M18 6L6 18",
        "check": "M5 12.5L10 17.5L19 7",
        "download": "M12 4v11M7 10.5l5 5l5-5M5 19.5h14",
        "upload": "M12 16V5M7 9.5l5-5l5 5M5 19.5h14",
        "print": "M7 8V3.5h10V8M7 17H4.5v-8.5h15V17H17M7 13.5h10v7H7zM16.5 11h.5",
        "share": "M20 6.5a2.5 2.5 0 1 1-5 0a2.5 2.5 0 1 1 5 0M9 12a2.5 2.5 0 1 1-5 0a2.5 2.5 0 1 1 5 0M20 17.5a2.5 2.5 0 1 1-5 0a2.5 2.5 0 1 1 5 0M8.7 10.8l6.6-3.2M8.7 13.2l6.6 3.2",
        "arrow_back": "M19 12H5M11 6l-6 6l6 6",
        "chevron_right": "M9.5 6l6 6l-6 6",
        "image": "M4 5h16v14H4zM4 16l5-5l4 4l3-3l4 4M16.5 9a1.5 1.5 0 1 1-3 0a1.5 1.5 0 1 1 3 0",
        "broken_image": "M4 12V5h16v6M20 15v4H4v-3M4 12l3-2l3 3l3-3l2 2M13 17l3-3l4 3",
        "error": "M21 12a9 9 0 1 1-18 0a9 9 0 1 1 18 0M12 7.5v5.5M12 16.2v.3",
        "info": "M21 12a9 9 0 1 1-18 0a9 9 0 1 1 18 0M12 11v6M12 7.7v.3",
        "pdf": "M6 3h8l4 4v14H6zM14 3v4h4M8.5 16.5v-4h1.3a1.2 1.2 0 0 1 0 2.4H8.5M12.5 12.5v4h.8a1.6 1.6 0 0 0 1.6-1.6v-.8a1.6 1.6 0 0 0-1.6-1.6z",
        "document": "M6 3h8l4 4v14H6zM14 3v4h4M9 12.5h6M9 16h6",
        "camera": "M4 8h3.5l1.5-2.5h6l1.5 2.5H20v11H4zM15.5 13a3.5 3.5 0 1 1-7 0a3.5 3.5 0 1 1 7 0",
        "person": "M16 8a4 4 0 1 1-8 0a4 4 0 1 1 8 0M4.5 20c1-4 4-5.5 7.5-5.5s6.5 1.5 7.5 5.5",
        "add": "M12 5v14M5 12h14",
        "delete": "M5 7h14M10 4h4M7 7l1 13h8l1-13M10.5 11v6M13.5 11v6",
        "edit": "M4 20l1-4.5L15.5 5l3.5 3.5L8.5 19zM13.5 7l3.5 3.5",
        "inbox": "M4 13l2.5-8h11l2.5 8v6H4zM4 13h5l1 2h4l1-2h5",
        "car": "M5 16.5v-4.5l2-5h10l2 5v4.5zM3.5 12h17M7 16.5v2.5M17 16.5v2.5M7.5 14.2h.5M16 14.2h.5",
        "visibility": "M2.5 12c2.5-4.5 6-6.5 9.5-6.5s7 2 9.5 6.5c-2.5 4.5-6 6.5-9.5 6.5s-7-2-9.5-6.5zM15 12a3 3 0 1 1-6 0a3 3 0 1 1 6 0",
        "lock": "M6 11h12v9H6zM8.5 11V8a3.5 3.5 0 0 1 7 0v3",
        "email": "M3.5 6h17v12h-17zM3.5 6.5l8.5 6.5l8.5-6.5",
        "phone": "M6.5 4h3l1.5 4l-2 1.5c1 2.2 2.8 4 5 5l1.5-2l4 1.5v3c0 1-1 2-2 2C11 19 5 13 4.5 6c0-1 1-2 2-2z",
        "calendar": "M4 6h16v14H4zM4 10h16M8 3.5v4M16 3.5v4",
        "money": "M3 7h18v10H3zM14.5 12a2.5 2.5 0 1 1-5 0a2.5 2.5 0 1 1 5 0M6 10v4M18 10v4",
        "warning": "M12 4l9 16H3zM12 10v4.5M12 17.2v.3",
        "refresh": "M19 12a7 7 0 1 1-2-4.9M19 4.5v3.5h-3.5",
        "tune": "M4 7h10M18 7h2M4 17h4M12 17h8M16 5v4M10 15v4",
        "arrow_drop_down": "M7 10l5 5l5-5z",
        "dashboard": "M4 4h7v9H4zM13 4h7v5h-7zM13 11h7v9h-7zM4 15h7v5H4z",
        "assignment": "M6 5h12v16H6zM9.5 3h5v4h-5zM9 11h6M9 14.5h6M9 18h3.5",
        "account_balance_wallet": "M4 8h16v12H4zM4 8l11-4l1.5 4M14 12h6v4h-6zM16.7 14h.3",
        "admin_panel_settings": "M12 3l8 3v5.5c0 4.8-3.4 8.4-8 9.5c-4.6-1.1-8-4.7-8-9.5V6zM8.5 12l2.5 2.5l4.5-4.5",
        "light_mode": "M16 12a4 4 0 1 1-8 0a4 4 0 1 1 8 0M12 2.5v2M12 19.5v2M2.5 12h2M19.5 12h2M5.3 5.3l1.4 1.4M17.3 17.3l1.4 1.4M5.3 18.7l1.4-1.4M17.3 6.7l1.4-1.4",
        "dark_mode": "M19.5 14.5A8 8 0 1 1 9.5 4.5a6.3 6.3 0 0 0 10 10z",
        "language": "M21 12a9 9 0 1 1-18 0a9 9 0 1 1 18 0M3.5 12h17M12 3c2.4 2.6 3.5 5.6 3.5 9s-1.1 6.4-3.5 9M12 3c-2.4 2.6-3.5 5.6-3.5 9s1.1 6.4 3.5 9",
        "privacy_tip": "M12 3l8 3v5.5c0 4.8-3.4 8.4-8 9.5c-4.6-1.1-8-4.7-8-9.5V6zM12 11v5M12 7.8v.3",
        "logout": "M10 4H5v16h5M15 8l4 4l-4 4M19 12H9.5",
        "cloud_off": "M9 6.6A6 6 0 0 1 18 10.5a3.8 3.8 0 0 1 2 6.8M16 18H7a4.5 4.5 0 0 1-1.3-8.8M3.5 3.5l17 17",
        "dns": "M4 4h16v6H4zM4 14h16v6H4zM7.5 7h.5M7.5 17h.5",
        "computer": "M4 5h16v11H4zM2.5 19.5h19",
        "connector": "M8 3v4M16 3v4M5.5 7h5v4.5a2.5 2.5 0 0 1-5 0zM13.5 7h5v4.5a2.5 2.5 0 0 1-5 0zM8 14v7M16 14v7",
        "business_center": "M3.5 8h17v11.5h-17zM9 8V5h6v3M3.5 13.5h17M10.5 12.5h3v2.5h-3z",
        "schedule": "M21 12a9 9 0 1 1-18 0a9 9 0 1 1 18 0M12 7v5l3.5 2",
        "chevron_left": "M14.5 6l-6 6l6 6",
        "business": "M4 20V6h9v14M13 10h7v10M2.5 20h19M7 9.5h1M9.5 9.5h1M7 13h1M9.5 13h1M7 16.5h1M9.5 16.5h1M16 13.5h1M16 16.5h1",
        "visibility_off": "M2.5 12c2.5-4.5 6-6.5 9.5-6.5s7 2 9.5 6.5c-2.5 4.5-6 6.5-9.5 6.5s-7-2-9.5-6.5zM15 12a3 3 0 1 1-6 0a3 3 0 1 1 6 0M4 4l16 16",
        "settings": "M18.95 10.14L21.42 10.17L21.42 13.83L18.95 13.86L18.24 15.6L19.96 17.37L17.37 19.96L15.6 18.24L13.86 18.95L13.83 21.42L10.17 21.42L10.14 18.95L8.4 18.24L6.63 19.96L4.04 17.37L5.76 15.6L5.05 13.86L2.58 13.83L2.58 10.17L5.05 10.14L5.76 8.4L4.04 6.63L6.63 4.04L8.4 5.76L10.14 5.05L10.17 2.58L13.83 2.58L13.86 5.05L15.6 5.76L17.37 4.04L19.96 6.63L18.24 8.4zM15 12a3 3 0 1 1-6 0a3 3 0 1 1 6 0",
        "server": "M4 4h16v6H4zM4 14h16v6H4zM7.5 7h.5M7.5 17h.5",
        "rocket": "M12 3c3.5 2 5 5.5 5 9.5l-2 3.5H9l-2-3.5C7 8.5 8.5 5 12 3zM13.5 10a1.5 1.5 0 1 1-3 0a1.5 1.5 0 1 1 3 0M9 16l-2.5 3.5M15 16l2.5 3.5M12 16v5",
        "arrow_forward": "M5 12h14M13 6l6 6l-6 6",
        "chart": "M4 20h16M6 16v-4M10 16V8M14 16v-6M18 16V5",
        "place": "M12 21s-6.5-6-6.5-11a6.5 6.5 0 0 1 13 0c0 5-6.5 11-6.5 11zM14.5 10a2.5 2.5 0 1 1-5 0a2.5 2.5 0 1 1 5 0",
        "badge": "M4 6h16v13H4zM8 11a1.8 1.8 0 1 1 0 .1M6 16c.5-1.5 1.5-2 2-2s1.5.5 2 2M13 10h4M13 13h4",
        "receipt": "M6 3h12v18l-3-2l-3 2l-3-2l-3 2zM9 8h6M9 12h6M9 16h3",
        "star": "M12 3l2.8 5.7l6.2.9l-4.5 4.4l1.1 6.2L12 17.3l-5.6 2.9l1.1-6.2L3 9.6l6.2-.9z",
        "grid_view": "M4 4h7v7H4zM13 4h7v7h-7zM4 13h7v7H4zM13 13h7v7h-7z",
        "table_rows": "M4 5h16v14H4zM4 10h16M4 14.5h16",
        "content_copy": "M9 9h11v11H9zM5 15H4V4h11v1",
        "build": "M14.5 4a4.5 4.5 0 0 0-4.2 6.1L4 16.4L7.6 20l6.3-6.3A4.5 4.5 0 0 0 20 9.5l-2.8 2.8l-2.5-.6l-.6-2.5L16.9 6.4A4.5 4.5 0 0 0 14.5 4z",
        "save": "M5 4h11l3 3v13H5zM8 4v5h7V4M8 20v-6h8v6",
        "key": "M11 12a4 4 0 1 1-8 0a4 4 0 1 1 8 0M11 12h10M17 12v3.5M20 12v2.5",
        "fullscreen": "M4 9V4h5M15 4h5v5M20 15v5h-5M9 20H4v-5",
        "people": "M12 8a3.5 3.5 0 1 1-7 0a3.5 3.5 0 1 1 7 0M2.5 20c.5-4 3-6 6-6s5.5 2 6 6M16 4.5a3.5 3.5 0 0 1 0 7M17.5 14c2.5.5 3.8 2.5 4 6",
        "history": "M4 12a8 8 0 1 0 2.3-5.6M4 4v4h4M12 8v4.5l3 2",
        "photo_library": "M7 3h14v14H7zM3 7v14h14M7 14l4-4l3 3l2-2l5 5"
    })
    // Drawn filled rather than stroked.
    readonly property bool filled: name === "arrow_drop_down"

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    visible: name !== ""
    // Centred at its own size, also when a button stretches the icon item as its content.
    SvgPathIcon {
        anchors.centerIn: parent
        width: root.size
        height: root.size
        pathData: root.paths[root.name] || ""
        color: root.color
        strokeWidth: root.strokeWidth
        filled: root.filled
        mirrored: root.mirrored
    }
}
