// The cumulative receipt read back as a reader sees it: calculation, return data, payments, totals.
#include "core/app_error.h"
#include "pdf_read_back.h"
#include "core/utils/number_format.h"
#include "services/receipt_service.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <ctime>

namespace {

using Maps = QList<QJsonObject>;

// Lays a row's changes over a base object, top level only. A null value removes the key, which is
// how a row asks for a missing field, while another value replaces the old one whole. Nested
// objects are not merged: a row that gives a "client" with just "nom" loses the base client's
// "cin" and "typeClient".
QJsonObject merged(QJsonObject base, const QJsonObject &changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isNull())
            base.remove(it.key());
        else
            base.insert(it.key(), it.value());
    }
    return base;
}

// The rental that the rows vary. It runs five days at 300, which makes 1500, while "montantTotal"
// says 2200. The two differ on purpose of the checks: the figure after "TOTAL À REGLER" shows
// whether the stored total or the estimate was used. Prices are texts here, and some rows replace
// them with numbers.
QJsonObject baseRental()
{
    return QJsonObject{
        {"id", 42},
        {"client", QJsonObject{{"id", 7}, {"nom", "Karim Alaoui"}, {"typeClient", "Particulier"}, {"cin", "BK123456"}}},
        {"voiture", QJsonObject{{"id", 3}, {"marque", "Dacia"}, {"modele", "Logan"}, {"matricule", "12345-A-6"}}},
        {"dateDebut", "2025-01-01T10:00:00Z"},
        {"dateFinPrevue", "2025-01-06T10:00:00Z"},
        {"prixJournalier", "300.00"},
        {"montantTotal", "2200.00"},
        {"statut", "En cours"},
    };
}

Location rental(const QJsonObject &changes = {})
{
    return Location::fromJson(merged(baseRental(), changes));
}

// The agency has no "prefixRecu" unless a caller adds one, so both the configured prefix and the
// fallback to "REC-" can be tested with a configuration present.
SocieteConfig agency(const QJsonObject &changes = {})
{
    return SocieteConfig::fromJson(merged(QJsonObject{{"nom", "Atlas Cars"}, {"email", "contact@atlas.ma"},
                                                      {"telephone", "+212 522-000000"}, {"adresse", "120 Bd Zerktouni"},
                                                      {"rc", "CAS-998"}, {"ice", "00111222"}, {"identifiantFiscal", "IF-77"},
                                                      {"patente", "PAT-5"}},
                                          changes));
}

// The amount is a raw JSON value so that rows can pass a number, a decimal text or something
// invalid such as a list. An empty method leaves the key out altogether instead of storing an
// empty text.
QJsonObject payment(const QJsonValue &amount, const QString &method = QStringLiteral("espece"),
                    const QString &date = QStringLiteral("2025-01-01T10:30:00Z"))
{
    QJsonObject map{{"montant", amount}, {"datePaiement", date}};
    if (!method.isEmpty())
        map.insert("methodePaiement", method);
    return map;
}

// By default the extension covers the last two days of the base rental, 4 to 6 January. Its dates
// and "nombreJours" are independent inputs: changing the days does not move the dates.
QJsonObject extension(const QJsonValue &days, const QJsonValue &price, const QString &from = QStringLiteral("2025-01-04T10:00:00Z"),
                      const QString &to = QStringLiteral("2025-01-06T10:00:00Z"))
{
    return QJsonObject{{"nombreJours", days}, {"prixParJour", price}, {"dateDebutProlongation", from},
                       {"dateFinProlongation", to}, {"createdAt", "2025-01-03T15:00:00Z"}};
}

QByteArray build(const Location &location, const Maps &payments, const std::optional<SocieteConfig> &config = std::nullopt,
                 const Maps &prolongations = {})
{
    // Blocks until the coroutine has finished, so the test functions can stay ordinary synchronous
    // slots.
    return QCoro::waitFor(ReceiptService::generateCumulativeReceiptPdf(location, payments, config, {}, prolongations));
}

/// What a caller awaiting the build catches: the failure's message, or nothing when it built.
QCoro::Task<std::optional<QString>> failureOf(Location location, Maps payments, Maps prolongations)
{
    // The arguments of this coroutine are taken by value, so its frame owns copies that stay alive
    // across the co_await. Only AppError becomes a message; another exception type leaves through
    // the task and is not mistaken for the expected failure.
    try {
        co_await ReceiptService::generateCumulativeReceiptPdf(location, payments, std::nullopt, {}, prolongations);
    } catch (const AppError &e) {
        co_return e.message();
    }
    co_return std::nullopt;
}

// Generated receipt numbers end in the current year, not the rental's: the base rental is from
// 2025, yet the expected text is built from today's date.
QString thisYear()
{
    return QString::number(QDate::currentDate().year());
}

} // namespace

// The table-driven slots cover one-page receipts and rejected input, and the last slot covers page
// breaks. The expected texts are whole printed lines with their neighbouring cells, so they check
// the order of the columns as well as the values.
class TstReceiptPdf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A zone with a clock change, so that day arithmetic on local times shows its fault.
        qputenv("TZ", "Europe/Paris");
        // Makes the C library read TZ again; setting the variable alone does not promise that a
        // zone already loaded is replaced. It has to run before the first local time is computed,
        // hence in the slot that QtTest calls once ahead of the tests.
        tzset();
    }

    void readBack_data();
    void readBack();
    void badValuesFailTheBuild_data();
    void badValuesFailTheBuild();
    void longHistoryContinuesOnNextPages();
};

void TstReceiptPdf::readBack_data()
{
    // The values streamed into a row must follow this column order and these types. "present"
    // holds texts the PDF must contain, "absent" texts it must not.
    QTest::addColumn<QJsonObject>("rentalChanges");
    QTest::addColumn<Maps>("payments");
    QTest::addColumn<Maps>("prolongations");
    QTest::addColumn<bool>("withConfig");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    const auto s = [](const char *text) { return QString::fromUtf8(text); };

    // The contract's share is what the extensions leave: 5 days in all minus 2 gives 3 x 300 =
    // 900, and the extension adds 2 x 350 = 700. The contract line ends on 04/01, the day the
    // extension starts, not on the rental's planned end.
    QTest::addRow("extension after the contract")
        << QJsonObject{} << Maps{payment(500)} << Maps{extension(2, 350)} << false
        << QStringList{s("Contrat Initial (01/01/25 -> 04/01/25) 3 jrs × 300.0 DH DH 900.00"),
                       s("Extension (04/01/25 -> 06/01/25) Demandé le: 03/01/2025 2 jrs × 350 DH DH 700.00"),
                       s("DÉTAIL DU RÈGLEMENT (CALCUL)"), s("Désignation Calcul Total")}
        << QStringList{};
    // Same figures as the row above, sent as texts. "2" and "350.00" must calculate and print
    // exactly as the numbers 2 and 350 do.
    QTest::addRow("decimal texts from the server")
        << QJsonObject{} << Maps{payment("500.00")} << Maps{extension("2", "350.00")} << false
        << QStringList{s("3 jrs × 300.0 DH DH 900.00"), s("2 jrs × 350 DH DH 700.00"), s("TOTAL PAYÉ : DH 500.00")}
        << QStringList{};
    // Rounding touches the printed unit price of an extension and nothing else. 287.5 shows as
    // 288, but the line total stays 287.50; the contract line keeps its decimal, with (5 - 1) x
    // 287.5 = 1150.
    QTest::addRow("extension price to the nearest unit")
        << QJsonObject{{"prixJournalier", 287.5}} << Maps{} << Maps{extension(1, 287.5)} << false
        << QStringList{s("4 jrs × 287.5 DH DH 1,150.00"), s("1 jrs × 288 DH DH 287.50")} << QStringList{};
    // The extensions take 4 + 3 = 7 days out of a rental of 5. The contract's share stops at 0
    // days and a total of 0.00 rather than going to -2.
    QTest::addRow("extensions longer than the rental")
        << QJsonObject{} << Maps{} << Maps{extension(4, 300), extension(3, 300)} << false
        << QStringList{s("0 jrs × 300.0 DH DH 0.00")} << QStringList{};
    // These texts carry no offset, so they are local times, and Paris moves its clocks forward on
    // 30 March 2025. The span is 71 hours: counting full 24-hour blocks would give 2 days instead
    // of 3. Adding 3 x 24 hours to the start would land at 00:30 on 1 April, hence the absent
    // date.
    QTest::addRow("no extension: start plus calendar days")
        << QJsonObject{{"dateDebut", "2025-03-28T23:30:00"}, {"dateFinPrevue", "2025-03-31T23:30:00"}} << Maps{} << Maps{}
        << false << QStringList{s("Contrat Initial (28/03/25 -> 31/03/25) 3 jrs × 300.0 DH DH 900.00")}
        << QStringList{s("01/04/25")};
    // Without dates there is no length to charge: the line still prints, with dashes and 0 days,
    // and the build does not fail.
    QTest::addRow("no dates") << QJsonObject{{"dateDebut", QJsonValue::Null}, {"dateFinPrevue", QJsonValue::Null}}
                              << Maps{} << Maps{} << false
                              << QStringList{s("Contrat Initial (-- -> --) 0 jrs × 300.0 DH DH 0.00"), s("DÉBUT :"),
                                             s("FIN PRÉVUE :")}
                              << QStringList{};
    // With no configuration the number is "REC-", the rental's id and the year, and the heading
    // falls back to a fixed name. The line of agency identifiers is left out, not printed with
    // empty values.
    QTest::addRow("number without configuration") << QJsonObject{} << Maps{} << Maps{} << false
                                                  << QStringList{s("N° : REC-42 / ") + thisYear(), s("ZORLEN"),
                                                                 s("REÇU DE PAIEMENT"), s("Merci pour votre confiance !"),
                                                                 s("Cachet et Signature de l'Agence"), s("Signature du Client")}
                                                  << QStringList{s("RC: "), s("Patente")};
    // The prefix "RC-" replaces "REC-" in front of id 42, and the agency's name takes the place of
    // the fallback name.
    QTest::addRow("number with the agency's prefix") << QJsonObject{} << Maps{} << Maps{} << true
                                                     << QStringList{s("N° : RC-42 / ") + thisYear(), s("Atlas Cars"),
                                                                    s("contact@atlas.ma"),
                                                                    s("RC: CAS-998 | ICE: 00111222 | IF: IF-77 | Patente: PAT-5"),
                                                                    s("120 Bd Zerktouni")}
                                                     << QStringList{s("ZORLEN")};
    // A number stored on the rental wins over the one generated from its id.
    QTest::addRow("the rental's own number") << QJsonObject{{"numeroRecu", "R-900"}} << Maps{} << Maps{} << false
                                             << QStringList{s("N° : R-900")} << QStringList{s("REC-42")};
    // The distance is derived, 12500 - 12000 = 500, and printed with an explicit plus sign.
    QTest::addRow("return data")
        << QJsonObject{{"kmDepart", 12000}, {"kmRetour", 12500}, {"carburantDepart", 100}, {"carburantRetour", 75},
                       {"statutCaution", "Restituée"}, {"notesRetour", "Rayure portière"}}
        << Maps{} << Maps{} << false
        << QStringList{s("DONNÉES DE RETOUR"),
                       s("Kilométrage Départ: 12000 km -> Retour: 12500 km (distance: +500 km)"),
                       s("Carburant Départ: 100% -> Retour: 75%"), s("Statut Caution Restituée"),
                       s("Notes de Retour Rayure portière")}
        << QStringList{};
    // With one reading missing there is nothing to subtract: the departure shows dashes and the
    // distance is dropped. Fuel was not given at either end, so its row is absent too.
    QTest::addRow("return mileage without departure")
        << QJsonObject{{"kmRetour", 800}} << Maps{} << Maps{} << false
        << QStringList{s("Kilométrage Départ: -- km -> Retour: 800 km")} << QStringList{s("distance"), s("Carburant")};
    // A fee is enough to bring up the section heading although no row of the return table has
    // data. The fee itself prints as its own line.
    QTest::addRow("fees alone show an empty return table")
        << QJsonObject{{"fraisSupplementaires", 150}} << Maps{} << Maps{} << false
        << QStringList{s("DONNÉES DE RETOUR"), s("Frais Supplémentaires Dommages / Amendes DH 150.00")}
        << QStringList{s("Kilométrage"), s("Carburant"), s("Statut Caution")};
    // The base rental has none of the return fields, so even the heading must be missing.
    QTest::addRow("no return data") << QJsonObject{} << Maps{} << Maps{} << false << QStringList{}
                                    << QStringList{s("DONNÉES DE RETOUR")};
    QTest::addRow("discount") << QJsonObject{{"remise", 100}} << Maps{} << Maps{} << false
                              << QStringList{s("Remise -DH 100.00")} << QStringList{};
    // The stored codes are matched with their case: "TPE" prints as Carte, but "tpe" does not. A
    // missing method and unknown codes such as "CASH" fall back to Espèces. The leading numbers
    // follow the order of the list.
    QTest::addRow("modes")
        << QJsonObject{}
        << Maps{payment(10, "TPE"), payment(20, "cheque"), payment(30, "virement"), payment(40, QString()),
                payment(50, "CASH"), payment(60, "tpe")}
        << Maps{} << false
        << QStringList{s("1 01/01/2025 10:30 Carte DH 10.00"), s("2 01/01/2025 10:30 Chèque DH 20.00"),
                       s("3 01/01/2025 10:30 Virement DH 30.00"), s("4 01/01/2025 10:30 Espèces DH 40.00"),
                       s("5 01/01/2025 10:30 Espèces DH 50.00"), s("6 01/01/2025 10:30 Espèces DH 60.00"),
                       s("HISTORIQUE DES VERSEMENTS"), s("# Date & Heure Mode Montant")}
        << QStringList{};
    // 10:00 at +02:00 is 08:00 in UTC. The two absent texts are the hour as written and the hour
    // in the test's Paris zone, so neither shortcut can pass.
    QTest::addRow("zone offset printed in UTC")
        << QJsonObject{} << Maps{payment(10, "espece", "2025-02-01T10:00:00+02:00")} << Maps{} << false
        << QStringList{s("01/02/2025 08:00")} << QStringList{s("01/02/2025 10:00"), s("01/02/2025 09:00")};
    // A number and a decimal text add up together: 600 + 450 = 1050. The balance is not held at
    // zero; 1000 - 1050 prints as -50, with the minus sign before the currency.
    QTest::addRow("overpaid") << QJsonObject{{"montantTotal", 1000}} << Maps{payment(600), payment("450.00")} << Maps{}
                              << false
                              << QStringList{s("TOTAL À REGLER : DH 1,000.00"), s("TOTAL PAYÉ : DH 1,050.00"),
                                             s("RESTE À PAYER : -DH 50.00")}
                              << QStringList{};
    // The table heading is followed directly by the totals, which proves that an empty list prints
    // no row between them.
    QTest::addRow("no payments") << QJsonObject{} << Maps{} << Maps{} << false
                                 << QStringList{s("# Date & Heure Mode Montant TOTAL À REGLER : DH 2,200.00"),
                                                s("TOTAL PAYÉ : DH 0.00"), s("RESTE À PAYER : DH 2,200.00")}
                                 << QStringList{};
    // Without a stored total the receipt uses days times price, 5 x 300 = 1500, and the balance is
    // taken from that: 1500 - 100 = 1400.
    QTest::addRow("no total: the estimate") << QJsonObject{{"montantTotal", QJsonValue::Null}} << Maps{payment(100)} << Maps{}
                                            << false
                                            << QStringList{s("TOTAL À REGLER : DH 1,500.00"), s("RESTE À PAYER : DH 1,400.00")}
                                            << QStringList{};
    // The client type chooses the identifiers. This client also has a "cin", which must stay off
    // the receipt because the type is "Entreprise".
    QTest::addRow("company client")
        << QJsonObject{{"client", QJsonObject{{"nom", "Sahara SARL"}, {"typeClient", "Entreprise"}, {"cin", "X1"},
                                              {"ice", "ICE-5"}, {"rc", "RC-6"}, {"IF", "IF-7"}}}}
        << Maps{} << Maps{} << false
        << QStringList{s("CLIENT : Sahara SARL ICE : ICE-5 RC : RC-6 IF : IF-7"), s("VÉHICULE : Dacia Logan (12345-A-6) Immat : 12345-A-6")}
        << QStringList{s("CIN")};
    QTest::addRow("individual client") << QJsonObject{} << Maps{} << Maps{} << false
                                       << QStringList{s("CLIENT : Karim Alaoui CIN : BK123456")} << QStringList{s("ICE")};
    // Removing both objects must leave placeholders in the header instead of failing the build.
    QTest::addRow("no client or car") << QJsonObject{{"client", QJsonValue::Null}, {"voiture", QJsonValue::Null}} << Maps{}
                                      << Maps{} << false
                                      << QStringList{s("CLIENT : ---"), s("VÉHICULE : --- Immat : ---")} << QStringList{};
    // The tags and the ampersand must come back from the PDF as typed. If the name were laid out
    // as rich text, the tags would vanish from the page.
    QTest::addRow("markup stays text") << QJsonObject{{"client", QJsonObject{{"nom", "<b>Ali</b> & Co"}}}} << Maps{} << Maps{}
                                       << false << QStringList{s("<b>Ali</b> & Co")} << QStringList{};
}

void TstReceiptPdf::readBack()
{
    QFETCH(QJsonObject, rentalChanges);
    QFETCH(Maps, payments);
    QFETCH(Maps, prolongations);
    QFETCH(bool, withConfig);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    // The prefix is added here and not in agency(), so the long-history test can use the same
    // agency without one.
    const std::optional<SocieteConfig> config = withConfig ? std::optional(agency({{"prefixRecu", "RC-"}})) : std::nullopt;
    PdfReadBack pdf(build(rental(rentalChanges), payments, config, prolongations));
    QVERIFY(pdf.isValid());
    QCOMPARE(pdf.pageCount(), 1);
    // One call checks both lists. An empty answer means that they hold; otherwise the text becomes
    // the failure message.
    const QString wrong = pdf.mismatch(present, absent);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// Malformed input must stop the receipt instead of printing as zero or as a blank. "field" is the
// JSON key that the error message has to name, so that the bad value can be found.
void TstReceiptPdf::badValuesFailTheBuild_data()
{
    QTest::addColumn<Maps>("payments");
    QTest::addColumn<Maps>("prolongations");
    QTest::addColumn<QString>("field");

    QTest::addRow("payment date not ISO") << Maps{payment(10, "espece", "hier")} << Maps{} << QStringLiteral("datePaiement");
    // Written as a raw object because payment() takes its date as a text and could not carry the
    // number 5.
    QTest::addRow("payment date a number") << Maps{QJsonObject{{"montant", 10}, {"datePaiement", 5}}} << Maps{}
                                           << QStringLiteral("datePaiement");
    QTest::addRow("amount not a number") << Maps{payment("cinq cents")} << Maps{} << QStringLiteral("montant");
    QTest::addRow("amount a list") << Maps{payment(QJsonArray{1})} << Maps{} << QStringLiteral("montant");
    QTest::addRow("extension days in words") << Maps{} << Maps{extension("deux", 300)} << QStringLiteral("nombreJours");
    QTest::addRow("extension price not a number") << Maps{} << Maps{extension(2, "n/a")} << QStringLiteral("prixParJour");
    // A day-first date is rejected, not guessed at: 04/01/2025 could be read as January or April.
    QTest::addRow("extension date not ISO") << Maps{} << Maps{extension(2, 300, QStringLiteral("04/01/2025"))}
                                            << QStringLiteral("dateDebutProlongation");
}

void TstReceiptPdf::badValuesFailTheBuild()
{
    QFETCH(Maps, payments);
    QFETCH(Maps, prolongations);
    QFETCH(QString, field);

    const std::optional<QString> failure = QCoro::waitFor(failureOf(rental(), payments, prolongations));
    // Checked before the next line dereferences it; an empty optional means that the receipt was
    // built in spite of the bad value.
    QVERIFY(failure);
    QVERIFY2(failure->contains(field), qPrintable(*failure));
}

// Checks what repeats across page breaks and what must not. The 200 payments force at least three
// pages, so there is a first page, a middle one and a last one to tell apart.
void TstReceiptPdf::longHistoryContinuesOnNextPages()
{
    Maps payments;
    // Each row gets its own amount, 1001 to 1200, and the mode alternates: odd rows are cheques,
    // even ones cards. Minutes wrap at 60 and are padded to two digits, so payment 1 is at 10:01
    // and payment 60 at 10:00.
    for (int i = 1; i <= 200; ++i)
        payments.append(payment(1000 + i, i % 2 ? QStringLiteral("cheque") : QStringLiteral("TPE"),
                                QStringLiteral("2025-02-01T10:%1:00Z").arg(i % 60, 2, 10, QLatin1Char('0'))));
    Maps extensions;
    for (int i = 0; i < 5; ++i)
        extensions.append(extension(1, 300));
    // The return mileage and the five extensions add sections ahead of the payments. The total of
    // 300000 is above the sum paid, which keeps the balance positive.
    const QByteArray bytes = build(rental({{"kmRetour", 900}, {"montantTotal", 300000}}), payments, agency(), extensions);
    PdfReadBack pdf(bytes);

    QVERIFY(pdf.pageCount() >= 3);
    // Searches the whole document, since where the pages break is not fixed here. A row lost or
    // cut at a page break would make its text impossible to find.
    for (int i = 1; i <= 200; ++i) {
        const QString row = QString::number(i) + QStringLiteral(" 01/02/2025 10:%1 ").arg(i % 60, 2, 10, QLatin1Char('0'))
            + (i % 2 ? QStringLiteral("Chèque ") : QStringLiteral("Carte ")) + NumberFormat::currency(1000 + i);
        QVERIFY2(pdf.has(row), qPrintable(row));
    }
    // Page indexes start at 0, so the loop from 1 covers the continuation pages. The agency has no
    // prefix here, and the expected number still starts with "REC-".
    const int last = pdf.pageCount() - 1;
    for (int p = 1; p <= last; ++p) {
        // Each page carries the receipt's header and the payment table's heading again.
        QVERIFY2(pdf.has(QStringLiteral("REÇU DE PAIEMENT N° : REC-42 / ") + thisYear(), p), qPrintable(QString::number(p)));
        QVERIFY2(pdf.has(QStringLiteral("# Date & Heure Mode Montant"), p), qPrintable(QString::number(p)));
    }
    // Totals, identifiers, signatures and thanks end the last page, and only it.
    const double paid = 200 * 1000 + 200 * 201 / 2;
    // The payments sum to 200000 + 20100 = 220100, which leaves 79900 of the 300000. The closing
    // texts are looked for on the last page and then on each page before it, where finding one is
    // an error.
    for (const QString &text : {QStringLiteral("TOTAL PAYÉ : ") + NumberFormat::currency(paid),
                                QStringLiteral("RESTE À PAYER : ") + NumberFormat::currency(300000 - paid),
                                QStringLiteral("RC: CAS-998"), QStringLiteral("Signature du Client"),
                                QStringLiteral("Merci pour votre confiance !")}) {
        QVERIFY2(pdf.has(text, last), qPrintable(text));
        for (int p = 0; p < last; ++p)
            QVERIFY2(!pdf.has(text, p), qPrintable(text));
    }
    // The thanks must sit at the foot of the last page and not simply follow the signatures: its
    // top lies within 72 units of the page's bottom edge, and its lower edge stops at least 31
    // units short of it.
    const QRectF thanks = pdf.boundsOf(last, QStringLiteral("Merci pour votre confiance !"));
    QVERIFY(thanks.bottom() <= PdfLayout::PageHeight - 32 + 1);
    QVERIFY(thanks.top() > PdfLayout::PageHeight - 32 - 40);
    pdf.saveScreenshots(QStringLiteral("ReceiptPdf"));
}

QTEST_MAIN(TstReceiptPdf)
#include "tst_receipt_pdf.moc"
