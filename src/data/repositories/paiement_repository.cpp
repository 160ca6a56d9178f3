/*
 * Turns payment operations into HTTP calls on one collection path. The two listing calls build
 * their own query and await the inherited get, while create and update hand the path and the
 * record to RepositoryRequests, whose coroutines call back into this repository to send them. The
 * last text given to each request names the operation for the logs.
 */
#include "data/repositories/paiement_repository.h"

namespace {
const QString kPaiements = QStringLiteral("/api/paiements");
} // namespace

QCoro::Task<QJsonValue> PaiementRepository::fetchAllPaiements(QueryFilters filters, int page)
{
    // The path needs its "?" before the filters go on, since appendFilters starts each one with
    // "&": page 2 with a filter a=b gives "/api/paiements?itemsPerPage=30&page=2&a=b".
    const QString path = RepositoryRequests::appendFilters(
        kPaiements + QStringLiteral("?itemsPerPage=30&page=%1").arg(page), filters);
    co_return co_await get<QJsonValue>(path, {}, QStringLiteral("PaiementRepository.fetchAllPaiements"));
}

QCoro::Task<QJsonObject> PaiementRepository::fetchPaiements(int rentalId, int page)
{
    // The rental is matched by its resource path, so rental 12 is sent as "/api/locations/12", not
    // as the bare number; page 1 goes out without a page parameter.
    QVariantMap query{{QStringLiteral("location"), QStringLiteral("/api/locations/%1").arg(rentalId)}};
    if (page > 1)
        query.insert(QStringLiteral("page"), page);
    co_return co_await get<QJsonObject>(kPaiements, query, QStringLiteral("PaiementRepository.fetchPaiements"));
}

QCoro::Task<QJsonObject> PaiementRepository::createPaiement(QVariantMap paiement)
{
    return RepositoryRequests::createItem(*this, kPaiements, std::move(paiement),
                                          QStringLiteral("PaiementRepository.createPaiement"));
}

QCoro::Task<QJsonObject> PaiementRepository::updatePaiement(int id, QVariantMap changes)
{
    return RepositoryRequests::updateItem(*this, kPaiements, id, std::move(changes),
                                          QStringLiteral("PaiementRepository.updatePaiement"));
}

QCoro::Task<QJsonObject> PaiementRepository::deletePaiementWithReason(int id, QString reason)
{
    const QJsonObject body{{QStringLiteral("reason"), reason}};
    // The reason travels in the JSON body of a POST; for id 7 the path is
    // "/api/admin-direct/paiements/7/delete", outside the collection path used above.
    co_return co_await post<QJsonObject>(QStringLiteral("/api/admin-direct/paiements/%1/delete").arg(id), body,
                                         QStringLiteral("PaiementRepository.deletePaiementWithReason"));
}
