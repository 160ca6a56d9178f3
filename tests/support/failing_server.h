#pragma once

// A server that fails in the ways the screens must survive, named the same across the walks:
// "500", "422" (with a reason the user reads) and "dropped" (the connection cut).

#include "api_stub/stub_fault.h"
#include "user_driver.h"

#include <QString>
#include <QTest>

namespace FailingServer {

/// What a write whose answer was lost adds to its failure text.
inline const QString LostAnswerHint = QStringLiteral(" Vérifiez s'il a été enregistré avant de recommencer.");

/// The fault of `kind` on `method` `path`. A write fails once; every read fails until the faults
/// are cleared (a reload that a later one replaces has nothing to tell, and the network layer
/// sends a cut read again).
inline StubFault fault(const QString &kind, const QString &method, const QString &path)
{
    const int times = method == QLatin1String("GET") ? -1 : 1;
    if (kind == QLatin1String("500"))
        return StubFault::withStatus(method, path, 500, {}, "application/ld+json; charset=utf-8", times);
    if (kind == QLatin1String("422"))
        return StubFault::withStatus(method, path, 422, R"({"hydra:description":"valeur refusée"})",
                                     "application/ld+json; charset=utf-8", times);
    return times < 0 ? StubFault::drop(method, path) : StubFault::dropBeforeBody(method, path);
}

/// What the server's refusal of `kind` reads as after a screen's own words.
inline QString serverText(const QString &kind)
{
    return kind == QLatin1String("500") ? QStringLiteral("Erreur serveur (500)") : QStringLiteral("valeur refusée");
}

/// The rows "500", "422" and "dropped" of a table whose one column is "kind".
inline void kinds()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"500", "422", "dropped"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

/// After a cut connection the offline screen may cover the page: the user asks to try again.
inline bool backOnline(UserDriver &user)
{
    if (!user.isShown(QStringLiteral("Réessayer")))
        return true;
    return user.press(QStringLiteral("Réessayer")) && user.waitGone(QStringLiteral("Réessayer"));
}

} // namespace FailingServer
