/*
 * Maps route names to QML pages, the kind of argument each takes and the controllers it is given.
 * install() hands the table to the Navigator, which then asks by name through the const methods;
 * these look the route up with find() and pass it to the static functions that work on an
 * AppRoute. A controller is not made with the table but when bind() runs the route's binding,
 * which puts it in the shared Registry and returns it as a page property. A route whose page is
 * not in the resources gets the placeholder page instead.
 */
#include "app/app_pages.h"

#include "controllers/admin/admin_nav_controller.h"
#include "controllers/admin/dashboard_controller.h"
#include "controllers/auth/register_company_controller.h"
#include "controllers/client/client_controller.h"
#include "controllers/employee/employee_departure_controller.h"
#include "controllers/employee/employee_main_controller.h"
#include "controllers/employee/employee_return_controller.h"
#include "controllers/finance/facture_controller.h"
#include "controllers/inspection/etat_lieux_retour_controller.h"
#include "controllers/inspection/etat_lieux_start_controller.h"
#include "controllers/location_form/location_form_controller.h"
#include "controllers/location/location_edit_controller.h"
#include "controllers/location/location_list_controller.h"
#include "controllers/location/location_operations_controller.h"
#include "controllers/location/location_detail_controller.h"
#include "controllers/login_controller.h"
#include "controllers/pdf/pdf_preview_controller.h"
#include "controllers/settings/audit_log_controller.h"
#include "controllers/settings/settings_controller.h"
#include "controllers/splash_controller.h"
#include "controllers/voiture/voiture_controller.h"
#include "core/navigator.h"
#include "core/registry.h"
#include "core/services/network_state_controller.h"
#include "core/settings_service.h"
#include "core/api_client.h"
#include "data/repositories/registered_repository.h"
#include "data/repositories/location_form_repository.h"

#include <QDebug>
#include <QFile>
#include <QMetaType>

namespace {

/// Registers the page's controller for its route (the first registered stays) and hands it to
/// the page as `controller`.
template<class T>
QVariantMap controllerPage()
{
    // Use the pointer put() returns, not the new object: when a T is already registered, that one
    // is returned. The new T is still constructed on each call, so whatever its constructor does
    // happens again on every bind.
    T *controller = Registry::instance().put(std::make_unique<T>());
    return {{QStringLiteral("controller"), QVariant::fromValue(controller)}};
}

/// Sign-in and registration pages also switch the language.
template<class T>
QVariantMap controllerAndSettingsPage()
{
    QVariantMap properties = controllerPage<T>();
    // Only looked up, not created: the settings service has to be registered before one of these
    // pages is bound.
    properties.insert(QStringLiteral("settings"), QVariant::fromValue(Registry::instance().find<SettingsService>()));
    return properties;
}

// Registers the controllers of the admin layout and of the pages inside it, then collects them for
// the view. The layout's own come first; the audit log, settings and vehicle controllers are only
// found here, so they must be registered by the time the map is built.
QVariantMap adminLayoutPage()
{
    const AdminLayoutControllers controllers = registerAdminLayoutControllers();
    Registry &registry = Registry::instance();
    // The operations page's controllers; the finance page shares the operations one.
    auto *operations = registry.put(std::make_unique<LocationOperationsController>());
    auto *rentals = registry.put(std::make_unique<LocationListController>());
    // The dashboard page's controller, registered after the layout's own so that its start finds
    // the audit log it polls.
    auto *dashboard = registry.put(std::make_unique<DashboardController>());
    // The keys are the names under which the view receives these objects; renaming one here calls
    // for the same change in the QML.
    return {{QStringLiteral("operationsController"), QVariant::fromValue(operations)},
            {QStringLiteral("locationListController"), QVariant::fromValue(rentals)},
            {QStringLiteral("nav"), QVariant::fromValue(controllers.nav)},
            {QStringLiteral("network"), QVariant::fromValue(controllers.network)},
            {QStringLiteral("auditLogController"), QVariant::fromValue(registry.find<AuditLogController>())},
            {QStringLiteral("settingsController"), QVariant::fromValue(registry.find<SettingsController>())},
            {QStringLiteral("voitureController"), QVariant::fromValue(registry.find<VoitureController>())},
            {QStringLiteral("dashboardController"), QVariant::fromValue(dashboard)},
            {QStringLiteral("settings"), QVariant::fromValue(registry.find<SettingsService>())}};
}

/// The new-rental wizard: its repository when none is registered, then its controller (a rebuild
/// keeps the registered one, so the wizard is never reset).
QVariantMap newLocationPage()
{
    registeredRepository<LocationFormRepository>();
    return controllerPage<LocationFormController>();
}

// Each entry gives the route name, the page path inside the module, the kind of argument, the
// argument keys for a map and the binding. Bindings are stored as functions, not called, so
// building the table creates no controller.
std::vector<AppRoute> buildRoutes()
{
    using A = RouteArgs;
    return {
        {QStringLiteral("/splash"), QStringLiteral("ui/views/splash/SplashView.qml"), A::None, {},
         controllerPage<SplashController>},
        {QStringLiteral("/login"), QStringLiteral("ui/views/login/LoginView.qml"), A::None, {},
         controllerAndSettingsPage<LoginController>},
        {QStringLiteral("/register-company"), QStringLiteral("ui/views/auth/RegisterCompanyView.qml"), A::None, {},
         controllerAndSettingsPage<RegisterCompanyController>},
        {QStringLiteral("/admin-dashboard"), QStringLiteral("ui/views/admin/AdminLayoutView.qml"), A::None, {},
         adminLayoutPage},
        {QStringLiteral("/employee-home"), QStringLiteral("ui/views/employee/EmployeeMainView.qml"), A::None, {},
         controllerPage<EmployeeMainController>},
        {QStringLiteral("/admin-direct"), QStringLiteral("ui/views/admin/new_location_form/NewLocationForm.qml"), A::None, {},
         newLocationPage},
        {QStringLiteral("/etat-des-lieux"), QStringLiteral("ui/views/admin/inspection/EtatLieuxStartView.qml"), A::Map,
         {QStringLiteral("location_id")}, controllerPage<EtatLieuxStartController>},
        {QStringLiteral("/client-form"),
         QStringLiteral("ui/views/admin/settings/settings_sections/components/ClientFormView.qml"), A::None, {},
         controllerPage<ClientController>},
        {QStringLiteral("/rental-details"), QStringLiteral("ui/views/admin/Location/LocationDetailView.qml"), A::Map,
         {QStringLiteral("rental_id")}, controllerPage<LocationDetailController>},
        {QStringLiteral("/admin-return-vehicle"), QStringLiteral("ui/views/admin/inspection/EtatLieuxRetourView.qml"),
         A::Map, {QStringLiteral("location_id")}, controllerPage<EtatLieuxRetourController>},
        {QStringLiteral("/receipt-preview"), QStringLiteral("ui/views/pdf/PDFPrintPreviewView.qml"), A::Map,
         {QStringLiteral("pdfBytes"), QStringLiteral("title"), QStringLiteral("fileName")},
         controllerPage<PdfPreviewController>},
        {QStringLiteral("/admin-facture"), QStringLiteral("ui/views/admin/finance/AddModifierFacture.qml"), A::Map,
         {QStringLiteral("location"), QStringLiteral("facture_id")}, controllerPage<FactureController>},
        {QStringLiteral("/rental-edit"), QStringLiteral("ui/views/admin/Location/LocationEditView.qml"), A::Integer, {},
         controllerPage<LocationEditController>},
        {QStringLiteral("/employee-departure-wizard"),
         QStringLiteral("ui/views/employee/EmployeeDepartureWizardView.qml"), A::LocationRecord, {},
         controllerPage<EmployeeDepartureController>},
        {QStringLiteral("/employee-return-wizard"), QStringLiteral("ui/views/employee/EmployeeReturnWizardView.qml"),
         A::LocationRecord, {}, controllerPage<EmployeeReturnController>},
    };
}

} // namespace

// Built on the first call and not changed afterwards, so the pointers that find() returns into it
// stay valid until the program ends.
const std::vector<AppRoute> &AppPages::routes()
{
    static const std::vector<AppRoute> table = buildRoutes();
    return table;
}

// Exact, case-sensitive match in table order; null for an unknown name, which callers have to
// check.
const AppRoute *AppPages::find(const QString &name)
{
    for (const AppRoute &route : routes()) {
        if (route.name == name)
            return &route;
    }
    return nullptr;
}

// Looks for the page among the compiled-in resources, for example
// ":/Zorlen/ui/views/login/LoginView.qml". The path in the table must match the resource path
// letter for letter, or the route shows the placeholder.
bool AppPages::isBuilt(const AppRoute &route)
{
    return QFile::exists(QStringLiteral(":/Zorlen/") + route.page);
}

// The resource check and the URL are built from the same relative path, so ModulePrefix has to
// lead to the same files as ":/Zorlen/".
QUrl AppPages::pageUrl(const AppRoute &route)
{
    return isBuilt(route) ? QUrl(QString::fromLatin1(ModulePrefix) + route.page) : placeholderUrl();
}

QUrl AppPages::placeholderUrl()
{
    return QUrl(QString::fromLatin1(ModulePrefix) + QStringLiteral("ui/views/PlaceholderView.qml"));
}

// Checks the kind of argument only. The keys listed for a map route are not looked at: a map
// without "location_id" still passes for "/etat-des-lieux", so the receiving page has to cope with
// a missing key. A route of kind None accepts whatever it is given.
bool AppPages::argumentsMatch(const AppRoute &route, const QVariant &args)
{
    switch (route.args) {
    case RouteArgs::None:
        return true;
    case RouteArgs::Map:
        // No argument at all is accepted, but a value that is present must be exactly a
        // QVariantMap; another type, even a convertible one such as QVariantHash, is refused.
        return !args.isValid() || args.metaType() == QMetaType::fromType<QVariantMap>();
    case RouteArgs::Integer: {
        bool ok = false;
        // Accepts whatever converts to an integer: 42 and the text "42" pass, "abc" and a missing
        // argument do not.
        args.toLongLong(&ok);
        return ok;
    }
    case RouteArgs::LocationRecord:
        // The record's type is not checked here, only that there is a value and that it is not
        // null.
        return args.isValid() && !args.isNull();
    }
    return false;
}

void AppPages::install()
{
    // The navigator is given a bare pointer, so the table must outlive this call; being static, it
    // does, and a repeated install() passes the same object.
    static const AppPages table;
    Navigator::instance().setRouteTable(&table);
}

bool AppPages::contains(const QString &name) const
{
    return find(name) != nullptr;
}

// An unknown name gives an empty URL, whereas a known route without its page gives the
// placeholder's.
QUrl AppPages::pageUrl(const QString &name) const
{
    const AppRoute *route = find(name);
    return route ? pageUrl(*route) : QUrl();
}

// An unknown name is refused whatever the arguments, unlike a known route that takes none.
bool AppPages::argumentsMatch(const QString &name, const QVariant &args) const
{
    const AppRoute *route = find(name);
    return route && argumentsMatch(*route, args);
}

// More than a lookup: it runs the route's binding, which may register controllers. That also
// happens for a page that is not built; the placeholder then gets the same properties plus
// `routeName`. An unknown route, or a built one without a binding, yields an empty map.
QVariantMap AppPages::bind(const QString &name) const
{
    const AppRoute *route = find(name);
    if (!route)
        return {};
    QVariantMap properties = route->binding ? route->binding() : QVariantMap();
    if (!isBuilt(*route))
        properties.insert(QStringLiteral("routeName"), name);
    return properties;
}
