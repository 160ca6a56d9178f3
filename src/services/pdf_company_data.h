#pragma once

#include "data/models/societe_config.h"

#include <QByteArray>

#include <optional>

#include <qcoro/qcorotask.h>

class ApiClient;

/// What a printed document shows of the agency: its configuration and its logo bytes, fetched
/// before the document is built. Either may be missing; a failure is only written to the debug output.
struct PdfCompanyData
{
    std::optional<SocieteConfig> config;
    QByteArray logo;

    /// The first configuration of "/api/societe_configs", then its logo through the logo rule.
    /// `api` defaults to the registered client. Never throws.
    [[nodiscard]] static QCoro::Task<PdfCompanyData> fetch(ApiClient *api = nullptr);
};
