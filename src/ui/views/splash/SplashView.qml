pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// First page of every run: the brand for three seconds, then the page that suits the session.
Page {
    id: page
    objectName: "splashView"
    // Registered by the route's binding and handed over when the page is created.
    required property SplashController controller
    readonly property var theme: ThemeConfig.current

    background: Rectangle { color: page.theme.surface }

    // Particles and effects come after the first frame, so that the page shows at once.
    property bool decorated: false
    Connections {
        target: page.Window.window
        enabled: !page.decorated
        function onFrameSwapped() { page.decorated = true }
    }

    // Gradient and particles behind everything.
    Item {
        id: backdropLayer
        anchors.fill: parent
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        // A vertical gradient turned by 45 degrees runs from the top-left to the bottom-right corner;
        // plain rectangles keep it visible on the software renderer too.
        Item {
            anchors.fill: parent
            clip: true
            Rectangle {
                readonly property real diagonal: Math.sqrt(parent.width * parent.width + parent.height * parent.height)
                width: diagonal
                height: diagonal
                anchors.centerIn: parent
                rotation: -45
                gradient: Gradient {
                    GradientStop { position: 0.0; color: Qt.rgba(page.theme.primary.r, page.theme.primary.g, page.theme.primary.b, 0.4) }
                    GradientStop { position: 0.5; color: page.theme.surface }
                    GradientStop { position: 1.0; color: Qt.rgba(page.theme.secondary.r, page.theme.secondary.g, page.theme.secondary.b, 0.3) }
                }
            }
        }
        Item {
            anchors.fill: parent
            Repeater {
                // None until the first frame is out.
                model: page.decorated ? 15 : 0
                delegate: FloatingParticle {
                    required property int index
                    objectName: "splashParticle"
                    tint: index % 2 === 0 ? page.theme.primary : page.theme.secondary
                }
            }
        }
    }

    Item {
        id: column
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        readonly property real contentHeight: logo.height + 30 + brand.height + 40 + card.height + credit.height + 40
        readonly property real freeSpace: Math.max(0, height - contentHeight)

        // Pulse logo: grows in with an elastic bounce, then breathes between 100 % and 110 %.
        Item {
            id: logo
            objectName: "splashLogo"
            width: 140
            height: 140
            anchors.horizontalCenter: parent.horizontalCenter
            y: column.freeSpace * 3 / 7

            Item {
                id: pulse
                anchors.fill: parent
                SequentialAnimation on scale {
                    loops: Animation.Infinite
                    running: true
                    NumberAnimation { from: 1.0; to: 1.1; duration: 2000; easing.type: Easing.InOutQuad }
                    NumberAnimation { from: 1.1; to: 1.0; duration: 2000; easing.type: Easing.InOutQuad }
                }

                // Loaded by address: the effects module is only read once it is wanted.
                Loader {
                    id: glow
                    anchors.fill: circle
                    active: page.decorated && GraphicsInfo.api !== GraphicsInfo.Software
                    asynchronous: true
                    source: "SplashGlow.qml"
                    Binding { target: glow.item; property: "color"; when: glow.status === Loader.Ready
                        value: Qt.rgba(page.theme.primary.r, page.theme.primary.g, page.theme.primary.b, 0.2) }
                    Binding { target: glow.item; property: "scale"; when: glow.status === Loader.Ready; value: circle.scale }
                }
                Rectangle {
                    id: circle
                    anchors.fill: parent
                    radius: width / 2
                    color: ThemeConfig.palette.white
                    border.width: GraphicsInfo.api === GraphicsInfo.Software ? 6 : 0
                    border.color: Qt.rgba(page.theme.primary.r, page.theme.primary.g, page.theme.primary.b, 0.2)
                    NumberAnimation on scale { from: 0; to: 1; duration: 1000; easing.type: Easing.OutElastic; running: true }
                    Image {
                        anchors.fill: parent
                        anchors.margins: 15
                        source: "qrc:/zorlen/assets/logo.png"
                        // Decoded off the first frame: the circle grows in from nothing anyway.
                        asynchronous: true
                        sourceSize.width: 220
                        sourceSize.height: 220
                        fillMode: Image.PreserveAspectFit
                        smooth: true
                    }
                }
            }
        }

        // Brand line: the letters rise and fall in turn, once.
        Item {
            id: brand
            objectName: "splashBrand"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: logo.bottom
            anchors.topMargin: 30
            width: parent.width
            height: 70
            // Latin letters keep their order in Arabic too.
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true

            // The shadow is a faint copy 4 pixels lower that waves with the letters.
            Repeater {
                model: 2
                delegate: Row {
                    id: letters
                    required property int index
                    readonly property bool isShadow: index === 0
                    anchors.centerIn: parent
                    anchors.verticalCenterOffset: isShadow ? 4 : 0
                    scale: Math.min(1, brand.parent.width / Math.max(1, implicitWidth))
                    spacing: 0
                    Repeater {
                        model: "ZORLEN TECH".split("")
                        delegate: Text {
                            id: letter
                            textFormat: Text.PlainText
                            required property string modelData
                            required property int index
                            text: modelData
                            color: letters.isShadow ? ThemeConfig.palette.shadow : page.theme.primary
                            font.family: "Outfit"
                            font.pixelSize: ThemeConfig.fontSize.brand
                            font.weight: Font.Black
                            font.letterSpacing: 4
                            SequentialAnimation on y {
                                running: true
                                PauseAnimation { duration: letter.index * 200 }
                                NumberAnimation { from: 0; to: -12; duration: 100; easing.type: Easing.OutQuad }
                                NumberAnimation { from: -12; to: 0; duration: 100; easing.type: Easing.InQuad }
                            }
                        }
                    }
                }
            }
        }

        // Frosted card: the backdrop blurred behind a faint surface fill.
        Item {
            id: card
            objectName: "splashCard"
            anchors.top: brand.bottom
            anchors.topMargin: 40
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width
            height: cardContent.implicitHeight + 60

            // The blur needs the GPU: on the software renderer only the frosted fill shows.
            Loader {
                id: blur
                anchors.fill: parent
                active: page.decorated && GraphicsInfo.api !== GraphicsInfo.Software
                asynchronous: true
                source: "SplashBlur.qml"
                Binding { target: blur.item; property: "backdrop"; when: blur.status === Loader.Ready; value: backdropLayer }
                Binding { target: blur.item; property: "sourceRect"; when: blur.status === Loader.Ready
                    value: Qt.rect(column.x + card.x, column.y + card.y, card.width, card.height) }
                Binding { target: blur.item; property: "cornerRadius"; when: blur.status === Loader.Ready; value: 30 }
            }
            Rectangle {
                anchors.fill: parent
                radius: 30
                color: Qt.rgba(page.theme.surface.r, page.theme.surface.g, page.theme.surface.b, 0.1)
                border.width: 1.5
                border.color: Qt.rgba(page.theme.text.r, page.theme.text.g, page.theme.text.b, 0.1)
            }

            ColumnLayout {
                id: cardContent
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                anchors.topMargin: 30
                anchors.bottomMargin: 30
                spacing: 0

                TypewriterText {
                    objectName: "splashSlogan"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 60
                    texts: [qsTr("splash_slogan")]
                    charMs: 80
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: page.theme.primary
                    font.family: "Outfit"
                    font.pixelSize: ThemeConfig.fontSize.slogan
                    font.weight: Font.Bold
                    font.letterSpacing: 0.5
                }
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 25
                    Layout.bottomMargin: 25
                    width: 40
                    height: 3
                    radius: 10
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: page.theme.primary }
                        GradientStop { position: 1; color: page.theme.secondary }
                    }
                }
                TypewriterText {
                    objectName: "splashPhrases"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 90
                    texts: [qsTr("splash_power"), qsTr("splash_trusted"), qsTr("splash_advanced")]
                    charMs: 50
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignTop
                    wrapMode: Text.Wrap
                    lineHeight: 1.5
                    color: Qt.rgba(page.theme.text.r, page.theme.text.g, page.theme.text.b, 0.8)
                    font.family: "Tajawal"
                    font.pixelSize: ThemeConfig.fontSize.large
                    font.weight: Font.DemiBold
                }
            }
        }

        Text {
            textFormat: Text.PlainText
            id: credit
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20
            anchors.horizontalCenter: parent.horizontalCenter
            text: "ZORLEN TECH · Location de voitures"
            opacity: 0.6
            color: page.theme.text
            font.pixelSize: ThemeConfig.fontSize.caption
            font.weight: Font.Light
            font.letterSpacing: 1.5
        }
    }
}
