#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class PickedFile;

/// Where inspection photos come from: the gallery (one or several files) or the camera. A pick
/// gives file paths only; the bytes are read when the photo is uploaded. A failing picker throws
/// a std::exception whose text the screens show.
class InspectionPhotoPicker
{
public:
    virtual ~InspectionPhotoPicker() = default;

    /// The chosen image files, in the picker's order; empty when cancelled.
    virtual QCoro::Task<QStringList> pickFromGallery(bool multiple) = 0;
    /// A photo from the camera; none when cancelled.
    virtual QCoro::Task<std::optional<QString>> takeWithCamera() = 0;

    /// The picker registered in the dependency registry, else the one of the upload service.
    [[nodiscard]] static InspectionPhotoPicker &current();

    /// Several images from the current picker's gallery, each re-encoded as JPEG at quality 70
    /// (the path kept for its preview); empty when cancelled. Throws AppError, giving none of
    /// them, when one is not a readable image (a PDF whose name was typed into the dialog).
    static QCoro::Task<QList<PickedFile>> pickJpegImages();
};

/// The gallery is the upload service's file picker, the camera its photo capture.
class UploadServicePhotoPicker : public InspectionPhotoPicker
{
public:
    QCoro::Task<QStringList> pickFromGallery(bool multiple) override;
    QCoro::Task<std::optional<QString>> takeWithCamera() override;
};
