#pragma once

#include <QJsonArray>
#include <QJsonValue>

/// How a caller reads the members of a collection answer. The default is the lenient reading:
/// "hydra:member", else "member" (a key holding null counts as absent), no members otherwise.
struct MembersRule
{
    /// A body that is itself a JSON list is the members (endpoints that answer a plain list).
    bool plainList = false;
    /// "data" is looked at after "hydra:member" and "member".
    bool dataKey = false;
    /// A key holding null is found like any other value (and, not being a list, fails when strict).
    bool nullIsPresent = false;
    /// The value found is not a list: JsonTypeError when strict, no members otherwise.
    bool strict = false;
    /// Every member must be a JSON object, else JsonTypeError.
    bool objectsOnly = false;
};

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

    /// The one reader of a collection's members, by `rule` (see MembersRule). By default: the items
    /// under "hydra:member", else under "member"; empty when the body is not an object, holds
    /// neither key, or the value found is not a list.
    [[nodiscard]] static QJsonArray parseMembers(const QJsonValue &body, const MembersRule &rule = {});
};
