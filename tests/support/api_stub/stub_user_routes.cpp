/*
 * Adds user filters, author details and an audit trail to the API stub. installUserRoutes
 * registers the callbacks: the filters and addAuthors only read the store, while recordWrite
 * changes it. For a write, recordWrite first finds the author, then stamps the stored user record,
 * and last inserts an entry in the audit logs. Without a known author the entry is still made, but
 * it names no one and no user record is stamped.
 */
#include "stub_user_routes.h"

#include "api_stub.h"

#include <QDateTime>
#include <QJsonDocument>

#include <algorithm>

namespace {

const QString kUsers = QStringLiteral("users");
const QString kAuditLogs = QStringLiteral("audit_logs");

const QStringList &userColumns()
{
    // One static list: the search filter takes begin() and end() from two separate calls, and both
    // must point into the same object.
    static const QStringList columns{QStringLiteral("nom"), QStringLiteral("prenom"), QStringLiteral("email"),
                                     QStringLiteral("telephone"), QStringLiteral("cin")};
    return columns;
}

bool contains(const QJsonObject &record, const QString &column, const QString &wanted)
{
    // A missing or non-string value reads as an empty string, so it matches no wanted text; "mar"
    // finds "Omar".
    return record.value(column).toString().contains(wanted, Qt::CaseInsensitive);
}

/// The account behind the request's bearer token, found by its "username" claim.
std::optional<QJsonObject> requester(const StubRequest &request, const StubStore &store)
{
    const QString authorization = request.header(QStringLiteral("authorization")).trimmed();
    // mid(7) drops the length of "Bearer ". An absent header leaves one empty part instead of
    // three, hence no author.
    const QList<QByteArray> parts = authorization.mid(7).trimmed().toLatin1().split('.');
    if (parts.size() != 3)
        return std::nullopt;
    // The claims are the middle of the token's three parts. Text that does not decode to a JSON
    // object gives empty claims rather than an error.
    const QJsonObject claims =
        QJsonDocument::fromJson(QByteArray::fromBase64(parts.at(1), QByteArray::Base64UrlEncoding)).object();
    const QString username = claims.value(QStringLiteral("username")).toString();
    // Kept in a local because the iterators below point into it; the result copies the record out
    // before the list is destroyed.
    const QList<QJsonObject> users = store.items(kUsers);
    const auto found = std::find_if(users.begin(), users.end(), [&](const QJsonObject &user) {
        return user.value(QStringLiteral("username")).toString() == username;
    });
    return found == users.end() ? std::nullopt : std::optional<QJsonObject>(*found);
}

/// "voitures" -> "voiture", "etat_des_lieux" unchanged.
QString tableName(const QString &resource)
{
    return resource.endsWith(QLatin1Char('s')) && resource != QLatin1String("etat_des_lieux") ? resource.chopped(1) : resource;
}

/// A record as the trail keeps it: no secrets.
QJsonObject trailValues(QJsonObject record)
{
    // The parameter is a copy, so the caller's record keeps these keys.
    for (const char *key : {"password", "plainPassword"})
        record.remove(QLatin1String(key));
    return record;
}

/// Now, one millisecond past the previous entry at least: the newest-first order is never a tie.
QString entryTime()
{
    static qint64 last = 0; // written under the stub's lock
    // With the clock at 1000 for three calls in a row, the entries get 1000, 1001 and 1002. A
    // clock set back also goes on from the last value.
    last = std::max(QDateTime::currentMSecsSinceEpoch(), last + 1);
    return QDateTime::fromMSecsSinceEpoch(last, Qt::UTC).toString(Qt::ISODateWithMs);
}

/// A user account keeps who created it and who changed it last, as paths.
void signUserRecord(StubStore &store, const ApiStub::Write &write, const std::optional<QJsonObject> &author)
{
    // Sign-ins and deletions leave the account as it is, and so does a write whose author is
    // unknown.
    if (write.resource != kUsers || !author || !write.after || (write.action != QLatin1String("INSERT") && write.action != QLatin1String("UPDATE")))
        return;
    // The stamps go into a copy: write.after, which the audit entry reads later, does not show
    // them.
    QJsonObject record = *write.after;
    const QString path = QStringLiteral("/api/users/%1").arg(author->value(QStringLiteral("id")).toInteger());
    record.insert(write.action == QLatin1String("INSERT") ? QStringLiteral("createdBy") : QStringLiteral("updatedBy"), path);
    // An update renews updatedAt each time, while an insert keeps a createdAt that the record
    // already carries.
    if (write.action == QLatin1String("UPDATE"))
        record.insert(QStringLiteral("updatedAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    else if (!record.contains(QStringLiteral("createdAt")))
        record.insert(QStringLiteral("createdAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    store.replace(kUsers, write.id, record);
}

/// Authors come back as the short objects the server embeds.
void addAuthors(const StubStore &store, const QJsonObject &user, QJsonObject *out)
{
    for (const char *key : {"createdBy", "updatedBy"}) {
        const QJsonValue author = user.value(QLatin1String(key));
        // Only a path can be resolved; an account without this author is left alone.
        if (!author.isString())
            continue;
        // A path that resolves to nothing leaves the output as it was.
        if (const std::optional<QJsonObject> found = store.resolve(author.toString()))
            out->insert(QLatin1String(key), QJsonObject{{QStringLiteral("@id"), author},
                                                        {QStringLiteral("nom"), found->value(QStringLiteral("nom"))},
                                                        {QStringLiteral("prenom"), found->value(QStringLiteral("prenom"))}});
    }
}

void recordWrite(const StubRequest &request, StubStore &store, const ApiStub::Write &write)
{
    // A write to the trail itself adds no entry, so the trail never describes its own changes.
    if (write.resource == kAuditLogs)
        return;
    const bool login = write.action == QLatin1String("LOGIN");
    // For a sign-in the author is the account that signed in, taken from the write and not from a
    // bearer token.
    const std::optional<QJsonObject> author = login ? write.after : requester(request, store);
    signUserRecord(store, write, author);
    const QString table = tableName(write.resource);
    QJsonObject entry{{QStringLiteral("action"), write.action},
                      {QStringLiteral("tableName"), table},
                      {QStringLiteral("entityId"), write.id},
                      {QStringLiteral("ipAddress"), QStringLiteral("127.0.0.1")},
                      {QStringLiteral("userAgent"), request.header(QStringLiteral("user-agent"))},
                      {QStringLiteral("createdAt"), entryTime()}};
    if (author) {
        const qint64 authorId = author->value(QStringLiteral("id")).toInteger();
        // Trimming removes the space left by a missing part: "Ali" without a nom gives "Ali". With
        // both missing the name is empty and the username stands in.
        const QString name = (author->value(QStringLiteral("prenom")).toString() + QLatin1Char(' ')
                              + author->value(QStringLiteral("nom")).toString()).trimmed();
        entry.insert(QStringLiteral("userId"), authorId);
        entry.insert(QStringLiteral("user"), QStringLiteral("/api/users/%1").arg(authorId));
        entry.insert(QStringLiteral("userName"), name.isEmpty() ? author->value(QStringLiteral("username")).toString() : name);
    }
    // A sign-in matches none of these branches, so its entry holds neither an old nor a new value.
    if (write.action == QLatin1String("UPDATE") && write.before && write.after) {
        // Only what changed, before and after.
        QJsonObject before;
        QJsonObject after;
        const QJsonObject old = trailValues(*write.before);
        const QJsonObject now = trailValues(*write.after);
        // Keys of both sides are needed to see fields that were added or removed. From {nom: A,
        // cin: 1} to {nom: B, email: x}, the old value is {nom: A, cin: 1} and the new one {nom:
        // B, email: x}.
        QStringList keys = old.keys() + now.keys();
        keys.removeDuplicates();
        for (const QString &key : keys) {
            // An absent key reads as undefined, which differs from null, so adding a field set to
            // null counts as a change.
            if (old.value(key) == now.value(key))
                continue;
            if (old.contains(key))
                before.insert(key, old.value(key));
            if (now.contains(key))
                after.insert(key, now.value(key));
        }
        // Both objects are empty when the password alone changed, since trailValues took it out on
        // both sides.
        entry.insert(QStringLiteral("oldValue"), before);
        entry.insert(QStringLiteral("newValue"), after);
    } else if (write.action == QLatin1String("INSERT") && write.after) {
        entry.insert(QStringLiteral("newValue"), trailValues(*write.after));
    } else if (write.action == QLatin1String("DELETE") && write.before) {
        entry.insert(QStringLiteral("oldValue"), trailValues(*write.before));
    }
    // The first arg() fills %1 and %2 together and the second fills %3: an update of "voitures" 7
    // reads "UPDATE voiture #7".
    const QString description = login ? QStringLiteral("Connexion de %1").arg(entry.value(QStringLiteral("userName")).toString())
                                       : QStringLiteral("%1 %2 #%3").arg(write.action, table).arg(write.id);
    entry.insert(QStringLiteral("description"), description);
    store.insert(kAuditLogs, entry);
}

} // namespace

void installUserRoutes(ApiStub &stub)
{
    for (const QString &column : userColumns()) {
        // The column is captured by value because the filter is kept after this loop ends.
        stub.addCollectionFilter(kUsers, column, [column](const QJsonObject &user, const StubRequest &request, const StubStore &) {
            const QString wanted = request.queryValue(column).trimmed();
            // A blank parameter keeps every user instead of none.
            return wanted.isEmpty() || contains(user, column, wanted);
        });
    }
    stub.addCollectionFilter(kUsers, QStringLiteral("search"), [](const QJsonObject &user, const StubRequest &request, const StubStore &) {
        const QString wanted = request.queryValue(QStringLiteral("search")).trimmed();
        // One matching column is enough, whereas each column filter looks at its own column alone.
        return wanted.isEmpty() || std::any_of(userColumns().begin(), userColumns().end(), [&](const QString &column) {
                   return contains(user, column, wanted);
               });
    });
    stub.setExtraFields(kUsers, addAuthors);
    stub.addWriteObserver(recordWrite);
}
