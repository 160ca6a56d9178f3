/*
 * Builds an inspection report from JSON and writes back the part of it that is sent out. The
 * rental is read as a related id and written as a relation under the same "location" key. Optional
 * fields stay unset when they cannot be read, while the type falls back to a departure.
 */
#include "data/models/etat_des_lieux.h"

#include "core/utils/iso_date.h"
#include "core/utils/json_readers.h"
#include "data/models/model_fields.h"

using namespace JsonReaders;
using ModelFields::insertIfSet;
using ModelFields::toVariant;

EtatDesLieux EtatDesLieux::fromJson(const QJsonObject &json)
{
    EtatDesLieux report;
    report._id = readInt(json, QStringLiteral("id"));
    report._locationId = readRelatedId(json, QStringLiteral("location"));
    // A report without a readable type counts as a departure, so isDepart() is true for it.
    report._type = readText(json, QStringLiteral("type")).value_or(QStringLiteral("depart"));
    // Stays optional, so a missing list is not the same as an empty one.
    report._imagesPath = readTextList(json, QStringLiteral("imagesPath"));
    report._filePathPdf = readText(json, QStringLiteral("filePathPdf"));
    report._notes = readText(json, QStringLiteral("notes"));
    report._dateCreation = IsoDate::readStrictText(json, QStringLiteral("dateCreation"));
    return report;
}

std::optional<EtatDesLieux> EtatDesLieux::fromVariant(const QVariant &value)
{
    return ModelFields::fromVariant<EtatDesLieux>(value);
}

// The creation date is read by fromJson but not written here, so it does not survive a round trip
// through JSON.
QJsonObject EtatDesLieux::toJson() const
{
    QJsonObject json;
    insertIfSet(json, QStringLiteral("id"), _id);
    ModelFields::insertRelationIfSet(json, QStringLiteral("location"), QStringLiteral("locations"), _locationId);
    // Always present in the output, including when it is only the default "depart".
    json.insert(QStringLiteral("type"), _type);
    insertIfSet(json, QStringLiteral("imagesPath"), _imagesPath);
    insertIfSet(json, QStringLiteral("filePathPdf"), _filePathPdf);
    insertIfSet(json, QStringLiteral("notes"), _notes);
    return json;
}

QString EtatDesLieux::typeLabel() const
{
    return isDepart() ? QStringLiteral("État de sortie") : QStringLiteral("État de retour");
}

QVariant EtatDesLieux::idValue() const { return toVariant(_id); }
QVariant EtatDesLieux::locationIdValue() const { return toVariant(_locationId); }
QVariant EtatDesLieux::imagesPathValue() const { return toVariant(_imagesPath); }
QVariant EtatDesLieux::filePathPdfValue() const { return toVariant(_filePathPdf); }
QVariant EtatDesLieux::notesValue() const { return toVariant(_notes); }
QVariant EtatDesLieux::dateCreationValue() const { return toVariant(_dateCreation); }

#include "moc_etat_des_lieux.cpp"
