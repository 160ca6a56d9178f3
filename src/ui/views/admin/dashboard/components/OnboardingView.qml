pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// The two setup steps (company profile, first car) shown until both are done.
Item {
    id: view
    objectName: "onboardingView"
    required property DashboardController controller
    readonly property bool companyDone: view.controller.companyDone
    readonly property bool carDone: view.controller.carDone
    readonly property bool twoPane: view.controller.isTwoPaneOnboarding(view.width)
    implicitHeight: card.height + 48

    // Two glows overlapping the card's corners: blue at the top right, violet at the bottom left.
    DashboardOrb {
        objectName: "onboardingGlowBlue"
        color: DashboardTheme.neonBlue
        diameter: 220
        x: card.x + card.width - diameter * 0.6
        y: card.y - diameter * 0.4
    }
    DashboardOrb {
        objectName: "onboardingGlowViolet"
        color: DashboardTheme.neonVio
        diameter: 220
        x: card.x - diameter * 0.4
        y: card.y + card.height - diameter * 0.6
    }

    AppGlassCard {
        id: card
        objectName: view.twoPane ? "onboardingTwoPane" : "onboardingOneColumn"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 24
        width: Math.min(view.width - 48, view.twoPane ? 1000 : 500)
        height: layout.implicitHeight + 48
        insets: 0
        borderRadius: 32
        blur: 25

        GridLayout {
            id: layout
            x: 24; y: 24
            width: card.width - 48
            columns: view.twoPane ? 2 : 1
            columnSpacing: 32
            rowSpacing: 16

            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 4
                Layout.alignment: Qt.AlignTop
                spacing: 12
                Label {
                    Layout.alignment: view.twoPane ? Qt.AlignLeft : Qt.AlignHCenter
                    textFormat: Text.PlainText
                    text: view.twoPane ? "✨" : "🚀"
                    font.pixelSize: 32
                }
                Label {
                    objectName: "onboardingWelcome"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: qsTr("welcome_to_system")
                    wrapMode: Text.Wrap
                    horizontalAlignment: view.twoPane ? Text.AlignLeft : Text.AlignHCenter
                    font.pixelSize: 24
                    font.weight: Font.Black
                    color: DashboardTheme.textPrimary
                }
                Label {
                    visible: view.twoPane
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: qsTr("onboarding_description")
                    wrapMode: Text.Wrap
                    color: DashboardTheme.textMuted
                }
                RowLayout {
                    visible: view.twoPane
                    Label {
                        objectName: "onboardingPercent"
                        textFormat: Text.PlainText
                        text: view.controller.onboardingPercent(view.companyDone, view.carDone)
                        font.pixelSize: 28
                        font.bold: true
                        color: DashboardTheme.neonBlue
                    }
                    Label { textFormat: Text.PlainText; text: qsTr("completed"); color: DashboardTheme.textMuted }
                }
                ProgressBar {
                    visible: view.twoPane
                    Layout.fillWidth: true
                    value: view.controller.onboardingFraction(view.companyDone, view.carDone)
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 5
                spacing: 12
                Label {
                    visible: view.twoPane
                    textFormat: Text.PlainText
                    text: qsTr("getting_started").toUpperCase()
                    font.pixelSize: 11
                    font.letterSpacing: 1.5
                    color: DashboardTheme.neonBlue
                }
                Repeater {
                    model: [
                        { step: 1, title: "step_1_company", desc: "step_1_company_desc", icon: "business" },
                        { step: 2, title: "step_2_car", desc: "step_2_car_desc", icon: "car" }
                    ]
                    delegate: ItemDelegate {
                        id: stepItem
                        focusPolicy: Qt.StrongFocus
                        required property var modelData
                        readonly property string state: view.controller.stepState(stepItem.modelData.step, view.companyDone, view.carDone)
                        readonly property color accent: stepItem.state === "done" ? DashboardTheme.neonGreen
                                                       : stepItem.state === "active" ? DashboardTheme.neonBlue : DashboardTheme.textMuted
                        objectName: "onboardingStep" + stepItem.modelData.step
                        Layout.fillWidth: true
                        padding: 20
                        scale: stepItem.state === "active" ? 1.02 : 1
                        Behavior on scale { NumberAnimation { duration: 300 } }
                        Accessible.name: qsTr(stepItem.modelData.title)
                        onClicked: if (stepItem.state !== "done") view.controller.runOnboardingStep(stepItem.modelData.step)
                        // Taps reach the step itself: the card has no action of its own.
                        background: AppGlassCard {
                            objectName: "onboardingStepCard"
                            insets: 20
                            borderRadius: 20
                            blur: 10
                            color: stepItem.state === "done" ? DashboardTheme.neonGreen
                                 : stepItem.state === "active" ? DashboardTheme.neonBlue : "transparent"
                        }
                        contentItem: RowLayout {
                            spacing: 14
                            Rectangle {
                                implicitWidth: 40; implicitHeight: 40; radius: 20
                                color: DashboardTheme.tint(stepItem.accent, 0.15)
                                AppIcon {
                                    anchors.centerIn: parent
                                    name: stepItem.state === "done" ? "check" : stepItem.modelData.icon
                                    size: 20
                                    color: stepItem.accent
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    objectName: "onboardingStepTitle"
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    text: qsTr(stepItem.modelData.title)
                                    wrapMode: Text.Wrap
                                    font.bold: true
                                    font.strikeout: stepItem.state === "done"
                                    color: stepItem.state === "done" ? DashboardTheme.textSub : DashboardTheme.textPrimary
                                }
                                Label {
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    text: qsTr(stepItem.modelData.desc)
                                    wrapMode: Text.Wrap
                                    font.pixelSize: 11
                                    color: DashboardTheme.textMuted
                                }
                            }
                            AppButton {
                                objectName: "onboardingAdd" + stepItem.modelData.step
                                visible: stepItem.state === "active"
                                label: qsTr("add")
                                pressAction: function() { view.controller.runOnboardingStep(stepItem.modelData.step) }
                            }
                            AppIcon {
                                objectName: "onboardingMark" + stepItem.modelData.step
                                visible: stepItem.state !== "active"
                                name: stepItem.state === "done" ? "check_circle" : "lock"
                                size: 20
                                color: stepItem.accent
                            }
                        }
                    }
                }
            }
        }
    }
}
