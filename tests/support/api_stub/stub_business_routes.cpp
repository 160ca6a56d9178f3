/*
 * Adds the business endpoints that plain collections don't cover, and gathers the installers of
 * the related route groups behind one call. The handlers here are free functions that work
 * directly on the tenant's store and run under the stub's lock, so a lookup and the write that
 * follows it see the same data. Creating a contract writes a "locations" record and, when money
 * was paid up front, a "paiements" record pointing to it. The customer search reads those same
 * "locations" to date a client's latest rental, and the delete endpoint removes a "paiements"
 * record by id.
 */
#include "stub_business_routes.h"

#include "api_stub.h"
#include "stub_wizard_routes.h"
#include "stub_detail_routes.h"
#include "stub_dashboard_routes.h"
#include "stub_records.h"
#include "stub_fleet_routes.h"
#include "stub_finance_routes.h"
#include "stub_user_routes.h"
#include "stub_client_routes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QMap>

#include <algorithm>

namespace {

using namespace StubRecords;

// GET /api/admin-direct/search-customer?q=: a plain list of client summaries.
StubResponse searchCustomer(const StubRequest &request, StubStore &store)
{
    // Trimming makes a query of blanks count as empty. The early return matters because every
    // string contains the empty string, so an empty query would match all clients.
    const QString query = request.queryValue(QStringLiteral("q")).trimmed();
    QJsonArray found;
    if (query.isEmpty())
        return plainJson(200, found);
    const QList<QJsonObject> rentals = store.items(QStringLiteral("locations"));
    for (const QJsonObject &client : store.items(QStringLiteral("clients"))) {
        // Records may spell this key either way. The upper-case one is read only when "cin" is
        // missing or not a string.
        const QString cin = client.value(QStringLiteral("cin")).toString(client.value(QStringLiteral("CIN")).toString());
        // Each field is searched on its own, so a query spanning first and last name matches
        // neither of them. Missing fields become empty strings, which never contain a non-empty
        // query.
        const QStringList haystack{client.value(QStringLiteral("nom")).toString(), client.value(QStringLiteral("prenom")).toString(),
                                   cin, client.value(QStringLiteral("telephone")).toString(),
                                   client.value(QStringLiteral("email")).toString()};
        if (std::none_of(haystack.begin(), haystack.end(),
                         [&](const QString &field) { return field.contains(query, Qt::CaseInsensitive); }))
            continue;
        const qint64 id = client.value(QStringLiteral("id")).toInteger();
        // These three keys are present in every summary; the ones added below appear only when
        // there is a value. A missing "estBlackliste" reads as false.
        QJsonObject summary{{QStringLiteral("id"), id},
                            {QStringLiteral("nom"), fullName(client)},
                            {QStringLiteral("estBlackliste"), client.value(QStringLiteral("estBlackliste")).toBool()}};
        // Leaves the key out when the stored value is missing, null or not a string, rather than
        // sending null.
        const auto copy = [&](const QString &key, const QString &from) {
            if (client.value(from).isString())
                summary.insert(key, client.value(from));
        };
        copy(QStringLiteral("telephone"), QStringLiteral("telephone"));
        copy(QStringLiteral("typeClient"), QStringLiteral("typeClient"));
        if (!cin.isEmpty())
            summary.insert(QStringLiteral("CIN"), cin);
        // Stays invalid until a dated rental of this client is found, which is why the loop
        // accepts the first one without comparing. Rentals starting on 1 March and 10 May give 10
        // May, whatever their order in the store.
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
    // An empty or malformed body gives a null document, so it is refused by the same test as a
    // JSON array.
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    if (!document.isObject())
        return plainError(400, QStringLiteral("Invalid JSON body"));
    const QJsonObject body = document.object();
    // The ids must be JSON numbers: "12" in quotes is refused like a missing field.
    for (const char *key : {"client_id", "voiture_id"}) {
        if (!body.value(QLatin1String(key)).isDouble())
            return plainError(422, QStringLiteral("Missing field: %1").arg(QLatin1String(key)));
    }
    const QDateTime start = dateOf(body.value(QStringLiteral("date_debut")));
    const QDateTime end = dateOf(body.value(QStringLiteral("date_fin_prevue")));
    // Equal start and end are refused too, so a rental always has a positive duration.
    if (!start.isValid() || !end.isValid() || end <= start)
        return plainError(400, QStringLiteral("Invalid dates"));
    const qint64 clientId = body.value(QStringLiteral("client_id")).toInteger();
    const qint64 carId = body.value(QStringLiteral("voiture_id")).toInteger();
    // Both records are looked up before anything is written, so a 404 leaves the store unchanged.
    const std::optional<QJsonObject> client = store.find(QStringLiteral("clients"), clientId);
    const std::optional<QJsonObject> car = store.find(QStringLiteral("voitures"), carId);
    if (!client)
        return plainError(404, QStringLiteral("Client not found"));
    if (!car)
        return plainError(404, QStringLiteral("Voiture not found"));

    // The presence of the key decides, not its value, so an override of 0 gives a free rental
    // instead of falling back to the car's daily price.
    const double price = body.contains(QStringLiteral("prix_override")) ? amount(body.value(QStringLiteral("prix_override")))
                                                                          : amount(car->value(QStringLiteral("prixParJour")));
    // Counts calendar dates, not spans of 24 hours: the 10th at 18:00 to the 12th at 09:00 is 2
    // days. A rental within one day counts 0 and is raised to 1, so it is still charged.
    const qint64 days = std::max<qint64>(1, start.date().daysTo(end.date()));
    const double total = price * static_cast<double>(days);
    const double advance = amount(body.value(QStringLiteral("montant_avance")));
    const QJsonObject config = firstConfig(store);
    const QString prefix = config.value(QStringLiteral("prefixRecu")).toString(QStringLiteral("REC-"));
    // The number is the count of stored rentals plus one, padded to four digits, so it must be
    // built before the insert below. With 11 rentals and the default prefix, it ends in "-0012".
    const QString receipt = QStringLiteral("%1%2-%3")
                                .arg(prefix)
                                .arg(QDate::currentDate().year())
                                .arg(store.items(QStringLiteral("locations")).size() + 1, 4, 10, QLatin1Char('0'));

    // Relations are stored as resource paths and amounts as decimal text. At 300 a day for 2 days
    // with 150 in advance, the total is "600.00" and the rest to pay "450.00".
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
    // Optional fields, renamed from the request's spelling to the record's; values that aren't
    // strings are dropped without an error.
    for (const auto &[from, to] : {std::pair{"type_caution", "typeCaution"}, std::pair{"numero_caution", "numeroCaution"}}) {
        if (body.value(QLatin1String(from)).isString())
            rental.insert(QLatin1String(to), body.value(QLatin1String(from)));
    }
    if (body.value(QStringLiteral("images_caution")).isArray())
        rental.insert(QStringLiteral("imagesCaution"), body.value(QStringLiteral("images_caution")));
    // Inserted first because the payment refers to the rental by the id assigned here.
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
    // The route lets only digits through, but a number too large for qint64 converts to 0 and is
    // then looked up as that id.
    const qint64 id = request.pathCaptures.value(1).toLongLong();
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    // A body that isn't a JSON object reads as an empty one, so it ends in the missing reason
    // error without a check of its own.
    const QString reason = document.object().value(QStringLiteral("reason")).toString().trimmed();
    // Tested before the reason, so an unknown id answers 404 even when the reason is missing too.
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

} // namespace

// The order of calls is part of the behaviour: custom routes are tried in the order added, so
// where two patterns match the same path, the one installed earlier answers.
void installBusinessRoutes(ApiStub &stub)
{
    installWizardRoutes(stub);
    installDetailRoutes(stub);
    installFleetRoutes(stub);
    installUserRoutes(stub);
    installClientRoutes(stub);
    stub.addRoute(QStringLiteral("GET"), QStringLiteral("/api/admin-direct/search-customer"), searchCustomer);
    stub.addRoute(QStringLiteral("POST"), QStringLiteral("/api/admin-direct/create-contract"), createContract);
    // The group hands the id to deletePayment; a path with a non-numeric id doesn't match this
    // route.
    stub.addRoute(QStringLiteral("POST"), QStringLiteral("/api/admin-direct/paiements/(\\d+)/delete"), deletePayment);
    installDashboardRoutes(stub);
    installFinanceRoutes(stub);
}
