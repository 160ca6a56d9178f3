/*
 * Sends traffic-offence requests and turns the JSON answers into Infraction records through
 * Infraction::fromJson. Each read or write waits for the answer before converting it, so a task
 * can fail on the request or on the record.
 */
#include "data/repositories/infraction_repository.h"

#include "data/repositories/repository_requests.h"

namespace {
const QString kInfractions = QStringLiteral("/api/infractions");
} // namespace

QCoro::Task<QList<Infraction>> InfractionRepository::getInfractions(int page, QString matricule)
{
    QVariantMap query{{QStringLiteral("page"), page}};
    // An empty plate is left out of the query, so the list is not narrowed.
    if (!matricule.isEmpty())
        query.insert(QStringLiteral("matricule"), matricule);
    // Without a source, get logs under "GET /api/infractions"; the same text is passed to
    // readMembers below so both steps carry one label.
    const QJsonObject body = co_await get<QJsonObject>(kInfractions, query);
    // One unreadable record fails the page with a message rather than an exception the screen never catches.
    co_return RepositoryRequests::readMembers(body, QStringLiteral("GET ") + kInfractions, &Infraction::fromJson);
}

QCoro::Task<Infraction> InfractionRepository::createInfraction(QVariantMap infraction)
{
    const QJsonObject answer = co_await RepositoryRequests::createItem(*this, kInfractions, std::move(infraction));
    co_return RepositoryRequests::readRecord(answer, QStringLiteral("POST ") + kInfractions, &Infraction::fromJson);
}

QCoro::Task<Infraction> InfractionRepository::updateInfraction(int id, QVariantMap changes)
{
    const QJsonObject answer = co_await RepositoryRequests::updateItem(*this, kInfractions, id, std::move(changes));
    // The label is rebuilt from the item's path, so a record that can't be read is tied to the id
    // that was changed.
    co_return RepositoryRequests::readRecord(answer, QStringLiteral("PATCH ") + RepositoryRequests::itemPath(kInfractions, id),
                                             &Infraction::fromJson);
}

QCoro::Task<> InfractionRepository::deleteInfraction(int id)
{
    co_await RepositoryRequests::deleteItem(*this, kInfractions, id);
}
