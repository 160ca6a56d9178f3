/*
 * Converts a rental extension between JSON and the Prolongation value. Reading takes each key
 * through a typed reader and keeps the result optional, and writing passes those optionals to
 * insert helpers under the same key names. The readers at the end wrap the same fields in QVariant
 * for the properties declared in the header.
 */
#include "data/models/prolongation.h"

#include "core/utils/iso_date.h"
#include "core/utils/json_readers.h"
#include "data/models/model_fields.h"

using namespace JsonReaders;
using ModelFields::insertIfSet;
using ModelFields::toVariant;

// Figures are copied, not cross-checked: 3 days at 200 with a montantTotal of 500 stays 500.
Prolongation Prolongation::fromJson(const QJsonObject &json)
{
    Prolongation extension;
    extension._id = readInt(json, QStringLiteral("id"));
    // The "location" key is read twice, here for the id and next for the embedded rental, so the
    // two fields are filled independently.
    extension._locationId = readRelatedId(json, QStringLiteral("location"));
    extension._location = ModelFields::readEmbedded<Location>(json, QStringLiteral("location"));
    extension._dateDebutProlongation = IsoDate::readStrictText(json, QStringLiteral("dateDebutProlongation"));
    extension._dateFinProlongation = IsoDate::readStrictText(json, QStringLiteral("dateFinProlongation"));
    extension._nombreJours = readInt(json, QStringLiteral("nombreJours"));
    extension._prixParJour = readDecimal(json, QStringLiteral("prixParJour"));
    extension._montantTotal = readDecimal(json, QStringLiteral("montantTotal"));
    extension._createdAt = IsoDate::readStrictText(json, QStringLiteral("createdAt"));
    return extension;
}

QJsonObject Prolongation::toJson() const
{
    QJsonObject json;
    insertIfSet(json, QStringLiteral("id"), _id);
    // Takes _locationId alone, so a rental held just in _location does not reach the output.
    ModelFields::insertRelationIfSet(json, QStringLiteral("location"), QStringLiteral("locations"), _locationId);
    insertIfSet(json, QStringLiteral("dateDebutProlongation"), _dateDebutProlongation);
    insertIfSet(json, QStringLiteral("dateFinProlongation"), _dateFinProlongation);
    insertIfSet(json, QStringLiteral("nombreJours"), _nombreJours);
    insertIfSet(json, QStringLiteral("prixParJour"), _prixParJour);
    insertIfSet(json, QStringLiteral("montantTotal"), _montantTotal);
    insertIfSet(json, QStringLiteral("createdAt"), _createdAt);
    return json;
}

// These one-liners let properties carry an optional through QVariant; a new optional field needs
// one too.
QVariant Prolongation::idValue() const { return toVariant(_id); }
QVariant Prolongation::locationIdValue() const { return toVariant(_locationId); }
QVariant Prolongation::locationValue() const { return toVariant(_location); }
QVariant Prolongation::dateDebutProlongationValue() const { return toVariant(_dateDebutProlongation); }
QVariant Prolongation::dateFinProlongationValue() const { return toVariant(_dateFinProlongation); }
QVariant Prolongation::nombreJoursValue() const { return toVariant(_nombreJours); }
QVariant Prolongation::prixParJourValue() const { return toVariant(_prixParJour); }
QVariant Prolongation::montantTotalValue() const { return toVariant(_montantTotal); }
QVariant Prolongation::createdAtValue() const { return toVariant(_createdAt); }

#include "moc_prolongation.cpp"
