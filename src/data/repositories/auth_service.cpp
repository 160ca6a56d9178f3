/*
 * Keeps the signed-in session: it exchanges credentials for a token, stores the token and derives
 * role and user name from its claims. Both init() and login() end in processToken(), which checks
 * the claims and then updates the observable state through setters that signal real changes only.
 * The coroutines hold a QPointer to the service and their own reference to the store, because the
 * service may be destroyed while they wait. The logout path clears the state in memory even when
 * the store fails.
 */
#include "data/repositories/auth_service.h"

#include "core/api_client.h"
#include "core/navigator.h"
#include "core/secure_store.h"
#include "core/utils/guarded_action.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <stdexcept>

namespace {
const QString kTokenKey = QString::fromLatin1(ApiClient::TokenKey);
const QString kLoginRoute = QStringLiteral("/login");
constexpr const char *LoginPath = "/api/login_check";
} // namespace

AuthService::AuthService(QObject *parent) : AuthService(Registry::instance().find<ApiClient>(), parent) {}

// Shares the client's store, so the token written here is the one kept under the client's token
// key.
AuthService::AuthService(ApiClient *apiClient, QObject *parent)
    : QObject(parent), _apiClient(apiClient), _secureStorage(apiClient ? apiClient->secureStorage() : nullptr)
{
    // Covers a missing client as well as a client without a store. The pointer is therefore never
    // null, and init() and logout() use it unchecked; a session kept this way ends with the
    // process.
    if (!_secureStorage)
        _secureStorage = std::make_shared<MemorySecureStore>();
}

std::optional<QJsonObject> AuthService::decodePayload(const QString &token)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    // A token has the form header.payload.signature: "a.b" gives two parts and "a..c" an empty
    // payload, and both are refused.
    if (parts.size() != 3 || parts.at(1).isEmpty())
        return std::nullopt;
    // Without the abort flag Qt skips illegal characters and decodes the rest, which could turn
    // damaged text into different claims.
    const auto decoded = QByteArray::fromBase64Encoding(
        parts.at(1).toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*decoded, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

void AuthService::processToken(const QString &token)
{
    // All checks run before the first setter, so a token that is refused leaves role, name and
    // signed-in state as they were.
    const std::optional<QJsonObject> claims = decodePayload(token);
    if (!claims)
        throw std::runtime_error("the token cannot be decoded");
    const QJsonValue roles = claims->value(QStringLiteral("roles"));
    if (!roles.isUndefined() && !roles.isNull() && !roles.isArray())
        throw std::runtime_error("the token's roles are not a list");
    const QJsonValue username = claims->value(QStringLiteral("username"));
    if (!username.isUndefined() && !username.isNull() && !username.isString())
        throw std::runtime_error("the token's user name is not a text");

    // A missing or null "roles" converts to an empty array and gives the plain user role;
    // ["ROLE_USER", "ROLE_ADMIN"] gives the admin role.
    const bool admin = roles.toArray().contains(QJsonValue(QLatin1String(AdminRole)));
    // Role and name are set before the signed-in flag, so a handler of isLoggedInChanged already
    // sees whose session it is.
    setUserRole(QLatin1String(admin ? AdminRole : UserRole));
    setCurrentUsername(username.isString() ? username.toString() : QStringLiteral("User"));
    setLoggedIn(true);
}

QCoro::Task<AuthService *> AuthService::init()
{
    QPointer<AuthService> self(this);
    const std::shared_ptr<SecureStore> store = _secureStorage;
    bool damaged = false;
    try {
        const std::optional<QString> token = co_await store->read(kTokenKey);
        // After each wait the service may be gone; no member may be touched before this test.
        if (!self)
            co_return nullptr;
        if (token) {
            const std::optional<QJsonObject> claims = decodePayload(*token);
            if (!claims)
                throw std::runtime_error("the stored text is not a token");
            const QJsonValue exp = claims->value(QStringLiteral("exp"));
            // A token without a numeric expiry is treated like unreadable text and leads to the
            // wipe below.
            if (!exp.isDouble())
                throw std::runtime_error("the stored token has no expiry");
            // Valid up to and including the instant of "exp"; an expired token stays stored.
            const double expiresAtMs = exp.toDouble() * 1000.0;
            // "exp" counts seconds and the clock milliseconds: 1700000000 becomes 1700000000000
            // before the comparison.
            if (static_cast<double>(QDateTime::currentMSecsSinceEpoch()) <= expiresAtMs)
                processToken(*token);
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "The stored session cannot be read and is wiped:" << e.what();
        damaged = true;
    }
    // C++ forbids co_await inside a catch block, so the handler just sets the flag and the wipe
    // happens here.
    if (damaged) {
        if (self) {
            setLoggedIn(false);
            setUserRole({});
        }
        // A failed wipe is logged and not passed on, so start-up continues signed out.
        try {
            co_await store->clear();
        } catch (const std::exception &e) {
            qWarning().noquote() << "The secure store could not be wiped:" << e.what();
        }
    }
    // Null when the service was destroyed during a wait.
    co_return self.data();
}

QCoro::Task<AuthResult> AuthService::login(QString identifier, QString password)
{
    QPointer<AuthService> self(this);
    QPointer<ApiClient> client(_apiClient);
    const std::shared_ptr<SecureStore> store = _secureStorage;
    if (!client)
        co_return AuthResult::failed();

    ApiResponse response;
    std::optional<AuthResult> refused;
    try {
        QJsonObject credentials;
        credentials.insert(QLatin1String("username"), identifier);
        credentials.insert(QLatin1String("password"), password);
        response = co_await client->post(QString::fromLatin1(LoginPath), credentials);
    } catch (const ApiException &failure) {
        std::optional<QString> message;
        // Just a "message" that is a string in a JSON object reaches the caller; a failure without
        // a response carries no message.
        if (failure.hasResponse() && failure.response()->data().isObject()) {
            const QJsonValue text = failure.response()->data().toObject().value(QStringLiteral("message"));
            if (text.isString())
                message = text.toString();
        }
        refused = AuthResult::failed(message);
    } catch (const std::exception &) {
        refused = AuthResult::failed();
    }
    if (refused)
        co_return *refused;
    if (!self || response.status() != 200)
        co_return AuthResult::failed();

    try {
        // A body that is not an object converts to an empty one, so the token is undefined and the
        // sign-in fails below.
        const QJsonValue token = response.data().toObject().value(QStringLiteral("token"));
        if (!token.isString())
            co_return AuthResult::failed();
        // Stored before it is decoded: a token we cannot read is still the server's session.
        co_await store->write(kTokenKey, token.toString());
        if (!self)
            co_return AuthResult::failed();
        // If the claims are refused the sign-in fails, but the token remains stored and the next
        // init() judges it again.
        processToken(token.toString());
    } catch (const std::exception &) {
        co_return AuthResult::failed();
    }
    co_return AuthResult::succeeded();
}

QCoro::Task<> AuthService::logout()
{
    QPointer<AuthService> self(this);
    const std::shared_ptr<SecureStore> store = _secureStorage;
    std::exception_ptr removal;
    try {
        // The exception is kept instead of leaving at once, so that the state is cleared first and
        // the caller still learns of the failure at the end.
        co_await store->remove(kTokenKey);
    } catch (...) {
        removal = std::current_exception();
    }
    // The session ends in memory even when the stored token could not be removed: staying signed
    // in after "Se déconnecter" would leave the next person the previous one's rights.
    if (self) {
        setLoggedIn(false);
        setUserRole({});
        // Skipped when the login page is already current, which avoids replacing it with itself.
        if (Navigator::instance().currentRoute() != kLoginRoute)
            Navigator::instance().offAllNamed(kLoginRoute);
    }
    if (removal)
        std::rethrow_exception(removal);
}

void AuthService::signOut()
{
    // The text can state that the session is closed because logout() clears the state before it
    // rethrows the store's error.
    ActionReport report(QStringLiteral("La session est fermée, mais le jeton enregistré n'a pas pu être effacé: "));
    startAction(runAction(ActionGuard(this), std::move(report),
                          [this](const ActionGuard &) -> QCoro::Task<> {
                              QCoro::Task<> task = logout();
                              co_await std::move(task);
                          }),
                QStringLiteral("Sign-out failed:"));
}

QString AuthService::homeRoute() const
{
    if (!_isLoggedIn)
        return kLoginRoute;
    return isAdmin() ? QStringLiteral("/admin-dashboard") : QStringLiteral("/employee-home");
}

void AuthService::navigateByRole()
{
    Navigator::instance().offAllNamed(homeRoute());
}

void AuthService::setLoggedIn(bool value)
{
    // Unchanged values emit nothing, and the field is written before the signal so that handlers
    // read the new value; the other two setters work alike.
    if (_isLoggedIn == value)
        return;
    _isLoggedIn = value;
    emit isLoggedInChanged();
}

void AuthService::setUserRole(const QString &value)
{
    if (_userRole == value)
        return;
    _userRole = value;
    // Also refreshes isAdmin, which is computed from the role and shares this signal.
    emit userRoleChanged();
}

void AuthService::setCurrentUsername(const QString &value)
{
    if (_currentUsername == value)
        return;
    _currentUsername = value;
    emit currentUsernameChanged();
}

#include "moc_auth_service.cpp"
