/*
 * Lets the user choose files on disk or take a photo, and returns each one as a value holding its
 * path, name, length and full content in memory. A disk pick goes through one coroutine that opens
 * a dialog and waits for its answer; the chosen paths are then filtered by extension and read. A
 * photo comes from the camera page, which the navigator opens and which answers with a path. The
 * QML entry points start these same coroutines and pass the result to a JavaScript callback, so
 * they return before the user has answered. The open dialog is kept in one static pointer shared
 * by all picks.
 */
#include "services/upload_service.h"

#include "services/image_service.h"
#include "core/navigator.h"
#include "core/services/toast_service.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJSEngine>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QPointer>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QUuid>

#include <qcoro/qcorosignal.h>

namespace {
const QUrl cameraPage(QStringLiteral("qrc:/Zorlen/ui/views/common/CameraCapturePage.qml"));

// Kept out of the coroutines: GCC 12 cannot build string literals' static data in their frames.
QString filesPickerTitle()
{
    return QStringLiteral("Choisir des fichiers");
}

void reportNoCamera()
{
    ToastService::showWarning(QStringLiteral("Caméra"), QStringLiteral("Aucune caméra n'est disponible sur cet appareil."));
}
} // namespace

PickedFile PickedFile::fromPath(const QString &path)
{
    PickedFile file;
    file._path = path;
    file._name = QFileInfo(path).fileName();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        file._bytes = f.readAll();
        // The length comes from the bytes just read, not from the file system, so the two agree
        // even if the file changes on disk meanwhile.
        file._size = file._bytes.size();
    }
    return file;
}

PickedFile PickedFile::withBytes(const QString &path, QByteArray bytes)
{
    PickedFile file;
    file._path = path;
    file._name = QFileInfo(path).fileName();
    // Read before the next line moves `bytes` away, after which its length can no longer be relied
    // on.
    file._size = bytes.size();
    file._bytes = std::move(bytes);
    return file;
}

// Only the name is passed on, so the answer does not depend on the content, and a file that could
// not be read is still classified.
bool PickedFile::isImage() const
{
    return ImageService::isImage(_name);
}

QUrl PickedFile::url() const
{
    return _path.isEmpty() ? QUrl() : QUrl::fromLocalFile(_path);
}

UploadService::UploadService(QObject *parent) : QObject(parent) {}

UploadService &UploadService::instance()
{
    // Held by a plain static pointer, so it is built on the first call and static destruction does
    // not delete it at exit.
    static auto *service = new UploadService();
    return *service;
}

UploadService *UploadService::create(QQmlEngine *, QJSEngine *)
{
    UploadService *service = &instance();
    // Without this the QML engine would take ownership of the object it receives from create() and
    // delete it with itself, while instance() still returns the pointer.
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

QStringList UploadService::allowedExtensions()
{
    return {QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
            QStringLiteral("webp")};
}

QString UploadService::documentFilter()
{
    QStringList patterns;
    for (const QString &extension : allowedExtensions())
        patterns << QStringLiteral("*.") + extension;
    // Gives "Documents (*.pdf *.jpg *.jpeg *.png *.webp)", the form QFileDialog parses: a label,
    // then the patterns separated by spaces in parentheses.
    return QStringLiteral("Documents (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QList<PickedFile> UploadService::filesFromPaths(const QStringList &paths)
{
    // A name typed into the dialog bypasses its filter, so the extension is checked again here.
    const QStringList allowed = allowedExtensions();
    QList<PickedFile> files;
    for (const QString &path : paths) {
        // Only the part after the last dot counts, in lower case: "scan.PDF" is kept,
        // "scan.pdf.zip" and a name with no dot are dropped without a message.
        if (allowed.contains(QFileInfo(path).suffix().toLower()))
            files.append(PickedFile::fromPath(path));
    }
    return files;
}

QFileDialog *UploadService::activeDialog()
{
    // Reads as null once the dialog is destroyed. Its deletion is deferred, so an answered dialog
    // can still be returned here until the event loop runs.
    return _activeDialog;
}

// `title` and `filter` are references and are read only before the wait; code added after the
// co_await may use them only if each caller keeps the strings alive that long.
QCoro::Task<QStringList> UploadService::choosePaths(const QString &title, const QString &filter, bool allowMultiple)
{
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, title);
    dialog->setFileMode(allowMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setNameFilter(filter);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    _activeDialog = dialog;
    // Returns at once, unlike exec(), so no nested event loop runs and the coroutine can suspend
    // on the signal below.
    dialog->open();
    // Awaited on the dialog itself, so it is deleted only once its answer is read.
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    // The QPointer is null if something else deleted the dialog during the wait; that counts as a
    // cancelled pick.
    if (!dialog)
        co_return QStringList{};
    const QStringList paths = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList{};
    // The dialog has no parent that would delete it, so it is released here, after its paths have
    // been copied out.
    dialog->deleteLater();
    co_return paths;
}

namespace {
// Kept out of the coroutine: the allowed extensions without the PDF.
QString imagesFilter()
{
    QStringList patterns;
    for (const QString &extension : UploadService::allowedExtensions()) {
        if (extension != QLatin1String("pdf"))
            patterns << QStringLiteral("*.") + extension;
    }
    return QStringLiteral("Images (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}
} // namespace

namespace {

/// Hands picked files to a QML callback as an array (nothing once the service's engine is gone).
void callWithFiles(const QPointer<UploadService> &self, const QJSValue &onPicked, const QList<PickedFile> &files)
{
    // The engine is looked up when the answer arrives, not when the pick starts, because the
    // picker may stay open for a long time.
    QJSEngine *engine = self ? qjsEngine(self) : nullptr;
    if (!engine || !onPicked.isCallable())
        return;
    QJSValue list = engine->newArray(static_cast<uint>(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i)
        list.setProperty(static_cast<quint32>(i), engine->toScriptValue(files.at(i)));
    QJSValue(onPicked).call({list});
}

} // namespace

// `title` is taken by value so that the coroutine frame owns a copy: pickImagesFor returns, and
// its caller's string may go, while the dialog is still open.
QCoro::Task<QList<PickedFile>> UploadService::pickImages(QString title)
{
    const QString filter = imagesFilter();
    const QStringList paths = co_await choosePaths(title, filter, true);
    co_return filesFromPaths(paths);
}

void UploadService::pickImagesFor(const QString &title, const QJSValue &onPicked)
{
    QPointer<UploadService> self(this);
    QCoro::connect(pickImages(title), this, [self, onPicked](const QList<PickedFile> &files) {
        callWithFiles(self, onPicked, files);
    });
}

QCoro::Task<QList<PickedFile>> UploadService::pickFiles(bool allowMultiple)
{
    const QStringList paths = co_await choosePaths(filesPickerTitle(), documentFilter(), allowMultiple);
    co_return filesFromPaths(paths);
}

bool UploadService::hasCamera()
{
    // Asked anew on each call, so a camera plugged in or removed while the application runs is
    // taken into account.
    return !QMediaDevices::videoInputs().isEmpty();
}

QCoro::Task<std::optional<PickedFile>> UploadService::pickImage()
{
    if (!hasCamera()) {
        reportNoCamera();
        co_return std::nullopt;
    }
    const QVariant result = co_await Navigator::instance().toPage(cameraPage);
    const QString path = result.toString();
    // A vanished file is treated like a cancelled capture: fromPath would otherwise return a file
    // whose isValid() is true, since that looks only at the path, but which has no bytes.
    if (path.isEmpty() || !QFileInfo::exists(path))
        co_return std::nullopt;
    co_return PickedFile::fromPath(path);
}

void UploadService::reportCameraError(const QString &message)
{
    ToastService::showError(QStringLiteral("Erreur"), message);
}

QString UploadService::newCapturePath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    // The temporary folder may not exist yet; the photo itself is not created here, only its path
    // is chosen.
    QDir().mkpath(dir);
    // The Id128 form is 32 hexadecimal digits without braces or dashes. The first 12 are kept,
    // giving a name such as "photo-3f2a9c0b71de.jpg", so that successive captures do not overwrite
    // each other.
    return dir + QStringLiteral("/photo-") + QUuid::createUuid().toString(QUuid::Id128).left(12)
           + QStringLiteral(".jpg");
}

void UploadService::pickFilesFor(bool allowMultiple, const QJSValue &onPicked)
{
    QPointer<UploadService> self(this);
    QCoro::connect(pickFiles(allowMultiple), this, [self, onPicked](const QList<PickedFile> &files) {
        callWithFiles(self, onPicked, files);
    });
}

void UploadService::pickImageFor(const QJSValue &onPicked)
{
    QPointer<UploadService> self(this);
    QCoro::connect(pickImage(), this, [self, onPicked](const std::optional<PickedFile> &photo) {
        QJSEngine *engine = self ? qjsEngine(self) : nullptr;
        if (!engine || !onPicked.isCallable())
            return;
        // The callback is called even without a photo, with a JavaScript null, so the QML side
        // learns that the capture has ended.
        onPicked.call({photo ? engine->toScriptValue(*photo) : QJSValue(QJSValue::NullValue)});
    });
}

#include "moc_upload_service.cpp"
