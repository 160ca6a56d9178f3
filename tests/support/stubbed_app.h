/*
 * Runs the program's services against an in-process API stub and keeps a list of the toasts shown.
 * startWith brings up the stub first, because its port goes into the preferences the program
 * reads, then the program, and last the toast recorder. The query methods read the stub's request
 * log and the recorded toasts. stop takes everything down, the program before the stub.
 */
#pragma once

// The real services (and, when asked, the frame) pointed at an in-process API stub, with every
// notification recorded. Screen tests build their own fixtures on it.

#include "core/api_client.h"
#include "api_stub/api_stub.h"
#include "data/repositories/auth_service.h"
#include "core/registry.h"
#include "core/secure_store.h"
#include "core/settings_service.h"
#include "test_app.h"
#include "core/services/toast_service.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QTest>

#include <functional>
#include <memory>

/// One notification as the toast layer received it.
struct ShownToast
{
    ToastService::Kind kind;
    QString title;
    QString message;
};

// Call stop() before the fixture is destroyed: the toast recorder captures this, but its
// connection belongs to the ToastService singleton and would outlive the fixture.
class StubbedApp
{
public:
    /// Starts `stub` (already configured by the caller) and the program pointed at it.
    bool startWith(std::unique_ptr<ApiStub> configured, const QVariantMap &extraPreferences = {},
                   const QString &signedInToken = {}, bool withFrame = false, QSize size = {1280, 800})
    {
        stub = std::move(configured);
        // A stub that already runs is kept, so a caller can start it early, for instance to issue
        // a token.
        if (!stub->isRunning() && !stub->start())
            return false;
        QVariantMap prefs{{QStringLiteral("server_ip"), QStringLiteral("127.0.0.1")},
                          {QStringLiteral("server_port"), QString::number(stub->port())},
                          {QStringLiteral("server_protocol"), QStringLiteral("http")}};
        // Inserted after the defaults, so an extra preference with the same key replaces the
        // server's.
        for (auto it = extraPreferences.cbegin(); it != extraPreferences.cend(); ++it)
            prefs.insert(it.key(), it.value());
        // TestApp writes the preferences to its file on construction, so the map must be complete
        // here.
        app = std::make_unique<TestApp>(prefs);
        // The token is in the store before the services start.
        if (!signedInToken.isEmpty())
            QCoro::waitFor(app->tokenStore()->write(QStringLiteral("jwt_token"), signedInToken));
        if (!(withFrame ? app->start(size) : app->startServices()))
            return false;
        // Connected only after a successful start: toasts shown during the start are not recorded.
        QObject::connect(&ToastService::instance(), &ToastService::shown, &ToastService::instance(),
                         [this](ToastService::Kind kind, const QString &title, const QString &message) {
                             toasts.append({kind, title, message});
                         });
        return true;
    }

    void stop()
    {
        // The singleton is also the receiver, so the recorder must be cut by hand, here before
        // clear() and before the list is emptied.
        QObject::disconnect(&ToastService::instance(), &ToastService::shown, &ToastService::instance(), nullptr);
        ToastService::instance().clear();
        toasts.clear();
        // The app is null when the stub failed to start, and after an earlier stop().
        if (app)
            app->stop();
        app.reset();
        if (stub)
            stub->stop();
        stub.reset();
        // Objects handed to deleteLater() go now, not during the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    [[nodiscard]] SettingsService *settings() const { return Registry::instance().find<SettingsService>(); }
    [[nodiscard]] ApiClient *api() const { return Registry::instance().find<ApiClient>(); }
    [[nodiscard]] AuthService *auth() const { return Registry::instance().find<AuthService>(); }
    // Needs a started fixture; the app keeps ownership of the store.
    [[nodiscard]] MemorySecureStore *tokenStore() const { return app->tokenStore().get(); }

    /// Requests the stub received on `path`, of any method when `method` is empty.
    [[nodiscard]] QList<StubRequest> requestsTo(const QString &path, const QString &method = {}) const
    {
        QList<StubRequest> found;
        for (const StubRequest &request : stub->requests()) {
            if (request.path == path && (method.isEmpty() || request.method == method))
                found.append(request);
        }
        return found;
    }

    [[nodiscard]] bool hasToast(ToastService::Kind kind, const QString &title, const QString &message) const
    {
        // All three parts must match exactly, in any toast recorded since the start.
        for (const ShownToast &toast : toasts) {
            if (toast.kind == kind && toast.title == title && toast.message == message)
                return true;
        }
        return false;
    }

    [[nodiscard]] QStringList errorMessages() const
    {
        QStringList messages;
        for (const ShownToast &toast : toasts) {
            if (toast.kind == ToastService::Kind::Error)
                messages << toast.title + QStringLiteral(" / ") + toast.message;
        }
        return messages;
    }

    /// Spins the event loop until `done` holds or `ms` pass.
    static bool waitUntil(const std::function<bool()> &done, int ms = 30000)
    {
        QDeadlineTimer deadline(ms);
        // The condition is tested before the deadline, so one that already holds succeeds even
        // with no time left.
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            // qWait processes events, which lets replies and timers make the condition true; a
            // plain sleep would block them.
            QTest::qWait(10);
        }
        return true;
    }

    // Declared before the app, so the app is destroyed first.
    std::unique_ptr<ApiStub> stub;
    std::unique_ptr<TestApp> app;
    QList<ShownToast> toasts;
};
