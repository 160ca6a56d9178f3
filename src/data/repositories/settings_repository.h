#pragma once

#include "data/repositories/base_repository.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

/// The company configuration (read only here) and its logo upload.
class SettingsRepository : public BaseRepository
{
public:
    SettingsRepository() = default;

    /// The configurations collection; its first member is the company's.
    QCoro::Task<QJsonObject> fetchConfig();
    QCoro::Task<std::optional<QString>> uploadLogo(QString fileName, QByteArray bytes);
};
