#pragma once

#include "data/models/location.h"
#include "data/models/societe_config.h"
#include "services/pdf_layout.h"

#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

/// Builds the cumulative payment receipt of one rental: contract, extensions, fees, return data,
/// every payment so far and what remains to pay.
class ReceiptService
{
public:
    ReceiptService() = delete;

    /// The receipt's PDF bytes. A payment or extension whose amount, day count or price is not a
    /// number (a decimal text such as "500.00" is one) or whose date is not an ISO-8601 text
    /// fails the build with AppError. A long history continues on further pages.
    [[nodiscard]] static QCoro::Task<QByteArray> generateCumulativeReceiptPdf(Location location, QList<QJsonObject> payments,
                                                                              std::optional<SocieteConfig> config,
                                                                              QByteArray logo,
                                                                              QList<QJsonObject> prolongations = {});
    /// The same, built at once.
    [[nodiscard]] static QByteArray buildCumulativeReceiptPdf(const Location &location, const QList<QJsonObject> &payments,
                                                              const std::optional<SocieteConfig> &config,
                                                              const QByteArray &logo,
                                                              const QList<QJsonObject> &prolongations = {});

    /// The receipt number: the rental's own, else prefix + id + " / " + the current year.
    [[nodiscard]] static QString receiptNumber(const Location &location, const std::optional<SocieteConfig> &config);

    /// A small grey label (8 pt) above its value (bold, 10 pt).
    [[nodiscard]] static QList<PdfLayout::TextRun> _buildInfoLabel(const QString &label, const QString &value);
    /// One line of the totals box: the label (9 pt) at the left, the value (bold, 10 pt, `color`)
    /// at the right, 2 pt above and below.
    [[nodiscard]] static PdfLayout::Row _buildSummaryRow(const QString &label, const QString &value,
                                                         const QColor &color = Qt::black);
};
