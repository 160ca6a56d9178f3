import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorlen

// The server address form that the sign-in dialog and the offline screen share: the protocol,
// the host and the port. It holds no state: the owner binds the values and takes the edits.
ColumnLayout {
    id: root

    property string protocol: "https"
    property alias host: hostField.text
    property alias port: portField.text
    property string protocolLabel: qsTr("protocol")
    property string hostLabel: qsTr("ip_host")
    property string portLabel: qsTr("port")
    property string portHint: qsTr("port_hint")
    property string portIcon: "server"
    // Fields the owner adds after the port (the sign-in's company code).
    default property alias extraFields: extra.data

    signal protocolChosen(string protocol)
    signal hostEdited(string text)
    signal portEdited(string text)

    spacing: ThemeConfig.spacing.lg

    Label {
        textFormat: Text.PlainText
        objectName: "serverProtocolLabel"
        text: root.protocolLabel
        color: ThemeConfig.current.secondaryText
        font.pixelSize: ThemeConfig.fontSize.detail
        font.weight: Font.Medium
    }
    AppSegmentedControl {
        objectName: "serverProtocolChoice"
        Layout.fillWidth: true
        Layout.topMargin: -ThemeConfig.spacing.sm
        // HTTP stays on the left in both directions, as the address reads.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        options: [{ value: "http", label: "HTTP", name: "protocolHttp" },
                  { value: "https", label: "HTTPS", name: "protocolHttps" }]
        currentValue: root.protocol
        onActivated: value => root.protocolChosen(value)
    }
    AppTextField {
        id: hostField
        objectName: "serverIpField"
        Layout.fillWidth: true
        label: root.hostLabel
        prefixIcon: "computer"
        keyboardType: "url"
        onEdited: value => root.hostEdited(value)
    }
    AppTextField {
        id: portField
        objectName: "serverPortField"
        Layout.fillWidth: true
        label: root.portLabel
        hint: root.portHint
        prefixIcon: root.portIcon
        keyboardType: "number"
        onEdited: value => root.portEdited(value)
    }
    ColumnLayout {
        id: extra
        Layout.fillWidth: true
        visible: children.length > 0
        spacing: ThemeConfig.spacing.lg
    }
}
