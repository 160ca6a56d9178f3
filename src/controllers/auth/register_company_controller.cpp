/*
 * Collects the texts of a registration form, posts them as one JSON object and acts on the answer.
 * The constructor registers the fields by key, the setters write to those keys, and requestBody()
 * reads them back. submit() hands registerCompany() to startAction(). That coroutine validates,
 * posts, stores the returned code in the settings, passes it to an active login controller, and
 * goes back one page only after a 201 that carries a text code.
 */
#include "controllers/auth/register_company_controller.h"

#include "core/utils/guarded_action.h"
#include "core/utils/observable.h"

#include "core/api_client.h"
#include "core/app_error.h"
#include "controllers/login_controller.h"
#include "data/repositories/base_repository.h"
#include "core/navigator.h"
#include "core/settings_service.h"
#include "core/services/toast_service.h"

#include <QDebug>

#include <stdexcept>

namespace {
const QString kErrorTitle = QStringLiteral("Erreur");
} // namespace

RegisterCompanyController::RegisterCompanyController(QObject *parent) : FormController(parent)
{
    // The four required fields share one message; blanks alone count as empty (they are trimmed).
    const QString missing = QString::fromUtf8(MissingFieldsMessage);
    // The lambda holds `missing` by reference, so it must not outlive this constructor.
    const auto required = [&missing](const char *key, const QString &label) {
        return Field::textField(QString::fromLatin1(key), label).required(kErrorTitle, missing, true);
    };
    addField(required("nomSociete", QStringLiteral("Nom de la société")));
    addField(required("email", QStringLiteral("Email")));
    addField(required("password", QStringLiteral("Mot de passe")));
    addField(required("confirmPassword", QStringLiteral("Confirmer le mot de passe")));
    // These six carry no required rule, so an empty one does not stop the registration. Each key
    // doubles as the name of the entry in the request.
    addField(Field::textField(QStringLiteral("adresse"), QStringLiteral("Adresse")));
    addField(Field::textField(QStringLiteral("telephone"), QStringLiteral("Téléphone")));
    addField(Field::textField(QStringLiteral("rc"), QStringLiteral("RC")));
    addField(Field::textField(QStringLiteral("ice"), QStringLiteral("ICE")));
    addField(Field::textField(QStringLiteral("identifiantFiscal"), QStringLiteral("IF")));
    addField(Field::textField(QStringLiteral("patente"), QStringLiteral("Patente")));
    // Looked up once here; registerCompany() uses both pointers without testing them, so the two
    // services must be registered before this controller is built.
    _apiClient = Registry::instance().find<ApiClient>();
    _settingsService = Registry::instance().find<SettingsService>();
}

void RegisterCompanyController::onClose()
{
    // An answer that comes after the page closed must leave this controller alone.
    _closed = true;
}

QJsonObject RegisterCompanyController::requestBody() const
{
    // Walks the registered fields, so one added in the constructor joins the request by itself.
    // The confirmation stays out, since it only serves the comparison made on this side. A name
    // typed as "  Acme " goes out as "Acme".
    QJsonObject body;
    for (const Field &field : fields()) {
        if (field.key != QLatin1String("confirmPassword"))
            body.insert(field.key, text(field.key).trimmed());
    }
    return body;
}

QCoro::Task<> RegisterCompanyController::registerCompany()
{
    // Copied before the first wait, so typing during the request changes neither what is sent nor
    // the email remembered afterwards.
    const QJsonObject body = requestBody();
    const QString email = body.value(QStringLiteral("email")).toString();
    const QString password = body.value(QStringLiteral("password")).toString();
    const QString confirmation = confirmPassword().trimmed();
    if (!checkBeforeSave())
        co_return;
    // Both sides are trimmed: "abc1 " and "abc1" match, and "abc1" is the text sent. This return
    // and the one above come before setLoading(true), so neither leaves the flag raised.
    if (password != confirmation) {
        ToastService::showError(kErrorTitle, QString::fromUtf8(PasswordMismatchMessage));
        co_return;
    }

    const ActionGuard guard(this, [this] { return _closed; });
    // Only services and copies are used past the request: the page may be gone by then, and the
    // agency the server created must still reach the settings and the user.
    SettingsService *settings = _settingsService;
    ApiClient *api = _apiClient;
    setLoading(true);
    bool created = false;
    try {
        const ApiResponse response = co_await api->post(QString::fromLatin1(RegisterPath), body);
        if (response.status() == 201) {
            const QJsonValue code = response.data().toObject().value(QStringLiteral("codeSociete"));
            // A missing or non-text code jumps to the std::exception handler below: nothing is
            // stored, an error is shown and `created` stays false.
            if (!code.isString())
                throw std::runtime_error("la réponse ne contient pas de codeSociete");
            const QString societeCode = code.toString();
            // The agency exists now: a refused preference write is told, and its code still reaches the form.
            QString preferencesFailure;
            // This inner try keeps an AppError from the settings away from the outer handlers,
            // which would announce the registration itself as failed. If the first write throws,
            // the second is skipped.
            try {
                co_await settings->updateSettings(settings->serverIp(), settings->serverPort(), settings->protocol(),
                                                  societeCode);
                co_await settings->setRememberedUser(email, {});
            } catch (const AppError &e) {
                preferencesFailure = e.message();
            }
            // The login form is filled only when its controller already exists and is active;
            // otherwise the user still reads the code in the message below.
            auto *login = Registry::instance().findIfBuilt<LoginController>();
            if (login && login->isActive())
                login->applyRegistration(societeCode, email);
            ToastService::showSuccess(QStringLiteral("Succès"),
                                      QStringLiteral("Votre entreprise a été créée avec le code: ") + societeCode);
            if (!preferencesFailure.isEmpty())
                ToastService::showError(kErrorTitle, preferencesFailure);
            created = true;
        } else {
            ToastService::showError(kErrorTitle, QString::fromUtf8(UnexpectedStatusMessage));
        }
    } catch (const ApiException &failure) {
        // The answer's "error" when it has one, else the message table's text, never the transport's own.
        QString reason = BaseRepository::directCallMessage(failure, QStringLiteral("RegisterCompanyController.registerCompany"));
        // A text under "error" in an object body wins; no response, another shape or a non-text
        // value keeps the reason computed above.
        if (failure.hasResponse() && failure.response()->data().isObject()) {
            const QJsonValue error = failure.response()->data().toObject().value(QStringLiteral("error"));
            if (error.isString())
                reason = error.toString();
        }
        ToastService::showError(kErrorTitle, QStringLiteral("Une erreur s'est produite: ") + reason);
    } catch (const std::exception &failure) {
        ToastService::showError(kErrorTitle, QStringLiteral("Erreur: ") + QString::fromUtf8(failure.what()));
    }
    // Handled failures reach this point as well as success. The lines below touch the object
    // again, so a page closed during the request, which onClose() marks in _closed, must end here.
    if (!guard)
        co_return;
    // The flag drops before the page closes: closing releases this controller.
    setLoading(false);
    if (created)
        Navigator::instance().back();
}

void RegisterCompanyController::submit()
{
    // registerCompany() raises the flag before its first wait, so a second press during the
    // request stops here.
    if (_isLoading)
        return;
    startAction(registerCompany(), QStringLiteral("Registration stopped:"));
}

void RegisterCompanyController::togglePasswordVisibility()
{
    _isPasswordHidden = !_isPasswordHidden;
    emit isPasswordHiddenChanged();
}

void RegisterCompanyController::toggleConfirmPasswordVisibility()
{
    _isConfirmPasswordHidden = !_isConfirmPasswordHidden;
    emit isConfirmPasswordHiddenChanged();
}

void RegisterCompanyController::setLoading(bool value)
{
    setObservable(this, _isLoading, value, &RegisterCompanyController::isLoadingChanged);
}

void RegisterCompanyController::setNomSociete(const QString &value)
{
    // No trimming here or in the other setters: requestBody() and registerCompany() do it when the
    // form is sent.
    setText(QStringLiteral("nomSociete"), value);
}

void RegisterCompanyController::setEmail(const QString &value)
{
    setText(QStringLiteral("email"), value);
}

void RegisterCompanyController::setPassword(const QString &value)
{
    setText(QStringLiteral("password"), value);
}

void RegisterCompanyController::setConfirmPassword(const QString &value)
{
    setText(QStringLiteral("confirmPassword"), value);
}

void RegisterCompanyController::setAdresse(const QString &value)
{
    setText(QStringLiteral("adresse"), value);
}

void RegisterCompanyController::setTelephone(const QString &value)
{
    setText(QStringLiteral("telephone"), value);
}

void RegisterCompanyController::setRc(const QString &value)
{
    setText(QStringLiteral("rc"), value);
}

void RegisterCompanyController::setIce(const QString &value)
{
    setText(QStringLiteral("ice"), value);
}

void RegisterCompanyController::setIdentifiantFiscal(const QString &value)
{
    setText(QStringLiteral("identifiantFiscal"), value);
}

void RegisterCompanyController::setPatente(const QString &value)
{
    setText(QStringLiteral("patente"), value);
}

#include "moc_register_company_controller.cpp"
