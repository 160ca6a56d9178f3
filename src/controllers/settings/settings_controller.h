#pragma once

#include "controllers/form_controller.h"
#include "core/utils/company_config_source.h"
#include "core/registry.h"
#include "data/models/societe_config.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

class ApiClient;
class SettingsRepository;
class SettingsService;

/// The agency's company configuration: loaded from the server, edited in a form, saved whole.
///
/// Once registered and loaded it is the current CompanyConfigSource, so the rental day count and
/// the car alerts follow the configuration; released, they fall back to their defaults.
class SettingsController : public FormController, public Lifecycle, public CompanyConfigSource
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the administrator layout")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(QVariant config READ configValue NOTIFY configChanged)
    Q_PROPERTY(bool hasConfig READ hasConfig NOTIFY configChanged)
    Q_PROPERTY(QVariantMap form READ form NOTIFY formChanged)
    Q_PROPERTY(int calculationMode READ calculationMode WRITE setCalculationMode NOTIFY calculationModeChanged)
    Q_PROPERTY(bool hasPickedLogo READ hasPickedLogo NOTIFY pickedLogoChanged)
    Q_PROPERTY(QString pickedLogoName READ pickedLogoName NOTIFY pickedLogoChanged)
    Q_PROPERTY(QString currentLogoUrl READ currentLogoUrl NOTIFY configChanged)
    Q_PROPERTY(QString logoDataUrl READ logoDataUrl NOTIFY pickedLogoChanged)
    Q_PROPERTY(QString agencyCode READ agencyCode NOTIFY agencyCodeChanged)

public:
    static constexpr const char *ConfigsPath = "/api/societe_configs";

    /// The fifteen form fields, by their JSON key, in the record's order.
    [[nodiscard]] static const QStringList &formKeys();
    /// The five whole-number fields and the value saved when they are empty (0 for the other keys).
    [[nodiscard]] static int numberDefault(const QString &key);

    /// Takes the API client, the settings repository (logo upload) and the settings service from the registry.
    explicit SettingsController(QObject *parent = nullptr);
    ~SettingsController() override;

    void onInit() override;
    void onClose() override;

    /// Loads the first record of the collection into `config` and the form.
    QCoro::Task<> fetchConfig();
    /// Uploads a picked logo, then replaces the record on the server with the form.
    QCoro::Task<> saveConfig();
    /// QML side of the two: started, not awaited.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void save();

    /// Copies a record into the form and forgets a picked logo.
    void fillControllers(const SocieteConfig &config);
    /// The body that `saveConfig` sends: the seventeen editable keys (check the form first: a number
    /// field holding something else than a whole number is refused, never sent as its default).
    [[nodiscard]] QJsonObject buildBody(const std::optional<QString> &logo) const;

    /// A text of the form by its key (empty for an unknown key).
    [[nodiscard]] Q_INVOKABLE QString field(const QString &key) const;
    Q_INVOKABLE void setField(const QString &key, const QString &text);
    /// Lets the user pick an image and crop it square; the crop becomes the logo of the next save.
    QCoro::Task<> pickLogo();
    Q_INVOKABLE void startPickLogo();
    /// The company code every request carries (the preference, not the record's "codeSociete").
    [[nodiscard]] QString agencyCode() const;
    /// Puts the agency code on the clipboard and says so; nothing without a code.
    Q_INVOKABLE bool copyAgencyCode();
    /// The picked logo's bytes as an address the image views show (empty without one).
    [[nodiscard]] QString logoDataUrl() const;
    /// A new logo (already cropped) to upload with the next save; empty bytes forget it.
    Q_INVOKABLE void setLogoBytes(const QByteArray &bytes);

    [[nodiscard]] bool isLoading() const { return _isLoading; }
    [[nodiscard]] bool isSaving() const { return _isSaving; }
    [[nodiscard]] const std::optional<SocieteConfig> &config() const { return _config; }
    [[nodiscard]] QVariant configValue() const;
    [[nodiscard]] bool hasConfig() const { return _config.has_value(); }
    [[nodiscard]] QVariantMap form() const;
    [[nodiscard]] int calculationMode() const { return _calculationMode; }
    void setCalculationMode(int mode);
    [[nodiscard]] bool hasPickedLogo() const { return _pickedLogoName.has_value(); }
    [[nodiscard]] QString pickedLogoName() const { return _pickedLogoName.value_or(QString()); }
    [[nodiscard]] const std::optional<QByteArray> &logoBytes() const { return _logoBytes; }
    /// The loaded logo as an address: unchanged when it starts with "http", else joined to the base URL.
    [[nodiscard]] QString currentLogoUrl() const;
    [[nodiscard]] bool isClosed() const { return _closed; }

    // CompanyConfigSource
    [[nodiscard]] std::optional<int> dayCountMode() const override;
    [[nodiscard]] std::optional<int> alertThreshold(const QString &key) const override;

signals:
    void isLoadingChanged();
    void isSavingChanged();
    void configChanged();
    void calculationModeChanged();
    void pickedLogoChanged();
    void agencyCodeChanged();

private:
    void setLoading(bool value);
    void setSaving(bool value);
    void setConfig(SocieteConfig config);
    /// Becomes the current configuration source once loaded, but only as the registered instance.
    void publishSource();
    void withdrawSource();

    ApiClient *_apiClient = nullptr;
    SettingsRepository *_repository = nullptr;
    SettingsService *_settingsService = nullptr;
    bool _isLoading = false;
    bool _isSaving = false;
    std::optional<SocieteConfig> _config;
    std::optional<QString> _pickedLogoName;
    std::optional<QByteArray> _logoBytes;
    int _calculationMode = 0;
    bool _closed = false;
};
