// The invoice PDF read back as a reader sees it: its blocks, fallbacks and formats.
#include "pdf_read_back.h"
#include "services/invoice_pdf_service.h"
#include "services/pdf_layout.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <QLocale>
#include <QTest>

#include <qcoro/qcorotask.h>

namespace {

// Renders invoices to PDF through InvoicePdfService and checks the texts and positions read back
// from the pages. Test rows describe an invoice as changes to one complete base invoice, which
// build() merges, parses and renders, so a row names just the fields it is about. Rows pair texts
// that must be found with texts that must not, and PdfReadBack::mismatch has to return an empty
// string for both lists. The base amounts agree with each other: 5 days at 100.00 make 500.00,
// plus 100.00 of tax makes 600.00. The default locale is shared by the whole process, so cleanup()
// resets it after each row.
QJsonObject baseInvoice()
{
    // Amounts are decimal strings here, while some rows pass plain numbers for the same fields, so
    // both JSON forms go through Facture::fromJson. Fees, discount, payment method and notes are
    // not set, so their blocks stay out unless a row adds them.
    return QJsonObject{
        {QStringLiteral("numeroFacture"), QStringLiteral("FAC-2025-0007")},
        {QStringLiteral("dateFacture"), QStringLiteral("2025-01-05T10:00:00Z")},
        {QStringLiteral("typeClient"), QStringLiteral("individu")},
        {QStringLiteral("nomClient"), QStringLiteral("Karim Alaoui")},
        {QStringLiteral("cinClient"), QStringLiteral("BK123456")},
        {QStringLiteral("adresseClient"), QStringLiteral("12 rue des Fleurs, Rabat")},
        {QStringLiteral("vehiculeInfo"), QStringLiteral("Dacia Logan (12345-A-6)")},
        {QStringLiteral("dateDebut"), QStringLiteral("2025-01-01T09:00:00Z")},
        {QStringLiteral("dateFin"), QStringLiteral("2025-01-06T09:00:00Z")},
        {QStringLiteral("nombreJours"), 5},
        {QStringLiteral("prixJournalier"), QStringLiteral("100.00")},
        {QStringLiteral("totalHt"), QStringLiteral("500.00")},
        {QStringLiteral("tva"), QStringLiteral("100.00")},
        {QStringLiteral("timbre"), QStringLiteral("0.00")},
        {QStringLiteral("totalTtc"), QStringLiteral("600.00")},
    };
}

// A null in the changes removes the key and another value replaces or adds it. A null "rc"
// therefore means a missing field and "" an empty one, and the footer rows depend on that
// difference. The base is taken by value, so the caller's object stays as it was.
QJsonObject merged(QJsonObject base, const QJsonObject &changes)
{
    // The loop walks the changes and edits the base, so removing a key cannot disturb the
    // iterator.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isNull())
            base.remove(it.key());
        else
            base.insert(it.key(), it.value());
    }
    return base;
}

// Gives a configuration with all its identifiers filled in, each with its own value, so a text
// found on the page points to one field. No prefixFacture is set here, which is why the footer
// test asks the parsed configuration for its prefix.
SocieteConfig agency(const QJsonObject &changes = {})
{
    return SocieteConfig::fromJson(merged(
        QJsonObject{{QStringLiteral("nom"), QStringLiteral("Atlas Cars")},
                    {QStringLiteral("adresse"), QStringLiteral("120 Bd Zerktouni, Casablanca")},
                    {QStringLiteral("telephone"), QStringLiteral("+212 522-000000")},
                    {QStringLiteral("email"), QStringLiteral("contact@atlas.ma")},
                    {QStringLiteral("rc"), QStringLiteral("CAS-998")},
                    {QStringLiteral("ice"), QStringLiteral("00111222")},
                    {QStringLiteral("identifiantFiscal"), QStringLiteral("IF-77")},
                    {QStringLiteral("patente"), QStringLiteral("PAT-5")}},
        changes));
}

QByteArray logoPng()
{
    // 160 by 60 is wider in proportion than the 80 by 50 box, so the width sets the scale: half
    // size, 80 by 30. The drawn image is then lower than its box, which lets logoOrNot() tell the
    // two heights apart.
    QImage image(160, 60, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before it is encoded.
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Without a configuration or a logo the invoice is built from the client's data alone, which is
// what blocks() wants.
QByteArray build(const QJsonObject &changes, const std::optional<SocieteConfig> &config = std::nullopt,
                 const QByteArray &logo = {})
{
    // The service returns a coroutine task. waitFor() runs an event loop until it finishes, so the
    // tests can stay synchronous.
    return QCoro::waitFor(InvoicePdfService::generateInvoicePdf(Facture::fromJson(merged(baseInvoice(), changes)),
                                                                 config, logo));
}

} // namespace

// Qt Test runs the slots as tests, takes the rows from the slot with the same name ending in
// _data, and calls cleanup() after each row.
class TstInvoicePdf : public QObject
{
    Q_OBJECT

private slots:
    // This runs even when a check has ended the test early, so a row that changed the locale
    // cannot affect the next one.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void blocks_data();
    void blocks();
    void footerOnlyWithAConfiguration_data();
    void footerOnlyWithAConfiguration();
    void formatsIgnoreTheInterfaceLanguage_data();
    void formatsIgnoreTheInterfaceLanguage();
    void longNotesContinueOnANextPage();
    void logoOrNot_data();
    void logoOrNot();
};

// An expected text may span several cells, such as "3 j DH 1,234.50 DH 3,703.50", so it checks the
// order of the columns as well as their values.
void TstInvoicePdf::blocks_data()
{
    // The names must match those given to QFETCH, and each row streams its values in this order
    // with exactly these types.
    QTest::addColumn<QJsonObject>("changes");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    const auto s = [](const char *text) { return QString::fromUtf8(text); };

    // The unchanged base is a person's invoice. Its absent list covers the optional blocks and the
    // company identifiers, whose client labels have a space before the colon, unlike the footer's
    // "RC: ".
    QTest::addRow("person") << QJsonObject{}
                            << QStringList{s("Karim Alaoui"), s("CIN : BK123456"), s("12 rue des Fleurs, Rabat"),
                                           s("Location véhicule : Dacia Logan (12345-A-6)"), s("5 j"), s("DH 100.00"),
                                           s("DH 500.00"), s("Total HT"), s("TVA (20%)"), s("TOTAL TTC DH 600.00"),
                                           s("Désignation"), s("Qté"), s("PU (HT)"), s("Total (HT)"),
                                           s("N° : FAC-2025-0007"), s("FACTURE"), s("CLIENT"), s("VÉHICULE"),
                                           s("DÉTAIL DES PRESTATIONS"), s("Cachet et Signature Agent"), s("Signature Client")}
                            << QStringList{s("ICE : "), s("RC : "), s("IF : "), s("Frais supplémentaires"), s("Remise accordée"),
                                           s("Timbre fiscal"), s("Mode de règlement"), s("Observations")};
    // The base still carries cinClient, so the missing "CIN : " shows that the client type decides
    // which identifiers are printed, not the data at hand.
    QTest::addRow("company") << QJsonObject{{"typeClient", "societe"}, {"nomClient", "Sahara Trans SARL"}, {"ice", "ICE-555"},
                                            {"rc", "RC-42"}, {"ifNum", "IF-9"}}
                             << QStringList{s("Sahara Trans SARL"), s("ICE : ICE-555"), s("RC : RC-42   IF : IF-9")}
                             << QStringList{s("CIN : ")};
    // "Entreprise" counts as a company just like "societe". An empty rc drops its label here,
    // whereas the footer keeps the label of an empty identifier.
    QTest::addRow("company typed as a client record") << QJsonObject{{"typeClient", "Entreprise"}, {"ice", "ICE-1"}, {"rc", ""}, {"ifNum", "IF-2"}}
                                                       << QStringList{s("ICE : ICE-1"), s("IF : IF-2")}
                                                       << QStringList{s("CIN : "), s("RC : ")};
    // Null removes typeClient. The ICE is filled in and must still not be printed.
    QTest::addRow("no type is a person") << QJsonObject{{"typeClient", QJsonValue::Null}, {"ice", "ICE-1"}}
                                         << QStringList{s("CIN : BK123456")} << QStringList{s("ICE : ")};
    // Both lines have a quantity of 1, and the discount is given as a positive 50 but printed with
    // a minus sign.
    QTest::addRow("fees and discount") << QJsonObject{{"fraisSupplementaires", "200.00"}, {"remise", 50}}
                                       << QStringList{s("Frais supplémentaires (dommages / amendes) 1 DH 200.00 DH 200.00"),
                                                      s("Remise accordée 1 -DH 50.00 -DH 50.00")}
                                       << QStringList{};
    QTest::addRow("zero fees and discount") << QJsonObject{{"fraisSupplementaires", 0}, {"remise", 0}}
                                            << QStringList{} << QStringList{s("Frais supplémentaires"), s("Remise accordée")};
    // The amounts follow from the label: 0.25% of 600.00 is 1.50, which brings the total to
    // 601.50.
    QTest::addRow("stamp duty") << QJsonObject{{"timbre", "1.50"}, {"totalTtc", "601.50"}, {"methodePaiement", "espece"}}
                                << QStringList{s("Timbre fiscal (0.25%) DH 1.50"), s("TOTAL TTC DH 601.50"),
                                               s("Mode de règlement : Espèces")}
                                << QStringList{};
    // The stamp line depends on its amount, not on the payment method: cash with a zero amount
    // prints none.
    QTest::addRow("cash without stamp duty") << QJsonObject{{"timbre", 0}, {"methodePaiement", "espece"}}
                                             << QStringList{s("Mode de règlement : Espèces")} << QStringList{s("Timbre fiscal")};
    QTest::addRow("card") << QJsonObject{{"methodePaiement", "TPE"}} << QStringList{s("Mode de règlement : Carte bancaire (TPE)")}
                          << QStringList{};
    QTest::addRow("cheque") << QJsonObject{{"methodePaiement", "cheque"}} << QStringList{s("Mode de règlement : Chèque")}
                            << QStringList{};
    QTest::addRow("transfer") << QJsonObject{{"methodePaiement", "virement"}}
                              << QStringList{s("Mode de règlement : Virement bancaire")} << QStringList{};
    // Payment codes are matched with their case: "espece" becomes "Espèces", but "ESPECE" is not
    // recognised and is printed as received.
    QTest::addRow("unknown code printed raw") << QJsonObject{{"methodePaiement", "ESPECE"}}
                                              << QStringList{s("Mode de règlement : ESPECE")} << QStringList{s("Espèces")};
    // With no stored total the parts are added up: 500.00 + 100.00 + 1.50 = 601.50.
    QTest::addRow("missing total is the sum") << QJsonObject{{"totalTtc", QJsonValue::Null}, {"timbre", "1.50"}}
                                              << QStringList{s("TOTAL TTC DH 601.50")} << QStringList{s("DH 600.00")};
    // The line still works out at 5 x 100.00, yet the stored 480.00, 96.00 and 576.00 are printed.
    // Recomputing would bring back 600.00, which the absent list catches.
    QTest::addRow("stored totals are not recomputed") << QJsonObject{{"totalHt", "480.00"}, {"tva", "96.00"}, {"totalTtc", "576.00"}}
                                                      << QStringList{s("Total HT DH 480.00"), s("TVA (20%) DH 96.00"),
                                                                     s("TOTAL TTC DH 576.00")}
                                                      << QStringList{s("DH 600.00")};
    // The prefix "FAC-" is followed by three dashes in place of the number, hence four dashes in a
    // row.
    QTest::addRow("no number") << QJsonObject{{"numeroFacture", QJsonValue::Null}} << QStringList{s("N° : FAC----")}
                               << QStringList{s("FAC-2025")};
    // 3 x 1,234.50 = 3,703.50, with a comma between thousands and two decimals even for a JSON
    // number.
    QTest::addRow("grouped amounts") << QJsonObject{{"nombreJours", 3}, {"prixJournalier", 1234.5}}
                                     << QStringList{s("3 j DH 1,234.50 DH 3,703.50")} << QStringList{};
    // A missing day count is taken as 1, not 0, so the line comes to 250.00. The base stamp duty
    // of zero prints no line, so "DH 0.00" cannot come from there.
    QTest::addRow("no day count is one day") << QJsonObject{{"nombreJours", QJsonValue::Null}, {"prixJournalier", 250}}
                                             << QStringList{s("1 j DH 250.00 DH 250.00")} << QStringList{s("DH 0.00")};
    // The invoice date and the period fall back to "--", while the departure and return lines
    // disappear altogether.
    QTest::addRow("no dates") << QJsonObject{{"dateFacture", QJsonValue::Null}, {"dateDebut", QJsonValue::Null}, {"dateFin", QJsonValue::Null}}
                              << QStringList{s("Date : --"), s("-- -> --")} << QStringList{s("Départ : "), s("Retour : ")};
    QTest::addRow("dates") << QJsonObject{}
                           << QStringList{s("Date : 05/01/2025"), s("Départ : 01/01/2025"), s("Retour : 06/01/2025"),
                                          s("01/01/2025 -> 06/01/2025")}
                           << QStringList{s("Jan")};
    // Day before month, both on two digits, so 18 December cannot read as a month 18.
    QTest::addRow("day before month") << QJsonObject{{"dateFacture", "2026-12-18T10:00:00Z"},
                                                     {"dateDebut", "2026-12-03T09:00:00Z"},
                                                     {"dateFin", "2026-12-18T09:00:00Z"}}
                                      << QStringList{s("Date : 18/12/2026"), s("Départ : 03/12/2026"),
                                                     s("Retour : 18/12/2026"), s("03/12/2026 -> 18/12/2026")}
                                      << QStringList{s("Dec"), s("12/18/2026")};
    // Missing names become "---" and missing amounts count as zero, so the total is still printed.
    QTest::addRow("nothing known") << QJsonObject{{"nomClient", QJsonValue::Null}, {"vehiculeInfo", QJsonValue::Null},
                                                  {"prixJournalier", QJsonValue::Null}, {"totalHt", QJsonValue::Null},
                                                  {"tva", QJsonValue::Null}, {"totalTtc", QJsonValue::Null}}
                                   << QStringList{s("CLIENT ---"), s("VÉHICULE ---"), s("Location véhicule : ---"),
                                                  s("TOTAL TTC DH 0.00")}
                                   << QStringList{};
    // Text from the server is drawn character for character: tags stay visible and "&amp;" is not
    // turned into "&".
    QTest::addRow("markup in server text") << QJsonObject{{"nomClient", "<b>Ali</b> & Co"},
                                                          {"notesFacture", "<i>fragile</i> &amp; <br/>"}}
                                           << QStringList{s("<b>Ali</b> & Co"), s("Observations :"), s("<i>fragile</i> &amp; <br/>")}
                                           << QStringList{};
}

void TstInvoicePdf::blocks()
{
    QFETCH(QJsonObject, changes);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    PdfReadBack pdf(build(changes));
    QVERIFY(pdf.isValid());
    // Every row is short enough for one page, so a second one means that the layout has grown.
    QCOMPARE(pdf.pageCount(), 1);
    // The returned text is also the failure message, so it names what was missing or unwanted.
    const QString wrong = pdf.mismatch(present, absent);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TstInvoicePdf::footerOnlyWithAConfiguration_data()
{
    // A separate flag is needed because empty changes already mean the full configuration.
    QTest::addColumn<bool>("withConfig");
    QTest::addColumn<QJsonObject>("configChanges");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // The company name falls back to "Société" and the identifiers go, but the signature block
    // remains.
    QTest::addRow("no configuration") << false << QJsonObject{}
                                      << QStringList{QStringLiteral("Société"), QStringLiteral("Cachet et Signature Agent")}
                                      << QStringList{QStringLiteral("RC: "), QStringLiteral("ICE: "), QStringLiteral("Patente: "),
                                                     QStringLiteral("Tél: ")};
    QTest::addRow("full configuration")
        << true << QJsonObject{}
        << QStringList{QStringLiteral("Atlas Cars"), QStringLiteral("Tél: +212 522-000000"), QStringLiteral("contact@atlas.ma"),
                       QStringLiteral("RC: CAS-998 ICE: 00111222 IF: IF-77 Patente: PAT-5"),
                       QStringLiteral("Cachet et Signature Agent")}
        << QStringList{QStringLiteral("Société")};
    // An empty identifier still prints its label, and the next row shows that a missing one does
    // not.
    QTest::addRow("empty identifiers keep their labels")
        << true << QJsonObject{{"rc", ""}, {"ice", ""}, {"identifiantFiscal", ""}, {"patente", ""}}
        << QStringList{QStringLiteral("RC: ICE: IF: Patente:")} << QStringList{};
    QTest::addRow("missing identifiers are left out")
        << true << QJsonObject{{"rc", QJsonValue::Null}, {"patente", QJsonValue::Null}, {"adresse", QJsonValue::Null},
                                {"telephone", QJsonValue::Null}}
        << QStringList{QStringLiteral("ICE: 00111222 IF: IF-77")}
        << QStringList{QStringLiteral("RC: "), QStringLiteral("Patente"), QStringLiteral("Tél: "), QStringLiteral("Zerktouni")};
    QTest::addRow("prefix of the configuration") << true << QJsonObject{{"prefixFacture", "FA-"}}
                                                 << QStringList{QStringLiteral("Atlas Cars")} << QStringList{};
}

void TstInvoicePdf::footerOnlyWithAConfiguration()
{
    QFETCH(bool, withConfig);
    QFETCH(QJsonObject, configChanges);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    // Wrapping the configuration in an optional gives both branches a common type; a bare
    // SocieteConfig and nullopt have none.
    const std::optional<SocieteConfig> config = withConfig ? std::optional(agency(configChanges)) : std::nullopt;
    // The person client carries no "RC : " of its own, so footer labels are told apart.
    PdfReadBack pdf(build(QJsonObject{{"numeroFacture", QJsonValue::Null}}, config));
    QCOMPARE(pdf.pageCount(), 1);
    // The invoice number is removed in every row, so the prefix is seen with its fallback dashes:
    // "FA-" gives "FA----".
    const QString prefix = config ? config->prefixFacture() : QStringLiteral("FAC-");
    QVERIFY(pdf.has(QStringLiteral("N° : ") + prefix + QStringLiteral("---")));
    const QString wrong = pdf.mismatch(present, absent);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    if (config) {
        // The identifiers stand at the foot of the page, under everything else.
        const QRectF foot = pdf.boundsOf(0, QStringLiteral("Cachet et Signature Agent"));
        // Coordinates grow downwards, so the signature block must begin within the last 80 points
        // above the 36 point margin.
        QVERIFY(foot.top() > PdfLayout::PageHeight - 36 - 80);
    }
}

void TstInvoicePdf::formatsIgnoreTheInterfaceLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    // French writes a comma before the decimals, so amounts formatted with the default locale
    // would fail this row.
    QTest::addRow("French") << QLocale(QLocale::French, QLocale::Morocco);
    QTest::addRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Morocco);
}

void TstInvoicePdf::formatsIgnoreTheInterfaceLanguage()
{
    QFETCH(QLocale, locale);
    // The locale has to be set before build(), since that is where dates and amounts are turned
    // into text.
    QLocale::setDefault(locale);

    PdfReadBack pdf(build(QJsonObject{{"nombreJours", 2}, {"prixJournalier", "1234.50"}}));
    QVERIFY(pdf.has(QStringLiteral("Date : 05/01/2025")));
    // 2 x 1,234.50 = 2,469.00, written with the same separators under both locales.
    QVERIFY(pdf.has(QStringLiteral("2 j DH 1,234.50 DH 2,469.00")));
}

void TstInvoicePdf::longNotesContinueOnANextPage()
{
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("Remarque numéro %1 sur l'état du véhicule").arg(i);
    // The configuration is passed so that the identifiers can be looked for on the last page. The
    // added fees leave the stored total at 600.00.
    PdfReadBack pdf(build(QJsonObject{{"notesFacture", lines.join(QLatin1Char('\n'))}, {"fraisSupplementaires", 80}}, agency()));

    QVERIFY(pdf.pageCount() >= 2);
    // Nothing is cut: every line of the notes is somewhere in the document, in order.
    QString all = PdfReadBack::flat(pdf.allText());
    int at = 0;
    for (int i = 1; i <= 120; ++i) {
        const int found = all.indexOf(PdfReadBack::flat(QStringLiteral("Remarque numéro %1 sur").arg(i)), at);
        QVERIFY2(found >= 0, qPrintable(QString::number(i)));
        at = found;
    }
    // The last page repeats the invoice number and carries the signatures and identifiers, and no
    // earlier page may show the signatures.
    const int last = pdf.pageCount() - 1;
    QVERIFY(pdf.has(QStringLiteral("FACTURE N° : FAC-2025-0007"), last));
    QVERIFY(pdf.has(QStringLiteral("Cachet et Signature Agent"), last));
    QVERIFY(pdf.has(QStringLiteral("RC: CAS-998"), last));
    for (int p = 0; p < last; ++p)
        QVERIFY(!pdf.has(QStringLiteral("Cachet et Signature Agent"), p));
    // The total stays on the first page because the long notes come after it.
    QVERIFY(pdf.has(QStringLiteral("TOTAL TTC DH 600.00"), 0));
}

void TstInvoicePdf::logoOrNot_data()
{
    QTest::addColumn<QByteArray>("logo");
    // Bytes that are empty or not an image must give the same page as no logo at all.
    QTest::addRow("logo") << logoPng();
    QTest::addRow("empty bytes") << QByteArray();
    QTest::addRow("not an image") << QByteArray("<html>not found</html>");
}

void TstInvoicePdf::logoOrNot()
{
    QFETCH(QByteArray, logo);
    // The optional blocks are all switched on together, and the invoice must still fit on one
    // page.
    const QByteArray bytes = build({{"fraisSupplementaires", 200}, {"remise", 50}, {"timbre", "1.50"},
                                    {"methodePaiement", "espece"}, {"notesFacture", "Rendu propre."}},
                                   agency(), logo);
    PdfReadBack pdf(bytes);
    QCOMPARE(pdf.pageCount(), 1);
    QVERIFY(pdf.has(QStringLiteral("Atlas Cars")));
    // The name sits under the logo's box when one is drawn.
    const QRectF name = pdf.boundsOf(0, QStringLiteral("Atlas Cars"));
    // The same helper that sizes the logo decides which position is expected. With no usable image
    // the name must begin within 20 points of the top margin.
    if (!PdfLayout::fittedLogoSize(logo, QSizeF(80, 50)).isEmpty()) {
        // 36 of margin, 50 of box and 8 of gap, less 1 for rounding, make 93: the name clears the
        // whole box, not just the image's 30 points.
        QVERIFY(name.top() >= 36 + 50 + 8 - 1);
        pdf.saveScreenshots(QStringLiteral("InvoicePdf"));
    }
    else
        QVERIFY(name.top() < 36 + 20);
}

// The class is defined in a .cpp file, so its generated moc code has to be included after it.
QTEST_MAIN(TstInvoicePdf)
#include "tst_invoice_pdf.moc"
