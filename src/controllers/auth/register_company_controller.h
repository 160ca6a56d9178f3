#pragma once

#include "core/registry.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

class ApiClient;
class SettingsService;

/// The company registration form: a new agency and its first administrator, sent to the server.
class RegisterCompanyController : public QObject, public Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the /register-company route")
    Q_PROPERTY(QString nomSociete READ nomSociete WRITE setNomSociete NOTIFY nomSocieteChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString confirmPassword READ confirmPassword WRITE setConfirmPassword NOTIFY confirmPasswordChanged)
    Q_PROPERTY(QString adresse READ adresse WRITE setAdresse NOTIFY adresseChanged)
    Q_PROPERTY(QString telephone READ telephone WRITE setTelephone NOTIFY telephoneChanged)
    Q_PROPERTY(QString rc READ rc WRITE setRc NOTIFY rcChanged)
    Q_PROPERTY(QString ice READ ice WRITE setIce NOTIFY iceChanged)
    Q_PROPERTY(QString identifiantFiscal READ identifiantFiscal WRITE setIdentifiantFiscal NOTIFY identifiantFiscalChanged)
    Q_PROPERTY(QString patente READ patente WRITE setPatente NOTIFY patenteChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isPasswordHidden READ isPasswordHidden NOTIFY isPasswordHiddenChanged)
    Q_PROPERTY(bool isConfirmPasswordHidden READ isConfirmPasswordHidden NOTIFY isConfirmPasswordHiddenChanged)

public:
    static constexpr const char *RegisterPath = "/api/register-tenant";
    static constexpr const char *MissingFieldsMessage =
        "Veuillez remplir les champs obligatoires (Nom, Email, Mots de passe).";
    static constexpr const char *PasswordMismatchMessage = "Les mots de passe ne correspondent pas.";
    static constexpr const char *UnexpectedStatusMessage = "La création de l'entreprise a échoué.";

    /// Takes the API client and the settings from the registry.
    explicit RegisterCompanyController(QObject *parent = nullptr);

    void onClose() override;

    /// Validates, sends the registration and reports the outcome.
    QCoro::Task<> registerCompany();
    /// QML's submit; ignored while a registration runs.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void togglePasswordVisibility();
    Q_INVOKABLE void toggleConfirmPasswordVisibility();

    /// The request body: the nine trimmed texts, optional ones sent empty.
    [[nodiscard]] QJsonObject requestBody() const;

    [[nodiscard]] QString nomSociete() const { return _nomSociete; }
    [[nodiscard]] QString email() const { return _email; }
    [[nodiscard]] QString password() const { return _password; }
    [[nodiscard]] QString confirmPassword() const { return _confirmPassword; }
    [[nodiscard]] QString adresse() const { return _adresse; }
    [[nodiscard]] QString telephone() const { return _telephone; }
    [[nodiscard]] QString rc() const { return _rc; }
    [[nodiscard]] QString ice() const { return _ice; }
    [[nodiscard]] QString identifiantFiscal() const { return _identifiantFiscal; }
    [[nodiscard]] QString patente() const { return _patente; }
    [[nodiscard]] bool isLoading() const { return _isLoading; }
    [[nodiscard]] bool isPasswordHidden() const { return _isPasswordHidden; }
    [[nodiscard]] bool isConfirmPasswordHidden() const { return _isConfirmPasswordHidden; }

    void setNomSociete(const QString &value);
    void setEmail(const QString &value);
    void setPassword(const QString &value);
    void setConfirmPassword(const QString &value);
    void setAdresse(const QString &value);
    void setTelephone(const QString &value);
    void setRc(const QString &value);
    void setIce(const QString &value);
    void setIdentifiantFiscal(const QString &value);
    void setPatente(const QString &value);

signals:
    void nomSocieteChanged();
    void emailChanged();
    void passwordChanged();
    void confirmPasswordChanged();
    void adresseChanged();
    void telephoneChanged();
    void rcChanged();
    void iceChanged();
    void identifiantFiscalChanged();
    void patenteChanged();
    void isLoadingChanged();
    void isPasswordHiddenChanged();
    void isConfirmPasswordHiddenChanged();

private:
    void setLoading(bool value);

    ApiClient *_apiClient = nullptr;
    SettingsService *_settingsService = nullptr;
    QString _nomSociete;
    QString _email;
    QString _password;
    QString _confirmPassword;
    QString _adresse;
    QString _telephone;
    QString _rc;
    QString _ice;
    QString _identifiantFiscal;
    QString _patente;
    bool _isLoading = false;
    bool _isPasswordHidden = true;
    bool _isConfirmPasswordHidden = true;
    bool _closed = false;
};
