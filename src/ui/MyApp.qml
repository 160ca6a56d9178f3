import QtQuick
import QtQuick.Controls

ApplicationWindow {
    title: "ZORLEN TECH"
    width: 1280
    height: 800
    visible: true
}
