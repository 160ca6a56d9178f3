/*
 * Small helpers that turn loosely typed stored JSON into values the custom routes can compute
 * with, and build their plain JSON answers. They keep no state, and bad or missing input gives a
 * neutral result (0, an invalid date, an empty object or the caller's fallback) instead of an
 * error.
 */
#include "stub_records.h"

#include "stub_store.h"

#include <QList>

namespace StubRecords {

namespace {

const QByteArray kJson = QByteArrayLiteral("application/json");

} // namespace

StubResponse plainJson(int status, const QJsonValue &value)
{
    // The body is built by StubResponse::json, then its default JSON-LD content type is replaced.
    StubResponse response = StubResponse::json(status, value);
    response.contentType = kJson;
    return response;
}

/// How the direct-operation controllers answer a refused request.
StubResponse plainError(int status, const QString &message)
{
    return plainJson(status, QJsonObject{{QStringLiteral("error"), message}});
}

/// A number, or a decimal text as such servers write it ("500.00"); 0 otherwise.
double amount(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    bool ok = false;
    // The text must be a number as a whole, with a point for decimals: "500.00" gives 500, while
    // "500,00" or "500 DH" gives 0.
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? number : 0.0;
}

qint64 relationId(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toInteger();
    if (value.isObject())
        return value.toObject().value(QStringLiteral("id")).toInteger();
    qint64 id = 0;
    return StubStore::parseIri(value.toString(), nullptr, &id) ? id : 0;
}

// Tries the form with milliseconds first, then the one without. Text that fits neither gives an
// invalid date, so callers need to check isValid().
QDateTime dateOf(const QJsonValue &value)
{
    QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!date.isValid())
        date = QDateTime::fromString(value.toString(), Qt::ISODate);
    return date;
}

QJsonObject firstConfig(const StubStore &store)
{
    const QList<QJsonObject> configs = store.items(QStringLiteral("societe_configs"));
    return configs.isEmpty() ? QJsonObject() : configs.constFirst();
}

// Takes the record rather than the store, so a caller can read firstConfig() once and ask for
// several keys; an empty object gives the fallback each time.
int configNumber(const QJsonObject &config, const char *key, int fallback)
{
    const QJsonValue value = config.value(QLatin1String(key));
    return value.isDouble() ? value.toInt() : fallback;
}

QJsonObject carFields(const QJsonObject &car)
{
    return QJsonObject{{QStringLiteral("voitureId"), car.value(QStringLiteral("id"))},
                       {QStringLiteral("marque"), car.value(QStringLiteral("marque")).toString()},
                       {QStringLiteral("modele"), car.value(QStringLiteral("modele")).toString()},
                       {QStringLiteral("matricule"), car.value(QStringLiteral("matricule")).toString()}};
}

bool isActive(const QJsonObject &rental)
{
    // A missing or null status reads as empty text and so counts as running.
    const QString status = rental.value(QStringLiteral("statut")).toString();
    return status.isEmpty() || status == QLatin1String("Actif") || status == QLatin1String("En révision");
}

QString fullName(const QJsonObject &person)
{
    // Trimming removes the joining blank when one of the two names is missing.
    return (person.value(QStringLiteral("prenom")).toString() + QLatin1Char(' ') + person.value(QStringLiteral("nom")).toString())
        .trimmed();
}

} // namespace StubRecords
