/*
 * Sets up the application object, its identity and the command line, then starts the services and
 * the frame from the event loop and tears them down on quit.
 */
#include "app/app_startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {
// The options are taken by value because the coroutine outlives the caller's temporary; the engine
// stays a reference, valid while main waits in exec().
QCoro::Task<> start(QQmlApplicationEngine &engine, StartOptions options)
{
    // Awaited on its own line: GCC 12 mishandles co_await inside a short-circuit condition.
    const bool started = co_await AppStartup::startServices(options);
    if (!started || !AppStartup::loadFrame(engine))
        QCoreApplication::exit(1);
}
} // namespace

int main(int argc, char *argv[])
{
    // Charts and the print dialog need widgets.
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ZorlenTech"));
    QCoreApplication::setApplicationName(QStringLiteral("zorlen"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption prefs(QStringLiteral("preferences"),
                             QStringLiteral("Keep preferences in this INI file instead of the user's store."),
                             QStringLiteral("file"));
    parser.addOption(prefs);
    parser.process(app);

    QQmlApplicationEngine engine;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { AppStartup::shutdown(); });
    // Queued until the event loop runs, since QCoreApplication::exit() has no effect before
    // exec().
    QTimer::singleShot(0, &app, [&] { start(engine, StartOptions{parser.value(prefs)}); });
    return app.exec();
}
