#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class ApiClient;
class QQmlApplicationEngine;
class SecureStore;

/// How the program is started: where preferences live (empty: the platform's store).
struct StartOptions
{
    QString preferencesPath;
    /// Where the session token is kept (null: the system keyring).
    std::shared_ptr<SecureStore> tokenStore = nullptr;
};

/// Start-up in its documented order: services first, each registered once ready, then the frame.
class AppStartup
{
public:
    /// Creates and registers the long-lived services; false when one could not start.
    static QCoro::Task<bool> startServices(StartOptions options);
    /// Loads the application frame into `engine` and opens the initial route.
    static bool loadFrame(QQmlApplicationEngine &engine);
    /// Releases the frame's pages and every registered service (tests, shutdown).
    static void shutdown();
    /// The screen side of the 401 rule: not on the sign-in page; when it runs, the stack is
    /// replaced with "/login" and the session-expired notice shows, before the caller sees the failure.
    static void attachSessionPolicy(ApiClient &client);

    static constexpr const char *LoginRoute = "/login";

    static constexpr const char *InitialRoute = "/splash";
};
