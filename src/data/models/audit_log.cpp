/*
 * Builds an audit entry from a JSON object and exposes its optional fields as QVariant values.
 * Reading is tolerant for ids and texts, which are taken through the lenient and text-form
 * readers, but strict for the two snapshots, where a value that is neither an object nor null
 * throws. The entry is filled in one pass by fromJson, and the accessors at the end only convert
 * what it stored.
 */
#include "data/models/audit_log.h"

#include "core/utils/iso_date.h"
#include "core/utils/json_readers.h"
#include "data/models/model_fields.h"

using namespace JsonReaders;
using ModelFields::toVariant;

namespace {

// The before/after snapshots must be objects; null or missing gives none.
std::optional<QJsonObject> readSnapshot(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    // The exception passes through fromJson, so one malformed snapshot means no entry at all, not
    // an entry with a gap.
    if (!value.isObject())
        throw JsonTypeError(key, QStringLiteral("an object"));
    return value.toObject();
}

} // namespace

AuditLog AuditLog::fromJson(const QJsonObject &json)
{
    AuditLog entry;
    // Ids are read leniently: one sent as the text "42" is still 42, and an unusable value leaves
    // the field without one instead of throwing.
    entry._id = readLenientWholeNumber(json, QStringLiteral("id"));
    entry._userId = readLenientWholeNumber(json, QStringLiteral("userId"));
    entry._userName = readTextForm(json, QStringLiteral("userName"));
    // Action and table name fall back to an empty text, so a missing one cannot be told from an
    // empty one; their labels keep that difference.
    entry._action = readTextForm(json, QStringLiteral("action")).value_or(QString());
    entry._actionLabel = readTextForm(json, QStringLiteral("actionLabel"));
    entry._tableName = readTextForm(json, QStringLiteral("tableName")).value_or(QString());
    entry._tableLabel = readTextForm(json, QStringLiteral("tableLabel"));
    entry._oldValue = readSnapshot(json, QStringLiteral("oldValue"));
    entry._newValue = readSnapshot(json, QStringLiteral("newValue"));
    entry._description = readTextForm(json, QStringLiteral("description"));
    entry._ipAddress = readTextForm(json, QStringLiteral("ipAddress"));
    entry._userAgent = readTextForm(json, QStringLiteral("userAgent"));
    // The qualified name picks the date reader; unqualified, the call would reach the JsonReaders
    // function of the same name.
    entry._createdAt = IsoDate::readTextForm(json, QStringLiteral("createdAt"));
    entry._entityId = readLenientWholeNumber(json, QStringLiteral("entityId"));
    return entry;
}

QVariant AuditLog::idValue() const { return toVariant(_id); }
QVariant AuditLog::userIdValue() const { return toVariant(_userId); }
QVariant AuditLog::userNameValue() const { return toVariant(_userName); }
QVariant AuditLog::actionLabelValue() const { return toVariant(_actionLabel); }
QVariant AuditLog::tableLabelValue() const { return toVariant(_tableLabel); }
// An absent snapshot gives an invalid QVariant, while an empty JSON object gives a valid, empty
// map.
QVariant AuditLog::oldValueValue() const { return _oldValue ? QVariant(_oldValue->toVariantMap()) : QVariant(); }
QVariant AuditLog::newValueValue() const { return _newValue ? QVariant(_newValue->toVariantMap()) : QVariant(); }
QVariant AuditLog::descriptionValue() const { return toVariant(_description); }
QVariant AuditLog::ipAddressValue() const { return toVariant(_ipAddress); }
QVariant AuditLog::userAgentValue() const { return toVariant(_userAgent); }
QVariant AuditLog::createdAtValue() const { return toVariant(_createdAt); }
QVariant AuditLog::entityIdValue() const { return toVariant(_entityId); }

#include "moc_audit_log.cpp"
