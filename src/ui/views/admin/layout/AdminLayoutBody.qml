import QtQuick
import QtQuick.Layouts
import Zorlen

// The four administrator pages, all built at once and kept alive, with the bottom bar under them.
ColumnLayout {
    id: body
    objectName: "adminLayoutBody"

    required property AdminNavController nav
    property bool wide: false
    /// The layout's controllers by name; each page receives those its entry lists.
    property var controllers: ({})

    function pageProperties(names) {
        const properties = {}
        for (const name of names)
            properties[name] = body.controllers[name]
        return properties
    }

    spacing: 0

    StackLayout {
        id: pages
        objectName: "adminPages"
        Layout.fillWidth: true
        Layout.fillHeight: true
        currentIndex: body.nav.currentIndex

        Repeater {
            model: body.nav.pages

            Loader {
                id: pageLoader
                required property var modelData
                required property int index
                objectName: "adminPageLoader" + index

                // A page whose view is not written yet shows its title on a plain page.
                function showPlainPage() {
                    setSource(Qt.resolvedUrl("AdminPlainPage.qml"),
                              { titleKey: pageLoader.modelData.titleKey, infoKey: pageLoader.modelData.infoKey })
                }

                Component.onCompleted: {
                    if (pageLoader.modelData.source !== "")
                        setSource(pageLoader.modelData.source, body.pageProperties(pageLoader.modelData.controllers))
                    else
                        pageLoader.showPlainPage()
                }
                onStatusChanged: {
                    if (status === Loader.Error)
                        pageLoader.showPlainPage()
                }
            }
        }
    }

    AdminBottomBar {
        Layout.fillWidth: true
        nav: body.nav
        wide: body.wide
    }
}
