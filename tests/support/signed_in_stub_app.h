#pragma once

// The real services pointed at an in-process API stub, signed in under the fixture's own agency
// code. Screen fixtures derive from it and name their agency with `static constexpr Tenant`.

#include "core/navigator.h"
#include "core/services/data_refresh_service.h"
#include "core/utils/company_config_source.h"
#include "stubbed_app.h"

#include <QJsonDocument>
#include <QStringList>

#include <functional>

template <class Derived>
class SignedInStubApp : public StubbedApp
{
public:
    /// Starts a stub prepared by `prepare` (routes, embedding), then the program signed in with `roles`.
    bool startSignedIn(bool withFrame, QSize size, const QStringList &roles,
                       const std::function<void(ApiStub &)> &prepare = {})
    {
        auto configured = std::make_unique<ApiStub>();
        if (prepare)
            prepare(*configured);
        if (!configured->start())
            return false;
        const QString token = configured->issueToken(tenant(), QStringLiteral("admin"), roles, 3600);
        return startWith(std::move(configured), {{QStringLiteral("societe_code"), tenant()}}, token, withFrame, size);
    }

    void stop()
    {
        Navigator::instance().reset();
        StubbedApp::stop();
        CompanyConfigSource::setCurrent(nullptr);
    }

    [[nodiscard]] static QString tenant() { return QString::fromLatin1(Derived::Tenant); }

    qint64 seed(const QString &resource, const QJsonObject &record) { return stub->seed(tenant(), resource, record); }

    [[nodiscard]] DataRefreshService *refresh() const { return Registry::instance().find<DataRefreshService>(); }

    static QJsonObject bodyOf(const StubRequest &request) { return QJsonDocument::fromJson(request.body).object(); }
};
