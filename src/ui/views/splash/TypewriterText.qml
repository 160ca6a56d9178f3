import QtQuick

// Types each text of `texts` one character at a time, pauses, then types the next; runs once.
Text {
    textFormat: Text.PlainText
    id: root
    property var texts: []
    property int charMs: 50
    property int pauseMs: 1000
    property int _index: 0
    property int _shown: 0
    readonly property bool finished: _index >= texts.length - 1 && _shown >= _current.length
    readonly property string _current: _index < texts.length ? texts[_index] : ""

    text: _current.substring(0, _shown)

    Timer {
        id: typing
        interval: root.charMs
        repeat: true
        running: root.texts.length > 0
        onTriggered: {
            if (root._shown < root._current.length) {
                root._shown += 1
            } else {
                stop()
                if (root._index < root.texts.length - 1)
                    pause.start()
            }
        }
    }
    Timer {
        id: pause
        interval: root.pauseMs
        onTriggered: {
            root._index += 1
            root._shown = 0
            typing.start()
        }
    }
}
