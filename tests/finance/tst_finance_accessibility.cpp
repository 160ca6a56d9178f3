// The finance cards as a screen reader reads them: through the QAccessible interfaces of the
// real page, every amount, name, date and status of a card, then its actions.

#include "accessible_tree.h"
#include "finance_page_fixture.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Pulls in the statically linked QML module, whose types would otherwise not be registered when
// the finance page loads.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

// The literals hold accents and an emoji, so they are decoded as UTF-8; reading them as Latin-1
// would garble them and break the comparisons.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

/// A read text without the direction marks the views put around numbers.
QString plain(QString text)
{
    // Left-to-right and right-to-left marks, the two embeddings and the character that ends them.
    // Other direction characters, such as isolates, stay in and would make an exact comparison
    // fail.
    for (const QChar mark : {QChar(0x200E), QChar(0x200F), QChar(0x202A), QChar(0x202B), QChar(0x202C)})
        text.remove(mark);
    return text;
}

} // namespace

class TestFinanceAccessibility : public QObject
{
    Q_OBJECT

private:
    FinancePageFixture _fx;

    /// The shown card whose accessible texts include `key`; its spoken texts, or none.
    QStringList readCard(const QString &prefix, const QString &key) const
    {
        // Rows are tried by object name, from 0 to 11. A row that is not shown is skipped instead
        // of ending the search, and a card beyond row 11 is not found.
        for (int row = 0; row < 12; ++row) {
            QQuickItem *card = _fx.shown(prefix + QString::number(row));
            if (!card)
                continue;
            QStringList words = AccessibleTree::spoken(AccessibleTree::of(card));
            // Cleaned before the lookup, because `contains` compares whole strings: one invisible
            // mark in a text would hide the card.
            for (QString &word : words)
                word = plain(word);
            if (words.contains(key))
                return words;
        }
        return {};
    }

private slots:
    // Runs once, before any page is opened, so accessibility is already on when the cards are
    // built.
    void initTestCase() { AccessibleTree::activate(); }

    // The test starts the fixture itself; stopping it here also covers runs where a failed check
    // leaves the test early.
    void cleanup() { _fx.stop(); }

    // One row per tab, numbered 0 to 3. `{rental}` and `{payment}` stand for ids known only after
    // seeding and are filled in by the test. The texts are the displayed forms of the seeded
    // values: `cheque` is read as `Chèque`, and `2025-03-04T10:15:00` as `04/03/2025 10:15`.
    void cardsAreReadInFull_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("expected"); // in reading order; the first one finds the card
        QTest::addRow("receipt") << 0 << "receiptCard_"
                                 << QStringList{s("Contrat #{rental}"), s("150.00 DH"), s("Ali Benali"),
                                                s("Dacia Logan (12345-A-6)"), s("04/03/2025 10:15"), s("Chèque"),
                                                s("Reçu #{payment}"), s("Reste à payer"), s("Voir le contrat"),
                                                s("Modifier le reçu"), s("Annuler le reçu")};
        QTest::addRow("invoice") << 1 << "invoiceCard_"
                                 << QStringList{s("Atlas SARL"), s("SOCIÉTÉ"), s("Dacia Logan"), s("Facture FAC-2025-001"),
                                                s("10/02/2025"), s("1200.00 DH"), s("TVA incluse (20.0%)"), s("Imprimer"),
                                                s("Voir le contrat"), s("Modifier"), s("Supprimer")};
        QTest::addRow("deposit") << 2 << "cautionCard_"
                                 << QStringList{s("Contrat #{rental}"), s("⚠️ À restituer!"),
                                                s("Dacia Logan (12345-A-6) - Ali Benali"), s("Type: Garantie bancaire"),
                                                s("5000.00 DH"), s("Statut: Inconnu"), s("Voir le contrat"),
                                                s("Gérer la Caution")};
        QTest::addRow("extra fees") << 3 << "extraCard_"
                                    << QStringList{s("Contrat #{rental}"), s("Dacia Logan (12345-A-6) - Ali Benali"),
                                                   s("Frais supplémentaires générés: 120.50 DH"),
                                                   s("Ajouté à la clôture du contrat."), s("Voir le contrat")};
    }
    void cardsAreReadInFull()
    {
        QFETCH(int, tab);
        QFETCH(QString, prefix);
        QFETCH(QStringList, expected);
        QVERIFY(_fx.start());
        // The same records are seeded for every row, so one set feeds all four tabs. Order
        // matters: the rental needs the ids of the client and the car, and the payment and invoice
        // refer to the rental by its `/api/locations/` path.
        const qint64 car = _fx.car("Dacia", "Logan", "12345-A-6");
        const qint64 client = _fx.client("Ali Benali");
        const qint64 rental = _fx.rental(client, car, {{s("statut"), s("Terminé")}, {s("montantCaution"), s("5000.00")},
                                                       {s("typeCaution"), s("Garantie bancaire")},
                                                       {s("fraisSupplementaires"), s("120.50")}});
        const qint64 payment = _fx.seed(s("paiements"), {{s("location"), QStringLiteral("/api/locations/%1").arg(rental)},
                                                         {s("montant"), s("150.00")}, {s("methodePaiement"), s("cheque")},
                                                         {s("datePaiement"), s("2025-03-04T10:15:00")},
                                                         {s("notes"), s("Reste à payer")}});
        _fx.seed(s("factures"), {{s("numeroFacture"), s("FAC-2025-001")}, {s("typeClient"), s("Entreprise")},
                                 {s("nomClient"), s("Atlas SARL")}, {s("vehiculeInfo"), s("Dacia Logan")},
                                 {s("dateFacture"), s("2025-02-10T09:00:00")}, {s("totalTtc"), s("1200.00")},
                                 {s("location"), QStringLiteral("/api/locations/%1").arg(rental)}});
        // With a rental id of 5, `Contrat #{rental}` becomes `Contrat #5`. This must come before
        // the card search, which uses the first expected text as its key.
        for (QString &text : expected)
            text.replace(s("{rental}"), QString::number(rental)).replace(s("{payment}"), QString::number(payment));

        QVERIFY(_fx.openFinance());
        // The page is expected to open on tab 0, so only the others are selected.
        if (tab != 0)
            QVERIFY(_fx.selectTab(tab));
        QStringList read;
        // Polls for up to 10 seconds while the cards load, keeping the last reading in `read`. The
        // result of the wait is not used; the next check reports a timeout and names the text that
        // was sought.
        QTest::qWaitFor([&] { return !(read = readCard(prefix, expected.first())).isEmpty(); }, 10000);
        QVERIFY2(!read.isEmpty(), qPrintable(s("no card read \"%1\"").arg(expected.first())));

        // Each expected text, in order, among what is read.
        qsizetype at = 0;
        for (const QString &text : expected) {
            const qsizetype found = read.indexOf(text, at);
            QVERIFY2(found >= 0, qPrintable(s("\"%1\" not read after position %2; read: %3").arg(text).arg(at).arg(read.join(s(" | ")))));
            // The next search starts after this match, which enforces the order and makes a
            // repeated text need a second occurrence. Other texts may lie between: matches at 0
            // and then 2 are accepted, and the search goes on from 3.
            at = found + 1;
        }
    }
};

// Supplies `main`; the moc include below belongs to the `Q_OBJECT` class declared in this source
// file.
QTEST_MAIN(TestFinanceAccessibility)
#include "tst_finance_accessibility.moc"
