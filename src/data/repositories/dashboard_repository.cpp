#include "data/repositories/dashboard_repository.h"

#include "core/app_error.h"

QCoro::Task<QJsonObject> DashboardRepository::fetchStats()
{
    co_return co_await get<QJsonObject>(QStringLiteral("/api/dashboard/stats"), {},
                                        QStringLiteral("DashboardRepository.fetchStats"));
}

QCoro::Task<QJsonObject> DashboardRepository::fetchAlerts()
{
    try {
        co_return co_await get<QJsonObject>(QStringLiteral("/api/dashboard/alerts"), {},
                                            QStringLiteral("DashboardRepository.fetchAlerts"));
    } catch (const AppError &) {
        // Alerts are a side panel: no alerts rather than an error on the dashboard.
        co_return QJsonObject();
    }
}

QCoro::Task<QJsonObject> DashboardRepository::fetchSmallAuditLog()
{
    co_return co_await get<QJsonObject>(QStringLiteral("/api/audit_logs?itemsPerPage=5"), {},
                                        QStringLiteral("DashboardRepository.fetchSmallAuditLog"));
}
