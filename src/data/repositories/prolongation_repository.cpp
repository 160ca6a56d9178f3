/*
 * Reads rental extensions, all of them or those of one rental, by writing the query straight into
 * the path, and sends changes to one extension through RepositoryRequests.
 */
#include "data/repositories/prolongation_repository.h"

namespace {
const QString kProlongations = QStringLiteral("/api/prolongations");
} // namespace

QCoro::Task<QJsonValue> ProlongationRepository::fetchAllProlongations(QueryFilters filters, int page)
{
    const QString path = RepositoryRequests::appendFilters(
        kProlongations + QStringLiteral("?itemsPerPage=30&page=%1").arg(page), filters);
    co_return co_await get<QJsonValue>(path, {}, QStringLiteral("ProlongationRepository.fetchAllProlongations"));
}

QCoro::Task<QJsonValue> ProlongationRepository::fetchProlongations(int rentalId, int page)
{
    // The query is started here, so the page can follow with "&": rental 12, page 3 gives
    // "/api/prolongations?location=/api/locations/12&page=3", and page 1 adds nothing.
    QString path = kProlongations + QStringLiteral("?location=/api/locations/%1").arg(rentalId);
    if (page > 1)
        path += QStringLiteral("&page=%1").arg(page);
    co_return co_await get<QJsonValue>(path, {},
                                       QStringLiteral("ProlongationRepository.fetchProlongations"));
}

QCoro::Task<QJsonObject> ProlongationRepository::updateProlongation(int id, QVariantMap changes)
{
    // Hands back updateItem's task directly; that task keeps a reference to this repository, which
    // must therefore outlive it.
    return RepositoryRequests::updateItem(*this, kProlongations, id, std::move(changes),
                                          QStringLiteral("ProlongationRepository.updateProlongation"));
}
