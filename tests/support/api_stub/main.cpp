// Serves the demo data on 127.0.0.1 until SIGINT or SIGTERM.
#include "api_stub.h"
#include "stub_tenant_routes.h"
#include "stub_business_routes.h"

#include <QCommandLineParser>
#include <QFile>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Index 0 is the end the event loop watches, index 1 the end the handler writes to. It is global
// because a signal handler gets no argument of its own to find it by, and both entries stay -1
// until main() creates the pair.
int signalPipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe functions such as write() are allowed, so
// no Qt call, allocation or lock belongs here.
void onSignal(int)
{
    const char byte = 1;
    // The byte's value means nothing; its arrival makes the other end readable. A failed write is
    // ignored, as the handler could do nothing about it.
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

// Exits with 2 for a bad command line, 1 when the setup fails, and otherwise with the event loop's
// code.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("api_stub"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local REST server with demo data for the Zorlen client."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free port)."),
                                        QStringLiteral("port"), QStringLiteral("8077"));
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Demo data file (JSON)."),
                                        QStringLiteral("file"), QStringLiteral(ZORLEN_STUB_DEMO_DATA));
    const QCommandLineOption faultOption(
        QStringLiteral("fault"),
        QStringLiteral("A misbehaviour to try the client against, \"METHOD PATH-PATTERN KIND [TIMES]\" with KIND one of "
                       "drop, drop-before-body, stored-then-dropped, stored-then-late:MS, delay:MS, status:CODE "
                       "(TIMES: a count, 1 by default, or \"always\"). May be given several times."),
        QStringLiteral("fault"));
    parser.addOption(portOption);
    parser.addOption(dataOption);
    parser.addOption(faultOption);
    parser.process(app);

    QTextStream err(stderr);
    bool portOk = false;
    // Parsed into a type wider than a port so that the range check sees the real number: 70000 is
    // refused here, where a direct cast to quint16 would make it 4464.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        err << "Invalid port: " << parser.value(portOption) << Qt::endl;
        return 2;
    }

    QList<StubFault> faults;
    for (const QString &text : parser.values(faultOption)) {
        QString why;
        const std::optional<StubFault> fault = StubFault::fromText(text, &why);
        if (!fault) {
            err << "Invalid --fault: " << why << Qt::endl;
            return 2;
        }
        faults.append(*fault);
    }

    ApiStub stub;
    installBusinessRoutes(stub);
    stub.setRequestLogLimit(200); // nobody reads the log here; keep uploads from piling up
    installTenantRoutes(stub);
    QString error;
    if (!stub.loadDataFile(parser.value(dataOption), &error)) {
        err << "Cannot load " << parser.value(dataOption) << ": " << error << Qt::endl;
        return 1;
    }
    // The demo company's logo, as if uploaded from the settings page; printed documents fetch it.
    if (QFile logo(QStringLiteral(ZORLEN_STUB_DEMO_LOGO)); logo.open(QIODevice::ReadOnly))
        stub.putFile(QStringLiteral("logo.png"), logo.readAll());
    // Queued before start(), so that the very first request can already meet a fault.
    for (const StubFault &fault : std::as_const(faults))
        stub.addFault(fault);
    if (!stub.start(static_cast<quint16>(port))) {
        err << "Cannot listen on 127.0.0.1:" << port << Qt::endl;
        return 1;
    }

    // The signal handler only writes to a pipe; the event loop does the actual shutdown.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
        err << "Cannot install the signal handlers" << Qt::endl;
        return 1;
    }
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    // Installed only once the socket pair and its notifier exist; a signal arriving earlier still
    // has its default effect and ends the process.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of killing
    // the process.
    std::signal(SIGPIPE, SIG_IGN);

    // Printed after start(), so the URL holds the port really bound, even for port 0.
    QTextStream(stdout) << "API stub listening on " << stub.baseUrl().toString() << Qt::endl;
    const int code = QCoreApplication::exec();
    stub.stop();
    return code;
}
