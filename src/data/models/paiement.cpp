/*
 * Converts a payment between JSON and a value object and gives its method a readable label. The
 * rental under "location" is read twice, once as an id and once as an embedded record, and only
 * the id is used when writing. The Value methods wrap the optional fields in a QVariant for QML.
 */
#include "data/models/paiement.h"

#include "core/utils/iso_date.h"
#include "core/utils/json_readers.h"
#include "data/models/model_fields.h"

using namespace JsonReaders;
using ModelFields::insertIfSet;
using ModelFields::toVariant;

Paiement Paiement::fromJson(const QJsonObject &json)
{
    Paiement payment;
    payment._id = readInt(json, QStringLiteral("id"));
    payment._locationId = readRelatedId(json, QStringLiteral("location"));
    // Filled only when the key holds an object, so _location may be empty while _locationId is
    // set. Code that needs just the link should use the id.
    payment._location = ModelFields::readEmbedded<Location>(json, QStringLiteral("location"));
    payment._montant = readDecimal(json, QStringLiteral("montant"));
    payment._methodePaiement = readText(json, QStringLiteral("methodePaiement"));
    payment._datePaiement = IsoDate::readStrictText(json, QStringLiteral("datePaiement"));
    payment._notes = readText(json, QStringLiteral("notes"));
    return payment;
}

QJsonObject Paiement::toJson() const
{
    QJsonObject json;
    insertIfSet(json, QStringLiteral("id"), _id);
    // An id of 12 is written as "/api/locations/12"; the embedded rental is not sent back.
    ModelFields::insertRelationIfSet(json, QStringLiteral("location"), QStringLiteral("locations"), _locationId);
    insertIfSet(json, QStringLiteral("montant"), _montant);
    insertIfSet(json, QStringLiteral("methodePaiement"), _methodePaiement);
    insertIfSet(json, QStringLiteral("datePaiement"), _datePaiement);
    insertIfSet(json, QStringLiteral("notes"), _notes);
    return json;
}

QString Paiement::methodeLabel() const
{
    // Returning here keeps the dereference below valid; no method gives an empty label.
    if (!_methodePaiement)
        return QString();
    const QString &method = *_methodePaiement;
    // The codes are compared with exact letter case, so "TPE" gets its label but "tpe" is shown as
    // it is.
    if (method == QLatin1String("espece"))
        return QStringLiteral("Espèces");
    if (method == QLatin1String("cheque"))
        return QStringLiteral("Chèque");
    if (method == QLatin1String("virement"))
        return QStringLiteral("Virement");
    if (method == QLatin1String("TPE"))
        return QStringLiteral("Carte bancaire (TPE)");
    // An unknown code is its own label, so a new method stays visible before it has a text here.
    return method;
}

QVariant Paiement::idValue() const { return toVariant(_id); }
QVariant Paiement::locationIdValue() const { return toVariant(_locationId); }
QVariant Paiement::locationValue() const { return toVariant(_location); }
QVariant Paiement::montantValue() const { return toVariant(_montant); }
QVariant Paiement::methodePaiementValue() const { return toVariant(_methodePaiement); }
QVariant Paiement::datePaiementValue() const { return toVariant(_datePaiement); }
QVariant Paiement::notesValue() const { return toVariant(_notes); }

#include "moc_paiement.cpp"
