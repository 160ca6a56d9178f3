#include "data/repositories/etat_des_lieux_repository.h"

namespace {
const QString kReports = QStringLiteral("/api/etat_des_lieux");
} // namespace

QCoro::Task<QJsonValue> EtatDesLieuxRepository::fetchAllEtatsDesLieux(QueryFilters filters, int itemsPerPage, int page)
{
    const QString path = RepositoryRequests::appendFilters(
        kReports + QStringLiteral("?itemsPerPage=%1&page=%2").arg(itemsPerPage).arg(page), filters);
    co_return co_await get<QJsonValue>(path, {}, QStringLiteral("EtatDesLieuxRepository.fetchAllEtatsDesLieux"));
}

QCoro::Task<QJsonObject> EtatDesLieuxRepository::fetchEtatDesLieux(int rentalId)
{
    const QVariantMap query{{QStringLiteral("location"), QStringLiteral("/api/locations/%1").arg(rentalId)}};
    co_return co_await get<QJsonObject>(kReports, query, QStringLiteral("EtatDesLieuxRepository.fetchEtatDesLieux"));
}

QCoro::Task<QJsonObject> EtatDesLieuxRepository::createEtatDesLieux(QVariantMap report)
{
    co_return co_await post<QJsonObject>(kReports, QJsonObject::fromVariantMap(report),
                                         QStringLiteral("EtatDesLieuxRepository.createEtatDesLieux"));
}

QCoro::Task<QJsonObject> EtatDesLieuxRepository::updateEtatDesLieux(int id, QVariantMap changes)
{
    co_return co_await patch<QJsonObject>(kReports + QLatin1Char('/') + QString::number(id),
                                          QJsonObject::fromVariantMap(changes), {},
                                          QStringLiteral("EtatDesLieuxRepository.updateEtatDesLieux"));
}

QCoro::Task<> EtatDesLieuxRepository::deleteEtatDesLieux(int id)
{
    co_await del<QJsonValue>(kReports + QLatin1Char('/') + QString::number(id),
                             QStringLiteral("EtatDesLieuxRepository.deleteEtatDesLieux"));
}

QCoro::Task<std::optional<QString>> EtatDesLieuxRepository::uploadPhoto(QString fileName, QByteArray bytes)
{
    co_return co_await RepositoryRequests::uploadFile(this, UploadFile::fromBytes(std::move(fileName), std::move(bytes)),
                                                      QStringLiteral("EtatDesLieuxRepository.uploadPhoto"));
}
