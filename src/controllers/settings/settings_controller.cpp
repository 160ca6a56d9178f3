#include "controllers/settings/settings_controller.h"

#include "core/api_client.h"
#include "core/app_error.h"
#include "core/utils/number_format.h"
#include "core/utils/pagination_utils.h"
#include "data/repositories/settings_repository.h"
#include "core/settings_service.h"
#include "core/services/toast_service.h"

#include <QDateTime>
#include <QJsonArray>
#include <QPointer>

namespace {

const QString kError = QStringLiteral("Erreur");

/// The text of any failure, as the notifications show it; a failed request gives the user's
/// message, its technical line going to the log under `source`.
QString failureText(const std::exception &failure, const QString &source)
{
    if (const auto *api = dynamic_cast<const ApiException *>(&failure))
        return BaseRepository::directCallMessage(*api, source);
    if (const auto *app = dynamic_cast<const AppError *>(&failure))
        return app->message();
    return QString::fromUtf8(failure.what());
}

QString newLogoName()
{
    return QStringLiteral("logo_%1.jpg").arg(QDateTime::currentMSecsSinceEpoch());
}

/// The collection's records: a plain list, or an object's "hydra:member", else its "member".
QJsonArray configRecords(const QJsonValue &body)
{
    return PaginationUtils::parseMembers(body, {.plainList = true, .nullIsPresent = true, .strict = true});
}

} // namespace

const QStringList &SettingsController::formKeys()
{
    static const QStringList keys{
        QStringLiteral("nom"),          QStringLiteral("adresse"),        QStringLiteral("telephone"),
        QStringLiteral("email"),        QStringLiteral("rc"),             QStringLiteral("ice"),
        QStringLiteral("identifiantFiscal"), QStringLiteral("patente"),   QStringLiteral("prefixFacture"),
        QStringLiteral("prefixRecu"),   QStringLiteral("alertDocDays"),   QStringLiteral("alertMaintDays"),
        QStringLiteral("alertMaintKm"), QStringLiteral("defaultMaintIntervalMonths"),
        QStringLiteral("defaultMaintIntervalKm"),
    };
    return keys;
}

int SettingsController::numberDefault(const QString &key)
{
    if (key == QLatin1String("alertDocDays"))
        return 30;
    if (key == QLatin1String("alertMaintDays"))
        return 15;
    if (key == QLatin1String("alertMaintKm"))
        return 1000;
    if (key == QLatin1String("defaultMaintIntervalMonths"))
        return 6;
    if (key == QLatin1String("defaultMaintIntervalKm"))
        return 10000;
    return 0;
}

SettingsController::SettingsController(QObject *parent) : QObject(parent)
{
    Registry &registry = Registry::instance();
    // Found when registered; pages opened without the services load nothing.
    if (registry.isRegistered<ApiClient>())
        _apiClient = registry.find<ApiClient>();
    if (registry.isRegistered<SettingsRepository>())
        _repository = registry.find<SettingsRepository>();
    if (registry.isRegistered<SettingsService>())
        _settingsService = registry.find<SettingsService>();
    for (const QString &key : formKeys())
        _form.insert(key, QString());
}

SettingsController::~SettingsController()
{
    withdrawSource();
}

void SettingsController::onInit()
{
    reload();
}

void SettingsController::onClose()
{
    // Released with the layout: the helpers go back to their defaults, late answers change nothing.
    _closed = true;
    withdrawSource();
}

void SettingsController::reload()
{
    [](QPointer<SettingsController> self) -> QCoro::Task<> {
        if (self) {
            QCoro::Task<> task = self->fetchConfig();
            co_await std::move(task);
        }
    }(this);
}

void SettingsController::save()
{
    [](QPointer<SettingsController> self) -> QCoro::Task<> {
        if (self) {
            QCoro::Task<> task = self->saveConfig();
            co_await std::move(task);
        }
    }(this);
}

QCoro::Task<> SettingsController::fetchConfig()
{
    if (_closed || !_apiClient)
        co_return;
    QPointer<SettingsController> self(this);
    setLoading(true);
    try {
        // Named tasks, not temporaries inside co_await: GCC 12 destroys those twice.
        QCoro::Task<ApiResponse> request = _apiClient->get(QString::fromLatin1(ConfigsPath));
        const ApiResponse response = co_await std::move(request);
        if (!self || _closed)
            co_return;
        if (response.isSuccess()) {
            const QJsonArray records = configRecords(response.data());
            if (!records.isEmpty()) {
                if (!records.first().isObject())
                    throw AppError(QStringLiteral("la configuration n'est pas un objet"));
                const SocieteConfig loaded = SocieteConfig::fromJson(records.first().toObject());
                setConfig(loaded);
                fillControllers(loaded);
                publishSource();
            }
        }
    } catch (const std::exception &failure) {
        if (self && !_closed)
            ToastService::showError(kError, QStringLiteral("Impossible de charger les paramètres: ")
                                                   + failureText(failure, QStringLiteral("SettingsController.fetchConfig")));
    }
    if (self && !_closed)
        setLoading(false);
}

void SettingsController::fillControllers(const SocieteConfig &config)
{
    const auto text = [](const std::optional<QString> &value) { return value.value_or(QString()); };
    _form = {
        {QStringLiteral("nom"), config.nom()},
        {QStringLiteral("adresse"), text(config.adresse())},
        {QStringLiteral("telephone"), text(config.telephone())},
        {QStringLiteral("email"), text(config.email())},
        {QStringLiteral("rc"), text(config.rc())},
        {QStringLiteral("ice"), text(config.ice())},
        {QStringLiteral("identifiantFiscal"), text(config.identifiantFiscal())},
        {QStringLiteral("patente"), text(config.patente())},
        {QStringLiteral("prefixFacture"), config.prefixFacture()},
        {QStringLiteral("prefixRecu"), config.prefixRecu()},
        {QStringLiteral("alertDocDays"), QString::number(config.alertDocDays())},
        {QStringLiteral("alertMaintDays"), QString::number(config.alertMaintDays())},
        {QStringLiteral("alertMaintKm"), QString::number(config.alertMaintKm())},
        {QStringLiteral("defaultMaintIntervalMonths"), QString::number(config.defaultMaintIntervalMonths())},
        {QStringLiteral("defaultMaintIntervalKm"), QString::number(config.defaultMaintIntervalKm())},
    };
    emit formChanged();
    setCalculationMode(config.nbJoursCalculMode());
    setLogoBytes({});
}

QJsonObject SettingsController::buildBody(const std::optional<QString> &logo) const
{
    QJsonObject body;
    for (const QString &key : formKeys()) {
        const QString text = field(key);
        if (const int fallback = numberDefault(key))
            body.insert(key, NumberFormat::parseWholeNumber(text).value_or(fallback));
        else
            body.insert(key, text);
    }
    body.insert(QStringLiteral("nbJoursCalculMode"), _calculationMode);
    body.insert(QStringLiteral("logo"), logo ? QJsonValue(*logo) : QJsonValue(QJsonValue::Null));
    return body;
}

QCoro::Task<> SettingsController::saveConfig()
{
    QPointer<SettingsController> self(this);
    setSaving(true);
    // Services only past the first await: the controller may be released meanwhile.
    ApiClient *api = _apiClient;
    SettingsRepository *repository = _repository;
    std::optional<QString> logo = _config ? _config->logo() : std::nullopt;
    try {
        if (!api)
            throw AppError(QStringLiteral("le serveur n'est pas configuré"));
        if (_pickedLogoName) {
            const QByteArray bytes = _logoBytes.value_or(QByteArray());
            if (!repository)
                throw AppError(QStringLiteral("le dépôt des paramètres n'est pas disponible"));
            QCoro::Task<std::optional<QString>> upload = repository->uploadLogo(newLogoName(), bytes);
            const std::optional<QString> url = co_await std::move(upload);
            if (!self || _closed)
                co_return;
            if (url)
                logo = *url;
        }
        const QJsonObject body = buildBody(logo);
        if (!_config || !_config->id()) {
            ToastService::showError(kError, QStringLiteral("La configuration de la société est introuvable. "
                                                           "Mise à jour impossible."));
        } else {
            const QString path = QString::fromLatin1(ConfigsPath) + QLatin1Char('/') + QString::number(*_config->id());
            QCoro::Task<ApiResponse> request = api->put(path, body);
            const ApiResponse response = co_await std::move(request);
            if (!self || _closed)
                co_return;
            // Any 2xx is a success; the record is replaced when the answer carries it.
            if (response.data().isObject())
                setConfig(SocieteConfig::fromJson(response.data().toObject()));
            ToastService::showSuccess(QStringLiteral("Succès"), QStringLiteral("Paramètres mis à jour ✅"));
        }
    } catch (const std::exception &failure) {
        if (self && !_closed)
            ToastService::showError(kError, QStringLiteral("Échec de l'enregistrement: ")
                                                   + failureText(failure, QStringLiteral("SettingsController.saveConfig")));
    }
    if (self)
        setSaving(false);
}

QString SettingsController::field(const QString &key) const
{
    return _form.value(key).toString();
}

void SettingsController::setField(const QString &key, const QString &text)
{
    if (!_form.contains(key) || _form.value(key).toString() == text)
        return;
    _form.insert(key, text);
    emit formChanged();
}

void SettingsController::setLogoBytes(const QByteArray &bytes)
{
    const bool had = _pickedLogoName.has_value();
    if (bytes.isEmpty()) {
        _pickedLogoName.reset();
        _logoBytes.reset();
        if (had)
            emit pickedLogoChanged();
        return;
    }
    _logoBytes = bytes;
    _pickedLogoName = newLogoName();
    emit pickedLogoChanged();
}

QVariant SettingsController::configValue() const
{
    return _config ? QVariant::fromValue(*_config) : QVariant();
}

void SettingsController::setCalculationMode(int mode)
{
    if (_calculationMode == mode)
        return;
    _calculationMode = mode;
    emit calculationModeChanged();
}

QString SettingsController::currentLogoUrl() const
{
    if (!_config || !_config->logo())
        return {};
    const QString &logo = *_config->logo();
    if (logo.startsWith(QLatin1String("http")))
        return logo;
    return (_settingsService ? _settingsService->baseUrl() : QString()) + logo;
}

std::optional<int> SettingsController::dayCountMode() const
{
    return _config ? std::optional<int>(_config->nbJoursCalculMode()) : std::nullopt;
}

std::optional<int> SettingsController::alertThreshold(const QString &key) const
{
    return _config ? _config->threshold(key) : std::nullopt;
}

void SettingsController::setLoading(bool value)
{
    if (_isLoading == value)
        return;
    _isLoading = value;
    emit isLoadingChanged();
}

void SettingsController::setSaving(bool value)
{
    if (_isSaving == value)
        return;
    _isSaving = value;
    emit isSavingChanged();
}

void SettingsController::setConfig(SocieteConfig config)
{
    _config = std::move(config);
    emit configChanged();
}

void SettingsController::publishSource()
{
    if (!_closed && _config && Registry::instance().findIfBuilt<SettingsController>() == this)
        CompanyConfigSource::setCurrent(this);
}

void SettingsController::withdrawSource()
{
    if (CompanyConfigSource::current() == this)
        CompanyConfigSource::setCurrent(nullptr);
}
