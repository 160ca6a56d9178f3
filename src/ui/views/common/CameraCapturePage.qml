import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtMultimedia
import Zorlen
import "../../widgets/icons"

// Takes one photo with the camera; closes with the saved file's path, or nothing on back.
AppPage {
    id: root
    objectName: "cameraPage"

    background: Rectangle { color: ThemeConfig.palette.black }

    title: "Prendre une photo"
    barColor: ThemeConfig.palette.black
    barForeground: ThemeConfig.palette.white
    barDivider: false
    barHeight: 48
    titleSize: ThemeConfig.fontSize.subtitle
    titleWeight: Font.Normal
    backAction: () => Navigator.back()

    CaptureSession {
        id: session
        camera: Camera {
            id: camera
            // The rear camera where the device tells them apart.
            cameraDevice: {
                const inputs = mediaDevices.videoInputs
                for (let i = 0; i < inputs.length; ++i)
                    if (inputs[i].position === CameraDevice.BackFace)
                        return inputs[i]
                return mediaDevices.defaultVideoInput
            }
            active: true
        }
        imageCapture: ImageCapture {
            id: capture
            onImageSaved: (requestId, path) => Navigator.back(path)
            onErrorOccurred: (requestId, error, message) => {
                UploadService.reportCameraError(message)
                Navigator.back()
            }
        }
        videoOutput: preview
    }

    MediaDevices { id: mediaDevices }

    VideoOutput {
        id: preview
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectFit
    }

    RoundButton {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: 72
        height: 72
        enabled: capture.readyForCapture
        Accessible.name: "Prendre la photo"
        contentItem: Item { AppIcon { anchors.centerIn: parent; name: "camera"; size: 30; color: ThemeConfig.palette.darkSlate } }
        background: Rectangle { radius: 36; color: ThemeConfig.palette.white }
        onClicked: capture.captureToFile(UploadService.newCapturePath())
    }
}
