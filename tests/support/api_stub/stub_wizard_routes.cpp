/*
 * Adds availability and price filters for cars to the API stub. Both date parameters share one
 * check, which goes through the stored rentals and stops at the first one that holds the car. The
 * price filter looks at the car record alone.
 */
#include "stub_wizard_routes.h"

#include "api_stub.h"
#include "stub_records.h"

#include <QDateTime>

namespace {

using StubRecords::dateOf;
using StubRecords::relationId;

bool isCancelled(const QJsonObject &rental)
{
    // The prefix stops before the accent, so "Annulé" and "Annulée" both count; the case must
    // match.
    return rental.value(QStringLiteral("statut")).toString().startsWith(QLatin1String("Annul"));
}

/// Whether a rental not cancelled holds the car during [from, to]; a missing bound is open.
bool isBooked(const QJsonObject &car, const StubStore &store, const QDateTime &from, const QDateTime &to)
{
    const qint64 carId = car.value(QStringLiteral("id")).toInteger();
    for (const QJsonObject &rental : store.items(QStringLiteral("locations"))) {
        if (relationId(rental.value(QStringLiteral("voiture"))) != carId || isCancelled(rental))
            continue;
        const QDateTime start = dateOf(rental.value(QStringLiteral("dateDebut")));
        // The actual return date wins; the planned one counts only while no valid actual date is
        // set.
        QDateTime end = dateOf(rental.value(QStringLiteral("dateFinReelle")).toString());
        if (!end.isValid())
            end = dateOf(rental.value(QStringLiteral("dateFinPrevue")).toString());
        // Bounds are inclusive: a rental from the 1st to the 5th blocks a request from the 5th to
        // the 8th, as 1 <= 8 and 5 >= 5. An invalid date on either side is an open bound and
        // passes its test.
        const bool startsBeforeEnd = !to.isValid() || !start.isValid() || start <= to;
        const bool endsAfterStart = !from.isValid() || !end.isValid() || end >= from;
        if (startsBeforeEnd && endsAfterStart)
            return true;
    }
    return false;
}

double priceOf(const QJsonObject &car)
{
    const QJsonValue value = car.value(QStringLiteral("prixParJour"));
    // The price may be stored as a number or as text such as "250.00".
    return value.isDouble() ? value.toDouble() : value.toString().toDouble();
}

} // namespace

void installWizardRoutes(ApiStub &stub)
{
    const QString cars = QStringLiteral("voitures");
    // A car is available when no rental that is not cancelled overlaps the asked period; either
    // bound may be missing (an open period).
    const auto available = [](const QJsonObject &car, const StubRequest &request, const StubStore &store) {
        return !isBooked(car, store, dateOf(request.queryValue(QStringLiteral("available_from"))),
                         dateOf(request.queryValue(QStringLiteral("available_to"))));
    };
    // Registered under both names so that either bound can be asked for alone; the check reads
    // both each time.
    stub.addCollectionFilter(cars, QStringLiteral("available_from"), available);
    stub.addCollectionFilter(cars, QStringLiteral("available_to"), available);
    stub.addCollectionFilter(cars, QStringLiteral("prixParJour[lte]"),
                             [](const QJsonObject &car, const StubRequest &request, const StubStore &) {
                                 bool ok = false;
                                 const double limit = request.queryValue(QStringLiteral("prixParJour[lte]")).toDouble(&ok);
                                 // A missing or non-numeric limit filters nothing out; a price
                                 // equal to the limit stays in.
                                 return !ok || priceOf(car) <= limit;
                             });
}
