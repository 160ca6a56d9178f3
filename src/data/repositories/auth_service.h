#pragma once

#include "core/registry.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class ApiClient;
class SecureStore;

/// The outcome of a sign-in: success, or failure with the server's message when it gave one.
class AuthResult
{
public:
    /// A failure without a message.
    AuthResult() = default;
    [[nodiscard]] static AuthResult succeeded() { return AuthResult(true, std::nullopt); }
    [[nodiscard]] static AuthResult failed(std::optional<QString> message = std::nullopt)
    {
        return AuthResult(false, std::move(message));
    }

    [[nodiscard]] bool success() const { return _success; }
    [[nodiscard]] const std::optional<QString> &message() const { return _message; }

private:
    AuthResult(bool success, std::optional<QString> message) : _success(success), _message(std::move(message)) {}

    bool _success = false;
    std::optional<QString> _message;
};

/// The signed-in session: sign-in, the token in the encrypted store, name and role from its claims, sign-out.
class AuthService : public QObject, public Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered at start-up")
    Q_PROPERTY(bool isLoggedIn READ isLoggedIn NOTIFY isLoggedInChanged)
    Q_PROPERTY(QString userRole READ userRole NOTIFY userRoleChanged)
    Q_PROPERTY(QString currentUsername READ currentUsername NOTIFY currentUsernameChanged)
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY userRoleChanged)

public:
    static constexpr const char *AdminRole = "ROLE_ADMIN";
    static constexpr const char *UserRole = "ROLE_USER";

    /// Takes ApiClient from the registry.
    explicit AuthService(QObject *parent = nullptr);
    explicit AuthService(ApiClient *apiClient, QObject *parent = nullptr);

    /// Restores the session of the last run when the stored token has not expired; wipes an unreadable store.
    QCoro::Task<AuthService *> init();
    /// Signs in at "/api/login_check"; never throws.
    QCoro::Task<AuthResult> login(QString identifier, QString password);
    /// Deletes the token, leaves the signed-in state and goes to "/login" unless already there.
    QCoro::Task<> logout();
    /// QML's sign-out; failures are logged.
    Q_INVOKABLE void signOut();
    /// Replaces the stack with the role's start page ("/login" when signed out).
    Q_INVOKABLE void navigateByRole();
    /// The route `navigateByRole` goes to.
    [[nodiscard]] QString homeRoute() const;

    [[nodiscard]] bool isLoggedIn() const { return _isLoggedIn; }
    [[nodiscard]] QString userRole() const { return _userRole; }
    [[nodiscard]] QString currentUsername() const { return _currentUsername; }
    [[nodiscard]] bool isAdmin() const { return _userRole == QLatin1String(AdminRole); }

    /// The claims of a JSON Web Token (its payload, base64url JSON); nullopt when it is not one.
    /// The signature is not checked: the server does that.
    [[nodiscard]] static std::optional<QJsonObject> decodePayload(const QString &token);

signals:
    void isLoggedInChanged();
    void userRoleChanged();
    void currentUsernameChanged();

private:
    /// Sets the observables from the token's claims; throws std::runtime_error on a bad token.
    void processToken(const QString &token);
    void setLoggedIn(bool value);
    void setUserRole(const QString &value);
    void setCurrentUsername(const QString &value);

    ApiClient *_apiClient = nullptr;
    std::shared_ptr<SecureStore> _secureStorage;
    bool _isLoggedIn = false;
    QString _userRole;
    QString _currentUsername;
};
