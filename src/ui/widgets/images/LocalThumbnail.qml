import QtQuick
import Zorlen

// A square picture of a file on this computer, corners of 14.
RoundedImage {
    property string path: ""
    property real size: 80

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size
    source: ImageService.localFileUrl(path)
    radius: 14
}
