#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

/// A scripted misbehaviour applied to the next request(s) whose method and path match.
struct StubFault
{
    enum class Kind {
        Status,        ///< answer `status` with `body` and `contentType`
        Delay,         ///< wait `delayMs`, then handle and answer normally (stopping the stub cuts the wait short)
        Drop,          ///< read the whole request, then close the connection without storing or answering
        DropBeforeBody, ///< close the connection once the headers are read, before the body: nothing stored
        StoredThenDropped, ///< handle the request normally (the store keeps its change), then close the
                           ///< connection without writing the answer: a lost answer
        StoredThenLate, ///< handle the request normally, then hold the answer `delayMs` before writing it,
                        ///< as a slow server does (stopping the stub cuts the wait short and drops it)
        MalformedJson, ///< 200 with the body "{not json" labelled as JSON
        WrongType,     ///< 200 with `json` as the body, whatever its shape
        Redirect,      ///< answer `status` (301, 302, 303, 307, 308) with "Location: `location`" and no body
    };

    Kind kind = Kind::Status;
    /// Method to match ("GET"...); empty or "*" matches every method.
    QString method;
    /// Regular expression that must match the whole decoded path.
    QString pathPattern = QStringLiteral(".*");
    /// How many matching requests it applies to; a negative count never runs out.
    int times = 1;
    int status = 500;
    QByteArray body;
    QByteArray contentType = "application/ld+json; charset=utf-8";
    int delayMs = 0;
    QJsonValue json;
    QByteArray location;
    /// When not empty, only a multipart request whose "file" part carries a file name matching this
    /// pattern (a whole-name regular expression; a plain name matches itself) matches.
    QString uploadName;

    [[nodiscard]] static StubFault withStatus(const QString &method, const QString &pathPattern, int status,
                                              const QByteArray &body = {},
                                              const QByteArray &contentType = "application/ld+json; charset=utf-8",
                                              int times = 1)
    {
        StubFault fault;
        fault.kind = Kind::Status;
        fault.method = method;
        fault.pathPattern = pathPattern;
        fault.status = status;
        fault.body = body;
        fault.contentType = contentType;
        fault.times = times;
        return fault;
    }

    [[nodiscard]] static StubFault delay(const QString &method, const QString &pathPattern, int delayMs, int times = 1)
    {
        StubFault fault;
        fault.kind = Kind::Delay;
        fault.method = method;
        fault.pathPattern = pathPattern;
        fault.delayMs = delayMs;
        fault.times = times;
        return fault;
    }

    /// Qt's HTTP client sends a read (GET) again when its connection closed before any answer (once
    /// or twice, depending on connection reuse), so by default every matching request is dropped
    /// until `ApiStub::clearFaults()`. A write is sent once.
    [[nodiscard]] static StubFault drop(const QString &method, const QString &pathPattern, int times = -1)
    {
        StubFault fault;
        fault.kind = Kind::Drop;
        fault.method = method;
        fault.pathPattern = pathPattern;
        fault.times = times;
        return fault;
    }

    [[nodiscard]] static StubFault dropBeforeBody(const QString &method, const QString &pathPattern, int times = 1)
    {
        StubFault fault = drop(method, pathPattern, times);
        fault.kind = Kind::DropBeforeBody;
        return fault;
    }

    [[nodiscard]] static StubFault storedThenDropped(const QString &method, const QString &pathPattern, int times = 1)
    {
        StubFault fault = drop(method, pathPattern, times);
        fault.kind = Kind::StoredThenDropped;
        return fault;
    }

    [[nodiscard]] static StubFault storedThenLate(const QString &method, const QString &pathPattern, int delayMs,
                                                  int times = 1)
    {
        StubFault fault = delay(method, pathPattern, delayMs, times);
        fault.kind = Kind::StoredThenLate;
        return fault;
    }

    /// Reads "METHOD PATH-PATTERN KIND [TIMES]", KIND one of "drop", "drop-before-body",
    /// "stored-then-dropped", "stored-then-late:MS", "delay:MS" or "status:CODE"; TIMES defaults to 1,
    /// "always" never runs out. Empty with `error` set when the text is not such a line.
    [[nodiscard]] static std::optional<StubFault> fromText(const QString &text, QString *error = nullptr);

    /// `location` may be absolute (another server) or a path on this one.
    [[nodiscard]] static StubFault redirect(const QString &method, const QString &pathPattern, int status,
                                            const QByteArray &location, int times = 1)
    {
        StubFault fault;
        fault.kind = Kind::Redirect;
        fault.method = method;
        fault.pathPattern = pathPattern;
        fault.status = status;
        fault.location = location;
        fault.times = times;
        return fault;
    }

    /// The upload of `fileName` succeeds but its answer carries no "url".
    [[nodiscard]] static StubFault uploadWithoutUrl(const QString &fileName, int times = 1)
    {
        StubFault fault = wrongType(QStringLiteral("POST"), QStringLiteral("/api/upload"),
                                    QJsonObject{{QStringLiteral("message"), QStringLiteral("stored")}}, times);
        fault.uploadName = fileName;
        return fault;
    }

    [[nodiscard]] static StubFault malformedJson(const QString &method, const QString &pathPattern, int times = 1)
    {
        StubFault fault;
        fault.kind = Kind::MalformedJson;
        fault.method = method;
        fault.pathPattern = pathPattern;
        fault.times = times;
        return fault;
    }

    [[nodiscard]] static StubFault wrongType(const QString &method, const QString &pathPattern, const QJsonValue &json,
                                             int times = 1)
    {
        StubFault fault;
        fault.kind = Kind::WrongType;
        fault.method = method;
        fault.pathPattern = pathPattern;
        fault.json = json;
        fault.times = times;
        return fault;
    }
};
