#pragma once

#include "data/repositories/base_repository.h"

#include <QJsonObject>
#include <QString>

#include <optional>

/// The server's audit log, newest first, 50 entries a page.
class AuditLogRepository : public BaseRepository
{
public:
    AuditLogRepository() = default;

    /// Empty `action` or `tableName` are not sent; the values are percent-encoded.
    QCoro::Task<QJsonObject> fetchLogs(int page, std::optional<QString> action = std::nullopt,
                                       std::optional<QString> tableName = std::nullopt,
                                       std::optional<int> userId = std::nullopt);
};
