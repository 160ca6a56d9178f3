#pragma once

#include "core/registry.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <memory>

class QSettings;

/// The few preferences kept on this machine, each observable and written through at once.
///
/// A write the store refuses fails the operation that made it with AppError(WriteFailedMessage);
/// the observables keep the new values for this run. The QML-facing variants show that failure.
class SettingsService : public QObject, public Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered at start-up")
    Q_PROPERTY(QString serverIp READ serverIp NOTIFY serverIpChanged)
    Q_PROPERTY(QString serverPort READ serverPort NOTIFY serverPortChanged)
    Q_PROPERTY(QString protocol READ protocol NOTIFY protocolChanged)
    Q_PROPERTY(QString rememberedUsername READ rememberedUsername NOTIFY rememberedUsernameChanged)
    Q_PROPERTY(QString rememberedUserPhoto READ rememberedUserPhoto NOTIFY rememberedUserPhotoChanged)
    Q_PROPERTY(QString currentLanguage READ currentLanguage NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString societeCode READ societeCode NOTIFY societeCodeChanged)
    Q_PROPERTY(QString baseUrl READ baseUrl NOTIFY baseUrlChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString localeName READ localeName NOTIFY currentLanguageChanged)

public:
    /// `storePath` empty: the platform's preference store; otherwise an INI file (tests, demo runs).
    explicit SettingsService(QString storePath = {}, QObject *parent = nullptr);
    ~SettingsService() override;

    static QString defaultServerHost();

    static constexpr const char *WriteFailedMessage =
        "Les préférences n'ont pas pu être enregistrées sur cet ordinateur.";

    /// Opens the store and reads the seven keys in order, defaults for absent ones.
    QCoro::Task<SettingsService *> init();

    [[nodiscard]] QString serverIp() const { return _serverIp; }
    [[nodiscard]] QString serverPort() const { return _serverPort; }
    [[nodiscard]] QString protocol() const { return _protocol; }
    [[nodiscard]] QString rememberedUsername() const { return _rememberedUsername; }
    [[nodiscard]] QString rememberedUserPhoto() const { return _rememberedUserPhoto; }
    [[nodiscard]] QString currentLanguage() const { return _currentLanguage; }
    [[nodiscard]] QString societeCode() const { return _societeCode; }
    /// protocol + "://" + host + ":" + port, the port always written, no trailing "/".
    [[nodiscard]] QString baseUrl() const;
    [[nodiscard]] bool rightToLeft() const { return _currentLanguage == QLatin1String("ar"); }
    /// The language with the country "MA": "fr_MA" or "ar_MA".
    [[nodiscard]] QString localeName() const { return _currentLanguage + QStringLiteral("_MA"); }

    /// Sets host, port, protocol and company code (empty when not given), then stores them.
    QCoro::Task<> updateSettings(QString host, QString port, QString protocol, QString societeCode = {});
    /// As updateSettings; a failed write shows as an error notification.
    Q_INVOKABLE void updateSettingsFromQml(const QString &host, const QString &port, const QString &protocol,
                                           const QString &societeCode);
    QCoro::Task<> setRememberedUser(QString username, QString photo = {});
    /// Sets the language, stores it and switches the interface locale and direction at once.
    QCoro::Task<> changeLanguage(QString languageCode);
    /// As changeLanguage; a failed write shows as an error notification.
    Q_INVOKABLE void switchLanguage(const QString &languageCode);
    /// Lets `task` (one of the writes above) run on; a failure it ends with shows as an error notification.
    static void reportFailure(QCoro::Task<> task);

signals:
    void serverIpChanged();
    void serverPortChanged();
    void protocolChanged();
    void rememberedUsernameChanged();
    void rememberedUserPhotoChanged();
    void currentLanguageChanged();
    void societeCodeChanged();
    void baseUrlChanged();

private:
    void openStore();
    /// Writes one key through; throws AppError when the store refuses it.
    void store(const QString &key, const QString &value);
    void setText(QString &field, const QString &value, void (SettingsService::*changed)());

    QString _storePath;
    std::unique_ptr<QSettings> _prefs;
    QString _serverIp = defaultServerHost();
    QString _serverPort = QStringLiteral("443");
    QString _protocol = QStringLiteral("https");
    QString _rememberedUsername;
    QString _rememberedUserPhoto;
    QString _currentLanguage = QStringLiteral("fr");
    QString _societeCode;
};
