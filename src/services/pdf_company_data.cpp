/*
 * Fetches the two things in sequence, the configuration list first and then the logo that its
 * first entry names. Each request has its own try block, so a logo that fails to load still leaves
 * the configuration in the result.
 */
#include "services/pdf_company_data.h"

#include "core/api_client.h"
#include "core/registry.h"
#include "core/utils/json_readers.h"
#include "core/utils/pagination_utils.h"
#include "services/image_service.h"

#include <QDebug>
#include <QJsonArray>

QCoro::Task<PdfCompanyData> PdfCompanyData::fetch(ApiClient *api)
{
    PdfCompanyData data;
    if (!api)
        api = Registry::instance().find<ApiClient>();
    if (!api) {
        qDebug().noquote() << "Config fetch failed: no API client";
        co_return data;
    }
    try {
        const ApiResponse response = co_await api->get(QStringLiteral("/api/societe_configs"));
        const QJsonArray members = PaginationUtils::parseMembers(response.data());
        if (!members.isEmpty() && members.first().isObject())
            data.config = SocieteConfig::fromJson(members.first().toObject());
    } catch (const ApiException &e) {
        qDebug().noquote() << "Config fetch failed: " + e.text();
    } catch (const JsonTypeError &e) {
        qDebug().noquote() << "Config fetch failed: " + e.message();
    }
    // The logo address comes from the configuration, so without one, or with an empty logo name,
    // the second request is skipped and `logo` stays empty.
    if (!data.config || !data.config->logo() || data.config->logo()->isEmpty())
        co_return data;

    try {
        const ApiResponse response = co_await api->getBytes(ImageService::logoUrl(*data.config->logo()));
        data.logo = response.raw();
    } catch (const ApiException &e) {
        qDebug().noquote() << "Logo fetch failed: " + e.text();
    }
    co_return data;
}
