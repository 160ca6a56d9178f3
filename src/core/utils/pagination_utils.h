#pragma once

#include <QJsonArray>
#include <QJsonValue>

/// Reading the total and the items of a collection answer, whichever form the server used.
class PaginationUtils
{
public:
    PaginationUtils() = delete;

    /// The first present (non-null) value among "hydra:totalItems", "totalItems" and "count":
    /// an integer as it is, a text of decimal digits as that number (0 for any other text, one with
    /// a blank or a decimal point included), a real cut toward zero, anything else 0. 0 when the body
    /// is not an object or holds none of the keys. Values beyond the int range are clamped.
    [[nodiscard]] static int parseTotalItems(const QJsonValue &body);

    /// The items under "hydra:member", else under "member"; empty when the body is not an object,
    /// holds neither key, or the value found is not a list.
    [[nodiscard]] static QJsonArray parseMembers(const QJsonValue &body);
};
