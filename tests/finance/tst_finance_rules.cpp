// The finance page's rules on records read from server JSON: card texts, the deposit filter and
// flags, the receipt edit body and the tab argument.

#include "controllers/location/finance_rules.h"
#include "core/utils/iso_date.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Text that doesn't parse gives an empty object and no error, so a typo in a literal reads like a
// record without fields.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// A rental with its client and car spelled out, to be pasted in as the value of a payment's
// "location".
const char *kEmbedded = R"({"id": 41, "client": {"id": 3, "nom": "Ali Benali"},
                            "voiture": {"id": 2, "marque": "Dacia", "modele": "Logan", "matricule": "1234-A-5"}})";

} // namespace

// The rules are called directly on records parsed from JSON, with no page, list or server behind
// them. Most tables hold one record per row beside the texts or flags expected of it, so a new
// case is usually just a new row.
class TestFinanceRules : public QObject
{
    Q_OBJECT

private slots:
    void receiptCard_data()
    {
        QTest::addColumn<QByteArray>("payment");
        QTest::addColumn<QString>("contract");
        QTest::addColumn<QVariant>("rentalId");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("car");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("notes");

        // The literal stops right after "location": so that kEmbedded becomes its value, and the
        // added brace closes the payment.
        const QByteArray embedded = QByteArray(R"({"id": 5, "montant": "150.5", "methodePaiement": "TPE", "notes": "  ", "location": )")
                                    + kEmbedded + "}";
        // The amount text "150.5" is filled up to two decimals, and notes made only of blanks
        // count as none.
        QTest::addRow("embedded rental") << embedded << "Contrat #41" << QVariant(41) << "Ali Benali" << "Dacia Logan (1234-A-5)"
                                         << "150.50 DH" << "Carte bancaire (TPE)" << "badge" << "";
        // A bare number tells which rental it is but nothing about its client or car, so those two
        // fall back to fixed texts. The blanks around " late " are kept: notes are emptied only
        // when nothing else is in them.
        QTest::addRow("bare id") << QByteArray(R"({"id": 6, "montant": 80, "methodePaiement": "espece", "location": 12, "notes": " late "})")
                                 << "Contrat #12" << QVariant(12) << "Client inconnu" << "Véhicule n/a" << "80.00 DH"
                                 << "Espèces" << "money" << " late ";
        // The rental id is read from the end of the path, 33 here. A payment without an amount
        // shows 0.00 DH instead of an empty text.
        QTest::addRow("resource path") << QByteArray(R"({"id": 7, "methodePaiement": "cheque", "location": "/api/locations/33"})")
                                       << "Contrat #33" << QVariant(33) << "Client inconnu" << "Véhicule n/a" << "0.00 DH"
                                       << "Chèque" << "document" << "";
        // A code without a label is shown as it is stored, with a general icon, so an unexpected
        // method stays visible to the user.
        QTest::addRow("no rental, unknown code") << QByteArray(R"({"id": 8, "montant": "12", "methodePaiement": "crypto"})")
                                                 << "Contrat #?" << QVariant() << "Client inconnu" << "Véhicule n/a"
                                                 << "12.00 DH" << "crypto" << "account_balance_wallet" << "";
        // Covers the label and icon of "virement", on a payment with a numeric zero and no rental.
        QTest::addRow("no method") << QByteArray(R"({"id": 9, "montant": 0, "methodePaiement": "virement"})")
                                   << "Contrat #?" << QVariant() << "Client inconnu" << "Véhicule n/a" << "0.00 DH"
                                   << "Virement" << "business" << "";
    }

    void receiptCard()
    {
        QFETCH(QByteArray, payment);
        QFETCH(QString, contract);
        QFETCH(QVariant, rentalId);
        QFETCH(QString, client);
        QFETCH(QString, car);
        QFETCH(QString, amount);
        QFETCH(QString, method);
        QFETCH(QString, icon);
        QFETCH(QString, notes);
        const Paiement record = Paiement::fromJson(QJsonDocument::fromJson(payment).object());
        const QVariantMap card = FinanceRules::receiptCard(record);
        QCOMPARE(card.value(s("contract")).toString(), contract);
        // Whether there is an id is compared first, because toInt() turns a null variant into 0
        // and a missing rental would look like rental 0.
        QCOMPARE(card.value(s("rentalId")).isNull(), rentalId.isNull());
        if (!rentalId.isNull())
            QCOMPARE(card.value(s("rentalId")).toInt(), rentalId.toInt());
        QCOMPARE(card.value(s("client")).toString(), client);
        QCOMPARE(card.value(s("car")).toString(), car);
        QCOMPARE(card.value(s("amount")).toString(), amount);
        QCOMPARE(card.value(s("method")).toString(), method);
        QCOMPARE(card.value(s("methodIcon")).toString(), icon);
        QCOMPARE(card.value(s("notes")).toString(), notes);
        QCOMPARE(card.value(s("receipt")).toString(), s("Reçu #") + QString::number(*record.id()));
    }

    void paiementDialogStartsFromThePayment_data()
    {
        QTest::addColumn<QByteArray>("payment");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("methodIndex");
        QTest::addColumn<QDate>("pickerStart");

        // The amount fills a text field and keeps at least one decimal: 150 becomes "150.0", while
        // 12.25 further down stays as it is.
        QTest::addRow("whole amount, known code") << QByteArray(R"({"id": 1, "montant": 150, "methodePaiement": "cheque", "datePaiement": "2025-03-04T10:00:00"})")
                                                  << "150.0" << "cheque" << 2 << QDate(2025, 3, 4);
        // The unknown code is kept as the method although the selection falls back to index 0, so
        // the index alone doesn't tell which method the payment has. A missing amount leaves the
        // field empty, not "0.0".
        QTest::addRow("no amount, unknown code") << QByteArray(R"({"id": 2, "methodePaiement": "crypto", "datePaiement": "2024-06-01T08:00:00"})")
                                                 << "" << "crypto" << 0 << QDate(2024, 6, 1);
        // With no code at all the method becomes "espece", unlike the unknown code above. The
        // picker can't start before 1 January 2020, so the 2019 date is moved up to that day.
        QTest::addRow("no code, before the range") << QByteArray(R"({"id": 3, "montant": "12.25", "datePaiement": "2019-05-01T08:00:00"})")
                                                   << "12.25" << "espece" << 0 << QDate(2020, 1, 1);
        // The picker ends 365 days after "now". With now at 1 June 2026 that is 1 June 2027, where
        // the 2031 date is brought back to.
        QTest::addRow("after the range") << QByteArray(R"({"id": 4, "montant": "1", "methodePaiement": "virement", "datePaiement": "2031-05-01T08:00:00"})")
                                         << "1.0" << "virement" << 3 << QDate(2026, 6, 1).addDays(365);
    }

    void paiementDialogStartsFromThePayment()
    {
        QFETCH(QByteArray, payment);
        QFETCH(QString, amount);
        QFETCH(QString, method);
        QFETCH(int, methodIndex);
        QFETCH(QDate, pickerStart);
        const Paiement record = Paiement::fromJson(QJsonDocument::fromJson(payment).object());
        // A fixed "now" keeps the upper end of the picker's range the same on whatever day the
        // test runs.
        const QDateTime now(QDate(2026, 6, 1), QTime(9, 0));
        const QVariantMap values = FinanceRules::paiementDialog(record, now);
        QCOMPARE(values.value(s("amount")).toString(), amount);
        QCOMPARE(values.value(s("method")).toString(), method);
        QCOMPARE(values.value(s("methodIndex")).toInt(), methodIndex);
        QCOMPARE(values.value(s("pickerStart")).toDateTime().date(), pickerStart);
        // The payment's own instant is what an untouched dialog sends back.
        QCOMPARE(values.value(s("date")).toDateTime(), *record.datePaiement());
    }

    void paiementEditBody_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<double>("montant");
        QTest::addColumn<QString>("datePaiement");

        const QDateTime utc = *IsoDate::parse(s("2025-03-04T10:15:00Z"));
        // Built without a time zone, this is local time. It is written without a suffix, whereas
        // the UTC value above keeps its "Z", so neither is shifted into the other's zone.
        const QDateTime midnight(QDate(2025, 2, 1), QTime(0, 0));
        // Blanks around the amount are ignored.
        QTest::addRow("untouched UTC date") << " 150.5 " << utc << true << 150.5 << "2025-03-04T10:15:00.000Z";
        QTest::addRow("picked day at local midnight") << "80" << midnight << true << 80.0 << "2025-02-01T00:00:00.000";
        // Only a point is taken as the decimal sign. "12,5" gives no body at all, rather than an
        // amount cut to 12 or read as 125.
        QTest::addRow("comma refused") << "12,5" << utc << false << 0.0 << "";
        QTest::addRow("empty refused") << "" << utc << false << 0.0 << "";
        QTest::addRow("blank refused") << "   " << utc << false << 0.0 << "";
        QTest::addRow("letters refused") << "abc" << utc << false << 0.0 << "";
    }

    void paiementEditBody()
    {
        QFETCH(QString, amount);
        QFETCH(QDateTime, date);
        QFETCH(bool, sent);
        QFETCH(double, montant);
        QFETCH(QString, datePaiement);
        // The method is passed on without being checked against the known codes, so correcting the
        // amount of a payment with an unknown method doesn't change that method.
        const std::optional<QVariantMap> body = FinanceRules::paiementEditBody(amount, s("crypto"), date, s(""));
        QCOMPARE(body.has_value(), sent);
        // A refused amount leaves no body, and reading through the empty optional below would be
        // undefined.
        if (!sent)
            return;
        // QVariantMap sorts its keys, so the expected names stand in alphabetical order whatever
        // order they were inserted in. Comparing the whole list also shows that nothing else is
        // sent.
        QCOMPARE(body->keys(), (QStringList{s("datePaiement"), s("methodePaiement"), s("montant"), s("notes")}));
        QCOMPARE(body->value(s("montant")).toDouble(), montant);
        QCOMPARE(body->value(s("datePaiement")).toString(), datePaiement);
        QCOMPARE(body->value(s("methodePaiement")).toString(), s("crypto"));
        // Together with the key list above, this shows that empty notes are sent as an empty text
        // and not left out; leaving them out would not tell the server to clear them.
        QCOMPARE(body->value(s("notes")).toString(), s(""));
    }

    void invoiceCard_data()
    {
        QTest::addColumn<QByteArray>("invoice");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("company");
        QTest::addColumn<QString>("vehicle");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("hasRental");

        // The date is turned round to day, month, year, and the text total "1200" gets its two
        // decimals.
        QTest::addRow("numbered company") << QByteArray(R"({"id": 3, "numeroFacture": "FAC-2025-001", "typeClient": "societe", "nomClient": "Atlas SARL", "vehiculeInfo": "Dacia Logan", "dateFacture": "2025-02-10T09:00:00", "totalTtc": "1200", "location": "/api/locations/9"})")
                                          << "Atlas SARL" << "SOCIÉTÉ" << true << "Dacia Logan" << "Facture FAC-2025-001"
                                          << "10/02/2025" << "1200.00 DH" << true;
        // "Entreprise" and "societe" lead to the same tag. Totals are rounded, not cut: 99.999
        // becomes 100.00. Without a number of its own, the invoice is named after its id.
        QTest::addRow("Entreprise counts as a company") << QByteArray(R"({"id": 4, "typeClient": "Entreprise", "nomClient": "Beta", "totalTtc": 99.999})")
                                                        << "Beta" << "SOCIÉTÉ" << true << "Véhicule non spécifié"
                                                        << "Facture #4" << "-" << "100.00 DH" << false;
        // Apart from its id and type this record is empty, so each text here shows its fallback,
        // down to the dash for the date.
        QTest::addRow("no number, person, fallbacks") << QByteArray(R"({"id": 7, "typeClient": "individu"})")
                                                      << "Client Inconnu" << "PARTICULIER" << false << "Véhicule non spécifié"
                                                      << "Facture #7" << "-" << "0.00 DH" << false;
    }

    void invoiceCard()
    {
        QFETCH(QByteArray, invoice);
        QFETCH(QString, client);
        QFETCH(QString, tag);
        QFETCH(bool, company);
        QFETCH(QString, vehicle);
        QFETCH(QString, number);
        QFETCH(QString, date);
        QFETCH(QString, total);
        QFETCH(bool, hasRental);
        const QVariantMap card = FinanceRules::invoiceCard(Facture::fromJson(QJsonDocument::fromJson(invoice).object()));
        QCOMPARE(card.value(s("client")).toString(), client);
        QCOMPARE(card.value(s("tag")).toString(), tag);
        QCOMPARE(card.value(s("isCompany")).toBool(), company);
        QCOMPARE(card.value(s("vehicle")).toString(), vehicle);
        QCOMPARE(card.value(s("number")).toString(), number);
        QCOMPARE(card.value(s("date")).toString(), date);
        QCOMPARE(card.value(s("total")).toString(), total);
        // The tax line is the same in all the rows, including the one without a total.
        QCOMPARE(card.value(s("tax")).toString(), s("TVA incluse (20.0%)"));
        // A null id is how the card says that the invoice has no rental.
        QCOMPARE(!card.value(s("rentalId")).isNull(), hasRental);
    }

    // Four answers are kept apart here: whether the rental is listed, whether its deposit is still
    // to be returned, whether the card is flagged, and which status the dialog starts on. They
    // come from different fields, so the rows combine them in ways that look odd at first.
    void depositFilterAndFlags_data()
    {
        QTest::addColumn<QByteArray>("rental");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("toReturn");
        QTest::addColumn<bool>("flagged");
        QTest::addColumn<QString>("dialogStatus");

        // An amount of 0 without a type is no deposit, so the rental isn't listed. The other two
        // rules don't ask that: a finished rental with no deposit status counts as to be returned,
        // and is flagged.
        QTest::addRow("no amount, no type") << QByteArray(R"({"id": 1, "montantCaution": 0, "statut": "Terminé"})") << false << true << true << "Retenu";
        // An empty type counts like a missing one.
        QTest::addRow("empty type, no amount") << QByteArray(R"({"id": 1, "typeCaution": "", "statut": "Actif"})") << false << false << false << "Retenu";
        QTest::addRow("amount only") << QByteArray(R"({"id": 1, "montantCaution": "5000", "statut": "Actif"})") << true << false << false << "Retenu";
        // "Aucune garantie" is a type, which is enough to be listed and to count as to be
        // returned. It does keep the card from being flagged, which sets this row apart from the
        // bank guarantee below.
        QTest::addRow("no guarantee, finished") << QByteArray(R"({"id": 1, "typeCaution": "Aucune garantie", "statut": "Terminé"})") << true << true << false << "Retenu";
        QTest::addRow("finished, no status") << QByteArray(R"({"id": 1, "typeCaution": "Garantie bancaire", "statut": "Terminé"})") << true << true << true << "Retenu";
        // Both words are compared without regard to case, accented letters included: "TERMINÉ" is
        // finished and "RETENU" is retained.
        QTest::addRow("finished, RETENU") << QByteArray(R"({"id": 1, "montantCaution": 10, "statut": "TERMINÉ", "statutCaution": "RETENU"})") << true << true << true << "Retenu";
        QTest::addRow("finished, Restitué") << QByteArray(R"({"id": 1, "montantCaution": 10, "statut": "Terminé", "statutCaution": "Restitué"})") << true << false << false << "Restitué";
        QTest::addRow("finished, Confisqué") << QByteArray(R"({"id": 1, "montantCaution": 10, "statut": "Terminé", "statutCaution": "Confisqué"})") << true << false << false << "Confisqué";
        // "Restituée" isn't among the dialog's choices, so the dialog starts on "Retenu". The
        // deposit still doesn't count as to be returned, because the stored word is neither
        // missing nor "Retenu".
        QTest::addRow("finished, Restituée") << QByteArray(R"({"id": 1, "montantCaution": 10, "statut": "Terminé", "statutCaution": "Restituée"})") << true << false << false << "Retenu";
        QTest::addRow("finished, Déposée") << QByteArray(R"({"id": 1, "montantCaution": 10, "statut": "Terminé", "statutCaution": "Déposée"})") << true << false << false << "Retenu";
        // A retained deposit only becomes due once the rental is finished.
        QTest::addRow("active, Retenu") << QByteArray(R"({"id": 1, "montantCaution": 10, "statut": "Actif", "statutCaution": "Retenu"})") << true << false << false << "Retenu";
    }

    void depositFilterAndFlags()
    {
        QFETCH(QByteArray, rental);
        QFETCH(bool, listed);
        QFETCH(bool, toReturn);
        QFETCH(bool, flagged);
        QFETCH(QString, dialogStatus);
        const Location record = Location::fromJson(QJsonDocument::fromJson(rental).object());
        QCOMPARE(FinanceRules::holdsDeposit(record), listed);
        // With neither a search nor a type, the filter must give the same answer as
        // holdsDeposit(), so the list and the rule can't drift apart.
        QCOMPARE(FinanceRules::depositShown(record, FinanceRules::searchHaystack(record), {}, {}), listed);
        QCOMPARE(FinanceRules::depositToReturn(record), toReturn);
        QCOMPARE(FinanceRules::depositFlagged(record), flagged);
        const QVariantMap card = FinanceRules::depositCard(record);
        QCOMPARE(card.value(s("flagged")).toBool(), flagged);
        QCOMPARE(card.value(s("dialogStatus")).toString(), dialogStatus);
        // Stored words are shown as stored, never mapped.
        const QString stored = record.statutCaution().value_or(QString());
        QCOMPARE(card.value(s("status")).toString(), s("Statut: ") + (stored.isEmpty() ? s("Inconnu") : stored));
    }

    void depositSearchAndType_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QList<int>>("shown");

        // The id is searched as text, so "12" is found in 12, 112 and 120 alike.
        QTest::addRow("id part") << "12" << "" << QList<int>{12, 112, 120};
        QTest::addRow("client any case") << "BENALI" << "" << QList<int>{12};
        QTest::addRow("car name") << "logan" << "" << QList<int>{12, 120};
        // Rental 120 has a type too, but another one, and is left out.
        QTest::addRow("type only") << "" << "Garantie bancaire" << QList<int>{12, 112};
        QTest::addRow("search and type") << "12" << "Garantie bancaire" << QList<int>{12, 112};
        // The search ignores case, the type doesn't: in small letters it fits no stored type.
        QTest::addRow("type exactly") << "" << "garantie bancaire" << QList<int>{};
        QTest::addRow("no guarantee chip") << "" << "Aucune garantie" << QList<int>{120};
        QTest::addRow("no match") << "zz" << "" << QList<int>{};
    }

    void depositSearchAndType()
    {
        QFETCH(QString, search);
        QFETCH(QString, type);
        QFETCH(QList<int>, shown);
        // Rental 7 has "12" in its client's name but no deposit, so it shows that a search hit
        // alone doesn't list a rental. Rental 8 has a deposit but fits none of the searches or
        // types in the table.
        const QList<QByteArray> rentals{
            R"({"id": 12, "montantCaution": 10, "typeCaution": "Garantie bancaire", "client": {"id": 1, "nom": "Ali Benali"}, "voiture": {"id": 1, "marque": "Dacia", "modele": "Logan"}})",
            R"({"id": 112, "montantCaution": 10, "typeCaution": "Garantie bancaire", "client": {"id": 2, "nom": "Sara"}})",
            R"({"id": 120, "typeCaution": "Aucune garantie", "voiture": {"id": 1, "marque": "Dacia", "modele": "Logan"}})",
            R"({"id": 7, "montantCaution": 0, "client": {"id": 3, "nom": "Ali 12"}})",
            R"({"id": 8, "montantCaution": 5, "typeCaution": "Garantie en espèces"})",
        };
        QList<int> found;
        for (const QByteArray &text : rentals) {
            const Location record = Location::fromJson(QJsonDocument::fromJson(text).object());
            // The search is lowered before it is passed in, so "BENALI" arrives as "benali". The
            // type goes in unchanged because it is compared exactly.
            if (FinanceRules::depositShown(record, FinanceRules::searchHaystack(record), search.toLower(), type))
                found.append(*record.id());
        }
        // The order counts too: the rentals found keep the order they have in the list.
        QCOMPARE(found, shown);
    }

    void extrasCard()
    {
        const Location with = Location::fromJson(json(R"({"id": 5, "fraisSupplementaires": "250.5", "client": {"id": 1, "nom": "Ali"}})"));
        QVERIFY(FinanceRules::hasExtraFees(with));
        const QVariantMap card = FinanceRules::extraCard(with);
        QCOMPARE(card.value(s("contract")).toString(), s("Contrat #5"));
        // The title brings its own separator in front of the client's name; the contract is a text
        // of its own.
        QCOMPARE(card.value(s("title")).toString(), s(" - Ali"));
        QCOMPARE(card.value(s("fees")).toString(), s("Frais supplémentaires générés: 250.50 DH"));
        // Zero, missing and negative fees are no extras. The last case is sent as text, so the
        // sign has to be seen after the conversion to a number.
        QVERIFY(!FinanceRules::hasExtraFees(Location::fromJson(json(R"({"id": 6, "fraisSupplementaires": 0})"))));
        QVERIFY(!FinanceRules::hasExtraFees(Location::fromJson(json(R"({"id": 7})"))));
        QVERIFY(!FinanceRules::hasExtraFees(Location::fromJson(json(R"({"id": 8, "fraisSupplementaires": "-20"})"))));
    }

    void tabIndexArgument_data()
    {
        QTest::addColumn<QVariant>("arguments");
        QTest::addColumn<int>("tab");

        // An expected -1 means that no tab was given; the tabs run from 0 to 3.
        QTest::addRow("integer 1") << QVariant(QVariantMap{{s("tab_index"), 1}}) << 1;
        // A number may arrive as a double; it is accepted when it has no fraction, so 3.0 is tab 3
        // but 1.5 is refused rather than rounded.
        QTest::addRow("whole double 3") << QVariant(QVariantMap{{s("tab_index"), 3.0}}) << 3;
        QTest::addRow("zero") << QVariant(QVariantMap{{s("tab_index"), 0}}) << 0;
        QTest::addRow("four") << QVariant(QVariantMap{{s("tab_index"), 4}}) << -1;
        QTest::addRow("negative") << QVariant(QVariantMap{{s("tab_index"), -1}}) << -1;
        QTest::addRow("fraction") << QVariant(QVariantMap{{s("tab_index"), 1.5}}) << -1;
        // QVariant would convert both this text and the boolean below to 1. Expecting -1 for them
        // means that the type of the value is checked before it is read as a number.
        QTest::addRow("text") << QVariant(QVariantMap{{s("tab_index"), s("1")}}) << -1;
        QTest::addRow("boolean") << QVariant(QVariantMap{{s("tab_index"), true}}) << -1;
        // Other arguments may come without a tab, and they must not select one.
        QTest::addRow("absent") << QVariant(QVariantMap{{s("filter_debt"), true}}) << -1;
        QTest::addRow("no arguments") << QVariant() << -1;
    }

    void tabIndexArgument()
    {
        QFETCH(QVariant, arguments);
        QFETCH(int, tab);
        // An absent result becomes -1 here, so one integer column can hold both the tabs and the
        // refusals.
        QCOMPARE(FinanceRules::tabIndexFromArguments(arguments).value_or(-1), tab);
    }
};

// The rules only turn records into values, so no window or GUI application is needed.
QTEST_GUILESS_MAIN(TestFinanceRules)
#include "tst_finance_rules.moc"
