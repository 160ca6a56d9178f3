#pragma once

// The real services pointed at the local API stub, with notifications recorded.

#include "api_client.h"
#include "api_stub/api_stub.h"
#include "auth_service.h"
#include "navigator.h"
#include "registry.h"
#include "settings_service.h"
#include "api_stub/stub_tenant_routes.h"
#include "test_app.h"
#include "toast_service.h"
#include "user_repository.h"

#include <QList>
#include <QObject>
#include <QTest>

#include <memory>

/// One notification as the toast layer received it.
struct ShownToast
{
    ToastService::Kind kind;
    QString title;
    QString message;
};

class LoginFixture
{
public:
    static constexpr const char *Tenant = "ZORLEN01";

    /// Starts the stub with an administrator and an employee, then the services pointed at it.
    bool start(const QVariantMap &extraPreferences = {}, bool withFrame = false, QSize size = {1280, 800})
    {
        stub = std::make_unique<ApiStub>();
        installTenantRoutes(*stub);
        if (!stub->start())
            return false;
        stub->addUser(tenant(), QStringLiteral("admin"), QStringLiteral("admin123"), {QStringLiteral("ROLE_ADMIN")},
                      {{QStringLiteral("email"), QStringLiteral("admin@zorlen.ma")},
                       {QStringLiteral("photo"), QStringLiteral("/uploads/admin.png")}});
        stub->addUser(tenant(), QStringLiteral("employe@zorlen.ma"), QStringLiteral("employe123"),
                      {QStringLiteral("ROLE_USER")},
                      {{QStringLiteral("email"), QStringLiteral("employe@zorlen.ma")},
                       {QStringLiteral("photo"), QStringLiteral("/uploads/employe.png")}});
        QVariantMap prefs{{QStringLiteral("server_ip"), QStringLiteral("127.0.0.1")},
                          {QStringLiteral("server_port"), QString::number(stub->port())},
                          {QStringLiteral("server_protocol"), QStringLiteral("http")}};
        for (auto it = extraPreferences.cbegin(); it != extraPreferences.cend(); ++it)
            prefs.insert(it.key(), it.value());
        app = std::make_unique<TestApp>(prefs);
        const bool started = withFrame ? app->start(size) : app->startServices();
        if (!started)
            return false;
        // Start-up registers the repositories; until it does, the sign-in's photo look-up needs this one.
        if (!Registry::instance().isRegistered<UserRepository>()) {
            auto users = std::make_unique<UserRepository>();
            users->setApiClient(api());
            Registry::instance().put(std::move(users), true);
        }
        QObject::connect(&ToastService::instance(), &ToastService::shown, &ToastService::instance(),
                         [this](ToastService::Kind kind, const QString &title, const QString &message) {
                             toasts.append({kind, title, message});
                         });
        return true;
    }

    void stop()
    {
        QObject::disconnect(&ToastService::instance(), &ToastService::shown, &ToastService::instance(), nullptr);
        ToastService::instance().clear();
        toasts.clear();
        if (app)
            app->stop();
        app.reset();
        if (stub)
            stub->stop();
        stub.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    [[nodiscard]] static QString tenant() { return QString::fromLatin1(Tenant); }
    [[nodiscard]] SettingsService *settings() const { return Registry::instance().find<SettingsService>(); }
    [[nodiscard]] ApiClient *api() const { return Registry::instance().find<ApiClient>(); }
    [[nodiscard]] AuthService *auth() const { return Registry::instance().find<AuthService>(); }
    [[nodiscard]] MemorySecureStore *tokenStore() const { return app->tokenStore().get(); }

    /// Requests the stub received on `path`.
    [[nodiscard]] QList<StubRequest> requestsTo(const QString &path) const
    {
        QList<StubRequest> found;
        for (const StubRequest &request : stub->requests()) {
            if (request.path == path)
                found.append(request);
        }
        return found;
    }

    [[nodiscard]] bool hasToast(ToastService::Kind kind, const QString &title, const QString &message) const
    {
        for (const ShownToast &toast : toasts) {
            if (toast.kind == kind && toast.title == title && toast.message == message)
                return true;
        }
        return false;
    }

    std::unique_ptr<ApiStub> stub;
    std::unique_ptr<TestApp> app;
    QList<ShownToast> toasts;
};
