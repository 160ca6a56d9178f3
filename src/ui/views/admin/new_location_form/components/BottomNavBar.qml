import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// "Retour" from the second step on, then "Suivant", or on the recap the activation.
Rectangle {
    id: bar
    objectName: "bottomNavBar"
    required property LocationFormController controller
    readonly property bool lastStep: bar.controller.currentStep === 4

    implicitHeight: row.implicitHeight + 24
    color: ThemeConfig.current.surface

    ColumnLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        // A contract the server made although its answer was lost: say so where the button was.
        Label {
            objectName: "recoveredContractText"
            visible: bar.lastStep && bar.controller.recoveredContractId > 0
            Layout.fillWidth: true
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: bar.controller.recoveredContractText
            color: ThemeConfig.palette.green
            font.bold: true
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            AppButton {
                objectName: "wizardBackButton"
                visible: bar.controller.currentStep > 0
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                type: AppButton.Outlined
                label: "Retour"
                iconName: "arrow_back"
                Accessible.name: "Retour"
                pressAction: () => bar.controller.previousStep()
            }
            AppButton {
                objectName: "viewRecoveredContractButton"
                visible: bar.lastStep && bar.controller.recoveredContractId > 0
                Layout.fillWidth: true
                Layout.preferredWidth: 2
                label: "Voir le contrat"
                iconName: "info"
                Accessible.name: label
                pressAction: () => bar.controller.viewRecoveredContract()
            }
            AppButton {
                objectName: bar.lastStep ? "activateButton" : "wizardNextButton"
                visible: !(bar.lastStep && bar.controller.recoveredContractId > 0)
                Layout.fillWidth: true
                Layout.preferredWidth: 2
                label: bar.lastStep ? "Activer le contrat ✅" : "Suivant"
                iconName: bar.lastStep ? "rocket" : "arrow_forward"
                Accessible.name: label
                isLoading: bar.lastStep && bar.controller.isActivating
                // The finance step always lets the user press: a mistyped amount then says which field holds it.
                enabled: bar.lastStep ? bar.controller.canProceed && !bar.controller.isActivating && !bar.controller.contractActivated
                                      : bar.controller.canProceed || bar.controller.currentStep === 3
                pressAction: () => bar.lastStep ? bar.controller.activateContract() : bar.controller.nextStep()
            }
        }
    }
}
