#pragma once

#include "data/repositories/base_repository.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>

/// The agency's user accounts and their avatars.
class UserRepository : public BaseRepository
{
public:
    UserRepository() = default;

    /// The given query parameters with "page" set; without arguments, page 1 and nothing else.
    QCoro::Task<QJsonObject> fetchUsers(int page = 1, QVariantMap queryParameters = {});
    QCoro::Task<QJsonObject> createUser(QVariantMap user);
    QCoro::Task<QJsonObject> updateUser(int id, QVariantMap changes);
    QCoro::Task<> deleteUser(int id);
    QCoro::Task<std::optional<QString>> uploadAvatar(QString fileName, QByteArray bytes);
};
