#pragma once

#include "data/repositories/base_repository.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>

/// Cars with their maintenance records, documents and images, and the files they refer to.
class VoitureRepository : public BaseRepository
{
public:
    VoitureRepository() = default;

    /// Sets "page" in the caller's map, then asks for the cars with the map as query parameters.
    QCoro::Task<QJsonObject> fetchCars(QVariantMap &queryParameters, int page = 1);
    QCoro::Task<QJsonObject> fetchCars(QVariantMap &&queryParameters = {}, int page = 1);
    QCoro::Task<QJsonObject> fetchCar(int id);
    QCoro::Task<QJsonObject> createCar(QVariantMap car);
    QCoro::Task<QJsonObject> updateCar(int id, QVariantMap changes);
    QCoro::Task<> deleteCar(int id);

    QCoro::Task<QJsonObject> addMaintenance(QVariantMap maintenance);
    QCoro::Task<QJsonObject> updateMaintenance(int id, QVariantMap changes);
    QCoro::Task<> deleteMaintenance(int id);

    QCoro::Task<QJsonObject> addCarDocument(QVariantMap document);
    QCoro::Task<QJsonObject> updateCarDocument(int id, QVariantMap changes);
    QCoro::Task<> deleteCarDocument(int id);

    QCoro::Task<QJsonObject> addCarImage(QVariantMap image);
    QCoro::Task<QJsonObject> updateCarImage(int id, QVariantMap changes);
    QCoro::Task<> deleteCarImage(int id);

    QCoro::Task<std::optional<QString>> uploadFile(QString fileName, QByteArray bytes);

private:
    QCoro::Task<QJsonObject> requestCars(QVariantMap queryParameters);
};
