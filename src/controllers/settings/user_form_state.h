#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class UserController;

/// The working state of one opening of the user sheet: its fields, the checks with the message
/// each field shows, and the body a save sends.
class UserFormState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool editing READ editing NOTIFY loaded)
    Q_PROPERTY(QString prenom READ prenom WRITE setPrenom NOTIFY fieldsChanged)
    Q_PROPERTY(QString nom READ nom WRITE setNom NOTIFY fieldsChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
    Q_PROPERTY(QString telephone READ telephone WRITE setTelephone NOTIFY fieldsChanged)
    Q_PROPERTY(QString cin READ cin WRITE setCin NOTIFY fieldsChanged)
    Q_PROPERTY(QString adresse READ adresse WRITE setAdresse NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY fieldsChanged)
    Q_PROPERTY(QString photo READ photo WRITE setPhoto NOTIFY photoChanged)
    Q_PROPERTY(QString photoUrl READ photoUrl NOTIFY photoChanged)
    Q_PROPERTY(bool isAdmin READ isAdmin WRITE setAdmin NOTIFY fieldsChanged)
    Q_PROPERTY(bool isActive READ isActive WRITE setActive NOTIFY fieldsChanged)
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY fieldsChanged)
    Q_PROPERTY(QString prenomError READ prenomError NOTIFY fieldsChanged)
    Q_PROPERTY(QString nomError READ nomError NOTIFY fieldsChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY fieldsChanged)
    Q_PROPERTY(QString telephoneError READ telephoneError NOTIFY fieldsChanged)
    Q_PROPERTY(QString cinError READ cinError NOTIFY fieldsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY fieldsChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY fieldsChanged)

public:
    explicit UserFormState(QObject *parent = nullptr);

    /// Starts over: creating when `user` is not a user, editing it otherwise.
    Q_INVOKABLE void load(const QVariant &user);
    /// Checks every field and shows every message; true when the form can be sent.
    Q_INVOKABLE bool validateAll();
    /// The body of a save, in the order the server reads it.
    Q_INVOKABLE QVariantMap body() const;
    /// Checks, then creates or updates through the controller; false when a check failed.
    Q_INVOKABLE bool save(UserController *controller);

    /// The message of one field under the checks, or empty; `editing` drops the required password.
    [[nodiscard]] static QString check(const QString &field, const QString &value, const QString &password, bool editing);
    /// The professional e-mail pattern (the whole text).
    [[nodiscard]] static bool isEmail(const QString &text);

    [[nodiscard]] bool editing() const { return _userId.has_value(); }
    [[nodiscard]] std::optional<int> userId() const { return _userId; }
    [[nodiscard]] QString prenom() const { return _values.value(QStringLiteral("prenom")); }
    [[nodiscard]] QString nom() const { return _values.value(QStringLiteral("nom")); }
    [[nodiscard]] QString email() const { return _values.value(QStringLiteral("email")); }
    [[nodiscard]] QString telephone() const { return _values.value(QStringLiteral("telephone")); }
    [[nodiscard]] QString cin() const { return _values.value(QStringLiteral("cin")); }
    [[nodiscard]] QString adresse() const { return _values.value(QStringLiteral("adresse")); }
    [[nodiscard]] QString password() const { return _values.value(QStringLiteral("password")); }
    [[nodiscard]] QString confirmation() const { return _values.value(QStringLiteral("confirmation")); }
    [[nodiscard]] const QString &photo() const { return _photo; }
    [[nodiscard]] QString photoUrl() const;
    [[nodiscard]] bool isAdmin() const { return _isAdmin; }
    [[nodiscard]] bool isActive() const { return _isActive; }
    /// The message each changed (or, after a save, every) field shows; empty when it passes.
    [[nodiscard]] QVariantMap errors() const;
    [[nodiscard]] QString prenomError() const { return errors().value(QStringLiteral("prenom")).toString(); }
    [[nodiscard]] QString nomError() const { return errors().value(QStringLiteral("nom")).toString(); }
    [[nodiscard]] QString emailError() const { return errors().value(QStringLiteral("email")).toString(); }
    [[nodiscard]] QString telephoneError() const { return errors().value(QStringLiteral("telephone")).toString(); }
    [[nodiscard]] QString cinError() const { return errors().value(QStringLiteral("cin")).toString(); }
    [[nodiscard]] QString passwordError() const { return errors().value(QStringLiteral("password")).toString(); }
    [[nodiscard]] QString confirmationError() const { return errors().value(QStringLiteral("confirmation")).toString(); }

    void setPrenom(const QString &v) { setValue(QStringLiteral("prenom"), v); }
    void setNom(const QString &v) { setValue(QStringLiteral("nom"), v); }
    void setEmail(const QString &v) { setValue(QStringLiteral("email"), v); }
    void setTelephone(const QString &v) { setValue(QStringLiteral("telephone"), v); }
    void setCin(const QString &v) { setValue(QStringLiteral("cin"), v); }
    void setAdresse(const QString &v) { setValue(QStringLiteral("adresse"), v); }
    void setPassword(const QString &v) { setValue(QStringLiteral("password"), v); }
    void setConfirmation(const QString &v) { setValue(QStringLiteral("confirmation"), v); }
    void setPhoto(const QString &photo);
    void setAdmin(bool value);
    void setActive(bool value);

signals:
    void loaded();
    void fieldsChanged();
    void photoChanged();

private:
    void setValue(const QString &field, const QString &value);

    std::optional<int> _userId;
    QHash<QString, QString> _values;
    /// Fields changed since the opening (checked as typed) or all after a save.
    QSet<QString> _touched;
    QString _photo;
    bool _isAdmin = false;
    bool _isActive = true;
};
