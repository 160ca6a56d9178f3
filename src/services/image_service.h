#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QQmlNetworkAccessManagerFactory>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// Network access of the image views: answers from the disk cache first, credentials only to our server.
class ImageNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    /// `cacheDirectory` empty: no disk cache.
    explicit ImageNetworkAccessManager(const QString &cacheDirectory, QObject *parent = nullptr);

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override;
};

/// Builds the QML engine's network access managers (one per loader thread) with the shared disk cache.
class ImageCacheFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override;
};

/// Server image addresses, the image-file test, the viewer's source rules and the engine's image cache.
class ImageService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// What the full-screen viewer makes of the image it is given.
    enum ViewerSource { LocalFile, Remote, Unknown };
    Q_ENUM(ViewerSource)

    /// Upper bound of the disk cache.
    static constexpr qint64 CacheSizeBytes = 256LL * 1024 * 1024;

    static ImageService &instance();
    /// The QML singleton; also gives the engine its cached network access.
    static ImageService *create(QQmlEngine *qmlEngine, QJSEngine *);

    /// A server path made absolute on the configured server; addresses, "blob:" and "data:" unchanged.
    Q_INVOKABLE static QString normalizeUrl(const QString &path);
    /// The logo rule: a text beginning with "http" unchanged, any other appended to the base URL.
    Q_INVOKABLE static QString logoUrl(const QString &path);
    /// Whether a file name or path names a picture (by its extension, case ignored).
    Q_INVOKABLE static bool isImage(const QString &nameOrPath);

    /// Local file, server image or nothing showable, by the viewer's rules.
    Q_INVOKABLE static ImageService::ViewerSource viewerSource(const QVariant &image);
    /// The address the viewer loads: normalised for a server image, a file URL for a local one.
    Q_INVOKABLE static QUrl viewerImageUrl(const QVariant &image);
    /// Whether the viewer offers a download for this image (server images only).
    Q_INVOKABLE static bool canDownload(const QVariant &image);
    /// Opens a server image in the browser; only http and https addresses leave the program.
    Q_INVOKABLE static bool openExternally(const QVariant &image);
    /// Pushes the full-screen viewer page for `image` (a file URL, picked file or text).
    Q_INVOKABLE static void openViewer(const QVariant &image, const QString &title);

    /// A file URL for a local path (empty for an empty path).
    Q_INVOKABLE static QUrl localFileUrl(const QString &path);
    /// A "data:" address for image bytes held in memory (empty bytes give an empty address).
    Q_INVOKABLE static QString memoryImageUrl(const QByteArray &bytes);

    /// Gives `engine` the cached network access of the image views. Must run before it loads images.
    static void attachCache(QQmlEngine *engine);
    /// Where the disk cache lives (tests and the benchmark point it elsewhere).
    static void setCacheDirectory(const QString &directory);
    [[nodiscard]] static QString cacheDirectory();
    /// Whether `url` is on the configured server (same scheme, host and port as its base URL).
    [[nodiscard]] static bool isConfiguredServer(const QUrl &url);

private:
    explicit ImageService(QObject *parent = nullptr);
    [[nodiscard]] static QString baseUrl(bool *found);
};
