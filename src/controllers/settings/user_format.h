#pragma once

#include <QObject>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// The users' and the audit entries' texts for the views, ready to bind.
class UserFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static UserFormat *create(QQmlEngine *, QJSEngine *);

    /// A user's card, table row and details texts (UserController::display); empty texts for anything else.
    Q_INVOKABLE static QVariantMap user(const QVariant &user);
    /// An audit entry's card, table row and details texts (AuditRules::entryView).
    Q_INVOKABLE static QVariantMap auditEntry(const QVariant &log);
    /// A row of a user's history (AuditRules::historyEntry).
    Q_INVOKABLE static QVariantMap historyEntry(const QVariant &log);

private:
    using QObject::QObject;
};
