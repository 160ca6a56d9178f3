/*
 * Turns the JSON of an invoice into a Facture and adapts its fields for the property system.
 * Amounts, tax and totals are taken as received: nothing is computed or checked against anything
 * else. No field gets a default, so what could not be read stays unset. The rental link has a
 * reader of its own, because it may come as a path rather than as an object.
 */
#include "data/models/facture.h"

#include "core/utils/iso_date.h"
#include "core/utils/json_readers.h"
#include "data/models/model_fields.h"

#include <QRegularExpression>

using namespace JsonReaders;
using ModelFields::toVariant;

namespace {

// The invoice names its rental by a path: the id is what follows the last "/".
std::optional<int> readRentalId(const QJsonObject &json)
{
    const QString key = QStringLiteral("location");
    const QJsonValue value = json.value(key);
    // An embedded rental object carries its own id, so the path parsing below is skipped.
    if (value.isObject())
        return extractId(value, key);
    // A bare JSON number also ends here, so "location": 12 gives no id while "location": "12"
    // gives 12.
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    // For "/x/locations/12" the tail is "12". Without a slash lastIndexOf gives -1, so the tail
    // starts at 0 and is the whole text. A text ending in "/" leaves an empty tail, which the
    // pattern then refuses.
    const QString tail = text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
    // Stricter than toInt, which would also take a sign or surrounding spaces. The \z anchor
    // refuses a trailing line break, which $ would let through. Being static, the pattern is built
    // once and reused.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+\\z"));
    if (!digits.match(tail).hasMatch())
        return std::nullopt;
    bool ok = false;
    // Digits alone do not guarantee a fit: "99999999999" matches the pattern but overflows int, so
    // ok turns false and no id is returned.
    const int id = tail.toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

} // namespace

Facture Facture::fromJson(const QJsonObject &json)
{
    Facture invoice;
    invoice._id = readInt(json, QStringLiteral("id"));
    invoice._numeroFacture = readText(json, QStringLiteral("numeroFacture"));
    invoice._dateFacture = IsoDate::readTextForm(json, QStringLiteral("dateFacture"));
    // Unlike Client, no default type is filled in, so an invoice without one stays visibly without
    // one.
    invoice._typeClient = readText(json, QStringLiteral("typeClient"));
    invoice._nomClient = readText(json, QStringLiteral("nomClient"));
    invoice._cinClient = readText(json, QStringLiteral("cinClient"));
    invoice._adresseClient = readText(json, QStringLiteral("adresseClient"));
    invoice._ice = readText(json, QStringLiteral("ice"));
    invoice._rc = readText(json, QStringLiteral("rc"));
    invoice._ifNum = readText(json, QStringLiteral("ifNum"));
    invoice._vehiculeInfo = readText(json, QStringLiteral("vehiculeInfo"));
    invoice._dateDebut = IsoDate::readTextForm(json, QStringLiteral("dateDebut"));
    invoice._dateFin = IsoDate::readTextForm(json, QStringLiteral("dateFin"));
    invoice._nombreJours = readInt(json, QStringLiteral("nombreJours"));
    invoice._prixJournalier = readDecimal(json, QStringLiteral("prixJournalier"));
    invoice._fraisSupplementaires = readDecimal(json, QStringLiteral("fraisSupplementaires"));
    invoice._remise = readDecimal(json, QStringLiteral("remise"));
    invoice._notesFacture = readText(json, QStringLiteral("notesFacture"));
    invoice._methodePaiement = readText(json, QStringLiteral("methodePaiement"));
    // Kept as stated in the JSON, even if it disagrees with the days, daily price, extras and
    // discount above.
    invoice._totalHt = readDecimal(json, QStringLiteral("totalHt"));
    invoice._tva = readDecimal(json, QStringLiteral("tva"));
    invoice._timbre = readDecimal(json, QStringLiteral("timbre"));
    invoice._totalTtc = readDecimal(json, QStringLiteral("totalTtc"));
    // Takes the whole object, since the helper looks up the "location" key itself.
    invoice._locationId = readRentalId(json);
    return invoice;
}

std::optional<Facture> Facture::fromVariant(const QVariant &value)
{
    return ModelFields::fromVariant<Facture>(value);
}

QVariant Facture::idValue() const { return toVariant(_id); }
QVariant Facture::numeroFactureValue() const { return toVariant(_numeroFacture); }
QVariant Facture::dateFactureValue() const { return toVariant(_dateFacture); }
QVariant Facture::typeClientValue() const { return toVariant(_typeClient); }
QVariant Facture::nomClientValue() const { return toVariant(_nomClient); }
QVariant Facture::cinClientValue() const { return toVariant(_cinClient); }
QVariant Facture::adresseClientValue() const { return toVariant(_adresseClient); }
QVariant Facture::iceValue() const { return toVariant(_ice); }
QVariant Facture::rcValue() const { return toVariant(_rc); }
QVariant Facture::ifNumValue() const { return toVariant(_ifNum); }
QVariant Facture::vehiculeInfoValue() const { return toVariant(_vehiculeInfo); }
QVariant Facture::dateDebutValue() const { return toVariant(_dateDebut); }
QVariant Facture::dateFinValue() const { return toVariant(_dateFin); }
QVariant Facture::nombreJoursValue() const { return toVariant(_nombreJours); }
QVariant Facture::prixJournalierValue() const { return toVariant(_prixJournalier); }
QVariant Facture::fraisSupplementairesValue() const { return toVariant(_fraisSupplementaires); }
QVariant Facture::remiseValue() const { return toVariant(_remise); }
QVariant Facture::notesFactureValue() const { return toVariant(_notesFacture); }
QVariant Facture::methodePaiementValue() const { return toVariant(_methodePaiement); }
QVariant Facture::totalHtValue() const { return toVariant(_totalHt); }
QVariant Facture::tvaValue() const { return toVariant(_tva); }
QVariant Facture::timbreValue() const { return toVariant(_timbre); }
QVariant Facture::totalTtcValue() const { return toVariant(_totalTtc); }
QVariant Facture::locationIdValue() const { return toVariant(_locationId); }

#include "moc_facture.cpp"
