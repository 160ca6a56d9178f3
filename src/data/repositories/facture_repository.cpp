/*
 * Reads, creates, changes and deletes invoices. Both list requests write their query straight into
 * the path and sort by descending id; the item operations are passed to RepositoryRequests, whose
 * task is returned as it is.
 */
#include "data/repositories/facture_repository.h"

namespace {
const QString kFactures = QStringLiteral("/api/factures");
} // namespace

QCoro::Task<QJsonValue> FactureRepository::fetchAllFactures(QueryFilters filters, int page)
{
    // Page 2 gives "/api/factures?itemsPerPage=30&page=2&order[id]=desc", with the filters added
    // behind it.
    const QString path = RepositoryRequests::appendFilters(
        kFactures + QStringLiteral("?itemsPerPage=30&page=%1&order[id]=desc").arg(page), filters);
    co_return co_await get<QJsonValue>(path, {}, QStringLiteral("FactureRepository.fetchAllFactures"));
}

QCoro::Task<QJsonValue> FactureRepository::fetchFacturesByLocation(int rentalId)
{
    // Rental 7 is matched by its path, location=/api/locations/7. No page or size is sent, so the
    // server's defaults decide how many invoices come back.
    co_return co_await get<QJsonValue>(kFactures + QStringLiteral("?location=/api/locations/%1&order[id]=desc").arg(rentalId),
                                       {}, QStringLiteral("FactureRepository.fetchFacturesByLocation"));
}

QCoro::Task<QJsonObject> FactureRepository::fetchFacture(int id)
{
    return RepositoryRequests::fetchItem(*this, kFactures, id, QStringLiteral("FactureRepository.fetchFacture"));
}

QCoro::Task<QJsonObject> FactureRepository::createFacture(QVariantMap facture)
{
    return RepositoryRequests::createItem(*this, kFactures, std::move(facture),
                                          QStringLiteral("FactureRepository.createFacture"));
}

QCoro::Task<QJsonObject> FactureRepository::updateFacture(int id, QVariantMap changes)
{
    return RepositoryRequests::updateItem(*this, kFactures, id, std::move(changes),
                                          QStringLiteral("FactureRepository.updateFacture"));
}

QCoro::Task<QJsonValue> FactureRepository::deleteFacture(int id)
{
    return RepositoryRequests::deleteItem(*this, kFactures, id, QStringLiteral("FactureRepository.deleteFacture"));
}
