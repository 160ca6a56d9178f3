#pragma once

#include "data/repositories/base_repository.h"
#include "data/repositories/repository_requests.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

/// Rental contracts: list, read, change and delete them, their extensions and their photos.
class LocationRepository : public BaseRepository
{
public:
    LocationRepository() = default;

    /// One page of 30 rentals, the filters appended in order.
    QCoro::Task<QJsonValue> fetchRentals(QueryFilters filters = {}, int page = 1);
    QCoro::Task<QJsonObject> fetchRental(int id);
    QCoro::Task<QJsonObject> updateRental(int id, QVariantMap changes);
    QCoro::Task<> deleteRental(int id);
    QCoro::Task<QJsonObject> createProlongation(QVariantMap prolongation);
    /// The extensions of one rental (a collection).
    QCoro::Task<QJsonObject> fetchProlongations(int rentalId);
    /// The rentals of a car by its plate; no date is sent, the caller picks by date.
    QCoro::Task<QList<QJsonObject>> findRentalsByCarAndDate(QString matricule);
    /// Stores the photo on the server; its path, or none when the answer carries no "url".
    QCoro::Task<std::optional<QString>> uploadPhoto(QString fileName, QByteArray bytes);
};
