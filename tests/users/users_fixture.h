#pragma once

// Signed in as an administrator of the fixture's own agency, the stub answering as the server
// does (users' filters, the audit trail of writes and sign-ins).

#include "api_stub/stub_business_routes.h"
#include "signed_in_stub_app.h"

#include <QJsonArray>

class UsersFixture : public SignedInStubApp<UsersFixture>
{
public:
    static constexpr const char *Tenant = "USR01";

    bool start(bool withFrame = false, QSize size = {1280, 860})
    {
        return startSignedIn(withFrame, size, {QStringLiteral("ROLE_ADMIN")}, [](ApiStub &stub) { installBusinessRoutes(stub); });
    }

    /// A user record as the server keeps it.
    qint64 seedUser(const QJsonObject &fields) { return seed(QStringLiteral("users"), fields); }

    /// An audit entry of `userId` (none: the system's).
    qint64 seedEntry(qint64 id, const QString &action, std::optional<qint64> userId, const QString &createdAt)
    {
        QJsonObject entry{{QStringLiteral("id"), id},
                          {QStringLiteral("action"), action},
                          {QStringLiteral("tableName"), QStringLiteral("voiture")},
                          {QStringLiteral("createdAt"), createdAt}};
        if (userId) {
            entry.insert(QStringLiteral("userId"), *userId);
            entry.insert(QStringLiteral("user"), QStringLiteral("/api/users/%1").arg(*userId));
        }
        return seed(QStringLiteral("audit_logs"), entry);
    }
};
