// Time from process start to the first frame of "/splash", next to a bare Qt Quick window.
// The parent runs itself as a child in "app" or "bare" mode; each child exits after its first frame.
#include "app/app_startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

// Call it once the QML is loaded, as it takes the first root object for the window. Without a
// window there it ends the child with code 2, which runOnce() reports as a failure.
void exitAfterFirstFrame(QQmlApplicationEngine &engine)
{
    auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window) {
        QCoreApplication::exit(2);
        return;
    }
    // Single shot because the signal comes with every frame. The flush is there because stdout is
    // a pipe to the parent, hence buffered, and the parent looks for this word.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [] {
        std::printf("frame\n");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }, Qt::SingleShotConnection);
}

// `prefs` is taken by value so that it lives in the coroutine's frame: the caller passes a
// temporary that is gone after the first suspension. `engine` is a reference and has to outlive
// the coroutine.
QCoro::Task<> startApp(QQmlApplicationEngine &engine, QString prefs)
{
    // Awaited on its own line: GCC 12 mishandles co_await inside a short-circuit condition.
    StartOptions options{prefs};
    const bool started = co_await AppStartup::startServices(options);
    if (!started || !AppStartup::loadFrame(engine)) {
        QCoreApplication::exit(2);
        co_return;
    }
    exitAfterFirstFrame(engine);
}

int child(int argc, char *argv[], bool bare)
{
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    // Gives the "app" mode a preferences file of its own, so a run starts without settings left by
    // an earlier one; the directory goes when child() returns.
    QTemporaryDir dir;
    if (bare) {
        // Both modes start from a zero timer, hence inside app.exec(): QCoreApplication::exit()
        // has no effect before the event loop runs, so an early failure would otherwise leave the
        // child waiting.
        QTimer::singleShot(0, &app, [&] {
            engine.loadData("import QtQuick\nimport QtQuick.Controls\n"
                            "ApplicationWindow { visible: true; width: 1280; height: 800; title: \"bare\" }");
            exitAfterFirstFrame(engine);
        });
    } else {
        QTimer::singleShot(0, &app, [&] { startApp(engine, dir.filePath(QStringLiteral("prefs.ini"))); });
    }
    const int code = app.exec();
    AppStartup::shutdown();
    return code;
}

// Runs one child and returns the milliseconds from its start to its exit, or -1 when it takes over
// 60 s, ends with a non-zero code or never printed "frame".
double runOnce(const QString &self, const QString &mode)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With neither a platform nor a display set, as on a headless machine, the child could not
    // open a window; "offscreen" lets it render anyway. A platform chosen by the caller is kept.
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) && !env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(self, {mode});
    if (!process.waitForFinished(60000) || process.exitCode() != 0
        || !process.readAllStandardOutput().contains("frame"))
        return -1;
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Sorts its own copy, so the caller's order stays. For 11 values it takes index 5, the sixth
// smallest; an even count would give the upper of the middle two. `values` must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    // Decided before the parent's QCoreApplication is made, since child() creates a QApplication
    // and a process can hold only one application object.
    if (argc > 1 && (qstrcmp(argv[1], "app") == 0 || qstrcmp(argv[1], "bare") == 0))
        return child(argc, argv, qstrcmp(argv[1], "bare") == 0);

    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    constexpr int runs = 11; // a median over more runs stays put on a busy machine
    std::vector<double> appTimes;
    std::vector<double> bareTimes;
    // The two modes take turns, so a slow spell of the machine falls on both series rather than on
    // one.
    for (int i = 0; i < runs; ++i) {
        const double a = runOnce(self, QStringLiteral("app"));
        const double b = runOnce(self, QStringLiteral("bare"));
        // One failed run ends the benchmark: a -1 among the times would pull the median down.
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "a child did not reach its first frame\n");
            return 1;
        }
        appTimes.push_back(a);
        bareTimes.push_back(b);
    }
    const double appMedian = median(appTimes);
    const double bareMedian = median(bareTimes);
    // The goal is only printed; the exit code stays 0 whatever the ratio.
    std::printf("start to first frame, median of %d: program %.1f ms, bare window %.1f ms, ratio %.2f (goal <= 1.5)\n",
                runs, appMedian, bareMedian, appMedian / bareMedian);
    return 0;
}
