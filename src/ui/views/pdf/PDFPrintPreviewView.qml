pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zorlen
import "../../widgets/icons"

// Every printed document: its pages one under the other, print, save under its file name, close.
AppPage {
    id: root
    objectName: "pdfPreviewPage"

    // Registered by the route's binding; it reads the route's map when the page is built.
    required property PdfPreviewController controller

    title: root.controller.title
    barColor: ThemeConfig.current.primary
    barForeground: ThemeConfig.palette.white
    barDivider: false
    backAction: () => Navigator.back()
    backName: "pdfPreviewBack"
    titleName: "pdfPreviewTitle"

    component BarAction: ToolButton {
        id: action
        property string iconName
        property string label
        visible: root.controller.hasDocument
        Accessible.name: label
        ToolTip.text: label
        ToolTip.visible: hovered
        ToolTip.delay: 600
        contentItem: Item {
            implicitWidth: 24
            implicitHeight: 24
            AppIcon { anchors.centerIn: parent; name: action.iconName; size: 22; color: ThemeConfig.palette.white }
        }
    }

    barActions: [
        BarAction {
            objectName: "pdfPreviewPrint"
            iconName: "print"
            label: "Imprimer"
            onClicked: root.controller.print()
        },
        BarAction {
            objectName: "pdfPreviewShare"
            iconName: "share"
            label: "Partager"
            onClicked: root.controller.share()
        },
        BarAction {
            objectName: "pdfPreviewClose"
            iconName: "close"
            label: "Fermer"
            onClicked: Navigator.back()
        }
    ]

    AppEmptyState {
        objectName: "pdfPreviewMissing"
        anchors.fill: parent
        visible: !root.controller.hasDocument
        iconName: "error"
        title: "Erreur: Document non généré"
    }

    ListView {
        id: pages
        objectName: "pdfPreviewPages"
        anchors.fill: parent
        visible: root.controller.hasDocument
        clip: true
        topMargin: ThemeConfig.spacing.lg
        bottomMargin: ThemeConfig.spacing.lg
        spacing: ThemeConfig.spacing.lg
        model: root.controller.pageCount
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        delegate: Item {
            id: slot
            required property int index
            width: pages.width
            height: page.height

            Rectangle {
                anchors.fill: page
                anchors.margins: -1
                color: ThemeConfig.current.border
            }
            PdfPageItem {
                id: page
                objectName: "pdfPreviewPageImage"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(slot.width - 2 * ThemeConfig.spacing.lg, root.controller.maxPageWidth)
                height: implicitHeight
                preview: root.controller
                page: slot.index
            }
        }
    }

    Keys.onEscapePressed: Navigator.back()
    Component.onCompleted: {
        root.controller.open(Navigator.arguments)
        forceActiveFocus()
    }
}
