/*
 * Computes the start page's figures and its three alert lists from the stored records on each
 * request, keeping no totals between calls. The figures are gathered in one pass over the rentals,
 * one over the cars and one over the payments, then ranked, cut to five entries and assembled into
 * a single body. That body embeds the same alerts the separate alerts route returns, so both
 * answers follow the same rules. Nothing here changes the store.
 */
#include "stub_dashboard_routes.h"

#include "api_stub.h"
#include "stub_records.h"

#include <QDate>
#include <QJsonArray>
#include <QLocale>
#include <QMap>

#include <algorithm>

namespace {

using namespace StubRecords;

// GET /api/dashboard/alerts: documents expiring, services due and cars due back, by the
// company's thresholds.
QJsonObject alerts(const StubStore &store)
{
    const QJsonObject config = firstConfig(store);
    const QDate today = QDate::currentDate();
    const int docDays = configNumber(config, "alertDocDays", 30);
    const int maintDays = configNumber(config, "alertMaintDays", 15);
    const int maintKm = configNumber(config, "alertMaintKm", 1000);
    // Gives an empty result when the record's car is not in the store; each list below skips such
    // a record, since an alert is built on the car's fields.
    const auto carOf = [&](const QJsonObject &record) {
        return store.find(QStringLiteral("voitures"), relationId(record.value(QStringLiteral("voiture"))));
    };

    QJsonArray documents;
    for (const QJsonObject &document : store.items(QStringLiteral("voiture_documents"))) {
        const QDateTime expiry = dateOf(document.value(QStringLiteral("dateExpiration")));
        const auto car = carOf(document);
        // The day count is negative for a past date, so documents already expired stay in the
        // list. With a threshold of 30, an expiry 30 days ahead is kept, one 31 days ahead is
        // skipped and one 5 days ago is kept.
        if (!car || !expiry.isValid() || today.daysTo(expiry.date()) > docDays)
            continue;
        QJsonObject alert = carFields(*car);
        alert.insert(QStringLiteral("typeDocument"), document.value(QStringLiteral("typeDocument")).toString());
        alert.insert(QStringLiteral("dateExpiration"), expiry.date().toString(Qt::ISODate));
        documents.append(alert);
    }

    QJsonArray maintenances;
    for (const QJsonObject &maintenance : store.items(QStringLiteral("voiture_maintenances"))) {
        const auto car = carOf(maintenance);
        if (!car)
            continue;
        const QDateTime next = dateOf(maintenance.value(QStringLiteral("nextMaintenanceDate")));
        const QJsonValue nextKm = maintenance.value(QStringLiteral("nextMaintenanceKm"));
        // Due when the distance left is within the threshold or already overrun: next service at
        // 50000 km, car at 49200 and a threshold of 1000 leave 800, so it is due. The type check
        // matters because a missing value would read as 0 km and make the service look overdue.
        const bool byKm = nextKm.isDouble() && nextKm.toDouble() - amount(car->value(QStringLiteral("km"))) <= maintKm;
        const bool byDate = next.isValid() && today.daysTo(next.date()) <= maintDays;
        if (!byKm && !byDate)
            continue;
        QJsonObject alert = carFields(*car);
        alert.insert(QStringLiteral("typeMaintenance"), maintenance.value(QStringLiteral("typeMaintenance")).toString());
        // One alert is made per service even when both limits are reached, and mileage is then the
        // reason given. Both limits are still reported below when they are known.
        alert.insert(QStringLiteral("reason"), byKm ? QStringLiteral("km") : QStringLiteral("date"));
        if (nextKm.isDouble())
            alert.insert(QStringLiteral("nextMaintenanceKm"), nextKm);
        if (next.isValid())
            alert.insert(QStringLiteral("nextMaintenanceDate"), next.date().toString(Qt::ISODate));
        maintenances.append(alert);
    }

    QJsonArray contracts;
    for (const QJsonObject &rental : store.items(QStringLiteral("locations"))) {
        const QDateTime due = dateOf(rental.value(QStringLiteral("dateFinPrevue")));
        const auto car = carOf(rental);
        // Active rentals due back tomorrow, today or earlier are listed; a late one has a negative
        // day count and stays until it is no longer active.
        if (!car || !isActive(rental) || !due.isValid() || today.daysTo(due.date()) > 1)
            continue;
        QJsonObject alert = carFields(*car);
        const auto client = store.find(QStringLiteral("clients"), relationId(rental.value(QStringLiteral("client"))));
        // A missing client leaves the name empty but keeps the alert, whereas a missing car drops
        // it.
        alert.insert(QStringLiteral("clientName"), client ? fullName(*client) : QString());
        alert.insert(QStringLiteral("dateFinPrevue"), rental.value(QStringLiteral("dateFinPrevue")));
        contracts.append(alert);
    }
    return QJsonObject{{QStringLiteral("documents"), documents},
                       {QStringLiteral("maintenances"), maintenances},
                       {QStringLiteral("contracts"), contracts}};
}

// GET /api/dashboard/stats: the figures of the start page, computed from the tenant's records.
StubResponse stats(const StubRequest &, StubStore &store)
{
    const QJsonObject config = firstConfig(store);
    const QList<QJsonObject> rentals = store.items(QStringLiteral("locations"));
    const QList<QJsonObject> cars = store.items(QStringLiteral("voitures"));
    const QDate today = QDate::currentDate();

    int active = 0;
    int pending = 0;
    double debt = 0;
    double deposits = 0;
    QMap<qint64, double> spentByClient;
    QMap<qint64, int> rentalsByCar;
    for (const QJsonObject &rental : rentals) {
        const QString status = rental.value(QStringLiteral("statut")).toString();
        // A rental stored without a status counts as active. Statuses other than these two raise
        // neither counter, though the rental still counts in the contracts total.
        if (status == QLatin1String("Actif") || status.isEmpty())
            ++active;
        else if (status == QLatin1String("En révision"))
            ++pending;
        if (status != QLatin1String("Annulée")) {
            // Each rental is floored at zero before summing, so an overpaid one cannot hide what
            // others owe: balances of 200 and -50 give a debt of 200, not 150.
            debt += std::max(0.0, amount(rental.value(QStringLiteral("resteAPayer"))));
            // A map entry starts at zero the first time its id is used, so no setup is needed.
            // Cancelled rentals count for neither ranking.
            spentByClient[relationId(rental.value(QStringLiteral("client")))] += amount(rental.value(QStringLiteral("montantTotal")));
            ++rentalsByCar[relationId(rental.value(QStringLiteral("voiture")))];
        }
        if (isActive(rental))
            deposits += amount(rental.value(QStringLiteral("montantCaution")));
    }

    QMap<QString, int> carsByStatus;
    // A car stored without a status is available, as the server stores a new one.
    for (const QJsonObject &car : cars)
        ++carsByStatus[car.value(QStringLiteral("statut")).toString(QStringLiteral("Disponible"))];

    double todayIncome = 0;
    double monthIncome = 0;
    double yearIncome = 0;
    QMap<QString, double> byMonth;
    for (const QJsonObject &payment : store.items(QStringLiteral("paiements"))) {
        const QDate date = dateOf(payment.value(QStringLiteral("datePaiement"))).date();
        const double value = amount(payment.value(QStringLiteral("montant")));
        // A payment without a readable date belongs to no period, so it is left out of the three
        // sums and the history.
        if (!date.isValid())
            continue;
        // The periods are nested: a payment of 100 made today adds 100 to the day, the month and
        // the year, while one from an earlier month of this year adds to the year alone.
        todayIncome += date == today ? value : 0;
        monthIncome += date.year() == today.year() && date.month() == today.month() ? value : 0;
        yearIncome += date.year() == today.year() ? value : 0;
        // The year-first key with a two-digit month makes the map's text order the calendar order,
        // which the history below relies on. Months without a dated payment get no entry.
        if (date.year() == today.year())
            byMonth[date.toString(QStringLiteral("yyyy-MM"))] += value;
    }
    // The first day is appended to turn a key back into a date: "2024-03" becomes 2024-03-01 and
    // is shown as "mar". The C locale keeps month names in English whatever the machine's
    // language.
    QJsonArray history;
    for (auto it = byMonth.cbegin(); it != byMonth.cend(); ++it)
        history.append(QJsonObject{
            {QStringLiteral("month"), QLocale::c().toString(QDate::fromString(it.key() + QStringLiteral("-01"), Qt::ISODate), QStringLiteral("MMM")).toLower()},
            {QStringLiteral("amount"), it.value()}});

    QList<qint64> clientIds = spentByClient.keys();
    // Biggest spender first. Clients with equal sums come in no guaranteed order, so a test should
    // not depend on it.
    std::sort(clientIds.begin(), clientIds.end(), [&](qint64 a, qint64 b) { return spentByClient[a] > spentByClient[b]; });
    QJsonArray topCustomers;
    // The cut to five comes before the lookup, so an id without a client record uses up a place
    // and the list can be shorter than five.
    for (const qint64 id : clientIds.mid(0, 5)) {
        if (const auto client = store.find(QStringLiteral("clients"), id))
            topCustomers.append(QJsonObject{{QStringLiteral("nom"), fullName(*client)}, {QStringLiteral("totalSpent"), spentByClient[id]}});
    }
    QList<qint64> carIds = rentalsByCar.keys();
    // Same ranking for cars, by number of rentals that are not cancelled rather than by money.
    std::sort(carIds.begin(), carIds.end(), [&](qint64 a, qint64 b) { return rentalsByCar[a] > rentalsByCar[b]; });
    QJsonArray topVehicles;
    for (const qint64 id : carIds.mid(0, 5)) {
        if (const auto car = store.find(QStringLiteral("voitures"), id))
            topVehicles.append(QJsonObject{{QStringLiteral("marque"), car->value(QStringLiteral("marque")).toString()},
                                           {QStringLiteral("modele"), car->value(QStringLiteral("modele")).toString()},
                                           {QStringLiteral("rentalCount"), rentalsByCar[id]}});
    }

    // Sorted on a copy, as the rental list is const. The highest id stands for the most recent
    // rental, whatever its start date, and cancelled rentals are included.
    QList<QJsonObject> recent = rentals;
    std::sort(recent.begin(), recent.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("id")).toInteger() > b.value(QStringLiteral("id")).toInteger();
    });
    QJsonArray recentRentals;
    for (const QJsonObject &rental : recent.mid(0, 5)) {
        const auto client = store.find(QStringLiteral("clients"), relationId(rental.value(QStringLiteral("client"))));
        recentRentals.append(QJsonObject{
            {QStringLiteral("client"), client ? fullName(*client) : QString()},
            {QStringLiteral("date"), dateOf(rental.value(QStringLiteral("dateDebut"))).date().toString(Qt::ISODate)},
            {QStringLiteral("amount"), ApiStub::decimal(amount(rental.value(QStringLiteral("montantTotal"))))},
            {QStringLiteral("status"), rental.value(QStringLiteral("statut")).toString()}});
    }

    // The car total covers each status, so the three named counts need not add up to it. A status
    // no car has reads as 0 from the map.
    QJsonObject body{
        {QStringLiteral("infractions"), store.items(QStringLiteral("infractions")).size()},
        {QStringLiteral("finances"), QJsonObject{{QStringLiteral("totalDebt"), debt}, {QStringLiteral("totalCautions"), deposits}}},
        {QStringLiteral("tops"), QJsonObject{{QStringLiteral("customers"), topCustomers}, {QStringLiteral("vehicles"), topVehicles}}},
        {QStringLiteral("contracts"), QJsonObject{{QStringLiteral("total"), rentals.size()},
                                                  {QStringLiteral("active"), active},
                                                  {QStringLiteral("pending"), pending}}},
        {QStringLiteral("cars"), QJsonObject{{QStringLiteral("total"), cars.size()},
                                             {QStringLiteral("disponible"), carsByStatus.value(QStringLiteral("Disponible"))},
                                             {QStringLiteral("louee"), carsByStatus.value(QStringLiteral("Louée"))},
                                             {QStringLiteral("maintenance"), carsByStatus.value(QStringLiteral("Maintenance"))}}},
        {QStringLiteral("incomes"), QJsonObject{{QStringLiteral("today"), todayIncome},
                                                {QStringLiteral("month"), monthIncome},
                                                {QStringLiteral("year"), yearIncome}}},
        {QStringLiteral("revenueHistory"), history},
        {QStringLiteral("recentRentals"), recentRentals},
        {QStringLiteral("alerts"), alerts(store)},
    };
    // Company fields the configuration lacks are left out, as null properties are.
    for (const auto &[to, from] : {std::pair{"societeName", "nom"}, std::pair{"societeLogo", "logo"},
                                   std::pair{"societePhone", "telephone"}, std::pair{"societeAddress", "adresse"}}) {
        // The test for a string also leaves out a field stored as null.
        if (config.value(QLatin1String(from)).isString())
            body.insert(QLatin1String(to), config.value(QLatin1String(from)));
    }
    return plainJson(200, body);
}

} // namespace

void installDashboardRoutes(ApiStub &stub)
{
    stub.addRoute(QStringLiteral("GET"), QStringLiteral("/api/dashboard/stats"), stats);
    // The list builder returns a bare object because the figures embed it too; the wrapper turns
    // it into an answer here.
    stub.addRoute(QStringLiteral("GET"), QStringLiteral("/api/dashboard/alerts"),
                  [](const StubRequest &, StubStore &store) { return plainJson(200, alerts(store)); });
}
