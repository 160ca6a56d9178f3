import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// The card that opens the new-rental wizard; larger in its wide form.
AbstractButton {
    id: hero
    objectName: "dashboardHero"
    property bool wide: false
    signal activated()
    Accessible.name: qsTr("quick_contract")
    implicitHeight: row.implicitHeight + (hero.wide ? 40 : 24)
    onClicked: hero.activated()

    // The faint gradient lies on an opaque base, so the shadow shows only around the card.
    background: Item {
        SoftShadow {
            objectName: "dashboardHeroShadow"
            color: DashboardTheme.neonBlue
            strength: 0.18
            blur: 14
            radius: 18
        }
        Rectangle {
            anchors.fill: parent
            radius: 18
            color: DashboardTheme.bgDeep
        }
        Rectangle {
            anchors.fill: parent
            radius: 18
            border.color: DashboardTheme.neonBlue
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: DashboardTheme.tint(DashboardTheme.neonBlue, 0.12) }
                GradientStop { position: 1; color: DashboardTheme.tint(DashboardTheme.neonVio, 0.12) }
            }
        }
    }
    contentItem: RowLayout {
        id: row
        spacing: hero.wide ? 16 : 10
        Rectangle {
            implicitWidth: hero.wide ? 48 : 36
            implicitHeight: implicitWidth
            radius: 12
            color: DashboardTheme.tint(DashboardTheme.neonBlue, 0.15)
            Label {
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: "⚡"
                font.pixelSize: hero.wide ? 24 : 18
                color: DashboardTheme.neonBlue
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                textFormat: Text.PlainText
                text: qsTr("direct_sale").toUpperCase()
                font.pixelSize: 11
                color: DashboardTheme.textSub
            }
            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: qsTr("quick_contract")
                elide: Text.ElideRight
                font.bold: true
                font.pixelSize: hero.wide ? 20 : 16
                color: DashboardTheme.textPrimary
            }
            Label {
                visible: hero.wide
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: qsTr("need_contract")
                elide: Text.ElideRight
                color: DashboardTheme.textMuted
            }
        }
        AppIcon { name: "arrow_forward"; size: 22; color: DashboardTheme.neonBlue }
    }
}
