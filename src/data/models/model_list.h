#pragma once

#include "core/utils/json_readers.h"
#include "core/utils/pagination_utils.h"

#include <QJsonValue>
#include <QList>

/// Records read from a collection's members. A member that is not an object, or that its model
/// cannot read, makes the whole page unreadable (JsonTypeError).
template <class T>
[[nodiscard]] QList<T> parseMembers(const QJsonArray &members)
{
    QList<T> records;
    records.reserve(members.size());
    for (const QJsonValue member : members) {
        if (!member.isObject())
            throw JsonTypeError(QStringLiteral("member"), QStringLiteral("an object"));
        records.append(T::fromJson(member.toObject()));
    }
    return records;
}

/// The records of one page of a collection ("hydra:member", else "member").
template <class T>
[[nodiscard]] QList<T> parseMembers(const QJsonValue &body)
{
    return parseMembers<T>(PaginationUtils::parseMembers(body));
}
