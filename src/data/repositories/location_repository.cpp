#include "data/repositories/location_repository.h"

#include <QJsonArray>

#include <exception>

namespace {
const QString kLocations = QStringLiteral("/api/locations");
} // namespace

QCoro::Task<QJsonValue> LocationRepository::fetchRentals(QueryFilters filters, int page)
{
    const QString path = RepositoryRequests::appendFilters(
        kLocations + QStringLiteral("?itemsPerPage=30&page=%1").arg(page), filters);
    co_return co_await get<QJsonValue>(path, {}, QStringLiteral("LocationRepository.fetchRentals"));
}

QCoro::Task<QJsonObject> LocationRepository::fetchRental(int id)
{
    co_return co_await get<QJsonObject>(kLocations + QLatin1Char('/') + QString::number(id), {},
                                        QStringLiteral("LocationRepository.fetchRental"));
}

QCoro::Task<QJsonObject> LocationRepository::updateRental(int id, QVariantMap changes)
{
    co_return co_await patch<QJsonObject>(kLocations + QLatin1Char('/') + QString::number(id),
                                          QJsonObject::fromVariantMap(changes), {},
                                          QStringLiteral("LocationRepository.updateRental"));
}

QCoro::Task<> LocationRepository::deleteRental(int id)
{
    co_await del<QJsonValue>(kLocations + QLatin1Char('/') + QString::number(id),
                             QStringLiteral("LocationRepository.deleteRental"));
}

QCoro::Task<QJsonObject> LocationRepository::createProlongation(QVariantMap prolongation)
{
    co_return co_await post<QJsonObject>(QStringLiteral("/api/prolongations"), QJsonObject::fromVariantMap(prolongation),
                                         QStringLiteral("LocationRepository.createProlongation"));
}

QCoro::Task<QJsonObject> LocationRepository::fetchProlongations(int rentalId)
{
    const QVariantMap query{{QStringLiteral("location"), kLocations + QLatin1Char('/') + QString::number(rentalId)}};
    co_return co_await get<QJsonObject>(QStringLiteral("/api/prolongations"), query,
                                        QStringLiteral("LocationRepository.fetchProlongations"));
}

QCoro::Task<QList<QJsonObject>> LocationRepository::findRentalsByCarAndDate(QString matricule)
{
    const QString source = QStringLiteral("LocationRepository.findRentalsByCarAndDate");
    const QVariantMap query{{QStringLiteral("voiture.matricule"), matricule}};
    const QJsonObject body = co_await get<QJsonObject>(kLocations, query, source);
    QList<QJsonObject> rentals;
    try {
        // A malformed page is the server's fault; the caller gets a message, never a stray exception.
        const QJsonArray items = RepositoryRequests::objectMembers(body);
        rentals.reserve(items.size());
        for (const QJsonValue &item : items)
            rentals.append(item.toObject());
    } catch (const std::exception &e) {
        RepositoryRequests::raiseUnexpected(source, QString::fromUtf8(e.what()));
    }
    co_return rentals;
}

QCoro::Task<std::optional<QString>> LocationRepository::uploadPhoto(QString fileName, QByteArray bytes)
{
    co_return co_await RepositoryRequests::uploadFile(this, UploadFile::fromBytes(std::move(fileName), std::move(bytes)),
                                                      QStringLiteral("LocationRepository.uploadPhoto"));
}
