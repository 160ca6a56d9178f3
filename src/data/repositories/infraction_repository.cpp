#include "data/repositories/infraction_repository.h"

#include "data/repositories/repository_requests.h"

#include <QJsonArray>

#include <exception>

namespace {
const QString kInfractions = QStringLiteral("/api/infractions");
} // namespace

QCoro::Task<QList<Infraction>> InfractionRepository::getInfractions(int page, QString matricule)
{
    QVariantMap query{{QStringLiteral("page"), page}};
    if (!matricule.isEmpty())
        query.insert(QStringLiteral("matricule"), matricule);
    const QJsonObject body = co_await get<QJsonObject>(kInfractions, query);
    QList<Infraction> infractions;
    try {
        const QJsonArray items = RepositoryRequests::objectMembers(body);
        infractions.reserve(items.size());
        for (const QJsonValue &item : items)
            infractions.append(Infraction::fromJson(item.toObject()));
    } catch (const std::exception &e) {
        // One unreadable record fails the page with a message rather than an exception the screen never catches.
        RepositoryRequests::raiseUnexpected(QStringLiteral("GET ") + kInfractions, QString::fromUtf8(e.what()));
    }
    co_return infractions;
}

QCoro::Task<Infraction> InfractionRepository::createInfraction(QVariantMap infraction)
{
    const QJsonObject answer = co_await post<QJsonObject>(kInfractions, QJsonObject::fromVariantMap(infraction));
    co_return read(answer, QStringLiteral("POST ") + kInfractions);
}

QCoro::Task<Infraction> InfractionRepository::updateInfraction(int id, QVariantMap changes)
{
    const QString path = kInfractions + QLatin1Char('/') + QString::number(id);
    const QJsonObject answer = co_await patch<QJsonObject>(path, QJsonObject::fromVariantMap(changes));
    co_return read(answer, QStringLiteral("PATCH ") + path);
}

QCoro::Task<> InfractionRepository::deleteInfraction(int id)
{
    co_await del<QJsonValue>(kInfractions + QLatin1Char('/') + QString::number(id));
}

Infraction InfractionRepository::read(const QJsonObject &json, const QString &source)
{
    try {
        return Infraction::fromJson(json);
    } catch (const std::exception &e) {
        RepositoryRequests::raiseUnexpected(source, QString::fromUtf8(e.what()));
    }
}
