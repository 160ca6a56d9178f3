/*
 * Turns client and client-document operations into HTTP requests on two endpoints. The list goes
 * through the inherited get, while single-item reads, writes and uploads are handed to
 * RepositoryRequests with this repository as the sender. A failed request reaches the caller as an
 * AppError when the task is awaited.
 */
#include "data/repositories/client_repository.h"

#include "data/repositories/repository_requests.h"

namespace {
const QString kClients = QStringLiteral("/api/clients");
const QString kDocuments = QStringLiteral("/api/client_documents");

QString source(const char *method)
{
    return QStringLiteral("ClientRepository.") + QLatin1String(method);
}
} // namespace

QCoro::Task<QJsonObject> ClientRepository::fetchClients(int page, QVariantMap &queryParameters)
{
    // insert replaces a "page" already in the map, so a caller holding page 1 who asks for page 2
    // sees 2 in its own map afterwards.
    queryParameters.insert(QStringLiteral("page"), page);
    return requestClients(queryParameters);
}

// Not a coroutine itself: the default argument is a temporary that dies with the calling
// expression, so the map is moved into requestClients before anything can suspend.
QCoro::Task<QJsonObject> ClientRepository::fetchClients(int page, QVariantMap &&queryParameters)
{
    queryParameters.insert(QStringLiteral("page"), page);
    return requestClients(std::move(queryParameters));
}

// Takes the map by value so that the coroutine frame owns it while the request is pending.
QCoro::Task<QJsonObject> ClientRepository::requestClients(QVariantMap queryParameters)
{
    co_return co_await get<QJsonObject>(kClients, queryParameters, source("fetchClients"));
}

QCoro::Task<QJsonObject> ClientRepository::fetchClient(int id)
{
    return RepositoryRequests::fetchItem(*this, kClients, id, source("fetchClient"));
}

QCoro::Task<QJsonObject> ClientRepository::createClient(QVariantMap client)
{
    return RepositoryRequests::createItem(*this, kClients, std::move(client), source("createClient"));
}

QCoro::Task<QJsonObject> ClientRepository::updateClient(int id, QVariantMap changes)
{
    return RepositoryRequests::updateItem(*this, kClients, id, std::move(changes), source("updateClient"));
}

QCoro::Task<> ClientRepository::deleteClient(int id)
{
    co_await RepositoryRequests::deleteItem(*this, kClients, id, source("deleteClient"));
}

QCoro::Task<QJsonObject> ClientRepository::addClientDocument(QVariantMap document)
{
    return RepositoryRequests::createItem(*this, kDocuments, std::move(document), source("addClientDocument"));
}

QCoro::Task<QJsonObject> ClientRepository::updateClientDocument(int id, QVariantMap changes)
{
    return RepositoryRequests::updateItem(*this, kDocuments, id, std::move(changes), source("updateClientDocument"));
}

QCoro::Task<> ClientRepository::deleteClientDocument(int id)
{
    co_await RepositoryRequests::deleteItem(*this, kDocuments, id, source("deleteClientDocument"));
}

QCoro::Task<std::optional<QString>> ClientRepository::uploadFile(QString filePath, QString fileName,
                                                                 std::optional<QByteArray> bytes)
{
    UploadFile file;
    // Bytes that are present but empty still take this branch; filePath is then ignored.
    if (bytes) {
        file = UploadFile::fromBytes(fileName, std::move(*bytes));
    } else {
        // Streamed from disk: guarantee scans can be large.
        file = UploadFile::fromPath(filePath);
        // Set after fromPath so that the caller's name is the one sent.
        file.fileName = fileName;
    }
    co_return co_await RepositoryRequests::uploadFile(this, std::move(file), source("uploadFile"));
}
