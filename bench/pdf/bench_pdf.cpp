// Median build time of an invoice (configuration, logo) and of a receipt with 200 payments and
// 5 extensions, each beside a bare QPdfWriter document drawing the same strings.

#include "services/invoice_pdf_service.h"
#include "services/receipt_service.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfWriter>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Builds fixed sample data, lets the two services make their documents, and reads the text of each
// back out of the PDF. Those strings are then drawn by a plain writer, page for page, which gives
// each service a baseline with the same text. medianMs() times service and baseline alike, and
// report() holds the result against a limit in milliseconds and a limit relative to the baseline.
// The text has to be read before the baselines can be timed.
constexpr int Runs = 15;
// The time limits are strict, while a ratio equal to its limit still passes.
constexpr double InvoiceGoalMs = 50;
constexpr double ReceiptGoalMs = 300;
constexpr double RatioGoal = 3;

// Draws the logo in memory, so the run needs no picture file; the transparent ground and rounded
// corners give the image an alpha channel that is really used.
QByteArray logoPng()
{
    QImage image(400, 160, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setBrush(QColor(0x0D, 0x47, 0xA1));
    painter.drawRoundedRect(QRectF(10, 10, 380, 140), 30, 30);
    // Painting has to be over before the image is encoded below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Holds only the path of a logo; the picture itself goes to the services as bytes, beside this
// configuration.
SocieteConfig agency()
{
    return SocieteConfig::fromJson(QJsonObject{{"nom", "Atlas Cars"}, {"adresse", "120 Bd Zerktouni, Casablanca"},
                                               {"telephone", "+212 522-000000"}, {"email", "contact@atlas.ma"},
                                               {"rc", "CAS-998"}, {"ice", "00111222"}, {"identifiantFiscal", "IF-77"},
                                               {"patente", "PAT-5"}, {"logo", "/uploads/logo.png"}});
}

// The amounts agree with each other: 5 days at 300 plus 200 extra less 50 discount make 1650, tax
// of 330 brings 1980, and the stamp of 4.95 gives 1984.95.
Facture invoice()
{
    return Facture::fromJson(QJsonObject{
        {"numeroFacture", "FAC-2025-0007"}, {"dateFacture", "2025-01-05T10:00:00Z"}, {"typeClient", "societe"},
        {"nomClient", "Sahara Trans SARL"}, {"ice", "ICE-555"}, {"rc", "RC-42"}, {"ifNum", "IF-9"},
        {"adresseClient", "12 rue des Fleurs, Rabat"}, {"vehiculeInfo", "Dacia Logan (12345-A-6)"},
        {"dateDebut", "2025-01-01T09:00:00Z"}, {"dateFin", "2025-01-06T09:00:00Z"}, {"nombreJours", 5},
        {"prixJournalier", "300.00"}, {"fraisSupplementaires", "200.00"}, {"remise", "50.00"}, {"totalHt", "1650.00"},
        {"tva", "330.00"}, {"timbre", "4.95"}, {"totalTtc", "1984.95"}, {"methodePaiement", "espece"},
        {"notesFacture", "Véhicule rendu propre, plein fait."}});
}

// The total of 250000 is set high enough to stay above the sum of the 200 payments, which is
// 220100.
Location rental()
{
    return Location::fromJson(QJsonObject{
        {"id", 42},
        {"client", QJsonObject{{"nom", "Karim Alaoui"}, {"typeClient", "Particulier"}, {"cin", "BK123456"}}},
        {"voiture", QJsonObject{{"marque", "Dacia"}, {"modele", "Logan"}, {"matricule", "12345-A-6"}}},
        {"dateDebut", "2025-01-01T10:00:00Z"}, {"dateFinPrevue", "2025-01-16T10:00:00Z"}, {"prixJournalier", "300.00"},
        {"montantTotal", "250000.00"}, {"kmDepart", 12000}, {"kmRetour", 12900}, {"carburantDepart", 100},
        {"carburantRetour", 80}, {"statut", "Terminée"}});
}

QList<QJsonObject> payments()
{
    QList<QJsonObject> list;
    for (int i = 1; i <= 200; ++i) {
        // Amounts run from 1001.00 to 1200.00, with odd entries by cheque and even ones by TPE.
        // The minute wraps at 60, so payments 1 and 61 carry the same time.
        list.append(QJsonObject{{"montant", QString::number(1000 + i) + QStringLiteral(".00")},
                                {"methodePaiement", i % 2 ? "cheque" : "TPE"},
                                {"datePaiement", QStringLiteral("2025-02-01T10:%1:00Z").arg(i % 60, 2, 10, QLatin1Char('0'))}});
    }
    return list;
}

QList<QJsonObject> extensions()
{
    QList<QJsonObject> list;
    for (int i = 0; i < 5; ++i) {
        // The five entries are identical; only their number matters to the load.
        list.append(QJsonObject{{"nombreJours", 2}, {"prixParJour", "350.00"}, {"dateDebutProlongation", "2025-01-06T10:00:00Z"},
                                {"dateFinProlongation", "2025-01-08T10:00:00Z"}, {"createdAt", "2025-01-05T15:00:00Z"}});
    }
    return list;
}

/// The text lines of a document, page by page, as a reader gets them.
QList<QStringList> linesOf(const QByteArray &pdf)
{
    // QBuffer wants an array it may modify, hence the copy. Array and buffer are declared before
    // the document, so they outlive it while it reads from them.
    QByteArray copy = pdf;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    QList<QStringList> pages;
    // A PDF that does not load has no pages here and gives an empty list. Blank lines are dropped,
    // as they would draw nothing.
    for (int p = 0; p < document.pageCount(); ++p)
        pages.append(document.getAllText(p).text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    return pages;
}

/// The same strings drawn one per line on as many A4 pages, with nothing else: the floor.
QByteArray barePages(const QList<QStringList> &pages)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(720);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    painter.scale(10, 10);
    QFont font(QStringLiteral("Helvetica"));
    // The scale applies to the font as well: 0.9 points times 10 appear as 9.
    font.setPointSizeF(0.9);
    painter.setFont(font);
    for (int p = 0; p < pages.size(); ++p) {
        // The writer opens with its first page ready, so a new one is asked for only between
        // pages.
        if (p > 0)
            writer.newPage();
        double y = 36;
        for (const QString &line : pages[p]) {
            painter.drawText(QPointF(36, y), line);
            y += 12;
        }
    }
    // Finishes the PDF; before this the buffer does not hold the complete document.
    painter.end();
    return buffer.data();
}

double medianMs(const std::function<QByteArray()> &build)
{
    // The first call would otherwise carry one-time costs that the later ones do not have.
    build(); // fonts and caches warmed, untimed
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray bytes = build();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        // -1 marks a build without output. report() counts it as missed, and main() returns 1 if
        // it comes from a service.
        if (bytes.isEmpty())
            return -1;
    }
    std::sort(times.begin(), times.end());
    // With 15 runs this is index 7, the true middle.
    return times[times.size() / 2];
}

// An invoice at 30 ms beside a bare page at 12 ms gives 2.5x and is met; at 40 ms it is 3.3x and
// missed, although under 50 ms.
bool report(const char *name, double ms, double bareMs, double goalMs, int pages)
{
    const double ratio = bareMs > 0 ? ms / bareMs : 0;
    const bool ok = ms >= 0 && ms < goalMs && ratio <= RatioGoal;
    std::printf("%s: %d page(s), median %.1f ms (goal < %.0f ms), bare page %.1f ms, ratio %.1fx (goal <= %.0fx): %s\n",
                name, pages, ms, goalMs, bareMs, ratio, RatioGoal, ok ? "met" : "MISSED");
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    // Fonts and text drawing need a QGuiApplication, even though no window is shown.
    QGuiApplication app(argc, argv);
    const QByteArray logo = logoPng();
    const SocieteConfig config = agency();
    const Facture facture = invoice();
    const Location location = rental();
    const QList<QJsonObject> paid = payments();
    const QList<QJsonObject> extended = extensions();

    // Both builders capture by reference and are called again and again below, so the sample data
    // stays constant and alive until the end of main().
    const auto buildInvoice = [&] { return InvoicePdfService::buildInvoicePdf(facture, config, logo); };
    const auto buildReceipt = [&] { return ReceiptService::buildCumulativeReceiptPdf(location, paid, config, logo, extended); };
    // One untimed build each, just to learn which strings stand on which page.
    const QList<QStringList> invoiceLines = linesOf(buildInvoice());
    const QList<QStringList> receiptLines = linesOf(buildReceipt());

    const double invoiceMs = medianMs(buildInvoice);
    const double invoiceBareMs = medianMs([&] { return barePages(invoiceLines); });
    const double receiptMs = medianMs(buildReceipt);
    const double receiptBareMs = medianMs([&] { return barePages(receiptLines); });

    std::printf("pdf: median of %d runs each\n", Runs);
    const bool invoiceOk = report("invoice (configuration, logo)", invoiceMs, invoiceBareMs, InvoiceGoalMs,
                                  int(invoiceLines.size()));
    const bool receiptOk = report("receipt (200 payments, 5 extensions)", receiptMs, receiptBareMs, ReceiptGoalMs,
                                  int(receiptLines.size()));
    // The figures are the result; a missed goal is printed, not a failure of the run on a busy machine.
    Q_UNUSED(invoiceOk)
    Q_UNUSED(receiptOk)
    return invoiceMs > 0 && receiptMs > 0 ? 0 : 1;
}
