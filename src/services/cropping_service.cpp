/*
 * Gets an image from the camera or a file, shows it on a crop page and returns the bytes that page
 * gives back. pickAndCrop obtains the bytes and passes them to cropBytes, which opens the page and
 * waits for its result; pickAndCropFor wraps this for QML with a callback. cropImage does the
 * actual cutting and works without any page. In the coroutines a missing value covers both a
 * cancelled choice and a file that cannot be opened.
 */
#include "services/cropping_service.h"

#include "core/navigator.h"
#include "services/upload_service.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJSEngine>
#include <QPointer>

namespace {
const QUrl cropPage(QStringLiteral("qrc:/Zorlen/ui/views/common/CropPage.qml"));

// Kept out of the coroutines: GCC 12 cannot build string literals' static data in their frames.
QVariantMap cropPageProperties(const QByteArray &imageBytes, const CropOptions &options)
{
    return {{QStringLiteral("imageBytes"), imageBytes}, {QStringLiteral("options"), QVariant::fromValue(options)}};
}

QString imageFilter()
{
    // Qt file filters separate patterns with spaces, so this yields "Images (*.jpg *.jpeg *.png
    // *.webp *.gif *.bmp)".
    QStringList patterns;
    for (const QString &extension : CroppingService::imageExtensions())
        patterns << QStringLiteral("*.") + extension;
    return QStringLiteral("Images (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString imagePickerTitle()
{
    return QStringLiteral("Choisir une image");
}
} // namespace

CropOptions CropOptions::copyWith(std::optional<double> ratio, std::optional<QColor> handles,
                                  std::optional<bool> lockRatio, std::optional<Source> from) const
{
    CropOptions copy = *this;
    if (ratio)
        copy.aspectRatio = *ratio;
    if (handles)
        copy.handleColor = *handles;
    // Tests whether a value was given, not whether it is true, so passing false does unlock the
    // ratio.
    if (lockRatio)
        copy.lockAspectRatio = *lockRatio;
    if (from)
        copy.source = *from;
    return copy;
}

// Keys absent from the map keep the defaults of CropOptions. A key that is present but does not
// convert still replaces the default: an aspectRatio of "abc" becomes 0.
CropOptions CropOptions::fromMap(const QVariantMap &map)
{
    CropOptions options;
    if (map.contains(QStringLiteral("aspectRatio")))
        options.aspectRatio = map.value(QStringLiteral("aspectRatio")).toDouble();
    if (map.contains(QStringLiteral("handleColor")))
        options.handleColor = map.value(QStringLiteral("handleColor")).value<QColor>();
    if (map.contains(QStringLiteral("lockAspectRatio")))
        options.lockAspectRatio = map.value(QStringLiteral("lockAspectRatio")).toBool();
    if (map.contains(QStringLiteral("source")))
        options.source = static_cast<Source>(map.value(QStringLiteral("source")).toInt());
    return options;
}

CroppingService::CroppingService(QObject *parent) : QObject(parent) {}

CroppingService &CroppingService::instance()
{
    static auto *service = new CroppingService();
    return *service;
}

CroppingService *CroppingService::create(QQmlEngine *, QJSEngine *)
{
    CroppingService *service = &instance();
    // Keeps the QML engine from deleting the object that instance() goes on returning.
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

QStringList CroppingService::imageExtensions()
{
    return {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp"),
            QStringLiteral("gif"), QStringLiteral("bmp")};
}

QCoro::Task<std::optional<QByteArray>> CroppingService::pickAndCrop(CropOptions options)
{
    QByteArray bytes;
    // Camera is the one source tested for; any other value takes the file branch.
    if (options.source == CropOptions::Camera) {
        const std::optional<PickedFile> photo = co_await UploadService::pickImage();
        if (!photo)
            co_return std::nullopt;
        bytes = photo->bytes();
    } else {
        const QStringList paths = co_await UploadService::choosePaths(imagePickerTitle(), imageFilter(), false);
        if (paths.isEmpty())
            co_return std::nullopt;
        // One image is cropped per call, so just the first path is used.
        QFile file(paths.constFirst());
        if (!file.open(QIODevice::ReadOnly))
            co_return std::nullopt;
        bytes = file.readAll();
    }
    co_return co_await cropBytes(bytes, options);
}

QCoro::Task<std::optional<QByteArray>> CroppingService::cropBytes(QByteArray imageBytes, CropOptions options)
{
    const QVariant result = co_await Navigator::instance().toPage(cropPage, cropPageProperties(imageBytes, options));
    // The exact type is required because toByteArray would also convert a text result into bytes;
    // a page closed without a result ends here as well.
    if (result.metaType() != QMetaType::fromType<QByteArray>() || result.toByteArray().isEmpty())
        co_return std::nullopt;
    co_return result.toByteArray();
}

// Returns the cut area as PNG whatever the input format, or empty bytes on failure. The rectangle
// is in pixels of the upright image: a 4000x3000 photo marked as turned by 90 degrees is cut as
// 3000x4000.
QByteArray CroppingService::cropImage(const QByteArray &imageBytes, const QRect &rect)
{
    QBuffer input;
    input.setData(imageBytes);
    QImageReader reader(&input);
    reader.setAutoTransform(true); // camera photos carry their orientation in EXIF
    const QImage image = reader.read();
    // A rectangle reaching past the edge is refused, since QImage::copy would fill the outside
    // with blank pixels: on a 100x100 image, x 50 with width 60 gives nothing.
    if (image.isNull() || rect.isEmpty() || !image.rect().contains(rect))
        return {};
    QByteArray out;
    QBuffer output(&out);
    output.open(QIODevice::WriteOnly);
    if (!image.copy(rect).save(&output, "PNG"))
        return {};
    return out;
}

void CroppingService::pickAndCropFor(const QVariantMap &options, const QJSValue &onCropped)
{
    QPointer<CroppingService> self(this);
    QCoro::connect(pickAndCrop(CropOptions::fromMap(options)), this,
                   [self, onCropped](const std::optional<QByteArray> &bytes) {
                       // The service may be gone by the time the user finishes, and its engine is
                       // needed to turn the bytes into a script value.
                       QJSEngine *engine = self ? qjsEngine(self) : nullptr;
                       if (!engine || !onCropped.isCallable())
                           return;
                       // The callback also runs when nothing was cropped, with null, so the QML
                       // side learns of a cancellation.
                       onCropped.call({bytes ? engine->toScriptValue(*bytes) : QJSValue(QJSValue::NullValue)});
                   });
}

#include "moc_cropping_service.cpp"
