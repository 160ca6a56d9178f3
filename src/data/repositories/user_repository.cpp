/*
 * Manages user accounts on one collection path: the list goes through the inherited get, and the
 * record changes, deletions and avatar uploads go through RepositoryRequests with this repository
 * as the sender.
 */
#include "data/repositories/user_repository.h"

#include "data/repositories/repository_requests.h"

namespace {
const QString kUsers = QStringLiteral("/api/users");
} // namespace

QCoro::Task<QJsonObject> UserRepository::fetchUsers(int page, QVariantMap queryParameters)
{
    // A "page" already in the map is overwritten by the argument; the map is a copy, so the
    // caller's stays as it was.
    queryParameters.insert(QStringLiteral("page"), page);
    co_return co_await get<QJsonObject>(kUsers, queryParameters, QStringLiteral("UserRepository.fetchUsers"));
}

QCoro::Task<QJsonObject> UserRepository::createUser(QVariantMap user)
{
    return RepositoryRequests::createItem(*this, kUsers, std::move(user), QStringLiteral("UserRepository.createUser"));
}

QCoro::Task<QJsonObject> UserRepository::updateUser(int id, QVariantMap changes)
{
    return RepositoryRequests::updateItem(*this, kUsers, id, std::move(changes),
                                          QStringLiteral("UserRepository.updateUser"));
}

QCoro::Task<> UserRepository::deleteUser(int id)
{
    // The answer is dropped, but the await still lets a failed request reach the caller as an
    // exception.
    co_await RepositoryRequests::deleteItem(*this, kUsers, id, QStringLiteral("UserRepository.deleteUser"));
}

QCoro::Task<std::optional<QString>> UserRepository::uploadAvatar(QString fileName, QByteArray bytes)
{
    // Yields the address of the stored file; no user record is touched by this call.
    co_return co_await RepositoryRequests::uploadFile(this, UploadFile::fromBytes(std::move(fileName), std::move(bytes)),
                                                      QStringLiteral("UserRepository.uploadAvatar"));
}
