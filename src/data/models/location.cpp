/*
 * Converts a rental between JSON and a value object, and computes its length and an estimated
 * price. fromJson takes the client and car as embedded records, but toJson sends back just their
 * resource paths, so the two JSON forms are not mirror images. nombreJours counts the planned days
 * and montantEstime multiplies them by a daily rate. The Value methods expose each optional field
 * to QML as a QVariant, undefined when unset.
 */
#include "data/models/location.h"

#include "core/utils/iso_date.h"
#include "core/utils/json_readers.h"
#include "data/models/model_fields.h"
#include "core/utils/rental_utils.h"

using namespace JsonReaders;
using ModelFields::insertIfSet;
using ModelFields::toVariant;

namespace {

// The author of a rental comes as an author object or, from some endpoints, as a plain name.
std::optional<QString> readCreatedBy(const QJsonObject &json)
{
    // A missing key gives an undefined value here, which is not a string and so goes on to
    // authorName like an object does.
    const QJsonValue value = json.value(QStringLiteral("createdBy"));
    // A plain name is returned as it stands, so an empty string counts as a given author and not
    // as none.
    if (value.isString())
        return value.toString();
    return authorName(value);
}

} // namespace

Location Location::fromJson(const QJsonObject &json)
{
    Location rental;
    rental._id = readInt(json, QStringLiteral("id"));
    // The record is built by Client::fromJson when the key holds an object. If the server sends a
    // path such as "/api/clients/7" instead, _client stays empty and the id in that path is not
    // kept; the car on the next line works the same way.
    rental._client = ModelFields::readEmbedded<Client>(json, QStringLiteral("client"));
    rental._voiture = ModelFields::readEmbedded<Voiture>(json, QStringLiteral("voiture"));
    rental._dateDebut = IsoDate::readTextForm(json, QStringLiteral("dateDebut"));
    rental._dateFinPrevue = IsoDate::readTextForm(json, QStringLiteral("dateFinPrevue"));
    rental._dateFinReelle = IsoDate::readTextForm(json, QStringLiteral("dateFinReelle"));
    rental._dateDebutReelle = IsoDate::readTextForm(json, QStringLiteral("dateDebutReelle"));
    rental._kmDepart = readInt(json, QStringLiteral("kmDepart"));
    rental._kmRetour = readInt(json, QStringLiteral("kmRetour"));
    rental._carburantDepart = readInt(json, QStringLiteral("carburantDepart"));
    rental._carburantRetour = readInt(json, QStringLiteral("carburantRetour"));
    rental._montantCaution = readDecimal(json, QStringLiteral("montantCaution"));
    rental._typeCaution = readText(json, QStringLiteral("typeCaution"));
    rental._statutCaution = readText(json, QStringLiteral("statutCaution"));
    // Status is the one text here that is not optional, so a missing one is replaced at once and
    // later code need not test for it.
    rental._statut = readText(json, QStringLiteral("statut")).value_or(QStringLiteral("Actif"));
    rental._noteMotif = readText(json, QStringLiteral("noteMotif"));
    rental._fraisSupplementaires = readDecimal(json, QStringLiteral("fraisSupplementaires"));
    rental._remise = readDecimal(json, QStringLiteral("remise"));
    rental._notesRetour = readText(json, QStringLiteral("notesRetour"));
    rental._prixJournalier = readDecimal(json, QStringLiteral("prixJournalier"));
    rental._montantTotal = readDecimal(json, QStringLiteral("montantTotal"));
    rental._avance = readDecimal(json, QStringLiteral("avance"));
    rental._resteAPayer = readDecimal(json, QStringLiteral("resteAPayer"));
    // The list is optional as a whole: insertIfSet writes an empty list as [] but leaves the key
    // out when there is no list.
    rental._imagesCaution = readTextList(json, QStringLiteral("imagesCaution"));
    rental._createdBy = readCreatedBy(json);
    rental._createdAt = IsoDate::readTextForm(json, QStringLiteral("createdAt"));
    rental._numeroCaution = readText(json, QStringLiteral("numeroCaution"));
    rental._nbJoursCalculMode = readInt(json, QStringLiteral("nbJoursCalculMode"));
    rental._numeroRecu = readText(json, QStringLiteral("numeroRecu"));
    rental._dateRecu = IsoDate::readTextForm(json, QStringLiteral("dateRecu"));
    return rental;
}

std::optional<Location> Location::fromVariant(const QVariant &value)
{
    // The QVariant must hold a Location itself. A map with the same keys gives none, because the
    // types are compared and nothing is converted.
    return ModelFields::fromVariant<Location>(value);
}

QJsonObject Location::toJson() const
{
    QJsonObject json;
    insertIfSet(json, QStringLiteral("id"), _id);
    // The relation needs both an embedded client and an id in it. With client id 7 this writes
    // "/api/clients/7"; a client without an id, or no client, leaves the key out instead of
    // sending null. The outer test must come first, as _client is dereferenced to get the id.
    if (_client)
        ModelFields::insertRelationIfSet(json, QStringLiteral("client"), QStringLiteral("clients"), _client->id());
    if (_voiture)
        ModelFields::insertRelationIfSet(json, QStringLiteral("voiture"), QStringLiteral("voitures"), _voiture->id());
    insertIfSet(json, QStringLiteral("dateDebut"), _dateDebut);
    insertIfSet(json, QStringLiteral("dateFinPrevue"), _dateFinPrevue);
    insertIfSet(json, QStringLiteral("dateFinReelle"), _dateFinReelle);
    insertIfSet(json, QStringLiteral("dateDebutReelle"), _dateDebutReelle);
    insertIfSet(json, QStringLiteral("kmDepart"), _kmDepart);
    insertIfSet(json, QStringLiteral("kmRetour"), _kmRetour);
    insertIfSet(json, QStringLiteral("carburantDepart"), _carburantDepart);
    insertIfSet(json, QStringLiteral("carburantRetour"), _carburantRetour);
    insertIfSet(json, QStringLiteral("montantCaution"), _montantCaution);
    insertIfSet(json, QStringLiteral("typeCaution"), _typeCaution);
    insertIfSet(json, QStringLiteral("statutCaution"), _statutCaution);
    // Written without a test because _statut has a default; the optional fields around it appear
    // only when set.
    json.insert(QStringLiteral("statut"), _statut);
    insertIfSet(json, QStringLiteral("noteMotif"), _noteMotif);
    insertIfSet(json, QStringLiteral("fraisSupplementaires"), _fraisSupplementaires);
    insertIfSet(json, QStringLiteral("montantTotal"), _montantTotal);
    insertIfSet(json, QStringLiteral("avance"), _avance);
    insertIfSet(json, QStringLiteral("resteAPayer"), _resteAPayer);
    insertIfSet(json, QStringLiteral("imagesCaution"), _imagesCaution);
    insertIfSet(json, QStringLiteral("numeroCaution"), _numeroCaution);
    insertIfSet(json, QStringLiteral("nbJoursCalculMode"), _nbJoursCalculMode);
    insertIfSet(json, QStringLiteral("numeroRecu"), _numeroRecu);
    insertIfSet(json, QStringLiteral("dateRecu"), _dateRecu);
    return json;
}

// Works from the planned dates alone, so recording _dateDebutReelle or _dateFinReelle changes
// neither this count nor montantEstime. The result is computed anew on each call.
int Location::nombreJours() const
{
    return RentalUtils::calculateRentalDays(_dateDebut, _dateFinPrevue);
}

// Estimates the price from rate and days only; the discount, extra fees, advance and stored total
// play no part. With an agreed price of 300, a car at 250 and 4 days it gives 1200; without the
// agreed price, 1000.
double Location::montantEstime() const
{
    double rate = 0.0;
    // This tests whether a price is present, not whether it is above zero, so an agreed price of 0
    // wins over the car's and the estimate is 0.
    if (_prixJournalier)
        rate = *_prixJournalier;
    else if (_voiture)
        rate = _voiture->prixParJour();
    // With neither an agreed price nor a car the rate is still 0.0, so the result is 0 and not an
    // error. Missing dates give 0 as well, through nombreJours.
    return rate * nombreJours();
}

QVariant Location::idValue() const { return toVariant(_id); }
// The whole Client is copied into the QVariant, so QML works on a snapshot and not on the member
// itself.
QVariant Location::clientValue() const { return toVariant(_client); }
QVariant Location::voitureValue() const { return toVariant(_voiture); }
QVariant Location::dateDebutValue() const { return toVariant(_dateDebut); }
QVariant Location::dateFinPrevueValue() const { return toVariant(_dateFinPrevue); }
QVariant Location::dateFinReelleValue() const { return toVariant(_dateFinReelle); }
QVariant Location::dateDebutReelleValue() const { return toVariant(_dateDebutReelle); }
QVariant Location::kmDepartValue() const { return toVariant(_kmDepart); }
QVariant Location::kmRetourValue() const { return toVariant(_kmRetour); }
QVariant Location::carburantDepartValue() const { return toVariant(_carburantDepart); }
QVariant Location::carburantRetourValue() const { return toVariant(_carburantRetour); }
QVariant Location::montantCautionValue() const { return toVariant(_montantCaution); }
QVariant Location::typeCautionValue() const { return toVariant(_typeCaution); }
QVariant Location::statutCautionValue() const { return toVariant(_statutCaution); }
QVariant Location::noteMotifValue() const { return toVariant(_noteMotif); }
QVariant Location::fraisSupplementairesValue() const { return toVariant(_fraisSupplementaires); }
QVariant Location::remiseValue() const { return toVariant(_remise); }
QVariant Location::notesRetourValue() const { return toVariant(_notesRetour); }
QVariant Location::prixJournalierValue() const { return toVariant(_prixJournalier); }
QVariant Location::montantTotalValue() const { return toVariant(_montantTotal); }
QVariant Location::avanceValue() const { return toVariant(_avance); }
QVariant Location::resteAPayerValue() const { return toVariant(_resteAPayer); }
QVariant Location::imagesCautionValue() const { return toVariant(_imagesCaution); }
QVariant Location::createdByValue() const { return toVariant(_createdBy); }
QVariant Location::createdAtValue() const { return toVariant(_createdAt); }
QVariant Location::numeroCautionValue() const { return toVariant(_numeroCaution); }
QVariant Location::nbJoursCalculModeValue() const { return toVariant(_nbJoursCalculMode); }
QVariant Location::numeroRecuValue() const { return toVariant(_numeroRecu); }
QVariant Location::dateRecuValue() const { return toVariant(_dateRecu); }

#include "moc_location.cpp"
