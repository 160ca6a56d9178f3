/*
 * Lists, reads, changes and deletes rentals, and handles their extensions and photos. Rentals and
 * extensions have separate endpoints, linked by the rental's resource path. Creating a rental is
 * not offered here; LocationFormRepository does that.
 */
#include "data/repositories/location_repository.h"

namespace {
const QString kLocations = QStringLiteral("/api/locations");
} // namespace

QCoro::Task<QJsonValue> LocationRepository::fetchRentals(QueryFilters filters, int page)
{
    // The fixed parameters come first because they open the query string: page 3 starts as
    // "/api/locations?itemsPerPage=30&page=3".
    const QString path = RepositoryRequests::appendFilters(
        kLocations + QStringLiteral("?itemsPerPage=30&page=%1").arg(page), filters);
    co_return co_await get<QJsonValue>(path, {}, QStringLiteral("LocationRepository.fetchRentals"));
}

QCoro::Task<QJsonObject> LocationRepository::fetchRental(int id)
{
    return RepositoryRequests::fetchItem(*this, kLocations, id, QStringLiteral("LocationRepository.fetchRental"));
}

QCoro::Task<QJsonObject> LocationRepository::updateRental(int id, QVariantMap changes)
{
    return RepositoryRequests::updateItem(*this, kLocations, id, std::move(changes),
                                          QStringLiteral("LocationRepository.updateRental"));
}

QCoro::Task<> LocationRepository::deleteRental(int id)
{
    co_await RepositoryRequests::deleteItem(*this, kLocations, id, QStringLiteral("LocationRepository.deleteRental"));
}

QCoro::Task<QJsonObject> LocationRepository::createProlongation(QVariantMap prolongation)
{
    return RepositoryRequests::createItem(*this, QStringLiteral("/api/prolongations"), std::move(prolongation),
                                          QStringLiteral("LocationRepository.createProlongation"));
}

QCoro::Task<QJsonObject> LocationRepository::fetchProlongations(int rentalId)
{
    // Rental 8 becomes location=/api/locations/8, the path form of the reference.
    const QVariantMap query{{QStringLiteral("location"), kLocations + QLatin1Char('/') + QString::number(rentalId)}};
    co_return co_await get<QJsonObject>(QStringLiteral("/api/prolongations"), query,
                                        QStringLiteral("LocationRepository.fetchProlongations"));
}

QCoro::Task<QList<QJsonObject>> LocationRepository::findRentalsByCarAndDate(QString matricule)
{
    // Named once because the request and the reading of its members both use it.
    const QString source = QStringLiteral("LocationRepository.findRentalsByCarAndDate");
    // The dotted key filters on the plate of the rental's car, not on a field of the rental.
    const QVariantMap query{{QStringLiteral("voiture.matricule"), matricule}};
    const QJsonObject body = co_await get<QJsonObject>(kLocations, query, source);
    // readMembers needs a converter for each record; this one hands the object back unchanged, so
    // callers receive raw JSON.
    co_return RepositoryRequests::readMembers(body, source, [](const QJsonObject &rental) { return rental; });
}

QCoro::Task<std::optional<QString>> LocationRepository::uploadPhoto(QString fileName, QByteArray bytes)
{
    // Name and bytes are moved into the UploadFile, so neither parameter may be used after this
    // call.
    co_return co_await RepositoryRequests::uploadFile(this, UploadFile::fromBytes(std::move(fileName), std::move(bytes)),
                                                      QStringLiteral("LocationRepository.uploadPhoto"));
}
