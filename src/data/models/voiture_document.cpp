#include "data/models/voiture_document.h"

#include "core/utils/iso_date.h"
#include "core/utils/json_readers.h"
#include "data/models/model_fields.h"

using namespace JsonReaders;
using ModelFields::presentKey;
using ModelFields::toVariant;

VoitureDocument VoitureDocument::fromJson(const QJsonObject &json)
{
    VoitureDocument document;
    document._id = readInt(json, QStringLiteral("id"));
    document._typeDocument
        = readText(json, presentKey(json, QStringLiteral("typeDocument"), QStringLiteral("type_document")))
              .value_or(QString());
    document._filePath
        = readText(json, presentKey(json, QStringLiteral("filePath"), QStringLiteral("file_path"))).value_or(QString());
    document._titre = readText(json, QStringLiteral("titre"));
    document._notes = readText(json, QStringLiteral("notes"));
    document._dateExpiration = IsoDate::readStrictText(
        json, presentKey(json, QStringLiteral("dateExpiration"), QStringLiteral("date_expiration")));
    return document;
}

QJsonObject VoitureDocument::toJson() const
{
    QJsonObject json;
    ModelFields::insertIfSet(json, QStringLiteral("id"), _id);
    json.insert(QStringLiteral("typeDocument"), _typeDocument);
    json.insert(QStringLiteral("filePath"), _filePath);
    ModelFields::insertIfSet(json, QStringLiteral("titre"), _titre);
    ModelFields::insertIfSet(json, QStringLiteral("notes"), _notes);
    ModelFields::insertIfSet(json, QStringLiteral("dateExpiration"), _dateExpiration);
    return json;
}

QVariant VoitureDocument::idValue() const { return toVariant(_id); }
QVariant VoitureDocument::titreValue() const { return toVariant(_titre); }
QVariant VoitureDocument::notesValue() const { return toVariant(_notes); }
QVariant VoitureDocument::dateExpirationValue() const { return toVariant(_dateExpiration); }

#include "moc_voiture_document.cpp"
