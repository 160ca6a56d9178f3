/*
 * Gives a QML page the state of a registration form and the actions on it. The ten texts live in
 * the FormController base under string keys, so their getters and setters hold no data of their
 * own and share formChanged as their signal. The loading and hidden-password flags are plain
 * members, each with its own signal. A press on submit() leads to registerCompany(), whose
 * progress the page follows through isLoading, while onClose() tells a request still waiting that
 * the page has gone.
 */
#pragma once

#include "controllers/form_controller.h"
#include "core/registry.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

// Forward declarations are enough, as this class only keeps pointers to the two services.
class ApiClient;
class SettingsService;

/// The company registration form: a new agency and its first administrator, sent to the server.
class RegisterCompanyController : public FormController, public Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the /register-company route")
    Q_PROPERTY(QString nomSociete READ nomSociete WRITE setNomSociete NOTIFY formChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY formChanged)
    Q_PROPERTY(QString confirmPassword READ confirmPassword WRITE setConfirmPassword NOTIFY formChanged)
    Q_PROPERTY(QString adresse READ adresse WRITE setAdresse NOTIFY formChanged)
    Q_PROPERTY(QString telephone READ telephone WRITE setTelephone NOTIFY formChanged)
    Q_PROPERTY(QString rc READ rc WRITE setRc NOTIFY formChanged)
    Q_PROPERTY(QString ice READ ice WRITE setIce NOTIFY formChanged)
    Q_PROPERTY(QString identifiantFiscal READ identifiantFiscal WRITE setIdentifiantFiscal NOTIFY formChanged)
    Q_PROPERTY(QString patente READ patente WRITE setPatente NOTIFY formChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isPasswordHidden READ isPasswordHidden NOTIFY isPasswordHiddenChanged)
    Q_PROPERTY(bool isConfirmPasswordHidden READ isConfirmPasswordHidden NOTIFY isConfirmPasswordHiddenChanged)

public:
    static constexpr const char *RegisterPath = "/api/register-tenant";
    static constexpr const char *MissingFieldsMessage =
        "Veuillez remplir les champs obligatoires (Nom, Email, Mots de passe).";
    // Shown when the two passwords still differ after trimming; nothing is sent in that case.
    static constexpr const char *PasswordMismatchMessage = "Les mots de passe ne correspondent pas.";
    // For an answer that raises no exception yet has a status other than 201, such as 200.
    static constexpr const char *UnexpectedStatusMessage = "La création de l'entreprise a échoué.";

    /// Takes the API client and the settings from the registry.
    explicit RegisterCompanyController(QObject *parent = nullptr);

    // Only sets _closed; it does not cancel a request already sent.
    void onClose() override;

    /// Validates, sends the registration and reports the outcome.
    QCoro::Task<> registerCompany();
    /// QML's submit; ignored while a registration runs.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void togglePasswordVisibility();
    Q_INVOKABLE void toggleConfirmPasswordVisibility();

    /// The request body: the nine trimmed texts, optional ones sent empty.
    [[nodiscard]] QJsonObject requestBody() const;

    // The key in each getter must match the one given to addField() in the constructor and the one
    // in its setter, because the text is found by that key alone.
    [[nodiscard]] QString nomSociete() const { return text(QStringLiteral("nomSociete")); }
    [[nodiscard]] QString email() const { return text(QStringLiteral("email")); }
    [[nodiscard]] QString password() const { return text(QStringLiteral("password")); }
    [[nodiscard]] QString confirmPassword() const { return text(QStringLiteral("confirmPassword")); }
    [[nodiscard]] QString adresse() const { return text(QStringLiteral("adresse")); }
    [[nodiscard]] QString telephone() const { return text(QStringLiteral("telephone")); }
    [[nodiscard]] QString rc() const { return text(QStringLiteral("rc")); }
    [[nodiscard]] QString ice() const { return text(QStringLiteral("ice")); }
    [[nodiscard]] QString identifiantFiscal() const { return text(QStringLiteral("identifiantFiscal")); }
    [[nodiscard]] QString patente() const { return text(QStringLiteral("patente")); }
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
    void isLoadingChanged();
    void isPasswordHiddenChanged();
    void isConfirmPasswordHiddenChanged();

private:
    // Private, and isLoading has no WRITE, so QML can watch the flag but not change it.
    void setLoading(bool value);

    // Both come from the registry and are not deleted here; registerCompany() copies them to
    // locals before it waits.
    ApiClient *_apiClient = nullptr;
    SettingsService *_settingsService = nullptr;
    bool _isLoading = false;
    // Both password fields start masked, and each toggle flips its own flag.
    bool _isPasswordHidden = true;
    bool _isConfirmPasswordHidden = true;
    // Goes from false to true once and is not reset, so a closed controller stays closed.
    bool _closed = false;
};
