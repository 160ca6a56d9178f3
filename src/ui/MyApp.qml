import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zorlen

ApplicationWindow {
    id: window
    objectName: "appWindow"
    title: "ZORLEN TECH"
    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 480
    visible: true

    // Set by the start-up before the window is built.
    property SettingsService settings: null
    readonly property bool rtl: settings ? settings.rightToLeft : false

    // Through a Binding: the window's locale type is not visible to the QML tools.
    Binding {
        target: window
        property: "locale"
        value: Qt.locale(window.settings ? window.settings.localeName : "fr_MA")
    }
    color: ThemeConfig.current.background
    // Texts show as written: the Material style would put every button in capitals.
    font.capitalization: Font.MixedCase

    Material.theme: ThemeConfig.dark ? Material.Dark : Material.Light
    Material.primary: ThemeConfig.current.primary
    Material.accent: ThemeConfig.current.primary
    Material.background: ThemeConfig.current.background
    Material.foreground: ThemeConfig.current.text

    // Arabic lays every page out right to left; popups follow through the overlay below.
    LayoutMirroring.enabled: rtl
    LayoutMirroring.childrenInherit: true

    StackView {
        id: stack
        objectName: "navigatorStack"
        anchors.fill: parent
        focus: true

        function navPush(page, props) { return push(page, props) }
        function navReplace(page, props) { return depth > 0 ? replace(page, props) : push(page, props) }
        function navReplaceAll(page, props) {
            return depth > 0 ? replace(null, page, props) : push(page, props, StackView.Immediate)
        }
        function navPop() { pop(); return null }
        function navClear() { clear(); return null }

        pushEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Navigator.transitionMs } }
        pushExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Navigator.transitionMs } }
        popEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Navigator.transitionMs } }
        popExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Navigator.transitionMs } }
        replaceEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Navigator.transitionMs } }
        replaceExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Navigator.transitionMs } }

        Component.onCompleted: Navigator.attach(stack)
    }

    // Notifications sit in the overlay above every page, dialog and sheet. The layer covers only
    // the notifications: over a whole window it would take the wheel from every open sheet.
    ToastHost {
        id: toastLayer
        objectName: "toastLayer"
        parent: Overlay.overlay
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: Math.min(380 + 32, parent.width)
        height: toastLayer.stackHeight
        z: 1000000
        rtl: window.rtl
    }

}
