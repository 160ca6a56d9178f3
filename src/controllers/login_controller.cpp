#include "controllers/login_controller.h"

#include "core/api_client.h"
#include "data/repositories/auth_service.h"
#include "services/image_service.h"
#include "core/utils/observable.h"
#include "core/settings_service.h"
#include "core/services/toast_service.h"
#include "data/repositories/user_repository.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

namespace {

/// The users of a collection answer: "hydra:member", else "member", else none.
QJsonArray membersOf(const QJsonValue &body)
{
    const QJsonObject object = body.toObject();
    for (const char *key : {"hydra:member", "member"}) {
        const QJsonValue members = object.value(QLatin1String(key));
        if (members.isArray())
            return members.toArray();
    }
    return {};
}

} // namespace

LoginController::LoginController(QObject *parent) : QObject(parent)
{
    Registry &registry = Registry::instance();
    _authService = registry.find<AuthService>();
    _apiClient = registry.find<ApiClient>();
    _settingsService = registry.find<SettingsService>();
    _userRepository = registry.isRegistered<UserRepository>() ? registry.find<UserRepository>() : nullptr;
    connect(_settingsService, &SettingsService::rememberedUserPhotoChanged, this,
            &LoginController::rememberedUserPhotoChanged);
    connect(_settingsService, &SettingsService::baseUrlChanged, this, &LoginController::rememberedUserPhotoChanged);
}

void LoginController::onInit()
{
    setServerIp(_settingsService->serverIp());
    setServerPort(_settingsService->serverPort());
    setSocieteCode(_settingsService->societeCode());
    setSelectedProtocol(_settingsService->protocol());
    if (!_settingsService->rememberedUsername().isEmpty()) {
        setIdentifier(_settingsService->rememberedUsername());
        setHasRememberedUser(true);
    }
}

void LoginController::onClose()
{
    // Timers and requests still in flight must leave a released controller alone.
    _closed = true;
}

QCoro::Task<> LoginController::login()
{
    QPointer<LoginController> self(this);
    const auto gone = [&self] { return !self || self->_closed; };

    setErrorMessage({});
    if (_identifier.isEmpty() || _password.isEmpty() || _societeCode.isEmpty()) {
        setErrorMessage(QString::fromUtf8(MissingFieldsMessage));
        ++_errorShakeCount;
        emit errorShakeCountChanged();
        co_return;
    }

    // The code goes to the settings first, so that the sign-in request already carries it.
    SettingsService *settings = _settingsService;
    co_await settings->updateSettings(settings->serverIp(), settings->serverPort(), settings->protocol(),
                                      _societeCode.trimmed());
    if (gone())
        co_return;

    const QString identifier = _identifier.trimmed();
    setLoading(true);
    const AuthResult result = co_await _authService->login(identifier, _password.trimmed());
    if (gone())
        co_return;
    setLoading(false);

    if (!result.success()) {
        fail(result.message().value_or(QString::fromUtf8(DefaultFailureMessage)));
        co_return;
    }

    const QString photo = co_await lookUpPhoto(identifier);
    if (gone())
        co_return;
    settings->setRememberedUser(identifier, photo);
    ToastService::showSuccess(QStringLiteral("Succès"), QStringLiteral("Bienvenue !"));
    // Replacing the stack releases this controller: nothing may touch it afterwards.
    _authService->navigateByRole();
}

QCoro::Task<QString> LoginController::lookUpPhoto(QString identifier)
{
    if (!_userRepository)
        co_return QString();
    try {
        const QJsonValue body = co_await _userRepository->fetchUsers();
        for (const QJsonValue &user : membersOf(body)) {
            const QJsonObject record = user.toObject();
            if (record.value(QStringLiteral("email")).toString() != identifier || !user.isObject())
                continue;
            const QJsonValue photo = record.value(QStringLiteral("photo"));
            co_return photo.isString() ? photo.toString() : QString();
        }
    } catch (const std::exception &e) {
        // Not the user's concern: they are remembered without a photo.
        qInfo().noquote() << "Sign-in photo look-up failed:" << e.what();
    }
    co_return QString();
}

void LoginController::fail(const QString &message)
{
    setErrorMessage(message);
    ++_errorShakeCount;
    emit errorShakeCountChanged();
    // Parented to the controller, so a released controller takes its timer with it.
    QTimer::singleShot(_errorClearMs, this, [this, message] {
        if (_closed)
            return;
        if (_errorMessage == message || _errorMessage == QLatin1String(DefaultFailureMessage))
            setErrorMessage({});
    });
}

QCoro::Task<> LoginController::saveSettings()
{
    QPointer<LoginController> self(this);
    SettingsService *settings = _settingsService;
    ApiClient *api = _apiClient;
    AuthService *auth = _authService;
    co_await settings->updateSettings(_serverIp.trimmed(), _serverPort.trimmed(), _selectedProtocol,
                                      _societeCode.trimmed());
    api->refreshBaseUrl();
    co_await auth->logout();
    if (self && !self->_closed)
        emit settingsSaved();
    ToastService::showSuccess(QStringLiteral("Succès"), QStringLiteral("Paramètres mis à jour. Veuillez vous reconnecter."));
}

void LoginController::submitLogin()
{
    if (_isLoading)
        return;
    [](QPointer<LoginController> self) -> QCoro::Task<> {
        try {
            if (self)
                co_await self->login();
        } catch (const std::exception &e) {
            qWarning().noquote() << "Sign-in stopped:" << e.what();
            if (self && !self->_closed)
                self->setLoading(false);
        }
    }(this);
}

void LoginController::submitSettings()
{
    [](QPointer<LoginController> self) -> QCoro::Task<> {
        try {
            if (self)
                co_await self->saveSettings();
        } catch (const std::exception &e) {
            qWarning().noquote() << "Saving the server settings stopped:" << e.what();
        }
    }(this);
}

void LoginController::togglePasswordVisibility()
{
    _isPasswordHidden = !_isPasswordHidden;
    emit isPasswordHiddenChanged();
}

void LoginController::clearRememberedUser()
{
    setHasRememberedUser(false);
    setIdentifier({});
}

void LoginController::applyRegistration(const QString &societeCode, const QString &email)
{
    setSocieteCode(societeCode);
    setIdentifier(email);
    setHasRememberedUser(true);
    setPassword({});
    setErrorMessage({});
}

QString LoginController::rememberedUserPhoto() const
{
    return _settingsService->rememberedUserPhoto();
}

QString LoginController::rememberedUserPhotoUrl() const
{
    return ImageService::normalizeUrl(rememberedUserPhoto());
}

#define LOGIN_TEXT_SETTER(name, field, signal)                                                                         \
    void LoginController::name(const QString &value) { setObservable(this, field, value, &LoginController::signal); }

LOGIN_TEXT_SETTER(setIdentifier, _identifier, identifierChanged)
LOGIN_TEXT_SETTER(setPassword, _password, passwordChanged)
LOGIN_TEXT_SETTER(setServerIp, _serverIp, serverIpChanged)
LOGIN_TEXT_SETTER(setServerPort, _serverPort, serverPortChanged)
LOGIN_TEXT_SETTER(setSocieteCode, _societeCode, societeCodeChanged)
LOGIN_TEXT_SETTER(setSelectedProtocol, _selectedProtocol, selectedProtocolChanged)
LOGIN_TEXT_SETTER(setErrorMessage, _errorMessage, errorMessageChanged)

#undef LOGIN_TEXT_SETTER

void LoginController::setLoading(bool value)
{
    if (_isLoading == value)
        return;
    _isLoading = value;
    emit isLoadingChanged();
}

void LoginController::setHasRememberedUser(bool value)
{
    if (_hasRememberedUser == value)
        return;
    _hasRememberedUser = value;
    emit hasRememberedUserChanged();
}

#include "moc_login_controller.cpp"
