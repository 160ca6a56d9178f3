#pragma once

#include "data/repositories/base_repository.h"
#include "data/repositories/repository_requests.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QVariantMap>

/// Rental extensions: the list of all of them, those of one rental, and their changes.
class ProlongationRepository : public BaseRepository
{
public:
    ProlongationRepository() = default;

    QCoro::Task<QJsonValue> fetchAllProlongations(QueryFilters filters, int page);
    /// The extensions of one rental (a collection), one page of them.
    QCoro::Task<QJsonValue> fetchProlongations(int rentalId, int page = 1);
    QCoro::Task<QJsonObject> updateProlongation(int id, QVariantMap changes);
};
