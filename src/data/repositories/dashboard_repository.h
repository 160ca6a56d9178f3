#pragma once

#include "data/repositories/base_repository.h"

#include <QJsonObject>

#include <optional>

/// The dashboard's figures, alerts and the five latest audit entries.
class DashboardRepository : public BaseRepository
{
public:
    DashboardRepository() = default;

    QCoro::Task<QJsonObject> fetchStats();
    /// Never throws: a failure is logged (and marks the network offline) and gives an empty object.
    QCoro::Task<QJsonObject> fetchAlerts();
    /// The same read, telling a failure (logged as above) apart from an answer: none on failure.
    QCoro::Task<std::optional<QJsonObject>> readAlerts();
    QCoro::Task<QJsonObject> fetchSmallAuditLog();
};
