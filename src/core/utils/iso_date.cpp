/*
 * Reads ISO-8601 texts into QDateTime values and writes them back. parse tries readCommonForm
 * first and the regular expression of readAnyForm second; both only fill a Fields, and parse then
 * checks the date and time and applies the zone. The JSON functions end in parse and differ in
 * what they do with a value that is not a text. Reading and writing shift years between the ISO
 * count and QDate's, so toQtYear and toIsoYear must stay inverses.
 */
#include "core/utils/iso_date.h"

#include "core/utils/json_readers.h"

#include <QRegularExpression>
#include <cstdlib>

namespace IsoDate {

namespace {

// ISO-8601 counts years astronomically (0 is 1 BC); QDate has no year 0.
int toQtYear(int isoYear)
{
    // ISO year 0 becomes -1 and -1 becomes -2; positive years stay as they are.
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

// ISO year 33 gives "0033", 12024 gives "+012024" and -5 gives "-000005". The sign is written
// apart from the digits, so the padding works on the absolute value.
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

namespace {

/// The fields of an ISO-8601 text, as read by either reader below.
struct Fields
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
    // Set for "Z" and for an offset; parse then gives a UTC time instead of a local one.
    bool zoned = false;
    int offsetSign = 0; // 0: "Z" or no offset
    int offsetMinutes = 0;
};

// Reads exactly count ASCII digits, or gives -1 if another character is among them. The caller
// must have checked that the text reaches at + count.
int digitsAt(QStringView text, qsizetype at, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text[at + i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

/// The common form "yyyy-MM-dd[(T| )HH:mm:ss[.f+]][Z|±HH[:mm]]", read without a regular expression;
/// false sends any other text to the full reader.
bool readCommonForm(QStringView text, Fields &f)
{
    const qsizetype n = text.size();
    // The length test comes first because the next two read positions 4 and 7.
    if (n < 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-'))
        return false;
    // Year "0000" turns into -1 here and leaves by the same test as bad digits; readAnyForm then
    // reads it as 1 BC.
    f.year = digitsAt(text, 0, 4);
    if (f.year >= 0)
        f.year = toQtYear(f.year);
    f.month = digitsAt(text, 5, 2);
    f.day = digitsAt(text, 8, 2);
    if (f.year < 0 || f.month < 0 || f.day < 0)
        return false;
    qsizetype at = 10;
    if (at == n)
        return true;
    if (text[at] != QLatin1Char('T') && text[at] != QLatin1Char(' '))
        return false;
    // Nine characters are needed from the separator on, as in "T14:30:00". A time without seconds
    // goes to readAnyForm.
    if (n < at + 9 || text[at + 3] != QLatin1Char(':') || text[at + 6] != QLatin1Char(':'))
        return false;
    f.hour = digitsAt(text, at + 1, 2);
    f.minute = digitsAt(text, at + 4, 2);
    f.second = digitsAt(text, at + 7, 2);
    if (f.hour < 0 || f.minute < 0 || f.second < 0)
        return false;
    at += 9;
    if (at < n && (text[at] == QLatin1Char('.') || text[at] == QLatin1Char(','))) {
        ++at;
        int digits = 0;
        int msec = 0;
        // Digits after the third are counted but dropped: ".123456" gives 123.
        while (at < n && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9')) {
            if (digits < 3)
                msec = msec * 10 + (text[at].unicode() - '0');
            ++digits;
            ++at;
        }
        if (digits == 0)
            return false;
        // Fills up a short fraction: ".5" has one digit, so 5 is multiplied by ten twice and gives
        // 500.
        for (int i = digits; i < 3; ++i)
            msec *= 10;
        f.msec = msec;
    }
    if (at == n)
        return true;
    const QChar z = text[at];
    if ((z == QLatin1Char('Z') || z == QLatin1Char('z')) && at + 1 == n) {
        f.zoned = true;
        return true;
    }
    // The length must fit exactly, so an offset without a colon, such as "+0100", is left to
    // readAnyForm.
    if ((z == QLatin1Char('+') || z == QLatin1Char('-')) && (n == at + 3 || (n == at + 6 && text[at + 3] == QLatin1Char(':')))) {
        const int hours = digitsAt(text, at + 1, 2);
        const int minutes = n == at + 6 ? digitsAt(text, at + 4, 2) : 0;
        if (hours < 0 || minutes < 0)
            return false;
        f.zoned = true;
        f.offsetSign = z == QLatin1Char('-') ? -1 : 1;
        f.offsetMinutes = hours * 60 + minutes;
        return true;
    }
    return false;
}

bool readAnyForm(const QString &text, Fields &f)
{
    // Groups 1 to 3 hold the date, 4 to 7 the time, 8 the whole zone, and 9 to 11 its sign, hours
    // and minutes. The year takes up to six digits but gives some back when the month and day need
    // them: "20240305" splits into 2024, 03 and 05. The closing \z also refuses a trailing line
    // break, which $ would let through.
    static const QRegularExpression iso(QStringLiteral(
        "^([+-]?[0-9]{4,6})-?([0-9]{2})-?([0-9]{2})"
        "(?:[T ]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2})(?:[.,]([0-9]+))?)?)?)?"
        "( ?[zZ]| ?([+-])([0-9]{2})(?::?([0-9]{2}))?)?\\z"));
    const QRegularExpressionMatch m = iso.match(text);
    if (!m.hasMatch())
        return false;
    f.year = toQtYear(m.captured(1).toInt());
    f.month = m.captured(2).toInt();
    f.day = m.captured(3).toInt();
    f.hour = m.hasCaptured(4) ? m.captured(4).toInt() : 0;
    f.minute = m.hasCaptured(5) ? m.captured(5).toInt() : 0;
    f.second = m.hasCaptured(6) ? m.captured(6).toInt() : 0;
    f.msec = m.hasCaptured(7) ? m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt() : 0;
    f.zoned = m.hasCaptured(8);
    if (m.hasCaptured(9)) {
        f.offsetSign = m.captured(9) == QLatin1String("-") ? -1 : 1;
        f.offsetMinutes = m.captured(10).toInt() * 60 + (m.hasCaptured(11) ? m.captured(11).toInt() : 0);
    }
    return true;
}

} // namespace

std::optional<QDateTime> parse(const QString &text)
{
    Fields f;
    if (!readCommonForm(text, f) && !readAnyForm(text, f))
        return std::nullopt;

    // The readers check digits, not the calendar: "2024-02-30" gets this far and is refused here.
    const QDate date(f.year, f.month, f.day);
    if (!date.isValid())
        return std::nullopt;

    // "24:00" is the end of the day, i.e. the next midnight.
    bool nextDay = false;
    // Only exactly 24:00:00.000 is accepted; "24:00:01" keeps its hour 24 and fails the QTime
    // check. "2024-12-31T24:00:00" becomes midnight on 2025-01-01.
    if (f.hour == 24 && f.minute == 0 && f.second == 0 && f.msec == 0) {
        f.hour = 0;
        nextDay = true;
    }
    const QTime time(f.hour, f.minute, f.second, f.msec);
    if (!time.isValid())
        return std::nullopt;
    const QDate day = nextDay ? date.addDays(1) : date;

    if (!f.zoned)
        return localDateTime(day, time);

    QDateTime utc(day, time, Qt::UTC);
    // The offset is how far the written clock is ahead of UTC, so it is taken away: 14:30 at
    // "+01:00" is moved by -3600 seconds to 13:30 UTC.
    if (f.offsetSign != 0)
        utc = utc.addSecs(-f.offsetSign * f.offsetMinutes * 60LL);
    return utc;
}

std::optional<QDateTime> fromTextForm(const QJsonValue &value)
{
    // Tested before the conversion to text, since jsonValueToText would turn null into the word
    // "null". A number can be a date here: 20240305 is read as 5 March 2024, whereas
    // fromStrictText throws for it.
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
    // A text that is no date gives none; only a wrong JSON type throws.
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
    // The text can end only in "Z" or in nothing, so a fixed offset or a named zone has to be
    // converted to UTC first.
    const QDateTime held = (spec == Qt::UTC || spec == Qt::LocalTime) ? dateTime : dateTime.toUTC();
    const QTime time = held.time();
    QString text = dateText(held.date()) + QLatin1Char('T') + padded(time.hour(), 2) + QLatin1Char(':')
        + padded(time.minute(), 2) + QLatin1Char(':') + padded(time.second(), 2) + QLatin1Char('.')
        + padded(time.msec(), 3);
    // Padded to three digits so that they keep their place after the milliseconds: 123 ms and 7 µs
    // give ".123007". A value outside 1 to 999 adds nothing.
    if (microseconds > 0 && microseconds <= 999)
        text += padded(microseconds, 3);
    if (held.timeSpec() == Qt::UTC)
        text += QLatin1Char('Z');
    return text;
}

QString toIsoDate(const QDateTime &dateTime)
{
    const QString text = toIsoString(dateTime);
    // For an invalid value the text is empty and indexOf gives -1; left(-1) then returns that
    // empty text whole.
    return text.left(text.indexOf(QLatin1Char('T')));
}

QString toIsoDate(const QDate &date)
{
    return date.isValid() ? dateText(date) : QString();
}

} // namespace IsoDate
