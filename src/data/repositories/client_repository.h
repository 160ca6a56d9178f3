#pragma once

#include "data/repositories/base_repository.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>

/// Clients and their documents, and the files those documents refer to.
class ClientRepository : public BaseRepository
{
public:
    ClientRepository() = default;

    /// Sets "page" in the caller's map, then asks for the clients with the map as query parameters.
    QCoro::Task<QJsonObject> fetchClients(int page, QVariantMap &queryParameters);
    QCoro::Task<QJsonObject> fetchClients(int page = 1, QVariantMap &&queryParameters = {});
    /// One client by id: GET "/api/clients/{id}".
    QCoro::Task<QJsonObject> fetchClient(int id);
    QCoro::Task<QJsonObject> createClient(QVariantMap client);
    QCoro::Task<QJsonObject> updateClient(int id, QVariantMap changes);
    QCoro::Task<> deleteClient(int id);

    QCoro::Task<QJsonObject> addClientDocument(QVariantMap document);
    QCoro::Task<QJsonObject> updateClientDocument(int id, QVariantMap changes);
    QCoro::Task<> deleteClientDocument(int id);

    /// Sends `bytes` under `fileName`; without bytes the file at `filePath` is streamed under `fileName`.
    QCoro::Task<std::optional<QString>> uploadFile(QString filePath, QString fileName,
                                                   std::optional<QByteArray> bytes = std::nullopt);

private:
    QCoro::Task<QJsonObject> requestClients(QVariantMap queryParameters);
};
