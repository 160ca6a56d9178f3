/*
 * Turns JSON values into typed C++ values. Most readers that take an object and a key give none
 * for a null or missing field and throw JsonTypeError, naming the key, for a wrong type; the
 * lenient ones give none for a misfit as well. Whole numbers pass through wholeValue, which keeps
 * 64-bit integers exact, and text forms through jsonValueToText. NumberFormat reads decimal texts
 * and writes reals.
 */
#include "core/utils/json_readers.h"

#include "core/utils/number_format.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <cmath>
#include <limits>

// message() reads _key and _expected, and members are initialised in the order of their
// declaration, so both must be declared before _utf8.
JsonTypeError::JsonTypeError(QString key, QString expected)
    : _key(std::move(key)), _expected(std::move(expected)), _utf8(message().toUtf8())
{
}

QString JsonTypeError::message() const
{
    return QStringLiteral("JSON field \"%1\": expected %2").arg(_key, _expected);
}

namespace JsonReaders {

namespace {

// QJsonObject::value gives Undefined for a missing key, so a missing field and an explicit null
// are treated alike.
bool isAbsent(const QJsonValue &value)
{
    return value.isNull() || value.isUndefined();
}

// Exact for integers Qt parsed as such; otherwise only reals with no fractional part.
std::optional<qint64> wholeValue(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const QCborValue cbor = QCborValue::fromJsonValue(value);
    if (cbor.isInteger())
        return cbor.toInteger();
    const double d = value.toDouble();
    // 2^63 is exactly representable, so the bounds check is exact.
    if (!std::isfinite(d) || std::trunc(d) != d || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(d);
}

// Throws for a fraction such as 2.5 and also for a whole number outside int, such as 3000000000.
std::optional<int> toInt(const QJsonValue &value, const QString &key)
{
    const auto whole = wholeValue(value);
    if (!whole || *whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
        throw JsonTypeError(key, QStringLiteral("a whole number"));
    return static_cast<int>(*whole);
}

} // namespace

// Looks only at the fraction, not at the size: 1e300 passes although no 64-bit integer can hold
// it.
bool isWholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    return std::isfinite(d) && std::trunc(d) == d;
}

std::optional<int> readInt(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    return toInt(value, key);
}

std::optional<double> readReal(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isDouble())
        throw JsonTypeError(key, QStringLiteral("a number"));
    return value.toDouble();
}

std::optional<QString> readText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isString())
        throw JsonTypeError(key, QStringLiteral("a text"));
    return value.toString();
}

std::optional<bool> readBool(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isBool())
        throw JsonTypeError(key, QStringLiteral("a boolean"));
    return value.toBool();
}

// One element that is not a text, null included, makes the whole list throw. An empty array gives
// an empty list, which differs from the none of a missing field.
std::optional<QStringList> readTextList(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isArray())
        throw JsonTypeError(key, QStringLiteral("a list of texts"));
    QStringList result;
    for (const QJsonValue element : value.toArray()) {
        if (!element.isString())
            throw JsonTypeError(key, QStringLiteral("a list of texts"));
        result.append(element.toString());
    }
    return result;
}

std::optional<QStringList> readTextFormList(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isArray())
        throw JsonTypeError(key, QStringLiteral("a list"));
    QStringList result;
    // A null element becomes the text "null", so the result has as many entries as the array.
    for (const QJsonValue element : value.toArray())
        result.append(jsonValueToText(element));
    return result;
}

std::optional<QString> readTextForm(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    return jsonValueToText(value);
}

std::optional<double> readDecimal(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        // A text that does not parse falls through to the throw below, like a value of a wrong
        // type.
        if (const auto parsed = NumberFormat::parseDecimal(value.toString()))
            return parsed;
    }
    throw JsonTypeError(key, QStringLiteral("a decimal number"));
}

// Texts are held to stricter rules than numbers: the number 12.7 gives 12, but the text "12.7"
// gives none. A text beyond 64 bits gives none too, while such a number saturates.
std::optional<qint64> toLenientWholeNumber(const QJsonValue &value)
{
    if (value.isString()) {
        // Checked before the conversion because toLongLong by itself skips surrounding white
        // space.
        static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+\\z"));
        const QString text = value.toString();
        if (!digits.match(text).hasMatch())
            return std::nullopt;
        bool ok = false;
        const qint64 number = text.toLongLong(&ok);
        return ok ? std::optional<qint64>(number) : std::nullopt;
    }
    if (!value.isDouble())
        return std::nullopt;
    if (const auto whole = wholeValue(value))
        return whole;
    // A real is cut toward zero; one beyond the 64-bit range saturates.
    const double cut = std::trunc(value.toDouble());
    if (std::isnan(cut))
        return std::nullopt;
    // Both limits are tested before the cast, since casting a double that does not fit the integer
    // type is undefined behaviour. Within them -7.9 gives -7.
    if (cut <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    if (cut >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(cut);
}

std::optional<qint64> readLenientWholeNumber(const QJsonObject &object, const QString &key)
{
    return toLenientWholeNumber(object.value(key));
}

std::optional<int> idFromResourcePath(const QString &path)
{
    // Servers send relations they do not embed as paths such as "/api/locations/31".
    static const QRegularExpression resourcePath(QStringLiteral("^/api/[A-Za-z0-9_-]+/([0-9]+)\\z"));
    // The whole path must match: a trailing slash or a further segment gives none, as does a
    // number too large for int.
    const QRegularExpressionMatch match = resourcePath.match(path);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int id = match.captured(1).toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

// A relation may come as an object with an id, as a path or as a bare number: {"id": 31},
// "/api/locations/31" and 31 all give 31. Only an object whose id is present but no whole int
// throws; other misfits give none.
std::optional<int> extractId(const QJsonValue &value, const QString &key)
{
    if (value.isObject()) {
        const QJsonValue id = value.toObject().value(QStringLiteral("id"));
        if (isAbsent(id))
            return std::nullopt;
        // The error names the nested field: for the key "location" it reports "location.id".
        return toInt(id, key.isEmpty() ? QStringLiteral("id") : key + QStringLiteral(".id"));
    }
    if (value.isString())
        return idFromResourcePath(value.toString());
    // A boolean, array, null or missing value is no number, so wholeValue gives none for it.
    const auto whole = wholeValue(value);
    if (whole && *whole >= std::numeric_limits<int>::min() && *whole <= std::numeric_limits<int>::max())
        return static_cast<int>(*whole);
    return std::nullopt;
}

std::optional<int> readRelatedId(const QJsonObject &object, const QString &key)
{
    return extractId(object.value(key), key);
}

std::optional<QString> authorName(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject author = value.toObject();
    const auto part = [&author](const QString &name) {
        const QJsonValue v = author.value(name);
        return isAbsent(v) ? QString() : jsonValueToText(v);
    };
    // Trimming removes the joining space when one part is missing. An object with neither part
    // gives an empty text, whereas none means that the value was not an object.
    return (part(QStringLiteral("nom")) + QLatin1Char(' ') + part(QStringLiteral("prenom"))).trimmed();
}

std::optional<QString> readAuthorName(const QJsonObject &object, const QString &key)
{
    return authorName(object.value(key));
}

QString jsonValueToText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const QCborValue cbor = QCborValue::fromJsonValue(value);
        // Integers are written from their exact value, so long ones keep their last digits.
        if (cbor.isInteger())
            return QString::number(cbor.toInteger());
        return NumberFormat::shortestDecimal(value.toDouble());
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    // Null and missing values give the word "null", not an empty text; callers that want none must
    // test for them first, as readTextForm does.
    return QStringLiteral("null");
}

} // namespace JsonReaders
