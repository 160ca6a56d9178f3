/*
 * Handles posted payments and extensions and keeps the rental they belong to in step. A request is
 * parsed, checked against an existing rental and stored, then the rental's amounts are worked out
 * again, and the stored record is answered with 201. The order matters: the settlement reads
 * payments back from the store, so a new payment must be in it first.
 */
#include "stub_detail_routes.h"

#include "api_stub.h"
#include "stub_records.h"

#include <QDateTime>
#include <QJsonDocument>

namespace {

using StubRecords::amount;

/// "avance" is what the rental's payments add up to; "resteAPayer" what the total leaves.
void settle(StubStore &store, qint64 rentalId, double addedToTotal)
{
    // This is a working copy: the changes below reach the store through the final replace.
    std::optional<QJsonObject> rental = store.find(QStringLiteral("locations"), rentalId);
    if (!rental)
        return;
    // Summed afresh from the stored payments rather than added to the old "avance", so that figure
    // cannot drift. The total, in contrast, grows by the given amount on each call.
    double paid = 0;
    for (const QJsonObject &payment : store.items(QStringLiteral("paiements"))) {
        if (StubRecords::relationId(payment.value(QStringLiteral("location"))) == rentalId)
            paid += amount(payment.value(QStringLiteral("montant")));
    }
    // For a total of 900 and an extension of 2 days at 150, the total becomes 1200; with 500 paid,
    // 700 remains.
    const double total = amount(rental->value(QStringLiteral("montantTotal"))) + addedToTotal;
    rental->insert(QStringLiteral("montantTotal"), ApiStub::decimal(total));
    rental->insert(QStringLiteral("avance"), ApiStub::decimal(paid));
    rental->insert(QStringLiteral("resteAPayer"), ApiStub::decimal(total - paid));
    store.replace(QStringLiteral("locations"), rentalId, *rental);
}

/// Stores a posted record of `resource` for an existing rental; the rental's id, or an error.
std::optional<StubResponse> store(const StubRequest &request, StubStore &store, const QString &resource,
                                  QJsonObject *record, qint64 *rentalId)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    if (!document.isObject())
        return StubResponse::hydraError(400, QStringLiteral("Syntax error"));
    *record = document.object();
    *rentalId = StubRecords::relationId(record->value(QStringLiteral("location")));
    // Checked before the insert, so a refused post leaves no record behind.
    if (!store.find(QStringLiteral("locations"), *rentalId))
        return StubResponse::hydraError(400, QStringLiteral("Item not found for \"location\"."));
    // Decimal amounts are kept as such servers keep them.
    for (const char *key : {"montant", "prixParJour"}) {
        if (record->contains(QLatin1String(key)))
            record->insert(QLatin1String(key), ApiStub::decimal(amount(record->value(QLatin1String(key)))));
    }
    // The record is read back so that the answer shows what the store holds. The "@id" added next
    // goes into the answer's copy, not into the store.
    const qint64 id = store.insert(resource, *record);
    *record = *store.find(resource, id);
    record->insert(QStringLiteral("@id"), QStringLiteral("/api/%1/%2").arg(resource).arg(id));
    return std::nullopt;
}

// The parameter is called `data` because `store` must still name the helper function here.
StubResponse postPayment(const StubRequest &request, StubStore &data)
{
    QJsonObject record;
    qint64 rentalId = 0;
    if (std::optional<StubResponse> error = store(request, data, QStringLiteral("paiements"), &record, &rentalId))
        return *error;
    settle(data, rentalId, 0.0);
    return StubResponse::json(201, record);
}

StubResponse postExtension(const StubRequest &request, StubStore &data)
{
    QJsonObject record;
    qint64 rentalId = 0;
    if (std::optional<StubResponse> error = store(request, data, QStringLiteral("prolongations"), &record, &rentalId))
        return *error;
    std::optional<QJsonObject> rental = data.find(QStringLiteral("locations"), rentalId);
    const QString end = record.value(QStringLiteral("dateFinProlongation")).toString();
    // An unreadable end date leaves the planned return as it was, but the extension is still
    // stored and charged.
    if (rental && QDateTime::fromString(end, Qt::ISODateWithMs).isValid()) {
        rental->insert(QStringLiteral("dateFinPrevue"), end);
        data.replace(QStringLiteral("locations"), rentalId, *rental);
    }
    // Must follow the replace above: the settlement loads the rental again, so writing the older
    // copy afterwards would undo the new amounts.
    settle(data, rentalId,
           amount(record.value(QStringLiteral("nombreJours"))) * amount(record.value(QStringLiteral("prixParJour"))));
    return StubResponse::json(201, record);
}

} // namespace

void installDetailRoutes(ApiStub &stub)
{
    // The demo inspections' photos: plain tiles, so that the demo's photo strips and pager have
    // something to show.
    stub.putFile(QStringLiteral("demo_depart.png"),
                 QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAACAAAAAYCAIAAAAUMWhjAAAAJElEQVR42mOomLCBpohh1IJRC0YtGLVg1IJRC0YtGLVgaFgAAKDGKEzHEj0TAAAAAElFTkSuQmCC"));
    stub.putFile(QStringLiteral("demo_retour.png"),
                 QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAACAAAAAYCAIAAAAUMWhjAAAAJElEQVR42mPYMC2Ppohh1IJRC0YtGLVg1IJRC0YtGLVgaFgAAHurHEyd0JOkAAAAAElFTkSuQmCC"));
    stub.addRoute(QStringLiteral("POST"), QStringLiteral("/api/paiements"), postPayment);
    stub.addRoute(QStringLiteral("POST"), QStringLiteral("/api/prolongations"), postExtension);
}
