/*
 * Registers the receipts search on the "paiements" collection of the stub server. The filter looks
 * at the payment's own id first, and only if that fails follows the payment to its rental and from
 * there to the car and the client, all read from the same store.
 */
#include "stub_finance_routes.h"

#include "api_stub.h"
#include "stub_records.h"
#include "stub_request.h"
#include "stub_store.h"

#include <QStringList>

#include <algorithm>

namespace {

using namespace StubRecords;

/// The receipts search: a payment whose id holds the text, or whose rental's car (plate, make,
/// model) or client (name, identity number) does, in any case.
bool paymentMatches(const QJsonObject &payment, const StubRequest &request, const StubStore &store)
{
    const QString text = request.queryValue(QStringLiteral("search")).trimmed();
    if (text.isEmpty())
        return true;
    // The id matches on any part of its digits: "12" finds payments 12, 112 and 120.
    if (QString::number(payment.value(QStringLiteral("id")).toInteger()).contains(text))
        return true;
    // Car and client are reached through the rental, so a payment whose rental is not stored can
    // match by its id alone.
    const std::optional<QJsonObject> rental =
        store.find(QStringLiteral("locations"), relationId(payment.value(QStringLiteral("location"))));
    if (!rental)
        return false;
    // A car or client that is not found adds no fields; with neither, the list stays empty and
    // any_of answers false.
    QStringList fields;
    if (const auto car = store.find(QStringLiteral("voitures"), relationId(rental->value(QStringLiteral("voiture")))))
        fields << car->value(QStringLiteral("matricule")).toString() << car->value(QStringLiteral("marque")).toString()
               << car->value(QStringLiteral("modele")).toString();
    if (const auto client = store.find(QStringLiteral("clients"), relationId(rental->value(QStringLiteral("client")))))
        fields << client->value(QStringLiteral("nom")).toString() << client->value(QStringLiteral("prenom")).toString()
               << client->value(QStringLiteral("cin")).toString();
    return std::any_of(fields.begin(), fields.end(),
                       [&text](const QString &field) { return field.contains(text, Qt::CaseInsensitive); });
}

} // namespace

void installFinanceRoutes(ApiStub &stub)
{
    stub.addCollectionFilter(QStringLiteral("paiements"), QStringLiteral("search"), paymentMatches);
}
