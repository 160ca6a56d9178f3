/*
 * Converts a client between its JSON form and the Client value, and adapts its optional fields for
 * the property system. fromJson reads one field at a time and settles missing values on the spot:
 * some fields get a default, the others stay unset. toJson writes a smaller set than fromJson
 * reads, so the two are not mirror images. The key names are repeated as literals in both methods,
 * and a renamed key has to change in each of them.
 */
#include "data/models/client.h"

#include "core/utils/iso_date.h"
#include "core/utils/json_readers.h"
#include "data/models/model_fields.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace JsonReaders;
using ModelFields::presentKey;
using ModelFields::toVariant;

Client Client::fromJson(const QJsonObject &json)
{
    Client client;
    client._id = readInt(json, QStringLiteral("id"));
    // The default makes isCompany() false for a client whose type could not be read.
    client._typeClient = readText(json, QStringLiteral("typeClient")).value_or(QStringLiteral("Particulier"));
    client._nom = readText(json, QStringLiteral("nom")).value_or(QString());
    client._telephone = readText(json, QStringLiteral("telephone"));
    // Two spellings of the key are accepted for this field, as for ICE, IF and RC below; toJson
    // writes only the upper-case one.
    client._cin = readText(json, presentKey(json, QStringLiteral("CIN"), QStringLiteral("cin")));
    client._datePermis = readText(json, QStringLiteral("datePermis"));
    client._ice = readText(json, presentKey(json, QStringLiteral("ICE"), QStringLiteral("ice")));
    client._identifiantFiscal = readText(json, presentKey(json, QStringLiteral("IF"), QStringLiteral("identifiantFiscal")));
    client._rc = readText(json, presentKey(json, QStringLiteral("RC"), QStringLiteral("rc")));
    client._adresseLegale = readText(json, QStringLiteral("adresseLegale"));
    // Here a missing flag becomes false, so callers cannot tell "not VIP" from "not stated".
    client._estVip = readBool(json, QStringLiteral("estVip")).value_or(false);
    client._noteClient = readReal(json, QStringLiteral("noteClient"));
    client._estBlackliste = readBool(json, QStringLiteral("estBlackliste")).value_or(false);
    client._raisonBlacklist = readText(json, QStringLiteral("raisonBlacklist"));
    client._notes = readText(json, QStringLiteral("notes"));
    // Each list element becomes a ClientDocument, which keeps its own optional client id apart
    // from this client's _id.
    client._documents = ModelFields::readObjectList<ClientDocument>(json, QStringLiteral("documents"));
    client._totalPaid = readDecimal(json, QStringLiteral("totalPaid")).value_or(0.0);
    // Any number is accepted and cut toward zero; the cut value is kept within int.
    const double count = std::trunc(readReal(json, QStringLiteral("rentalCount")).value_or(0.0));
    // Clamping comes before the cast because converting a double outside the int range is
    // undefined behaviour. Both limits are exactly representable as double. For example, 2.9 was
    // cut to 2 and passes unchanged, while 3000000000 becomes 2147483647.
    client._rentalCount = static_cast<int>(std::clamp(count, double(std::numeric_limits<int>::min()),
                                                      double(std::numeric_limits<int>::max())));
    client._totalDebt = readDecimal(json, QStringLiteral("totalDebt")).value_or(0.0);
    client._createdAt = IsoDate::readTextForm(json, QStringLiteral("createdAt"));
    client._createdBy = readAuthorName(json, QStringLiteral("createdBy"));
    return client;
}

std::optional<Client> Client::fromVariant(const QVariant &value)
{
    return ModelFields::fromVariant<Client>(value);
}

// Leaves out documents, totalPaid, rentalCount, totalDebt and createdBy. A client rebuilt from
// this JSON therefore loses them, so keep the original object if they are still needed.
QJsonObject Client::toJson() const
{
    QJsonObject json;
    ModelFields::insertIfSet(json, QStringLiteral("id"), _id);
    // Written unconditionally, like the name and the two flags, because these members hold a value
    // even when the source JSON had none.
    json.insert(QStringLiteral("typeClient"), _typeClient);
    json.insert(QStringLiteral("nom"), _nom);
    ModelFields::insertIfSet(json, QStringLiteral("telephone"), _telephone);
    ModelFields::insertIfSet(json, QStringLiteral("CIN"), _cin);
    ModelFields::insertIfSet(json, QStringLiteral("datePermis"), _datePermis);
    ModelFields::insertIfSet(json, QStringLiteral("ICE"), _ice);
    ModelFields::insertIfSet(json, QStringLiteral("IF"), _identifiantFiscal);
    ModelFields::insertIfSet(json, QStringLiteral("RC"), _rc);
    ModelFields::insertIfSet(json, QStringLiteral("adresseLegale"), _adresseLegale);
    json.insert(QStringLiteral("estVip"), _estVip);
    ModelFields::insertIfSet(json, QStringLiteral("noteClient"), _noteClient);
    json.insert(QStringLiteral("estBlackliste"), _estBlackliste);
    // Depends only on the reason being set, not on estBlackliste, so a reason can be sent along
    // with a false flag.
    ModelFields::insertIfSet(json, QStringLiteral("raisonBlacklist"), _raisonBlacklist);
    ModelFields::insertIfSet(json, QStringLiteral("notes"), _notes);
    ModelFields::insertIfSet(json, QStringLiteral("createdAt"), _createdAt);
    return json;
}

QVariant Client::idValue() const { return toVariant(_id); }
QVariant Client::telephoneValue() const { return toVariant(_telephone); }
QVariant Client::cinValue() const { return toVariant(_cin); }
QVariant Client::datePermisValue() const { return toVariant(_datePermis); }
QVariant Client::iceValue() const { return toVariant(_ice); }
QVariant Client::identifiantFiscalValue() const { return toVariant(_identifiantFiscal); }
QVariant Client::rcValue() const { return toVariant(_rc); }
QVariant Client::adresseLegaleValue() const { return toVariant(_adresseLegale); }
QVariant Client::noteClientValue() const { return toVariant(_noteClient); }
QVariant Client::raisonBlacklistValue() const { return toVariant(_raisonBlacklist); }
QVariant Client::notesValue() const { return toVariant(_notes); }
// The list is converted again on every read of the property, so a caller that loops over it should
// keep the result.
QVariantList Client::documentsValue() const { return ModelFields::toVariantList(_documents); }
QVariant Client::createdAtValue() const { return toVariant(_createdAt); }
QVariant Client::createdByValue() const { return toVariant(_createdBy); }

#include "moc_client.cpp"
