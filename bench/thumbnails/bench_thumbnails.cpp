// A grid of 200 server thumbnails: time to show it first (network) and again (disk cache), and memory.

#include "api_stub/api_stub.h"
#include "services/image_service.h"
#include "core/registry.h"
#include "core/settings_service.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpMultiPart>
#include <QImage>
#include <QQmlComponent>

#include <memory>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotask.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

constexpr int Count = 200;
constexpr int PhotoWidth = 800;
constexpr int PhotoHeight = 600;
constexpr int ThumbSize = 64;
// Limit for one showing; once it has passed, show() returns the counts reached so far.
constexpr qint64 TimeLimitMs = 20000;

// A photo-like picture (noisy gradient) so that the encoded file has a realistic size.
QByteArray photo(int index, const QImage &noise)
{
    QImage image = noise.copy();
    QPainter painter(&image);
    // At 60 % opacity the colour tints the noise without hiding it. The hue step of 37 shares no
    // factor with 360, so the 200 pictures get 200 different hues: index 9 gives 333, index 10
    // wraps to 10.
    painter.setOpacity(0.6);
    painter.fillRect(image.rect(), QColor::fromHsv((index * 37) % 360, 160, 220));
    painter.setOpacity(1);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Sans"), 120, QFont::Bold));
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(index));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

// Starts the request and returns without waiting, so that main() can have all the uploads under
// way together. The caller owns the reply and deletes it.
QNetworkReply *upload(QNetworkAccessManager &nam, const ApiStub &stub, const QByteArray &token, int index, const QByteArray &bytes)
{
    QNetworkRequest request(QUrl(stub.baseUrl().toString() + QStringLiteral("/api/upload")));
    request.setRawHeader("Authorization", "Bearer " + token);
    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"file\"; filename=\"photo%1.jpg\"").arg(index));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/jpeg"));
    part.setBody(bytes);
    multi->append(part);
    QNetworkReply *reply = nam.post(request, multi);
    // The multipart body has to live until the request is sent; as a child of the reply it is
    // deleted along with it.
    multi->setParent(reply);
    return reply;
}

// Resident memory of this process, read from a line such as "VmRSS:   123456 kB": the label's six
// characters are cut, the rest is trimmed and its first word, 123456, is returned. The result is
// -1 where /proc is absent or the line is not found.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

// Result of one showing. `ms` stays -1 when the window or its thumbnails could not be made;
// `ready` and `failed` adding up to less than Count after a measured time means that the limit ran
// out.
struct Showing
{
    qint64 ms = -1;
    int ready = 0;
    int failed = 0;
};

// Shows the grid in a fresh engine (as after a restart) and waits until every thumbnail settled.
Showing show(const QStringList &paths)
{
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Imports and compilation happen once per engine, untimed: the figures are about the pictures.
    QQmlComponent grid(&engine);
    // 20 columns of 64 px fill the 1280 px width, and 200 pictures make 10 rows, 640 px: the whole
    // grid fits the window, so no thumbnail lies outside it.
    grid.setData("import QtQuick\nimport Zorlen\n"
                 "Window { width: 1280; height: 640; visible: true\n"
                 "  property var paths: []\n"
                 "  Grid { columns: 20\n"
                 "    Repeater { model: paths\n"
                 "      Thumbnail { objectName: \"thumb\"; size: 64; path: modelData } } } }",
                 QUrl());
    // The empty path makes the engine load and compile the Thumbnail type without asking for one
    // of the pictures to be measured.
    QQmlComponent warmUp(&engine);
    warmUp.setData("import QtQuick\nimport Zorlen\nItem { Thumbnail { size: 64; path: \"\" } }", QUrl());
    delete warmUp.create();
    QElapsedTimer timer;
    timer.start();
    // The paths are set before the bindings are first evaluated, so the Repeater builds its
    // delegates once, from the full list. `root` is declared after the engine and the component,
    // hence destroyed before them.
    std::unique_ptr<QObject> root(grid.createWithInitialProperties({{QStringLiteral("paths"), paths}}));
    Showing result;
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window)
        return result;
    QList<QQuickItem *> thumbs;
    QList<QQuickItem *> pending{window->contentItem()};
    while (!pending.isEmpty()) { // the visual tree: delegates are not QObject children of the grid
        QQuickItem *item = pending.takeLast();
        if (item->objectName() == QLatin1String("thumb"))
            thumbs << item;
        else
            pending << item->childItems();
    }
    // With a delegate missing, the wait below could never reach Count and would run to the time
    // limit.
    if (thumbs.size() != Count)
        return result;
    while (timer.elapsed() < TimeLimitMs) {
        // Handles events for at most about 5 ms at a time, so that loading goes on while the
        // counts and the time limit are looked at regularly. Both counts restart at zero on each
        // pass because a thumbnail's status changes as it loads.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        result.ready = 0;
        result.failed = 0;
        for (QQuickItem *thumb : thumbs) {
            const int status = thumb->property("status").toInt();
            result.ready += status == 1 ? 1 : 0;  // Image.Ready
            result.failed += status == 3 ? 1 : 0; // Image.Error
        }
        // Failed pictures count as settled too; otherwise a single error would hold the loop for
        // the full 20 s.
        if (result.ready + result.failed == Count)
            break;
    }
    result.ms = timer.elapsed();
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to come before QApplication, which picks its platform while it is constructed. A value
    // already set is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);

    ApiStub stub;
    if (!stub.start()) {
        std::fprintf(stderr, "the stub could not start\n");
        return 1;
    }
    // The base that photo() copies for each picture, made once as filling it pixel by pixel is
    // slow. Red grows with x and green with y (x = 400 gives 400 * 255 / 800 = 127), while blue is
    // random, which keeps the JPEG from compressing to almost nothing.
    QImage noise(PhotoWidth, PhotoHeight, QImage::Format_RGB32);
    auto *random = QRandomGenerator::global();
    for (int y = 0; y < PhotoHeight; ++y) {
        auto *line = reinterpret_cast<QRgb *>(noise.scanLine(y));
        for (int x = 0; x < PhotoWidth; ++x)
            line[x] = qRgb(x * 255 / PhotoWidth, y * 255 / PhotoHeight, int(random->bounded(256)));
    }
    QNetworkAccessManager nam;
    const QByteArray token = stub.issueToken(QString(), QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, 3600).toUtf8();
    QList<QNetworkReply *> uploads;
    qint64 uploadedBytes = 0;
    for (int i = 0; i < Count; ++i) {
        const QByteArray bytes = photo(i, noise);
        uploadedBytes += bytes.size();
        uploads << upload(nam, stub, token, i, bytes); // sent side by side
    }
    QStringList paths;
    // Waits in upload order, whichever reply finishes first, so paths[i] belongs to photo i. A
    // reply without a "url" adds an empty path, and the list keeps its length.
    for (QNetworkReply *reply : uploads) {
        QCoro::waitFor(qCoro(reply).waitForFinished());
        paths << QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("url")).toString();
        reply->deleteLater();
    }

    QTemporaryDir dir;
    auto *settings = Registry::instance().put(std::make_unique<SettingsService>(dir.filePath(QStringLiteral("prefs.ini"))));
    QCoro::waitFor(settings->init());
    QCoro::waitFor(settings->updateSettings(QStringLiteral("127.0.0.1"), QString::number(stub.port()), QStringLiteral("http")));
    // A cache inside the temporary directory starts empty, so the first showing has to go to the
    // network and pictures from an earlier run cannot help it.
    ImageService::setCacheDirectory(dir.filePath(QStringLiteral("cache")));

    const qint64 before = residentKiB();
    // Drops the 200 uploads from the stub's record; the same call before the second showing drops
    // the first one's downloads, so each count covers one showing alone.
    stub.clearRequests();
    const Showing first = show(paths);
    const int firstRequests = int(stub.requests().size());
    const qint64 afterFirst = residentKiB();
    stub.clearRequests();
    const Showing second = show(paths);
    const int secondRequests = int(stub.requests().size());
    const qint64 afterSecond = residentKiB();

    // Zero stands for "no ratio", when the second showing took under a millisecond or was not
    // measured (-1).
    const double ratio = second.ms > 0 ? double(first.ms) / double(second.ms) : 0;
    // Four bytes per decoded pixel: 200 * 800 * 600 * 4 is about 366 MiB, against about 3.1 MiB
    // for the same pictures at 64 x 64.
    const double originalsMiB = double(Count) * PhotoWidth * PhotoHeight * 4 / (1024 * 1024);
    const double thumbsMiB = double(Count) * ThumbSize * ThumbSize * 4 / (1024 * 1024);
    std::printf("thumbnails: %d photos %dx%d (%.1f MiB as JPEG), shown at %dx%d\n", Count, PhotoWidth, PhotoHeight,
                uploadedBytes / (1024.0 * 1024.0), ThumbSize, ThumbSize);
    std::printf("first showing (network): %lld ms, %d ready, %d failed, %d requests\n", first.ms, first.ready,
                first.failed, firstRequests);
    std::printf("second showing (cache):  %lld ms, %d ready, %d failed, %d requests\n", second.ms, second.ready,
                second.failed, secondRequests);
    std::printf("ratio first/second: %.1fx (goal: 5x)\n", ratio);
    std::printf("resident memory: %lld KiB before, %lld KiB after first, %lld KiB after second\n", before, afterFirst,
                afterSecond);
    std::printf("decoded size if originals were kept: %.0f MiB; at thumbnail size: %.1f MiB\n", originalsMiB, thumbsMiB);

    ImageService::setCacheDirectory({});
    Registry::instance().clear();
    nam.clearConnectionCache(); // open keep-alive connections would hold the stub's stop
    stub.stop();
    // Failing means the grid did not show or the cache did not serve it; the ratio is reported, not enforced.
    const bool ok = first.ready == Count && second.ready == Count && secondRequests == 0;
    return ok ? 0 : 1;
}
