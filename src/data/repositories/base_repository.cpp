/*
 * Runs repository calls and turns their failures into AppErrors with a text for the user. In
 * handleError() the action is awaited, its body checked against the expected JSON shape, and each
 * kind of failure logged and translated. The wording comes from userMessage(), which parseError()
 * extends by reporting the app offline when no response arrived. Calls made outside handleError()
 * can use directCallMessage() for the same log and wording without that side effect.
 */
#include "data/repositories/base_repository.h"

#include "core/app_error.h"
#include "core/services/network_state_controller.h"
#include "core/utils/json_readers.h"

#include <QDateTime>
#include <QJsonDocument>

#include <array>
#include <cstdio>
#include <stdexcept>

namespace {

const QString kTimeoutMessage = QStringLiteral("انتهت مهلة الاتصال. تحقق من اتصالك بالإنترنت.");
const QString kConnectionMessage = QStringLiteral("تعذر الاتصال بالخادم. تحقق من اتصالك بالإنترنت.");

QString kindName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::String:
        return QStringLiteral("a text");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::Bool:
        return QStringLiteral("a flag");
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Undefined:
        return QStringLiteral("an empty body");
    }
    return QStringLiteral("an unknown value");
}

// Throws for a mismatch with Object or Array and lets any other expectation pass. A list where an
// object is expected gives "expected a JSON object, got a list", which handleError() wraps in an
// AppError.
void checkShape(const QJsonValue &body, BaseRepository::Expect expect)
{
    if (expect == BaseRepository::Expect::Object && !body.isObject())
        throw std::runtime_error(("expected a JSON object, got " + kindName(body)).toStdString());
    if (expect == BaseRepository::Expect::Array && !body.isArray())
        throw std::runtime_error(("expected a JSON list, got " + kindName(body)).toStdString());
}

void writeLine(const QString &line)
{
    // The newline joins the text before the write, so line and ending go out in one call, as UTF-8
    // whatever the locale.
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    // Flushed at once, so the line is not left in the buffer if the process stops soon after.
    std::fflush(stdout);
}

} // namespace

ApiClient *BaseRepository::requireClient() const
{
    if (!_apiClient)
        throw AppError(QString::fromUtf8(UnexpectedPrefix) + QStringLiteral("no API client"));
    return _apiClient;
}

QString BaseRepository::parseError(const ApiException &failure)
{
    const QString message = userMessage(failure);
    // A response, even an error status, proves the server was reached, so just a failure without
    // one marks the app offline.
    if (!failure.hasResponse()) {
        if (NetworkStateController *network = NetworkStateController::current())
            network->setOffline(message);
    }
    return message;
}

QString BaseRepository::directCallMessage(const ApiException &failure, const QString &source)
{
    logError(source, failure.text(),
             failure.hasResponse() ? std::optional<QByteArray>(failure.response()->raw()) : std::nullopt);
    return userMessage(failure);
}

QString BaseRepository::userMessage(const ApiException &failure)
{
    // Must come first: the code further down dereferences the response.
    if (!failure.hasResponse()) {
        const QString &message = failure.kind() == ApiException::Kind::Timeout ? kTimeoutMessage : kConnectionMessage;
        return markAnswerLost(message, failure.answerLost());
    }
    if (failure.kind() == ApiException::Kind::Malformed)
        return QString::fromUtf8(UnexpectedPrefix) + failure.reason();

    const ApiResponse &response = *failure.response();
    // The first key with a non-null value wins: {"detail": null, "message": "Access Denied"} gives
    // "Access Denied", which the tests below replace with the permissions text.
    std::optional<QString> serverMessage;
    if (response.data().isObject()) {
        const QJsonObject body = response.data().toObject();
        // A key the server sent as null carries no message: the next one is read.
        for (const char *key : {"hydra:description", "detail", "message", "error"}) {
            const auto it = body.constFind(QLatin1String(key));
            if (it != body.constEnd() && !it->isNull()) {
                serverMessage = JsonReaders::jsonValueToText(*it);
                break;
            }
        }
    }
    // Without a usable key the status is shown, for example "Erreur serveur (500)".
    if (!serverMessage)
        return QStringLiteral("Erreur serveur (%1)").arg(response.status());

    // Lowercased so that the tests ignore case. Their order matters: "JWT Token not found" also
    // contains "not found", so the session test has to precede the general one.
    const QString lower = serverMessage->toLower();
    if (lower.contains(QLatin1String("invalid credentials")))
        return QStringLiteral("بيانات الدخول غير صحيحة. يرجى المحاولة مرة أخرى.");
    if (lower.contains(QLatin1String("jwt token not found")) || lower.contains(QLatin1String("expired jwt token")))
        return QStringLiteral("انتهت جلستك. يرجى إعادة تسجيل الدخول.");
    if (lower.contains(QLatin1String("constraintviolationlist")))
        return QStringLiteral("Certaines informations sont manquantes ou invalides. Veuillez vérifier le formulaire.");
    if (lower.contains(QLatin1String("access denied")) || lower.contains(QLatin1String("forbidden")))
        return QStringLiteral("Vous n'avez pas les permissions nécessaires pour cette action.");
    if (lower.contains(QLatin1String("not found")))
        return QStringLiteral("La ressource demandée est introuvable.");
    // Text that matches no known phrase reaches the user as the server wrote it.
    return *serverMessage;
}

QString BaseRepository::markAnswerLost(const QString &message, bool answerLost)
{
    return answerLost ? message + QString::fromUtf8(AnswerLostSuffix) : message;
}

void BaseRepository::logError(const QString &source, const QString &failureText,
                              const std::optional<QByteArray> &responseBody)
{
    // Taken once, so both lines of a failure bear the same time and can be matched in the log.
    const QString time = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    writeLine(QLatin1Char('[') + time + QStringLiteral("] [ERROR] [") + source + QStringLiteral("]: ") + failureText);
    if (responseBody)
        writeLine(QLatin1Char('[') + time + QStringLiteral("] [RESPONSE DATA]: ") + QString::fromUtf8(*responseBody));
}

// The parameters are taken by value because the coroutine may resume after the caller's own
// variables are gone.
QCoro::Task<QJsonValue> BaseRepository::handleError(Action action, QString source, Expect expect)
{
    try {
        const ApiResponse response = co_await action();
        // Inside the try block, so a wrong shape ends in the last handler and is logged and
        // prefixed like other unexpected errors.
        checkShape(response.data(), expect);
        co_return response.data();
    } catch (const ApiException &failure) {
        if (failure.kind() == ApiException::Kind::Malformed) {
            // The server answered 2xx but its body cannot be read: not a server message.
            logError(source, failure.text());
            throw AppError(QString::fromUtf8(UnexpectedPrefix) + failure.text());
        }
        logError(source, failure.text(),
                 failure.hasResponse() ? std::optional<QByteArray>(failure.response()->raw()) : std::nullopt);
        // Besides the text, this may mark the app offline; the answer-lost flag travels along so
        // that callers can test it without parsing the message.
        throw AppError(parseError(failure), failure.answerLost());
    } catch (const AppError &) {
        // Passed on untouched, ahead of the general handler, so a ready message such as the one
        // from requireClient() is neither logged nor prefixed a second time.
        throw;
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        logError(source, text);
        throw AppError(QString::fromUtf8(UnexpectedPrefix) + text);
    }
}
