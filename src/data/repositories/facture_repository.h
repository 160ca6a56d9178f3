#pragma once

#include "data/repositories/base_repository.h"
#include "data/repositories/repository_requests.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QVariantMap>

/// Invoices, newest first in every list.
class FactureRepository : public BaseRepository
{
public:
    FactureRepository() = default;

    QCoro::Task<QJsonValue> fetchAllFactures(QueryFilters filters, int page);
    QCoro::Task<QJsonValue> fetchFacturesByLocation(int rentalId);
    QCoro::Task<QJsonObject> fetchFacture(int id);
    QCoro::Task<QJsonObject> createFacture(QVariantMap facture);
    QCoro::Task<QJsonObject> updateFacture(int id, QVariantMap changes);
    /// The answer as it comes (a 204 gives an undefined value).
    QCoro::Task<QJsonValue> deleteFacture(int id);
};
