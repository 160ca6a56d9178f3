#include "app/app_startup.h"

#include "app/accessible_states.h"

#include "app/app_pages.h"
#include "core/api_client.h"
#include "core/localization/app_translations.h"
#include "data/repositories/audit_log_repository.h"
#include "data/repositories/auth_service.h"
#include "data/repositories/client_repository.h"
#include "data/repositories/dashboard_repository.h"
#include "core/services/data_refresh_service.h"
#include "data/repositories/etat_des_lieux_repository.h"
#include "data/repositories/location_repository.h"
#include "core/navigator.h"
#include "data/repositories/paiement_repository.h"
#include "core/registry.h"
#include "data/repositories/settings_repository.h"
#include "core/settings_service.h"
#include "core/utils/bundled_fonts.h"
#include "core/services/toast_service.h"
#include "data/repositories/user_repository.h"
#include "data/repositories/voiture_repository.h"

#include <QDebug>
#include <QFont>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTranslator>

#include <memory>

namespace {

void registerFonts()
{
    BundledFonts::ensureRegistered();
    // Outfit has no Arabic letters: Tajawal carries them, then the system font.
    QFont font = QGuiApplication::font();
    font.setFamilies({BundledFonts::Interface, BundledFonts::Arabic});
    QGuiApplication::setFont(font);
}

QTranslator *qtTranslator()
{
    static QTranslator *translator = nullptr;
    if (!translator)
        translator = new QTranslator(qApp);
    return translator;
}

/// Locale, direction and the toolkit's own texts follow the language at once.
void applyLanguage(const QString &language, QQmlEngine *engine)
{
    const QLocale locale(language + QStringLiteral("_MA"));
    QLocale::setDefault(locale);
    QGuiApplication::setLayoutDirection(language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
    AppTranslations *table = AppTranslations::instance();
    table->setLanguage(language);
    QCoreApplication::removeTranslator(table);
    QCoreApplication::installTranslator(table);
    QTranslator *translator = qtTranslator();
    QCoreApplication::removeTranslator(translator);
    if (translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    if (engine)
        engine->retranslate();
}

/// The nine repositories every screen may look up, in this order: AuditLogRepository,
/// VoitureRepository, UserRepository, ClientRepository, LocationRepository, DashboardRepository,
/// SettingsRepository, PaiementRepository, EtatDesLieuxRepository, each given the ApiClient.
template<class T>
void putRepository(Registry &registry, ApiClient *api)
{
    auto repository = std::make_unique<T>();
    repository->setApiClient(api);
    registry.put(std::move(repository));
}

void registerRepositories(Registry &registry)
{
    ApiClient *api = registry.find<ApiClient>();
    putRepository<AuditLogRepository>(registry, api);
    putRepository<VoitureRepository>(registry, api);
    putRepository<UserRepository>(registry, api);
    putRepository<ClientRepository>(registry, api);
    putRepository<LocationRepository>(registry, api);
    putRepository<DashboardRepository>(registry, api);
    putRepository<SettingsRepository>(registry, api);
    putRepository<PaiementRepository>(registry, api);
    putRepository<EtatDesLieuxRepository>(registry, api);
}

} // namespace

QCoro::Task<bool> AppStartup::startServices(StartOptions options)
{
    AppPages::install();
    Registry &registry = Registry::instance();
    try {
        // Each service is ready before it is registered, so that the next one finds it.
        auto settings = std::make_unique<SettingsService>(options.preferencesPath);
        co_await settings->init();
        registry.put(std::move(settings));

        auto api = std::make_unique<ApiClient>(options.tokenStore);
        co_await api->init();
        attachSessionPolicy(*api);
        registry.put(std::move(api));

        auto auth = std::make_unique<AuthService>();
        co_await auth->init();
        registry.put(std::move(auth));

        registerRepositories(registry);

        registry.put(std::make_unique<DataRefreshService>(), /*permanent=*/true);
    } catch (const std::exception &e) {
        qCritical().noquote() << "Start-up stopped:" << e.what();
        co_return false;
    }
    co_return true;
}

bool AppStartup::loadFrame(QQmlApplicationEngine &engine)
{
    registerFonts();
    Registry &registry = Registry::instance();
    if (auto *settings = registry.findIfBuilt<SettingsService>()) {
        applyLanguage(settings->currentLanguage(), nullptr);
        QObject::connect(settings, &SettingsService::currentLanguageChanged, &engine,
                         [settings, &engine] { applyLanguage(settings->currentLanguage(), &engine); });
    }
    // The module lives at qrc:/Zorlen: views in one folder use controls from another by "import Zorlen".
    engine.addImportPath(QStringLiteral("qrc:/"));
    if (auto *settings = registry.findIfBuilt<SettingsService>())
        engine.setInitialProperties({{QStringLiteral("settings"), QVariant::fromValue(settings)}});
    AccessibleStates::install();
    engine.load(QUrl(QStringLiteral("qrc:/Zorlen/ui/MyApp.qml")));
    // Ahead of Qt Quick's factory, whenever that one came.
    AccessibleStates::install();
    if (engine.rootObjects().isEmpty())
        return false;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    registry.setFrameSource(window);
    return Navigator::instance().offAllNamed(QString::fromLatin1(InitialRoute));
}

void AppStartup::attachSessionPolicy(ApiClient &client)
{
    const QString login = QString::fromLatin1(LoginRoute);
    // A 401 on the sign-in page is a refused sign-in, not an expired session.
    client.setSessionRuleApplies([login] { return Navigator::instance().currentRoute() != login; });
    // Direct: the client emits before the failing request resumes its caller. The notice shows
    // whatever toast is on screen ("Bienvenue !" included): only a navigation-layer snackbar
    // would hold it back, and this app has none.
    QObject::connect(
        &client, &ApiClient::sessionExpired, &client,
        [login] {
            Navigator::instance().offAllNamed(login);
            ToastService::showInfo(QStringLiteral("انتهت الجلسة"), QStringLiteral("انتهت جلستك. يرجى إعادة تسجيل الدخول."));
        },
        Qt::DirectConnection);
}

void AppStartup::shutdown()
{
    Navigator::instance().reset();
    Navigator::instance().detach();
    Registry::instance().setFrameSource(nullptr);
    Registry::instance().clear();
}
