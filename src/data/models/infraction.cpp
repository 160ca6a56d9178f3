/*
 * Converts a traffic offence between JSON and a value object, and derives a label and a paid flag
 * from its texts. fromJson fills a fresh Infraction key by key, and toJson writes the same keys
 * back. The client, rental and car are held as bare ids and leave as resource paths. The Value
 * methods wrap the optional fields in a QVariant for the properties the header declares.
 */
#include "data/models/infraction.h"

#include "core/utils/iso_date.h"
#include "core/utils/json_readers.h"
#include "data/models/model_fields.h"

using namespace JsonReaders;
using ModelFields::insertIfSet;
using ModelFields::insertRelationIfSet;
using ModelFields::toVariant;

Infraction Infraction::fromJson(const QJsonObject &json)
{
    Infraction offence;
    offence._id = readInt(json, QStringLiteral("id"));
    offence._matricule = readText(json, QStringLiteral("matricule")).value_or(QString());
    offence._dateInfraction = IsoDate::readStrictText(json, QStringLiteral("dateInfraction"));
    offence._typeInfraction = readText(json, QStringLiteral("typeInfraction")).value_or(QString());
    offence._montant = readDecimal(json, QStringLiteral("montant"));
    // With no status text the offence starts as "A payer", for which isPaid is false.
    offence._statut = readText(json, QStringLiteral("statut")).value_or(QStringLiteral("A payer"));
    offence._clientId = readRelatedId(json, QStringLiteral("client"));
    offence._locationId = readRelatedId(json, QStringLiteral("location"));
    offence._voitureId = readRelatedId(json, QStringLiteral("voiture"));
    return offence;
}

QJsonObject Infraction::toJson() const
{
    QJsonObject json;
    insertIfSet(json, QStringLiteral("id"), _id);
    // Plain strings are written even when empty, whereas an unset id, date or amount leaves no key
    // at all.
    json.insert(QStringLiteral("matricule"), _matricule);
    insertIfSet(json, QStringLiteral("dateInfraction"), _dateInfraction);
    json.insert(QStringLiteral("typeInfraction"), _typeInfraction);
    insertIfSet(json, QStringLiteral("montant"), _montant);
    json.insert(QStringLiteral("statut"), _statut);
    // A _clientId of 7 is written as "client": "/api/clients/7"; with no id the key is left out.
    insertRelationIfSet(json, QStringLiteral("client"), QStringLiteral("clients"), _clientId);
    insertRelationIfSet(json, QStringLiteral("location"), QStringLiteral("locations"), _locationId);
    insertRelationIfSet(json, QStringLiteral("voiture"), QStringLiteral("voitures"), _voitureId);
    return json;
}

QString Infraction::typeLabel() const
{
    return _typeInfraction.isEmpty() ? QStringLiteral("Inconnue") : _typeInfraction;
}

bool Infraction::isPaid() const
{
    const QString status = _statut.toLower();
    // The accented word needs QStringLiteral, because QLatin1String would read the UTF-8 bytes of
    // "é" as two characters. A status that matches neither spelling, an empty one included, counts
    // as unpaid.
    return status == QStringLiteral("payée") || status == QLatin1String("payee");
}

QVariant Infraction::idValue() const { return toVariant(_id); }
QVariant Infraction::dateInfractionValue() const { return toVariant(_dateInfraction); }
QVariant Infraction::montantValue() const { return toVariant(_montant); }
QVariant Infraction::clientIdValue() const { return toVariant(_clientId); }
QVariant Infraction::locationIdValue() const { return toVariant(_locationId); }
QVariant Infraction::voitureIdValue() const { return toVariant(_voitureId); }

#include "moc_infraction.cpp"
