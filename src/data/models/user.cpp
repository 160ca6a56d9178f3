/*
 * Converts a staff account between JSON and the User value and builds its display name. Missing
 * fields are treated in two ways: the email, roles and active flag get a definite fallback, and
 * the rest stay optional. Writing is narrower than reading, because the timestamps and author
 * names are read but not sent back.
 */
#include "data/models/user.h"

#include "core/utils/iso_date.h"
#include "core/utils/json_readers.h"
#include "data/models/model_fields.h"

#include <QJsonArray>

using namespace JsonReaders;
using ModelFields::orNull;
using ModelFields::toVariant;

User User::fromJson(const QJsonObject &json)
{
    User user;
    user._id = readInt(json, QStringLiteral("id"));
    // A missing email becomes an empty string, not an unset value.
    user._email = readText(json, QStringLiteral("email")).value_or(QString());
    user._nom = readText(json, QStringLiteral("nom"));
    user._prenom = readText(json, QStringLiteral("prenom"));
    user._telephone = readText(json, QStringLiteral("telephone"));
    user._cin = readText(json, QStringLiteral("cin"));
    user._adresse = readText(json, QStringLiteral("adresse"));
    user._photo = readText(json, QStringLiteral("photo"));
    user._roles = readTextFormList(json, QStringLiteral("roles")).value_or(QStringList());
    // An account whose JSON has no usable isActive counts as active.
    user._isActive = readBool(json, QStringLiteral("isActive")).value_or(true);
    user._createdAt = IsoDate::readTextForm(json, QStringLiteral("createdAt"));
    user._updatedAt = IsoDate::readTextForm(json, QStringLiteral("updatedAt"));
    // Keeps just a name for the author, not a link to another User.
    user._createdBy = readAuthorName(json, QStringLiteral("createdBy"));
    user._updatedBy = readAuthorName(json, QStringLiteral("updatedBy"));
    return user;
}

QJsonObject User::toJson() const
{
    QJsonObject json;
    ModelFields::insertIfSet(json, QStringLiteral("id"), _id);
    json.insert(QStringLiteral("email"), _email);
    // orNull keeps the key in the object for an unset field, in contrast to the id above, which
    // goes through insertIfSet.
    json.insert(QStringLiteral("nom"), orNull(_nom));
    json.insert(QStringLiteral("prenom"), orNull(_prenom));
    json.insert(QStringLiteral("telephone"), orNull(_telephone));
    json.insert(QStringLiteral("cin"), orNull(_cin));
    json.insert(QStringLiteral("adresse"), orNull(_adresse));
    json.insert(QStringLiteral("photo"), orNull(_photo));
    json.insert(QStringLiteral("roles"), QJsonArray::fromStringList(_roles));
    json.insert(QStringLiteral("isActive"), _isActive);
    return json;
}

QString User::fullName() const
{
    // Trimming removes the joining space when one part is missing: an unset prenom with nom "X"
    // gives " X", then "X". With both unset the result is empty.
    return (_prenom.value_or(QString()) + QLatin1Char(' ') + _nom.value_or(QString())).trimmed();
}

// Property wrappers for the optional fields; email, roles and isActive use their public getters
// instead.
QVariant User::idValue() const { return toVariant(_id); }
QVariant User::nomValue() const { return toVariant(_nom); }
QVariant User::prenomValue() const { return toVariant(_prenom); }
QVariant User::telephoneValue() const { return toVariant(_telephone); }
QVariant User::cinValue() const { return toVariant(_cin); }
QVariant User::adresseValue() const { return toVariant(_adresse); }
QVariant User::photoValue() const { return toVariant(_photo); }
QVariant User::createdAtValue() const { return toVariant(_createdAt); }
QVariant User::updatedAtValue() const { return toVariant(_updatedAt); }
QVariant User::createdByValue() const { return toVariant(_createdBy); }
QVariant User::updatedByValue() const { return toVariant(_updatedBy); }

#include "moc_user.cpp"
