import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen
import "../icons"

// The shared outlined field: floating label, prefix icon, one or several lines, validation message.
Item {
    id: root

    // Any object with a `text` property; the field reads it and writes every edit back to it.
    property var controller: null
    property string text: controller ? controller.text : ""
    property string label: ""
    property string prefixIcon: ""
    // "text", "number", "decimal", "phone", "email", "url" or "multiline".
    property string keyboardType: "text"
    property int maxLines: 1
    property bool readOnly: false
    property string hint: ""
    property string errorText: ""
    // A trailing view, such as an eye button.
    property Component suffix: null
    // Run with the new text at every change.
    property var changeAction: null
    property bool obscureText: false
    // Function from the text to an error message, or to an empty text / null when it is valid.
    property var validator: null
    // One colour for the border in every state.
    property var borderColor: undefined
    property real borderWidth: 1
    // "none", "words", "sentences" or "characters": a hint to input methods.
    property string capitalization: "none"
    // A built-in eye button that asks for the mask to be toggled (the owner flips obscureText).
    property bool revealable: false
    // Which eye shows while masked: crossed out (sign-in) or open (registration).
    property bool crossedEyeWhileMasked: true

    property string validationError: ""
    readonly property string shownError: errorText !== "" ? errorText : validationError
    // Numbers and codes inside an Arabic hint or label keep their left-to-right order.
    readonly property string shownHint: DisplayFormat.ltrRuns(hint)
    // A masked field always has one line.
    readonly property bool multiLine: !obscureText && maxLines >= 2
    readonly property int lines: multiLine ? maxLines : 1
    readonly property real contentPadding: maxLines >= 2 ? 16 : 12
    readonly property bool focused: singleEditor.activeFocus || multiEditor.activeFocus
    readonly property bool hasOwnBorder: borderColor !== undefined && borderColor !== null
    readonly property color currentBorderColor: hasOwnBorder ? borderColor
                                                : shownError !== "" ? ThemeConfig.palette.red
                                                : focused ? ThemeConfig.palette.indigo
                                                : enabled ? ThemeConfig.palette.fieldIdleBorder : ThemeConfig.palette.black
    readonly property real currentBorderWidth: hasOwnBorder ? borderWidth : focused ? 2 : 1
    readonly property bool labelFloats: focused || text !== ""
    readonly property int inputHints: (keyboardType === "number" ? Qt.ImhDigitsOnly
                                       : keyboardType === "decimal" ? Qt.ImhFormattedNumbersOnly
                                       : keyboardType === "phone" ? Qt.ImhDialableCharactersOnly
                                       : keyboardType === "email" ? Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                                       : keyboardType === "url" ? Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase : Qt.ImhNone)
                                      | (capitalization === "characters" ? Qt.ImhUppercaseOnly
                                         : capitalization === "none" ? Qt.ImhNoAutoUppercase : Qt.ImhNone)
                                      | (obscureText ? Qt.ImhHiddenText | Qt.ImhSensitiveData : Qt.ImhNone)

    signal edited(string text)
    // Return pressed in a one-line field.
    signal accepted()
    // The eye button was pressed.
    signal toggleMask()

    // Runs the validator; true when the field is valid.
    function validate() {
        const check = validator
        const message = typeof check === "function" ? check(text) : ""
        validationError = message ? message : ""
        return validationError === ""
    }

    // Puts the keyboard focus into the editor.
    function focusField() {
        (multiLine ? multiEditor : singleEditor).forceActiveFocus()
    }

    // Owners that bind `text` to their own state update it from `edited`; the binding is kept
    // then, and only a field that nobody updates takes the value itself.
    function setText(value) {
        if (value === text)
            return
        if (controller)
            controller.text = value
        edited(value)
        if (typeof changeAction === "function")
            changeAction(value)
        if (text !== value)
            text = value
    }

    Layout.fillWidth: true
    implicitWidth: 280
    implicitHeight: box.height + (shownError !== "" ? errorLabel.implicitHeight + 6 : 0) + 8

    Accessible.name: label
    Accessible.role: Accessible.EditableText
    Accessible.description: shownError

    Rectangle {
        id: box
        objectName: "fieldBox"
        y: 8
        width: parent.width
        height: (root.multiLine ? multiEditor.implicitHeight : singleEditor.implicitHeight)
        radius: 15
        color: ThemeConfig.current.cardColor
        border.color: root.currentBorderColor
        border.width: root.currentBorderWidth
        opacity: root.enabled ? 1 : 0.6

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: root.contentPadding
            anchors.rightMargin: root.contentPadding
            spacing: 10

            AppIcon {
                Layout.alignment: root.multiLine ? Qt.AlignTop : Qt.AlignVCenter
                Layout.topMargin: root.multiLine ? root.contentPadding : 0
                name: root.prefixIcon
                size: 20
                visible: root.prefixIcon !== ""
                color: root.focused ? ThemeConfig.palette.indigo : ThemeConfig.palette.slate
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                TextField {
                    id: singleEditor
                    objectName: root.objectName !== "" ? root.objectName + "Input" : "fieldEditor"
                    anchors.fill: parent
                    visible: !root.multiLine
                    enabled: root.enabled && !root.multiLine
                    text: root.text
                    readOnly: root.readOnly
                    echoMode: root.obscureText ? TextInput.Password : TextInput.Normal
                    // Start-aligned whatever the script, so that it mirrors with the layout.
                    horizontalAlignment: TextInput.AlignLeft
                    inputMethodHints: root.inputHints
                    placeholderText: root.labelFloats || root.label === "" ? root.shownHint : ""
                    placeholderTextColor: ThemeConfig.current.hintColor
                    color: ThemeConfig.current.text
                    font.pixelSize: ThemeConfig.fontSize.input
                    topPadding: root.contentPadding + 6
                    bottomPadding: root.contentPadding - 2
                    leftPadding: 0
                    rightPadding: 0
                    implicitHeight: Math.max(52, contentHeight + topPadding + bottomPadding)
                    background: null
                    Accessible.name: root.label
                    // The editor not in use is no second field for a screen reader.
                    Accessible.ignored: !visible
                    onTextEdited: root.setText(text)
                    onAccepted: root.accepted()
                }

                TextArea {
                    textFormat: Text.PlainText
                    id: multiEditor
                    objectName: "fieldAreaEditor"
                    anchors.fill: parent
                    visible: root.multiLine
                    enabled: root.enabled && root.multiLine
                    text: root.text
                    readOnly: root.readOnly
                    wrapMode: TextEdit.Wrap
                    horizontalAlignment: TextEdit.AlignLeft
                    inputMethodHints: root.inputHints
                    placeholderText: root.labelFloats || root.label === "" ? root.shownHint : ""
                    placeholderTextColor: ThemeConfig.current.hintColor
                    color: ThemeConfig.current.text
                    font.pixelSize: ThemeConfig.fontSize.input
                    topPadding: root.contentPadding + 4
                    bottomPadding: root.contentPadding
                    leftPadding: 0
                    rightPadding: 0
                    implicitHeight: fontMetrics.lineSpacing * root.lines + topPadding + bottomPadding
                    background: null
                    clip: true
                    Accessible.name: root.label
                    Accessible.ignored: !visible
                    onTextChanged: if (activeFocus) root.setText(text)
                    // Tab moves to the next control, as in every other field, rather than typing a tab.
                    Keys.onTabPressed: (event) => { multiEditor.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason); event.accepted = true }
                    Keys.onBacktabPressed: (event) => { multiEditor.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason); event.accepted = true }
                }
            }

            Loader {
                Layout.alignment: Qt.AlignVCenter
                sourceComponent: root.suffix
                visible: root.suffix !== null
            }

            ToolButton {
                objectName: root.objectName !== "" ? root.objectName + "Eye" : "fieldEye"
                Layout.alignment: Qt.AlignVCenter
                Layout.rightMargin: -8
                visible: root.revealable
                // Only a revealable field has an eye, for a screen reader too.
                Accessible.ignored: !root.revealable
                implicitWidth: 40
                implicitHeight: 40
                padding: 0
                Accessible.name: root.obscureText ? "Afficher le mot de passe" : "Masquer le mot de passe"
                onClicked: root.toggleMask()
                contentItem: Item {
                    AppIcon {
                        anchors.centerIn: parent
                        name: (root.obscureText === root.crossedEyeWhileMasked) ? "visibility_off" : "visibility"
                        size: 20
                        color: ThemeConfig.current.secondaryText
                    }
                }
            }
        }

        // The label sits in the field while it is empty and floats onto the border otherwise.
        Rectangle {
            id: labelPlate
            x: root.labelFloats ? row.x + 4 : row.x + (root.prefixIcon !== "" ? 30 : 0)
            y: root.labelFloats ? -height / 2
                                : (root.multiLine ? root.contentPadding + 2 : (box.height - height) / 2)
            // A label longer than the field is cut with an ellipsis rather than run past the border.
            readonly property real room: box.width - 2 * root.contentPadding
                                         - (root.labelFloats ? 8 : (root.prefixIcon !== "" ? 30 : 0))
                                         - (root.revealable || root.suffix !== null ? 40 : 0)
            width: Math.max(0, Math.min(labelText.implicitWidth, room)) + (root.labelFloats ? 8 : 0)
            height: labelText.implicitHeight
            color: root.labelFloats ? box.color : "transparent"
            visible: root.label !== ""
            LayoutMirroring.enabled: false

            Label {
                textFormat: Text.PlainText
                id: labelText
                objectName: "fieldLabel"
                // Already the field's name: read as its content, it made an empty field sound filled.
                Accessible.ignored: true
                anchors.centerIn: parent
                width: Math.max(0, Math.min(implicitWidth, labelPlate.room))
                elide: Text.ElideRight
                text: DisplayFormat.ltrRuns(root.label)
                font.pixelSize: root.labelFloats ? ThemeConfig.fontSize.small : ThemeConfig.fontSize.input
                color: root.shownError !== "" ? ThemeConfig.palette.red : root.focused ? ThemeConfig.palette.indigo : ThemeConfig.current.secondaryText
            }
            Behavior on y { NumberAnimation { duration: 120 } }
        }
        // Mirrors the label's place for right-to-left layouts.
        states: State {
            when: root.LayoutMirroring.enabled
            PropertyChanges {
                target: labelPlate
                x: box.width - labelPlate.width
                   - (root.labelFloats ? root.contentPadding + 4
                                       : root.contentPadding + (root.prefixIcon !== "" ? 30 : 0))
            }
        }
    }

    Label {
        textFormat: Text.PlainText
        id: errorLabel
        objectName: "fieldError"
        anchors.top: box.bottom
        anchors.topMargin: 6
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.right: parent.right
        visible: root.shownError !== ""
        text: root.shownError
        color: ThemeConfig.palette.red
        font.pixelSize: ThemeConfig.fontSize.small
        wrapMode: Text.WordWrap
    }

    FontMetrics {
        id: fontMetrics
        font.pixelSize: ThemeConfig.fontSize.input
    }
}
