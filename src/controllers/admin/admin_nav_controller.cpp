/*
 * Tracks which administrator page shows and hands arguments to it, from one fixed table that also
 * tells QML where each page's view is and which controllers it receives. A switch goes through
 * changeIndex(), which publishes the arguments, then the index, then tells the refresh service
 * what to bring up to date. The free functions at the end fill the shared registry with the
 * controllers those pages use; the registry owns them, so the pointers handed out here are
 * borrowed.
 */
#include "controllers/admin/admin_nav_controller.h"

#include "core/utils/qml_value.h"

#include "controllers/settings/audit_log_controller.h"
#include "core/utils/observable.h"
#include "core/services/data_refresh_service.h"
#include "core/services/network_state_controller.h"
#include "controllers/settings/settings_controller.h"
#include "controllers/settings/user_controller.h"
#include "controllers/voiture/voiture_controller.h"

#include <QDebug>
#include <QFile>
#include <QVariantMap>

#include <array>
#include <memory>

namespace {

struct PageInfo
{
    const char *titleKey;
    const char *infoKey;
    const char *icon;
    const char *file;
    /// The layout's controllers the page receives as typed properties of the same names.
    const char *controllers;
};

// Entries stand in the order of AdminNavController::Page, because the enum value is the index into
// this array. The controller names are split at the comma without trimming, so a space after a
// comma would become part of the name.
constexpr std::array<PageInfo, AdminNavController::PageCount> kPages = {{
    {"dashboard", "dashboard_info", "dashboard", "ui/views/admin/dashboard/AdminDashboardView.qml",
     "nav,dashboardController,auditLogController"},
    {"operations", "operations_info", "assignment", "ui/views/admin/Location/LocationMainView.qml",
     "nav,operationsController,locationListController"},
    {"finances", "finances_info", "account_balance_wallet", "ui/views/admin/finance/FinanceMainView.qml",
     "nav,operationsController"},
    {"settings", "admin_info", "admin_panel_settings", "ui/views/admin/settings/SettingsMainView.qml",
     "nav,settingsController,auditLogController,voitureController"},
}};

// Guards the cast to size_t in pageFile(), where -1 would otherwise become a huge offset.
bool isValidPage(int index)
{
    return index >= 0 && index < AdminNavController::PageCount;
}

} // namespace

// Clearing is announced once: a non-map value given while a map is held empties the arguments and
// signals, and a second one returns without a signal.
void AdminNavController::setNavArguments(const QVariant &arguments)
{
    // Script objects from QML arrive wrapped; pages read plain maps.
    const QVariant plain = QmlValue::plain(arguments);
    const bool isMap = plain.metaType() == QMetaType::fromType<QVariantMap>();
    const QVariant value = isMap ? plain : QVariant();
    // A map handed in is always news to the pages, even when equal to the last one.
    if (!isMap && !_navArguments.isValid())
        return;
    _navArguments = value;
    emit navArgumentsChanged();
}

void AdminNavController::changeIndex(int index, const QVariant &arguments)
{
    // The default argument is an invalid QVariant, so a switch without arguments also clears those
    // left by the last one.
    setNavArguments(arguments);
    setObservable(this, _currentIndex, index, &AdminNavController::currentIndexChanged);
    Registry &registry = Registry::instance();
    if (!registry.isRegistered<DataRefreshService>()) {
        qWarning() << "AdminNavController: no refresh service, page" << index << "not refreshed";
        return;
    }
    // The index is already set here, so a listener that looks at currentIndex(), as
    // DashboardController::refreshIfVisible() does, sees the page being opened.
    auto *refresh = registry.find<DataRefreshService>();
    switch (index) {
    case Dashboard:
    case Finances:
        refresh->notifyDashboardUpdate();
        break;
    case Operations:
        refresh->notifyRentalUpdate();
        break;
    default:
        break;
    }
}

QVariantList AdminNavController::pages() const
{
    QVariantList list;
    for (int i = 0; i < PageCount; ++i) {
        const PageInfo &page = kPages[static_cast<size_t>(i)];
        list.append(QVariantMap{
            {QStringLiteral("titleKey"), QString::fromLatin1(page.titleKey)},
            {QStringLiteral("infoKey"), QString::fromLatin1(page.infoKey)},
            {QStringLiteral("icon"), QString::fromLatin1(page.icon)},
            {QStringLiteral("source"), pageSource(i).toString()},
            {QStringLiteral("controllers"), QString::fromLatin1(page.controllers).split(QLatin1Char(','))},
        });
    }
    return list;
}

QString AdminNavController::pageFile(int index)
{
    return isValidPage(index) ? QString::fromLatin1(kPages[static_cast<size_t>(index)].file) : QString();
}

QUrl AdminNavController::pageSource(int index)
{
    // An index outside 0 to 3 gives an empty file name and so an empty URL. QFile wants the
    // resource path with ":/", QML with "qrc:/"; both prefixes must name the same folder.
    const QString file = pageFile(index);
    if (file.isEmpty() || !QFile::exists(QStringLiteral(":/Zorlen/") + file))
        return {};
    return QUrl(QStringLiteral("qrc:/Zorlen/") + file);
}

void registerBackOfficeControllers()
{
    // Registering each one starts its first load; a registered type keeps its instance.
    Registry &registry = Registry::instance();
    registry.put(std::make_unique<AuditLogController>());
    registry.put(std::make_unique<SettingsController>());
    registry.put(std::make_unique<VoitureController>());
    // Built at its first look-up, but owned by the route being built: another agency signing in
    // later never meets these users.
    registry.lazyPut<UserController>([] { return std::make_unique<UserController>(); });
}

UserController *AdminNavController::userController(bool create) const
{
    Registry &registry = Registry::instance();
    if (!create)
        return registry.findIfBuilt<UserController>();
    // The registry keeps ownership (it marks its instances as C++-owned).
    return registry.isRegistered<UserController>() ? registry.find<UserController>() : nullptr;
}

AdminLayoutControllers registerAdminLayoutControllers()
{
    Registry &registry = Registry::instance();
    AdminLayoutControllers controllers;
    // The pointer is taken from put(), not from the object just made, because a type already
    // registered keeps its earlier instance.
    controllers.nav = registry.put(std::make_unique<AdminNavController>());
    registerBackOfficeControllers();
    controllers.network = registry.put(std::make_unique<NetworkStateController>());
    return controllers;
}

#include "moc_admin_nav_controller.cpp"
