/*
 * Picks the sentence shown to the user from a refused request's status and body. It first looks
 * for a usable text in the body, then compares its lowercase form with known phrases; the first
 * match wins.
 */
#include "data/repositories/error_messages.h"

#include "core/utils/json_readers.h"

#include <QJsonObject>

#include <optional>

namespace ErrorMessages {

QString forAnswer(int status, const QJsonValue &body)
{
    std::optional<QString> serverMessage;
    // An array, a plain string or an undefined body has no keys to read, so it ends in the status
    // message, such as "Erreur serveur (502)".
    if (body.isObject()) {
        const QJsonObject object = body.toObject();
        // A key the server sent as null or blank carries no message: the next one is read (a
        // blank text would show the user an empty error).
        for (const char *key : {"hydra:description", "detail", "message", "error"}) {
            const auto it = object.constFind(QLatin1String(key));
            if (it == object.constEnd() || it->isNull())
                continue;
            const QString text = JsonReaders::jsonValueToText(*it);
            // Trimming serves the test alone; the text is kept with its own spacing.
            if (!text.trimmed().isEmpty()) {
                serverMessage = text;
                break;
            }
        }
    }
    if (!serverMessage)
        return QStringLiteral("Erreur serveur (%1)").arg(status);

    const QString lower = serverMessage->toLower();
    if (lower.contains(QLatin1String("invalid credentials")))
        return QStringLiteral("بيانات الدخول غير صحيحة. يرجى المحاولة مرة أخرى.");
    // Must stay ahead of the general "not found" test: "JWT Token not found" contains both phrases
    // and has to give the session message.
    if (lower.contains(QLatin1String("jwt token not found")) || lower.contains(QLatin1String("expired jwt token")))
        return QStringLiteral("انتهت جلستك. يرجى إعادة تسجيل الدخول.");
    if (lower.contains(QLatin1String("constraintviolationlist")))
        return QStringLiteral("Certaines informations sont manquantes ou invalides. Veuillez vérifier le formulaire.");
    if (lower.contains(QLatin1String("access denied")) || lower.contains(QLatin1String("forbidden")))
        return QStringLiteral("Vous n'avez pas les permissions nécessaires pour cette action.");
    if (lower.contains(QLatin1String("not found")))
        return QStringLiteral("La ressource demandée est introuvable.");
    // An unknown text is returned in its original case, not the lowercase copy.
    return *serverMessage;
}

} // namespace ErrorMessages
