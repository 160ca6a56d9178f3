#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

/// The lenient ISO-8601 reader and the ISO-8601 writer used for every date the server sends or gets.
namespace IsoDate {

/// Reads "[±]YYYY[YY]-MM-DD" (the "-" optional), then optionally "T" or a space and a time
/// "HH[:mm[:ss[.fraction]]]" (":" optional, "," also starts the fraction), then optionally a zone
/// ("Z", "z" or ±HH[[:]mm], one space allowed before it). A zone gives a UTC time, no zone a local
/// time. Anything else, an impossible calendar date or time included, gives none; never throws.
/// The fraction is kept to the millisecond (further digits are dropped).
[[nodiscard]] std::optional<QDateTime> parse(const QString &text);

/// A text-form date: null or missing gives none, any other value is read in its text form.
[[nodiscard]] std::optional<QDateTime> fromTextForm(const QJsonValue &value);
[[nodiscard]] std::optional<QDateTime> readTextForm(const QJsonObject &object, const QString &key);

/// A strict-text date: null or missing gives none, a JSON text is read leniently, any other
/// type throws JsonTypeError. `key` only names the field in the error.
[[nodiscard]] std::optional<QDateTime> fromStrictText(const QJsonValue &value, const QString &key = QString());
[[nodiscard]] std::optional<QDateTime> readStrictText(const QJsonObject &object, const QString &key);

/// "yyyy-MM-ddTHH:mm:ss.mmm", then the three microsecond digits when `microseconds` (0-999) is not
/// zero, then "Z" for a UTC time; a local time carries no zone. A time in another zone or at a fixed
/// offset is written in UTC. Years outside 0-9999 are written with a sign and six digits.
/// An invalid date-time gives an empty text.
[[nodiscard]] QString toIsoString(const QDateTime &dateTime, int microseconds = 0);

/// The date part of toIsoString (before "T"), on the calendar date the value holds.
[[nodiscard]] QString toIsoDate(const QDateTime &dateTime);
[[nodiscard]] QString toIsoDate(const QDate &date);

} // namespace IsoDate
