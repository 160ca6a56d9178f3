#pragma once

// Starts the real program offscreen for view tests: services, frame, screenshots.

#include "app/app_startup.h"
#include "controllers/splash_controller.h"
#include "core/navigator.h"
#include "core/registry.h"
#include "core/secure_store.h"
#include "test_waits.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <memory>

class TestApp
{
public:
    /// Preferences in a temporary INI file, pre-filled with `preferences`.
    explicit TestApp(const QVariantMap &preferences = {})
    {
        // The splash would leave on its own after three seconds, in the middle of whatever a slow
        // test does on top of it; a test that wants it to leave sets its own wait after this.
        SplashController::setWaitMs(SplashStaysMs);
        _prefsPath = _dir.filePath(QStringLiteral("prefs.ini"));
        if (!preferences.isEmpty()) {
            QSettings ini(_prefsPath, QSettings::IniFormat);
            for (auto it = preferences.cbegin(); it != preferences.cend(); ++it)
                ini.setValue(it.key(), it.value());
        }
    }
    ~TestApp()
    {
        stop();
        SplashController::setWaitMs(SplashController::WaitMs);
    }

    /// The splash's wait in tests: it never ends while a test runs.
    static constexpr int SplashStaysMs = 24 * 3600 * 1000;

    [[nodiscard]] QString preferencesPath() const { return _prefsPath; }
    /// The token store the services use: in memory, never the keyring of the machine running the tests.
    [[nodiscard]] const std::shared_ptr<MemorySecureStore> &tokenStore() const { return _tokenStore; }

    bool startServices() { return QCoro::waitFor(AppStartup::startServices(StartOptions{_prefsPath, _tokenStore})); }

    /// Services and frame; the window is shown offscreen at the given size.
    bool start(QSize size = {1280, 800})
    {
        if (!startServices())
            return false;
        _engine = std::make_unique<QQmlApplicationEngine>();
        if (!AppStartup::loadFrame(*_engine))
            return false;
        window()->resize(size);
        return QTest::qWaitForWindowExposed(window());
    }

    void stop()
    {
        AppStartup::shutdown();
        // Routes closed by the shutdown resume their awaiting coroutines through queued calls:
        // deliver those (and only those: no page timer may run on a stopped app) before the
        // handles are deleted, or the coroutines stay suspended for good.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        _engine.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    [[nodiscard]] QQuickWindow *window() const
    {
        return _engine && !_engine->rootObjects().isEmpty()
                   ? qobject_cast<QQuickWindow *>(_engine->rootObjects().constFirst())
                   : nullptr;
    }
    [[nodiscard]] QQmlApplicationEngine *engine() const { return _engine.get(); }

    template<class T = QObject>
    [[nodiscard]] T *findChild(const QString &objectName) const
    {
        return window() ? window()->findChild<T *>(objectName) : nullptr;
    }

    /// Waits for the page fades to end and the page's own animations to settle, then saves
    /// build/screenshots/<name>.png.
    bool screenshot(const QString &name, int settleMs = 400) const
    {
        if (!TestWaits::stackSettled(window()))
            return false;
        QTest::qWait(settleMs); // only what the picture shows depends on it

        const QString dir = qEnvironmentVariable("ZORLEN_SCREENSHOT_DIR", QStringLiteral(ZORLEN_BINARY_DIR "/screenshots"));
        QDir().mkpath(dir);
        const QImage image = window()->grabWindow();
        return !image.isNull() && image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

private:
    QTemporaryDir _dir;
    QString _prefsPath;
    std::shared_ptr<MemorySecureStore> _tokenStore = std::make_shared<MemorySecureStore>();
    std::unique_ptr<QQmlApplicationEngine> _engine;
};
