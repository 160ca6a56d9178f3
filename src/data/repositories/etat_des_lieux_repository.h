/*
 * Declares the repository for inspection reports, whose calls return tasks that give JSON or throw
 * AppError on a failed request.
 */
#pragma once

#include "data/repositories/base_repository.h"
#include "data/repositories/repository_requests.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariantMap>

#include <optional>

/// Inspection reports of departures and returns, and their photos.
class EtatDesLieuxRepository : public BaseRepository
{
public:
    // Starts with a null ApiClient; setApiClient has to supply one before the first request.
    EtatDesLieuxRepository() = default;

    // Returned as QJsonValue, so the body's shape is left for the caller to check.
    QCoro::Task<QJsonValue> fetchAllEtatsDesLieux(QueryFilters filters = {}, int itemsPerPage = 30, int page = 1);
    /// The reports of one rental (a collection).
    QCoro::Task<QJsonObject> fetchEtatDesLieux(int rentalId);
    QCoro::Task<QJsonObject> createEtatDesLieux(QVariantMap report);
    QCoro::Task<QJsonObject> updateEtatDesLieux(int id, QVariantMap changes);
    QCoro::Task<> deleteEtatDesLieux(int id);
    QCoro::Task<std::optional<QString>> uploadPhoto(QString fileName, QByteArray bytes);
};
