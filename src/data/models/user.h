/*
 * Represents a staff account as a value with no setters, filled from JSON and then read. Email,
 * roles and the active flag have a definite value from construction on, and the other fields are
 * optional. Two properties, the admin test and the full name, are computed from stored fields at
 * each call, so there is no cached copy to keep in step.
 */
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

/// A staff account of the agency and its roles.
class User
{
    // A gadget has no change signals, so code that shows these properties must be handed a new
    // User to see new data.
    Q_GADGET
    Q_PROPERTY(QVariant id READ idValue)
    Q_PROPERTY(QString email READ email)
    Q_PROPERTY(QVariant nom READ nomValue)
    Q_PROPERTY(QVariant prenom READ prenomValue)
    Q_PROPERTY(QVariant telephone READ telephoneValue)
    Q_PROPERTY(QVariant cin READ cinValue)
    Q_PROPERTY(QVariant adresse READ adresseValue)
    Q_PROPERTY(QVariant photo READ photoValue)
    Q_PROPERTY(QStringList roles READ roles)
    Q_PROPERTY(bool isActive READ isActive)
    Q_PROPERTY(QVariant createdAt READ createdAtValue)
    Q_PROPERTY(QVariant updatedAt READ updatedAtValue)
    Q_PROPERTY(QVariant createdBy READ createdByValue)
    Q_PROPERTY(QVariant updatedBy READ updatedByValue)
    Q_PROPERTY(bool isAdmin READ isAdmin)
    Q_PROPERTY(QString fullName READ fullName)

public:
    [[nodiscard]] static User fromJson(const QJsonObject &json);
    // Leaves out the creation and update details, so they do not survive a toJson and fromJson
    // round trip.
    [[nodiscard]] QJsonObject toJson() const;

    [[nodiscard]] std::optional<int> id() const { return _id; }
    // Never absent, but may be empty.
    [[nodiscard]] const QString &email() const { return _email; }
    [[nodiscard]] const std::optional<QString> &nom() const { return _nom; }
    [[nodiscard]] const std::optional<QString> &prenom() const { return _prenom; }
    [[nodiscard]] const std::optional<QString> &telephone() const { return _telephone; }
    [[nodiscard]] const std::optional<QString> &cin() const { return _cin; }
    [[nodiscard]] const std::optional<QString> &adresse() const { return _adresse; }
    [[nodiscard]] const std::optional<QString> &photo() const { return _photo; }
    [[nodiscard]] const QStringList &roles() const { return _roles; }
    // Stored data only; nothing in this class refuses to work for an inactive account.
    [[nodiscard]] bool isActive() const { return _isActive; }
    [[nodiscard]] const std::optional<QDateTime> &createdAt() const { return _createdAt; }
    [[nodiscard]] const std::optional<QDateTime> &updatedAt() const { return _updatedAt; }
    [[nodiscard]] const std::optional<QString> &createdBy() const { return _createdBy; }
    [[nodiscard]] const std::optional<QString> &updatedBy() const { return _updatedBy; }

    // Looks for the exact, case-sensitive entry: ["ROLE_USER", "ROLE_ADMIN"] gives true, while
    // ["role_admin"] or an empty list gives false. No role hierarchy is applied.
    [[nodiscard]] bool isAdmin() const { return _roles.contains(QStringLiteral("ROLE_ADMIN")); }
    /// "prenom nom", trimmed.
    [[nodiscard]] QString fullName() const;

private:
    // These exist for the property lines above; a new optional field needs a member, a reader and
    // a property together.
    [[nodiscard]] QVariant idValue() const;
    [[nodiscard]] QVariant nomValue() const;
    [[nodiscard]] QVariant prenomValue() const;
    [[nodiscard]] QVariant telephoneValue() const;
    [[nodiscard]] QVariant cinValue() const;
    [[nodiscard]] QVariant adresseValue() const;
    [[nodiscard]] QVariant photoValue() const;
    [[nodiscard]] QVariant createdAtValue() const;
    [[nodiscard]] QVariant updatedAtValue() const;
    [[nodiscard]] QVariant createdByValue() const;
    [[nodiscard]] QVariant updatedByValue() const;

    std::optional<int> _id;
    QString _email;
    std::optional<QString> _nom;
    std::optional<QString> _prenom;
    std::optional<QString> _telephone;
    std::optional<QString> _cin;
    std::optional<QString> _adresse;
    std::optional<QString> _photo;
    // An empty list stands for both "no roles" and "roles not given".
    QStringList _roles;
    // Matches the fallback in fromJson; change the two together or default-built and parsed
    // accounts will disagree.
    bool _isActive = true;
    std::optional<QDateTime> _createdAt;
    std::optional<QDateTime> _updatedAt;
    // A display name held as text, so it cannot be used to look up the account behind it.
    std::optional<QString> _createdBy;
    std::optional<QString> _updatedBy;
};

Q_DECLARE_METATYPE(User)
