import QtQuick
import Zorlen

// A square cached picture of a server path, cut to its corners (8 by default).
RoundedImage {
    property string path: ""
    property real size: 56
    property var borderRadius: undefined

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size
    source: ImageService.normalizeUrl(path)
    radius: borderRadius !== undefined && borderRadius !== null ? borderRadius : 8
}
