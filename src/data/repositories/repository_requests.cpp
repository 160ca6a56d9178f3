#include "data/repositories/repository_requests.h"

#include "core/app_error.h"
#include "data/repositories/base_repository.h"
#include "core/utils/json_readers.h"

#include <QJsonObject>
#include <QUrl>

#include <cmath>

QString RepositoryRequests::encodeComponent(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()")));
}

QString RepositoryRequests::valueText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', 17);
    }
    default:
        return value.toString();
    }
}

QString RepositoryRequests::appendFilters(QString path, const QueryFilters &filters)
{
    for (const auto &[key, value] : filters)
        path += QLatin1Char('&') + key + QLatin1Char('=') + encodeComponent(valueText(value));
    return path;
}

QueryFilters RepositoryRequests::fromMap(const QVariantMap &map)
{
    QueryFilters filters;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        filters.append({it.key(), it.value()});
    return filters;
}

QCoro::Task<std::optional<QString>> RepositoryRequests::uploadFile(BaseRepository *repository, UploadFile file,
                                                                   QString source)
{
    ApiClient *client = repository->apiClient();
    if (!client)
        raiseUnexpected(source, QStringLiteral("no API client"));
    // Named before awaiting: GCC 12 destroys temporaries of an await operand twice.
    BaseRepository::Action action = [client, file] { return client->upload(QStringLiteral("/api/upload"), file); };
    const QJsonValue answer = co_await repository->handleError(std::move(action), source, BaseRepository::Expect::Object);
    const QJsonValue url = answer.toObject().value(QLatin1String("url"));
    if (!url.isString())
        co_return std::nullopt;
    co_return url.toString();
}

QJsonArray RepositoryRequests::objectMembers(const QJsonValue &body)
{
    const QJsonObject object = body.toObject();
    QJsonValue members;
    QString key;
    for (const char *candidate : {"hydra:member", "member"}) {
        const QJsonValue value = object.value(QLatin1String(candidate));
        if (!value.isUndefined() && !value.isNull()) {
            members = value;
            key = QLatin1String(candidate);
            break;
        }
    }
    if (members.isUndefined())
        return {};
    if (!members.isArray())
        throw JsonTypeError(key, QStringLiteral("a list"));
    const QJsonArray items = members.toArray();
    for (const QJsonValue &item : items) {
        if (!item.isObject())
            throw JsonTypeError(key, QStringLiteral("a list of objects"));
    }
    return items;
}

void RepositoryRequests::raiseUnexpected(const QString &source, const QString &failureText)
{
    BaseRepository::logError(source, failureText);
    throw AppError(QString::fromUtf8(BaseRepository::UnexpectedPrefix) + failureText);
}
