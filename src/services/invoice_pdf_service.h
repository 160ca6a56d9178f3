#pragma once

#include "data/models/facture.h"
#include "data/models/societe_config.h"

#include <QByteArray>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

/// Builds the A4 PDF of one stored invoice, headed with the agency's identity and logo.
class InvoicePdfService
{
public:
    InvoicePdfService() = delete;

    /// The PDF bytes of `facture`; absent values take their fallbacks, nothing fails on them.
    /// Content taller than a page continues on the next one.
    [[nodiscard]] static QCoro::Task<QByteArray> generateInvoicePdf(Facture facture, std::optional<SocieteConfig> config,
                                                                    QByteArray logo);
    /// The same, built at once.
    [[nodiscard]] static QByteArray buildInvoicePdf(const Facture &facture, const std::optional<SocieteConfig> &config,
                                                    const QByteArray &logo);

    /// The number printed: "numeroFacture", else the configuration's prefix (or "FAC-") and "---".
    [[nodiscard]] static QString invoiceNumber(const Facture &facture, const std::optional<SocieteConfig> &config);
    /// The label of a payment method code, the code itself when unknown (compared exactly).
    [[nodiscard]] static QString paymentMethodLabel(const QString &code);
    /// Dates on printed invoices: "05/01/2025" whatever the interface language, "--" without one.
    [[nodiscard]] static QString dateText(const std::optional<QDateTime> &date);
};
