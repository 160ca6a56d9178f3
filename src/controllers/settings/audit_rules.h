#pragma once

#include "data/models/audit_log.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

/// How the audit screen and a user's history read an entry: summaries, cut texts, the record an
/// entry leads to, colours and icons by action.
namespace AuditRules {

/// "#10B981" for "INSERT", "#F59E0B" for "UPDATE", "#EF4444" for "DELETE", "#3B82F6" for "LOGIN",
/// "#6366F1" for any other text (exact comparison).
[[nodiscard]] QString actionColor(const QString &action);
/// The card's icon name by exact comparison of the action.
[[nodiscard]] QString actionIcon(const QString &action);
/// The table's one-line summary of an entry's changes.
[[nodiscard]] QString changesSummary(const AuditLog &log);
/// The keys of the old values, then the new ones not yet named; "id" and "updatedAt" stay in.
[[nodiscard]] QStringList changedFields(const std::optional<QJsonObject> &oldValues,
                                        const std::optional<QJsonObject> &newValues);
/// "1 champ modifié", "2 champs modifiés".
[[nodiscard]] QString changedFieldsText(int count);
/// A value shown in a changes row: beyond 50 characters, the first 50 and "…".
[[nodiscard]] QString truncate(const QString &text);
/// One line per changed field: "name", "oldText", "newText" ("—" for an absent or null value).
[[nodiscard]] QVariantList changeRows(const AuditLog &log);
/// The car an entry concerns: its entity on the "voiture" table, else "voiture" {"id": n} in its values.
[[nodiscard]] std::optional<qint64> extractCarId(const AuditLog &log);
/// The client an entry concerns: its entity on the "client" table, else "client" as {"id": n} or
/// as a text holding "/api/clients/" and the id.
[[nodiscard]] std::optional<qint64> extractClientId(const AuditLog &log);
/// What a tap opens: {"kind": "voiture"|"client", "id"}; empty without an entity id or a record.
[[nodiscard]] QVariantMap detailsTarget(const AuditLog &log);
/// Everything the card, the table row and the details dialog show.
[[nodiscard]] QVariantMap entryView(const AuditLog &log);
/// A row of a user's history: "title", "date" (empty without a date), "icon", "color" (green, blue,
/// red, orange or grey by the first word the action contains).
[[nodiscard]] QVariantMap historyEntry(const AuditLog &log);

} // namespace AuditRules
