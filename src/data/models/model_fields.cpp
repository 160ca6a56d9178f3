/*
 * Holds the non-template helpers with which the models write JSON. The insertIfSet overloads share
 * one rule, that an empty optional leaves the object untouched, and differ in how they encode the
 * value. Relations go through resourcePath, and orNull serves callers that want the key present
 * with a null.
 */
#include "data/models/model_fields.h"

#include "core/utils/iso_date.h"

namespace ModelFields {

QString presentKey(const QJsonObject &json, const QString &first, const QString &second)
{
    const QJsonValue value = json.value(first);
    // An empty string, 0 or false still counts as present. The second key is returned without
    // checking that it exists.
    return (value.isNull() || value.isUndefined()) ? second : first;
}

QString resourcePath(const QString &resource, int id)
{
    return QStringLiteral("/api/%1/%2").arg(resource).arg(id);
}

void insertIfSet(QJsonObject &json, const QString &key, const std::optional<int> &value)
{
    if (value)
        json.insert(key, *value);
}

void insertIfSet(QJsonObject &json, const QString &key, const std::optional<double> &value)
{
    if (value)
        json.insert(key, *value);
}

void insertIfSet(QJsonObject &json, const QString &key, const std::optional<QString> &value)
{
    if (value)
        json.insert(key, *value);
}

void insertIfSet(QJsonObject &json, const QString &key, const std::optional<QStringList> &value)
{
    // An empty but set list is written as [].
    if (value)
        json.insert(key, QJsonArray::fromStringList(*value));
}

void insertIfSet(QJsonObject &json, const QString &key, const std::optional<QDateTime> &value)
{
    // JSON has no date type, so the date goes out as text.
    if (value)
        json.insert(key, IsoDate::toIsoString(*value));
}

void insertDateOnlyIfSet(QJsonObject &json, const QString &key, const std::optional<QDateTime> &value)
{
    if (value)
        json.insert(key, IsoDate::toIsoDate(*value));
}

void insertRelationIfSet(QJsonObject &json, const QString &key, const QString &resource,
                         const std::optional<int> &id)
{
    if (id)
        json.insert(key, resourcePath(resource, *id));
}

QJsonValue orNull(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue orNull(const std::optional<double> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace ModelFields
