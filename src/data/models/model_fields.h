#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

/// Small pieces shared by the models: optional values for QML, resource paths and JSON writing.
namespace ModelFields {

/// The held value, or an invalid QVariant (undefined in QML) when there is none.
template <class T>
[[nodiscard]] QVariant toVariant(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

template <class T>
[[nodiscard]] QVariantList toVariantList(const QList<T> &values)
{
    QVariantList result;
    result.reserve(values.size());
    for (const T &value : values)
        result.append(QVariant::fromValue(value));
    return result;
}

/// Each JSON object of the array under `key` read with T::fromJson; other elements are skipped,
/// and a value that is not an array gives an empty list.
template <class T>
[[nodiscard]] QList<T> readObjectList(const QJsonObject &json, const QString &key)
{
    QList<T> result;
    const QJsonValue value = json.value(key);
    if (!value.isArray())
        return result;
    for (const QJsonValue element : value.toArray()) {
        if (element.isObject())
            result.append(T::fromJson(element.toObject()));
    }
    return result;
}

/// The embedded record under `key` when it is a JSON object; a path, a number or null gives none.
template <class T>
[[nodiscard]] std::optional<T> readEmbedded(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isObject())
        return std::nullopt;
    return T::fromJson(value.toObject());
}

/// The record a QVariant holds when it holds exactly that type, else none.
template <class T>
[[nodiscard]] std::optional<T> fromVariant(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return value.value<T>();
}

/// The key of a two-key fallback: `first` unless it is missing or null there.
[[nodiscard]] QString presentKey(const QJsonObject &json, const QString &first, const QString &second);

/// "/api/" + resource + "/" + id.
[[nodiscard]] QString resourcePath(const QString &resource, int id);

void insertIfSet(QJsonObject &json, const QString &key, const std::optional<int> &value);
void insertIfSet(QJsonObject &json, const QString &key, const std::optional<double> &value);
void insertIfSet(QJsonObject &json, const QString &key, const std::optional<QString> &value);
void insertIfSet(QJsonObject &json, const QString &key, const std::optional<QStringList> &value);
/// The full ISO-8601 date-time text.
void insertIfSet(QJsonObject &json, const QString &key, const std::optional<QDateTime> &value);
/// The date part of the ISO-8601 text only.
void insertDateOnlyIfSet(QJsonObject &json, const QString &key, const std::optional<QDateTime> &value);
/// The resource path of a related record, when its id is known.
void insertRelationIfSet(QJsonObject &json, const QString &key, const QString &resource,
                         const std::optional<int> &id);

/// JSON null when there is no value.
[[nodiscard]] QJsonValue orNull(const std::optional<QString> &value);
[[nodiscard]] QJsonValue orNull(const std::optional<double> &value);

} // namespace ModelFields
