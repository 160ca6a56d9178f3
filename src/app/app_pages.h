#pragma once

#include "core/route_table.h"

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <vector>

/// What a route expects as its argument.
enum class RouteArgs {
    None,           ///< no argument
    Map,            ///< a map, keys listed in `argKeys` (any of them may be absent)
    Integer,        ///< an id on its own
    LocationRecord, ///< the rental record itself
};

/// One named route: its page and the binding run before the page is built.
struct AppRoute
{
    QString name;
    /// The view's file inside the QML module; a route whose view is not built yet shows a plain page.
    QString page;
    RouteArgs args = RouteArgs::None;
    QStringList argKeys;
    /// Registers what the page needs and returns its initial properties (its typed controller);
    /// runs inside the route's registry scope and throws when a service it needs is missing.
    std::function<QVariantMap()> binding;
};

/// The route table of the application frame.
class AppPages : public RouteTable
{
public:
    /// Hands the table to the navigator (start-up, and tests that navigate without it).
    static void install();

    static const std::vector<AppRoute> &routes();
    /// nullptr for a name that is not in the table.
    static const AppRoute *find(const QString &name);
    /// The page to load: the view when it exists, else the plain placeholder page.
    static QUrl pageUrl(const AppRoute &route);
    [[nodiscard]] static bool isBuilt(const AppRoute &route);
    static QUrl placeholderUrl();
    /// Whether `args` has the shape the route expects (a mismatch is logged, not refused).
    [[nodiscard]] static bool argumentsMatch(const AppRoute &route, const QVariant &args);

    static constexpr const char *ModulePrefix = "qrc:/Zorlen/";

    [[nodiscard]] bool contains(const QString &name) const override;
    [[nodiscard]] QUrl pageUrl(const QString &name) const override;
    [[nodiscard]] bool argumentsMatch(const QString &name, const QVariant &args) const override;
    QVariantMap bind(const QString &name) const override;
};
