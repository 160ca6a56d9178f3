/*
 * Drives the sign-in screen: it keeps the form's values, signs the user in and saves the server
 * settings. The invokable submit methods hand the coroutines login() and saveSettings() to
 * startAction, and a failed sign-in goes through fail(), which shows a message and later clears
 * it. Form values start as copies of the stored settings, and edits stay here until one of the two
 * coroutines writes them back. The _closed flag, set by onClose(), is shared by the guards and the
 * timer, so work that resumes late can tell that the controller was released.
 */
#include "controllers/login_controller.h"

#include "core/api_client.h"
#include "core/app_error.h"
#include "data/repositories/auth_service.h"
#include "services/image_service.h"
#include "core/utils/guarded_action.h"
#include "core/utils/observable.h"
#include "core/utils/pagination_utils.h"
#include "core/settings_service.h"
#include "core/services/toast_service.h"
#include "data/repositories/user_repository.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

// The user repository is optional: without it lookUpPhoto() returns an empty string and sign-in
// goes on. The other services are used without a null check, so they have to be registered before
// this controller is built.
LoginController::LoginController(QObject *parent) : QObject(parent)
{
    Registry &registry = Registry::instance();
    _authService = registry.find<AuthService>();
    _apiClient = registry.find<ApiClient>();
    _settingsService = registry.find<SettingsService>();
    _userRepository = registry.isRegistered<UserRepository>() ? registry.find<UserRepository>() : nullptr;
    connect(_settingsService, &SettingsService::rememberedUserPhotoChanged, this,
            &LoginController::rememberedUserPhotoChanged);
    // Both photo properties notify through rememberedUserPhotoChanged, so a new base URL makes
    // bound views read the photo address again.
    connect(_settingsService, &SettingsService::baseUrlChanged, this, &LoginController::rememberedUserPhotoChanged);
}

void LoginController::onInit()
{
    setServerIp(_settingsService->serverIp());
    setServerPort(_settingsService->serverPort());
    setSocieteCode(_settingsService->societeCode());
    setSelectedProtocol(_settingsService->protocol());
    // Without a remembered user the identifier and the flag keep their current values.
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

// Runs in a fixed order: check the fields, store the agency code, sign in, look up the photo,
// remember the user, navigate. A failure in one of the first three steps ends the run.
QCoro::Task<> LoginController::login()
{
    // The controller may be released during any co_await, so the guard is tested after each one
    // before members are touched again.
    const ActionGuard guard(this, [this] { return _closed; });

    setErrorMessage({});
    if (_identifier.isEmpty() || _password.isEmpty() || _societeCode.isEmpty()) {
        setErrorMessage(QString::fromUtf8(MissingFieldsMessage));
        // The counter grows on each failure, so the view is told even when the same message is
        // shown twice. Unlike fail(), this path starts no timer.
        ++_errorShakeCount;
        emit errorShakeCountChanged();
        co_return;
    }

    // The code goes to the settings first, so that the sign-in request already carries it.
    SettingsService *settings = _settingsService;
    try {
        // The server address, port and protocol passed here are the stored ones, not the form's
        // fields, so unsaved edits in the settings dialog don't take effect through a sign-in.
        co_await settings->updateSettings(settings->serverIp(), settings->serverPort(), settings->protocol(),
                                          _societeCode.trimmed());
    } catch (const AppError &e) {
        if (guard)
            fail(e.message());
        co_return;
    }
    if (!guard)
        co_return;

    // Copied before the request, because the field can be edited while it runs; the user
    // remembered below must be the one who signed in.
    const QString identifier = _identifier.trimmed();
    setLoading(true);
    const AuthResult result = co_await _authService->login(identifier, _password.trimmed());
    if (!guard)
        co_return;
    setLoading(false);

    if (!result.success()) {
        fail(result.message().value_or(QString::fromUtf8(DefaultFailureMessage)));
        co_return;
    }

    // Only reached after a successful sign-in. An empty result is normal and just means no photo
    // is stored.
    const QString photo = co_await lookUpPhoto(identifier);
    if (!guard)
        co_return;
    SettingsService::reportFailure(settings->setRememberedUser(identifier, photo));
    ToastService::showSuccess(QStringLiteral("Succès"), QStringLiteral("Bienvenue !"));
    // Replacing the stack releases this controller: nothing may touch it afterwards.
    _authService->navigateByRole();
}

// Takes the identifier by value, so the coroutine owns its copy while suspended. The first user
// whose email matches exactly, case included, decides the result.
QCoro::Task<QString> LoginController::lookUpPhoto(QString identifier)
{
    if (!_userRepository)
        co_return QString();
    try {
        const QJsonValue body = co_await _userRepository->fetchUsers();
        for (const QJsonValue &user : PaginationUtils::parseMembers(body)) {
            const QJsonObject record = user.toObject();
            // A non-object entry turns into an empty object whose email reads as an empty string,
            // so isObject() keeps it from matching an empty identifier.
            if (record.value(QStringLiteral("email")).toString() != identifier || !user.isObject())
                continue;
            // A missing or null photo is not a string and gives an empty result.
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
        // The text is compared so that an old timer spares a newer message. With 6000 ms, message
        // A at 0 s and a different, non-default B at 4 s, A's timer finds B at 6 s and leaves it;
        // B's own timer clears it at 10 s.
        if (_errorMessage == message || _errorMessage == QLatin1String(DefaultFailureMessage))
            setErrorMessage({});
    });
}

// Stores first, then refreshes the client's base URL, then signs out. If storing fails with an
// AppError, the client and the session are left as they were.
QCoro::Task<> LoginController::saveSettings()
{
    const ActionGuard guard(this, [this] { return _closed; });
    // The services are copied to locals because the steps after the first co_await run even if the
    // controller is gone; only the signal needs the guard.
    SettingsService *settings = _settingsService;
    ApiClient *api = _apiClient;
    AuthService *auth = _authService;
    try {
        co_await settings->updateSettings(_serverIp.trimmed(), _serverPort.trimmed(), _selectedProtocol,
                                          _societeCode.trimmed());
    } catch (const AppError &e) {
        ToastService::showError(QStringLiteral("Erreur"), e.message());
        co_return;
    }
    api->refreshBaseUrl();
    co_await auth->logout();
    if (guard)
        emit settingsSaved();
    ToastService::showSuccess(QStringLiteral("Succès"), QStringLiteral("Paramètres mis à jour. Veuillez vous reconnecter."));
}

// Entry point for QML, which doesn't await the task. login() doesn't test _isLoading itself, so
// the check has to stay here.
void LoginController::submitLogin()
{
    if (_isLoading)
        return;
    startAction(login(), QStringLiteral("Sign-in stopped:"));
}

void LoginController::submitSettings()
{
    startAction(saveSettings(), QStringLiteral("Saving the server settings stopped:"));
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

// Sets the remembered flag in memory only; the settings receive this user once login() succeeds.
void LoginController::applyRegistration(const QString &societeCode, const QString &email)
{
    setSocieteCode(societeCode);
    setIdentifier(email);
    setHasRememberedUser(true);
    setPassword({});
    setErrorMessage({});
}

// Read from the settings on each call and not cached, which is why the constructor forwards their
// change signals.
QString LoginController::rememberedUserPhoto() const
{
    return _settingsService->rememberedUserPhoto();
}

QString LoginController::rememberedUserPhotoUrl() const
{
    return ImageService::normalizeUrl(rememberedUserPhoto());
}

void LoginController::setIdentifier(const QString &value)
{
    setObservable(this, _identifier, value, &LoginController::identifierChanged);
}

void LoginController::setPassword(const QString &value)
{
    setObservable(this, _password, value, &LoginController::passwordChanged);
}

void LoginController::setServerIp(const QString &value)
{
    setObservable(this, _serverIp, value, &LoginController::serverIpChanged);
}

void LoginController::setServerPort(const QString &value)
{
    setObservable(this, _serverPort, value, &LoginController::serverPortChanged);
}

// Kept as typed; login() and saveSettings() trim it when they store it.
void LoginController::setSocieteCode(const QString &value)
{
    setObservable(this, _societeCode, value, &LoginController::societeCodeChanged);
}

void LoginController::setSelectedProtocol(const QString &value)
{
    setObservable(this, _selectedProtocol, value, &LoginController::selectedProtocolChanged);
}

void LoginController::setErrorMessage(const QString &value)
{
    setObservable(this, _errorMessage, value, &LoginController::errorMessageChanged);
}

void LoginController::setLoading(bool value)
{
    setObservable(this, _isLoading, value, &LoginController::isLoadingChanged);
}

void LoginController::setHasRememberedUser(bool value)
{
    setObservable(this, _hasRememberedUser, value, &LoginController::hasRememberedUserChanged);
}

#include "moc_login_controller.cpp"
