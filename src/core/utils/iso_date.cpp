#include "iso_date.h"

#include "json_readers.h"

#include <QRegularExpression>
#include <cstdlib>

namespace IsoDate {

namespace {

// ISO-8601 counts years astronomically (0 is 1 BC); QDate has no year 0.
int toQtYear(int isoYear)
{
    return isoYear > 0 ? isoYear : isoYear - 1;
}

int toIsoYear(int qtYear)
{
    return qtYear > 0 ? qtYear : qtYear + 1;
}

QString padded(qint64 value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

QString yearText(int qtYear)
{
    const int year = toIsoYear(qtYear);
    if (year >= 0 && year <= 9999)
        return padded(year, 4);
    return (year < 0 ? QStringLiteral("-") : QStringLiteral("+")) + padded(std::abs(year), 6);
}

QString dateText(const QDate &date)
{
    return yearText(date.year()) + QLatin1Char('-') + padded(date.month(), 2) + QLatin1Char('-')
        + padded(date.day(), 2);
}

QDateTime localDateTime(const QDate &date, const QTime &time)
{
    QDateTime result(date, time, Qt::LocalTime);
    if (!result.isValid()) {
        // A wall-clock time skipped by a clock change: count forward from midnight, as the
        // platform's own conversions do (02:30 on a spring-forward night becomes 03:30).
        result = QDateTime(date, QTime(0, 0), Qt::LocalTime).addMSecs(QTime(0, 0).msecsTo(time));
    }
    return result;
}

} // namespace

std::optional<QDateTime> parse(const QString &text)
{
    static const QRegularExpression iso(QStringLiteral(
        "^([+-]?[0-9]{4,6})-?([0-9]{2})-?([0-9]{2})"
        "(?:[T ]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2})(?:[.,]([0-9]+))?)?)?)?"
        "( ?[zZ]| ?([+-])([0-9]{2})(?::?([0-9]{2}))?)?\\z"));
    const QRegularExpressionMatch m = iso.match(text);
    if (!m.hasMatch())
        return std::nullopt;

    const QDate date(toQtYear(m.captured(1).toInt()), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;

    int hour = m.hasCaptured(4) ? m.captured(4).toInt() : 0;
    const int minute = m.hasCaptured(5) ? m.captured(5).toInt() : 0;
    const int second = m.hasCaptured(6) ? m.captured(6).toInt() : 0;
    const int msec = m.hasCaptured(7) ? m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt() : 0;

    // "24:00" is the end of the day, i.e. the next midnight.
    bool nextDay = false;
    if (hour == 24 && minute == 0 && second == 0 && msec == 0) {
        hour = 0;
        nextDay = true;
    }
    const QTime time(hour, minute, second, msec);
    if (!time.isValid())
        return std::nullopt;
    const QDate day = nextDay ? date.addDays(1) : date;

    if (!m.hasCaptured(8))
        return localDateTime(day, time);

    QDateTime utc(day, time, Qt::UTC);
    if (m.hasCaptured(9)) {
        const int offsetMinutes = m.captured(10).toInt() * 60 + (m.hasCaptured(11) ? m.captured(11).toInt() : 0);
        const int sign = m.captured(9) == QLatin1String("-") ? -1 : 1;
        utc = utc.addSecs(-sign * offsetMinutes * 60LL);
    }
    return utc;
}

std::optional<QDateTime> fromTextForm(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return parse(JsonReaders::jsonValueToText(value));
}

std::optional<QDateTime> readTextForm(const QJsonObject &object, const QString &key)
{
    return fromTextForm(object.value(key));
}

std::optional<QDateTime> fromStrictText(const QJsonValue &value, const QString &key)
{
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (!value.isString())
        throw JsonTypeError(key, QStringLiteral("a date text"));
    return parse(value.toString());
}

std::optional<QDateTime> readStrictText(const QJsonObject &object, const QString &key)
{
    return fromStrictText(object.value(key), key);
}

QString toIsoString(const QDateTime &dateTime, int microseconds)
{
    if (!dateTime.isValid())
        return QString();
    const Qt::TimeSpec spec = dateTime.timeSpec();
    const QDateTime held = (spec == Qt::UTC || spec == Qt::LocalTime) ? dateTime : dateTime.toUTC();
    const QTime time = held.time();
    QString text = dateText(held.date()) + QLatin1Char('T') + padded(time.hour(), 2) + QLatin1Char(':')
        + padded(time.minute(), 2) + QLatin1Char(':') + padded(time.second(), 2) + QLatin1Char('.')
        + padded(time.msec(), 3);
    if (microseconds > 0 && microseconds <= 999)
        text += padded(microseconds, 3);
    if (held.timeSpec() == Qt::UTC)
        text += QLatin1Char('Z');
    return text;
}

QString toIsoDate(const QDateTime &dateTime)
{
    const QString text = toIsoString(dateTime);
    return text.left(text.indexOf(QLatin1Char('T')));
}

QString toIsoDate(const QDate &date)
{
    return date.isValid() ? dateText(date) : QString();
}

} // namespace IsoDate
