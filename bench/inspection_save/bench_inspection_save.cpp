// Saving an inspection's 5 + 7 photos of about 8 MB each to the API stub running in its own
// process: the client's peak memory growth over the save, divided by the largest photo's decoded
// size (width x height x 4). One photo decoded at a time keeps it at 2 or below.
// The parent is the client; it runs itself as a child in "stub" mode, which writes the photos,
// serves the API and prints "<port> <token> <photo folder>".
#include "app/app_startup.h"
#include "controllers/inspection/inspection_photos.h"
#include "core/registry.h"
#include "core/secure_store.h"
#include "core/utils/guarded_action.h"
#include "data/repositories/etat_des_lieux_repository.h"
#include "api_stub/api_stub.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <iostream>
#include <string>

// One executable plays both sides, so the photos are generated and the requests served outside the
// process being measured. The child prints a single line once it is ready, and the client builds
// its settings, token and photo paths from it. The client then fills the photo model, resets its
// memory peak, uploads and compares the new peak with the size before. Closing the child's
// standard input is the signal to stop. The ratio is only printed; the exit code depends on
// whether the steps worked and all photos were uploaded.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

constexpr int PhotoCount = 12;
constexpr qint64 TargetBytes = 8LL * 1024 * 1024;
const char *const Tenant = "BENCH01";

/// A camera-like JPEG of about 8 MB: noise compresses poorly, so the size follows the pixels.
bool writePhoto(const QString &path)
{
    // At 4 bytes a pixel this decodes to 3000 x 2250 x 4 = 27,000,000 bytes.
    QImage image(3000, 2250, QImage::Format_RGB32);
    auto *random = QRandomGenerator::global();
    for (int y = 0; y < image.height(); ++y) {
        // RGB32 stores each pixel as one 32-bit value, so a row can be written as such; the format
        // expects the top byte to be 0xFF.
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xFF000000u | (random->generate() & 0x00FFFFFFu);
    }
    // Each pass overwrites the same file at a lower quality until it is at most a tenth above the
    // target, which is 9,227,468 bytes. If even the last quality stays above that, its file is
    // kept and still counts as written.
    for (int quality : {97, 95, 92, 85, 80, 75, 70, 60}) {
        if (!image.save(path, "JPEG", quality))
            return false;
        if (QFileInfo(path).size() <= TargetBytes * 11 / 10)
            return true;
    }
    return true;
}

int stubChild(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The folder is removed when this function returns, so the photos last only as long as the
    // child runs.
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("photo_0.jpg"));
    if (!writePhoto(first))
        return 2;
    // Noise is slow to make and encode, so one photo is made and copied; the client still gets
    // twelve separate files.
    for (int i = 1; i < PhotoCount; ++i)
        QFile::copy(first, dir.filePath(QStringLiteral("photo_%1.jpg").arg(i)));
    ApiStub stub;
    if (!stub.start())
        return 2;
    const QString token = stub.issueToken(QString::fromLatin1(Tenant), QStringLiteral("admin"),
                                          {QStringLiteral("ROLE_ADMIN")}, 3600);
    // The client splits this line at spaces and insists on three parts, so nothing else may be
    // printed before it and no part may contain a space.
    std::printf("%d %s %s\n", stub.port(), qPrintable(token), qPrintable(dir.path()));
    // Output to a pipe is buffered in full, so without the flush the client would wait for the
    // line until its timeout.
    std::fflush(stdout);
    // Serves until the client closes our input.
    std::string line;
    // Blocks the main thread without an event loop, so it counts on ApiStub answering from a
    // thread of its own. Input also ends when the parent dies, so the child does not outlive it
    // for long.
    while (std::getline(std::cin, line)) {
    }
    stub.stop();
    return 0;
}

/// Resident and peak resident memory of this process, in bytes.
qint64 statusField(const char *field)
{
    // The kernel reports KiB and the result is in bytes: "VmRSS:   2048 kB" gives 2097152. A
    // missing field or unreadable file gives -1.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

/// Resets the peak resident memory to the current one.
bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

int client(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QProcess stub;
    stub.start(QCoreApplication::applicationFilePath(), {QStringLiteral("stub")});
    // The long timeout covers making the first photo, with up to eight encodings, before the child
    // prints anything.
    if (!stub.waitForStarted() || !stub.waitForReadyRead(120000)) {
        std::fprintf(stderr, "the stub did not start\n");
        return 2;
    }
    const QStringList answer = QString::fromUtf8(stub.readLine()).trimmed().split(QLatin1Char(' '));
    if (answer.size() != 3) {
        std::fprintf(stderr, "unexpected stub answer\n");
        return 2;
    }

    QTemporaryDir dir;
    const QString prefs = dir.filePath(QStringLiteral("prefs.ini"));
    {
        // The block ends the QSettings object, and so writes the file, before the services start
        // from it.
        QSettings ini(prefs, QSettings::IniFormat);
        ini.setValue(QStringLiteral("server_ip"), QStringLiteral("127.0.0.1"));
        ini.setValue(QStringLiteral("server_port"), answer.at(0));
        ini.setValue(QStringLiteral("server_protocol"), QStringLiteral("http"));
        ini.setValue(QStringLiteral("societe_code"), QString::fromLatin1(Tenant));
    }
    auto tokens = std::make_shared<MemorySecureStore>();
    QCoro::waitFor(tokens->write(QStringLiteral("jwt_token"), answer.at(1)));
    if (!QCoro::waitFor(AppStartup::startServices(StartOptions{prefs, tokens}))) {
        std::fprintf(stderr, "services did not start\n");
        return 2;
    }

    const QDir photos(answer.at(2));
    InspectionPhotos model;
    QStringList paths;
    for (int i = 0; i < PhotoCount; ++i)
        paths << photos.filePath(QStringLiteral("photo_%1.jpg").arg(i));
    model.fillEmptySlots(paths);
    // The two callbacks name the files, one from a slot's key and one from an index, so index 2
    // becomes "extra_2.jpg".
    const QList<InspectionUpload> list =
        model.uploads([](const QString &key) { return key + QStringLiteral(".jpg"); },
                      [](int index) { return QStringLiteral("extra_%1.jpg").arg(index); });

    // Reads the size from the image header without decoding, so no full photo enters this process
    // before the measurement.
    const QSize size = QImageReader(paths.first()).size();
    const double decoded = double(size.width()) * size.height() * 4;
    const qint64 fileBytes = QFileInfo(paths.first()).size();

    auto *repository = Registry::instance().find<EtatDesLieuxRepository>();
    // Comes after all preparation, so that only the save can raise the peak from here on.
    const bool peakReset = resetPeak();
    const qint64 before = statusField("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    QStringList uploaded;
    try {
        uploaded = QCoro::waitFor(model.upload(repository, list, {}, ActionGuard(&model)));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "save failed: %s\n", error.what());
        return 2;
    }
    const qint64 elapsed = timer.elapsed();
    const qint64 peak = statusField("VmHWM:");
    // Both sides are in bytes: a growth of 40,500,000 over 27,000,000 gives 1.5.
    const double ratio = (peak - before) / decoded;

    // Ends the child's read loop, after which it stops the stub and removes its photos. The peak
    // has been read by now, so the shutdown does not affect it.
    stub.closeWriteChannel();
    stub.waitForFinished(10000);

    std::printf("photos: %d of %.1f MB (%dx%d, decoded %.1f MB), uploaded %lld, %lld ms\n", PhotoCount,
                fileBytes / 1048576.0, size.width(), size.height(), decoded / 1048576.0,
                static_cast<long long>(uploaded.size()), static_cast<long long>(elapsed));
    std::printf("peak memory growth: %.1f MB%s; ratio to one decoded photo: %.2f (goal <= 2)\n",
                (peak - before) / 1048576.0, peakReset ? "" : " (peak not reset: upper bound)", ratio);
    return uploaded.size() == PhotoCount ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Decided before any application object exists, because a process may hold only one and each
    // mode creates its own kind.
    if (argc > 1 && qstrcmp(argv[1], "stub") == 0)
        return stubChild(argc, argv);
    return client(argc, argv);
}
