#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

/// A JSON value of the wrong type for the field being read; the whole record is then unreadable.
class JsonTypeError : public std::exception
{
public:
    JsonTypeError(QString key, QString expected);
    [[nodiscard]] const QString &key() const noexcept { return _key; }
    [[nodiscard]] const QString &expected() const noexcept { return _expected; }
    [[nodiscard]] QString message() const;
    [[nodiscard]] const char *what() const noexcept override { return _utf8.constData(); }

private:
    QString _key;
    QString _expected;
    QByteArray _utf8;
};

/// Typed readers of JSON fields: missing or null gives no value, a wrong JSON type throws JsonTypeError.
///
/// Qt's JSON model keeps a number with no fractional part as an integer (5.0 and 5 read alike),
/// so "whole number" here means a JSON number with no fractional part that fits in an int.
namespace JsonReaders {

[[nodiscard]] std::optional<int> readInt(const QJsonObject &object, const QString &key);
[[nodiscard]] std::optional<double> readReal(const QJsonObject &object, const QString &key);
[[nodiscard]] std::optional<QString> readText(const QJsonObject &object, const QString &key);
[[nodiscard]] std::optional<bool> readBool(const QJsonObject &object, const QString &key);
/// A JSON array whose elements are all strings.
[[nodiscard]] std::optional<QStringList> readTextList(const QJsonObject &object, const QString &key);
/// A JSON array whose elements are each taken in their text form.
[[nodiscard]] std::optional<QStringList> readTextFormList(const QJsonObject &object, const QString &key);
/// Any non-null value in its text form.
[[nodiscard]] std::optional<QString> readTextForm(const QJsonObject &object, const QString &key);

/// A decimal amount sent as a JSON number or as a decimal text ("500.00", blanks around allowed);
/// a text that is not a number, or any other type, throws.
[[nodiscard]] std::optional<double> readDecimal(const QJsonObject &object, const QString &key);

/// Lenient whole number: an integer unchanged, a text of decimal digits (optional sign, no blanks)
/// as that number (none when it does not fit in 64 bits), a real cut toward zero (saturating at the
/// 64-bit range); anything else gives none.
[[nodiscard]] std::optional<qint64> toLenientWholeNumber(const QJsonValue &value);
[[nodiscard]] std::optional<qint64> readLenientWholeNumber(const QJsonObject &object, const QString &key);

/// Id of a related record: a whole number is the id, an object gives its "id" (a whole number or
/// null, else JsonTypeError), a resource path "/api/<resource>/<digits>" gives the digits;
/// anything else gives none. `key` only names the field in the error.
[[nodiscard]] std::optional<int> extractId(const QJsonValue &value, const QString &key = QString());
[[nodiscard]] std::optional<int> readRelatedId(const QJsonObject &object, const QString &key);
/// The digits of a resource path "/api/<resource>/<digits>", or none.
[[nodiscard]] std::optional<int> idFromResourcePath(const QString &path);

/// "nom" + " " + "prenom" of an author object, each empty when missing, trimmed; none for a non-object.
[[nodiscard]] std::optional<QString> authorName(const QJsonValue &value);
[[nodiscard]] std::optional<QString> readAuthorName(const QJsonObject &object, const QString &key);

/// The text form of a JSON value: a string as it is, a number by the number-text rule (integers
/// without a decimal point), "true"/"false", "null", arrays and objects as compact JSON.
[[nodiscard]] QString jsonValueToText(const QJsonValue &value);

/// Whether a JSON value is a number with no fractional part.
[[nodiscard]] bool isWholeNumber(const QJsonValue &value);

} // namespace JsonReaders
