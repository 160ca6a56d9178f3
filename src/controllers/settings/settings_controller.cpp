/*
 * Loads the company's configuration record, shows it as an editable form and saves it back, with
 * an optional new logo. fetchConfig() stores the first record in _config, fills the fields from it
 * and offers this controller as the CompanyConfigSource. _config holds what the server last
 * returned, while typed texts live in the form's fields until saveConfig() builds a body from
 * them. A save needs the id in _config, so a load must have succeeded first. Both run as guarded
 * steps that take _closed as their stop condition, and closing or destroying the controller
 * withdraws the source.
 */
#include "controllers/settings/settings_controller.h"

#include "services/cropping_service.h"
#include "services/image_service.h"

#include "core/api_client.h"
#include "core/app_error.h"
#include "core/utils/guarded_action.h"
#include "core/utils/observable.h"
#include "core/utils/pagination_utils.h"
#include "data/repositories/base_repository.h"
#include "data/repositories/settings_repository.h"
#include "core/settings_service.h"
#include "core/services/toast_service.h"

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QDateTime>
#include <QPointer>
#include <QJsonArray>

namespace {

const QString kError = QStringLiteral("Erreur");
const QString kMissingRecord = QStringLiteral("La configuration de la société est introuvable. Mise à jour impossible.");
const QString kSaved = QStringLiteral("Paramètres mis à jour ✅");

QString newLogoName()
{
    // The milliseconds keep successive names apart: at 1700000000000 the name is
    // "logo_1700000000000.jpg".
    return QStringLiteral("logo_%1.jpg").arg(QDateTime::currentMSecsSinceEpoch());
}

/// The collection's records: a plain list, or an object's "hydra:member", else its "member".
QJsonArray configRecords(const QJsonValue &body)
{
    return PaginationUtils::parseMembers(body, {.plainList = true, .nullIsPresent = true, .strict = true});
}

/// These calls go to the API client directly: a failed request reads as the error table's text,
/// its technical line going to the log under `source`.
template<class Steps>
auto directCalls(QString source, Steps steps)
{
    // The captures live in this closure, not in the coroutine's frame, so the closure and the
    // guard it is given must stay alive until the returned task has ended.
    return [source = std::move(source), steps = std::move(steps)](const ActionGuard &guard) -> QCoro::Task<> {
        try {
            QCoro::Task<> task = steps(guard);
            co_await std::move(task);
        } catch (const ApiException &failure) {
            // Only ApiException is translated; anything else the steps throw passes through
            // unchanged. answerLost() travels along so that the new error keeps that information.
            throw AppError(BaseRepository::directCallMessage(failure, source), failure.answerLost());
        }
    };
}

} // namespace

const QStringList &SettingsController::formKeys()
{
    // The order matters: the constructor pairs these 15 keys with its labels by position, so a key
    // added here needs its label at the same index there.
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
    // Zero also marks a text field: the constructor makes a whole-number field only for a key with
    // a non-zero default. A new number field therefore needs its default above.
    return 0;
}

SettingsController::SettingsController(QObject *parent) : FormController(parent)
{
    Registry &registry = Registry::instance();
    // Found when registered; pages opened without the services load nothing.
    if (registry.isRegistered<ApiClient>())
        _apiClient = registry.find<ApiClient>();
    if (registry.isRegistered<SettingsRepository>())
        _repository = registry.find<SettingsRepository>();
    if (registry.isRegistered<SettingsService>())
        _settingsService = registry.find<SettingsService>();
    // The agency code belongs to the settings service; its change signal is passed on because
    // agencyCode() reads it there at each call.
    if (_settingsService)
        connect(_settingsService, &SettingsService::societeCodeChanged, this, &SettingsController::agencyCodeChanged);
    const QStringList labels{
        QStringLiteral("Nom de la Société"),         QStringLiteral("Adresse Légal *"),
        QStringLiteral("Téléphone *"),               QStringLiteral("E-mail"),
        QStringLiteral("R.C."),                      QStringLiteral("I.C.E."),
        QStringLiteral("Identifiant Fiscal (I.F.)"), QStringLiteral("Patente"),
        QStringLiteral("Préfixe Facture"),           QStringLiteral("Préfixe Reçu"),
        QStringLiteral("Alerte Documents (Jours)"),  QStringLiteral("Alerte Maintenance (Jours)"),
        QStringLiteral("Alerte Maintenance (KM)"),   QStringLiteral("Intervalle (Mois)"),
        QStringLiteral("Intervalle (KM)"),
    };
    for (qsizetype i = 0; i < formKeys().size(); ++i) {
        const QString &key = formKeys().at(i);
        const int fallback = numberDefault(key);
        // At index 10, "alertDocDays" has the default 30 and becomes a whole-number field labelled
        // "Alerte Documents (Jours)"; "nom" at index 0 has none and becomes a text field.
        addField(fallback ? Field::wholeNumberField(key, labels.at(i), fallback) : Field::textField(key, labels.at(i)));
    }
}

SettingsController::~SettingsController()
{
    // Covers a controller destroyed without onClose(), which would leave the source pointing at a
    // dead object. After onClose() it finds nothing left to withdraw.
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
    startAction(fetchConfig(), QStringLiteral("Loading the company settings stopped:"));
}

void SettingsController::save()
{
    startAction(saveConfig(), QStringLiteral("Saving the company settings stopped:"));
}

QCoro::Task<> SettingsController::fetchConfig()
{
    // Without an API client the load ends quietly, whereas saveConfig() reports the same lack,
    // since there the user asked for something.
    if (_closed || !_apiClient)
        co_return;
    ApiClient *api = _apiClient;
    ActionReport report(QStringLiteral("Impossible de charger les paramètres: "), [this](bool busy) { setLoading(busy); });
    auto steps = [this, api](const ActionGuard &guard) -> QCoro::Task<> {
        QCoro::Task<ApiResponse> request = api->get(QString::fromLatin1(ConfigsPath));
        // Awaited through the guard, which gets this controller and its _closed flag, because the
        // lines that follow write to members.
        const ApiResponse response = co_await guard(std::move(request));
        // A non-success answer, like an empty collection just below, leaves the form and _config
        // as they were and raises no error.
        if (!response.isSuccess())
            co_return;
        const QJsonArray records = configRecords(response.data());
        if (records.isEmpty())
            co_return;
        if (!records.first().isObject())
            throw AppError(QStringLiteral("la configuration n'est pas un objet"));
        const SocieteConfig loaded = SocieteConfig::fromJson(records.first().toObject());
        // Comes before publishSource(), which does nothing while _config is empty.
        setConfig(loaded);
        // Overwrites whatever was typed, so a reload discards unsaved edits.
        fillControllers(loaded);
        publishSource();
    };
    // Named, not a temporary inside co_await: GCC 12 destroys such temporaries twice.
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report),
                                     directCalls(QStringLiteral("SettingsController.fetchConfig"), std::move(steps)));
    co_await std::move(action);
}

void SettingsController::fillControllers(const SocieteConfig &config)
{
    // An absent value shows as an empty field. Within this method the name hides the form's own
    // text().
    const auto text = [](const std::optional<QString> &value) { return value.value_or(QString()); };
    setTexts({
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
    });
    setCalculationMode(config.nbJoursCalculMode());
    // A logo picked but not yet saved is dropped with the other edits, so the form matches the
    // loaded record again.
    setLogoBytes({});
}

QJsonObject SettingsController::buildBody(const std::optional<QString> &logo) const
{
    QJsonObject body;
    for (const Field &field : fields()) {
        // A number field that yields no number is sent as its default, for example 30 for
        // "alertDocDays"; text fields are sent as typed, empty ones included.
        if (field.kind == Kind::WholeNumber)
            body.insert(field.key, wholeNumber(field.key).value_or(numberDefault(field.key)));
        else
            body.insert(field.key, text(field.key));
    }
    body.insert(QStringLiteral("nbJoursCalculMode"), _calculationMode);
    // The key is sent in any case, as null when there is no logo, so callers must pass the stored
    // address to keep the present one.
    body.insert(QStringLiteral("logo"), logo ? QJsonValue(*logo) : QJsonValue(QJsonValue::Null));
    return body;
}

QCoro::Task<> SettingsController::saveConfig()
{
    // Letters in a number field refuse the save; the typed text stays for the user to correct.
    if (!checkBeforeSave())
        co_return;
    ApiClient *api = _apiClient;
    SettingsRepository *repository = _repository;
    ActionReport report(QStringLiteral("Échec de l'enregistrement: "), [this](bool busy) { setSaving(busy); });
    auto steps = [this, api, repository](const ActionGuard &guard) -> QCoro::Task<> {
        // Starts from the address on record: without a new pick the body repeats it, where an
        // empty value would send null in its place.
        std::optional<QString> logo = _config ? _config->logo() : std::nullopt;
        // Thrown inside the steps rather than tested before them, so that it is handled like any
        // other failed save.
        if (!api)
            throw AppError(QStringLiteral("le serveur n'est pas configuré"));
        // The name only tells here that a logo was picked; the upload below gets a fresh name made
        // at the time of saving.
        if (_pickedLogoName) {
            const QByteArray bytes = _logoBytes.value_or(QByteArray());
            if (!repository)
                throw AppError(QStringLiteral("le dépôt des paramètres n'est pas disponible"));
            QCoro::Task<std::optional<QString>> upload = repository->uploadLogo(newLogoName(), bytes);
            const std::optional<QString> url = co_await guard(std::move(upload));
            // Without its address the new logo is not on the record: saving the old
            // one and saying so would be a false success.
            if (!url)
                throw AppError(QStringLiteral("le serveur n'a pas donné l'adresse du logo envoyé"));
            logo = *url;
        }
        const QJsonObject body = buildBody(logo);
        // The request path needs the record's id. A configuration never loaded, or one without an
        // id, ends in this message and no request is sent.
        if (!_config || !_config->id()) {
            ToastService::showError(kError, kMissingRecord);
            co_return;
        }
        const QString path =
            QString::fromLatin1(ConfigsPath) + QLatin1Char('/') + QString::number(*_config->id());
        QCoro::Task<ApiResponse> request = api->put(path, body);
        const ApiResponse response = co_await guard(std::move(request));
        // Only a 200 carries the record read back; another success status (201) changes nothing
        // and says nothing, and the form keeps what was typed.
        if (response.status() != 200)
            co_return;
        if (!response.data().isObject())
            throw AppError(QStringLiteral("réponse inattendue du serveur"));
        // Only _config is replaced; the typed texts are not refilled. dayCountMode() and
        // alertThreshold() read _config, so they give the saved values from here on.
        setConfig(SocieteConfig::fromJson(response.data().toObject()));
        ToastService::showSuccess(QStringLiteral("Succès"), kSaved);
    };
    // Named, not a temporary inside co_await: GCC 12 destroys such temporaries twice.
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report),
                                     directCalls(QStringLiteral("SettingsController.saveConfig"), std::move(steps)));
    co_await std::move(action);
}

QCoro::Task<> SettingsController::pickLogo()
{
    // No guard surrounds this coroutine, and the controller may be destroyed while the picker is
    // open, so a QPointer tells afterwards whether it still exists.
    QPointer<SettingsController> self(this);
    try {
        // Square, indigo handles, from the gallery.
        const CropOptions options = CropOptions::defaults().copyWith(1.0, QColor(0x63, 0x66, 0xF1), true,
                                                                     CropOptions::Gallery);
        QCoro::Task<std::optional<QByteArray>> crop = CroppingService::pickAndCrop(options);
        const std::optional<QByteArray> bytes = co_await std::move(crop);
        // The pointer is tested first because reading _closed on a destroyed controller would be
        // undefined. No bytes, or empty ones, leave an earlier pick in place.
        if (!self || _closed || !bytes || bytes->isEmpty())
            co_return;
        setLogoBytes(*bytes);
    } catch (const std::exception &error) {
        // The same order of tests applies here, since the exception may also arrive after the
        // controller has gone.
        if (self && !_closed)
            ToastService::showError(kError, QStringLiteral("Impossible de sélectionner l'image: ") + actionFailureText(error));
    }
}

void SettingsController::startPickLogo()
{
    startAction(pickLogo(), QStringLiteral("Picking the logo stopped:"));
}

QString SettingsController::agencyCode() const
{
    // Without the service the code is empty, which copyAgencyCode() takes as nothing to copy.
    return _settingsService ? _settingsService->societeCode() : QString();
}

bool SettingsController::copyAgencyCode()
{
    const QString code = agencyCode();
    // The caller learns from false that nothing was copied; no message is shown in that case.
    if (code.isEmpty())
        return false;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(code);
    ToastService::showSuccess(QStringLiteral("Copié"), QStringLiteral("Code agence copié dans le presse-papiers"));
    return true;
}

QString SettingsController::logoDataUrl() const
{
    // Gives the picked image before any upload; the logo already on record comes from
    // currentLogoUrl().
    return _logoBytes ? ImageService::memoryImageUrl(*_logoBytes) : QString();
}

QString SettingsController::field(const QString &key) const
{
    return text(key);
}

void SettingsController::setField(const QString &key, const QString &text)
{
    setText(key, text);
}

QVariantMap SettingsController::form() const
{
    // Number fields are given as their texts too. The map sorts by key, so the display order must
    // come from formKeys().
    QVariantMap texts;
    for (const Field &field : fields())
        texts.insert(field.key, text(field.key));
    return texts;
}

void SettingsController::setLogoBytes(const QByteArray &bytes)
{
    // Read before the reset so that clearing emits the signal only when there was a pick to clear;
    // a load, which clears each time, then stays silent.
    const bool had = _pickedLogoName.has_value();
    if (bytes.isEmpty()) {
        _pickedLogoName.reset();
        _logoBytes.reset();
        if (had)
            emit pickedLogoChanged();
        return;
    }
    // Bytes and name are set together and cleared together, and the signal follows both, so a
    // handler finds a matching pair.
    _logoBytes = bytes;
    _pickedLogoName = newLogoName();
    emit pickedLogoChanged();
}

QVariant SettingsController::configValue() const
{
    // An invalid variant stands for "no record loaded yet".
    return _config ? QVariant::fromValue(*_config) : QVariant();
}

void SettingsController::setCalculationMode(int mode)
{
    setObservable(this, _calculationMode, mode, &SettingsController::calculationModeChanged);
}

QString SettingsController::currentLogoUrl() const
{
    // Empty both before the first load and for a record without a logo.
    if (!_config || !_config->logo())
        return {};
    // The one logo-address rule the PDFs share: a "/" goes between the base URL and a bare path.
    return ImageService::logoUrl(*_config->logo());
}

std::optional<int> SettingsController::dayCountMode() const
{
    // No value until a record is loaded, so that the caller can tell this from a mode the company
    // chose.
    return _config ? std::optional<int>(_config->nbJoursCalculMode()) : std::nullopt;
}

std::optional<int> SettingsController::alertThreshold(const QString &key) const
{
    return _config ? _config->threshold(key) : std::nullopt;
}

void SettingsController::setLoading(bool value)
{
    setObservable(this, _isLoading, value, &SettingsController::isLoadingChanged);
}

void SettingsController::setSaving(bool value)
{
    setObservable(this, _isSaving, value, &SettingsController::isSavingChanged);
}

void SettingsController::setConfig(SocieteConfig config)
{
    // The signal follows the assignment because its handlers read the new record. It is emitted
    // for each record, even one equal to the last.
    _config = std::move(config);
    emit configChanged();
}

void SettingsController::publishSource()
{
    // Only the instance the registry holds may become the source; another one, built on its own,
    // loads its record without replacing it.
    if (!_closed && _config && Registry::instance().findIfBuilt<SettingsController>() == this)
        CompanyConfigSource::setCurrent(this);
}

void SettingsController::withdrawSource()
{
    // The comparison keeps one controller from withdrawing a source that another has set, and
    // makes repeated calls harmless.
    if (CompanyConfigSource::current() == this)
        CompanyConfigSource::setCurrent(nullptr);
}

#include "moc_settings_controller.cpp"
