/*
 * Converts maintenance records between JSON and the value class. Reading accepts camel-case or
 * snake-case keys for the compound names, and fills required fields with defaults while optional
 * ones stay unset. Writing uses camel case and leaves unset optionals out, so absence survives a
 * round trip. The small wrappers at the end turn the optionals into QVariants for the gadget
 * properties.
 */
#include "data/models/voiture_maintenance.h"

#include "core/utils/iso_date.h"
#include "core/utils/json_readers.h"
#include "data/models/model_fields.h"

using namespace JsonReaders;
using ModelFields::presentKey;
using ModelFields::toVariant;

VoitureMaintenance VoitureMaintenance::fromJson(const QJsonObject &json)
{
    VoitureMaintenance m;
    m._id = readInt(json, QStringLiteral("id"));
    // The car's id comes from the relation key "voiture", the same key toJson writes; there is no
    // "voitureId" key in the JSON.
    m._voitureId = readRelatedId(json, QStringLiteral("voiture"));
    m._typeMaintenance
        = readText(json, presentKey(json, QStringLiteral("typeMaintenance"), QStringLiteral("type_maintenance")))
              .value_or(QString());
    // Mileage and cost fall back to zero, so afterwards a missing value and a real 0 look the
    // same.
    m._kilometrage = readInt(json, QStringLiteral("kilometrage")).value_or(0);
    m._cout = readDecimal(json, QStringLiteral("cout")).value_or(0.0);
    m._dateMaintenance = IsoDate::readStrictText(
        json, presentKey(json, QStringLiteral("dateMaintenance"), QStringLiteral("date_maintenance")));
    // Must stay equal to the default of the field in the header, so that a parsed record and a
    // default-constructed one agree.
    m._category = readText(json, QStringLiteral("category")).value_or(QStringLiteral("Routine"));
    m._description = readText(json, QStringLiteral("description"));
    m._nextMaintenanceDate = IsoDate::readStrictText(
        json, presentKey(json, QStringLiteral("nextMaintenanceDate"), QStringLiteral("next_maintenance_date")));
    m._nextMaintenanceKm
        = readInt(json, presentKey(json, QStringLiteral("nextMaintenanceKm"), QStringLiteral("next_maintenance_km")));
    m._documents = readTextFormList(json, QStringLiteral("documents")).value_or(QStringList());
    return m;
}

QJsonObject VoitureMaintenance::toJson() const
{
    QJsonObject json;
    ModelFields::insertIfSet(json, QStringLiteral("id"), _id);
    ModelFields::insertRelationIfSet(json, QStringLiteral("voiture"), QStringLiteral("voitures"), _voitureId);
    json.insert(QStringLiteral("typeMaintenance"), _typeMaintenance);
    json.insert(QStringLiteral("kilometrage"), _kilometrage);
    json.insert(QStringLiteral("cout"), _cout);
    // Both dates go out through the date-only helper and are skipped when unset.
    ModelFields::insertDateOnlyIfSet(json, QStringLiteral("dateMaintenance"), _dateMaintenance);
    json.insert(QStringLiteral("category"), _category);
    ModelFields::insertIfSet(json, QStringLiteral("description"), _description);
    ModelFields::insertDateOnlyIfSet(json, QStringLiteral("nextMaintenanceDate"), _nextMaintenanceDate);
    ModelFields::insertIfSet(json, QStringLiteral("nextMaintenanceKm"), _nextMaintenanceKm);
    // An empty list leaves the key out; fromJson turns the missing key back into an empty list, so
    // nothing is lost.
    if (!_documents.isEmpty())
        json.insert(QStringLiteral("documents"), QJsonArray::fromStringList(_documents));
    return json;
}

QVariant VoitureMaintenance::idValue() const { return toVariant(_id); }
QVariant VoitureMaintenance::voitureIdValue() const { return toVariant(_voitureId); }
QVariant VoitureMaintenance::dateMaintenanceValue() const { return toVariant(_dateMaintenance); }
QVariant VoitureMaintenance::descriptionValue() const { return toVariant(_description); }
QVariant VoitureMaintenance::nextMaintenanceDateValue() const { return toVariant(_nextMaintenanceDate); }
QVariant VoitureMaintenance::nextMaintenanceKmValue() const { return toVariant(_nextMaintenanceKm); }

#include "moc_voiture_maintenance.cpp"
