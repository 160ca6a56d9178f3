#include "app/app_pages.h"

#include "controllers/admin/admin_nav_controller.h"
#include "controllers/login_controller.h"
#include "controllers/auth/register_company_controller.h"
#include "core/registry.h"
#include "controllers/splash_controller.h"

#include <QDebug>
#include <QFile>
#include <QMetaType>

namespace {

/// Registers a screen's controller; without the services it needs (a bare registry in tests) the
/// page opens without one instead of the navigation failing.
template<class T>
void putController()
{
    try {
        Registry::instance().put(std::make_unique<T>());
    } catch (const RegistryError &e) {
        qWarning().noquote() << "Route binding skipped:" << e.what();
    }
}

std::vector<AppRoute> buildRoutes()
{
    using A = RouteArgs;
    return {
        {QStringLiteral("/splash"), QStringLiteral("ui/views/splash/SplashView.qml"), A::None, {},
         putController<SplashController>},
        {QStringLiteral("/login"), QStringLiteral("ui/views/login/LoginView.qml"), A::None, {},
         putController<LoginController>},
        {QStringLiteral("/register-company"), QStringLiteral("ui/views/auth/RegisterCompanyView.qml"), A::None, {},
         putController<RegisterCompanyController>},
        {QStringLiteral("/admin-dashboard"), QStringLiteral("ui/views/admin/AdminLayoutView.qml"), A::None, {},
         [] { registerAdminLayoutControllers(); }},
        {QStringLiteral("/employee-home"), QStringLiteral("ui/views/employee/EmployeeMainView.qml"), A::None, {}, {}},
        {QStringLiteral("/admin-direct"), QStringLiteral("ui/views/admin/new_location_form/NewLocationForm.qml"), A::None, {}, {}},
        {QStringLiteral("/etat-des-lieux"), QStringLiteral("ui/views/admin/inspection/EtatLieuxStartView.qml"), A::Map,
         {QStringLiteral("location_id")}, {}},
        {QStringLiteral("/client-form"),
         QStringLiteral("ui/views/admin/settings/settings_sections/components/ClientFormView.qml"), A::None, {}, {}},
        {QStringLiteral("/rental-details"), QStringLiteral("ui/views/admin/Location/LocationDetailView.qml"), A::Map,
         {QStringLiteral("rental_id")}, {}},
        {QStringLiteral("/admin-return-vehicle"), QStringLiteral("ui/views/admin/inspection/EtatLieuxRetourView.qml"),
         A::Map, {QStringLiteral("location_id")}, {}},
        {QStringLiteral("/receipt-preview"), QStringLiteral("ui/views/pdf/PDFPrintPreviewView.qml"), A::Map,
         {QStringLiteral("pdfBytes"), QStringLiteral("title"), QStringLiteral("fileName")}, {}},
        {QStringLiteral("/admin-facture"), QStringLiteral("ui/views/admin/finance/AddModifierFacture.qml"), A::Map,
         {QStringLiteral("location"), QStringLiteral("facture_id")}, {}},
        {QStringLiteral("/rental-edit"), QStringLiteral("ui/views/admin/Location/LocationEditView.qml"), A::Integer, {}, {}},
        {QStringLiteral("/employee-departure-wizard"),
         QStringLiteral("ui/views/employee/EmployeeDepartureWizardView.qml"), A::LocationRecord, {}, {}},
        {QStringLiteral("/employee-return-wizard"), QStringLiteral("ui/views/employee/EmployeeReturnWizardView.qml"),
         A::LocationRecord, {}, {}},
    };
}

} // namespace

const std::vector<AppRoute> &AppPages::routes()
{
    static const std::vector<AppRoute> table = buildRoutes();
    return table;
}

const AppRoute *AppPages::find(const QString &name)
{
    for (const AppRoute &route : routes()) {
        if (route.name == name)
            return &route;
    }
    return nullptr;
}

bool AppPages::isBuilt(const AppRoute &route)
{
    return QFile::exists(QStringLiteral(":/Zorlen/") + route.page);
}

QUrl AppPages::pageUrl(const AppRoute &route)
{
    return isBuilt(route) ? QUrl(QString::fromLatin1(ModulePrefix) + route.page) : placeholderUrl();
}

QUrl AppPages::placeholderUrl()
{
    return QUrl(QString::fromLatin1(ModulePrefix) + QStringLiteral("ui/views/PlaceholderView.qml"));
}

bool AppPages::argumentsMatch(const AppRoute &route, const QVariant &args)
{
    switch (route.args) {
    case RouteArgs::None:
        return true;
    case RouteArgs::Map:
        return !args.isValid() || args.metaType() == QMetaType::fromType<QVariantMap>();
    case RouteArgs::Integer: {
        bool ok = false;
        args.toLongLong(&ok);
        return ok;
    }
    case RouteArgs::LocationRecord:
        return args.isValid() && !args.isNull();
    }
    return false;
}
