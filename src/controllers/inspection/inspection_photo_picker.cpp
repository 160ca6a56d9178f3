/*
 * Supplies inspection photos as file paths through a replaceable picker. A picker already built in
 * the registry is used first; otherwise a shared fallback passes the calls on to the upload
 * service. The JPEG variant goes through the same choice, then reads and encodes the files at
 * once.
 */
#include "controllers/inspection/inspection_photo_picker.h"

#include "controllers/inspection/inspection_photos.h"
#include "core/registry.h"
#include "services/upload_service.h"

namespace {

QString imageFilter()
{
    return QStringLiteral("Images (*.jpg *.jpeg *.png *.webp)");
}

} // namespace

InspectionPhotoPicker &InspectionPhotoPicker::current()
{
    if (InspectionPhotoPicker *registered = Registry::instance().findIfBuilt<InspectionPhotoPicker>())
        return *registered;
    // Built on first use and shared afterwards; callers get a reference and must not delete it.
    static UploadServicePhotoPicker fallback;
    return fallback;
}

QCoro::Task<QList<PickedFile>> InspectionPhotoPicker::pickJpegImages()
{
    const QStringList paths = co_await current().pickFromGallery(true);
    QList<PickedFile> files;
    for (const QString &path : paths)
        files.append(PickedFile::withBytes(path, InspectionPhotos::encodeJpeg(path)));
    co_return files;
}

QCoro::Task<QStringList> UploadServicePhotoPicker::pickFromGallery(bool multiple)
{
    co_return co_await UploadService::choosePaths(QStringLiteral("Photos"), imageFilter(), multiple);
}

QCoro::Task<std::optional<QString>> UploadServicePhotoPicker::takeWithCamera()
{
    const std::optional<PickedFile> photo = co_await UploadService::pickImage();
    // A cancelled capture and an invalid file both come back as none.
    if (!photo || !photo->isValid())
        co_return std::nullopt;
    co_return photo->path();
}
