import QtQuick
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

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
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
            objectName: bar.lastStep ? "activateButton" : "wizardNextButton"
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
