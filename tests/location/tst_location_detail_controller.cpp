/*
 * Checks the controller of the rental detail page against a stub server that holds the data and
 * records the requests made to it. A test seeds a rental with its payments, extensions, reports or
 * invoice, opens the page through the shared fixture to get the controller, then calls it and
 * compares its state, the requests, the toasts and the current route. Seeding comes before opening
 * because the lists are read during the load; data seeded later shows up only after a reload.
 * Recorded requests are often cleared after opening, so that counts cover the operation alone.
 * Operations finish through the event loop, hence the QTRY macros.
 */
#include "detail_fixture.h"

#include "core/utils/iso_date.h"
#include "test_waits.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <limits>

// A statically linked QML module is only registered if something refers to its plugin class. This
// macro makes that reference, so the types of the module can be found at run time.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

using Kind = ToastService::Kind;

// Wraps members in the Hydra collection shape of a list answer. The total equals the number of
// members and there is no next link, so the answer stands for a complete, single page.
QJsonObject collection(const QJsonArray &members)
{
    return {{QStringLiteral("hydra:member"), members}, {QStringLiteral("hydra:totalItems"), members.size()}};
}

QString paymentsPath()
{
    return QStringLiteral("/api/paiements");
}

} // namespace

// Qt Test runs each private slot as a test, apart from the reserved names: init and cleanup
// surround each run, and a slot ending in _data supplies the rows for the slot of the same name. A
// new helper must therefore stay out of the slots section, as closableRental does, or it would be
// run as a test.
class TestLocationDetailController : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests, and started and stopped again around each data row. Some tests rely on
    // that fresh start: extendRefusals expects no toast at all, so none may be left from an
    // earlier row.
    DetailFixture _fx;

    /// A returned, invoiced rental with no deposit whose settlement leaves `solde`
    /// (10 days at 200 = 2000 due; paid 2000 - solde).
    qint64 closableRental(double solde, const QJsonObject &extra = {})
    {
        const qint64 id = _fx.seedRental(extra);
        _fx.seedPayment(id, 2000.0 - solde);
        // Closing also asks for return photos and an invoice. With both seeded here and no deposit
        // held, the balance is the only condition left to decide, which is what closeAccount
        // varies.
        _fx.seedReport(id, QStringLiteral("retour"), {QStringLiteral("/uploads/r1.jpg")});
        _fx.seedInvoice(id);
        return id;
    }

    // Gives the PATCH requests sent to the rental itself, not those to its car or reports. After a
    // clearRequests, an empty list means that the operation under test left the rental unwritten.
    QList<StubRequest> rentalPatches(qint64 id) { return _fx.requestsTo(DetailFixture::ref(id), QStringLiteral("PATCH")); }

private slots:
    // A fixture that fails to start fails the test here, and Qt Test then skips the test body for
    // that row.
    void init() { QVERIFY(_fx.start()); }
    void cleanup() { _fx.stop(); }

    // Settlement and rules ----------------------------------------------------------------------

    void settlement_data()
    {
        QTest::addColumn<QJsonObject>("rental");
        QTest::addColumn<QJsonArray>("payments");
        // [days, price] pairs; a lone pair is wrapped in a QJsonValue, since a braced list of one array
        // copies that array under the language's rules (clang follows them, GCC does not).
        QTest::addColumn<QJsonArray>("extensions");
        QTest::addColumn<QList<double>>("expected"); // loyerBase, prolongations, extras, remise, totalFinal, dejaPaye, solde

        // The extension days are taken out of the 10 days before the base rent is counted: (10 -
        // 3) * 200 = 1400, and 3 * 250 = 750 for the extension. The total is 1400 + 750 + 100 - 50
        // = 2200, and 2200 - 1000 leaves 1200.
        QTest::addRow("10 days at 200, 3 extension days at 250, fees 100, discount 50, paid 1000")
            << QJsonObject{{QStringLiteral("fraisSupplementaires"), QStringLiteral("100.00")},
                           {QStringLiteral("remise"), QStringLiteral("50.00")}}
            << QJsonArray{600, 400} << QJsonArray{QJsonValue(QJsonArray{3, 250})}
            << QList<double>{1400, 750, 100, 50, 2200, 1000, 1200};
        // Rent and extensions drop to 0 once the rental is cancelled, even with an extension on
        // record. Only the 300 fee is due, so 500 paid gives 300 - 500 = -200, money owed to the
        // client. The capitals show that the status is compared without regard to case here.
        QTest::addRow("cancelled in capitals: the fee is the whole amount")
            << QJsonObject{{QStringLiteral("statut"), QStringLiteral("ANNULÉE")},
                           {QStringLiteral("fraisSupplementaires"), QStringLiteral("300.00")}}
            << QJsonArray{500} << QJsonArray{QJsonValue(QJsonArray{3, 250})} << QList<double>{0, 0, 300, 0, 300, 500, -200};
        // 8 + 5 = 13 extension days exceed the 10 of the rental. The base days stop at 0 instead
        // of becoming -3, which would take 600 off the total; the extensions still count 800 + 500
        // = 1300.
        QTest::addRow("extension days beyond the rental's: no negative rent")
            << QJsonObject{} << QJsonArray{} << QJsonArray{QJsonArray{8, 100}, QJsonArray{5, 100}}
            << QList<double>{0, 1300, 0, 0, 1300, 0, 1300};
        // The texts must be added as numbers: 500.00 + 250.50 = 750.5 paid. The extension's days
        // and price are texts too, giving (10 - 2) * 200 = 1600 of base rent and 2 * 150 = 300.
        QTest::addRow("amounts sent as decimal texts count as numbers")
            << QJsonObject{} << QJsonArray{QStringLiteral("500.00"), QStringLiteral("250.50")}
            << QJsonArray{QJsonValue(QJsonArray{QStringLiteral("2"), QStringLiteral("150.00")})}
            << QList<double>{1600, 300, 0, 0, 1900, 750.5, 1149.5};
    }

    // Seeds the row's rental, lets the controller compute the summary from what it loaded, and
    // compares names and amounts separately, so that a failure tells a renamed or moved entry from
    // a wrong sum.
    void settlement()
    {
        QFETCH(QJsonObject, rental);
        QFETCH(QJsonArray, payments);
        QFETCH(QJsonArray, extensions);
        QFETCH(QList<double>, expected);
        const qint64 id = _fx.seedRental(rental);
        // The amount is handed over as a JSON value, not as a double, so that the rows with
        // decimal texts reach the controller as texts.
        for (const QJsonValue &amount : payments)
            _fx.seedPayment(id, amount);
        // Gives each extension its own creation date, the 11th then the 12th, so their order is
        // well defined.
        int day = 11;
        for (const QJsonValue &extension : extensions) {
            const QJsonArray pair = extension.toArray();
            _fx.seedExtension(id, pair.at(0), pair.at(1), QStringLiteral("2025-01-%1T10:00:00Z").arg(day++));
        }
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        QCOMPARE(c->paiementList().size(), payments.size());
        const std::optional<SettlementSummary> s = c->settlementSummary();
        QVERIFY(s);
        QList<double> got;
        QStringList keys;
        // The order of the entries is part of what is checked: the expected amounts of the data
        // rows are listed by position.
        for (const auto &[key, value] : s->entries()) {
            keys << key;
            got << value;
        }
        QCOMPARE(keys, (QStringList{"loyerBase", "prolongations", "extras", "remise", "totalFinal", "dejaPaye", "solde"}));
        QCOMPARE(got, expected);
    }

    // A controller without a rental must answer every getter used here without crashing. Balance
    // and deposit count as settled when there is nothing to settle, so these two alone must not
    // allow closing: canCloseContract stays false, as no car has been returned.
    void beforeTheFirstLoad()
    {
        LocationDetailController c;
        QVERIFY(c.isLoading());
        QVERIFY(!c.settlementSummary());
        QVERIFY(c.settlementSummaryMap().isEmpty());
        QVERIFY(c.isBalanceZero());
        QVERIFY(c.isGuaranteeHandled());
        QVERIFY(!c.isCarReturned());
        QVERIFY(!c.canCloseContract());
        QVERIFY(!c.canSwap());
    }

    void gates_data()
    {
        QTest::addColumn<QJsonObject>("rental");
        QTest::addColumn<bool>("balanceZero");
        QTest::addColumn<bool>("guaranteeHandled");
        QTest::addColumn<bool>("returned");
        QTest::addColumn<bool>("swap");
        // A daily price of 0 removes the rent, so the balance is just the amount given: a fee
        // makes it positive and a discount makes it negative. owed("remise", 0.1) gives -0.1.
        const auto owed = [](const char *key, double amount) {
            return QJsonObject{{QStringLiteral("prixJournalier"), 0}, {QLatin1String(key), amount}};
        };
        // The balance counts as zero strictly below 0.1 in absolute value. The four rows stand on
        // both sides of that limit for each sign: 0.099 passes and 0.1 does not.
        QTest::addRow("solde 0.099 is zero") << owed("fraisSupplementaires", 0.099) << true << true << false << true;
        QTest::addRow("solde -0.099 is zero") << owed("remise", 0.099) << true << true << false << true;
        QTest::addRow("solde 0.1 is not") << owed("fraisSupplementaires", 0.1) << false << true << false << true;
        QTest::addRow("solde -0.1 is not") << owed("remise", 0.1) << false << true << false << true;
        // The rent is 0 here as well, so the balance stays at zero and only the deposit gate
        // changes between these rows.
        const auto deposit = [](const QString &statut, double amount) {
            return QJsonObject{{QStringLiteral("prixJournalier"), 0},
                               {QStringLiteral("statutCaution"), statut},
                               {QStringLiteral("montantCaution"), amount}};
        };
        QTest::addRow("Restituée") << deposit(QStringLiteral("Restituée"), 3000) << true << true << false << true;
        QTest::addRow("Encaissée") << deposit(QStringLiteral("Encaissée"), 3000) << true << true << false << true;
        // The status must match exactly, accent, ending and case included. This differs from the
        // cancelled status in the settlement, which is accepted in capitals.
        QTest::addRow("Restitué is not handled") << deposit(QStringLiteral("Restitué"), 3000) << true << false << false
                                                 << true;
        QTest::addRow("restituée in lower case is not") << deposit(QStringLiteral("restituée"), 3000) << true << false
                                                        << false << true;
        QTest::addRow("no deposit amount") << deposit(QStringLiteral("En attente"), 0) << true << true << false << true;
        // The two gates read the same field differently. A mileage that is present, even 0, means
        // that the car is back, while the swap is blocked only by a mileage above 0.
        QTest::addRow("return mileage 0: returned, still swappable")
            << QJsonObject{{QStringLiteral("prixJournalier"), 0}, {QStringLiteral("kmRetour"), 0}} << true << true << true
            << true;
        QTest::addRow("return mileage 1: no swap")
            << QJsonObject{{QStringLiteral("prixJournalier"), 0}, {QStringLiteral("kmRetour"), 1}} << true << true << true
            << false;
        // A swap needs an active rental, whatever the mileage says. The car is not returned in
        // this row, so the status alone causes the refusal.
        QTest::addRow("not active: no swap")
            << QJsonObject{{QStringLiteral("prixJournalier"), 0}, {QStringLiteral("statut"), QStringLiteral("En révision")}}
            << true << true << false << false;
    }

    void gates()
    {
        QFETCH(QJsonObject, rental);
        QFETCH(bool, balanceZero);
        QFETCH(bool, guaranteeHandled);
        QFETCH(bool, returned);
        QFETCH(bool, swap);
        LocationDetailController *c = _fx.open(_fx.seedRental(rental));
        QVERIFY(c);
        QCOMPARE(c->isBalanceZero(), balanceZero);
        QCOMPARE(c->isGuaranteeHandled(), guaranteeHandled);
        QCOMPARE(c->isCarReturned(), returned);
        QCOMPARE(c->canSwap(), swap);
    }

    // Payments are filtered again on the client by their link to the rental. The link is accepted
    // as a path or as an object with an id; a bare number, another rental's path or no link at all
    // excludes the payment.
    void paymentOwnership()
    {
        const qint64 id = _fx.seedRental();
        const QString own = DetailFixture::ref(id);
        // What a careless server could send back for the query: the client keeps its own only.
        const QJsonArray members{
            QJsonObject{{"id", 1}, {"montant", 100}, {"location", own}},
            QJsonObject{{"id", 2}, {"montant", 200}, {"location", QJsonObject{{"id", int(id)}}}},
            QJsonObject{{"id", 3}, {"montant", 400}, {"location", DetailFixture::ref(id + 100)}},
            QJsonObject{{"id", 4}, {"montant", 800}, {"location", int(id)}},
            QJsonObject{{"id", 5}, {"montant", 1600}},
        };
        // The stub answers the payments query with this fixed list, whatever filter the client
        // sends, so the selection can only come from the controller.
        _fx.stub->addFault(StubFault::wrongType(QStringLiteral("GET"), paymentsPath(), collection(members), -1));
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        QList<int> ids;
        for (const QJsonObject &payment : c->paiementList())
            ids << payment.value(QStringLiteral("id")).toInt();
        // The amounts double from one payment to the next, so any wrong selection would also give
        // a different sum. The two kept ones make 100 + 200 = 300.
        QCOMPARE(ids, (QList<int>{1, 2}));
        QCOMPARE(c->settlementSummary()->dejaPaye, 300.0);
    }

    // The sums depend on following the pages to the end. Stopping after the first 30 would give
    // 300 paid instead of 45 * 10 = 450, and 3000 of extensions instead of 35 * 1 * 100 = 3500.
    void everyPageOfPaymentsAndExtensionsCounts()
    {
        // More than one page of each (the server pages by 30).
        const qint64 id = _fx.seedRental();
        for (int i = 0; i < 45; ++i)
            _fx.seedPayment(id, 10);
        // The day is padded to two digits and wraps after 28 to stay a valid January date: i = 27
        // gives 28, and i = 28 gives 01 again.
        for (int i = 0; i < 35; ++i)
            _fx.seedExtension(id, 1, 100, QStringLiteral("2025-01-%1T10:00:00Z").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        // The payment of a second rental must not enter the sums; it would turn 450 into 1449.
        const qint64 other = _fx.seedRental();
        _fx.seedPayment(other, 999);
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        QVERIFY(!c->paiementsLoadFailed());
        QCOMPARE(c->paiementList().size(), 45);
        QCOMPARE(c->prolongationList().size(), 35);
        const SettlementSummary s = *c->settlementSummary();
        QCOMPARE(s.dejaPaye, 450.0);
        QCOMPARE(s.prolongations, 3500.0);
        QVERIFY(_fx.requestsTo(QStringLiteral("/api/paiements"), QStringLiteral("GET")).size() >= 2);
    }

    // A list is taken whole or not at all. When a later page fails, the payments already received
    // are dropped too, and the failure is remembered so that operations depending on them can
    // refuse.
    void aPaymentPageThatFailsLeavesTheListUnread()
    {
        const qint64 id = _fx.seedRental();
        // The first page links a second one, which the server cannot give.
        _fx.stub->addRoute(QStringLiteral("GET"), QStringLiteral("/api/paiements"),
                           [id](const StubRequest &request, StubStore &) {
                               // Only the second page fails. The first one is a normal answer with
                               // a payment that belongs to this rental, so an empty list
                               // afterwards is due to the failure and not to the ownership filter.
                               if (request.queryValue(QStringLiteral("page")) == QLatin1String("2"))
                                   return StubResponse::hydraError(500, QStringLiteral("Internal Server Error"));
                               const QJsonObject payment{{"id", 1}, {"location", DetailFixture::ref(id)}, {"montant", "500.00"}};
                               return StubResponse::json(200, QJsonObject{
                                   {"hydra:member", QJsonArray{payment}},
                                   {"hydra:totalItems", 31},
                                   {"hydra:view", QJsonObject{{"hydra:next", "/api/paiements?page=2"}}}});
                           });
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        // Proves that the next link was followed and that the failing page was asked for once,
        // without a retry.
        QCOMPARE(_fx.requestsTo(QStringLiteral("/api/paiements"), QStringLiteral("GET")).size(), 2);
        // Half a list would read as less paid: nothing is kept and what it decides is refused.
        QVERIFY(c->paiementsLoadFailed());
        QVERIFY(c->paiementList().isEmpty());
        QCOMPARE(c->paymentHistory()->rowCount(), 0);
        // The refund is computed from what was paid, so cancelling on an unread list could pay
        // back a wrong amount. The call returns false instead of starting.
        QVERIFY(!c->requestCancel(QString(), QStringLiteral("0")));
    }

    // Checks how payments become rows: display texts, icon and running total, then how the model
    // refills on a reload.
    void paymentHistoryRows()
    {
        const qint64 id = _fx.seedRental();
        _fx.seed(QStringLiteral("paiements"), {{"location", DetailFixture::ref(id)}, {"montant", "600.00"},
                                               {"methodePaiement", "espece"}, {"datePaiement", "2025-01-02T10:00:00Z"}});
        // Has no date and carries its amount as a number, where its neighbours use texts. The
        // missing date must show as "--" and the row must keep its place between the two dated
        // ones.
        _fx.seed(QStringLiteral("paiements"), {{"location", DetailFixture::ref(id)}, {"montant", 1250.5},
                                               {"methodePaiement", "TPE"}, {"notes", "solde"}});
        // A negative payment is a refund. It lowers the running total and shows its sign before
        // the currency.
        _fx.seed(QStringLiteral("paiements"), {{"location", DetailFixture::ref(id)}, {"montant", "-50.00"},
                                               {"methodePaiement", "virement"}, {"datePaiement", "2025-01-12T09:00:00Z"}});
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        PaymentHistoryModel *model = c->paymentHistory();
        // Stays attached to the model until the end of the test, so it also checks the signals of
        // the reload further down.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model->rowCount(), 3);
        const auto cell = [model](int row, PaymentHistoryModel::Role role) {
            return model->data(model->index(row), role).toString();
        };
        // The last column adds up row by row: 600, then 600 + 1250.5 = 1850.5, then 1850.5 - 50 =
        // 1800.5. That last value is also the overall total.
        const QStringList expected[] = {{"1", "02/01/2025", "Espèces", "money", "", "DH 600.00", "DH 600.00"},
                                        {"2", "--", "Carte", "account_balance_wallet", "solde", "DH 1,250.50", "DH 1,850.50"},
                                        {"3", "12/01/2025", "Virement", "business", "", "-DH 50.00", "DH 1,800.50"}};
        // Walks the roles from RowNumberRole to CumulTextRole by number. The seven texts of a row
        // therefore depend on the order of the enum; a role added or moved between these two
        // changes what is compared.
        for (int row = 0; row < 3; ++row) {
            QStringList got;
            for (int role = PaymentHistoryModel::RowNumberRole; role <= PaymentHistoryModel::CumulTextRole; ++role)
                got << cell(row, PaymentHistoryModel::Role(role));
            QCOMPARE(got, expected[row]);
        }
        QCOMPARE(model->countText(), QStringLiteral("3 versement(s)"));
        QCOMPARE(model->totalText(), QStringLiteral("Total: DH 1,800.50"));
        // A reload refills it in one go.
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        // One reset and no row insertion means that views see a single change. Clearing and then
        // adding rows one at a time would show up in this spy.
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        _fx.seedPayment(id, 100);
        c->refreshData();
        QTRY_COMPARE(model->rowCount(), 4);
        // The counts are read only when the load has ended, so a second reset late in the same
        // reload would be counted too.
        QVERIFY(DetailFixture::settled(c));
        QCOMPARE(resets.count(), 1);
        QCOMPARE(inserted.count(), 0);
    }

    // The day counts 1, 2 and 3 serve as labels. Seeded as 20 January, undated, 12 January, the
    // list must come back as undated, 12, 20: by date, with the missing date before the others.
    void extensionsUndatedFirst()
    {
        const qint64 id = _fx.seedRental();
        _fx.seedExtension(id, 1, 100, QStringLiteral("2025-01-20T10:00:00Z"));
        _fx.seedExtension(id, 2, 100);
        _fx.seedExtension(id, 3, 100, QStringLiteral("2025-01-12T10:00:00Z"));
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        QList<int> days;
        for (const QJsonObject &extension : c->prolongationList())
            days << extension.value(QStringLiteral("nombreJours")).toInt();
        QCOMPARE(days, (QList<int>{2, 3, 1}));
    }

    // Reports are told apart by their type, and the last of several invoices is the one shown.
    void reportsAndLatestInvoice()
    {
        const qint64 id = _fx.seedRental();
        const qint64 departure = _fx.seedReport(id, QStringLiteral("depart"), {"/uploads/d1.jpg", "/uploads/d2.jpg"},
                                                QStringLiteral("rayure"));
        // A departure report archived by a car swap has this type. It must not be mistaken for the
        // current departure report, even though it was added after it.
        _fx.seedReport(id, QStringLiteral("remplacement_depart"), {"/uploads/old.jpg"});
        _fx.seedInvoice(id);
        const qint64 latest = _fx.seedInvoice(id);
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        QCOMPARE(c->departureInspectionId(), std::optional<int>(int(departure)));
        QCOMPARE(c->departurePhotos(), (QStringList{"/uploads/d1.jpg", "/uploads/d2.jpg"}));
        QCOMPARE(c->departureNotes(), QStringLiteral("rayure"));
        // Neither of the two seeded reports is a return report, so the return side must stay empty
        // instead of borrowing the photos of the departure.
        QVERIFY(!c->returnInspectionId());
        QVERIFY(c->returnPhotos().isEmpty());
        QVERIFY(c->facture());
        QCOMPARE(c->facture()->id(), std::optional<int>(int(latest)));
    }

    // Case and outer blanks are ignored; everything inside the phrase counts, including the number
    // of spaces and any punctuation.
    void confirmationPhrase_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addRow("exact") << "wdj ogqrvk" << true;
        QTest::addRow("capitals") << "WDJ OGQRVK" << true;
        QTest::addRow("mixed, spaces around") << "  Wdj OgQrvk \t" << true;
        QTest::addRow("two spaces inside") << "wdj  ogqrvk" << false;
        QTest::addRow("full stop") << "wdj ogqrvk." << false;
        QTest::addRow("empty") << "" << false;
    }

    void confirmationPhrase()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        LocationDetailController *c = _fx.open(_fx.seedRental());
        QVERIFY(c);
        // Starts from a valid text, so a row expected to be false proves that the answer follows
        // each change and does not keep its earlier value.
        c->confirmationController()->setText(QStringLiteral("wdj ogqrvk"));
        QVERIFY(c->isConfirmationValid());
        c->confirmationController()->setText(typed);
        QCOMPARE(c->isConfirmationValid(), valid);
        c->confirmationController()->clear();
        QVERIFY(!c->isConfirmationValid());
    }

    // Operations --------------------------------------------------------------------------------

    void closeAccount_data()
    {
        QTest::addColumn<double>("solde");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QJsonValue>("residue"); // the payment posted, or null for none
        // A leftover below the 0.1 tolerance is posted as a payment when the client owes it, which
        // brings the balance to zero.
        QTest::addRow("0.05 is posted") << 0.05 << true << QJsonValue(0.05);
        // A small overpayment is within the tolerance too, but no negative payment is written for
        // it.
        QTest::addRow("-0.05 posts nothing") << -0.05 << true << QJsonValue();
        QTest::addRow("0 posts nothing") << 0.0 << true << QJsonValue();
        // 12 is far above the tolerance: the account stays open and neither a payment nor a change
        // of the rental is sent.
        QTest::addRow("12 refuses") << 12.0 << false << QJsonValue();
    }

    // Closing posts the small leftover if there is one, ends the rental and frees the car. The
    // refused row leaves early, after checking that nothing was written and that the loading flag
    // is off.
    void closeAccount()
    {
        QFETCH(double, solde);
        QFETCH(bool, closes);
        QFETCH(QJsonValue, residue);
        const qint64 id = closableRental(solde);
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        QSignalSpy closed(c, &LocationDetailController::accountClosed);
        _fx.stub->clearRequests();
        c->requestCloseAccount();
        if (!closes) {
            QTRY_VERIFY(_fx.hasToast(Kind::Error, QStringLiteral("Clôture impossible"),
                                     QStringLiteral("Conditions non remplies :\n- Solde non nul (12.0 DH)")));
            QVERIFY(rentalPatches(id).isEmpty());
            QCOMPARE(closed.count(), 0);
            QVERIFY(!c->isLoading());
            return;
        }
        QTRY_VERIFY(_fx.hasToast(Kind::Success, QStringLiteral("Succès"), QStringLiteral("Le compte a été clôturé ✅")));
        QCOMPARE(closed.count(), 1);
        // value(0) gives a default request if none was sent, so a missing PATCH fails in the
        // comparisons below instead of reading outside the list.
        const QJsonObject patch = DetailFixture::bodyOf(rentalPatches(id).value(0));
        QCOMPARE(patch.value(QStringLiteral("statut")).toString(), QStringLiteral("Terminé"));
        QVERIFY(IsoDate::parse(patch.value(QStringLiteral("dateFinReelle")).toString()));
        // The total written is the amount due, 10 * 200, not the sum of the payments, which is
        // 1999.95 in the first row.
        QCOMPARE(patch.value(QStringLiteral("montantTotal")).toDouble(), 2000.0);
        const QList<StubRequest> posted = _fx.requestsTo(paymentsPath(), QStringLiteral("POST"));
        if (residue.isNull()) {
            QVERIFY(posted.isEmpty());
        } else {
            QCOMPARE(posted.size(), 1);
            const QJsonObject body = DetailFixture::bodyOf(posted.first());
            // The balance comes from 2000 - 1999.95, which is not exactly 0.05 in binary floating
            // point, so the amounts are compared within a small margin.
            QVERIFY(std::abs(body.value(QStringLiteral("montant")).toDouble() - residue.toDouble()) < 1e-9);
            QCOMPARE(body.value(QStringLiteral("methodePaiement")).toString(), QStringLiteral("espece"));
            // An automatic payment has no remark, and the field is left out instead of being sent
            // empty.
            QVERIFY(!body.contains(QStringLiteral("notes")));
        }
        const qint64 car = c->currentRental()->voiture()->id().value();
        // The car is written by a request of its own, which may still be under way when the
        // success toast appears, so its status in the stub's store is waited for.
        QTRY_COMPARE(_fx.stub->item(DetailFixture::tenant(), QStringLiteral("voitures"), car)->value("statut").toString(),
                     QStringLiteral("Disponible"));
    }

    // All unmet conditions are gathered into one message instead of stopping at the first. Their
    // order is fixed: photos, balance, invoice, deposit.
    void closeListsEveryUnmetCondition()
    {
        // Not returned, 12 owed, no invoice, a deposit still held.
        const qint64 id = _fx.seedRental({{QStringLiteral("montantCaution"), 3000},
                                          {QStringLiteral("statutCaution"), QStringLiteral("En attente")}});
        // 2000 - 1988 leaves the 12.0 that the message quotes with one decimal.
        _fx.seedPayment(id, 1988);
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        c->requestCloseAccount();
        QTRY_VERIFY(_fx.hasToast(Kind::Error, QStringLiteral("Clôture impossible"),
                                 QStringLiteral("Conditions non remplies :\n- Photos de retour manquantes\n"
                                                "- Solde non nul (12.0 DH)\n- Facture non générée\n"
                                                "- Caution non restituée/traitée")));
        QVERIFY(rentalPatches(id).isEmpty());
    }

    void cancel_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<bool>("refund");
        QTest::addColumn<QString>("noteEnd");
        // The refund is the fee less what was paid, 100 - 500 = -400, recorded as a negative
        // payment. The blanks around the reason are trimmed before it goes into the note.
        QTest::addRow("fee 100 after 500 paid") << "  Client absent " << "100" << true
                                                << "Raison: Client absent\nRemboursement enregistré : -400.0 DH\n";
        // When the fee equals the amount paid the difference is 0: no payment is posted and the
        // note has no refund line.
        QTest::addRow("fee 500: nothing back") << "Panne" << "500" << false << "Raison: Panne\n";
        // The decimal comma is accepted for this fee, unlike in the cash-in. Had the text counted
        // as 0, the 500 paid would have been refunded; the absence of a refund shows that 650,5
        // was read as more than that.
        QTest::addRow("fee above paid, no reason") << "" << "650,5" << false << "Raison: Non spécifiée\n";
        // A text that is not a number is not refused but counts as a fee of 0, so the whole 500
        // goes back.
        QTest::addRow("fee not a number counts 0") << "" << "abc" << true
                                                   << "Raison: Non spécifiée\nRemboursement enregistré : -500.0 DH\n";
    }

    // Cancelling posts the refund if one is due, then the test looks at the status and the note
    // written to the rental. The one operation serves all rows; the fee alone decides whether a
    // refund is made.
    void cancel()
    {
        QFETCH(QString, reason);
        QFETCH(QString, fee);
        QFETCH(bool, refund);
        QFETCH(QString, noteEnd);
        // An existing note must survive: the cancellation text is appended to it on a new line.
        const qint64 id = _fx.seedRental({{QStringLiteral("notesRetour"), QStringLiteral("Déjà noté")}});
        _fx.seedPayment(id, QStringLiteral("500.00"));
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        _fx.stub->clearRequests();
        QVERIFY(c->requestCancel(reason, fee));
        QTRY_VERIFY(_fx.hasToast(Kind::Success, QStringLiteral("Succès"),
                                 QStringLiteral("Le contrat a été annulé avec succès")));
        const QList<StubRequest> posted = _fx.requestsTo(paymentsPath(), QStringLiteral("POST"));
        QCOMPARE(posted.size(), refund ? 1 : 0);
        if (refund) {
            const QJsonObject body = DetailFixture::bodyOf(posted.first());
            QCOMPARE(body.value(QStringLiteral("montant")).toDouble(), fee == QLatin1String("100") ? -400.0 : -500.0);
            QCOMPARE(body.value(QStringLiteral("notes")).toString(), QStringLiteral("Remboursement suite à l'annulation"));
        }
        const QJsonObject patch = DetailFixture::bodyOf(rentalPatches(id).value(0));
        QCOMPARE(patch.value(QStringLiteral("statut")).toString(), QStringLiteral("Annulée"));
        const QString notes = patch.value(QStringLiteral("notesRetour")).toString();
        // Only the start and the end of the note are compared, since neither fixes what stands
        // between the cancellation mark and the reason.
        QVERIFY2(notes.startsWith(QStringLiteral("Déjà noté\n[ANNULATION] - ")), qPrintable(notes));
        QVERIFY2(notes.endsWith(noteEnd), qPrintable(notes));
        // After the refund the cancelled settlement is square when the fee was kept.
        if (fee == QLatin1String("100"))
            QTRY_VERIFY(std::abs(c->settlementSummary()->solde) < 1e-9);
    }

    // A negative fee is refused straight away, unlike a text that is not a number: the call
    // returns false and the toast is already there without waiting.
    void cancelRefusesANegativeFee()
    {
        const qint64 id = _fx.seedRental();
        _fx.seedPayment(id, 500);
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        _fx.stub->clearRequests();
        QVERIFY(!c->requestCancel(QString(), QStringLiteral("-50")));
        QVERIFY(_fx.hasToast(Kind::Error, QStringLiteral("Erreur"),
                             QStringLiteral("Les frais d'annulation ne peuvent pas être négatifs.")));
        // Runs the pending events once before looking, so that a request started in spite of the
        // refusal has a chance to appear.
        QCoreApplication::processEvents();
        QVERIFY(_fx.stub->requests().isEmpty());
    }

    void extend_data()
    {
        QTest::addColumn<bool>("plannedEnd");
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("message");
        QTest::addRow("3 days, no payment") << true << 0.0 << "Contrat prolongé de 3 jours ";
        QTest::addRow("3 days with 150 cashed") << true << 150.0 << "Contrat prolongé de 3 jours avec paiement de 150.0 DH";
        QTest::addRow("no planned end: starts now") << false << 0.0 << "Contrat prolongé de 3 jours ";
    }

    // An extension starts where the planned end stands, or now if there is none, and lasts whole
    // days. A payment is posted with it only when an amount above 0 was given.
    void extend()
    {
        QFETCH(bool, plannedEnd);
        QFETCH(double, paid);
        QFETCH(QString, message);
        // The null replaces the planned end that a seeded rental otherwise has, 11 January 2025 at
        // 10:00 UTC according to the comparison below.
        const qint64 id = _fx.seedRental(plannedEnd ? QJsonObject{} : QJsonObject{{"dateFinPrevue", QJsonValue::Null}});
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        _fx.stub->clearRequests();
        // One second of slack, so a start sent in whole seconds, without its milliseconds, does
        // not seem to lie before the call.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        QVERIFY(c->requestExtend({{"days", 3}, {"prixParJour", 250.0}, {"montantPaye", paid},
                                  {"methodePaiement", "cheque"}, {"notes", ""}}));
        QTRY_VERIFY(_fx.hasToast(Kind::Success, QStringLiteral("Succès"), message));
        const QList<StubRequest> extensions = _fx.requestsTo(QStringLiteral("/api/prolongations"), QStringLiteral("POST"));
        QCOMPARE(extensions.size(), 1);
        const QJsonObject body = DetailFixture::bodyOf(extensions.first());
        const QDateTime start = IsoDate::parse(body.value("dateDebutProlongation").toString()).value_or(QDateTime());
        const QDateTime end = IsoDate::parse(body.value("dateFinProlongation").toString()).value_or(QDateTime());
        if (plannedEnd)
            QCOMPARE(start.toUTC(), QDateTime(QDate(2025, 1, 11), QTime(10, 0), Qt::UTC));
        else
            QVERIFY(start >= before && start <= QDateTime::currentDateTimeUtc());
        // The length is measured between the two dates sent, 3 * 86400 = 259200 seconds, so it
        // holds for both kinds of start.
        QCOMPARE(start.secsTo(end), 3 * 24 * 3600);
        QCOMPARE(body.value("nombreJours").toInt(), 3);
        QCOMPARE(body.value("prixParJour").toDouble(), 250.0);
        QCOMPARE(body.value("location").toString(), DetailFixture::ref(id));
        const QList<StubRequest> payments = _fx.requestsTo(paymentsPath(), QStringLiteral("POST"));
        QCOMPARE(payments.size(), paid > 0 ? 1 : 0);
        if (paid > 0) {
            const QJsonObject payment = DetailFixture::bodyOf(payments.first());
            QCOMPARE(payment.value("montant").toDouble(), paid);
            QCOMPARE(payment.value("methodePaiement").toString(), QStringLiteral("cheque"));
            // The empty note given in the request is left out of the payment instead of being sent
            // as an empty text.
            QVERIFY(!payment.contains("notes"));
        }
    }

    // The amounts kept on the rental itself must follow the operations, apart from the summary
    // that the controller computes. The test waits on them, as they change only once the rental
    // has been read again.
    void serverFiguresFollowPaymentsAndExtensions()
    {
        const qint64 id = _fx.seedRental({{"montantTotal", "2000.00"}, {"avance", "0.00"}, {"resteAPayer", "2000.00"}});
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        QVERIFY(c->requestExtend({{"days", 2}, {"prixParJour", 250.0}, {"montantPaye", 300.0}}));
        // The extension moves the planned end by its 2 days, from 11 to 13 January, at the same
        // hour.
        QTRY_COMPARE(c->currentRental()->dateFinPrevue(),
                     std::optional<QDateTime>(QDateTime(QDate(2025, 1, 13), QTime(10, 0), Qt::UTC)));
        // 2000 + 2 * 250 = 2500 in total; the 300 paid with the extension becomes the advance,
        // which leaves 2500 - 300 = 2200.
        QTRY_COMPARE(c->currentRental()->montantTotal(), std::optional<double>(2500.0));
        QCOMPARE(c->currentRental()->avance(), std::optional<double>(300.0));
        QCOMPARE(c->currentRental()->resteAPayer(), std::optional<double>(2200.0));
        // A later payment adds to the advance, 300 + 200 = 500, and leaves the total alone, so
        // 2000 remains due.
        QVERIFY(c->requestEncaisser(QStringLiteral("espece"), QString(), QVariant(), QStringLiteral("200")));
        QTRY_COMPARE(c->currentRental()->avance(), std::optional<double>(500.0));
        QCOMPARE(c->currentRental()->resteAPayer(), std::optional<double>(2000.0));
        QVERIFY(DetailFixture::settled(c));
    }

    void extendRefusals_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("message");
        // Days below 1 do nothing and say nothing.
        QTest::addRow("0 days") << 0 << 250.0 << "";
        QTest::addRow("negative days") << -2 << 250.0 << "";
        QTest::addRow("negative price") << 3 << -10.0 << "Le prix par jour ne peut pas être négatif.";
        // Comparisons with NaN are false, so a test for a price below 0 lets it through. It needs
        // a check of its own and has its own message.
        QTest::addRow("price not a number") << 3 << std::numeric_limits<double>::quiet_NaN()
                                            << "Veuillez entrer un montant valide";
    }

    // A refused extension returns false and sends nothing. An empty message in the row means that
    // no toast of any kind may appear.
    void extendRefusals()
    {
        QFETCH(int, days);
        QFETCH(double, price);
        QFETCH(QString, message);
        LocationDetailController *c = _fx.open(_fx.seedRental());
        QVERIFY(c);
        _fx.stub->clearRequests();
        QVERIFY(!c->requestExtend({{"days", days}, {"prixParJour", price}}));
        if (message.isEmpty())
            QVERIFY2(_fx.toasts.isEmpty(), qPrintable(_fx.errorMessages().join(u'\n')));
        else
            QVERIFY(_fx.hasToast(Kind::Error, QStringLiteral("Erreur de prolongation"), message));
        QCoreApplication::processEvents();
        QVERIFY(_fx.stub->requests().isEmpty());
    }

    // The day count may also arrive as typed text. Only a whole number is taken: 1.5 is refused
    // instead of being rounded or cut to 1.
    void extendTypedDays_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("2") << "2" << true;
        QTest::addRow("1.5") << "1.5" << false;
        QTest::addRow("letters") << "abc" << false;
        QTest::addRow("empty") << "" << false;
    }

    void extendTypedDays()
    {
        QFETCH(QString, days);
        QFETCH(bool, accepted);
        LocationDetailController *c = _fx.open(_fx.seedRental());
        QVERIFY(c);
        _fx.stub->clearRequests();
        QCOMPARE(c->requestExtend({{"days", days}, {"prixParJour", 300.0}}), accepted);
        if (accepted)
            QTRY_COMPARE(_fx.requestsTo(QStringLiteral("/api/prolongations"), QStringLiteral("POST")).size(), 1);
        else
            QVERIFY(_fx.stub->requests().isEmpty());
        // Lets an accepted extension run to its end before cleanup stops the fixture beneath it.
        QVERIFY(DetailFixture::settled(c));
    }

    void swap_data()
    {
        QTest::addColumn<bool>("withReport");
        QTest::addColumn<bool>("archiveFails");
        QTest::addRow("no departure report") << false << false;
        QTest::addRow("report archived") << true << false;
        QTest::addRow("archive fails, swap completes") << true << true;
    }

    // A swap points the rental to the new car with its starting values, writes both cars into the
    // note and archives the departure report, so that a new inspection can be made. The archive is
    // secondary: its failure neither stops the swap nor shows an error.
    void swap()
    {
        QFETCH(bool, withReport);
        QFETCH(bool, archiveFails);
        const qint64 id = _fx.seedRental({{QStringLiteral("notesRetour"), QStringLiteral("n0")}});
        // 0 stands for no report. It is also used in the path below, where no request may match
        // it.
        const qint64 report = withReport ? _fx.seedReport(id, QStringLiteral("depart"), {}, QStringLiteral("ok")) : 0;
        const qint64 newCar = _fx.seedCar({{"marque", "Renault"}, {"modele", "Clio"}, {"matricule", "55-B-1"},
                                           {"statut", "Disponible"}});
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        // Added after opening and limited to PATCH requests on reports, so the load and the change
        // of the rental are not affected.
        if (archiveFails)
            _fx.stub->addFault(StubFault::withStatus(QStringLiteral("PATCH"), QStringLiteral("/api/etat_des_lieux/.*"), 500));
        _fx.stub->clearRequests();
        // Built from the stored item, so the controller receives a car with the id that the server
        // knows; that id has to appear in the path sent for the rental.
        const Voiture car = Voiture::fromJson(*_fx.stub->item(DetailFixture::tenant(), QStringLiteral("voitures"), newCar));
        QSignalSpy replaced(c, &LocationDetailController::vehicleReplaced);
        QVERIFY(c->requestSwap({{"car", QVariant::fromValue(car)}, {"oldKm", 12000}, {"oldFuel", 50}, {"newKm", 3000},
                                {"newFuel", 75}, {"reason", "Panne"},
                                {"date", QDateTime(QDate(2025, 3, 5), QTime(14, 30))}}));
        QTRY_VERIFY(_fx.hasToast(Kind::Success, QStringLiteral("Succès"),
                                 QStringLiteral("Véhicule remplacé. Veuillez effectuer la nouvelle inspection.")));
        QCOMPARE(replaced.count(), 1);
        const QJsonObject patch = DetailFixture::bodyOf(rentalPatches(id).value(0));
        // The departure values now describe the new car, 3000 km and 75 % fuel. Those of the old
        // car, 12000 km and 50 %, are kept in the note text.
        QCOMPARE(patch.value("voiture").toString(), QStringLiteral("/api/voitures/%1").arg(newCar));
        QCOMPARE(patch.value("kmDepart").toInt(), 3000);
        QCOMPARE(patch.value("carburantDepart").toInt(), 75);
        QCOMPARE(patch.value("notesRetour").toString(),
                 QStringLiteral("n0\n[REMPLACEMENT VÉHICULE] - 05/03/2025 14:30\nAncien: Dacia Logan (1234-A-5) (KM: 12000, "
                                "Fuel: 50%)\nNouveau: Renault Clio (55-B-1) (Dép: 3000, Fuel: 75%)\nRaison: Panne\n")
                     + QString(35, QLatin1Char('-')) + QStringLiteral("\n"));
        // The request is recorded even when the stub answers it with an error, so one is expected
        // in both rows with a report.
        const QList<StubRequest> archived = _fx.requestsTo(QStringLiteral("/api/etat_des_lieux/%1").arg(report),
                                                           QStringLiteral("PATCH"));
        QCOMPARE(archived.size(), withReport ? 1 : 0);
        if (withReport) {
            // Changing the type takes the report out of the current departure, and the added mark
            // carries the swap's date. The report's own note stays in front.
            const QJsonObject body = DetailFixture::bodyOf(archived.first());
            QCOMPARE(body.value("type").toString(), QStringLiteral("remplacement_depart"));
            QCOMPARE(body.value("notes").toString(), QStringLiteral("ok\n[ARCHIVÉ - REMPLACEMENT - 05/03/2025 14:30]"));
        }
        QVERIFY(_fx.errorMessages().isEmpty());
    }

    // Taking a return back writes the rental and the car, and also tries to delete the return
    // report. If that deletion fails, the operation still ends in success without an error toast.
    void resetReturnWhenTheReportCannotBeDeleted()
    {
        const qint64 id = _fx.seedRental({{"statut", QStringLiteral("En révision")}, {"kmRetour", 15000}, {"remise", 20}});
        const qint64 report = _fx.seedReport(id, QStringLiteral("retour"), {"/uploads/r.jpg"});
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        QCOMPARE(c->returnInspectionId(), std::optional<int>(int(report)));
        _fx.stub->addFault(StubFault::withStatus(QStringLiteral("DELETE"), QStringLiteral("/api/etat_des_lieux/.*"), 500));
        c->requestResetReturn();
        QTRY_VERIFY(_fx.hasToast(Kind::Success, QStringLiteral("Success"),
                                 QStringLiteral("Données de retour réinitialisées avec succès")));
        // The rental becomes active again, which is one of the conditions for a later car swap.
        const QJsonObject patch = DetailFixture::bodyOf(rentalPatches(id).value(0));
        QCOMPARE(patch.value("statut").toString(), QStringLiteral("Actif"));
        // The fields have to be sent as explicit nulls: in a partial update, a field that is left
        // out keeps its stored value.
        for (const char *key : {"dateFinReelle", "kmRetour", "carburantRetour", "notesRetour"})
            QVERIFY2(patch.contains(QLatin1String(key)) && patch.value(QLatin1String(key)).isNull(), key);
        // The discount is set back to 0 and not to null, unlike the return fields.
        QCOMPARE(patch.value("remise").toDouble(), 0.0);
        const qint64 car = c->currentRental()->voiture()->id().value();
        // The car is with the client again, so its status follows. It has a request of its own and
        // may change after the toast, hence the wait.
        QTRY_COMPARE(_fx.stub->item(DetailFixture::tenant(), QStringLiteral("voitures"), car)->value("statut").toString(),
                     QStringLiteral("Louée"));
        QVERIFY(_fx.errorMessages().isEmpty());
    }

    void resetDeparture_data()
    {
        QTest::addColumn<bool>("withReport");
        QTest::addColumn<bool>("deleteFails");
        QTest::addRow("report deleted") << true << false;
        QTest::addRow("report cannot be deleted") << true << true;
        QTest::addRow("no departure report") << false << false;
    }

    // Undoing a departure is narrower than undoing a return: it clears three fields and deletes
    // the departure report, and leaves status, return data and car alone. The rows also cover a
    // failing deletion, which must not turn into an error.
    void resetDeparture()
    {
        QFETCH(bool, withReport);
        QFETCH(bool, deleteFails);
        const qint64 id = _fx.seedRental({{"statut", QStringLiteral("Actif")},
                                          {"dateDebutReelle", "2025-01-01T10:30:00Z"},
                                          {"kmDepart", 12000},
                                          {"carburantDepart", 80},
                                          {"kmRetour", 12500}});
        const qint64 report = withReport ? _fx.seedReport(id, QStringLiteral("depart"), {"/uploads/d.jpg"}, "RAS") : 0;
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        QCOMPARE(c->departureInspectionId(), withReport ? std::optional<int>(int(report)) : std::nullopt);
        if (deleteFails)
            _fx.stub->addFault(StubFault::withStatus(QStringLiteral("DELETE"), QStringLiteral("/api/etat_des_lieux/.*"), 500));
        // The counters are read before the operation, because opening or earlier work may have
        // moved them; only the difference is compared.
        DataRefreshService *refresh = _fx.refresh();
        const int rentals = refresh->rentalUpdates();
        const int cars = refresh->carUpdates();
        const int dashboard = refresh->dashboardUpdates();
        _fx.stub->clearRequests();
        c->requestResetDeparture();
        QTRY_VERIFY(_fx.hasToast(Kind::Success, QStringLiteral("Success"),
                                 QStringLiteral("Données de départ réinitialisées avec succès")));
        QVERIFY(DetailFixture::settled(c));
        // Only the three departure fields, all null: the status and the return data stay.
        const QList<StubRequest> patches = rentalPatches(id);
        QCOMPARE(patches.size(), 1);
        const QJsonObject patch = DetailFixture::bodyOf(patches.first());
        // A JSON object returns its keys in alphabetical order, so the expected names are listed
        // that way. Comparing the complete list also catches any additional field in the request.
        QCOMPARE(patch.keys(), (QStringList{"carburantDepart", "dateDebutReelle", "kmDepart"}));
        for (const QString &key : patch.keys())
            QVERIFY2(patch.value(key).isNull(), qPrintable(key));
        // Without a report the path ends in 0 and no request may match it. With one, the attempt
        // counts even if the deletion fails.
        QCOMPARE(_fx.requestsTo(QStringLiteral("/api/etat_des_lieux/%1").arg(report), QStringLiteral("DELETE")).size(),
                 withReport ? 1 : 0);
        // No car is touched; only the rentals counter moves.
        const qint64 car = c->currentRental()->voiture()->id().value();
        QVERIFY(_fx.requestsTo(QStringLiteral("/api/voitures/%1").arg(car), QStringLiteral("PATCH")).isEmpty());
        QCOMPARE(refresh->rentalUpdates(), rentals + 1);
        QCOMPARE(refresh->carUpdates(), cars);
        QCOMPARE(refresh->dashboardUpdates(), dashboard);
        QVERIFY(_fx.errorMessages().isEmpty());
        // The reloaded rental has no departure any more, and keeps its status and return.
        QCOMPARE(c->currentRental()->statut(), QStringLiteral("Actif"));
        QVERIFY(!c->currentRental()->kmDepart());
        QVERIFY(!c->currentRental()->dateDebutReelle());
        QCOMPARE(c->currentRental()->kmRetour(), std::optional<int>(12500));
        // A report that could not be deleted is still found by the reload, so its photos remain.
        // In the other two rows there is no report left to show.
        QCOMPARE(c->departurePhotos().isEmpty(), !deleteFails);
    }

    // When the rental itself cannot be written the whole operation fails: an error is shown,
    // loading ends, other pages are not told of a change, and the mileage on display stays as it
    // was.
    void resetDepartureFailureSaysSoAndClearsTheSpinner()
    {
        const qint64 id = _fx.seedRental({{"kmDepart", 12000}});
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        const int rentals = _fx.refresh()->rentalUpdates();
        _fx.stub->addFault(StubFault::withStatus(QStringLiteral("PATCH"), QStringLiteral("/api/locations/.*"), 500));
        c->requestResetDeparture();
        QTRY_VERIFY(!_fx.errorMessages().isEmpty());
        QVERIFY(DetailFixture::settled(c));
        QCOMPARE(_fx.refresh()->rentalUpdates(), rentals);
        QCOMPARE(c->currentRental()->kmDepart(), std::optional<int>(12000));
    }

    void invoiceFormOpensForEditing_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addRow("progress card button") << "invoiceButtonPressed";
        QTest::addRow("create or edit") << "goToCreateOrEditFacture";
        QTest::addRow("invoice item") << "goToEditFactureValue";
    }

    // Three ways into the invoice form must lead to the same route with the same arguments; each
    // row takes one of them.
    void invoiceFormOpensForEditing()
    {
        QFETCH(QString, entry);
        const qint64 id = _fx.seedRental({{"kmRetour", 15000}});
        _fx.seedReport(id, QStringLiteral("retour"), {"/uploads/r.jpg"});
        const qint64 invoiceId = _fx.seedInvoice(id);
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        QCOMPARE(c->facture()->id(), std::optional<int>(int(invoiceId)));
        if (entry == QLatin1String("invoiceButtonPressed"))
            c->invoiceButtonPressed();
        else if (entry == QLatin1String("goToCreateOrEditFacture"))
            c->goToCreateOrEditFacture();
        else
            c->goToEditFactureValue(c->property("facture"));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-facture"));
        const QVariantMap args = Navigator::instance().arguments().toMap();
        // A QVariantMap is sorted by key, so the order of this list does not depend on how the
        // controller fills the map.
        QCOMPARE(QStringList(args.keys()), (QStringList{"facture_id", "location"}));
        QCOMPARE(args.value("facture_id").toInt(), int(invoiceId));
        // The form receives the complete rental and not just its id; the mileage below shows that
        // the loaded fields travel with it.
        QCOMPARE(args.value("location").value<Location>().id(), std::optional<int>(int(id)));
        QCOMPARE(args.value("location").value<Location>().kmRetour(), std::optional<int>(15000));
        // Going there is not an operation: no spinner, nothing written.
        QVERIFY(!c->isLoading());
        QVERIFY(_fx.requestsTo(DetailFixture::ref(id), QStringLiteral("PATCH")).isEmpty());
        // Going back must uncover the detail page again, which means that the form was opened on
        // top of it and did not replace it.
        Navigator::instance().back();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/rental-details"));
    }

    // For a new invoice the facture_id key is absent altogether, not present with a null or 0, so
    // the two cases can be told apart by the key.
    void invoiceFormForANewInvoiceHasNoInvoiceId()
    {
        const qint64 id = _fx.seedRental({{"kmRetour", 15000}});
        _fx.seedReport(id, QStringLiteral("retour"), {"/uploads/r.jpg"});
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        c->invoiceButtonPressed();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-facture"));
        QCOMPARE(QStringList(Navigator::instance().arguments().toMap().keys()), QStringList{"location"});
    }

    // An advance on the rental counts as money received even when the payment list is empty.
    // deleteRental then emits the refusal signal instead of asking for confirmation, and
    // requestDelete makes the same check again.
    void deleteRefusedWithAnAdvance()
    {
        const qint64 id = _fx.seedRental({{"avance", "300.00"}});
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        QVERIFY(c->paiementList().isEmpty());
        QSignalSpy refused(c, &LocationDetailController::cannotDeleteRequested);
        QSignalSpy asked(c, &LocationDetailController::deleteConfirmationRequested);
        c->deleteRental();
        QCOMPARE(refused.count(), 1);
        QCOMPARE(asked.count(), 0);
        c->requestDelete(); // even called directly, the payments stop it
        QCoreApplication::processEvents();
        QVERIFY(_fx.requestsTo(DetailFixture::ref(id), QStringLiteral("DELETE")).isEmpty());
    }

    // Deleting takes two steps: deleteRental only emits the request for confirmation, and
    // requestDelete sends the deletion. The page of the deleted rental is then left for the
    // dashboard.
    void deleteWithoutPayments()
    {
        const qint64 id = _fx.seedRental();
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        QSignalSpy asked(c, &LocationDetailController::deleteConfirmationRequested);
        c->deleteRental();
        QCOMPARE(asked.count(), 1);
        c->requestDelete();
        QTRY_VERIFY(_fx.hasToast(Kind::Success, QStringLiteral("Succès"), QStringLiteral("Le contrat a été supprimé")));
        QCOMPARE(_fx.requestsTo(DetailFixture::ref(id), QStringLiteral("DELETE")).size(), 1);
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"));
    }

    // The amount comes as typed text and goes out as a number. The toast writes it with two
    // decimals, so 99.5 reads as 99.50.
    void cashIn()
    {
        const qint64 id = _fx.seedRental();
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        QVERIFY(c->requestEncaisser(QStringLiteral("TPE"), QStringLiteral("acompte"),
                                    QDateTime(QDate(2025, 1, 3), QTime(9, 0)), QStringLiteral("99.5")));
        QTRY_VERIFY(_fx.hasToast(Kind::Success, QStringLiteral("✅ Versement enregistré"),
                                 QStringLiteral("99.50 DH encaissé avec succès")));
        const QList<StubRequest> posted = _fx.requestsTo(paymentsPath(), QStringLiteral("POST"));
        QCOMPARE(posted.size(), 1);
        const QJsonObject body = DetailFixture::bodyOf(posted.first());
        QCOMPARE(body.value("montant").toDouble(), 99.5);
        QCOMPARE(body.value("methodePaiement").toString(), QStringLiteral("TPE"));
        QCOMPARE(body.value("notes").toString(), QStringLiteral("acompte"));
        // The list is refilled by a reload after the payment, so it can still be empty when the
        // toast appears.
        QTRY_COMPARE(c->paiementList().size(), 1);
    }

    void cashInRefusals_data()
    {
        QTest::addColumn<QString>("amount");
        // "." is the only decimal mark of the cash-in.
        QTest::addRow("comma") << "150,50";
        QTest::addRow("letters") << "abc";
        QTest::addRow("empty") << "";
        QTest::addRow("zero") << "0";
        QTest::addRow("negative") << "-20";
    }
    // An amount that is unreadable, zero or negative is refused on the spot with the same message,
    // before any request. The comma row differs from the cancellation fee, where 650,5 is
    // accepted.
    void cashInRefusals()
    {
        QFETCH(QString, amount);
        LocationDetailController *c = _fx.open(_fx.seedRental());
        QVERIFY(c);
        // Waits until the load is over before the requests are cleared; a late one from the load
        // would otherwise look like a payment sent in spite of the refusal.
        QVERIFY(DetailFixture::settled(c));
        _fx.stub->clearRequests();
        QVERIFY(!c->requestEncaisser(QStringLiteral("espece"), QString(), QVariant(), amount));
        QVERIFY(_fx.hasToast(Kind::Error, QStringLiteral("Erreur"), QStringLiteral("Veuillez entrer un montant valide")));
        QCoreApplication::processEvents();
        QVERIFY(_fx.stub->requests().isEmpty());
    }

    // Two operations in a row on one controller: the second must work on the rental as reloaded
    // after the first.
    void saveEditsAndDeposit()
    {
        const qint64 id = _fx.seedRental({{"montantCaution", 3000}, {"statutCaution", QStringLiteral("En attente")}});
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        // A negative discount is accepted and stored as it is, in contrast to the negative fee and
        // the negative daily price, which are refused.
        c->requestSaveEdits({{"kmRetour", 15500}, {"remise", -50.0}});
        QTRY_VERIFY(_fx.hasToast(Kind::Success, QStringLiteral("Succès"), QStringLiteral("Contrat mis à jour")));
        QTRY_COMPARE(c->currentRental()->kmRetour(), std::optional<int>(15500));
        QCOMPARE(c->currentRental()->remise(), std::optional<double>(-50.0));
        c->requestRestituerCaution();
        QTRY_VERIFY(_fx.hasToast(Kind::Success, QStringLiteral("Succès"),
                                 QStringLiteral("Caution marquée comme restituée ✅")));
        // The deposit of 3000 was held until now. The gate opens once the reloaded rental has the
        // returned status, so it is waited for.
        QTRY_VERIFY(c->isGuaranteeHandled());
    }

    // A logo that cannot be fetched must not prevent the receipt. The PDF is still built and
    // handed to the preview, and no error is shown.
    void receiptWithAFailedLogo()
    {
        const qint64 id = _fx.seedRental();
        _fx.seedPayment(id, 500);
        _fx.seed(QStringLiteral("societe_configs"), {{"nom", "Agence"}, {"logo", "/uploads/missing-logo.png"}});
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        c->requestReceipt();
        // Building the receipt includes the attempt to fetch the logo, so it gets 15 seconds
        // instead of the 5 that QTRY_COMPARE allows.
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/receipt-preview"), 15000);
        const QVariantMap args = Navigator::instance().arguments().toMap();
        QCOMPARE(args.value("fileName").toString(), QStringLiteral("recu_contrat_%1.pdf").arg(id));
        QCOMPARE(args.value("title").toString(), QStringLiteral("Reçu Contrat #%1").arg(id));
        // A PDF begins with this signature, which tells a real document from an empty or failed
        // result without comparing its content.
        QVERIFY(args.value("pdfBytes").toByteArray().startsWith("%PDF"));
        QVERIFY(_fx.errorMessages().isEmpty());
    }

    // The server filters by rentable and pages by 20, while the controller drops the rented cars
    // from each page it receives. A page can therefore add fewer cars than it holds, and whether
    // more exist cannot be judged from the number of cars kept.
    void carPickerPages()
    {
        const qint64 id = _fx.seedRental();
        // 25 rentable cars, the last 5 of them rented out, plus one not rentable.
        for (int i = 0; i < 25; ++i)
            _fx.seedCar({{"matricule", QStringLiteral("P-%1").arg(i)}, {"statut", i < 20 ? QStringLiteral("Disponible") : QStringLiteral("Louée")}});
        _fx.seedCar({{"statut", "Disponible"}, {"rentable", false}});
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        _fx.stub->clearRequests();
        c->openCarPicker();
        QTRY_VERIFY(!c->isLoadingCars());
        const QList<StubRequest> first = _fx.requestsTo(QStringLiteral("/api/voitures"), QStringLiteral("GET"));
        QCOMPARE(first.size(), 1);
        QCOMPARE(first.first().queryValue("rentable"), QStringLiteral("true"));
        QCOMPARE(first.first().queryValue("itemsPerPage"), QStringLiteral("20"));
        QCOMPARE(first.first().queryValue("page"), QStringLiteral("1"));
        // 20 on the first page; the first car seeded by the rental itself is "Louée".
        QCOMPARE(c->availableCars().size(), 19);
        QVERIFY(c->hasMoreCars());
        // After a load this is the page to ask for next, not the one just read.
        QCOMPARE(c->carPage(), 2);
        c->requestMoreCars();
        QTRY_VERIFY(!c->isLoadingMoreCars());
        QCOMPARE(_fx.requestsTo(QStringLiteral("/api/voitures"), QStringLiteral("GET")).last().queryValue("page"),
                 QStringLiteral("2"));
        QCOMPARE(c->availableCars().size(), 20); // the second page adds one; the rented ones are dropped
        // 26 rentable cars make a page of 20 and one of 6, so nothing is left after the second.
        QVERIFY(!c->hasMoreCars());
        c->requestMoreCars(); // nothing more to ask for
        QCoreApplication::processEvents();
        QCOMPARE(_fx.requestsTo(QStringLiteral("/api/voitures"), QStringLiteral("GET")).size(), 2);
    }

    // Typing restarts the wait, so only the last text is searched for, and from the first page on.
    void carSearchIsDebounced()
    {
        LocationDetailController *c = _fx.open(_fx.seedRental());
        QVERIFY(c);
        _fx.stub->clearRequests();
        c->onCarSearchChanged(QStringLiteral("Da"));
        c->onCarSearchChanged(QStringLiteral("Dacia"));
        QTRY_COMPARE_WITH_TIMEOUT(_fx.requestsTo(QStringLiteral("/api/voitures"), QStringLiteral("GET")).size(), 1, 10000);
        // After the first request, waits a little longer to catch a second one, which would mean
        // that the earlier text was searched for as well.
        QVERIFY(TestWaits::letTimersDueWithin(600));
        const QList<StubRequest> asked = _fx.requestsTo(QStringLiteral("/api/voitures"), QStringLiteral("GET"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().queryValue("search"), QStringLiteral("Dacia"));
        QCOMPARE(asked.first().queryValue("page"), QStringLiteral("1"));
    }

    // Faults ------------------------------------------------------------------------------------

    void unreadListsRefuseWhatTheyDecide_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("payments");
        QTest::addColumn<bool>("extensions");
        QTest::addColumn<bool>("invoices");
        QTest::addRow("payments") << "/api/paiements" << true << false << false;
        QTest::addRow("extensions") << "/api/prolongations" << false << true << false;
        QTest::addRow("invoices") << "/api/factures" << false << false << true;
    }

    // A list that could not be read is not treated as empty. Deleting, cancelling and closing all
    // refuse when any one of the three is missing, while creating an invoice is refused only if
    // the invoices are the missing list.
    void unreadListsRefuseWhatTheyDecide()
    {
        QFETCH(QString, path);
        QFETCH(bool, payments);
        QFETCH(bool, extensions);
        QFETCH(bool, invoices);
        // Paid in full, returned and invoiced, this rental could be closed if its lists were
        // readable. The refusal to close is therefore due to the failed list.
        const qint64 id = closableRental(0);
        _fx.stub->addFault(StubFault::withStatus(QStringLiteral("GET"), path, 500, {}, "application/ld+json", -1));
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        QCOMPARE(c->paiementsLoadFailed(), payments);
        QCOMPARE(c->prolongationsLoadFailed(), extensions);
        QCOMPARE(c->facturesLoadFailed(), invoices);
        QVERIFY(!c->listsReadable());
        _fx.stub->clearRequests();
        QSignalSpy asked(c, &LocationDetailController::deleteConfirmationRequested);
        c->deleteRental();
        QCOMPARE(asked.count(), 0);
        QVERIFY(!c->requestCancel(QString(), QStringLiteral("0")));
        c->requestCloseAccount();
        // Three operations were refused, so at least three messages are awaited. The loop then
        // makes sure that each names the unreadable list as the cause and not, for example, an
        // unpaid balance.
        QTRY_VERIFY(_fx.errorMessages().size() >= 3);
        for (const QString &message : _fx.errorMessages())
            QVERIFY2(message.startsWith(QStringLiteral("Erreur / Impossible de lire ")), qPrintable(message));
        c->goToCreateFacture();
        QCoreApplication::processEvents();
        // The route tells the cases apart: it stays on the rental when the invoices are unread and
        // goes to the form in the other two rows.
        QCOMPARE(Navigator::instance().currentRoute(), invoices ? QStringLiteral("/rental-details")
                                                                : QStringLiteral("/admin-facture"));
        QVERIFY(rentalPatches(id).isEmpty());
        QVERIFY(_fx.requestsTo(paymentsPath(), QStringLiteral("POST")).isEmpty());
    }

    // Answers may arrive in another order than their requests. The result of the load started last
    // is kept, and an older answer that comes in afterwards must not replace it.
    void lastLoadStartedWins()
    {
        const qint64 id = _fx.seedRental();
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        // The first reload is held back; a change lands; a second reload answers first.
        _fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), QStringLiteral("/api/locations/%1").arg(id), 1500));
        c->refreshData();
        // Counts the request of the opening and that of the held reload. Waiting for the second
        // one makes sure that it was sent before the rental changes.
        QTRY_COMPARE(_fx.requestsTo(DetailFixture::ref(id), QStringLiteral("GET")).size(), 2);
        QJsonObject changed = *_fx.stub->item(DetailFixture::tenant(), QStringLiteral("locations"), id);
        changed.insert(QStringLiteral("statut"), QStringLiteral("En révision"));
        _fx.seed(QStringLiteral("locations"), changed);
        c->refreshData();
        QTRY_COMPARE(c->currentRental()->statut(), QStringLiteral("En révision"));
        // The status is compared again once the controller has settled, because an older result
        // applied late would bring back the earlier status only now.
        QVERIFY(DetailFixture::settled(c));
        QCOMPARE(c->currentRental()->statut(), QStringLiteral("En révision"));
    }

    // Leaving the page during a load must destroy the controller, and the answer that comes in
    // afterwards must cause neither a crash nor an error toast.
    void routeLeftMidLoad()
    {
        const qint64 id = _fx.seedRental();
        _fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), QStringLiteral("/api/paiements"), 800));
        LocationDetailController *c = _fx.open(id, false);
        QVERIFY(c);
        // A QPointer becomes null when its object is destroyed, so it can be asked after the
        // controller is gone, which the plain pointer must not be.
        QPointer<LocationDetailController> watched(c);
        QTRY_VERIFY(!_fx.requestsTo(paymentsPath(), QStringLiteral("GET")).isEmpty());
        Navigator::instance().back();
        QTRY_VERIFY(!Registry::instance().isRegistered<LocationDetailController>());
        // The payments answer is held back for 800 ms. Waiting 1500 lets it fall due after the
        // page has been left, which is the moment under test.
        QVERIFY(TestWaits::letTimersDueWithin(1500));
        QTRY_VERIFY(watched.isNull());
        _fx.refresh()->notifyRentalUpdate(); // no controller left to react
        QCoreApplication::processEvents();
        QVERIFY(_fx.errorMessages().isEmpty());
    }

    // The controller lives on beneath the invoice form and reads the invoice again when the form
    // closes. The invoice goes straight into the stub's store, so the return to the page is what
    // must trigger the reading.
    void invoiceFormClosedReloadsTheInvoice()
    {
        const qint64 id = _fx.seedRental();
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        QVERIFY(!c->hasInvoice());
        c->goToCreateOrEditFacture();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-facture"));
        QCOMPARE(Navigator::instance().arguments().toMap().value("location").value<Location>().id(),
                 std::optional<int>(int(id)));
        _fx.seedInvoice(id); // made elsewhere meanwhile
        Navigator::instance().back();
        QTRY_VERIFY(c->hasInvoice());
    }
};

// Supplies main with the application object and runs the slots of the class. The include that
// follows is needed because a class with Q_OBJECT defined in a .cpp has its generated code
// compiled as part of that same source.
QTEST_MAIN(TestLocationDetailController)
#include "tst_location_detail_controller.moc"
