import QtQuick
import Zorlen

// The zoomable picture of a server path, fitted to its space.
ZoomableImage {
    property string path: ""

    source: ImageService.normalizeUrl(path)
    errorText: "Impossible de charger l'image"
    errorIconColor: ThemeConfig.palette.red
}
