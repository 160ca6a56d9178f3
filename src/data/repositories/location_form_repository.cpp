/*
 * Sends the wizard's client search as a GET and its new contract as a POST, each awaiting one
 * answer.
 */
#include "data/repositories/location_form_repository.h"

QCoro::Task<QJsonArray> LocationFormRepository::searchCustomer(QString text)
{
    const QVariantMap query{{QStringLiteral("q"), text}};
    // Asking for QJsonArray makes a body of another shape an error instead of an empty list.
    co_return co_await get<QJsonArray>(QStringLiteral("/api/admin-direct/search-customer"), query,
                                       QStringLiteral("LocationFormRepository.searchCustomer"));
}

QCoro::Task<QJsonObject> LocationFormRepository::createContract(QVariantMap contract)
{
    co_return co_await post<QJsonObject>(QStringLiteral("/api/admin-direct/create-contract"),
                                         QJsonObject::fromVariantMap(contract),
                                         QStringLiteral("LocationFormRepository.createContract"));
}
