/*
 * Turns the company settings from JSON into a SocieteConfig and back, and looks up numeric limits
 * by key. Identity fields stay optional when read, whereas the name, prefixes and numbers end up
 * with a definite value. For the prefixes and numbers, that fallback is the member's own
 * initializer in the header, which keeps the defaults in one place. The key strings tie fromJson,
 * toJson and threshold together, so a renamed key has to change in all the places that use it.
 */
#include "data/models/societe_config.h"

#include "core/utils/json_readers.h"
#include "data/models/model_fields.h"

using namespace JsonReaders;
using ModelFields::insertIfSet;
using ModelFields::toVariant;

// Starts from a default-built object because the fallbacks further down read its initial member
// values.
SocieteConfig SocieteConfig::fromJson(const QJsonObject &json)
{
    SocieteConfig config;
    config._id = readInt(json, QStringLiteral("id"));
    config._codeSociete = readText(json, QStringLiteral("codeSociete"));
    // The name is a plain QString, so a missing one becomes an empty string and the difference is
    // lost.
    config._nom = readText(json, QStringLiteral("nom")).value_or(QString());
    config._adresse = readText(json, QStringLiteral("adresse"));
    config._telephone = readText(json, QStringLiteral("telephone"));
    config._email = readText(json, QStringLiteral("email"));
    config._rc = readText(json, QStringLiteral("rc"));
    config._ice = readText(json, QStringLiteral("ice"));
    config._identifiantFiscal = readText(json, QStringLiteral("identifiantFiscal"));
    config._patente = readText(json, QStringLiteral("patente"));
    config._logo = readText(json, QStringLiteral("logo"));
    // From here on, value_or is given the member's current value, which is still its initializer:
    // without a readable alertDocDays, 30 stays 30. The argument is evaluated before the
    // assignment, so reading and writing the same member is well defined.
    config._prefixFacture = readText(json, QStringLiteral("prefixFacture")).value_or(config._prefixFacture);
    config._prefixRecu = readText(json, QStringLiteral("prefixRecu")).value_or(config._prefixRecu);
    // Numbers are not range-checked here; a zero or negative value that the reader returns
    // replaces the default.
    config._nbJoursCalculMode = readInt(json, QStringLiteral("nbJoursCalculMode")).value_or(config._nbJoursCalculMode);
    config._alertDocDays = readInt(json, QStringLiteral("alertDocDays")).value_or(config._alertDocDays);
    config._alertMaintDays = readInt(json, QStringLiteral("alertMaintDays")).value_or(config._alertMaintDays);
    config._alertMaintKm = readInt(json, QStringLiteral("alertMaintKm")).value_or(config._alertMaintKm);
    config._defaultMaintIntervalMonths
        = readInt(json, QStringLiteral("defaultMaintIntervalMonths")).value_or(config._defaultMaintIntervalMonths);
    config._defaultMaintIntervalKm
        = readInt(json, QStringLiteral("defaultMaintIntervalKm")).value_or(config._defaultMaintIntervalKm);
    return config;
}

std::optional<SocieteConfig> SocieteConfig::fromVariant(const QVariant &value)
{
    return ModelFields::fromVariant<SocieteConfig>(value);
}

// Plain members are inserted unconditionally, so defaults filled in by fromJson are written out as
// if they had been received. The optional ones go through insertIfSet.
QJsonObject SocieteConfig::toJson() const
{
    QJsonObject json;
    insertIfSet(json, QStringLiteral("id"), _id);
    insertIfSet(json, QStringLiteral("codeSociete"), _codeSociete);
    // Written even when empty, unlike the optional identity fields.
    json.insert(QStringLiteral("nom"), _nom);
    insertIfSet(json, QStringLiteral("adresse"), _adresse);
    insertIfSet(json, QStringLiteral("telephone"), _telephone);
    insertIfSet(json, QStringLiteral("email"), _email);
    insertIfSet(json, QStringLiteral("rc"), _rc);
    insertIfSet(json, QStringLiteral("ice"), _ice);
    insertIfSet(json, QStringLiteral("identifiantFiscal"), _identifiantFiscal);
    insertIfSet(json, QStringLiteral("patente"), _patente);
    insertIfSet(json, QStringLiteral("logo"), _logo);
    json.insert(QStringLiteral("prefixFacture"), _prefixFacture);
    json.insert(QStringLiteral("prefixRecu"), _prefixRecu);
    json.insert(QStringLiteral("nbJoursCalculMode"), _nbJoursCalculMode);
    json.insert(QStringLiteral("alertDocDays"), _alertDocDays);
    json.insert(QStringLiteral("alertMaintDays"), _alertMaintDays);
    json.insert(QStringLiteral("alertMaintKm"), _alertMaintKm);
    json.insert(QStringLiteral("defaultMaintIntervalMonths"), _defaultMaintIntervalMonths);
    json.insert(QStringLiteral("defaultMaintIntervalKm"), _defaultMaintIntervalKm);
    return json;
}

// Compares the whole key, case included, so "alertdocdays" gives no value. A known key yields its
// number even when that is 0, which a caller's value_or will then keep.
std::optional<int> SocieteConfig::threshold(const QString &key) const
{
    if (key == QLatin1String("alertDocDays"))
        return _alertDocDays;
    if (key == QLatin1String("alertMaintDays"))
        return _alertMaintDays;
    if (key == QLatin1String("alertMaintKm"))
        return _alertMaintKm;
    if (key == QLatin1String("defaultMaintIntervalMonths"))
        return _defaultMaintIntervalMonths;
    if (key == QLatin1String("defaultMaintIntervalKm"))
        return _defaultMaintIntervalKm;
    // nbJoursCalculMode also lands here: it is an int member but not one of the keys served by
    // this lookup.
    return std::nullopt;
}

// Fields without an optional, such as nom and the numbers, need no wrapper here because their
// properties use the public getters directly.
QVariant SocieteConfig::idValue() const { return toVariant(_id); }
QVariant SocieteConfig::codeSocieteValue() const { return toVariant(_codeSociete); }
QVariant SocieteConfig::adresseValue() const { return toVariant(_adresse); }
QVariant SocieteConfig::telephoneValue() const { return toVariant(_telephone); }
QVariant SocieteConfig::emailValue() const { return toVariant(_email); }
QVariant SocieteConfig::rcValue() const { return toVariant(_rc); }
QVariant SocieteConfig::iceValue() const { return toVariant(_ice); }
QVariant SocieteConfig::identifiantFiscalValue() const { return toVariant(_identifiantFiscal); }
QVariant SocieteConfig::patenteValue() const { return toVariant(_patente); }
QVariant SocieteConfig::logoValue() const { return toVariant(_logo); }

#include "moc_societe_config.cpp"
