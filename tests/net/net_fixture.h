#pragma once

// A running API stub, settings pointing at it, an in-memory token store and an ApiClient.

#include "app/app_startup.h"
#include "core/api_client.h"
#include "api_stub/api_stub.h"
#include "core/navigator.h"
#include "core/secure_store.h"
#include "core/settings_service.h"
#include "core/services/toast_service.h"

#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <variant>

namespace net {

inline const QString kTenant = QStringLiteral("T1");

/// Waits for `task` in a nested event loop; rethrows what it threw (QCoro::waitFor would hang).
template<class T>
T wait(QCoro::Task<T> task)
{
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor([](QCoro::Task<T> t, std::exception_ptr &e) -> QCoro::Task<> {
            try {
                co_await std::move(t);
            } catch (...) {
                e = std::current_exception();
            }
        }(std::move(task), error));
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> value;
        QCoro::waitFor([](QCoro::Task<T> t, std::optional<T> &v, std::exception_ptr &e) -> QCoro::Task<> {
            try {
                v = co_await std::move(t);
            } catch (...) {
                e = std::current_exception();
            }
        }(std::move(task), value, error));
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
}

/// A task's value or the ApiException it ended with.
template<class T>
struct Outcome
{
    std::optional<T> value;
    std::optional<ApiException> error;
    /// Any other exception's text.
    std::optional<QString> other;
};

/// Waits for `task` in a nested event loop and keeps its result or its ApiException.
template<class T>
Outcome<T> await(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    QCoro::waitFor([](QCoro::Task<T> t, Outcome<T> &out) -> QCoro::Task<> {
        try {
            out.value = co_await std::move(t);
        } catch (const ApiException &e) {
            out.error = e;
        } catch (const std::exception &e) {
            out.other = QString::fromUtf8(e.what());
        }
    }(std::move(task), outcome));
    return outcome;
}

class Fixture
{
public:
    /// Starts the stub and a client on it with the company code `code` (empty: none).
    bool start(const QString &code = kTenant, int timeoutMs = ApiClient::DefaultTimeoutMs)
    {
        if (!stub.start())
            return false;
        settings = std::make_unique<SettingsService>(dir.filePath(QStringLiteral("prefs.ini")));
        net::wait(settings->init());
        net::wait(settings->updateSettings(QStringLiteral("127.0.0.1"), QString::number(stub.port()),
                                                QStringLiteral("http"), code));
        store = std::make_shared<MemorySecureStore>();
        client = std::make_unique<ApiClient>(settings.get(), store);
        net::wait(client->init());
        // The 401 rule's screen side, as the app wires it.
        AppStartup::attachSessionPolicy(*client);
        client->setTimeoutMs(timeoutMs);
        return true;
    }

    /// A fresh stub for the next test function, on a new port, empty: a request still under way
    /// from the previous function ends at the old port and never reaches this one's log.
    bool restartStub()
    {
        stub.stop();
        stub.clear();
        if (!stub.start())
            return false;
        net::wait(settings->updateSettings(QStringLiteral("127.0.0.1"), QString::number(stub.port()),
                                           QStringLiteral("http"), settings->societeCode()));
        client->refreshBaseUrl();
        return true;
    }

    void storeToken(const QString &token) { net::wait(store->write(QStringLiteral("jwt_token"), token)); }
    [[nodiscard]] std::optional<QString> storedToken() const { return store->peek(QStringLiteral("jwt_token")); }
    /// A token the stub accepts for `username` for an hour.
    [[nodiscard]] QString validToken(const QStringList &roles = {QStringLiteral("ROLE_ADMIN")},
                                     const QString &username = QStringLiteral("admin")) const
    {
        return stub.issueToken(kTenant, username, roles, 3600);
    }

    QTemporaryDir dir;
    ApiStub stub;
    std::unique_ptr<SettingsService> settings;
    std::shared_ptr<MemorySecureStore> store;
    std::unique_ptr<ApiClient> client;
};

/// The frame's route names without their screens: these tests look at the route only.
class NamedRoutes : public RouteTable
{
public:
    [[nodiscard]] bool contains(const QString &name) const override { return name.startsWith(QLatin1Char('/')); }
    [[nodiscard]] QUrl pageUrl(const QString &) const override { return {}; }
    [[nodiscard]] bool argumentsMatch(const QString &, const QVariant &) const override { return true; }
    QVariantMap bind(const QString &) const override { return {}; }
};

/// Resets the global navigation and notification state between tests.
inline void resetGlobals(const QString &route = {})
{
    static const NamedRoutes routes;
    Navigator::instance().setRouteTable(&routes);
    Navigator::instance().reset();
    ToastService::instance().clear();
    if (!route.isEmpty())
        Navigator::instance().offAllNamed(route);
}

} // namespace net
