/*
 * Holds the preferences in memory and writes changes to QSettings. init() opens the store and
 * fills the fields; until then they keep their defaults and store() writes nothing. A setter
 * updates its fields through setText(), which signals observers, then calls store() for each key.
 * A failed write is thrown as AppError inside the returned task, and reportFailure() turns it into
 * a notification for the callers from QML.
 */
#include "core/settings_service.h"

#include "core/app_error.h"
#include "core/services/toast_service.h"
#include "core/utils/observable.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>

namespace {
const QString kServerIp = QStringLiteral("server_ip");
const QString kServerPort = QStringLiteral("server_port");
const QString kServerProtocol = QStringLiteral("server_protocol");
const QString kRememberedUsername = QStringLiteral("remembered_username");
const QString kRememberedUserPhoto = QStringLiteral("remembered_user_photo");
const QString kLanguageCode = QStringLiteral("language_code");
const QString kSocieteCode = QStringLiteral("societe_code");
} // namespace

SettingsService::SettingsService(QString storePath, QObject *parent)
    : QObject(parent), _storePath(std::move(storePath))
{
    // baseUrl is computed from these three fields and has no setter to signal its changes;
    // chaining the signals keeps bindings on it current.
    connect(this, &SettingsService::serverIpChanged, this, &SettingsService::baseUrlChanged);
    connect(this, &SettingsService::serverPortChanged, this, &SettingsService::baseUrlChanged);
    connect(this, &SettingsService::protocolChanged, this, &SettingsService::baseUrlChanged);
}

SettingsService::~SettingsService() = default;

QString SettingsService::defaultServerHost()
{
    return QStringLiteral(ZORLEN_DEFAULT_SERVER_HOST);
}

void SettingsService::openStore()
{
    // The default constructor finds its location from the organisation and application names set
    // on QCoreApplication, so they must be set before init().
    if (_storePath.isEmpty())
        _prefs = std::make_unique<QSettings>();
    else
        _prefs = std::make_unique<QSettings>(_storePath, QSettings::IniFormat);
}

QCoro::Task<SettingsService *> SettingsService::init()
{
    openStore();
    const auto read = [this](const QString &key, const QString &fallback) {
        // A key stored with an empty value counts as present, so the fallback applies only to
        // absent keys.
        return _prefs->contains(key) ? _prefs->value(key).toString() : fallback;
    };
    setText(_serverIp, read(kServerIp, defaultServerHost()), &SettingsService::serverIpChanged);
    setText(_serverPort, read(kServerPort, QStringLiteral("443")), &SettingsService::serverPortChanged);
    setText(_protocol, read(kServerProtocol, QStringLiteral("https")), &SettingsService::protocolChanged);
    setText(_rememberedUsername, read(kRememberedUsername, {}), &SettingsService::rememberedUsernameChanged);
    setText(_rememberedUserPhoto, read(kRememberedUserPhoto, {}), &SettingsService::rememberedUserPhotoChanged);
    setText(_currentLanguage, read(kLanguageCode, QStringLiteral("fr")), &SettingsService::currentLanguageChanged);
    setText(_societeCode, read(kSocieteCode, {}), &SettingsService::societeCodeChanged);
    co_return this;
}

QString SettingsService::baseUrl() const
{
    return _protocol + QStringLiteral("://") + _serverIp + QLatin1Char(':') + _serverPort;
}

void SettingsService::setText(QString &field, const QString &value, void (SettingsService::*changed)())
{
    setObservable(this, field, value, changed);
}

void SettingsService::store(const QString &key, const QString &value)
{
    // Before init() there is no store: the observables change but nothing is kept, and no error is
    // raised.
    if (!_prefs)
        return;
    // QSettings keeps its first error for good: after a refused write, a fresh one tries again.
    if (_prefs->status() != QSettings::NoError)
        openStore();
    _prefs->setValue(key, value);
    // QSettings delays its writes, so without sync() the status below might not yet show a refused
    // one.
    _prefs->sync();
    if (_prefs->status() != QSettings::NoError) {
        qWarning().noquote() << "The preference" << key << "could not be written to" << _prefs->fileName()
                             << (_prefs->status() == QSettings::AccessError ? "(access)" : "(format)");
        throw AppError(QString::fromUtf8(WriteFailedMessage));
    }
}

void SettingsService::reportFailure(QCoro::Task<> task)
{
    // Named, not a temporary inside co_await: GCC 12 destroys such temporaries twice.
    [](QCoro::Task<> write) -> QCoro::Task<> {
        // The wrapper takes the task as a parameter, so the coroutine frame owns it after this
        // function returns.
        try {
            // Awaiting is what brings the exception out of the task; left unawaited, it would go
            // unseen.
            co_await std::move(write);
        } catch (const AppError &e) {
            ToastService::showError(QStringLiteral("Erreur"), e.message());
        }
    }(std::move(task));
}

QCoro::Task<> SettingsService::updateSettings(QString host, QString port, QString protocol, QString societeCode)
{
    setText(_serverIp, host, &SettingsService::serverIpChanged);
    setText(_serverPort, port, &SettingsService::serverPortChanged);
    setText(_protocol, protocol, &SettingsService::protocolChanged);
    setText(_societeCode, societeCode, &SettingsService::societeCodeChanged);
    // The writes come last and stop at the first failure: if the port is refused, protocol and
    // company code are not written, though all four fields already hold the new values.
    store(kServerIp, host);
    store(kServerPort, port);
    store(kServerProtocol, protocol);
    store(kSocieteCode, societeCode);
    co_return;
}

void SettingsService::updateSettingsFromQml(const QString &host, const QString &port, const QString &protocol,
                                            const QString &societeCode)
{
    reportFailure(updateSettings(host, port, protocol, societeCode));
}

QCoro::Task<> SettingsService::setRememberedUser(QString username, QString photo)
{
    setText(_rememberedUsername, username, &SettingsService::rememberedUsernameChanged);
    // Without a photo argument the earlier photo is overwritten with an empty text, so it cannot
    // stay beside another user's name.
    setText(_rememberedUserPhoto, photo, &SettingsService::rememberedUserPhotoChanged);
    store(kRememberedUsername, username);
    store(kRememberedUserPhoto, photo);
    co_return;
}

QCoro::Task<> SettingsService::changeLanguage(QString languageCode)
{
    // The locale switch itself follows currentLanguageChanged (see the application frame).
    setText(_currentLanguage, languageCode, &SettingsService::currentLanguageChanged);
    // By now the interface may already have switched, and this write does not undo that when it
    // throws.
    store(kLanguageCode, languageCode);
    co_return;
}

void SettingsService::switchLanguage(const QString &languageCode)
{
    reportFailure(changeLanguage(languageCode));
}

#include "moc_settings_service.cpp"
