#include "core/utils/safe_file_name.h"

#include <QRegularExpression>

namespace {

bool isForbidden(QChar c)
{
    static const QString forbidden = QStringLiteral("<>:\"/\\|?*");
    return c.unicode() < 0x20 || c.category() == QChar::Other_Control || forbidden.contains(c);
}

bool isTrimmed(QChar c)
{
    return c == QLatin1Char('.') || c.isSpace();
}

QString stripEnds(QString text)
{
    qsizetype start = 0;
    while (start < text.size() && isTrimmed(text.at(start)))
        ++start;
    qsizetype end = text.size();
    while (end > start && isTrimmed(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

/// Windows opens the device, not a file, for these stems whatever the extension ("nul.txt", "COM1 .pdf").
bool isReservedDevice(const QString &name)
{
    static const QRegularExpression reserved(
        QStringLiteral("^(con|prn|aux|nul|com[1-9\u00b9\u00b2\u00b3]|lpt[1-9\u00b9\u00b2\u00b3])$"),
        QRegularExpression::CaseInsensitiveOption);
    QString stem = name.section(QLatin1Char('.'), 0, 0);
    while (!stem.isEmpty() && stem.back().isSpace())
        stem.chop(1);
    return reserved.match(stem).hasMatch();
}

qsizetype utf8Size(const QString &text)
{
    return text.toUtf8().size();
}

/// The longest start of `text` within `maxBytes` UTF-8 bytes, never cutting a surrogate pair.
QString cutToBytes(const QString &text, qsizetype maxBytes)
{
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype step = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const qsizetype bytes = utf8Size(text.mid(i, step));
        if (used + bytes > maxBytes)
            break;
        used += bytes;
        i += step;
    }
    return text.left(i);
}

} // namespace

namespace FileNameUtils {

QString safeFileName(const QString &name, const QString &fallback, int maxBytes)
{
    QString cleaned;
    cleaned.reserve(name.size());
    for (const QChar c : name)
        cleaned.append(isForbidden(c) ? QLatin1Char('_') : c);
    cleaned = stripEnds(cleaned);
    if (cleaned.isEmpty())
        return fallback;

    if (utf8Size(cleaned) > maxBytes) {
        // Too long: the stem gives way, the extension stays when it is a short one.
        const qsizetype dot = cleaned.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot > 0 && cleaned.size() - dot <= 16 ? cleaned.mid(dot) : QString();
        // One byte kept back for the "_" a device name may need.
        const qsizetype room = maxBytes - 1 - utf8Size(extension);
        const QString stem = stripEnds(cutToBytes(cleaned.left(cleaned.size() - extension.size()), room));
        if (stem.isEmpty())
            return fallback;
        cleaned = stem + extension;
    }
    if (isReservedDevice(cleaned))
        cleaned.prepend(QLatin1Char('_'));
    return cleaned;
}

} // namespace FileNameUtils
