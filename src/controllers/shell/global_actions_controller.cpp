/*
 * Carries out the app-wide actions by passing each one to a service looked up in the registry at
 * the time of the call. When the settings or sign-in service is not found, the action that needs
 * it does nothing, except that opening the data-deletion page shows an error. One lazily made
 * instance serves both C++ and QML, so an opener set through setUrlOpener also applies to calls
 * from QML.
 */
#include "controllers/shell/global_actions_controller.h"

#include "core/api_client.h"
#include "data/repositories/auth_service.h"
#include "core/services/data_refresh_service.h"
#include "core/registry.h"
#include "core/settings_service.h"
#include "core/theme_config.h"
#include "core/services/toast_service.h"

#include <QDebug>
#include <QDesktopServices>
#include <QtQml/qqmlengine.h>

namespace {
bool openWithSystem(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
} // namespace

GlobalActionsController::GlobalActionsController(QObject *parent) : QObject(parent), _urlOpener(openWithSystem) {}

GlobalActionsController &GlobalActionsController::instance()
{
    static GlobalActionsController *controller = new GlobalActionsController();
    return *controller;
}

GlobalActionsController *GlobalActionsController::create(QQmlEngine *, QJSEngine *)
{
    GlobalActionsController *controller = &instance();
    // The QML engine must not take ownership, or it could delete the object that instance() keeps
    // handing out.
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}

void GlobalActionsController::refresh(const QJSValue &pageReload)
{
    // Anything that is not a function is skipped, and the counters are still notified.
    if (pageReload.isCallable()) {
        const QJSValue result = pageReload.call();
        // The page reports its own failures; a throwing reload must not stop the counters.
        if (result.isError())
            qWarning().noquote() << "Page reload failed:" << result.toString();
    }
    Registry &registry = Registry::instance();
    if (registry.isRegistered<DataRefreshService>())
        registry.find<DataRefreshService>()->notifyAll();
}

void GlobalActionsController::toggleTheme()
{
    ThemeConfig::instance().toggle();
}

QString GlobalActionsController::nextLanguage(const QString &current)
{
    return current == QLatin1String("fr") ? QStringLiteral("ar") : QStringLiteral("fr");
}

void GlobalActionsController::toggleLanguage()
{
    auto *settings = Registry::instance().findIfBuilt<SettingsService>();
    if (!settings)
        return;
    settings->switchLanguage(nextLanguage(settings->currentLanguage()));
}

QString GlobalActionsController::dataDeletionUrl() const
{
    auto *settings = Registry::instance().findIfBuilt<SettingsService>();
    return settings ? settings->baseUrl() + QStringLiteral("/data-deletion") : QString();
}

void GlobalActionsController::openDataDeletionPage()
{
    // Without settings the address is empty and therefore invalid. The host test also refuses a
    // bare "/data-deletion", which is a valid relative URL. The opener comes last, so it runs only
    // for an address that passed both tests.
    const QUrl url(dataDeletionUrl(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !_urlOpener(url))
        ToastService::showError(QStringLiteral("Erreur"), QStringLiteral("Impossible d'ouvrir le lien."));
}

void GlobalActionsController::setUrlOpener(UrlOpener opener)
{
    // Calling an empty std::function throws, so the member always holds a callable one.
    _urlOpener = opener ? std::move(opener) : UrlOpener(openWithSystem);
}

void GlobalActionsController::logout()
{
    if (auto *auth = Registry::instance().findIfBuilt<AuthService>())
        auth->signOut();
}

void GlobalActionsController::saveServerSettings(const QString &host, const QString &port, const QString &protocol)
{
    Registry &registry = Registry::instance();
    auto *settings = registry.findIfBuilt<SettingsService>();
    if (!settings)
        return;
    // The current company code is passed back in to keep it unchanged. The settings are updated
    // before the client refreshes its base URL, so keep this order.
    settings->updateSettingsFromQml(host.trimmed(), port.trimmed(), protocol, settings->societeCode());
    if (auto *api = registry.findIfBuilt<ApiClient>())
        api->refreshBaseUrl();
}

#include "moc_global_actions_controller.cpp"
