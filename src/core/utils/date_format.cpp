/*
 * Translates date patterns into Qt's own notation and lets QLocale write the text in the chosen
 * language. Both format overloads turn away an invalid value, then pass the pattern through
 * toQtPattern, which splits it into fields, mapped by qtField, and literal text, wrapped by
 * quoted. The remaining functions build the locales and the calendar name lists. No state is kept,
 * so a pattern is translated again on each call.
 */
#include "core/utils/date_format.h"

namespace DateFormat {

namespace {

// Inside quotes Qt reads a doubled quote as one, so o'clock becomes 'o''clock'.
QString quoted(const QString &literal)
{
    QString escaped = literal;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// An empty result tells toQtPattern that the letter is no field, and the run is then kept as
// literal text. Other counts are brought to a width Qt knows: "y" and "yyy" give "yyyy", "MMMMM"
// gives "MMMM".
QString qtField(QChar letter, qsizetype count)
{
    switch (letter.unicode()) {
    case 'y':
        return count == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
    case 'M':
    case 'L':
        return QString(qMin<qsizetype>(count, 4), QLatin1Char('M'));
    // Capped at two letters, because Qt reads three or four as a weekday name.
    case 'd':
        return count == 1 ? QStringLiteral("d") : QStringLiteral("dd");
    case 'E':
        return count >= 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
    case 'H':
        return count == 1 ? QStringLiteral("H") : QStringLiteral("HH");
    // Qt counts this field to 12 only when the pattern also holds AP; otherwise it runs from 0 to
    // 23.
    case 'h':
        return count == 1 ? QStringLiteral("h") : QStringLiteral("hh");
    case 'm':
        return count == 1 ? QStringLiteral("m") : QStringLiteral("mm");
    case 's':
        return count == 1 ? QStringLiteral("s") : QStringLiteral("ss");
    case 'S':
        return QStringLiteral("zzz");
    case 'a':
        return QStringLiteral("AP");
    default:
        return QString();
    }
}

} // namespace

QLocale defaultLocale()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

QLocale french()
{
    return QLocale(QLocale::French, QLocale::France);
}

// The comparison is exact and case-sensitive: "AR" or "ar-MA" gives French.
QLocale forLanguage(const QString &language)
{
    return language == QLatin1String("ar") ? QLocale(QLocale::Arabic, QLocale::Morocco)
                                           : QLocale(QLocale::French, QLocale::France);
}

QStringList monthNames(const QLocale &locale)
{
    QStringList names;
    for (int month = 1; month <= 12; ++month)
        names.append(locale.standaloneMonthName(month, QLocale::LongFormat));
    return names;
}

QStringList weekdayNames(const QLocale &locale)
{
    QStringList names;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        names.append(locale.standaloneDayName(day, QLocale::ShortFormat));
    return names;
}

// "dd MMM 'at' HH:mm" becomes dd' 'MMM' at 'HH':'mm. A quote that is never closed makes the rest
// of the pattern literal.
QString toQtPattern(const QString &pattern)
{
    QString result;
    QString literal;
    // Literal text is gathered until a field or the end comes, so neighbouring pieces share one
    // pair of quotes. Quoted one by one, 'a' and 'b' would meet as 'a''b', which Qt reads as a'b.
    const auto flushLiteral = [&] {
        if (!literal.isEmpty())
            result += quoted(literal);
        literal.clear();
    };
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('\'')) {
                literal += QLatin1Char('\'');
                i += 2;
                continue;
            }
            // Quoted text runs to the next lone quote ("''" inside stands for one quote).
            ++i;
            while (i < pattern.size()) {
                if (pattern.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('\'')) {
                        literal += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += pattern.at(i++);
            }
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run) == c)
            ++run;
        const QString field = (c.isLetter() && c.unicode() < 128) ? qtField(c, run) : QString();
        if (field.isEmpty()) {
            literal += pattern.mid(i, run);
        } else {
            flushLiteral();
            result += field;
        }
        i += run;
    }
    flushLiteral();
    return result;
}

QString format(const QDateTime &dateTime, const QString &pattern, const QLocale &locale)
{
    if (!dateTime.isValid())
        return QString();
    return locale.toString(dateTime, toQtPattern(pattern));
}

QString format(const QDate &date, const QString &pattern, const QLocale &locale)
{
    if (!date.isValid())
        return QString();
    return locale.toString(date, toQtPattern(pattern));
}

} // namespace DateFormat
