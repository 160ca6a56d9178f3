/*
 * Builds the payment receipt of one rental as a PDF. The JSON maps of extensions and payments are
 * first turned into plain values, so a bad amount or date throws before any layout exists. One
 * PdfLayout then passes through the draw functions, which continue from layout.y, so the order of
 * the calls is the order on paper. The amount due is taken from the rental and the amount paid is
 * summed from the payments; the two meet in the totals box. The footer comes last, and finish()
 * yields the bytes.
 */
#include "services/receipt_service.h"

#include "core/app_error.h"
#include "core/utils/date_format.h"
#include "core/utils/iso_date.h"
#include "core/utils/json_readers.h"
#include "core/utils/number_format.h"

#include <QDate>
#include <QDateTime>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

using Run = PdfLayout::TextRun;
using Runs = QList<PdfLayout::TextRun>;

constexpr double Margin = 32;

QString money(double value)
{
    return NumberFormat::currency(value);
}

// A present but empty text counts as missing, so a caller never prints a label such as "ICE : "
// with nothing after it.
bool hasText(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}

/// A number of a payment or extension map: a JSON number or a decimal text; 0 when missing.
double readAmount(const QJsonObject &map, const QString &key)
{
    try {
        // A missing key gives 0 rather than an error. A wrong type is rethrown below as AppError,
        // so callers of the build meet the same error type for bad amounts and bad dates.
        return JsonReaders::readDecimal(map, key).value_or(0);
    } catch (const JsonTypeError &) {
        throw AppError(QStringLiteral("Valeur non numérique pour « %1 » : %2")
                           .arg(key, JsonReaders::jsonValueToText(map.value(key))));
    }
}

/// A date of a payment or extension map: none when missing or null; any text that is not ISO-8601 fails.
std::optional<QDateTime> readDate(const QJsonObject &map, const QString &key)
{
    const QJsonValue value = map.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // A text that does not parse falls out of this block to the same throw as a value that is no
    // text at all, such as a number.
    if (value.isString()) {
        if (std::optional<QDateTime> date = IsoDate::parse(value.toString()))
            return date;
    }
    throw AppError(QStringLiteral("Date invalide pour « %1 » : %2").arg(key, JsonReaders::jsonValueToText(value)));
}

// For the calculation table, where an unknown date shows as "--".
QString shortDate(const std::optional<QDateTime> &date)
{
    return date ? DateFormat::format(*date, QStringLiteral("dd/MM/yy")) : QStringLiteral("--");
}

// Unlike shortDate, an absent date prints the current date and time instead of a placeholder.
QString dateTime(const std::optional<QDateTime> &date)
{
    return DateFormat::format(date.value_or(QDateTime::currentDateTime()), QStringLiteral("dd/MM/yyyy HH:mm"));
}

/// A day count as the server gave it: 2 stays "2", 2.5 stays "2.5".
QString dayCountText(double days)
{
    return days == std::trunc(days) ? QString::number(qint64(days)) : QString::number(days);
}

// The comparison is case-sensitive: "TPE" gives "Carte", but "tpe" does not match. A missing code,
// "espece" and any unknown code all end at "Espèces".
QString paymentMode(const QJsonObject &payment)
{
    const QString code = JsonReaders::readTextForm(payment, QStringLiteral("methodePaiement")).value_or(QStringLiteral("espece"));
    if (code == QLatin1String("TPE"))
        return QStringLiteral("Carte");
    if (code == QLatin1String("cheque"))
        return QStringLiteral("Chèque");
    if (code == QLatin1String("virement"))
        return QStringLiteral("Virement");
    return QStringLiteral("Espèces");
}

/// Two blocks side by side, tops aligned, each half the width.
void drawColumns(PdfLayout &layout, const Runs &left, const Runs &right)
{
    // The 8 taken from each half leaves a gap between the columns: with a content width of 500,
    // the right block starts 250 from the left edge and each block is 242 wide. Measuring and
    // drawing must use the same width, or the text would wrap differently from the reserved
    // height.
    const double half = layout.contentWidth() / 2;
    const double height = std::max(layout.blockHeight(left, half - 8), layout.blockHeight(right, half - 8));
    // Space is claimed for the taller block before either is drawn, so both land on the same page.
    // Both draws start from the same layout.y, which moves only once, afterwards.
    layout.ensureSpace(height);
    layout.drawBlock(left, layout.left(), layout.y, half - 8);
    layout.drawBlock(right, layout.left() + half, layout.y, half - 8);
    layout.y += height;
}

// Makes one table row with a cell for each text. A text without a matching entry in aligns is
// left-aligned and vertically centred; header also gives the row the panel background.
PdfLayout::Row cells(const QStringList &texts, const QList<Qt::Alignment> &aligns, bool header = false)
{
    PdfLayout::Row row;
    for (int i = 0; i < texts.size(); ++i)
        row.cells.append(PdfLayout::_cell(texts[i], aligns.value(i, Qt::AlignLeft | Qt::AlignVCenter), header));
    if (header)
        row.fill = PdfColors::Panel;
    return row;
}

/// Everything read from the maps, before anything is drawn: a bad value fails the whole build.
struct Extension
{
    // The build fills this struct by position from a braced list, so the field order must match
    // the order of the reads there. Swapping days and price would still compile, as both are
    // double.
    double days = 0;
    double price = 0;
    // The first extension's start also serves as the printed end of the initial contract.
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    // When absent, the "Demandé le" line is left out.
    std::optional<QDateTime> createdAt;
};

// Also filled by position: amount, date, then the mode already turned into its printed label.
struct Payment
{
    double amount = 0;
    std::optional<QDateTime> date;
    QString mode;
};

// Draws the logo and company details on the left and the receipt's title, number and today's date
// on the right. Both sides are measured before anything is drawn, because each is centred
// vertically on the taller one.
void drawHeader(PdfLayout &layout, const std::optional<SocieteConfig> &config, const QByteArray &logo,
                const QString &number)
{
    const QString name = config && !config->nom().isEmpty() ? config->nom() : QStringLiteral("ZORLEN");
    Runs left{{name, 22, true, false, PdfColors::Accent}};
    if (config && config->email())
        left.append({*config->email(), 9, false, false, PdfColors::Secondary});
    if (config && config->telephone())
        left.append({*config->telephone(), 9, false, false, PdfColors::Secondary});
    const Runs right{{QStringLiteral("REÇU DE PAIEMENT"), 18, true},
                     {QStringLiteral("N° : ") + number, 12, true},
                     {QStringLiteral("Date : ") + DateFormat::format(QDate::currentDate(), QStringLiteral("dd/MM/yyyy")), 10}};

    const double half = layout.contentWidth() / 2;
    // An empty fitted size means there is no logo to draw. The 50 of logo height and the 8 below
    // it are then not counted, so the text block is centred by itself.
    const bool hasLogo = !PdfLayout::fittedLogoSize(logo, QSizeF(80, 50)).isEmpty();
    const double leftHeight = (hasLogo ? 50 + 8 : 0) + layout.blockHeight(left, half);
    const double rightHeight = layout.blockHeight(right, half);
    const double height = std::max(leftHeight, rightHeight);
    const double top = layout.y;

    // The shorter side is pushed down by half the difference: with heights of 98 and 60, the left
    // starts at top and the right at top + 19.
    double leftY = top + (height - leftHeight) / 2;
    if (hasLogo) {
        layout.drawLogo(logo, QRectF(layout.left(), leftY, 80, 50));
        leftY += 50 + 8;
    }
    layout.drawBlock(left, layout.left(), leftY, half);
    layout.drawBlock(right, layout.left() + half, top + (height - rightHeight) / 2, half, Qt::AlignRight);
    layout.y = top + height;
}

void drawParties(PdfLayout &layout, const Location &location)
{
    Runs client{{QStringLiteral("CLIENT :"), 10, true}};
    const std::optional<Client> &c = location.client();
    const QString name = c && !c->nom().isEmpty() ? c->nom() : QStringLiteral("---");
    // Two type codes mark a company. A company shows ICE, RC and IF where filled in, and never a
    // CIN; any other client shows only the CIN, if there is one.
    const bool company = c && (c->typeClient() == QLatin1String("Entreprise") || c->typeClient() == QLatin1String("societe"));
    client.append({name, 12, true});
    if (company) {
        if (hasText(c->ice()))
            client.append({QStringLiteral("ICE : ") + *c->ice(), 9, true});
        // RC and IF share one line, which is added only if at least one of them has text.
        QString registry;
        if (hasText(c->rc()))
            registry += QStringLiteral("RC : ") + *c->rc() + QStringLiteral("   ");
        if (hasText(c->identifiantFiscal()))
            registry += QStringLiteral("IF : ") + *c->identifiantFiscal();
        if (!registry.isEmpty())
            client.append({registry, 8});
    } else if (c && hasText(c->cin())) {
        client.append({QStringLiteral("CIN : ") + *c->cin(), 10});
    }

    const std::optional<Voiture> &v = location.voiture();
    const QString plate = v && !v->matricule().isEmpty() ? v->matricule() : QStringLiteral("---");
    const Runs vehicle{{QStringLiteral("VÉHICULE :"), 10, true},
                       {v ? v->displayName() : QStringLiteral("---"), 12, true},
                       {QStringLiteral("Immat : ") + plate, 10}};
    drawColumns(layout, client, vehicle);
}

// The space asked for is the title, the 8 below it and 40 more for the start of what follows. If
// that does not fit, the title moves along with its content.
void drawTitle(PdfLayout &layout, const QString &title)
{
    const Run run{title, 12, true, false, PdfColors::Accent};
    // A title never stands alone at the foot of a page.
    layout.ensureSpace(layout.textHeight(run, layout.contentWidth()) + 8 + 40);
    layout.text(run);
    layout.space(8);
}

// Shows how the price comes about: the initial contract, one row per extension, then fees and
// discount. The rows are for reading only; the total due is not summed from them but passed
// separately to drawTotals.
void drawCalculation(PdfLayout &layout, const Location &location, const QList<Extension> &extensions)
{
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    PdfLayout::Table table;
    table.columns = {PdfLayout::Column::content(), PdfLayout::Column::content(), PdfLayout::Column::content()};
    table.headerRows = 1;
    table.rows.append(cells({QStringLiteral("Désignation"), QStringLiteral("Calcul"), QStringLiteral("Total")},
                            {left, left, right}, true));

    // nombreJours is treated as covering the extensions too, so their whole days are taken off to
    // get the initial contract's length: 10 days with extensions of 2 and 3 leave 5.
    const int rentalDays = location.nombreJours();
    qint64 extensionDays = 0;
    for (const Extension &extension : extensions)
        extensionDays += qint64(std::trunc(extension.days));
    // The result stays between 0 and the rental's own day count: 4 days with 6 extension days give
    // 0, not -2. The inner max keeps the upper bound from falling below 0, which std::clamp
    // requires.
    const qint64 baseDays = std::clamp<qint64>(rentalDays - extensionDays, 0, std::max(rentalDays, 0));
    const double price = location.prixJournalier().value_or(0);
    const std::optional<QDateTime> &start = location.dateDebut();
    // With extensions, the initial contract ends where the first one in the list starts, so the
    // order in which the caller passes them matters. Without any, the end is the start plus the
    // base days, or "--" when there is no start.
    QString end;
    if (!extensions.isEmpty())
        end = shortDate(extensions.first().from);
    else if (!start)
        end = QStringLiteral("--");
    else
        end = shortDate(start->addDays(baseDays)); // calendar days: a clock change keeps the date
    // For 5 base days at 300, the middle cell reads "5 jrs × 300 DH" and the total is 5 × 300 =
    // 1500. A missing daily price counts as 0.
    table.rows.append(cells({QStringLiteral("Contrat Initial (") + shortDate(start) + QStringLiteral(" -> ") + end + QLatin1Char(')'),
                             QString::number(baseDays) + QStringLiteral(" jrs × ") + NumberFormat::shortestDecimal(price)
                                 + QStringLiteral(" DH"),
                             money(double(baseDays) * price)},
                            {left, left, right}));

    for (const Extension &extension : extensions) {
        PdfLayout::Row row = cells({QString(),
                                    dayCountText(extension.days) + QStringLiteral(" jrs × ")
                                        + QString::number(std::llround(extension.price)) + QStringLiteral(" DH"),
                                    money(extension.days * extension.price)},
                                   {left, left, right});
        // The first cell was created empty because its text needs its own size and perhaps a
        // second, smaller line, which a plain cells() row does not offer. Its runs are therefore
        // set here.
        row.cells[0].runs = {{QStringLiteral("Extension (") + shortDate(extension.from) + QStringLiteral(" -> ")
                                  + shortDate(extension.to) + QLatin1Char(')'),
                              9, true}};
        if (extension.createdAt) {
            row.cells[0].runs.append({QStringLiteral("Demandé le: ")
                                          + DateFormat::format(*extension.createdAt, QStringLiteral("dd/MM/yyyy")),
                                      7, false, false, PdfColors::Secondary});
        }
        table.rows.append(row);
    }

    // Fees and discount get a row only when above 0; a missing value counts as 0 and adds none.
    const double fees = location.fraisSupplementaires().value_or(0);
    if (fees > 0)
        table.rows.append(cells({QStringLiteral("Frais Supplémentaires"), QStringLiteral("Dommages / Amendes"), money(fees)},
                                {left, left, right}));
    const double discount = location.remise().value_or(0);
    if (discount > 0) {
        // The discount is held as a positive amount, and the minus sign is added only for
        // printing.
        PdfLayout::Row row = cells({QStringLiteral("Remise"), QString(), QStringLiteral("-") + money(discount)}, {left, left, right});
        row.fill = PdfColors::Discount;
        table.rows.append(row);
    }
    layout.drawTable(table);
}

// Draws nothing, not even the title or the closing space, until the rental has some return data.
void drawReturnData(PdfLayout &layout, const Location &location)
{
    // The deposit status is not part of this test: alone it does not open the section, but it gets
    // a row once something else does.
    const bool shown = location.kmRetour() || location.carburantRetour()
        || location.fraisSupplementaires().value_or(0) > 0 || hasText(location.notesRetour());
    if (!shown)
        return;
    drawTitle(layout, QStringLiteral("DONNÉES DE RETOUR"));
    PdfLayout::Table table;
    table.columns = {PdfLayout::Column::flex(1), PdfLayout::Column::flex(2)};
    const auto add = [&table](const QString &label, const QString &value) {
        // The label cell is built with the header flag, so the first column acts as a column of
        // row headings.
        table.rows.append({{PdfLayout::_cell(label, Qt::AlignLeft | Qt::AlignVCenter, true), PdfLayout::_cell(value)}});
    };
    // The return reading decides whether the row exists; a missing departure reading shows as
    // "--". The distance needs both: 12000 out and 12350 back add "(distance: +350 km)".
    if (const std::optional<int> back = location.kmRetour()) {
        const std::optional<int> out = location.kmDepart();
        QString text = QStringLiteral("Départ: ") + (out ? QString::number(*out) : QStringLiteral("--"))
            + QStringLiteral(" km  ->  Retour: ") + QString::number(*back) + QStringLiteral(" km");
        if (out)
            text += QStringLiteral("  (distance: +") + QString::number(*back - *out) + QStringLiteral(" km)");
        add(QStringLiteral("Kilométrage"), text);
    }
    if (const std::optional<int> back = location.carburantRetour()) {
        const std::optional<int> out = location.carburantDepart();
        add(QStringLiteral("Carburant"), QStringLiteral("Départ: ") + (out ? QString::number(*out) : QStringLiteral("--"))
                                            + QStringLiteral("%  ->  Retour: ") + QString::number(*back) + QLatin1Char('%'));
    }
    if (location.statutCaution())
        add(QStringLiteral("Statut Caution"), *location.statutCaution());
    if (hasText(location.notesRetour()))
        add(QStringLiteral("Notes de Retour"), *location.notesRetour());
    layout.drawTable(table);
    layout.space(20);
}

// One numbered row per payment, in the order received; nothing is sorted here. The heading counts
// as a header row of the table.
void drawPayments(PdfLayout &layout, const QList<Payment> &payments)
{
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    PdfLayout::Table table;
    table.columns = {PdfLayout::Column::fixed(30), PdfLayout::Column::flex(), PdfLayout::Column::fixed(60),
                     PdfLayout::Column::fixed(80)};
    table.headerRows = 1;
    table.rows.append(cells({QStringLiteral("#"), QStringLiteral("Date & Heure"), QStringLiteral("Mode"), QStringLiteral("Montant")},
                            {left, left, left, right}, true));
    for (int i = 0; i < payments.size(); ++i) {
        const Payment &payment = payments[i];
        table.rows.append(cells({QString::number(i + 1), dateTime(payment.date), payment.mode, money(payment.amount)},
                                {left, left, left, right}));
    }
    layout.drawTable(table);
}

// Draws the box of due, paid and remaining at the right margin. A remainder above 0 is dark red;
// exactly 0 or an overpayment is dark green.
void drawTotals(PdfLayout &layout, double due, double paid)
{
    const double remaining = due - paid;
    constexpr double width = 250;
    PdfLayout::Table top;
    top.grid = false;
    top.columns = {PdfLayout::Column::flex(), PdfLayout::Column::content()};
    top.rows = {ReceiptService::_buildSummaryRow(QStringLiteral("TOTAL À REGLER :"), money(due)),
                ReceiptService::_buildSummaryRow(QStringLiteral("TOTAL PAYÉ :"), money(paid), PdfColors::DarkGreen)};
    // The copy carries over the columns and the missing grid, so only the rows are replaced. Two
    // tables are used so that a separating line can be drawn between them.
    PdfLayout::Table bottom = top;
    bottom.rows = {ReceiptService::_buildSummaryRow(QStringLiteral("RESTE À PAYER :"), money(remaining),
                                                    remaining > 0 ? PdfColors::DarkRed : PdfColors::DarkGreen)};

    // Starts at 0.5 for the separating line, then adds each row at the width it will be drawn
    // with. A change to the box must be reflected in this sum, or the reserved space no longer
    // fits.
    double height = 0.5;
    for (const PdfLayout::Table *table : {&top, &bottom}) {
        const QList<double> widths = layout.columnWidths(*table, width);
        for (const PdfLayout::Row &row : table->rows)
            height += layout.rowHeight(row, widths);
    }
    layout.ensureSpace(height); // the three totals stay together
    const double x = layout.right() - width;
    layout.drawTable(top, x, width);
    // fillRect paints straight on the page and does not move layout.y, hence the step of 0.5
    // before the second table.
    layout.painter().fillRect(QRectF(x, layout.y, width, 0.5), PdfColors::Border);
    layout.y += 0.5;
    layout.drawTable(bottom, x, width);
}

// The footer's height has to be known before it is placed, so the texts are prepared first, then
// measured, then drawn. Without a company configuration, only the signature line and the thanks
// remain.
void drawFooter(PdfLayout &layout, const std::optional<SocieteConfig> &config)
{
    const double width = layout.contentWidth();
    Run identifiers{QString(), 8};
    Run address{QString(), 8, false, false, PdfColors::DarkGrey, 2};
    if (config) {
        const QString separator = QStringLiteral("  |  ");
        if (config->rc())
            identifiers.text += QStringLiteral("RC: ") + *config->rc() + separator;
        if (config->ice())
            identifiers.text += QStringLiteral("ICE: ") + *config->ice() + separator;
        if (config->identifiantFiscal())
            identifiers.text += QStringLiteral("IF: ") + *config->identifiantFiscal() + separator;
        if (config->patente())
            identifiers.text += QStringLiteral("Patente: ") + *config->patente();
        if (config->adresse())
            address.text = *config->adresse();
    }
    const Run agency{QStringLiteral("Cachet et Signature de l'Agence"), 10, false, true};
    const Run client{QStringLiteral("Signature du Client"), 10, false, true};
    const Run thanks{QStringLiteral("Merci pour votre confiance !"), 10, false, false, PdfColors::LabelGrey};

    double height = 0;
    if (config) {
        height += 1 + 5 + layout.textHeight(identifiers, width);
        if (config->adresse())
            height += address.spaceBefore + layout.textHeight(address, width);
        height += 10;
    }
    height += layout.textHeight(agency, width / 2) + 40 + layout.textHeight(thanks, width);

    // The lambda captures this function's locals by reference, so it may run only while drawFooter
    // is active.
    layout.footer(height, [&](PdfLayout &l, double top) {
        double y = top;
        if (config) {
            l.painter().fillRect(QRectF(l.left(), y, width, 1), PdfColors::Accent);
            y += 1 + 5;
            y += l.drawText(identifiers, l.left(), y, width, Qt::AlignHCenter);
            if (config->adresse()) {
                y += address.spaceBefore;
                y += l.drawText(address, l.left(), y, width, Qt::AlignHCenter);
            }
            y += 10;
        }
        l.drawText(agency, l.left(), y, width / 2);
        // Both signature labels start at the same y; only the second moves it on. The 40 is the
        // empty space for stamp and signatures.
        y += l.drawText(client, l.left() + width / 2, y, width / 2, Qt::AlignRight) + 40;
        l.drawText(thanks, l.left(), y, width, Qt::AlignHCenter);
    });
}

} // namespace

QCoro::Task<QByteArray> ReceiptService::generateCumulativeReceiptPdf(Location location, QList<QJsonObject> payments,
                                                                     std::optional<SocieteConfig> config, QByteArray logo,
                                                                     QList<QJsonObject> prolongations)
{
    // There is no co_await here: the whole build runs in one go on the calling thread. The
    // parameters are taken by value, so the coroutine owns its data.
    co_return buildCumulativeReceiptPdf(location, payments, config, logo, prolongations);
}

QByteArray ReceiptService::buildCumulativeReceiptPdf(const Location &location, const QList<QJsonObject> &payments,
                                                     const std::optional<SocieteConfig> &config, const QByteArray &logo,
                                                     const QList<QJsonObject> &prolongations)
{
    // Both lists are read in full before the layout is created, so an AppError from any map leaves
    // no half-drawn document behind.
    QList<Extension> extensions;
    for (const QJsonObject &map : prolongations) {
        extensions.append({readAmount(map, QStringLiteral("nombreJours")), readAmount(map, QStringLiteral("prixParJour")),
                           readDate(map, QStringLiteral("dateDebutProlongation")),
                           readDate(map, QStringLiteral("dateFinProlongation")), readDate(map, QStringLiteral("createdAt"))});
    }
    QList<Payment> paid;
    double totalPaid = 0;
    for (const QJsonObject &map : payments) {
        Payment payment{readAmount(map, QStringLiteral("montant")), readDate(map, QStringLiteral("datePaiement")),
                        paymentMode(map)};
        // Every payment counts towards the total, whatever its mode or date; one without an amount
        // adds 0 but still gets its row.
        totalPaid += payment.amount;
        paid.append(payment);
    }
    // The final amount wins when present; otherwise the estimate stands in for it.
    const double totalDue = location.montantTotal().value_or(location.montantEstime());
    // Worked out once and reused for the document title, the page header and the first page, so
    // all three show the same number.
    const QString number = receiptNumber(location, config);

    PdfLayout layout(Margin, QStringLiteral("Reçu ") + number);
    const QString name = config && !config->nom().isEmpty() ? config->nom() : QStringLiteral("ZORLEN");
    // The lambda keeps its own copies of number and name, so it does not depend on this function's
    // locals whenever the layout calls it. The two texts share a line, and the taller one decides
    // how far y moves.
    layout.setPageHeader([number, name](PdfLayout &l) {
        const double half = l.contentWidth() / 2;
        const double h1 = l.drawText({name, 12, true, false, PdfColors::Accent}, l.left(), l.y, half);
        const double h2 = l.drawText({QStringLiteral("REÇU DE PAIEMENT  N° : ") + number, 10, true}, l.left() + half, l.y,
                                     half, Qt::AlignRight);
        l.y += std::max(h1, h2) + 6;
        l.rule(0.5, PdfColors::Border);
        l.space(10);
    });

    drawHeader(layout, config, logo, number);
    layout.space(20);
    layout.rule(0.5, PdfColors::Border);
    layout.space(10);
    drawParties(layout, location);
    layout.space(20);
    drawColumns(layout, _buildInfoLabel(QStringLiteral("DÉBUT :"), dateTime(location.dateDebut())),
                _buildInfoLabel(QStringLiteral("FIN PRÉVUE :"), dateTime(location.dateFinPrevue())));
    layout.space(20);
    drawTitle(layout, QStringLiteral("DÉTAIL DU RÈGLEMENT (CALCUL)"));
    drawCalculation(layout, location, extensions);
    layout.space(20);
    // Adds its own space of 20 at the end when it draws something, so no gap is added here;
    // otherwise an empty section would leave a double gap.
    drawReturnData(layout, location);
    drawTitle(layout, QStringLiteral("HISTORIQUE DES VERSEMENTS"));
    drawPayments(layout, paid);
    layout.space(20);
    drawTotals(layout, totalDue, totalPaid);
    drawFooter(layout, config);
    return layout.finish();
}

// An empty stored number counts as none. For id 42 without a configured prefix, the result is
// "REC-42 / " and the year; a rental without an id shows "---" in its place. The year is that of
// the build, so a fallback number changes when the receipt is built again in a later year.
QString ReceiptService::receiptNumber(const Location &location, const std::optional<SocieteConfig> &config)
{
    if (hasText(location.numeroRecu()))
        return *location.numeroRecu();
    const QString prefix = config && !config->prefixRecu().isEmpty() ? config->prefixRecu() : QStringLiteral("REC-");
    const QString id = location.id() ? QString::number(*location.id()) : QStringLiteral("---");
    return prefix + id + QStringLiteral(" / ") + QString::number(QDate::currentDate().year());
}

QList<PdfLayout::TextRun> ReceiptService::_buildInfoLabel(const QString &label, const QString &value)
{
    return {{label, 8, false, false, PdfColors::LabelGrey}, {value, 10, true}};
}

PdfLayout::Row ReceiptService::_buildSummaryRow(const QString &label, const QString &value, const QColor &color)
{
    PdfLayout::Row row;
    PdfLayout::Cell labelCell;
    labelCell.runs = {{label, 9}};
    labelCell.padding = QMarginsF(0, 2, 0, 2);
    PdfLayout::Cell valueCell;
    valueCell.runs = {{value, 10, true, false, color}};
    valueCell.align = Qt::AlignRight | Qt::AlignVCenter;
    // There is no side padding, so the amounts end flush with the right edge of the box, which is
    // the right content edge of the page.
    valueCell.padding = QMarginsF(0, 2, 0, 2);
    row.cells = {labelCell, valueCell};
    return row;
}
