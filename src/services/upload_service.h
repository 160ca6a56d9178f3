#pragma once

#include <QByteArray>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

class QFileDialog;
class QQmlEngine;
class QJSEngine;

/// A file picked from the disk or taken with the camera: where it is, its name, length and bytes.
class PickedFile
{
    Q_GADGET
    Q_PROPERTY(QString path READ path CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(qint64 size READ size CONSTANT)
    Q_PROPERTY(QByteArray bytes READ bytes CONSTANT)
    Q_PROPERTY(bool isImage READ isImage CONSTANT)
    Q_PROPERTY(QUrl url READ url CONSTANT)
    QML_VALUE_TYPE(pickedFile)

public:
    PickedFile() = default;
    /// Reads the file at `path`; an unreadable file keeps its name with no bytes and length 0.
    [[nodiscard]] static PickedFile fromPath(const QString &path);
    /// The file at `path` standing for `bytes` (a photo re-encoded after the pick).
    [[nodiscard]] static PickedFile withBytes(const QString &path, QByteArray bytes);

    [[nodiscard]] QString path() const { return _path; }
    [[nodiscard]] QString name() const { return _name; }
    [[nodiscard]] qint64 size() const { return _size; }
    [[nodiscard]] QByteArray bytes() const { return _bytes; }
    [[nodiscard]] bool isImage() const;
    [[nodiscard]] QUrl url() const;
    [[nodiscard]] bool isValid() const { return !_path.isEmpty(); }

    bool operator==(const PickedFile &other) const = default;

private:
    QString _path;
    QString _name;
    qint64 _size = 0;
    QByteArray _bytes;
};

/// Picks documents and photos from the disk or the camera for the screens that upload them.
class UploadService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static UploadService &instance();
    static UploadService *create(QQmlEngine *, QJSEngine *);

    /// The only extensions offered and accepted: "pdf", "jpg", "jpeg", "png", "webp".
    [[nodiscard]] static QStringList allowedExtensions();
    /// Name filter of the document picker, built from the allowed extensions.
    [[nodiscard]] static QString documentFilter();

    /// Opens the file picker; the picked files in the picker's order, empty when cancelled.
    static QCoro::Task<QList<PickedFile>> pickFiles(bool allowMultiple);
    /// Takes a photo with the camera; none when cancelled or when no camera exists (then a toast says so).
    static QCoro::Task<std::optional<PickedFile>> pickImage();
    /// The allowed files among `paths`, read from the disk, in the given order.
    [[nodiscard]] static QList<PickedFile> filesFromPaths(const QStringList &paths);
    /// Whether a camera is connected.
    [[nodiscard]] static bool hasCamera();

    /// QML side of pickFiles: `onPicked` gets the list (possibly empty).
    Q_INVOKABLE void pickFilesFor(bool allowMultiple, const QJSValue &onPicked);
    /// Picks several pictures from the disk (no PDF), in the picker's order, empty when cancelled.
    static QCoro::Task<QList<PickedFile>> pickImages(QString title);
    /// QML side of pickImages: `onPicked` gets the list (possibly empty).
    Q_INVOKABLE void pickImagesFor(const QString &title, const QJSValue &onPicked);
    /// QML side of pickImage: `onPicked` gets the photo, or null.
    Q_INVOKABLE void pickImageFor(const QJSValue &onPicked);
    /// The camera page's failure, shown as an error notification.
    Q_INVOKABLE static void reportCameraError(const QString &message);
    /// Where the camera page saves its photo.
    Q_INVOKABLE static QString newCapturePath();

    /// The picker now open, if any (tests answer it).
    [[nodiscard]] static QFileDialog *activeDialog();
    /// Opens a file dialog and waits for its answer: the chosen paths, empty when cancelled.
    static QCoro::Task<QStringList> choosePaths(const QString &title, const QString &filter, bool allowMultiple);

private:
    explicit UploadService(QObject *parent = nullptr);
    static inline QPointer<QFileDialog> _activeDialog;
};
