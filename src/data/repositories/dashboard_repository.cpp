/*
 * Reads the dashboard's figures, alerts and recent audit entries with one GET each. Figures and
 * audit entries let an AppError reach the caller, whereas alerts pass through readAlerts, which
 * turns it into an empty optional.
 */
#include "data/repositories/dashboard_repository.h"

#include "core/app_error.h"

QCoro::Task<QJsonObject> DashboardRepository::fetchStats()
{
    co_return co_await get<QJsonObject>(QStringLiteral("/api/dashboard/stats"), {},
                                        QStringLiteral("DashboardRepository.fetchStats"));
}

QCoro::Task<QJsonObject> DashboardRepository::fetchAlerts()
{
    // Alerts are a side panel: no alerts rather than an error on the dashboard.
    const std::optional<QJsonObject> answer = co_await readAlerts();
    co_return answer.value_or(QJsonObject());
}

QCoro::Task<std::optional<QJsonObject>> DashboardRepository::readAlerts()
{
    // The co_await has to stay inside the try, since the AppError is rethrown there. handleError
    // has logged the failure by then, so the handler adds nothing.
    try {
        co_return co_await get<QJsonObject>(QStringLiteral("/api/dashboard/alerts"), {},
                                            QStringLiteral("DashboardRepository.fetchAlerts"));
    } catch (const AppError &) {
        co_return std::nullopt;
    }
}

QCoro::Task<QJsonObject> DashboardRepository::fetchSmallAuditLog()
{
    co_return co_await get<QJsonObject>(QStringLiteral("/api/audit_logs?itemsPerPage=5"), {},
                                        QStringLiteral("DashboardRepository.fetchSmallAuditLog"));
}
