import QtQuick
import Zorlen

// A square picture decoded from bytes in memory: side 100 and corners 14 unless given.
RoundedImage {
    property var bytes
    property real size: 100
    property var borderRadius: undefined

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size
    source: ImageService.memoryImageUrl(bytes)
    radius: borderRadius !== undefined && borderRadius !== null ? borderRadius : 14
}
