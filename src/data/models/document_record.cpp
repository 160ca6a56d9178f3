/*
 * Reads and writes the fields shared by all kinds of document, leaving the link to the owner to
 * the derived class. Both methods work on an object supplied by the caller, so a derived class can
 * add its own keys before or after the call.
 */
#include "data/models/document_record.h"

#include "core/utils/iso_date.h"
#include "core/utils/json_readers.h"
#include "data/models/model_fields.h"

using namespace JsonReaders;
using ModelFields::toVariant;

void DocumentRecord::readFields(const QJsonObject &json, bool snakeCaseToo)
{
    // Picks the key for one field. With snakeCaseToo off, the snake-case name is ignored even if
    // the JSON contains it.
    const auto key = [&json, snakeCaseToo](const QString &camel, const QString &snake) {
        return snakeCaseToo ? ModelFields::presentKey(json, camel, snake) : camel;
    };
    _id = readInt(json, QStringLiteral("id"));
    // Type and path fall back to an empty string, whereas title and notes stay unset when missing.
    _typeDocument = readText(json, key(QStringLiteral("typeDocument"), QStringLiteral("type_document"))).value_or(QString());
    _filePath = readText(json, key(QStringLiteral("filePath"), QStringLiteral("file_path"))).value_or(QString());
    _titre = readText(json, QStringLiteral("titre"));
    _notes = readText(json, QStringLiteral("notes"));
    _dateExpiration =
        IsoDate::readStrictText(json, key(QStringLiteral("dateExpiration"), QStringLiteral("date_expiration")));
}

void DocumentRecord::writeFields(QJsonObject &json, bool expiryAsDay) const
{
    ModelFields::insertIfSet(json, QStringLiteral("id"), _id);
    json.insert(QStringLiteral("typeDocument"), _typeDocument);
    json.insert(QStringLiteral("filePath"), _filePath);
    ModelFields::insertIfSet(json, QStringLiteral("titre"), _titre);
    ModelFields::insertIfSet(json, QStringLiteral("notes"), _notes);
    // The flag changes only the form of the date; an unset expiry goes through a set-only insert
    // either way.
    if (expiryAsDay)
        ModelFields::insertDateOnlyIfSet(json, QStringLiteral("dateExpiration"), _dateExpiration);
    else
        ModelFields::insertIfSet(json, QStringLiteral("dateExpiration"), _dateExpiration);
}

QVariant DocumentRecord::idValue() const { return toVariant(_id); }
QVariant DocumentRecord::titreValue() const { return toVariant(_titre); }
QVariant DocumentRecord::notesValue() const { return toVariant(_notes); }
QVariant DocumentRecord::dateExpirationValue() const { return toVariant(_dateExpiration); }

#include "moc_document_record.cpp"
