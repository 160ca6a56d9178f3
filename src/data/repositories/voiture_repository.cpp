/*
 * Sends the requests for cars and for their maintenance records, documents and images, which live
 * in four separate collections. Writes follow one pattern: a method picks the collection and a log
 * name, and RepositoryRequests sends the record through this repository. The car list is the
 * exception, with two entry points that set the page and then share requestCars. Add and update
 * methods return the helper's task as it is, whereas the delete methods await it in order to
 * discard the answer.
 */
#include "data/repositories/voiture_repository.h"

#include "data/repositories/repository_requests.h"

namespace {
const QString kVoitures = QStringLiteral("/api/voitures");
const QString kMaintenances = QStringLiteral("/api/voiture_maintenances");
const QString kDocuments = QStringLiteral("/api/voiture_documents");
const QString kImages = QStringLiteral("/api/voiture_images");

// Builds the log name of a call, so source("fetchCar") gives "VoitureRepository.fetchCar". The
// argument is read as Latin-1, which suits plain method names.
QString source(const char *method)
{
    return QStringLiteral("VoitureRepository.") + QLatin1String(method);
}
} // namespace

// Not a coroutine, which matters for the reference parameter: the map is changed before the call
// returns, and requestCars receives its own copy, so the caller's map may go away while the
// request runs.
QCoro::Task<QJsonObject> VoitureRepository::fetchCars(QVariantMap &queryParameters, int page)
{
    // The caller's map keeps the page it was last asked for.
    queryParameters.insert(QStringLiteral("page"), page);
    return requestCars(queryParameters);
}

QCoro::Task<QJsonObject> VoitureRepository::fetchCars(QVariantMap &&queryParameters, int page)
{
    queryParameters.insert(QStringLiteral("page"), page);
    // A named rvalue reference counts as an lvalue, so without the move the map would be copied.
    return requestCars(std::move(queryParameters));
}

QCoro::Task<QJsonObject> VoitureRepository::requestCars(QVariantMap queryParameters)
{
    // Both overloads are logged under the public name "fetchCars".
    co_return co_await get<QJsonObject>(kVoitures, queryParameters, source("fetchCars"));
}

QCoro::Task<QJsonObject> VoitureRepository::fetchCar(int id)
{
    return RepositoryRequests::fetchItem(*this, kVoitures, id, source("fetchCar"));
}

QCoro::Task<QJsonObject> VoitureRepository::createCar(QVariantMap car)
{
    return RepositoryRequests::createItem(*this, kVoitures, std::move(car), source("createCar"));
}

QCoro::Task<QJsonObject> VoitureRepository::updateCar(int id, QVariantMap changes)
{
    return RepositoryRequests::updateItem(*this, kVoitures, id, std::move(changes), source("updateCar"));
}

QCoro::Task<> VoitureRepository::deleteCar(int id)
{
    co_await RepositoryRequests::deleteItem(*this, kVoitures, id, source("deleteCar"));
}

QCoro::Task<QJsonObject> VoitureRepository::addMaintenance(QVariantMap maintenance)
{
    // No car id is added to the path or the record here; the map is sent as the caller filled it,
    // and the same holds for documents and images.
    return RepositoryRequests::createItem(*this, kMaintenances, std::move(maintenance), source("addMaintenance"));
}

QCoro::Task<QJsonObject> VoitureRepository::updateMaintenance(int id, QVariantMap changes)
{
    return RepositoryRequests::updateItem(*this, kMaintenances, id, std::move(changes), source("updateMaintenance"));
}

QCoro::Task<> VoitureRepository::deleteMaintenance(int id)
{
    // The id is that of the maintenance record, not of the car.
    co_await RepositoryRequests::deleteItem(*this, kMaintenances, id, source("deleteMaintenance"));
}

QCoro::Task<QJsonObject> VoitureRepository::addCarDocument(QVariantMap document)
{
    return RepositoryRequests::createItem(*this, kDocuments, std::move(document), source("addCarDocument"));
}

QCoro::Task<QJsonObject> VoitureRepository::updateCarDocument(int id, QVariantMap changes)
{
    return RepositoryRequests::updateItem(*this, kDocuments, id, std::move(changes), source("updateCarDocument"));
}

QCoro::Task<> VoitureRepository::deleteCarDocument(int id)
{
    co_await RepositoryRequests::deleteItem(*this, kDocuments, id, source("deleteCarDocument"));
}

QCoro::Task<QJsonObject> VoitureRepository::addCarImage(QVariantMap image)
{
    return RepositoryRequests::createItem(*this, kImages, std::move(image), source("addCarImage"));
}

QCoro::Task<QJsonObject> VoitureRepository::updateCarImage(int id, QVariantMap changes)
{
    return RepositoryRequests::updateItem(*this, kImages, id, std::move(changes), source("updateCarImage"));
}

QCoro::Task<> VoitureRepository::deleteCarImage(int id)
{
    co_await RepositoryRequests::deleteItem(*this, kImages, id, source("deleteCarImage"));
}

QCoro::Task<std::optional<QString>> VoitureRepository::uploadFile(QString fileName, QByteArray bytes)
{
    // The helper must be named with its class, as the plain name would find this method. The file
    // is stored without creating a document or image record.
    co_return co_await RepositoryRequests::uploadFile(this, UploadFile::fromBytes(std::move(fileName), std::move(bytes)),
                                                      source("uploadFile"));
}
