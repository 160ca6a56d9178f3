#pragma once

// The real services and the back-office repositories pointed at the local API stub, signed in as
// an administrator, with the notifications recorded.

#include "api_client.h"
#include "api_stub/api_stub.h"
#include "audit_log_repository.h"
#include "company_config_source.h"
#include "registry.h"
#include "settings_repository.h"
#include "test_app.h"
#include "toast_service.h"
#include "voiture_repository.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QTest>

#include <functional>
#include <memory>

struct ShownToast
{
    ToastService::Kind kind;
    QString title;
    QString message;
};

class BackOfficeFixture
{
public:
    static constexpr const char *Tenant = "BO01";

    bool start()
    {
        stub = std::make_unique<ApiStub>();
        if (!stub->start())
            return false;
        const QVariantMap prefs{{QStringLiteral("server_ip"), QStringLiteral("127.0.0.1")},
                                {QStringLiteral("server_port"), QString::number(stub->port())},
                                {QStringLiteral("server_protocol"), QStringLiteral("http")},
                                {QStringLiteral("societe_code"), tenant()}};
        app = std::make_unique<TestApp>(prefs);
        if (!app->startServices())
            return false;
        QCoro::waitFor(app->tokenStore()->write(
            QStringLiteral("jwt_token"),
            stub->issueToken(tenant(), QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, 3600)));
        addRepository<AuditLogRepository>();
        addRepository<VoitureRepository>();
        addRepository<SettingsRepository>();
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
        CompanyConfigSource::setCurrent(nullptr);
    }

    [[nodiscard]] static QString tenant() { return QString::fromLatin1(Tenant); }
    [[nodiscard]] ApiClient *api() const { return Registry::instance().find<ApiClient>(); }

    [[nodiscard]] QList<StubRequest> requestsTo(const QString &path, const QString &method = QStringLiteral("GET")) const
    {
        QList<StubRequest> found;
        for (const StubRequest &request : stub->requests()) {
            if (request.path == path && request.method == method)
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
    static bool waitUntil(const std::function<bool()> &done, int ms = 5000)
    {
        QDeadlineTimer deadline(ms);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(10);
        }
        return true;
    }

    std::unique_ptr<ApiStub> stub;
    std::unique_ptr<TestApp> app;
    QList<ShownToast> toasts;

private:
    template<class R>
    void addRepository()
    {
        if (Registry::instance().isRegistered<R>())
            return;
        auto repository = std::make_unique<R>();
        repository->setApiClient(api());
        Registry::instance().put(std::move(repository), true);
    }
};
