#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

/// Date texts with a date pattern and a locale, US English unless a screen asks for French.
///
/// Patterns use the usual date-pattern letters: y (year), M/L (month; MMM and MMMM give names),
/// d (day), E (weekday name: E to EEE abbreviated, EEEE full), H (0-23), h (1-12, used with a),
/// a (AM/PM),
/// m, s, SSS (milliseconds); text in single quotes is literal ('' is a quote); any other character
/// is copied as it is. "dd MMM yyyy HH:mm" gives "05 Mar 2024 14:30" in US English.
/// A date-time is written on the clock it holds: a UTC value shows its UTC date and time.
namespace DateFormat {

[[nodiscard]] QLocale defaultLocale();
[[nodiscard]] QLocale french();

/// An invalid value gives an empty text.
[[nodiscard]] QString format(const QDateTime &dateTime, const QString &pattern, const QLocale &locale = defaultLocale());
[[nodiscard]] QString format(const QDate &date, const QString &pattern, const QLocale &locale = defaultLocale());

/// The interface locale of a language code: "ar" gives Moroccan Arabic, anything else French.
[[nodiscard]] QLocale forLanguage(const QString &language);

/// The twelve month names, January first, as they stand alone (a calendar's title).
[[nodiscard]] QStringList monthNames(const QLocale &locale);
/// Short weekday names, Monday first.
[[nodiscard]] QStringList weekdayNames(const QLocale &locale);

/// The same pattern in Qt's own date-format notation (literals quoted).
[[nodiscard]] QString toQtPattern(const QString &pattern);

} // namespace DateFormat
