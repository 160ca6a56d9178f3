#include "data/repositories/voiture_repository.h"

#include "data/repositories/repository_requests.h"

namespace {
const QString kVoitures = QStringLiteral("/api/voitures");
const QString kMaintenances = QStringLiteral("/api/voiture_maintenances");
const QString kDocuments = QStringLiteral("/api/voiture_documents");
const QString kImages = QStringLiteral("/api/voiture_images");

QString source(const char *method)
{
    return QStringLiteral("VoitureRepository.") + QLatin1String(method);
}
} // namespace

QCoro::Task<QJsonObject> VoitureRepository::fetchCars(QVariantMap &queryParameters, int page)
{
    // The caller's map keeps the page it was last asked for.
    queryParameters.insert(QStringLiteral("page"), page);
    return requestCars(queryParameters);
}

QCoro::Task<QJsonObject> VoitureRepository::fetchCars(QVariantMap &&queryParameters, int page)
{
    queryParameters.insert(QStringLiteral("page"), page);
    return requestCars(std::move(queryParameters));
}

QCoro::Task<QJsonObject> VoitureRepository::requestCars(QVariantMap queryParameters)
{
    co_return co_await get<QJsonObject>(kVoitures, queryParameters, source("fetchCars"));
}

QCoro::Task<QJsonObject> VoitureRepository::fetchCar(int id)
{
    co_return co_await get<QJsonObject>(kVoitures + QLatin1Char('/') + QString::number(id), {}, source("fetchCar"));
}

QCoro::Task<QJsonObject> VoitureRepository::createCar(QVariantMap car)
{
    return create(kVoitures, std::move(car), source("createCar"));
}

QCoro::Task<QJsonObject> VoitureRepository::updateCar(int id, QVariantMap changes)
{
    return update(kVoitures, id, std::move(changes), source("updateCar"));
}

QCoro::Task<> VoitureRepository::deleteCar(int id)
{
    return remove(kVoitures, id, source("deleteCar"));
}

QCoro::Task<QJsonObject> VoitureRepository::addMaintenance(QVariantMap maintenance)
{
    return create(kMaintenances, std::move(maintenance), source("addMaintenance"));
}

QCoro::Task<QJsonObject> VoitureRepository::updateMaintenance(int id, QVariantMap changes)
{
    return update(kMaintenances, id, std::move(changes), source("updateMaintenance"));
}

QCoro::Task<> VoitureRepository::deleteMaintenance(int id)
{
    return remove(kMaintenances, id, source("deleteMaintenance"));
}

QCoro::Task<QJsonObject> VoitureRepository::addCarDocument(QVariantMap document)
{
    return create(kDocuments, std::move(document), source("addCarDocument"));
}

QCoro::Task<QJsonObject> VoitureRepository::updateCarDocument(int id, QVariantMap changes)
{
    return update(kDocuments, id, std::move(changes), source("updateCarDocument"));
}

QCoro::Task<> VoitureRepository::deleteCarDocument(int id)
{
    return remove(kDocuments, id, source("deleteCarDocument"));
}

QCoro::Task<QJsonObject> VoitureRepository::addCarImage(QVariantMap image)
{
    return create(kImages, std::move(image), source("addCarImage"));
}

QCoro::Task<QJsonObject> VoitureRepository::updateCarImage(int id, QVariantMap changes)
{
    return update(kImages, id, std::move(changes), source("updateCarImage"));
}

QCoro::Task<> VoitureRepository::deleteCarImage(int id)
{
    return remove(kImages, id, source("deleteCarImage"));
}

QCoro::Task<std::optional<QString>> VoitureRepository::uploadFile(QString fileName, QByteArray bytes)
{
    co_return co_await RepositoryRequests::uploadFile(this, UploadFile::fromBytes(std::move(fileName), std::move(bytes)),
                                                      source("uploadFile"));
}

QCoro::Task<QJsonObject> VoitureRepository::create(QString resource, QVariantMap record, QString source)
{
    co_return co_await post<QJsonObject>(resource, QJsonObject::fromVariantMap(record), source);
}

QCoro::Task<QJsonObject> VoitureRepository::update(QString resource, int id, QVariantMap changes, QString source)
{
    co_return co_await patch<QJsonObject>(resource + QLatin1Char('/') + QString::number(id),
                                          QJsonObject::fromVariantMap(changes), {}, source);
}

QCoro::Task<> VoitureRepository::remove(QString resource, int id, QString source)
{
    co_await del<QJsonValue>(resource + QLatin1Char('/') + QString::number(id), source);
}
