#include "controllers/settings/user_format.h"

#include "controllers/settings/audit_rules.h"
#include "controllers/settings/user_controller.h"

#include <QJSEngine>

UserFormat *UserFormat::create(QQmlEngine *, QJSEngine *)
{
    static auto *instance = new UserFormat();
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

QVariantMap UserFormat::user(const QVariant &user)
{
    // An empty record still gives every key, so that a sheet shown before its user binds texts.
    return UserController::display(user.canConvert<User>() ? user.value<User>() : User());
}

QVariantMap UserFormat::auditEntry(const QVariant &log)
{
    return AuditRules::entryView(log.canConvert<AuditLog>() ? log.value<AuditLog>() : AuditLog());
}

QVariantMap UserFormat::historyEntry(const QVariant &log)
{
    return AuditRules::historyEntry(log.canConvert<AuditLog>() ? log.value<AuditLog>() : AuditLog());
}

#include "moc_user_format.cpp"
