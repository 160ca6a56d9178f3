pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// The new-rental wizard: the step header, the current step, the bottom bar and, over all of it,
// the overlay of the guarantee uploads. Every value lives in the controller.
AppPage {
    id: page
    objectName: "newLocationForm"

    required property LocationFormController controller

    title: "Nouveau Contrat"
    titleName: "newLocationTitle"
    barForeground: ThemeConfig.palette.white
    barDivider: false
    backName: "newLocationClose"
    backIcon: "close"
    backLabel: "Fermer"
    backAction: () => Navigator.back()
    bar.background: Rectangle {
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: ThemeConfig.palette.indigo }
            GradientStop { position: 1; color: ThemeConfig.palette.violet }
        }
    }

    background: Rectangle { color: ThemeConfig.current.background }

    // The view of a step; any other value gives an empty view.
    function _buildStepContent(step) {
        switch (step) {
        case 0: return clientStep
        case 1: return dateStep
        case 2: return carStep
        case 3: return financeStep
        case 4: return recapStep
        }
        return emptyStep
    }

    Component { id: clientStep; ClientStep { controller: page.controller } }
    Component { id: dateStep; DateStep { controller: page.controller } }
    Component { id: carStep; CarStep { controller: page.controller } }
    Component { id: financeStep; FinanceStep { controller: page.controller } }
    Component { id: recapStep; RecapStep { controller: page.controller } }
    Component { id: emptyStep; Item {} }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        StepperHeader {
            Layout.fillWidth: true
            currentStep: page.controller.currentStep
            onStepTapped: (index) => page.controller.goToStep(index)
        }
        Item { Layout.preferredHeight: 8 }
        PageTransitionSwitcher {
            Layout.fillWidth: true
            Layout.fillHeight: true
            key: page.controller.currentStep
            view: page._buildStepContent(page.controller.currentStep)
        }
        BottomNavBar {
            Layout.fillWidth: true
            controller: page.controller
        }
    }

    AppUploadOverlay {
        objectName: "guaranteeUploadOverlay"
        parent: Overlay.overlay
        progress: page.controller.uploadProgress
        label: page.controller.uploadStatus
    }

    PostActivationDialog {
        controller: page.controller
    }
}
