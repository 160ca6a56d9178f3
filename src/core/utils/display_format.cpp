#include "core/utils/display_format.h"

#include "core/utils/date_format.h"

#include <QtQml/qqmlengine.h>

namespace {

constexpr QChar LeftToRightEmbedding(0x202A);
constexpr QChar PopDirectionalFormatting(0x202C);

bool startsRun(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+');
}

bool continuesRun(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || QStringLiteral(" +-./:,()").contains(c);
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

DisplayFormat *DisplayFormat::create(QQmlEngine *, QJSEngine *)
{
    static DisplayFormat *instance = new DisplayFormat();
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

QString DisplayFormat::ltr(const QString &text)
{
    if (text.isEmpty())
        return text;
    return LeftToRightEmbedding + text + PopDirectionalFormatting;
}

QString DisplayFormat::ltrRuns(const QString &text)
{
    QString result;
    result.reserve(text.size() + 8);
    qsizetype i = 0;
    while (i < text.size()) {
        // A number glued to a word ("ZT01") is part of a code and stays as it is.
        const bool afterWord = i > 0 && text.at(i - 1).isLetterOrNumber();
        if (afterWord || !startsRun(text.at(i))) {
            result.append(text.at(i++));
            continue;
        }
        // The run ends on its last digit: spaces and signs after it stay outside.
        qsizetype end = i;
        qsizetype lastDigit = -1;
        while (end < text.size() && continuesRun(text.at(end))) {
            if (isDigit(text.at(end)))
                lastDigit = end;
            ++end;
        }
        if (lastDigit < 0) {
            result.append(text.at(i++));
            continue;
        }
        result.append(LeftToRightEmbedding);
        result.append(QStringView(text).mid(i, lastDigit - i + 1));
        result.append(PopDirectionalFormatting);
        i = lastDigit + 1;
    }
    return result;
}

QStringList DisplayFormat::monthNames(const QString &language)
{
    return DateFormat::monthNames(DateFormat::forLanguage(language));
}

QStringList DisplayFormat::weekdayNames(const QString &language)
{
    return DateFormat::weekdayNames(DateFormat::forLanguage(language));
}

QString DisplayFormat::timeText(int hour, int minute)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return {};
    return twoDigits(hour) + QLatin1Char(':') + twoDigits(minute);
}

QString DisplayFormat::twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

#include "moc_display_format.cpp"
