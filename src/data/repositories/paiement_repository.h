#pragma once

#include "data/repositories/base_repository.h"
#include "data/repositories/repository_requests.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariantMap>

/// Payments of the rentals; a payment is cancelled with a reason, never deleted outright.
class PaiementRepository : public BaseRepository
{
public:
    PaiementRepository() = default;

    QCoro::Task<QJsonValue> fetchAllPaiements(QueryFilters filters, int page);
    /// The payments of one rental (a collection), one page of them.
    QCoro::Task<QJsonObject> fetchPaiements(int rentalId, int page = 1);
    QCoro::Task<QJsonObject> createPaiement(QVariantMap paiement);
    QCoro::Task<QJsonObject> updatePaiement(int id, QVariantMap changes);
    QCoro::Task<QJsonObject> deletePaiementWithReason(int id, QString reason);
};
