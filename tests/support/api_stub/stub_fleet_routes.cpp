/*
 * Makes the stub answer for cars the way the fleet screens need it: related records are embedded
 * in a car, collection filters narrow the list, and a custom PATCH keeps the main photo unique.
 * Everything is computed from the store at request time, by scanning the child tables and
 * comparing their "voiture" relation with the car's id. The alert filter also takes its thresholds
 * from the stored company configuration. The PATCH route is the one place here that writes to the
 * store.
 */
#include "stub_fleet_routes.h"

#include "api_stub.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

const QString kCars = QStringLiteral("voitures");

// Brings the forms a relation can take down to one id: 7, {"id": 7} and "/api/voitures/7" all give
// 7. Anything else gives 0, which the store never hands out as an id. The resource name inside a
// path is not compared with the expected one.
qint64 relationId(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toInteger();
    if (value.isObject())
        return value.toObject().value(QStringLiteral("id")).toInteger();
    qint64 id = 0;
    return StubStore::parseIri(value.toString(), nullptr, &id) ? id : 0;
}

// Builds the JSON-LD form of a stored record: record 4 of "voiture_images" gets the "@id"
// "/api/voiture_images/4". Null fields are left out altogether, so a reader sees them as absent.
// The record's fields are inserted last, so a stored "@id" or "@type" would replace the computed
// one.
QJsonObject withoutNulls(const QString &type, const QJsonObject &record, const QString &resource)
{
    QJsonObject out{{QStringLiteral("@id"), QStringLiteral("/api/%1/%2").arg(resource).arg(record.value(QStringLiteral("id")).toInteger())},
                    {QStringLiteral("@type"), type}};
    for (auto it = record.begin(); it != record.end(); ++it) {
        if (!it.value().isNull())
            out.insert(it.key(), it.value());
    }
    return out;
}

/// The records of `resource` that belong to the car, in id order.
QJsonArray children(const StubStore &store, const QString &resource, const QString &type, qint64 carId)
{
    QJsonArray out;
    for (const QJsonObject &child : store.items(resource)) {
        if (relationId(child.value(QStringLiteral("voiture"))) == carId)
            out.append(withoutNulls(type, child, resource));
    }
    return out;
}

/// A car as the server shows it: children embedded, authors as small objects.
/// A car's answer carries its photos, papers and services, and the names of its authors.
void addCarFields(const StubStore &store, const QJsonObject &car, QJsonObject *out)
{
    const qint64 id = car.value(QStringLiteral("id")).toInteger();
    // The three lists come from their own tables and replace any value of the same name already in
    // the answer; a car without children gets empty arrays.
    out->insert(QStringLiteral("images"), children(store, QStringLiteral("voiture_images"), QStringLiteral("VoitureImage"), id));
    out->insert(QStringLiteral("documents"),
                children(store, QStringLiteral("voiture_documents"), QStringLiteral("VoitureDocument"), id));
    out->insert(QStringLiteral("maintenances"),
                children(store, QStringLiteral("voiture_maintenances"), QStringLiteral("VoitureMaintenance"), id));
    for (const char *key : {"createdBy", "updatedBy"}) {
        const QJsonValue author = car.value(QLatin1String(key));
        // Only an author stored as a resource path is expanded. When the path leads to no stored
        // user, the answer keeps whatever it already held for that key.
        if (!author.isString())
            continue;
        if (const std::optional<QJsonObject> user = store.resolve(author.toString())) {
            out->insert(QLatin1String(key), QJsonObject{{QStringLiteral("@id"), author},
                                                        {QStringLiteral("nom"), user->value(QStringLiteral("nom"))},
                                                        {QStringLiteral("prenom"), user->value(QStringLiteral("prenom"))}});
        }
    }
}

// Reads the first configuration record on each call, so a changed threshold applies to the next
// request. Only a JSON number counts: a missing key, a null or a text such as "30" gives the
// fallback.
int configNumber(const StubStore &store, const char *key, int fallback)
{
    const QList<QJsonObject> configs = store.items(QStringLiteral("societe_configs"));
    const QJsonValue value = configs.isEmpty() ? QJsonValue() : configs.constFirst().value(QLatin1String(key));
    return value.isDouble() ? value.toInt() : fallback;
}

// Keeps the first ten characters, so "2025-03-01T10:00:00" and "2025-03-01" give the same day. A
// null or unreadable value gives an invalid date, which callers must test before counting days.
QDate dateOf(const QJsonValue &value)
{
    const QString text = value.toString();
    QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    return date;
}

/// Whether the car carries the alert: a paper of that type expiring within the threshold (or
/// past), or a service due within the day or mileage threshold; a seeded "alert" field also counts.
bool hasAlert(const StubStore &store, const QJsonObject &car, const QString &alert)
{
    if (car.value(QStringLiteral("alert")).toString() == alert)
        return true;
    const qint64 id = car.value(QStringLiteral("id")).toInteger();
    const QDate today = QDate::currentDate();
    // "Maintenance" is the one alert name decided by service records; any other name is compared
    // with the papers' "typeDocument".
    if (alert == QLatin1String("Maintenance")) {
        const int days = configNumber(store, "alertMaintDays", 15);
        const int km = configNumber(store, "alertMaintKm", 1000);
        const int carKm = car.value(QStringLiteral("km")).toInt();
        for (const QJsonObject &m : store.items(QStringLiteral("voiture_maintenances"))) {
            if (relationId(m.value(QStringLiteral("voiture"))) != id)
                continue;
            const QDate next = dateOf(m.value(QStringLiteral("nextMaintenanceDate")));
            // daysTo is negative for a past date, so overdue services count too. With a threshold
            // of 15, a service due in 15 days or 3 days ago matches, and one due in 16 days does
            // not.
            if (next.isValid() && today.daysTo(next) <= days)
                return true;
            const QJsonValue nextKm = m.value(QStringLiteral("nextMaintenanceKm"));
            // With a threshold of 1000, a service due at 60000 km matches a car at 59200 km, as
            // 800 are left. The isDouble test matters: a missing mileage would read as 0 and raise
            // the alert for practically any car.
            if (nextKm.isDouble() && nextKm.toInt() - carKm <= km)
                return true;
        }
        return false;
    }
    const int days = configNumber(store, "alertDocDays", 30);
    for (const QJsonObject &doc : store.items(QStringLiteral("voiture_documents"))) {
        if (relationId(doc.value(QStringLiteral("voiture"))) != id
            || doc.value(QStringLiteral("typeDocument")).toString() != alert)
            continue;
        const QDate expiry = dateOf(doc.value(QStringLiteral("dateExpiration")));
        // The same day count as for services: an expired paper gives a negative number and
        // matches, while a paper without a readable date raises nothing.
        if (expiry.isValid() && today.daysTo(expiry) <= days)
            return true;
    }
    return false;
}

/// A photo made the main one: the car's other photos stop being main.
StubResponse patchImage(const StubRequest &request, StubStore &store)
{
    const qint64 id = request.pathCaptures.value(1).toLongLong();
    std::optional<QJsonObject> image = store.find(QStringLiteral("voiture_images"), id);
    if (!image)
        return StubResponse::hydraError(404, QStringLiteral("Not Found"));
    const QJsonDocument body = QJsonDocument::fromJson(request.body);
    if (!body.isObject())
        return StubResponse::hydraError(400, QStringLiteral("Syntax error"));
    const QJsonObject changes = body.object();
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        // The id comes from the path, so one sent in the body is ignored and the photo cannot move
        // to another key.
        if (it.key() != QLatin1String("id"))
            image->insert(it.key(), it.value());
    }
    // Tests the sent changes, not the merged photo: a PATCH that leaves "isMain" out does not
    // touch the other photos. The car, though, is read from the merged photo, so a photo moved to
    // another car in the same request takes the main place there.
    if (changes.value(QStringLiteral("isMain")).toBool()) {
        const qint64 carId = relationId(image->value(QStringLiteral("voiture")));
        // items() returns a list of its own, so replacing records in the table does not disturb
        // this loop.
        for (QJsonObject other : store.items(QStringLiteral("voiture_images"))) {
            const qint64 otherId = other.value(QStringLiteral("id")).toInteger();
            if (otherId != id && relationId(other.value(QStringLiteral("voiture"))) == carId
                && other.value(QStringLiteral("isMain")).toBool()) {
                other.insert(QStringLiteral("isMain"), false);
                store.replace(QStringLiteral("voiture_images"), otherId, other);
            }
        }
    }
    store.replace(QStringLiteral("voiture_images"), id, *image);
    return StubResponse::json(200, withoutNulls(QStringLiteral("VoitureImage"), *image, QStringLiteral("voiture_images")));
}

} // namespace

void installFleetRoutes(ApiStub &stub)
{
    stub.setExtraFields(kCars, addCarFields);
    // A column filter finds the text inside the column, as the fleet table's search boxes expect.
    for (const QString &column : {QStringLiteral("marque"), QStringLiteral("modele"), QStringLiteral("matricule")}) {
        // The column name is captured by value because the loop variable is gone by the time a
        // request runs the filter.
        stub.addCollectionFilter(kCars, column, [column](const QJsonObject &car, const StubRequest &request, const StubStore &) {
            const QString wanted = request.queryValue(column).trimmed();
            return wanted.isEmpty() || car.value(column).toString().contains(wanted, Qt::CaseInsensitive);
        });
    }
    // Unlike the column filters, the alert name is compared whole, with its case and blanks as
    // sent.
    stub.addCollectionFilter(kCars, QStringLiteral("alert"), [](const QJsonObject &car, const StubRequest &request, const StubStore &store) {
        const QString alert = request.queryValue(QStringLiteral("alert"));
        return alert.isEmpty() || hasAlert(store, car, alert);
    });
    // The single group in the pattern is the photo's id, which patchImage reads as capture 1.
    stub.addRoute(QStringLiteral("PATCH"), QStringLiteral("/api/voiture_images/(\\d+)"), patchImage);
}
