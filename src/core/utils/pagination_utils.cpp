/*
 * Reads the total and the member list from a collection answer whose key names vary. Both readers
 * try their keys in a fixed order and stop at the first that counts as present. A total that
 * cannot be read becomes 0, while a bad member list gives an empty array or a JsonTypeError, as
 * the caller's rule says.
 */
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
    // With no key present, `total` is Undefined, which the lenient reader turns into none.
    const std::optional<qint64> number = JsonReaders::toLenientWholeNumber(total);
    if (!number)
        return 0;
    // Clamped while still 64 bits wide, so 3000000000 gives 2147483647 instead of wrapping in the
    // cast.
    return static_cast<int>(std::clamp<qint64>(*number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QJsonArray PaginationUtils::parseMembers(const QJsonValue &body, const MembersRule &rule)
{
    QJsonArray members;
    if (body.isArray() && rule.plainList) {
        members = body.toArray();
    } else if (body.isObject()) {
        const QJsonObject object = body.toObject();
        std::initializer_list<QLatin1String> keys{QLatin1String("hydra:member"), QLatin1String("member"),
                                                  QLatin1String("data")};
        for (const QLatin1String key : keys) {
            // "data" is the last key, so leaving the loop here skips nothing else.
            if (key == QLatin1String("data") && !rule.dataKey)
                break;
            const auto found = object.constFind(key);
            // Only a key that is there counts: a QJsonValue made by default is null, not absent.
            if (found == object.constEnd() || (found->isNull() && !rule.nullIsPresent))
                continue;
            // A value that is not a list ends the search: a text under "hydra:member" is not
            // passed over for a good list under "member".
            if (!found->isArray()) {
                if (rule.strict)
                    throw JsonTypeError(key, QStringLiteral("a list"));
                return {};
            }
            members = found->toArray();
            break;
        }
    }
    // Checked for a plain list body too; an empty list passes.
    if (rule.objectsOnly) {
        for (const QJsonValue &member : std::as_const(members)) {
            if (!member.isObject())
                throw JsonTypeError(QStringLiteral("member"), QStringLiteral("a list of objects"));
        }
    }
    return members;
}
