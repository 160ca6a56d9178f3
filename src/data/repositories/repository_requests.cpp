/*
 * Builds the paths, query texts and JSON bodies that repositories send, then runs the request
 * through the repository passed in. Filters flow from valueText to encodeComponent to
 * appendFilters; item requests join collection and id with itemPath before calling the
 * repository's verb. The coroutines take their texts and maps by value, so these live in the
 * coroutine frame, but hold the repository by reference or pointer, so it must outlive the
 * returned task. Failures found here end in raiseUnexpected, which logs and throws.
 */
#include "data/repositories/repository_requests.h"

#include "core/app_error.h"
#include "data/repositories/base_repository.h"
#include "core/utils/pagination_utils.h"

#include <QJsonObject>
#include <QUrl>

#include <cmath>

QString RepositoryRequests::encodeComponent(const QString &text)
{
    // The text is encoded as UTF-8 bytes, so the result is pure ASCII and Latin-1 loses nothing:
    // "é&b" becomes "%C3%A9%26b".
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
        // The size is checked before the cast because converting a double outside the qint64 range
        // is undefined; below 1e15 whole numbers are also exact. 12.0 becomes "12", while 12.5
        // goes on to the next line.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
            return QString::number(static_cast<qint64>(number));
        // 17 significant digits let a double be read back unchanged, at the price of texts such as
        // "0.10000000000000001" for 0.1.
        return QString::number(number, 'g', 17);
    }
    default:
        // Integers and strings come through here; a value with no text form, such as a list, gives
        // an empty string.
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

QString RepositoryRequests::itemPath(const QString &collection, int id)
{
    return collection + QLatin1Char('/') + QString::number(id);
}

QCoro::Task<QJsonObject> RepositoryRequests::fetchItem(BaseRepository &repository, QString collection, int id,
                                                       QString source)
{
    co_return co_await repository.get<QJsonObject>(itemPath(collection, id), {}, std::move(source));
}

QCoro::Task<QJsonObject> RepositoryRequests::createItem(BaseRepository &repository, QString collection,
                                                        QVariantMap record, QString source)
{
    co_return co_await repository.post<QJsonObject>(collection, QJsonObject::fromVariantMap(record), std::move(source));
}

QCoro::Task<QJsonObject> RepositoryRequests::updateItem(BaseRepository &repository, QString collection, int id,
                                                        QVariantMap changes, QString source)
{
    // The id goes into the path alone and the body holds just the given changes: id 7 patches
    // "<collection>/7".
    co_return co_await repository.patch<QJsonObject>(itemPath(collection, id), QJsonObject::fromVariantMap(changes), {},
                                                     std::move(source));
}

QCoro::Task<QJsonValue> RepositoryRequests::deleteItem(BaseRepository &repository, QString collection, int id,
                                                       QString source)
{
    co_return co_await repository.del<QJsonValue>(itemPath(collection, id), std::move(source));
}

QCoro::Task<std::optional<QString>> RepositoryRequests::uploadFile(BaseRepository *repository, UploadFile file,
                                                                   QString source)
{
    ApiClient *client = repository->apiClient();
    // Checked before the action is built, since the lambda calls the client without a test of its
    // own.
    if (!client)
        raiseUnexpected(source, QStringLiteral("no API client"));
    // Named before awaiting: GCC 12 destroys temporaries of an await operand twice.
    BaseRepository::Action action = [client, file] { return client->upload(QStringLiteral("/api/upload"), file); };
    const QJsonValue answer = co_await repository->handleError(std::move(action), source, BaseRepository::Expect::Object);
    const QJsonValue url = answer.toObject().value(QLatin1String("url"));
    // An answer with a missing or non-text "url" is reported as no value, not as an error; an
    // empty text would still be returned as the url.
    if (!url.isString())
        co_return std::nullopt;
    co_return url.toString();
}

QJsonArray RepositoryRequests::strictObjectMembers(const QJsonValue &body)
{
    // Kept out of the header so that the readMembers template can use it without including the
    // pagination helpers.
    return PaginationUtils::parseMembers(body, {.strict = true, .objectsOnly = true});
}

void RepositoryRequests::raiseUnexpected(const QString &source, const QString &failureText)
{
    // The log gets the bare failure text, the thrown message gets it behind the prefix. It must
    // not return: readRecord has no return value after its catch block.
    BaseRepository::logError(source, failureText);
    throw AppError(QString::fromUtf8(BaseRepository::UnexpectedPrefix) + failureText);
}
