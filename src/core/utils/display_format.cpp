/*
 * Prepares texts for QML views: it puts left-to-right pieces between Unicode embedding marks,
 * fetches calendar names through DateFormat and pads clock numbers. ltr wraps a whole text, while
 * ltrRuns scans mixed text with the character tests below and wraps just the runs it finds. The
 * text functions are static and share no state; create serves only to give QML its singleton
 * object.
 */
#include "core/utils/display_format.h"

#include "core/utils/date_format.h"

#include <QtQml/qqmlengine.h>

namespace {

constexpr QChar LeftToRightEmbedding(0x202A);
constexpr QChar PopDirectionalFormatting(0x202C);

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool startsRun(QChar c)
{
    return isDigit(c) || isAsciiLetter(c) || c == QLatin1Char('+');
}

// Spaces and signs may sit inside a run but not end it, save for a dot after a letter or digit;
// ltrRuns cuts the others off again.
bool continuesRun(QChar c)
{
    return isDigit(c) || isAsciiLetter(c) || QStringLiteral(" +-./:,()@_").contains(c);
}

// Looks for letters of right-to-left scripts. Arabic-Indic digits have a direction class of their
// own and do not count.
bool hasRightToLeft(const QString &text)
{
    for (const QChar c : text) {
        const QChar::Direction d = c.direction();
        if (d == QChar::DirR || d == QChar::DirAL)
            return true;
    }
    return false;
}

} // namespace

// Later calls return the same object. C++ ownership keeps a QML engine from deleting it while the
// static pointer still refers to it.
DisplayFormat *DisplayFormat::create(QQmlEngine *, QJSEngine *)
{
    static DisplayFormat *instance = new DisplayFormat();
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

QString DisplayFormat::ltr(const QString &text)
{
    // Marks around nothing would make an empty text non-empty.
    if (text.isEmpty())
        return text;
    return LeftToRightEmbedding + text + PopDirectionalFormatting;
}

QString DisplayFormat::ltrRuns(const QString &text)
{
    // Only right-to-left text reorders what it holds.
    if (!hasRightToLeft(text))
        return text;
    QString result;
    result.reserve(text.size() + 8);
    qsizetype i = 0;
    while (i < text.size()) {
        if (!startsRun(text.at(i))) {
            result.append(text.at(i++));
            continue;
        }
        // The run ends on its last letter or digit, or on a dot right after one ("R.C."):
        // spaces and brackets after it stay outside.
        qsizetype end = i;
        // Index of the last character worth wrapping. In "R.C. " followed by Arabic, it ends on
        // the second dot (3), while end moves past the space to 5.
        qsizetype last = -1;
        while (end < text.size() && continuesRun(text.at(end))) {
            const QChar c = text.at(end);
            if (isDigit(c) || isAsciiLetter(c)
                || (c == QLatin1Char('.') && end > i && (isDigit(text.at(end - 1)) || isAsciiLetter(text.at(end - 1)))))
                last = end;
            ++end;
        }
        // A plus sign with no letter or digit after it in the run is copied without marks.
        if (last < 0 || (last == i && text.at(i) == QLatin1Char('+'))) {
            result.append(text.at(i++));
            continue;
        }
        result.append(LeftToRightEmbedding);
        result.append(QStringView(text).mid(i, last - i + 1));
        result.append(PopDirectionalFormatting);
        // Resumes after the wrapped part, not at end, so the signs cut off are still copied.
        i = last + 1;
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
    // Two is a minimum width: 7 gives "07", 123 stays "123".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

#include "moc_display_format.cpp"
