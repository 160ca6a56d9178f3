#include "stub_business_routes.h"

#include "api_stub.h"
#include "stub_fleet_routes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>

#include <algorithm>

namespace {

const QByteArray kJson = QByteArrayLiteral("application/json");

StubResponse plainJson(int status, const QJsonValue &value)
{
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
    const double number = value.toString().toDouble(&ok);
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
    const QString status = rental.value(QStringLiteral("statut")).toString();
    return status.isEmpty() || status == QLatin1String("Actif") || status == QLatin1String("En révision");
}

QString fullName(const QJsonObject &person)
{
    return (person.value(QStringLiteral("prenom")).toString() + QLatin1Char(' ') + person.value(QStringLiteral("nom")).toString())
        .trimmed();
}

// GET /api/admin-direct/search-customer?q=: a plain list of client summaries.
StubResponse searchCustomer(const StubRequest &request, StubStore &store)
{
    const QString query = request.queryValue(QStringLiteral("q")).trimmed();
    QJsonArray found;
    if (query.isEmpty())
        return plainJson(200, found);
    const QList<QJsonObject> rentals = store.items(QStringLiteral("locations"));
    for (const QJsonObject &client : store.items(QStringLiteral("clients"))) {
        const QString cin = client.value(QStringLiteral("cin")).toString(client.value(QStringLiteral("CIN")).toString());
        const QStringList haystack{client.value(QStringLiteral("nom")).toString(), client.value(QStringLiteral("prenom")).toString(),
                                   cin, client.value(QStringLiteral("telephone")).toString(),
                                   client.value(QStringLiteral("email")).toString()};
        if (std::none_of(haystack.begin(), haystack.end(),
                         [&](const QString &field) { return field.contains(query, Qt::CaseInsensitive); }))
            continue;
        const qint64 id = client.value(QStringLiteral("id")).toInteger();
        QJsonObject summary{{QStringLiteral("id"), id},
                            {QStringLiteral("nom"), fullName(client)},
                            {QStringLiteral("estBlackliste"), client.value(QStringLiteral("estBlackliste")).toBool()}};
        const auto copy = [&](const QString &key, const QString &from) {
            if (client.value(from).isString())
                summary.insert(key, client.value(from));
        };
        copy(QStringLiteral("telephone"), QStringLiteral("telephone"));
        copy(QStringLiteral("typeClient"), QStringLiteral("typeClient"));
        if (!cin.isEmpty())
            summary.insert(QStringLiteral("CIN"), cin);
        QDateTime last;
        for (const QJsonObject &rental : rentals) {
            const QDateTime start = dateOf(rental.value(QStringLiteral("dateDebut")));
            if (relationId(rental.value(QStringLiteral("client"))) == id && start.isValid() && (!last.isValid() || start > last))
                last = start;
        }
        if (last.isValid())
            summary.insert(QStringLiteral("last_rental_date"), last.toString(QStringLiteral("yyyy-MM-dd")));
        found.append(summary);
    }
    return plainJson(200, found);
}

// POST /api/admin-direct/create-contract: the rental, its advance payment and a receipt number.
StubResponse createContract(const StubRequest &request, StubStore &store)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    if (!document.isObject())
        return plainError(400, QStringLiteral("Invalid JSON body"));
    const QJsonObject body = document.object();
    for (const char *key : {"client_id", "voiture_id"}) {
        if (!body.value(QLatin1String(key)).isDouble())
            return plainError(400, QStringLiteral("Missing field: %1").arg(QLatin1String(key)));
    }
    const QDateTime start = dateOf(body.value(QStringLiteral("date_debut")));
    const QDateTime end = dateOf(body.value(QStringLiteral("date_fin_prevue")));
    if (!start.isValid() || !end.isValid() || end <= start)
        return plainError(400, QStringLiteral("Invalid dates"));
    const qint64 clientId = body.value(QStringLiteral("client_id")).toInteger();
    const qint64 carId = body.value(QStringLiteral("voiture_id")).toInteger();
    const std::optional<QJsonObject> client = store.find(QStringLiteral("clients"), clientId);
    const std::optional<QJsonObject> car = store.find(QStringLiteral("voitures"), carId);
    if (!client)
        return plainError(404, QStringLiteral("Client not found"));
    if (!car)
        return plainError(404, QStringLiteral("Voiture not found"));

    const double price = body.contains(QStringLiteral("prix_override")) ? amount(body.value(QStringLiteral("prix_override")))
                                                                          : amount(car->value(QStringLiteral("prixParJour")));
    const qint64 days = std::max<qint64>(1, start.date().daysTo(end.date()));
    const double total = price * static_cast<double>(days);
    const double advance = amount(body.value(QStringLiteral("montant_avance")));
    const QJsonObject config = firstConfig(store);
    const QString prefix = config.value(QStringLiteral("prefixRecu")).toString(QStringLiteral("REC-"));
    const QString receipt = QStringLiteral("%1%2-%3")
                                .arg(prefix)
                                .arg(QDate::currentDate().year())
                                .arg(store.items(QStringLiteral("locations")).size() + 1, 4, 10, QLatin1Char('0'));

    QJsonObject rental{
        {QStringLiteral("client"), QStringLiteral("/api/clients/%1").arg(clientId)},
        {QStringLiteral("voiture"), QStringLiteral("/api/voitures/%1").arg(carId)},
        {QStringLiteral("dateDebut"), start.toString(Qt::ISODate)},
        {QStringLiteral("dateFinPrevue"), end.toString(Qt::ISODate)},
        {QStringLiteral("prixJournalier"), ApiStub::decimal(price)},
        {QStringLiteral("montantTotal"), ApiStub::decimal(total)},
        {QStringLiteral("avance"), ApiStub::decimal(advance)},
        {QStringLiteral("resteAPayer"), ApiStub::decimal(total - advance)},
        {QStringLiteral("montantCaution"), ApiStub::decimal(amount(body.value(QStringLiteral("valeur_caution"))))},
        {QStringLiteral("statut"), QStringLiteral("Actif")},
        {QStringLiteral("numeroRecu"), receipt},
        {QStringLiteral("dateRecu"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
        {QStringLiteral("createdAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
    };
    for (const auto &[from, to] : {std::pair{"type_caution", "typeCaution"}, std::pair{"numero_caution", "numeroCaution"}}) {
        if (body.value(QLatin1String(from)).isString())
            rental.insert(QLatin1String(to), body.value(QLatin1String(from)));
    }
    if (body.value(QStringLiteral("images_caution")).isArray())
        rental.insert(QStringLiteral("imagesCaution"), body.value(QStringLiteral("images_caution")));
    const qint64 rentalId = store.insert(QStringLiteral("locations"), rental);
    if (advance > 0) {
        store.insert(QStringLiteral("paiements"),
                     QJsonObject{{QStringLiteral("location"), QStringLiteral("/api/locations/%1").arg(rentalId)},
                                 {QStringLiteral("montant"), ApiStub::decimal(advance)},
                                 {QStringLiteral("methodePaiement"), body.value(QStringLiteral("methode_paiement")).toString()},
                                 {QStringLiteral("datePaiement"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                                 {QStringLiteral("notes"), QStringLiteral("Avance")}});
    }
    return plainJson(201, QJsonObject{{QStringLiteral("success"), true},
                                      {QStringLiteral("location_id"), rentalId},
                                      {QStringLiteral("numero_recu"), receipt}});
}

// POST /api/admin-direct/paiements/{id}/delete with {"reason"}: the payment is cancelled (removed).
StubResponse deletePayment(const StubRequest &request, StubStore &store)
{
    const qint64 id = request.pathCaptures.value(1).toLongLong();
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    const QString reason = document.object().value(QStringLiteral("reason")).toString().trimmed();
    if (!store.find(QStringLiteral("paiements"), id))
        return plainError(404, QStringLiteral("Paiement not found"));
    if (reason.isEmpty())
        return plainError(400, QStringLiteral("A reason is required"));
    store.remove(QStringLiteral("paiements"), id);
    return plainJson(200, QJsonObject{{QStringLiteral("success"), true},
                                      {QStringLiteral("message"), QStringLiteral("Paiement supprimé")},
                                      {QStringLiteral("id"), id},
                                      {QStringLiteral("reason"), reason}});
}

QJsonObject alerts(const StubStore &store)
{
    const QJsonObject config = firstConfig(store);
    const QDate today = QDate::currentDate();
    const int docDays = configNumber(config, "alertDocDays", 30);
    const int maintDays = configNumber(config, "alertMaintDays", 15);
    const int maintKm = configNumber(config, "alertMaintKm", 1000);
    const auto carOf = [&](const QJsonObject &record) {
        return store.find(QStringLiteral("voitures"), relationId(record.value(QStringLiteral("voiture"))));
    };

    QJsonArray documents;
    for (const QJsonObject &document : store.items(QStringLiteral("voiture_documents"))) {
        const QDateTime expiry = dateOf(document.value(QStringLiteral("dateExpiration")));
        const auto car = carOf(document);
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
        const bool byKm = nextKm.isDouble() && nextKm.toDouble() - amount(car->value(QStringLiteral("km"))) <= maintKm;
        const bool byDate = next.isValid() && today.daysTo(next.date()) <= maintDays;
        if (!byKm && !byDate)
            continue;
        QJsonObject alert = carFields(*car);
        alert.insert(QStringLiteral("typeMaintenance"), maintenance.value(QStringLiteral("typeMaintenance")).toString());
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
        if (!car || !isActive(rental) || !due.isValid() || today.daysTo(due.date()) > 1)
            continue;
        QJsonObject alert = carFields(*car);
        const auto client = store.find(QStringLiteral("clients"), relationId(rental.value(QStringLiteral("client"))));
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
        if (status == QLatin1String("Actif") || status.isEmpty())
            ++active;
        else if (status == QLatin1String("En révision"))
            ++pending;
        if (status != QLatin1String("Annulée")) {
            debt += std::max(0.0, amount(rental.value(QStringLiteral("resteAPayer"))));
            spentByClient[relationId(rental.value(QStringLiteral("client")))] += amount(rental.value(QStringLiteral("montantTotal")));
            ++rentalsByCar[relationId(rental.value(QStringLiteral("voiture")))];
        }
        if (isActive(rental))
            deposits += amount(rental.value(QStringLiteral("montantCaution")));
    }

    QMap<QString, int> carsByStatus;
    for (const QJsonObject &car : cars)
        ++carsByStatus[car.value(QStringLiteral("statut")).toString()];

    double todayIncome = 0;
    double monthIncome = 0;
    double yearIncome = 0;
    QMap<QString, double> byMonth;
    for (const QJsonObject &payment : store.items(QStringLiteral("paiements"))) {
        const QDate date = dateOf(payment.value(QStringLiteral("datePaiement"))).date();
        const double value = amount(payment.value(QStringLiteral("montant")));
        if (!date.isValid())
            continue;
        todayIncome += date == today ? value : 0;
        monthIncome += date.year() == today.year() && date.month() == today.month() ? value : 0;
        yearIncome += date.year() == today.year() ? value : 0;
        if (date.year() == today.year())
            byMonth[date.toString(QStringLiteral("yyyy-MM"))] += value;
    }
    QJsonArray history;
    for (auto it = byMonth.cbegin(); it != byMonth.cend(); ++it)
        history.append(QJsonObject{{QStringLiteral("month"), it.key()}, {QStringLiteral("amount"), it.value()}});

    QList<qint64> clientIds = spentByClient.keys();
    std::sort(clientIds.begin(), clientIds.end(), [&](qint64 a, qint64 b) { return spentByClient[a] > spentByClient[b]; });
    QJsonArray topCustomers;
    for (const qint64 id : clientIds.mid(0, 5)) {
        if (const auto client = store.find(QStringLiteral("clients"), id))
            topCustomers.append(QJsonObject{{QStringLiteral("nom"), fullName(*client)}, {QStringLiteral("totalSpent"), spentByClient[id]}});
    }
    QList<qint64> carIds = rentalsByCar.keys();
    std::sort(carIds.begin(), carIds.end(), [&](qint64 a, qint64 b) { return rentalsByCar[a] > rentalsByCar[b]; });
    QJsonArray topVehicles;
    for (const qint64 id : carIds.mid(0, 5)) {
        if (const auto car = store.find(QStringLiteral("voitures"), id))
            topVehicles.append(QJsonObject{{QStringLiteral("marque"), car->value(QStringLiteral("marque")).toString()},
                                           {QStringLiteral("modele"), car->value(QStringLiteral("modele")).toString()},
                                           {QStringLiteral("rentalCount"), rentalsByCar[id]}});
    }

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
        if (config.value(QLatin1String(from)).isString())
            body.insert(QLatin1String(to), config.value(QLatin1String(from)));
    }
    return plainJson(200, body);
}

} // namespace

void installBusinessRoutes(ApiStub &stub)
{
    installFleetRoutes(stub);
    stub.addRoute(QStringLiteral("GET"), QStringLiteral("/api/admin-direct/search-customer"), searchCustomer);
    stub.addRoute(QStringLiteral("POST"), QStringLiteral("/api/admin-direct/create-contract"), createContract);
    stub.addRoute(QStringLiteral("POST"), QStringLiteral("/api/admin-direct/paiements/(\\d+)/delete"), deletePayment);
    stub.addRoute(QStringLiteral("GET"), QStringLiteral("/api/dashboard/stats"), stats);
    stub.addRoute(QStringLiteral("GET"), QStringLiteral("/api/dashboard/alerts"),
                  [](const StubRequest &, StubStore &store) { return plainJson(200, alerts(store)); });
}
