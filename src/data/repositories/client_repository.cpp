#include "data/repositories/client_repository.h"

#include "data/repositories/repository_requests.h"

namespace {
const QString kClients = QStringLiteral("/api/clients");
const QString kDocuments = QStringLiteral("/api/client_documents");

QString source(const char *method)
{
    return QStringLiteral("ClientRepository.") + QLatin1String(method);
}

QString itemPath(const QString &collection, int id)
{
    return collection + QLatin1Char('/') + QString::number(id);
}
} // namespace

QCoro::Task<QJsonObject> ClientRepository::fetchClients(int page, QVariantMap &queryParameters)
{
    queryParameters.insert(QStringLiteral("page"), page);
    return requestClients(queryParameters);
}

QCoro::Task<QJsonObject> ClientRepository::fetchClients(int page, QVariantMap &&queryParameters)
{
    queryParameters.insert(QStringLiteral("page"), page);
    return requestClients(std::move(queryParameters));
}

QCoro::Task<QJsonObject> ClientRepository::requestClients(QVariantMap queryParameters)
{
    co_return co_await get<QJsonObject>(kClients, queryParameters, source("fetchClients"));
}

QCoro::Task<QJsonObject> ClientRepository::createClient(QVariantMap client)
{
    co_return co_await post<QJsonObject>(kClients, QJsonObject::fromVariantMap(client), source("createClient"));
}

QCoro::Task<QJsonObject> ClientRepository::updateClient(int id, QVariantMap changes)
{
    co_return co_await patch<QJsonObject>(itemPath(kClients, id), QJsonObject::fromVariantMap(changes), {},
                                          source("updateClient"));
}

QCoro::Task<> ClientRepository::deleteClient(int id)
{
    co_await del<QJsonValue>(itemPath(kClients, id), source("deleteClient"));
}

QCoro::Task<QJsonObject> ClientRepository::addClientDocument(QVariantMap document)
{
    co_return co_await post<QJsonObject>(kDocuments, QJsonObject::fromVariantMap(document), source("addClientDocument"));
}

QCoro::Task<QJsonObject> ClientRepository::updateClientDocument(int id, QVariantMap changes)
{
    co_return co_await patch<QJsonObject>(itemPath(kDocuments, id), QJsonObject::fromVariantMap(changes), {},
                                          source("updateClientDocument"));
}

QCoro::Task<> ClientRepository::deleteClientDocument(int id)
{
    co_await del<QJsonValue>(itemPath(kDocuments, id), source("deleteClientDocument"));
}

QCoro::Task<std::optional<QString>> ClientRepository::uploadFile(QString filePath, QString fileName,
                                                                 std::optional<QByteArray> bytes)
{
    UploadFile file;
    if (bytes) {
        file = UploadFile::fromBytes(fileName, std::move(*bytes));
    } else {
        // Streamed from disk: guarantee scans can be large.
        file = UploadFile::fromPath(filePath);
        file.fileName = fileName;
    }
    co_return co_await RepositoryRequests::uploadFile(this, std::move(file), source("uploadFile"));
}
