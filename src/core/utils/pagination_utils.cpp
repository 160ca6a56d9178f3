#include "core/utils/pagination_utils.h"

#include "core/utils/json_readers.h"

#include <QJsonObject>
#include <algorithm>
#include <limits>

namespace {

QJsonValue firstPresent(const QJsonObject &object, std::initializer_list<QLatin1String> keys)
{
    for (const QLatin1String key : keys) {
        const QJsonValue value = object.value(key);
        if (!value.isNull() && !value.isUndefined())
            return value;
    }
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace

int PaginationUtils::parseTotalItems(const QJsonValue &body)
{
    if (!body.isObject())
        return 0;
    const QJsonValue total = firstPresent(
        body.toObject(), {QLatin1String("hydra:totalItems"), QLatin1String("totalItems"), QLatin1String("count")});
    const std::optional<qint64> number = JsonReaders::toLenientWholeNumber(total);
    if (!number)
        return 0;
    return static_cast<int>(std::clamp<qint64>(*number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QJsonArray PaginationUtils::parseMembers(const QJsonValue &body)
{
    if (!body.isObject())
        return {};
    const QJsonValue members
        = firstPresent(body.toObject(), {QLatin1String("hydra:member"), QLatin1String("member")});
    return members.toArray();
}
