#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

/// An answer of the stub: status, raw body and its content type.
struct StubResponse
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/ld+json; charset=utf-8";

    /// JSON answer; an undefined value gives an empty body (204 and the like).
    [[nodiscard]] static StubResponse json(int status, const QJsonValue &value)
    {
        StubResponse response;
        response.status = status;
        if (value.isObject())
            response.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
        else if (value.isArray())
            response.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
        else if (!value.isUndefined()) // a bare scalar: written through a one-element array
            response.body = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
        return response;
    }

    /// The error body a JSON-LD server writes ("hydra:description" carries the text).
    [[nodiscard]] static StubResponse hydraError(int status, const QString &description)
    {
        return json(status, QJsonObject{
                                {QStringLiteral("@context"), QStringLiteral("/api/contexts/Error")},
                                {QStringLiteral("@type"), QStringLiteral("hydra:Error")},
                                {QStringLiteral("hydra:title"), QStringLiteral("An error occurred")},
                                {QStringLiteral("hydra:description"), description},
                            });
    }

    /// The error body of the authentication layer: {"code": status, "message": text}.
    [[nodiscard]] static StubResponse authError(int status, const QString &message)
    {
        StubResponse response = json(status, QJsonObject{{QStringLiteral("code"), status},
                                                         {QStringLiteral("message"), message}});
        response.contentType = "application/json";
        return response;
    }
};
