/*
 * Adds derived fields to a client record and filters the client collection for the stub.
 * Registration hands over one field callback and one predicate per query parameter, all reading a
 * const store, so a derived figure follows the documents, rentals and payments held at the time of
 * the call. The column filters and "search" share one column list and one text lookup, so both
 * match against the same text.
 */
#include "stub_client_routes.h"

#include "api_stub.h"
#include "stub_records.h"
#include "stub_store.h"

#include <QJsonArray>

#include <algorithm>

namespace {

using namespace StubRecords;

const QString kClients = QStringLiteral("clients");

/// A column's text, whatever letter case the record stored its key in ("CIN" or "cin").
QString columnText(const QJsonObject &client, const QString &column)
{
    // The exact key wins, even when its value is empty. "IF" is stored under a longer name, so it
    // is handled before the lower-case fallback, which would look for "if". A value that is not a
    // string reads as empty text.
    if (client.contains(column))
        return client.value(column).toString();
    if (column == QLatin1String("IF"))
        return client.value(QStringLiteral("identifiantFiscal")).toString();
    return client.value(column.toLower()).toString();
}

const QStringList &searchColumns()
{
    static const QStringList columns{QStringLiteral("nom"), QStringLiteral("telephone"), QStringLiteral("CIN"),
                                     QStringLiteral("ICE"), QStringLiteral("IF"), QStringLiteral("RC")};
    return columns;
}

void addClientFields(const StubStore &store, const QJsonObject &client, QJsonObject *out)
{
    const qint64 id = client.value(QStringLiteral("id")).toInteger();
    QJsonArray documents;
    for (const QJsonObject &doc : store.items(QStringLiteral("client_documents"))) {
        if (relationId(doc.value(QStringLiteral("client"))) != id)
            continue;
        QJsonObject shown{{QStringLiteral("@id"), QStringLiteral("/api/client_documents/%1").arg(doc.value(QStringLiteral("id")).toInteger())},
                          {QStringLiteral("@type"), QStringLiteral("ClientDocument")}};
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            // Null properties are left out, and so is the link back to the client that already
            // contains the document.
            if (!it.value().isNull() && it.key() != QLatin1String("client"))
                shown.insert(it.key(), it.value());
        }
        documents.append(shown);
    }
    out->insert(QStringLiteral("documents"), documents);
    int count = 0;
    double total = 0.0;
    double paid = 0.0;
    for (const QJsonObject &rental : store.items(QStringLiteral("locations"))) {
        if (relationId(rental.value(QStringLiteral("client"))) != id)
            continue;
        ++count;
        const qint64 rentalId = rental.value(QStringLiteral("id")).toInteger();
        // A cancelled rental still counts in "rentalCount" and its payments still count as paid;
        // its price alone stays out of the total.
        if (rental.value(QStringLiteral("statut")).toString() != QStringLiteral("Annulée"))
            total += amount(rental.value(QStringLiteral("montantTotal")));
        for (const QJsonObject &payment : store.items(QStringLiteral("paiements"))) {
            if (relationId(payment.value(QStringLiteral("location"))) == rentalId)
                paid += amount(payment.value(QStringLiteral("montant")));
        }
    }
    // Seeded figures win: tests set them directly.
    if (!client.contains(QStringLiteral("rentalCount")))
        out->insert(QStringLiteral("rentalCount"), count);
    if (!client.contains(QStringLiteral("totalPaid")))
        out->insert(QStringLiteral("totalPaid"), ApiStub::decimal(paid));
    // Debt stops at zero: a total of 300 with 350 paid gives 0, not -50.
    if (!client.contains(QStringLiteral("totalDebt")))
        out->insert(QStringLiteral("totalDebt"), ApiStub::decimal(std::max(0.0, total - paid)));
    const QJsonValue author = client.value(QStringLiteral("createdBy"));
    // An author stored as a reference string is replaced by a small object. One already stored as
    // an object, or a reference that resolves to nothing, is not touched here.
    if (author.isString()) {
        if (const std::optional<QJsonObject> user = store.resolve(author.toString())) {
            out->insert(QStringLiteral("createdBy"), QJsonObject{{QStringLiteral("@id"), author},
                                                                 {QStringLiteral("nom"), user->value(QStringLiteral("nom"))},
                                                                 {QStringLiteral("prenom"), user->value(QStringLiteral("prenom"))}});
        }
    }
}

} // namespace

void installClientRoutes(ApiStub &stub)
{
    stub.setExtraFields(kClients, addClientFields);
    // A column finds the text inside that column; "search" inside any of them.
    for (const QString &column : searchColumns()) {
        // The column is captured by value because the filter outlives this loop. A missing or
        // blank parameter lets each client through.
        stub.addCollectionFilter(kClients, column, [column](const QJsonObject &client, const StubRequest &request, const StubStore &) {
            const QString wanted = request.queryValue(column).trimmed();
            return wanted.isEmpty() || columnText(client, column).contains(wanted, Qt::CaseInsensitive);
        });
    }
    stub.addCollectionFilter(kClients, QStringLiteral("search"), [](const QJsonObject &client, const StubRequest &request, const StubStore &) {
        const QString wanted = request.queryValue(QStringLiteral("search")).trimmed();
        if (wanted.isEmpty())
            return true;
        const QStringList &columns = searchColumns();
        return std::any_of(columns.begin(), columns.end(), [&](const QString &column) {
            return columnText(client, column).contains(wanted, Qt::CaseInsensitive);
        });
    });
    // Unlike the text filters, this one compares the whole value, letter case included, and does
    // not trim the parameter.
    stub.addCollectionFilter(kClients, QStringLiteral("typeClient"), [](const QJsonObject &client, const StubRequest &request, const StubStore &) {
        const QString wanted = request.queryValue(QStringLiteral("typeClient"));
        return wanted.isEmpty() || client.value(QStringLiteral("typeClient")).toString() == wanted;
    });
}
