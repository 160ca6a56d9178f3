#include "data/models/client_document.h"

#include "core/utils/iso_date.h"
#include "core/utils/json_readers.h"
#include "data/models/model_fields.h"

using namespace JsonReaders;
using ModelFields::toVariant;

ClientDocument ClientDocument::fromJson(const QJsonObject &json)
{
    ClientDocument document;
    document._id = readInt(json, QStringLiteral("id"));
    document._clientId = readRelatedId(json, QStringLiteral("client"));
    document._typeDocument = readText(json, QStringLiteral("typeDocument")).value_or(QString());
    document._filePath = readText(json, QStringLiteral("filePath")).value_or(QString());
    document._titre = readText(json, QStringLiteral("titre"));
    document._notes = readText(json, QStringLiteral("notes"));
    document._dateExpiration = IsoDate::readStrictText(json, QStringLiteral("dateExpiration"));
    return document;
}

QJsonObject ClientDocument::toJson() const
{
    QJsonObject json;
    ModelFields::insertIfSet(json, QStringLiteral("id"), _id);
    ModelFields::insertRelationIfSet(json, QStringLiteral("client"), QStringLiteral("clients"), _clientId);
    json.insert(QStringLiteral("typeDocument"), _typeDocument);
    json.insert(QStringLiteral("filePath"), _filePath);
    ModelFields::insertIfSet(json, QStringLiteral("titre"), _titre);
    ModelFields::insertIfSet(json, QStringLiteral("notes"), _notes);
    ModelFields::insertDateOnlyIfSet(json, QStringLiteral("dateExpiration"), _dateExpiration);
    return json;
}

QVariant ClientDocument::idValue() const { return toVariant(_id); }
QVariant ClientDocument::clientIdValue() const { return toVariant(_clientId); }
QVariant ClientDocument::titreValue() const { return toVariant(_titre); }
QVariant ClientDocument::notesValue() const { return toVariant(_notes); }
QVariant ClientDocument::dateExpirationValue() const { return toVariant(_dateExpiration); }

#include "moc_client_document.cpp"
