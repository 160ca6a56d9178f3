/*
 * Lays out one invoice as a PDF and supplies the small texts it needs: number, payment label and
 * dates. buildInvoicePdf() creates a PdfLayout and hands it to one draw function per section, from
 * the header down to the signatures. The sections share the cursor `layout.y`: each starts where
 * the one before stopped and leaves it below its own content, so the order of the calls is the
 * order on the page. Amounts come from the invoice; only the rental row's total and a missing
 * grand total are worked out here.
 */
#include "services/invoice_pdf_service.h"

#include "core/utils/date_format.h"
#include "core/utils/number_format.h"
#include "services/pdf_layout.h"

#include <algorithm>

namespace {

using Run = PdfLayout::TextRun;
using Runs = QList<PdfLayout::TextRun>;

constexpr double Margin = 36;

// A field that is set but empty counts as missing, so no label is printed with nothing behind it.
bool hasText(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}

QString money(double value)
{
    return NumberFormat::currency(value);
}

// Draws two columns from the same top: logo and company on the left, title box, number and date on
// the right. Each column has its own running y, and the shared cursor moves only at the end.
void drawHeader(PdfLayout &layout, const Facture &facture, const std::optional<SocieteConfig> &config,
                const QByteArray &logo, const QString &number)
{
    const double top = layout.y;
    const Run factureTitle{QStringLiteral("FACTURE"), 20, true, false, Qt::white};
    const Run numberRun{QStringLiteral("N° : ") + number, 13, true};
    const Run dateRun{QStringLiteral("Date : ") + InvoicePdfService::dateText(facture.dateFacture()), 10};
    const double boxWidth = layout.textWidth(factureTitle) + 32;
    // The right column is as wide as its widest item, but at most half the page width. With 520
    // available and items of 122, 150 and 90 it takes 150, which leaves 520 - 150 - 12 = 358 for
    // the left one.
    const double rightWidth = std::min(layout.contentWidth() / 2,
                                       std::max({boxWidth, layout.textWidth(numberRun), layout.textWidth(dateRun)}));
    const double leftWidth = layout.contentWidth() - rightWidth - 12;

    double leftY = top;
    // Without a logo that can be fitted, no room is kept for one and the company name starts at
    // the top.
    if (!PdfLayout::fittedLogoSize(logo, QSizeF(80, 50)).isEmpty()) {
        layout.drawLogo(logo, QRectF(layout.left(), leftY, 80, 50));
        leftY += 50 + 8;
    }
    Runs identity{{config ? config->nom() : QStringLiteral("Société"), 18, true, false, PdfColors::Accent}};
    if (config) {
        if (config->adresse())
            identity.append({*config->adresse(), 9, false, false, PdfColors::Secondary});
        if (config->telephone())
            identity.append({QStringLiteral("Tél: ") + *config->telephone(), 9, false, false, PdfColors::Secondary});
        if (config->email())
            identity.append({*config->email(), 9, false, false, PdfColors::Secondary});
    }
    leftY += layout.drawBlock(identity, layout.left(), leftY, leftWidth);

    double rightY = top;
    // The 16 is 8 of padding above the title and 8 below; the text is drawn 8 down for the same
    // reason.
    const double boxHeight = layout.textHeight(factureTitle, boxWidth) + 16;
    const QRectF box(layout.right() - boxWidth, rightY, boxWidth, boxHeight);
    layout.roundedBox(box, 6, PdfColors::Accent);
    layout.drawText(factureTitle, box.left(), box.top() + 8, box.width(), Qt::AlignHCenter);
    rightY += boxHeight + 8;
    const double rightX = layout.right() - rightWidth;
    rightY += layout.drawText(numberRun, rightX, rightY, rightWidth, Qt::AlignRight);
    rightY += layout.drawText(dateRun, rightX, rightY, rightWidth, Qt::AlignRight);

    // The longer column decides where the next section starts, so neither is overprinted.
    layout.y = std::max(leftY, rightY);
}

// Draws the client and vehicle boxes side by side. Both texts are collected first, because the
// common height of the boxes must be known before either background is painted.
void drawParties(PdfLayout &layout, const Facture &facture)
{
    Runs client{{QStringLiteral("CLIENT"), 9, true, false, PdfColors::Accent}};
    const QString name = facture.nomClient().value_or(QStringLiteral("---"));
    const QString type = facture.typeClient().value_or(QString());
    // Two spellings of the company type are accepted; any other type, or none, is treated as a
    // person and shows the CIN instead of the company identifiers.
    if (type == QLatin1String("societe") || type == QLatin1String("Entreprise")) {
        client.append({name, 12, true, false, Qt::black, 4});
        double gap = 2;
        if (hasText(facture.ice())) {
            client.append({QStringLiteral("ICE : ") + *facture.ice(), 9, true, false, Qt::black, gap});
            gap = 0;
        }
        // RC and IF share one line, as in "RC : 12   IF : 34"; with neither of them the line is
        // left out.
        QString registry;
        if (hasText(facture.rc()))
            registry += QStringLiteral("RC : ") + *facture.rc() + QStringLiteral("   ");
        if (hasText(facture.ifNum()))
            registry += QStringLiteral("IF : ") + *facture.ifNum();
        if (!registry.isEmpty())
            client.append({registry, 8, false, false, Qt::black, gap});
    } else {
        client.append({name, 12, true, false, Qt::black, 4});
        if (hasText(facture.cinClient()))
            client.append({QStringLiteral("CIN : ") + *facture.cinClient(), 9});
    }
    if (hasText(facture.adresseClient()))
        client.append({*facture.adresseClient(), 9, false, false, PdfColors::Secondary});

    Runs vehicle{{QStringLiteral("VÉHICULE"), 9, true, false, PdfColors::Accent},
                 {facture.vehiculeInfo().value_or(QStringLiteral("---")), 12, true, false, Qt::black, 4}};
    if (facture.dateDebut())
        vehicle.append({QStringLiteral("Départ : ") + InvoicePdfService::dateText(facture.dateDebut()), 9});
    if (facture.dateFin())
        vehicle.append({QStringLiteral("Retour : ") + InvoicePdfService::dateText(facture.dateFin()), 9});

    const double boxWidth = (layout.contentWidth() - 12) / 2;
    // The 20 is 10 of padding on each side, and the height below adds the same. For blocks 60 and
    // 48 high, both boxes become 80 high.
    const double inner = boxWidth - 20;
    const double height = std::max(layout.blockHeight(client, inner), layout.blockHeight(vehicle, inner)) + 20;
    layout.ensureSpace(height);
    // Read after ensureSpace(), which may move on to a new page and so change the cursor.
    const double top = layout.y;
    const double secondX = layout.left() + boxWidth + 12;
    layout.roundedBox(QRectF(layout.left(), top, boxWidth, height), 6, PdfColors::Panel);
    layout.roundedBox(QRectF(secondX, top, boxWidth, height), 6, PdfColors::Panel);
    layout.drawBlock(client, layout.left() + 10, top + 10, inner);
    layout.drawBlock(vehicle, secondX + 10, top + 10, inner);
    // Both boxes stand at the same height, so the cursor moves past them once.
    layout.y = top + height;
}

void drawLines(PdfLayout &layout, const Facture &facture)
{
    const Run title{QStringLiteral("DÉTAIL DES PRESTATIONS"), 11, true, false, PdfColors::Accent};
    // The title stays with the table's first rows.
    layout.ensureSpace(layout.textHeight(title, layout.contentWidth()) + 8 + 60);
    layout.text(title);
    layout.space(8);

    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    PdfLayout::Table table;
    table.columns = {PdfLayout::Column::flex(3), PdfLayout::Column::fixed(50), PdfLayout::Column::fixed(70),
                     PdfLayout::Column::fixed(80)};
    table.headerRows = 1;
    PdfLayout::Row header{{PdfLayout::_cell(QStringLiteral("Désignation"), Qt::AlignLeft | Qt::AlignVCenter, true),
                           PdfLayout::_cell(QStringLiteral("Qté"), centre, true),
                           PdfLayout::_cell(QStringLiteral("PU (HT)"), right, true),
                           PdfLayout::_cell(QStringLiteral("Total (HT)"), right, true)},
                          PdfColors::TableHeader};
    table.rows.append(header);

    // Without a day count the row is one unit, so that its quantity and its total agree.
    const int days = facture.nombreJours().value_or(1);
    // A missing price counts as 0. Three days at 300 give "3 j" and a total of 900; without a day
    // count the row shows "1 j" and 300.
    const double price = facture.prixJournalier().value_or(0);
    const QString designation = QStringLiteral("Location véhicule : ") + facture.vehiculeInfo().value_or(QStringLiteral("---"))
        + QLatin1Char('\n') + InvoicePdfService::dateText(facture.dateDebut()) + QStringLiteral(" -> ")
        + InvoicePdfService::dateText(facture.dateFin());
    table.rows.append({{PdfLayout::_cell(designation), PdfLayout::_cell(QString::number(days) + QStringLiteral(" j"), centre),
                        PdfLayout::_cell(money(price), right), PdfLayout::_cell(money(days * price), right)}});

    // Missing, zero or negative fees add no row; the discount below follows the same rule.
    const double fees = facture.fraisSupplementaires().value_or(0);
    if (fees > 0) {
        table.rows.append({{PdfLayout::_cell(QStringLiteral("Frais supplémentaires (dommages / amendes)")),
                            PdfLayout::_cell(QStringLiteral("1"), centre), PdfLayout::_cell(money(fees), right),
                            PdfLayout::_cell(money(fees), right)}});
    }
    const double discount = facture.remise().value_or(0);
    if (discount > 0) {
        // The discount is held as a positive amount, and the minus sign is put on for display
        // only. The rows are not added up here: drawTotals() takes its figures from the invoice.
        const QString amount = QStringLiteral("-") + money(discount);
        table.rows.append({{PdfLayout::_cell(QStringLiteral("Remise accordée")), PdfLayout::_cell(QStringLiteral("1"), centre),
                            PdfLayout::_cell(amount, right), PdfLayout::_cell(amount, right)},
                           PdfColors::Discount});
    }
    layout.drawTable(table);
}

// Prints the stored totals in a narrow table at the right edge. The rates in the labels are fixed
// text and no amount is computed from them, so a changed rate means changing the label too.
void drawTotals(PdfLayout &layout, const Facture &facture)
{
    const double totalHt = facture.totalHt().value_or(0);
    const double tva = facture.tva().value_or(0);
    const double timbre = facture.timbre().value_or(0);
    // The stored grand total wins, even when it differs from the sum of its parts. Without one,
    // 1000 + 200 + 2.5 gives 1202.5.
    const double totalTtc = facture.totalTtc().value_or(totalHt + tva + timbre);

    PdfLayout::Table table;
    table.columns = {PdfLayout::Column::content(), PdfLayout::Column::content()};
    table.rows.append(PdfLayout::_summaryRow(QStringLiteral("Total HT"), money(totalHt)));
    table.rows.append(PdfLayout::_summaryRow(QStringLiteral("TVA (20%)"), money(tva)));
    // The stamp duty row appears only for a positive amount.
    if (timbre > 0)
        table.rows.append(PdfLayout::_summaryRow(QStringLiteral("Timbre fiscal (0.25%)"), money(timbre)));
    table.rows.append(PdfLayout::_summaryRow(QStringLiteral("TOTAL TTC"), money(totalTtc), true, PdfColors::Accent, Qt::white));

    constexpr double width = 230;
    // Row heights depend on how the text wraps, so the columns are measured with the same width
    // that drawTable() gets below.
    const QList<double> widths = layout.columnWidths(table, width);
    double height = 0;
    for (const PdfLayout::Row &row : table.rows)
        height += layout.rowHeight(row, widths);
    layout.space(16);
    layout.ensureSpace(height); // the totals stay together
    layout.drawTable(table, layout.right() - width, width);

    if (facture.methodePaiement()) {
        layout.space(10);
        layout.text({QStringLiteral("Mode de règlement : ") + InvoicePdfService::paymentMethodLabel(*facture.methodePaiement()),
                     9, false, false, PdfColors::Secondary},
                    Qt::AlignRight);
    }
}

// Wraps the notes itself and draws them line by line, so that the frame can be closed at the foot
// of a page and opened again on the next.
void drawNotes(PdfLayout &layout, const QString &notes)
{
    layout.space(16);
    const double inner = layout.contentWidth() - 20;
    const Run title{QStringLiteral("Observations :"), 9, true};
    const Run body{notes, 9};
    const QStringList lines = layout.wrappedLines(body, inner);
    // One sample line stands for the height of each body line, which keeps the page test below
    // simple.
    const double lineHeight = layout.textHeight({QStringLiteral("X"), 9}, inner);
    // Room for the padding, the title and one line of text, so the title does not end up alone at
    // the foot of a page.
    layout.ensureSpace(10 + layout.textHeight(title, inner) + 4 + lineHeight + 10);

    // Long notes go on over the next pages, each page's part in its own frame.
    double frameTop = layout.y;
    // Captures by reference, so each call frames from the current `frameTop` to the current cursor
    // plus 10 of bottom padding. The frame comes after the text because its height is not known
    // earlier.
    const auto closeFrame = [&] {
        layout.roundedBox(QRectF(layout.left(), frameTop, layout.contentWidth(), layout.y + 10 - frameTop), 4,
                          std::nullopt, PdfColors::Border, 0.5);
    };
    layout.y += 10;
    layout.y += layout.drawText(title, layout.left() + 10, layout.y, inner);
    layout.y += 4;
    for (const QString &line : lines) {
        if (layout.y + lineHeight + 10 > layout.bottom()) {
            // Must come before newPage(), or the frame would be drawn on the new page with the old
            // page's coordinates.
            closeFrame();
            layout.newPage();
            frameTop = layout.y;
            layout.y += 10;
        }
        layout.drawText({line, 9}, layout.left() + 10, layout.y, inner);
        layout.y += lineHeight;
    }
    closeFrame();
    // Steps over the bottom padding, so that the cursor stands on the lower edge of the last
    // frame.
    layout.y += 10;
}

// Measures the company identifiers and the signature captions first, then has the layout reserve
// that height and call back with the top of the area.
void drawFooter(PdfLayout &layout, const std::optional<SocieteConfig> &config)
{
    Runs identifiers;
    if (config) {
        QStringList parts;
        if (config->rc())
            parts << QStringLiteral("RC: ") + *config->rc();
        if (config->ice())
            parts << QStringLiteral("ICE: ") + *config->ice();
        if (config->identifiantFiscal())
            parts << QStringLiteral("IF: ") + *config->identifiantFiscal();
        if (config->patente())
            parts << QStringLiteral("Patente: ") + *config->patente();
        if (!parts.isEmpty())
            identifiers.append({parts.join(QString(5, QLatin1Char(' '))), 8});
        if (config->adresse())
            identifiers.append({*config->adresse(), 8, false, false, PdfColors::Secondary});
    }
    const Run agent{QStringLiteral("Cachet et Signature Agent"), 9, false, true};
    const Run client{QStringLiteral("Signature Client"), 9, false, true};
    const double width = layout.contentWidth();
    // Has to match what the callback draws: rule 1, gap 5, text block, gap 8. A block 20 high
    // gives 34. Both places test `config`, so the rule and gaps stay even when no identifier is
    // set.
    const double identifiersHeight = config ? 1 + 5 + layout.blockHeight(identifiers, width) + 8 : 0;
    // The 40 under the captions is the empty room for signature and stamp.
    const double signatureHeight = layout.textHeight(agent, width / 2) + 40;

    layout.footer(identifiersHeight + signatureHeight, [&](PdfLayout &l, double top) {
        double y = top;
        if (config) {
            l.painter().fillRect(QRectF(l.left(), y, width, 1), PdfColors::Accent);
            y += 1 + 5;
            y += l.drawBlock(identifiers, l.left(), y, width, Qt::AlignHCenter);
            y += 8;
        }
        l.drawText(agent, l.left(), y, width / 2);
        l.drawText(client, l.left() + width / 2, y, width / 2, Qt::AlignRight);
    });
}

} // namespace

QCoro::Task<QByteArray> InvoicePdfService::generateInvoicePdf(Facture facture, std::optional<SocieteConfig> config,
                                                              QByteArray logo)
{
    // There is no co_await, so the whole PDF is built on the calling thread before the caller gets
    // its task back.
    co_return buildInvoicePdf(facture, config, logo);
}

QByteArray InvoicePdfService::buildInvoicePdf(const Facture &facture, const std::optional<SocieteConfig> &config,
                                              const QByteArray &logo)
{
    const QString number = invoiceNumber(facture, config);
    PdfLayout layout(Margin, QStringLiteral("Facture ") + number);
    // Set before anything is drawn, since several sections below can start a new page. The number
    // is captured by value, so the callback holds its own copy.
    layout.setPageHeader([number](PdfLayout &l) {
        l.text({QStringLiteral("FACTURE N° : ") + number + QStringLiteral(" (suite)"), 9, true, false, PdfColors::Accent});
        l.space(10);
    });

    drawHeader(layout, facture, config, logo, number);
    layout.space(20);
    layout.rule(1, PdfColors::Accent);
    layout.space(14);
    drawParties(layout, facture);
    layout.space(20);
    drawLines(layout, facture);
    drawTotals(layout, facture);
    if (hasText(facture.notesFacture()))
        drawNotes(layout, *facture.notesFacture());
    drawFooter(layout, config);
    return layout.finish();
}

QString InvoicePdfService::invoiceNumber(const Facture &facture, const std::optional<SocieteConfig> &config)
{
    // An invoice without a number shows the prefix and three dashes: "FAC-" gives "FAC----", a
    // configured "F" gives "F---".
    if (hasText(facture.numeroFacture()))
        return *facture.numeroFacture();
    return (config ? config->prefixFacture() : QStringLiteral("FAC-")) + QStringLiteral("---");
}

QString InvoicePdfService::paymentMethodLabel(const QString &code)
{
    // Codes are compared with case, and an unknown one is printed as it stands: "TPE" gets its
    // label, "tpe" stays "tpe".
    if (code == QLatin1String("espece"))
        return QStringLiteral("Espèces");
    if (code == QLatin1String("TPE"))
        return QStringLiteral("Carte bancaire (TPE)");
    if (code == QLatin1String("cheque"))
        return QStringLiteral("Chèque");
    if (code == QLatin1String("virement"))
        return QStringLiteral("Virement bancaire");
    return code;
}

QString InvoicePdfService::dateText(const std::optional<QDateTime> &date)
{
    // A missing and an invalid date both give "--", so the rental row can read "-- -> --" instead
    // of failing.
    if (!date || !date->isValid())
        return QStringLiteral("--");
    return DateFormat::format(*date, QStringLiteral("dd/MM/yyyy"));
}
