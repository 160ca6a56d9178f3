/*
 * Lists, reads, writes and deletes inspection reports, and uploads their photos. The list builds
 * its query into the path, whereas the reports of one rental are selected through a query map.
 * Item operations and uploads go through RepositoryRequests, each with a fixed source name for the
 * log.
 */
#include "data/repositories/etat_des_lieux_repository.h"

namespace {
const QString kReports = QStringLiteral("/api/etat_des_lieux");
} // namespace

QCoro::Task<QJsonValue> EtatDesLieuxRepository::fetchAllEtatsDesLieux(QueryFilters filters, int itemsPerPage, int page)
{
    // With the defaults the path starts as "/api/etat_des_lieux?itemsPerPage=30&page=1"; the
    // filters follow, which is why get receives an empty map.
    const QString path = RepositoryRequests::appendFilters(
        kReports + QStringLiteral("?itemsPerPage=%1&page=%2").arg(itemsPerPage).arg(page), filters);
    co_return co_await get<QJsonValue>(path, {}, QStringLiteral("EtatDesLieuxRepository.fetchAllEtatsDesLieux"));
}

QCoro::Task<QJsonObject> EtatDesLieuxRepository::fetchEtatDesLieux(int rentalId)
{
    // The rental is named by its resource path, not its bare number: rental 12 is sent as
    // location=/api/locations/12.
    const QVariantMap query{{QStringLiteral("location"), QStringLiteral("/api/locations/%1").arg(rentalId)}};
    co_return co_await get<QJsonObject>(kReports, query, QStringLiteral("EtatDesLieuxRepository.fetchEtatDesLieux"));
}

QCoro::Task<QJsonObject> EtatDesLieuxRepository::createEtatDesLieux(QVariantMap report)
{
    return RepositoryRequests::createItem(*this, kReports, std::move(report),
                                          QStringLiteral("EtatDesLieuxRepository.createEtatDesLieux"));
}

QCoro::Task<QJsonObject> EtatDesLieuxRepository::updateEtatDesLieux(int id, QVariantMap changes)
{
    return RepositoryRequests::updateItem(*this, kReports, id, std::move(changes),
                                          QStringLiteral("EtatDesLieuxRepository.updateEtatDesLieux"));
}

QCoro::Task<> EtatDesLieuxRepository::deleteEtatDesLieux(int id)
{
    // Awaited rather than returned, because the answer is dropped and the caller learns only of
    // completion or failure.
    co_await RepositoryRequests::deleteItem(*this, kReports, id,
                                            QStringLiteral("EtatDesLieuxRepository.deleteEtatDesLieux"));
}

QCoro::Task<std::optional<QString>> EtatDesLieuxRepository::uploadPhoto(QString fileName, QByteArray bytes)
{
    co_return co_await RepositoryRequests::uploadFile(this, UploadFile::fromBytes(std::move(fileName), std::move(bytes)),
                                                      QStringLiteral("EtatDesLieuxRepository.uploadPhoto"));
}
