import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen
import "../icons"
import ".." as Shared

// A page with the app's top bar: an optional back or close button, the title, the page's own
// actions, and the shared toolbar actions (refresh, theme, language, page information, data
// deletion, sign-out) when the page carries them. The content goes in as the page's children.
Page {
    id: root

    // The title in the bar (Page.title).
    // Run by the back button; without one the bar shows none.
    property var backAction: null
    property string backIcon: "arrow_back"
    property string backLabel: "Retour"
    // The shared toolbar actions, with the page's information text and its own reload.
    property bool showGlobalActions: false
    property string pageInfo: ""
    property var refreshAction: null
    // The bar's look: the theme's surface with a divider, or a colour of its own (accent, black).
    property color barColor: ThemeConfig.current.surface
    property color barForeground: ThemeConfig.current.appBarForeground
    property bool barDivider: true
    property int barHeight: 64
    property int titleSize: ThemeConfig.current.appBarTitleSize
    property int titleWeight: ThemeConfig.current.appBarTitleWeight
    // Items placed at the end of the bar, before the shared actions.
    property alias barActions: trailing.data
    property alias bar: topBar
    // Names for tests and UI automation.
    property string backName: "appPageBack"
    property string titleName: "appPageTitle"

    background: Rectangle { color: ThemeConfig.current.background }

    header: ToolBar {
        id: topBar
        objectName: "appPageBar"
        implicitHeight: root.barHeight
        Material.elevation: 0
        Material.foreground: root.barForeground
        background: Rectangle {
            color: root.barColor
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                visible: root.barDivider
                color: ThemeConfig.current.border
            }
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: typeof root.backAction === "function" ? ThemeConfig.spacing.xs : ThemeConfig.spacing.xl
            anchors.rightMargin: ThemeConfig.spacing.sm
            spacing: ThemeConfig.spacing.sm

            ToolButton {
                objectName: root.backName
                visible: typeof root.backAction === "function"
                Accessible.name: root.backLabel
                ToolTip.text: root.backLabel
                ToolTip.visible: hovered
                ToolTip.delay: 600
                onClicked: {
                    const action = root.backAction
                    action()
                }
                contentItem: Item {
                    implicitWidth: 24
                    implicitHeight: 24
                    AppIcon { anchors.centerIn: parent; name: root.backIcon; size: 24; color: root.barForeground }
                }
            }
            Label {
                textFormat: Text.PlainText
                objectName: root.titleName
                Layout.fillWidth: true
                text: root.title
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                color: root.barForeground
                font.pixelSize: root.titleSize
                font.weight: root.titleWeight
            }
            RowLayout {
                id: trailing
                spacing: ThemeConfig.spacing.sm
            }
            Shared.GlobalAppActions {
                visible: root.showGlobalActions
                pageInfo: root.pageInfo
                refreshAction: root.refreshAction
                iconColor: root.barForeground
            }
        }
    }
}
