#pragma once

#include "core/registry.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

class ApiClient;
class AuthService;
class SettingsService;
class UserRepository;

/// State and actions of the sign-in screen and its server settings dialog.
class LoginController : public QObject, public Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the /login route")
    Q_PROPERTY(QString identifier READ identifier WRITE setIdentifier NOTIFY identifierChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString serverIp READ serverIp WRITE setServerIp NOTIFY serverIpChanged)
    Q_PROPERTY(QString serverPort READ serverPort WRITE setServerPort NOTIFY serverPortChanged)
    Q_PROPERTY(QString societeCode READ societeCode WRITE setSocieteCode NOTIFY societeCodeChanged)
    Q_PROPERTY(QString selectedProtocol READ selectedProtocol WRITE setSelectedProtocol NOTIFY selectedProtocolChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isPasswordHidden READ isPasswordHidden NOTIFY isPasswordHiddenChanged)
    Q_PROPERTY(bool hasRememberedUser READ hasRememberedUser NOTIFY hasRememberedUserChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(int errorShakeCount READ errorShakeCount NOTIFY errorShakeCountChanged)
    Q_PROPERTY(QString rememberedUserPhoto READ rememberedUserPhoto NOTIFY rememberedUserPhotoChanged)
    Q_PROPERTY(QString rememberedUserPhotoUrl READ rememberedUserPhotoUrl NOTIFY rememberedUserPhotoChanged)

public:
    static constexpr const char *MissingFieldsMessage =
        "Veuillez remplir tous les champs (Email, Password et Code Agence)";
    static constexpr const char *DefaultFailureMessage = "Identifiant ou mot de passe incorrect";
    /// How long a failed sign-in's message stays on the banner.
    static constexpr int ErrorClearMs = 6000;
    /// Tests shorten the banner's time; applies to the failures that follow.
    void setErrorClearMs(int ms) { _errorClearMs = ms; }
    [[nodiscard]] int errorClearMs() const { return _errorClearMs; }

    /// Takes its services and the user repository from the registry.
    explicit LoginController(QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;

    /// Signs in (presence test, agency code stored first, role-based route).
    QCoro::Task<> login();
    /// Stores the settings dialog's values, points the client at them and signs out.
    QCoro::Task<> saveSettings();

    Q_INVOKABLE void submitLogin();
    Q_INVOKABLE void submitSettings();
    Q_INVOKABLE void togglePasswordVisibility();
    /// Shows the full form again; the remembered user stays stored for the next visit.
    Q_INVOKABLE void clearRememberedUser();
    /// A new agency was just registered: its code and administrator wait on the welcome-back card.
    void applyRegistration(const QString &societeCode, const QString &email);

    [[nodiscard]] QString identifier() const { return _identifier; }
    [[nodiscard]] QString password() const { return _password; }
    [[nodiscard]] QString serverIp() const { return _serverIp; }
    [[nodiscard]] QString serverPort() const { return _serverPort; }
    [[nodiscard]] QString societeCode() const { return _societeCode; }
    [[nodiscard]] QString selectedProtocol() const { return _selectedProtocol; }
    [[nodiscard]] bool isLoading() const { return _isLoading; }
    [[nodiscard]] bool isPasswordHidden() const { return _isPasswordHidden; }
    [[nodiscard]] bool hasRememberedUser() const { return _hasRememberedUser; }
    [[nodiscard]] QString errorMessage() const { return _errorMessage; }
    [[nodiscard]] int errorShakeCount() const { return _errorShakeCount; }
    /// The stored photo path of the remembered user, empty when none.
    [[nodiscard]] QString rememberedUserPhoto() const;
    /// The same photo as an address to load, empty when none.
    [[nodiscard]] QString rememberedUserPhotoUrl() const;
    /// False once the route that registered it has released it.
    [[nodiscard]] bool isActive() const { return !_closed; }

    void setIdentifier(const QString &value);
    void setPassword(const QString &value);
    void setServerIp(const QString &value);
    void setServerPort(const QString &value);
    void setSocieteCode(const QString &value);
    void setSelectedProtocol(const QString &value);

signals:
    void identifierChanged();
    void passwordChanged();
    void serverIpChanged();
    void serverPortChanged();
    void societeCodeChanged();
    void selectedProtocolChanged();
    void isLoadingChanged();
    void isPasswordHiddenChanged();
    void hasRememberedUserChanged();
    void errorMessageChanged();
    void errorShakeCountChanged();
    void rememberedUserPhotoChanged();
    /// The settings were saved: the dialog that asked for it closes.
    void settingsSaved();

private:
    QCoro::Task<QString> lookUpPhoto(QString identifier);
    void setLoading(bool value);
    void setErrorMessage(const QString &value);
    void setHasRememberedUser(bool value);
    void fail(const QString &message);

    AuthService *_authService = nullptr;
    ApiClient *_apiClient = nullptr;
    SettingsService *_settingsService = nullptr;
    UserRepository *_userRepository = nullptr;
    QString _identifier;
    QString _password;
    QString _serverIp;
    QString _serverPort;
    QString _societeCode;
    QString _selectedProtocol = QStringLiteral("http");
    bool _isLoading = false;
    bool _isPasswordHidden = true;
    bool _hasRememberedUser = false;
    QString _errorMessage;
    int _errorShakeCount = 0;
    int _errorClearMs = ErrorClearMs;
    bool _closed = false;
};
