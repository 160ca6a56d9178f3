/*
 * Turns an audit entry into what the screens show: colours, icons, summaries, changed fields and
 * the page a tap opens. The functions keep no state between calls and work from the entry alone.
 * changedFields() feeds both the one-line summary and the rows of old and new texts, while
 * detailsTarget() tries the car before the client. entryView() gathers these results for the card,
 * the table row and the dialog; historyEntry() builds a smaller row with looser matching and some
 * colours of its own.
 */
#include "controllers/settings/audit_rules.h"

#include "core/utils/date_format.h"
#include "core/utils/json_readers.h"

#include <QSet>

namespace AuditRules {

namespace {

// Comparisons with these words are case sensitive: "insert" gets the fallback colour and icon, and
// "-" as its summary.
const QString kInsert = QStringLiteral("INSERT");
const QString kUpdate = QStringLiteral("UPDATE");
const QString kDelete = QStringLiteral("DELETE");
const QString kLogin = QStringLiteral("LOGIN");

/// The values an entry names its records in: the new ones, else the old ones.
std::optional<QJsonObject> namedValues(const AuditLog &log)
{
    // One side is chosen as a whole, never merged: when new values are present but lack "voiture",
    // the old ones are not searched for it.
    return log.newValue() ? log.newValue() : log.oldValue();
}

/// {"id": n} with a whole number n.
std::optional<qint64> objectId(const QJsonValue &value)
{
    // A key missing from the values arrives here as an undefined value, which is no object either,
    // so callers need not test for the key first.
    if (!value.isObject())
        return std::nullopt;
    const QJsonValue id = value.toObject().value(QStringLiteral("id"));
    return JsonReaders::isWholeNumber(id) ? std::optional<qint64>(id.toInteger()) : std::nullopt;
}

QString valueText(const std::optional<QJsonObject> &values, const QString &name)
{
    // A field found on one side only gets the dash on the other, as does an explicit null, so the
    // two cases look the same in a row.
    if (!values || !values->contains(name) || values->value(name).isNull())
        return QStringLiteral("—");
    return truncate(JsonReaders::jsonValueToText(values->value(name)));
}

bool hasValues(const std::optional<QJsonObject> &values)
{
    // An empty object counts as no values, the same as an absent one.
    return values && !values->isEmpty();
}

QString shortDate(const AuditLog &log, const QString &absent)
{
    return log.createdAt() ? DateFormat::format(*log.createdAt(), QStringLiteral("dd/MM HH:mm")) : absent;
}

} // namespace

QString actionColor(const QString &action)
{
    if (action == kInsert)
        return QStringLiteral("#10B981");
    if (action == kUpdate)
        return QStringLiteral("#F59E0B");
    if (action == kDelete)
        return QStringLiteral("#EF4444");
    if (action == kLogin)
        return QStringLiteral("#3B82F6");
    // Any other action, including an empty one, ends here.
    return QStringLiteral("#6366F1");
}

QString actionIcon(const QString &action)
{
    if (action == kInsert)
        return QStringLiteral("add");
    if (action == kUpdate)
        return QStringLiteral("edit");
    if (action == kDelete)
        return QStringLiteral("delete");
    if (action == kLogin)
        return QStringLiteral("key");
    return QStringLiteral("info");
}

QStringList changedFields(const std::optional<QJsonObject> &oldValues, const std::optional<QJsonObject> &newValues)
{
    QStringList names;
    QSet<QString> seen;
    // The old side goes first, so its keys lead. Old {"a", "b"} and new {"b", "c"} give a, b, c.
    // Values are not compared: a key is named even when both sides hold the same value for it.
    for (const std::optional<QJsonObject> &values : {oldValues, newValues}) {
        if (!values)
            continue;
        for (auto it = values->begin(); it != values->end(); ++it) {
            // The set answers whether a name was already taken; the list keeps the order, which a
            // QSet would not.
            if (!seen.contains(it.key())) {
                seen.insert(it.key());
                names.append(it.key());
            }
        }
    }
    return names;
}

QString changesSummary(const AuditLog &log)
{
    const QString &action = log.action();
    if (action == kInsert)
        return QStringLiteral("Nouvelle entité");
    if (action == kDelete)
        return QStringLiteral("Entité supprimée");
    if (action == kLogin)
        return QStringLiteral("Session démarrée");
    if (action != kUpdate)
        return QStringLiteral("-");
    QStringList names = changedFields(log.oldValue(), log.newValue());
    // Tested before the two technical names are removed, so this text means that neither side
    // holds a single key.
    if (names.isEmpty())
        return QStringLiteral("Aucun changement détecté");
    names.removeAll(QStringLiteral("updatedAt"));
    names.removeAll(QStringLiteral("id"));
    const QString summary = names.join(QStringLiteral(", "));
    // 50 characters pass unchanged; a summary of 60 becomes its first 47 plus three dots, 50 in
    // all.
    return summary.size() <= 50 ? summary : summary.left(47) + QStringLiteral("...");
}

QString changedFieldsText(int count)
{
    // Both words take the plural together, from 2 on; 0 stays singular: "0 champ modifié".
    const QString plural = count > 1 ? QStringLiteral("s") : QString();
    return QString::number(count) + QStringLiteral(" champ") + plural + QStringLiteral(" modifié") + plural;
}

QString truncate(const QString &text)
{
    // Unlike the summary, the mark comes on top of the 50 characters: a text of 51 or more ends up
    // 51 long.
    return text.size() > 50 ? text.left(50) + QStringLiteral("…") : text;
}

QVariantList changeRows(const AuditLog &log)
{
    QVariantList rows;
    // "id" and "updatedAt" get rows here although the summary leaves them out, so the count shown
    // by entryView() includes them.
    for (const QString &name : changedFields(log.oldValue(), log.newValue())) {
        rows.append(QVariantMap{{QStringLiteral("name"), name},
                                {QStringLiteral("oldText"), valueText(log.oldValue(), name)},
                                {QStringLiteral("newText"), valueText(log.newValue(), name)}});
    }
    return rows;
}

std::optional<qint64> extractCarId(const AuditLog &log)
{
    // The table decides alone: an entry on "voiture" without an entity id gives nothing, and its
    // values are not searched.
    if (log.tableName() == QLatin1String("voiture"))
        return log.entityId();
    const std::optional<QJsonObject> values = namedValues(log);
    // A resource path names no car here: only an embedded object does.
    return values ? objectId(values->value(QStringLiteral("voiture"))) : std::nullopt;
}

std::optional<qint64> extractClientId(const AuditLog &log)
{
    if (log.tableName() == QLatin1String("client"))
        return log.entityId();
    const std::optional<QJsonObject> values = namedValues(log);
    if (!values)
        return std::nullopt;
    const QJsonValue client = values->value(QStringLiteral("client"));
    if (client.isObject())
        return objectId(client);
    // The last part of the path is read as the number: "/api/clients/12" gives 12. When nothing
    // follows the final "/", the conversion fails and no client is returned.
    if (client.isString() && client.toString().contains(QStringLiteral("/api/clients/"))) {
        bool ok = false;
        const qint64 id = client.toString().section(QLatin1Char('/'), -1).toLongLong(&ok);
        return ok ? std::optional<qint64>(id) : std::nullopt;
    }
    return std::nullopt;
}

QVariantMap detailsTarget(const AuditLog &log)
{
    // Without an entity the tap opens nothing, so the entry offers no link at all.
    if (!log.entityId())
        return {};
    // The car wins when an entry names both: with "voiture" {"id": 3} and "client" {"id": 8} on
    // some other table, the tap opens car 3. The test asks whether an id was found, not whether it
    // differs from zero.
    if (const std::optional<qint64> car = extractCarId(log))
        return {{QStringLiteral("kind"), QStringLiteral("voiture")}, {QStringLiteral("id"), *car}};
    if (const std::optional<qint64> client = extractClientId(log))
        return {{QStringLiteral("kind"), QStringLiteral("client")}, {QStringLiteral("id"), *client}};
    return {};
}

QVariantMap entryView(const AuditLog &log)
{
    const QString action = log.action();
    // The card falls back from the name to the user's number, then to "Système"; the table's
    // "tableUser" below skips the number.
    QString cardUser;
    if (log.userName())
        cardUser = *log.userName();
    else if (log.userId())
        cardUser = QStringLiteral("Utilisateur #%1").arg(*log.userId());
    else
        cardUser = QStringLiteral("Système");
    const QVariantList rows = changeRows(log);
    // Inserts and deletions carry values too, but only an update offers the list of changes.
    const bool showsChanges = action == kUpdate && (hasValues(log.oldValue()) || hasValues(log.newValue())) && !rows.isEmpty();
    const QString ip = log.ipAddress().value_or(QString());
    // Absent values get a text for the place they are shown in: cells take a dash, card texts stay
    // empty. Only "id" stays a null variant, so a missing id cannot be taken for 0.
    return {
        {QStringLiteral("id"), log.id() ? QVariant(*log.id()) : QVariant()},
        {QStringLiteral("cardIdText"), log.id() ? QStringLiteral("ID: #%1").arg(*log.id()) : QString()},
        {QStringLiteral("idText"), log.id() ? QStringLiteral("#%1").arg(*log.id()) : QStringLiteral("-")},
        {QStringLiteral("actionText"), log.actionLabel().value_or(action)},
        {QStringLiteral("tableText"), log.tableLabel().value_or(log.tableName())},
        {QStringLiteral("entityText"), log.entityId() ? QStringLiteral("#%1").arg(*log.entityId()) : QStringLiteral("-")},
        {QStringLiteral("hasEntity"), log.entityId().has_value()},
        {QStringLiteral("description"), log.description().value_or(QString())},
        {QStringLiteral("descriptionCell"), log.description().value_or(QStringLiteral("-"))},
        {QStringLiteral("cardUser"), cardUser},
        {QStringLiteral("tableUser"), log.userName().value_or(QStringLiteral("Système"))},
        {QStringLiteral("ipAddress"), ip},
        {QStringLiteral("ipCell"), log.ipAddress().value_or(QStringLiteral("-"))},
        {QStringLiteral("userAgentCell"), log.userAgent().value_or(QStringLiteral("-"))},
        {QStringLiteral("userAgentTip"), log.userAgent().value_or(QStringLiteral("N/A"))},
        {QStringLiteral("summary"), changesSummary(log)},
        {QStringLiteral("isUpdate"), action == kUpdate},
        {QStringLiteral("dateCell"), shortDate(log, QStringLiteral("-"))},
        {QStringLiteral("cardDate"), shortDate(log, QStringLiteral("--"))},
        {QStringLiteral("color"), actionColor(action)},
        {QStringLiteral("icon"), actionIcon(action)},
        {QStringLiteral("showsDetails"), !detailsTarget(log).isEmpty()},
        {QStringLiteral("showsChanges"), showsChanges},
        {QStringLiteral("changesText"), changedFieldsText(int(rows.size()))},
        {QStringLiteral("changeRows"), rows},
    };
}

QVariantMap historyEntry(const AuditLog &log)
{
    const QString &action = log.action();
    // Icon and colour for an action that contains none of the four words.
    QString icon = QStringLiteral("info");
    QString color = QStringLiteral("#9E9E9E");
    // The first word the action contains decides, in this order.
    if (action.contains(kInsert)) {
        icon = QStringLiteral("add");
        color = QStringLiteral("#10B981");
    } else if (action.contains(kUpdate)) {
        // An update is blue here and amber in actionColor(); a login is orange here and blue
        // there. A change to one palette does not reach the other.
        icon = QStringLiteral("edit");
        color = QStringLiteral("#3B82F6");
    } else if (action.contains(kDelete)) {
        icon = QStringLiteral("delete");
        color = QStringLiteral("#EF4444");
    } else if (action.contains(kLogin)) {
        icon = QStringLiteral("key");
        color = QStringLiteral("#F97316");
    }
    // Without a description the raw action serves as the title.
    return {{QStringLiteral("title"), log.description().value_or(action)},
            // No date is shown rather than the time of reading.
            {QStringLiteral("date"), log.createdAt() ? DateFormat::format(*log.createdAt(), QStringLiteral("dd/MM/yyyy HH:mm"))
                                                     : QString()},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("color"), color}};
}

} // namespace AuditRules
