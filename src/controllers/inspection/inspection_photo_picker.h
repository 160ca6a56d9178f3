#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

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
};

/// The gallery is the upload service's file picker, the camera its photo capture.
class UploadServicePhotoPicker : public InspectionPhotoPicker
{
public:
    QCoro::Task<QStringList> pickFromGallery(bool multiple) override;
    QCoro::Task<std::optional<QString>> takeWithCamera() override;
};
