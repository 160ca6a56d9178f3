/*
 * Keeps one tenant's records in memory, in a table per resource ordered by id, with passwords in a
 * separate map keyed by user id. Reads hand out copies, so a change to a record takes effect only
 * once it is passed to replace() or insert(). The table key and the record's own "id" are kept
 * equal on both writing paths.
 */
#include "stub_store.h"

#include <QRegularExpression>

qint64 StubStore::insert(const QString &resource, QJsonObject record)
{
    qint64 id = record.value(QStringLiteral("id")).toInteger(0);
    qint64 &last = _lastIds[resource];
    if (id <= 0)
        id = last + 1;
    // The counter only grows: after a record with id 10, one without an id gets 11, even if 10 has
    // been removed since. Inserting under an id already in use overwrites that record.
    last = std::max(last, id);
    record.insert(QStringLiteral("id"), id);
    _tables[resource].insert(id, record);
    return id;
}

bool StubStore::replace(const QString &resource, qint64 id, QJsonObject record)
{
    auto table = _tables.find(resource);
    if (table == _tables.end() || !table->contains(id))
        return false;
    // Sets the id again, so a record that carries another one cannot drift from its key.
    record.insert(QStringLiteral("id"), id);
    table->insert(id, record);
    return true;
}

bool StubStore::remove(const QString &resource, qint64 id)
{
    auto table = _tables.find(resource);
    if (table == _tables.end() || table->remove(id) == 0)
        return false;
    // A password left behind would pass to a user later stored under the same id.
    if (resource == QLatin1String("users"))
        _passwords.remove(id);
    return true;
}

std::optional<QJsonObject> StubStore::find(const QString &resource, qint64 id) const
{
    const auto table = _tables.constFind(resource);
    if (table == _tables.constEnd())
        return std::nullopt;
    const auto it = table->constFind(id);
    if (it == table->constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QJsonObject> StubStore::resolve(const QString &iri) const
{
    QString resource;
    qint64 id = 0;
    if (!parseIri(iri, &resource, &id))
        return std::nullopt;
    return find(resource, id);
}

QList<QJsonObject> StubStore::items(const QString &resource) const
{
    // QMap yields its values in key order, which gives the id order; an unknown resource gives an
    // empty list.
    return _tables.value(resource).values();
}

QStringList StubStore::resources() const
{
    QStringList names = _tables.keys();
    names.sort();
    return names;
}

void StubStore::setPassword(qint64 userId, const QString &password)
{
    _passwords.insert(userId, password);
}

std::optional<QJsonObject> StubStore::authenticate(const QString &username, const QString &password) const
{
    for (const QJsonObject &user : _tables.value(QStringLiteral("users"))) {
        if (user.value(QStringLiteral("username")).toString() != username)
            continue;
        const qint64 id = user.value(QStringLiteral("id")).toInteger();
        const auto stored = _passwords.constFind(id);
        if (stored != _passwords.constEnd() && *stored == password)
            return user;
        // The first user with this name settles the answer: a wrong or missing password ends the
        // search, even if a later record has the same name.
        return std::nullopt;
    }
    return std::nullopt;
}

bool StubStore::parseIri(const QString &iri, QString *resource, qint64 *id)
{
    static const QRegularExpression pattern(QStringLiteral("^/api/([A-Za-z_]+)/([0-9]+)$"));
    const QRegularExpressionMatch match = pattern.match(iri);
    if (!match.hasMatch())
        return false;
    bool ok = false;
    // The pattern sets no limit on the digits, so a number too large for qint64 is refused here.
    // Both outputs are written only after this check, and either pointer may be null.
    const qint64 value = match.captured(2).toLongLong(&ok);
    if (!ok)
        return false;
    if (resource)
        *resource = match.captured(1);
    if (id)
        *id = value;
    return true;
}
