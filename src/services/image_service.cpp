/*
 * Decides where an image comes from and how the QML engine fetches it. A path, URL, picked file or
 * map is sorted into local file, server image or unknown, and from that come the viewer's address
 * and the download rule. baseUrl() reads the server address from the settings and also records it
 * as an origin. The network managers compare each request with that origin to decide whether
 * credentials may stay on it. attachCache() has to run before the engine loads images, as it
 * installs the factory that builds those managers.
 */
#include "services/image_service.h"

#include "core/navigator.h"
#include "core/registry.h"
#include "core/settings_service.h"
#include "core/services/toast_service.h"
#include "core/utils/url_origin.h"
#include "services/upload_service.h"

#include <QDesktopServices>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QStandardPaths>

namespace {

QMutex s_mutex; // guards the two values below: loader threads read them
// Empty stands for the default directory, which cacheDirectory() works out on demand.
QString s_cacheDirectory;
QUrl s_serverOrigin;

// The engine keeps a plain pointer to the factory and does not own it, so it lives as long as the
// program.
ImageCacheFactory s_factory;

const QUrl viewerPage(QStringLiteral("qrc:/Zorlen/ui/views/common/AppImageViewer.qml"));

QString defaultCacheDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
}

// The local file path carried by a picked file, a file URL or a map with "path".
std::optional<QString> localPathOf(const QVariant &image)
{
    // Types are compared exactly, without conversion: a QString is not taken for a URL here but
    // left to textOf().
    if (image.metaType() == QMetaType::fromType<PickedFile>())
        return image.value<PickedFile>().path();
    if (image.metaType() == QMetaType::fromType<QUrl>()) {
        const QUrl url = image.toUrl();
        if (url.isLocalFile())
            return url.toLocalFile();
        return std::nullopt;
    }
    if (image.metaType() == QMetaType::fromType<QVariantMap>()) {
        const QVariantMap map = image.toMap();
        if (map.value(QStringLiteral("path")).metaType() == QMetaType::fromType<QString>())
            return map.value(QStringLiteral("path")).toString();
    }
    return std::nullopt;
}

std::optional<QString> textOf(const QVariant &image)
{
    if (image.metaType() == QMetaType::fromType<QString>())
        return image.toString();
    if (image.metaType() == QMetaType::fromType<QUrl>() && !image.toUrl().isLocalFile())
        return image.toUrl().toString();
    return std::nullopt;
}

// Decides by prefix alone: "/uploads/a.png" is a server image, while "/home/me/a.png" counts as a
// path on this machine.
bool isServerText(const QString &text)
{
    return text.startsWith(QLatin1String("http")) || text.startsWith(QLatin1String("/api"))
           || text.startsWith(QLatin1String("/uploads"));
}

} // namespace

ImageNetworkAccessManager::ImageNetworkAccessManager(const QString &cacheDirectory, QObject *parent)
    : QNetworkAccessManager(parent)
{
    if (!cacheDirectory.isEmpty()) {
        auto *cache = new QNetworkDiskCache(this);
        cache->setCacheDirectory(cacheDirectory);
        cache->setMaximumCacheSize(ImageService::CacheSizeBytes);
        setCache(cache);
    }
}

QNetworkReply *ImageNetworkAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                        QIODevice *outgoingData)
{
    // The request comes in const, so the changes go on a copy. AlwaysCache makes a request fail
    // when the cache has no entry, hence the metadata test before it is set; an image seen for the
    // first time goes to the network.
    QNetworkRequest r(request);
    // A picture once fetched is shown from the disk as long as the cache keeps it, whatever
    // freshness headers the server sent (uploads never change under the same name).
    if (op == GetOperation && cache() && cache()->metaData(r.url()).isValid())
        r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysCache);
    // Credentials never leave for another host (a logo or photo stored elsewhere).
    if (!ImageService::isConfiguredServer(r.url())) {
        // A null value removes the header from the request instead of sending it empty.
        r.setRawHeader("Authorization", QByteArray());
        r.setRawHeader("X-Societe-Code", QByteArray());
    }
    return QNetworkAccessManager::createRequest(op, r, outgoingData);
}

QNetworkAccessManager *ImageCacheFactory::create(QObject *parent)
{
    return new ImageNetworkAccessManager(ImageService::cacheDirectory(), parent);
}

ImageService::ImageService(QObject *parent) : QObject(parent) {}

ImageService &ImageService::instance()
{
    static auto *service = new ImageService();
    return *service;
}

ImageService *ImageService::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    attachCache(qmlEngine);
    ImageService *service = &instance();
    // QML would otherwise take the object for its own and delete the instance that C++ callers
    // share.
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

QString ImageService::baseUrl(bool *found)
{
    // `found` tells a missing settings service from an empty base address. When the service is not
    // built yet, the origin recorded earlier stays as it is.
    auto *settings = Registry::instance().findIfBuilt<SettingsService>();
    *found = settings != nullptr;
    if (!settings)
        return {};
    const QString base = settings->baseUrl();
    QMutexLocker lock(&s_mutex);
    s_serverOrigin = QUrl(base);
    return base;
}

QString ImageService::normalizeUrl(const QString &path)
{
    if (path.isEmpty())
        return path;
    for (const char *prefix : {"http://", "https://", "blob:", "data:"}) {
        if (path.startsWith(QLatin1String(prefix)))
            return path;
    }
    bool found = false;
    const QString base = baseUrl(&found);
    if (!found)
        return path;
    // Exactly one "/" is put between the two when the path lacks it: "uploads/a.png" becomes the
    // base followed by "/uploads/a.png".
    return path.startsWith(QLatin1Char('/')) ? base + path : base + QLatin1Char('/') + path;
}

QString ImageService::logoUrl(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1String("http")))
        return path;
    bool found = false;
    const QString base = baseUrl(&found);
    if (!found)
        return path;
    // Stored logo paths begin with "/"; one without it would otherwise glue onto the port.
    return path.startsWith(QLatin1Char('/')) ? base + path : base + QLatin1Char('/') + path;
}

bool ImageService::isImage(const QString &nameOrPath)
{
    const QString lower = nameOrPath.toLower();
    for (const char *extension : {".jpg", ".jpeg", ".png", ".webp", ".gif", ".bmp"}) {
        if (lower.endsWith(QLatin1String(extension)))
            return true;
    }
    return false;
}

ImageService::ViewerSource ImageService::viewerSource(const QVariant &image)
{
    if (localPathOf(image))
        return LocalFile;
    // Text without a server prefix is taken for a local path, so even an empty text gives
    // LocalFile; viewerImageUrl() then answers with an empty address.
    if (const auto text = textOf(image))
        return isServerText(*text) ? Remote : LocalFile;
    return Unknown;
}

QUrl ImageService::viewerImageUrl(const QVariant &image)
{
    if (const auto path = localPathOf(image))
        return path->isEmpty() ? QUrl() : QUrl::fromLocalFile(*path);
    if (const auto text = textOf(image)) {
        if (isServerText(*text))
            return QUrl(normalizeUrl(*text));
        return text->isEmpty() ? QUrl() : QUrl::fromLocalFile(*text);
    }
    return {};
}

bool ImageService::canDownload(const QVariant &image)
{
    return viewerSource(image) == Remote;
}

bool ImageService::openExternally(const QVariant &image)
{
    // An image that is not on a server gets an empty URL, which fails the scheme test below and
    // ends in the error message. So does "/api/x" while the settings are not built: it stays a
    // relative address without a scheme.
    const QUrl url = canDownload(image) ? viewerImageUrl(image) : QUrl();
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && QDesktopServices::openUrl(url))
        return true;
    ToastService::showError(QStringLiteral("Erreur"), QStringLiteral("Impossible de télécharger l'image"));
    return false;
}

void ImageService::openViewer(const QVariant &image, const QString &title)
{
    Navigator::instance().pushPage(viewerPage, {{QStringLiteral("image"), image}, {QStringLiteral("title"), title}});
}

QUrl ImageService::localFileUrl(const QString &path)
{
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

QString ImageService::memoryImageUrl(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    // The decoder finds the format from the bytes themselves; the type only has to be an image one.
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

void ImageService::attachCache(QQmlEngine *engine)
{
    if (!engine)
        return;
    bool found = false;
    (void)baseUrl(&found); // records the server's origin for the loader threads
    engine->setNetworkAccessManagerFactory(&s_factory);
}

void ImageService::setCacheDirectory(const QString &directory)
{
    // Affects managers created from now on; those that exist keep the directory they were built
    // with.
    QMutexLocker lock(&s_mutex);
    s_cacheDirectory = directory;
}

QString ImageService::cacheDirectory()
{
    QMutexLocker lock(&s_mutex);
    return s_cacheDirectory.isEmpty() ? defaultCacheDirectory() : s_cacheDirectory;
}

bool ImageService::isConfiguredServer(const QUrl &url)
{
    // Compares with the origin baseUrl() last recorded, so that a loader thread need not reach
    // into the settings service.
    QMutexLocker lock(&s_mutex);
    return UrlOrigin::isSameOrigin(url, s_serverOrigin);
}

#include "moc_image_service.cpp"
