/*
 * Turns a one-line text into a scripted fault by splitting it into words, checking the count and
 * the number, then calling the matching factory. The first problem found ends the reading with a
 * message.
 */
#include "stub_fault.h"

#include <QStringList>

std::optional<StubFault> StubFault::fromText(const QString &text, QString *error)
{
    // The message is optional for the caller, and it is left untouched on success.
    const auto fail = [&](const QString &why) -> std::optional<StubFault> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Any run of spaces separates words, so a path pattern cannot contain one.
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 3 || words.size() > 4)
        return fail(QStringLiteral("expected \"METHOD PATH-PATTERN KIND [TIMES]\", got \"%1\"").arg(text));
    const QString &method = words.at(0);
    const QString &path = words.at(1);
    // "delay:250" gives the kind "delay" and the argument "250".
    const QString kind = words.at(2).section(QLatin1Char(':'), 0, 0);
    const QString argument = words.at(2).section(QLatin1Char(':'), 1);
    int times = 1;
    if (words.size() == 4) {
        bool ok = false;
        times = words.at(3) == QLatin1String("always") ? -1 : words.at(3).toInt(&ok);
        if (words.at(3) != QLatin1String("always") && (!ok || times <= 0))
            return fail(QStringLiteral("unreadable count \"%1\"").arg(words.at(3)));
    }
    bool numberOk = false;
    const int number = argument.toInt(&numberOk);
    const bool needsNumber = kind == QLatin1String("stored-then-late") || kind == QLatin1String("delay")
                             || kind == QLatin1String("status");
    // Zero is accepted; a missing or negative number is refused.
    if (needsNumber && (!numberOk || number < 0))
        return fail(QStringLiteral("\"%1\" needs a number after \":\"").arg(kind));
    if (!needsNumber && !argument.isEmpty())
        return fail(QStringLiteral("\"%1\" takes no \":\" argument").arg(kind));

    // The count is passed explicitly, so a "drop" line without one applies once, although the
    // factory's own default never runs out.
    if (kind == QLatin1String("drop"))
        return drop(method, path, times);
    if (kind == QLatin1String("drop-before-body"))
        return dropBeforeBody(method, path, times);
    if (kind == QLatin1String("stored-then-dropped"))
        return storedThenDropped(method, path, times);
    if (kind == QLatin1String("stored-then-late"))
        return storedThenLate(method, path, number, times);
    if (kind == QLatin1String("delay"))
        return delay(method, path, number, times);
    if (kind == QLatin1String("status"))
        return withStatus(method, path, number, {}, "application/ld+json; charset=utf-8", times);
    return fail(QStringLiteral("unknown fault \"%1\"").arg(kind));
}
