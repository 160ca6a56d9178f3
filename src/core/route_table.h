#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

/// The routes the navigator can open. The application fills it in at start-up, so that core
/// knows no screen.
class RouteTable
{
public:
    virtual ~RouteTable() = default;

    [[nodiscard]] virtual bool contains(const QString &name) const = 0;
    /// The page built for the route.
    [[nodiscard]] virtual QUrl pageUrl(const QString &name) const = 0;
    /// Whether `args` has the shape the route expects (a mismatch is logged, not refused).
    [[nodiscard]] virtual bool argumentsMatch(const QString &name, const QVariant &args) const = 0;
    /// Runs the route's binding inside the route's registry scope: registers what the page needs
    /// and returns the page's initial properties (its typed controller). Throws when it cannot
    /// register them; the route then does not open.
    virtual QVariantMap bind(const QString &name) const = 0;
};
