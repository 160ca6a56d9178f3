/*
 * Holds one audit entry as a plain value and exposes it in two ways: typed accessors for C++ code,
 * and properties for callers that go through Qt's meta-object system. fromJson builds an entry and
 * the class has no setters, so a change means assigning a whole new one. Fields that may be absent
 * are std::optional, and each has a private twin ending in "Value" that hands the property system
 * a QVariant. The action and the table name are plain strings, so their properties read the public
 * accessors directly.
 */
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>

/// One entry of the server's audit log: who changed what, with the values before and after.
///
/// The most tolerant record: its numbers and texts never make it unreadable.
class AuditLog
{
    // The generated meta-object code runs as a member of the class, which is why the READ
    // functions may be private.
    Q_GADGET
    Q_PROPERTY(QVariant id READ idValue)
    Q_PROPERTY(QVariant userId READ userIdValue)
    Q_PROPERTY(QVariant userName READ userNameValue)
    Q_PROPERTY(QString action READ action)
    Q_PROPERTY(QVariant actionLabel READ actionLabelValue)
    Q_PROPERTY(QString tableName READ tableName)
    Q_PROPERTY(QVariant tableLabel READ tableLabelValue)
    Q_PROPERTY(QVariant oldValue READ oldValueValue)
    Q_PROPERTY(QVariant newValue READ newValueValue)
    Q_PROPERTY(QVariant description READ descriptionValue)
    Q_PROPERTY(QVariant ipAddress READ ipAddressValue)
    Q_PROPERTY(QVariant userAgent READ userAgentValue)
    Q_PROPERTY(QVariant createdAt READ createdAtValue)
    Q_PROPERTY(QVariant entityId READ entityIdValue)

public:
    [[nodiscard]] static AuditLog fromJson(const QJsonObject &json);

    [[nodiscard]] std::optional<qint64> id() const { return _id; }
    [[nodiscard]] std::optional<qint64> userId() const { return _userId; }
    [[nodiscard]] const std::optional<QString> &userName() const { return _userName; }
    [[nodiscard]] const QString &action() const { return _action; }
    [[nodiscard]] const std::optional<QString> &actionLabel() const { return _actionLabel; }
    [[nodiscard]] const QString &tableName() const { return _tableName; }
    [[nodiscard]] const std::optional<QString> &tableLabel() const { return _tableLabel; }
    // No value at all and an object without keys are different states here, so test the optional
    // before reading keys.
    [[nodiscard]] const std::optional<QJsonObject> &oldValue() const { return _oldValue; }
    [[nodiscard]] const std::optional<QJsonObject> &newValue() const { return _newValue; }
    [[nodiscard]] const std::optional<QString> &description() const { return _description; }
    [[nodiscard]] const std::optional<QString> &ipAddress() const { return _ipAddress; }
    [[nodiscard]] const std::optional<QString> &userAgent() const { return _userAgent; }
    [[nodiscard]] const std::optional<QDateTime> &createdAt() const { return _createdAt; }
    [[nodiscard]] std::optional<qint64> entityId() const { return _entityId; }

private:
    [[nodiscard]] QVariant idValue() const;
    [[nodiscard]] QVariant userIdValue() const;
    [[nodiscard]] QVariant userNameValue() const;
    [[nodiscard]] QVariant actionLabelValue() const;
    [[nodiscard]] QVariant tableLabelValue() const;
    [[nodiscard]] QVariant oldValueValue() const;
    [[nodiscard]] QVariant newValueValue() const;
    [[nodiscard]] QVariant descriptionValue() const;
    [[nodiscard]] QVariant ipAddressValue() const;
    [[nodiscard]] QVariant userAgentValue() const;
    [[nodiscard]] QVariant createdAtValue() const;
    [[nodiscard]] QVariant entityIdValue() const;

    // Ids are 64-bit, unlike the int ids of Client and Facture; storing one in an int could change
    // its value.
    std::optional<qint64> _id;
    std::optional<qint64> _userId;
    std::optional<QString> _userName;
    QString _action;
    std::optional<QString> _actionLabel;
    QString _tableName;
    std::optional<QString> _tableLabel;
    std::optional<QJsonObject> _oldValue;
    std::optional<QJsonObject> _newValue;
    std::optional<QString> _description;
    std::optional<QString> _ipAddress;
    std::optional<QString> _userAgent;
    std::optional<QDateTime> _createdAt;
    std::optional<qint64> _entityId;
};

// Has to follow the complete class, and needs it to stay default-constructible and copyable.
Q_DECLARE_METATYPE(AuditLog)
