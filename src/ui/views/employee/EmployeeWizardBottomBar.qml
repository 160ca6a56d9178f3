import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// The wizard's bottom bar: the stage text while a submission runs, "Retour" from the second
// step on, and "Suivant", or on the last step the confirmation once the box is ticked.
Rectangle {
    id: root

    property int currentStep: 0
    property int lastStep: 0
    property bool isCertified: false
    property bool isSubmitting: false
    property string progressMessage: ""
    property color accent: ThemeConfig.palette.indigo
    property string confirmLabel: ""
    property color confirmColor: ThemeConfig.palette.indigo
    property var nextAction: null
    property var backAction: null
    property var confirmAction: null

    implicitHeight: column.implicitHeight + 2 * ThemeConfig.spacing.md
    color: ThemeConfig.current.dark ? EmployeePalette.pageDark : EmployeePalette.pageLight

    Rectangle {
        width: parent.width
        height: 1
        color: ThemeConfig.palette.softShadow
    }

    function run(action) {
        if (typeof action === "function")
            action()
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: ThemeConfig.spacing.md
        spacing: ThemeConfig.spacing.sm

        Label {
            objectName: "wizardProgressMessage"
            visible: root.isSubmitting
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: root.progressMessage
            color: root.accent
            font.bold: true
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: ThemeConfig.spacing.md
            AppButton {
                objectName: "wizardBack"
                visible: root.currentStep >= 1
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                type: AppButton.Outlined
                color: root.accent
                label: "Retour"
                pressAction: () => root.run(root.backAction)
            }
            AppButton {
                objectName: "wizardNext"
                visible: root.currentStep < root.lastStep
                Layout.fillWidth: true
                Layout.preferredWidth: 2
                label: "Suivant"
                iconName: "arrow_forward"
                isLoading: root.isSubmitting
                pressAction: () => root.run(root.nextAction)
            }
            Label {
                objectName: "wizardValidateHint"
                visible: root.currentStep >= root.lastStep && !root.isCertified
                Layout.fillWidth: true
                Layout.preferredWidth: 2
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: "Valider les informations"
                color: root.accent
                font.bold: true
            }
            AppButton {
                objectName: "wizardConfirm"
                visible: root.currentStep >= root.lastStep && root.isCertified
                Layout.fillWidth: true
                Layout.preferredWidth: 2
                label: root.confirmLabel
                iconName: "check"
                color: root.confirmColor
                isLoading: root.isSubmitting
                pressAction: () => root.run(root.confirmAction)
            }
        }
    }
}
