// A 200 MiB guarantee document sent the way the new-rental wizard sends each one (streamed from
// its path through ClientRepository::uploadFile) to the stub running in its own process. Prints
// the client's peak resident memory growth divided by the file size; the goal is at most 0.1.

#include "app/app_startup.h"
#include "core/registry.h"
#include "core/secure_store.h"
#include "data/repositories/client_repository.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotask.h>

#include <cstdio>
#include <memory>

// Measures how much memory the client needs to upload one large file. It writes the document to a
// temporary folder, starts the stub as a separate process so that the server's memory stays out of
// the figures, signs in and starts the app's services with that token. Resident memory is read
// from /proc just before and just after the upload, which ties the measurement to Linux. The exit
// code is 0 only if the upload returned a URL and the growth is within the goal.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

constexpr qint64 FileBytes = 200LL * 1024 * 1024;
constexpr double Goal = 0.1;
const QString Tenant = QStringLiteral("ZORLEN01");

/// A field of /proc/self/status in KiB ("VmHWM:" is the peak resident size).
qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

/// Resets the peak to the current resident size (Linux 4.0+), so that the peak measured after is
/// the upload's own.
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // QFile buffers the byte and hands it to the kernel when the file closes on return, before the
    // caller takes its next reading.
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Port 0 lets the system pick a port. The probe closes on return, which leaves that port for the
// stub to bind.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A started process is not yet a listening one, so this tries up to 200 times with a new socket
// each time. Refused connections fail at once, and the pause then spreads the attempts over about
// 10 seconds; if each one runs into its own timeout, it takes about 30.
bool waitForListening(quint16 port)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(100))
            return true;
        QThread::msleep(50);
    }
    return false;
}

// Gives an empty string when the answer is not JSON or has no token, which the caller treats as a
// failed sign-in.
QCoro::Task<QString> signIn(quint16 port)
{
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/api/login_check").arg(port)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("X-Societe-Code", Tenant.toUtf8());
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("username"), QStringLiteral("admin")},
                                                      {QStringLiteral("password"), QStringLiteral("admin123")}})
                                .toJson(QJsonDocument::Compact);
    // Declared after the network manager, so the reply is destroyed before it.
    std::unique_ptr<QNetworkReply> reply(co_await nam.post(request, body));
    co_return QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("token")).toString();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("caution.pdf"));
    {
        // The inner block closes the file, and so writes out what is still buffered, before the
        // upload opens it by path.
        QFile file(document);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(FileBytes)) {
            std::fprintf(stderr, "cannot write the test document\n");
            return 1;
        }
        // Real bytes, not a sparse hole: every page is read from disk on the way out.
        const QByteArray block(1024 * 1024, 'Z');
        file.seek(0);
        for (qint64 written = 0; written < FileBytes; written += block.size())
            file.write(block);
    }

    // Chosen here because both the stub's command line and the client's settings need the same
    // port.
    const quint16 port = freePort();
    QProcess stub;
    stub.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    stub.start(QStringLiteral(ZORLEN_STUB_EXE), {QStringLiteral("--port"), QString::number(port)});
    if (!stub.waitForStarted() || !waitForListening(port)) {
        std::fprintf(stderr, "the API stub did not start\n");
        return 1;
    }

    const QString prefs = dir.filePath(QStringLiteral("prefs.ini"));
    {
        // Leaving this block destroys the QSettings object, which writes the file before the
        // services are pointed at it.
        QSettings ini(prefs, QSettings::IniFormat);
        ini.setValue(QStringLiteral("server_ip"), QStringLiteral("127.0.0.1"));
        ini.setValue(QStringLiteral("server_port"), QString::number(port));
        ini.setValue(QStringLiteral("server_protocol"), QStringLiteral("http"));
        ini.setValue(QStringLiteral("societe_code"), Tenant);
    }
    auto store = std::make_shared<MemorySecureStore>();
    const QString token = QCoro::waitFor(signIn(port));
    QCoro::waitFor(store->write(QStringLiteral("jwt_token"), token));
    // An empty token skips the start of the services altogether. The stub is already running by
    // now, so this way out has to end it.
    if (token.isEmpty() || !QCoro::waitFor(AppStartup::startServices(StartOptions{prefs, store}))) {
        std::fprintf(stderr, "sign-in or start-up failed\n");
        stub.terminate();
        stub.waitForFinished();
        return 1;
    }

    ClientRepository *repository = Registry::instance().find<ClientRepository>();
    // Done as late as possible, so that peaks from signing in and starting up do not count towards
    // the upload.
    const bool peakReset = resetPeak();
    // After a reset the peak is the current size. Without one, the current size serves as the base
    // while the later peak covers the whole run, so the growth can only come out too high, not too
    // low.
    const qint64 before = peakReset ? statusKiB("VmHWM:") : statusKiB("VmRSS:");
    std::optional<QString> url;
    // A failed upload leaves url empty and goes on, so the figures are still printed, the stub is
    // ended and the exit code is 1.
    try {
        url = QCoro::waitFor(repository->uploadFile(document, QStringLiteral("caution.pdf")));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "upload failed: %s\n", error.what());
    }
    const qint64 peak = statusKiB("VmHWM:");
    // Converts KiB to bytes before dividing: a growth of 10240 KiB is 10 MiB, which over 200 MiB
    // gives 0.05.
    const double ratio = double(peak - before) * 1024.0 / double(FileBytes);

    std::printf("guarantee upload: %lld MiB, url %s\n", FileBytes / (1024 * 1024), url ? qPrintable(*url) : "none");
    std::printf("peak resident memory: %lld KiB before, %lld KiB peak (%s)\n", before, peak,
                peakReset ? "peak reset before the upload" : "peak since start");
    std::printf("growth / file size: %.3f (goal: at most %.1f)\n", ratio, Goal);

    Registry::instance().clear();
    stub.terminate();
    stub.waitForFinished();
    return url && ratio <= Goal ? 0 : 1;
}
