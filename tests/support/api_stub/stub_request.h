#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

/// One part of a multipart form as the stub received it.
struct StubFormPart
{
    QString name;
    QString fileName;
    QString contentType;
    QByteArray content;
};

/// One HTTP request as the stub received it, kept in the request log and handed to custom routes.
struct StubRequest
{
    QString method;
    /// Decoded path without the query string.
    QString path;
    /// The query string exactly as sent (still percent-encoded, without "?").
    QString rawQuery;
    /// Decoded query pairs in the order they were sent ("+" reads as a blank, as PHP reads it).
    QList<QPair<QString, QString>> queryItems;
    /// Decoded query as a map; for a repeated key the last value wins.
    QMap<QString, QString> query;
    /// Header names in lower case.
    QMap<QString, QString> headers;
    /// Raw body; empty for a multipart form, whose parts are in `formParts`.
    QByteArray body;
    QList<StubFormPart> formParts;
    /// The "X-Societe-Code" header, or the empty text.
    QString tenant;
    /// The client's port: requests with the same port came on the same connection.
    int remotePort = 0;
    /// Capture groups of a custom route's path pattern (index 0 is the whole path).
    QStringList pathCaptures;

    [[nodiscard]] QString header(const QString &name) const { return headers.value(name.toLower()); }
    [[nodiscard]] QString queryValue(const QString &key) const { return query.value(key); }
    [[nodiscard]] bool hasQuery(const QString &key) const { return query.contains(key); }
};
