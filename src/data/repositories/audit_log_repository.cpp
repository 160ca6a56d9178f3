/*
 * Builds the address of one audit log page with its optional filters, then fetches it as a JSON
 * object through the base repository.
 */
#include "data/repositories/audit_log_repository.h"

#include "data/repositories/repository_requests.h"

QCoro::Task<QJsonObject> AuditLogRepository::fetchLogs(int page, std::optional<QString> action,
                                                      std::optional<QString> tableName, std::optional<int> userId)
{
    QueryFilters filters;
    // An empty text counts as no filter, so a cleared search field does not ask for entries whose
    // action is empty.
    if (action && !action->isEmpty())
        filters.append({QStringLiteral("action"), *action});
    if (tableName && !tableName->isEmpty())
        filters.append({QStringLiteral("tableName"), *tableName});
    // Tested for presence alone, so an id of 0 is still sent.
    if (userId)
        filters.append({QStringLiteral("user.id"), *userId});
    // Encoded like every other filter, so a value with "&" or "#" cannot change the query.
    const QString path = RepositoryRequests::appendFilters(
        QStringLiteral("/api/audit_logs?itemsPerPage=50&page=%1&order[createdAt]=desc").arg(page), filters);
    co_return co_await get<QJsonObject>(path, {}, QStringLiteral("AuditLogRepository.fetchLogs"));
}
