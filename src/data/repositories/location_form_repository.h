#pragma once

#include "data/repositories/base_repository.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

/// The new-contract wizard's direct operations: the client search and the contract creation.
class LocationFormRepository : public BaseRepository
{
public:
    LocationFormRepository() = default;

    /// The matching clients; the answer must be a JSON list.
    QCoro::Task<QJsonArray> searchCustomer(QString text);
    /// Creates the rental; the answer holds "location_id" and "numero_recu".
    QCoro::Task<QJsonObject> createContract(QVariantMap contract);
};
