/*
 * Reads the company configuration collection and uploads a logo file, both through the inherited
 * request handling.
 */
#include "data/repositories/settings_repository.h"

#include "data/repositories/repository_requests.h"

QCoro::Task<QJsonObject> SettingsRepository::fetchConfig()
{
    co_return co_await get<QJsonObject>(QStringLiteral("/api/societe_configs"), {},
                                        QStringLiteral("SettingsRepository.fetchConfig"));
}

QCoro::Task<std::optional<QString>> SettingsRepository::uploadLogo(QString fileName, QByteArray bytes)
{
    // This just stores the file and returns its address, or nothing when the answer has none; no
    // configuration is changed.
    co_return co_await RepositoryRequests::uploadFile(this, UploadFile::fromBytes(std::move(fileName), std::move(bytes)),
                                                      QStringLiteral("SettingsRepository.uploadLogo"));
}
