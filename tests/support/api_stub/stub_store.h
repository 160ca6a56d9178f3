#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

/// One tenant's records: a table of JSON objects per resource, keyed by their integer "id".
class StubStore
{
public:
    /// Stores the record under its "id" when it has a positive integer one, else under the next
    /// free id of the resource; returns the id.
    qint64 insert(const QString &resource, QJsonObject record);
    /// Replaces a stored record (its "id" is kept); false when there is none with that id.
    bool replace(const QString &resource, qint64 id, QJsonObject record);
    bool remove(const QString &resource, qint64 id);
    [[nodiscard]] std::optional<QJsonObject> find(const QString &resource, qint64 id) const;
    /// The record a resource path such as "/api/clients/3" names, when it is stored here.
    [[nodiscard]] std::optional<QJsonObject> resolve(const QString &iri) const;
    /// Records of one resource in id order.
    [[nodiscard]] QList<QJsonObject> items(const QString &resource) const;
    [[nodiscard]] QStringList resources() const;

    /// Passwords live beside the "/api/users" records, never in them.
    void setPassword(qint64 userId, const QString &password);
    /// The "/api/users" record whose "username" and password match.
    [[nodiscard]] std::optional<QJsonObject> authenticate(const QString &username, const QString &password) const;

    /// Splits "/api/<resource>/<id>" into its parts; false for any other text.
    static bool parseIri(const QString &iri, QString *resource, qint64 *id);

private:
    QHash<QString, QMap<qint64, QJsonObject>> _tables;
    QHash<QString, qint64> _lastIds;
    QHash<qint64, QString> _passwords;
};
