import QtQuick
import Zorlen

// A server picture through the disk cache, scaled by its fill mode; a spinner, then the error view or an icon.
RoundedImage {
    property string path: ""

    source: ImageService.normalizeUrl(path)
    radius: 0
    fillMode: Image.PreserveAspectCrop
    fallbackSize: Math.min(40, Math.min(width, height) * 0.5)
}
