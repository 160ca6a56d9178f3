// The finance page loaded for real in the administrator layout, against the stub: its tabs,
// their reloads, cards, dialogs and the requests they send.

#include "finance_page_fixture.h"

#include "core/theme_config.h"

#include <QJsonArray>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Drives the finance page through its on-screen items, found by object name, and checks three
// things: what the cards and dialogs show, which requests the stub recorded, and how far the
// refresh counters moved. Most tests begin with open(), which starts the application, fills the
// stub and only then opens the page, so the first load already finds the rows. The ids returned by
// seed() are kept in members, and the tests use them to find cards and build request paths. After
// a test, cleanup() restores the theme and language and stops the fixture, so the next one starts
// afresh.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

// Decodes the literal as UTF-8, so accented words such as "Chèque" compare equal to the text on
// the page. It also yields a QString, on which .arg() can be called directly.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Qt Test runs the private slots one by one on a single instance, so the members outlive a test
// and hold old values until seed() overwrites them. A slot ending in _data fills the table for the
// slot of the same name, which then runs once per row.
class TestFinanceViews : public QObject
{
    Q_OBJECT

private:
    // One fixture serves the whole run: a test starts it and cleanup() stops it.
    FinancePageFixture _fx;
    qint64 _finished = 0; // a finished rental, guarantee held
    // Finished as well, but its guarantee type is "Aucune garantie" and it has no amount. It still
    // belongs on the deposits tab, without the warning to return anything.
    qint64 _noGuarantee = 0;
    qint64 _returned = 0; // "Restituée", written by the rental detail
    // Payment tied to the _finished rental, so its card can show the contract, client and car.
    qint64 _paidEmbedded = 0;
    // Payment whose method code, "mandat", has no label of its own on the page.
    qint64 _paidUnknown = 0;
    // Payment with neither rental nor amount, used to check the fallback texts.
    qint64 _paidNoRental = 0;
    qint64 _invoiceNumbered = 0;
    // Invoice with nothing but a client type, so its other card texts are fallbacks.
    qint64 _invoiceBare = 0;

    // Needs a started stub, since the ids come from the records it creates. The counts checked
    // later depend on this set: four rentals, three of them on the deposits tab and two with extra
    // fees (120.50 and 80.00). Adding a rental or a fee here changes those expected numbers.
    void seed()
    {
        const qint64 logan = _fx.car("Dacia", "Logan", "12345-A-6");
        const qint64 clio = _fx.car("Renault", "Clio", "23456-B-7");
        // The markup in the name is deliberate data: the receipt card must show "<b>" as typed and
        // not turn it into bold text.
        const qint64 ali = _fx.client("Ali Benali <b>");
        const qint64 sara = _fx.client("Sara Idrissi");
        // No statutCaution is set, so the card reads "Statut: Inconnu" and the deposit still
        // counts as to be returned. The two photos let the viewer test tell the first from the
        // second.
        _finished = _fx.rental(ali, logan, {{s("statut"), s("Terminé")}, {s("montantCaution"), s("5000.00")},
                                            {s("typeCaution"), s("Garantie bancaire")},
                                            {s("imagesCaution"), QJsonArray{s("/uploads/caution.jpg"), s("/uploads/other.jpg")}}});
        _noGuarantee = _fx.rental(sara, clio, {{s("statut"), s("Terminé")}, {s("typeCaution"), s("Aucune garantie")},
                                               {s("fraisSupplementaires"), s("120.50")}});
        _returned = _fx.rental(sara, logan, {{s("statut"), s("Terminé")}, {s("montantCaution"), s("3000.00")},
                                             {s("typeCaution"), s("Garantie en espèces")}, {s("statutCaution"), s("Restituée")},
                                             {s("fraisSupplementaires"), s("80.00")}});
        _fx.rental(ali, clio, {{s("montantCaution"), 0}}); // no deposit: never on the deposits tab
        // The link to the rental is given as its API path, not as a bare id.
        _paidEmbedded = _fx.seed(s("paiements"), {{s("location"), QStringLiteral("/api/locations/%1").arg(_finished)},
                                                  {s("montant"), s("150.00")}, {s("methodePaiement"), s("cheque")},
                                                  {s("datePaiement"), s("2025-03-04T10:15:00+00:00")}, {s("notes"), s("Reste <i>")}});
        _paidUnknown = _fx.seed(s("paiements"), {{s("location"), QStringLiteral("/api/locations/%1").arg(_returned)},
                                                 {s("montant"), s("80.00")}, {s("methodePaiement"), s("mandat")},
                                                 {s("datePaiement"), s("2025-02-01T08:00:00+00:00")}});
        // The 2019 date lies before the first day the date picker offers, 01/01/2020, and the
        // notes hold only spaces. Both are edge cases that the edit and card tests rely on.
        _paidNoRental = _fx.seed(s("paiements"), {{s("methodePaiement"), s("espece")}, {s("notes"), s("   ")},
                                                  {s("datePaiement"), s("2019-05-01T08:00:00+00:00")}});
        _invoiceNumbered = _fx.seed(s("factures"), {{s("numeroFacture"), s("FAC-2025-001")}, {s("typeClient"), s("Entreprise")},
                                                    {s("nomClient"), s("Atlas SARL")}, {s("vehiculeInfo"), s("Dacia Logan")},
                                                    {s("dateFacture"), s("2025-02-10T09:00:00")}, {s("totalTtc"), s("1200.00")},
                                                    {s("location"), QStringLiteral("/api/locations/%1").arg(_finished)}});
        _invoiceBare = _fx.seed(s("factures"), {{s("typeClient"), s("individu")}});
    }

    bool open(QSize size = {1280, 800}, const QVariant &navArguments = {})
    {
        // A failed start returns before seed(), which would have no stub to fill. Callers wrap
        // open() in QVERIFY, so the test ends there.
        if (!_fx.start(size))
            return false;
        seed();
        return _fx.openFinance(navArguments);
    }

    /// The shown card (`prefix` + row) whose text item `name` reads `text`; its name, or empty.
    QString findCard(const QString &prefix, const QString &name, const QString &text) const
    {
        // Looks once, without waiting, at rows 0 to 11 and returns the first match. That makes it
        // the right call for checking that a card is gone. The name holds the row position, so it
        // may point to another record once the list changes, and must then be looked up again.
        for (int row = 0; row < 12; ++row) {
            const QString card = prefix + QString::number(row);
            if (_fx.shown(card) && _fx.textIn(card, name) == text)
                return card;
        }
        return {};
    }

    /// The same, once the list has drawn it (cards come a frame after their rows).
    QString cardWith(const QString &prefix, const QString &name, const QString &text) const
    {
        QString found;
        // The lambda stores its last result in found, so the name is at hand when the wait ends.
        // After 5 seconds without a match the result is empty, and the caller has to notice it. To
        // check absence use findCard(), as this would wait out the full time.
        QTest::qWaitFor([&] { return !(found = findCard(prefix, name, text)).isEmpty(); }, 5000);
        return found;
    }

    /// A dialog of a tab, by the tab's property naming it.
    QObject *popup(const char *tab, const char *property) const
    {
        // Dialogs are reached through the tab's property because they are not looked up as items
        // in the scene. The result is null when the tab is not found or the property holds no
        // object; isOpen() and isClosed() both answer false for null.
        QQuickItem *item = QuickItems::findItem(QuickItems::sceneRoot(_fx.app->window()), s(tab));
        return item ? item->property(property).value<QObject *>() : nullptr;
    }

    /// A shown text without the direction marks the views put around numbers.
    static QString plain(QString text)
    {
        // These are the left-to-right and right-to-left marks, the two embeddings and the
        // character closing them. They are invisible but would make a comparison with "200.50 DH"
        // fail.
        for (const QChar mark : {QChar(0x200E), QChar(0x200F), QChar(0x202A), QChar(0x202B), QChar(0x202C)})
            text.remove(mark);
        return text;
    }

    /// Every text item under `item` (Text and Label), depth first.
    static void collectTexts(QQuickItem *item, QList<QQuickItem *> &found)
    {
        // A field's placeholder is the control's own hint, never server text.
        if (item->metaObject()->indexOfProperty("textFormat") >= 0 && item->metaObject()->indexOfProperty("text") >= 0
            && !item->inherits("QQuickPlaceholderText"))
            found.append(item);
        // Follows the visual children, so texts created by delegates and loaders under the item
        // are reached too.
        for (QQuickItem *child : item->childItems())
            collectTexts(child, found);
    }

    // A popup's "opened" turns true only when its opening transition is over, so callers poll this
    // with QTRY_VERIFY after the click. Using it without a retry checks that a dialog has stayed
    // open.
    static bool isOpen(QObject *dialog) { return dialog && dialog->property("opened").toBool(); }
    /// Closed and gone from the screen (its closing move over).
    static bool isClosed(QObject *dialog) { return dialog && !dialog->property("visible").toBool(); }

private slots:
    // Qt Test calls this after each test and each data row, failed ones included, so a theme or
    // language set by screens() does not leak into the next.
    void cleanup()
    {
        ThemeConfig::instance().setMode(ThemeConfig::System);
        // The application is absent when the start failed. The language has to be switched back
        // before stop(), while the application still exists.
        if (_fx.app)
            _fx.settings()->switchLanguage(s("fr"));
        _fx.stop();
    }

    // A settled tab change: its list twice for tabs 0-2 (the listener's and the dashboard
    // counter's), once for the extras; one dashboard bump each.
    void tabChangeReloadsItsList_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("gets");
        // Starts from tab 1 because the page opens on tab 0, and selecting the current tab would
        // be no change.
        QTest::addRow("receipts") << 1 << 0 << "/api/paiements" << 2;
        QTest::addRow("invoices") << 0 << 1 << "/api/factures" << 2;
        QTest::addRow("deposits") << 0 << 2 << "/api/locations" << 2;
        QTest::addRow("extras") << 0 << 3 << "/api/locations" << 1;
    }

    void tabChangeReloadsItsList()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, path);
        QFETCH(int, gets);
        QVERIFY(open());
        if (from != 0)
            QVERIFY(_fx.selectTab(from));
        // Drops the requests made while opening the page and reaching the starting tab, so the
        // counts below belong to this one change.
        _fx.stub->clearRequests();
        const int dashboard = _fx.refresh()->dashboardUpdates();
        const int rentals = _fx.refresh()->rentalUpdates();
        QVERIFY(_fx.selectTab(to));
        QCOMPARE(_fx.ops()->financeTabIndex(), to);
        QTRY_COMPARE(_fx.pageGets(path), gets);
        QCOMPARE(_fx.refresh()->dashboardUpdates(), dashboard + 1);
        // Moving between tabs must not announce a rental change; only the dashboard counter moves,
        // and by exactly one.
        QCOMPARE(_fx.refresh()->rentalUpdates(), rentals);
        // The other lists are left alone.
        for (const char *other : {"/api/paiements", "/api/factures", "/api/locations"}) {
            // Deposits and extras both read /api/locations, so the comparison is by path and not
            // by tab.
            if (s(other) != path)
                QCOMPARE(_fx.requestsTo(s(other), s("GET")).size(), 0);
        }
    }

    // The toolbar's refresh reloads the selected list, then the counters reload it for tabs 0-2.
    void refreshActionReloadsTheSelectedList_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("gets");
        // For tabs 0 to 2 this is twice the two requests that a tab change costs in the test
        // above; the extras stay at one.
        QTest::addRow("receipts") << 0 << "/api/paiements" << 4;
        QTest::addRow("invoices") << 1 << "/api/factures" << 4;
        QTest::addRow("deposits") << 2 << "/api/locations" << 4;
        QTest::addRow("extras") << 3 << "/api/locations" << 1;
    }

    void refreshActionReloadsTheSelectedList()
    {
        QFETCH(int, tab);
        QFETCH(QString, path);
        QFETCH(int, gets);
        QVERIFY(open());
        if (tab != 0)
            QVERIFY(_fx.selectTab(tab));
        // Waits for the loads of the opening and the tab change to end; one arriving after
        // clearRequests() would be counted as caused by the button.
        QVERIFY(QTest::qWaitFor([this] { return _fx.idle(); }, 10000));
        _fx.stub->clearRequests();
        QVERIFY(_fx.click(_fx.shownIn(s("financeMainView"), s("actionRefresh"))));
        QTRY_COMPARE(_fx.pageGets(path), gets);
        QVERIFY(QTest::qWaitFor([this] { return _fx.idle(); }, 10000));
        // Compared a second time once everything is idle: the retry above passes as soon as the
        // count is reached, so only this check catches a request that comes later.
        QCOMPARE(_fx.pageGets(path), gets);
    }

    void tabIndexArgumentSelectsATab_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("tab");
        QTest::addRow("invoices") << QVariant(1) << 1;
        QTest::addRow("extras") << QVariant(3) << 3;
        // There are four tabs, 0 to 3. An index of 7, or a word in place of a number, leaves the
        // page on the receipts.
        QTest::addRow("out of range") << QVariant(7) << 0;
        QTest::addRow("not a number") << QVariant(s("deux")) << 0;
    }

    void tabIndexArgumentSelectsATab()
    {
        QFETCH(QVariant, value);
        QFETCH(int, tab);
        QVERIFY(open({1280, 800}, QVariantMap{{s("tab_index"), value}}));
        // The tab bar and the shared finance state hold the index separately, so both are checked.
        QTRY_COMPARE(_fx.shown(s("financeTabs"))->property("currentIndex").toInt(), tab);
        QCOMPARE(_fx.ops()->financeTabIndex(), tab);
    }

    void receiptCardsShowTheirPayment()
    {
        QVERIFY(open());
        // A receipt is titled by the payment's id, which makes the title a unique key for finding
        // its card.
        const QString embedded = cardWith(s("receiptCard_"), s("receiptNumber"), s("Reçu #%1").arg(_paidEmbedded));
        QVERIFY(!embedded.isEmpty());
        QCOMPARE(_fx.textIn(embedded, s("receiptContract")), s("Contrat #%1").arg(_finished));
        QCOMPARE(_fx.textIn(embedded, s("receiptClient")), s("Ali Benali <b>"));
        QCOMPARE(_fx.textIn(embedded, s("receiptCar")), s("Dacia Logan (12345-A-6)"));
        QVERIFY(_fx.textIn(embedded, s("receiptAmount")).contains(s("150.00 DH")));
        QCOMPARE(_fx.textIn(embedded, s("receiptMethod")), s("Chèque"));
        QCOMPARE(_fx.textIn(embedded, s("receiptNotes")), s("Reste <i>"));

        const QString unknown = cardWith(s("receiptCard_"), s("receiptNumber"), s("Reçu #%1").arg(_paidUnknown));
        // A method code without a label is shown as it is, with the wallet icon.
        QCOMPARE(_fx.textIn(unknown, s("receiptMethod")), s("mandat"));
        QCOMPARE(_fx.shownIn(unknown, s("receiptMethodIcon"))->property("name").toString(), s("account_balance_wallet"));

        const QString none = cardWith(s("receiptCard_"), s("receiptNumber"), s("Reçu #%1").arg(_paidNoRental));
        // With no rental linked, contract, client and car each have their own fallback text, and
        // the missing amount reads as 0.00.
        QCOMPARE(_fx.textIn(none, s("receiptContract")), s("Contrat #?"));
        QCOMPARE(_fx.textIn(none, s("receiptClient")), s("Client inconnu"));
        QCOMPARE(_fx.textIn(none, s("receiptCar")), s("Véhicule n/a"));
        QVERIFY(_fx.textIn(none, s("receiptAmount")).contains(s("0.00 DH")));
        QVERIFY(!_fx.shownIn(none, s("receiptNotes"))); // blank notes are not shown

        // Without a rental only the information; with one, the rental detail page.
        QVERIFY(_fx.click(_fx.shownIn(none, s("receiptOpenContract"))));
        QTRY_VERIFY(_fx.hasToast(ToastService::Kind::Info, s("Info"), s("Pas de contrat associé à ce reçu.")));
        QCOMPARE(Navigator::instance().currentRoute(), s("/admin-dashboard"));
        QVERIFY(_fx.click(_fx.shownIn(embedded, s("receiptOpenContract"))));
        QTRY_COMPARE(Navigator::instance().currentRoute(), s("/rental-details"));
        QCOMPARE(Navigator::instance().arguments().toMap().value(s("rental_id")).toLongLong(), _finished);
    }

    void receiptEditSendsThePayment()
    {
        QVERIFY(open());
        const QString unknown = cardWith(s("receiptCard_"), s("receiptNumber"), s("Reçu #%1").arg(_paidUnknown));
        QVERIFY(_fx.click(_fx.shownIn(unknown, s("receiptEdit"))));
        QObject *dialog = popup("receiptsTab", "editDialog");
        QTRY_VERIFY(isOpen(dialog));
        // The stored "80.00" comes back as "80.0", as the field is filled from the parsed number
        // and not from the server's text.
        QCOMPARE(_fx.shown(s("receiptAmountField"))->property("text").toString(), s("80.0"));
        // The box has no entry for "mandat" and shows "Espèces" instead. That is display only: the
        // body checked at the end of this test still carries "mandat", because the box was never
        // used.
        QCOMPARE(_fx.shown(s("receiptMethodBox"))->property("currentText").toString(), s("Espèces"));
        // The expected day is worked out in local time, so the test holds in any time zone. Ten
        // hours behind UTC, 08:00 on 1 February is still 31 January.
        QCOMPARE(plain(_fx.shown(s("receiptDateValue"))->property("text").toString()),
                 QDateTime(QDate(2025, 2, 1), QTime(8, 0), Qt::UTC).toLocalTime().toString(s("dd/MM/yyyy")));
        QVERIFY(_fx.app->screenshot(s("FinanceMainView-receipt-edit-light-fr-wide")));

        // A comma is not a decimal mark here, and an emptied amount cannot be saved.
        for (const char *refused : {"12,5", ""}) {
            QVERIFY(_fx.type(s("receiptAmountField"), s(refused)));
            QVERIFY(_fx.click(s("receiptEditSave")));
            QVERIFY(isOpen(dialog));
        }
        // The spaces around the amount are dropped, and it is sent as the number 95.5 rather than
        // as text.
        QVERIFY(_fx.type(s("receiptAmountField"), s(" 95.5 ")));
        _fx.stub->clearRequests();
        QVERIFY(_fx.click(s("receiptEditSave")));
        QTRY_VERIFY(isClosed(dialog));
        QTRY_COMPARE(_fx.requestsTo(s("/api/paiements/%1").arg(_paidUnknown), s("PATCH")).size(), 1);
        const QJsonObject body = FinancePageFixture::bodyOf(_fx.requestsTo(s("/api/paiements/%1").arg(_paidUnknown), s("PATCH")).constFirst());
        // The untouched date goes back as the same instant, still in UTC; the unknown code is kept.
        QCOMPARE(body, (QJsonObject{{s("montant"), 95.5}, {s("methodePaiement"), s("mandat")},
                                    {s("datePaiement"), s("2025-02-01T08:00:00.000Z")}, {s("notes"), s("")}}));
        QTRY_VERIFY(_fx.hasToast(ToastService::Kind::Success, s("Succès"), s("Le reçu a été mis à jour.")));
    }

    void receiptEditPickedDayAndMethod()
    {
        QVERIFY(open());
        const QString none = cardWith(s("receiptCard_"), s("receiptNumber"), s("Reçu #%1").arg(_paidNoRental));
        QVERIFY(_fx.click(_fx.shownIn(none, s("receiptEdit"))));
        QObject *dialog = popup("receiptsTab", "editDialog");
        QTRY_VERIFY(isOpen(dialog));
        // A missing amount leaves the field empty, though the card shows 0.00 DH.
        QCOMPARE(_fx.shown(s("receiptAmountField"))->property("text").toString(), s(""));
        // A date before the picker's range opens it on its first day, which it then gives.
        QVERIFY(_fx.click(s("receiptDateBox")));
        QObject *picker = popup("receiptsTab", "datePicker");
        QTRY_VERIFY(isOpen(picker));
        QVERIFY(_fx.app->screenshot(s("FinanceMainView-receipt-picker-light-fr-wide")));
        // Confirms without touching a day, so the value that comes back is the one on which the
        // picker opened.
        QVERIFY(QMetaObject::invokeMethod(picker, "confirm"));
        QTRY_VERIFY(isClosed(picker));
        QTRY_COMPARE(plain(_fx.shown(s("receiptDateValue"))->property("text").toString()), s("01/01/2020"));
        QVERIFY(_fx.type(s("receiptAmountField"), s("40")));
        auto *box = _fx.shown(s("receiptMethodBox"));
        // Emits the box's own signal, as a user's choice would, without opening its list. Index 3
        // is the entry sent as "virement".
        QVERIFY(QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 3)));
        _fx.stub->clearRequests();
        QVERIFY(_fx.click(s("receiptEditSave")));
        QTRY_COMPARE(_fx.requestsTo(s("/api/paiements/%1").arg(_paidNoRental), s("PATCH")).size(), 1);
        const QJsonObject body = FinancePageFixture::bodyOf(_fx.requestsTo(s("/api/paiements/%1").arg(_paidNoRental), s("PATCH")).constFirst());
        // A picked day is sent as local midnight with no zone suffix, unlike an untouched date,
        // which goes back in UTC with a "Z".
        QCOMPARE(body.value(s("datePaiement")).toString(), s("2020-01-01T00:00:00.000"));
        QCOMPARE(body.value(s("methodePaiement")).toString(), s("virement"));
        QCOMPARE(body.value(s("montant")).toDouble(), 40.0);
        // Untouched notes return exactly as stored, blanks included; trimming applies to the
        // amount, not to them.
        QCOMPARE(body.value(s("notes")).toString(), s("   "));
    }

    void receiptCancelNeedsAReason()
    {
        QVERIFY(open());
        const QString card = cardWith(s("receiptCard_"), s("receiptNumber"), s("Reçu #%1").arg(_paidEmbedded));
        QVERIFY(_fx.click(_fx.shownIn(card, s("receiptCancel"))));
        QObject *dialog = popup("receiptsTab", "cancelDialog");
        QTRY_VERIFY(isOpen(dialog));
        // A cancellation is a POST to this administrator path with the reason in its body, not a
        // DELETE on the payment.
        const QString path = s("/api/admin-direct/paiements/%1/delete").arg(_paidEmbedded);
        // A reason made only of spaces counts as none: an error toast appears, the dialog stays
        // open and nothing is sent.
        QVERIFY(_fx.type(s("receiptReasonField"), s("   ")));
        QVERIFY(_fx.click(s("receiptCancelConfirm")));
        QTRY_VERIFY(_fx.hasToast(ToastService::Kind::Error, s("Erreur"), s("La raison est obligatoire")));
        QVERIFY(isOpen(dialog));
        QCOMPARE(_fx.requestsTo(path).size(), 0);
        QVERIFY(_fx.app->screenshot(s("FinanceMainView-receipt-cancel-light-fr-wide")));

        // Taken just before the accepted cancellation, so the refused attempt is left out and the
        // differences below must be exactly one.
        const int rentals = _fx.refresh()->rentalUpdates();
        const int dashboard = _fx.refresh()->dashboardUpdates();
        const int before = _fx.ops()->paiementList()->count();
        QVERIFY(_fx.type(s("receiptReasonField"), s(" late ")));
        QVERIFY(_fx.click(s("receiptCancelConfirm")));
        QTRY_VERIFY(isClosed(dialog));
        QTRY_COMPARE(_fx.requestsTo(path, s("POST")).size(), 1);
        // The reason is trimmed before sending: " late " becomes "late".
        QCOMPARE(FinancePageFixture::bodyOf(_fx.requestsTo(path, s("POST")).constFirst()), (QJsonObject{{s("reason"), s("late")}}));
        QTRY_COMPARE(_fx.ops()->paiementList()->count(), before - 1);
        QCOMPARE(findCard(s("receiptCard_"), s("receiptNumber"), s("Reçu #%1").arg(_paidEmbedded)), QString());
        QCOMPARE(_fx.refresh()->rentalUpdates(), rentals + 1);
        QCOMPARE(_fx.refresh()->dashboardUpdates(), dashboard + 1);
    }

    void invoiceCardsAndActions()
    {
        QVERIFY(open());
        QVERIFY(_fx.selectTab(1));
        const QString numbered = cardWith(s("invoiceCard_"), s("invoiceClient"), s("Atlas SARL"));
        QVERIFY(!numbered.isEmpty());
        // "Entreprise" gives the company tag and icon, while the other invoice's "individu" gives
        // "PARTICULIER".
        QCOMPARE(_fx.textIn(numbered, s("invoiceTag")), s("SOCIÉTÉ"));
        QCOMPARE(_fx.shownIn(numbered, s("invoiceBadgeIcon"))->property("name").toString(), s("business"));
        QCOMPARE(_fx.textIn(numbered, s("invoiceNumber")), s("Facture FAC-2025-001"));
        // The seeded invoice states no tax rate, and the card still shows 20.0%.
        QCOMPARE(_fx.textIn(numbered, s("invoiceTax")), s("TVA incluse (20.0%)"));
        const QString bare = cardWith(s("invoiceCard_"), s("invoiceClient"), s("Client Inconnu"));
        // Without an invoice number the title falls back to the id, written with "#".
        QCOMPARE(_fx.textIn(bare, s("invoiceNumber")), s("Facture #%1").arg(_invoiceBare));
        QCOMPARE(_fx.textIn(bare, s("invoiceTag")), s("PARTICULIER"));
        QCOMPARE(_fx.textIn(bare, s("invoiceVehicle")), s("Véhicule non spécifié"));

        // No rental: only the information.
        QVERIFY(_fx.click(_fx.shownIn(bare, s("invoiceOpenContract"))));
        QTRY_VERIFY(_fx.hasToast(ToastService::Kind::Info, s("Info"), s("Pas de contrat associé à cette facture.")));

        // Print: the preview titled by the number, its file named after it with underscores.
        ToastService::instance().clear();
        QVERIFY(_fx.click(_fx.shownIn(numbered, s("invoicePrint"))));
        QTRY_COMPARE(Navigator::instance().currentRoute(), s("/receipt-preview"));
        const QVariantMap preview = Navigator::instance().arguments().toMap();
        QCOMPARE(preview.value(s("title")).toString(), s("Facture FAC-2025-001"));
        QCOMPARE(preview.value(s("fileName")).toString(), s("facture_FAC_2025_001.pdf"));
        // The document travels in the navigation arguments, already built. "%PDF" is the signature
        // at the start of a PDF, so this shows the bytes are a real document and not an error
        // text.
        QVERIFY(preview.value(s("pdfBytes")).toByteArray().startsWith("%PDF"));
        Navigator::instance().back();
        QTRY_COMPARE(Navigator::instance().currentRoute(), s("/admin-dashboard"));

        // Edit: the invoice form on the stored invoice; nothing reloads when it closes.
        QVERIFY(TestWaits::stackSettled(_fx.app->window()));
        ToastService::instance().clear();
        QTRY_VERIFY(_fx.shownIn(numbered, s("invoiceEdit")));
        QVERIFY(_fx.click(_fx.shownIn(numbered, s("invoiceEdit"))));
        QTRY_COMPARE(Navigator::instance().currentRoute(), s("/admin-facture"));
        QCOMPARE(Navigator::instance().arguments().toMap().value(s("facture_id")).toLongLong(), _invoiceNumbered);
        // Cleared while the form is on top, so that only requests caused by coming back are
        // counted.
        _fx.stub->clearRequests();
        Navigator::instance().back();
        QTRY_COMPARE(Navigator::instance().currentRoute(), s("/admin-dashboard"));
        QCOMPARE(_fx.requestsTo(s("/api/factures"), s("GET")).size(), 0);
    }

    void invoiceDeleteAsksFirst()
    {
        QVERIFY(open());
        QVERIFY(_fx.selectTab(1));
        const QString path = s("/api/factures/%1").arg(_invoiceNumbered);
        // The three counters are added up because none of them should move. Deleting an invoice
        // thus differs from cancelling a receipt, which raises both the rental and the dashboard
        // counter.
        const int counters = _fx.refresh()->financeUpdates() + _fx.refresh()->rentalUpdates() + _fx.refresh()->dashboardUpdates();
        QString card = cardWith(s("invoiceCard_"), s("invoiceClient"), s("Atlas SARL"));
        QVERIFY(_fx.click(_fx.shownIn(card, s("invoiceDelete"))));
        QObject *dialog = popup("invoicesTab", "deleteDialog");
        QTRY_VERIFY(isOpen(dialog));
        QVERIFY(_fx.app->screenshot(s("FinanceMainView-invoice-delete-light-fr-wide")));
        QVERIFY(_fx.click(s("confirmDialogCancel")));
        QTRY_VERIFY(isClosed(dialog));
        QCOMPARE(_fx.requestsTo(path, s("DELETE")).size(), 0);

        // The first round ended in a cancel, so the card is unchanged and its name can be used
        // again.
        QVERIFY(_fx.click(_fx.shownIn(card, s("invoiceDelete"))));
        QTRY_VERIFY(isOpen(dialog));
        QVERIFY(_fx.click(s("confirmDialogConfirm")));
        QTRY_COMPARE(_fx.requestsTo(path, s("DELETE")).size(), 1);
        QTRY_COMPARE(findCard(s("invoiceCard_"), s("invoiceClient"), s("Atlas SARL")), QString());
        // The other invoice must still be there, which rules out a list that merely went empty.
        QVERIFY(!cardWith(s("invoiceCard_"), s("invoiceClient"), s("Client Inconnu")).isEmpty());
        QCOMPARE(_fx.refresh()->financeUpdates() + _fx.refresh()->rentalUpdates() + _fx.refresh()->dashboardUpdates(), counters);
    }

    void invoiceSearchSurvivesATabRoundTrip()
    {
        QVERIFY(open());
        QVERIFY(_fx.selectTab(1));
        QVERIFY(_fx.type(s("invoiceSearchField"), s("Atlas")));
        // The text reaches the shared state at once, while the request follows later and is waited
        // for below.
        QCOMPARE(_fx.ops()->factureSearch(), s("Atlas"));
        // Earlier loads carried no search, so only the last request matters. The emptiness check
        // comes first because constLast() needs a non-empty list.
        QTRY_VERIFY(!_fx.requestsTo(s("/api/factures"), s("GET")).isEmpty()
                    && _fx.requestsTo(s("/api/factures"), s("GET")).constLast().query.value(s("search")) == s("Atlas"));
        QVERIFY(_fx.selectTab(0));
        QVERIFY(_fx.selectTab(1));
        QCOMPARE(_fx.shown(s("invoiceSearchField"))->property("text").toString(), s("Atlas"));
        QTRY_VERIFY(!findCard(s("invoiceCard_"), s("invoiceClient"), s("Atlas SARL")).isEmpty());
        // The kept text must still filter, not merely fill the field: the nameless invoice does
        // not match "Atlas".
        QCOMPARE(findCard(s("invoiceCard_"), s("invoiceClient"), s("Client Inconnu")), QString());
    }

    void depositCardsFilterAndFlag()
    {
        QVERIFY(open());
        QVERIFY(_fx.selectTab(2));
        const QString held = cardWith(s("cautionCard_"), s("cautionContract"), s("Contrat #%1").arg(_finished));
        const QString none = cardWith(s("cautionCard_"), s("cautionContract"), s("Contrat #%1").arg(_noGuarantee));
        const QString returned = cardWith(s("cautionCard_"), s("cautionContract"), s("Contrat #%1").arg(_returned));
        QVERIFY(!held.isEmpty() && !none.isEmpty() && !returned.isEmpty());
        // All four rentals are loaded but only three cards are listed, so the filtering happens in
        // the view.
        QTRY_COMPARE(_fx.ops()->locationList()->count(), 4);
        QCOMPARE(_fx.shown(s("cautionList"))->property("count").toInt(), 3); // the rental without a deposit is out
        // The warning appears only on the finished rental whose deposit is still held, not on the
        // one without a guarantee or the one marked "Restituée".
        QVERIFY(_fx.shownIn(held, s("cautionToReturn")));
        QVERIFY(!_fx.shownIn(none, s("cautionToReturn")));
        QVERIFY(!_fx.shownIn(returned, s("cautionToReturn")));
        QCOMPARE(_fx.textIn(none, s("cautionType")), s("Type: Aucune garantie"));
        QCOMPARE(_fx.textIn(returned, s("cautionStatus")), s("Statut: Restituée"));
        QCOMPARE(_fx.textIn(held, s("cautionStatus")), s("Statut: Inconnu"));
        QVERIFY(_fx.shownIn(held, s("cautionPhotos")));
        QVERIFY(!_fx.shownIn(none, s("cautionPhotos")));

        // The chips and the search combine; nothing is asked of the server.
        _fx.stub->clearRequests();
        // Chip 1 leaves a single deposit, which is not Sara's, so adding "SARA" empties the list.
        // Back on chip 0, which stands for every type, Sara's two rentals remain. The match
        // ignores case, as the name is stored as "Sara Idrissi".
        QVERIFY(_fx.click(s("cautionChip_1")));
        QTRY_COMPARE(_fx.shown(s("cautionList"))->property("count").toInt(), 1);
        QVERIFY(_fx.type(s("cautionSearchField"), s("SARA")));
        QTRY_VERIFY(_fx.shownIn(s("cautionsTab"), s("pagedListEmpty")));
        QVERIFY(_fx.click(s("cautionChip_0")));
        QTRY_COMPARE(_fx.shown(s("cautionList"))->property("count").toInt(), 2);
        QCOMPARE(_fx.requestsTo(s("/api/locations"), s("GET")).size(), 0);

        // Shown again, the tab starts with no search and every type.
        QVERIFY(_fx.click(s("cautionChip_4")));
        QVERIFY(_fx.selectTab(3));
        QVERIFY(_fx.selectTab(2));
        QCOMPARE(_fx.shown(s("cautionSearchField"))->property("text").toString(), s(""));
        QTRY_COMPARE(_fx.shown(s("cautionList"))->property("count").toInt(), 3);
        QVERIFY(_fx.shown(s("cautionChip_0"))->property("selected").toBool());

        // The photos open the viewer on the first one.
        QVERIFY(_fx.click(_fx.shownIn(cardWith(s("cautionCard_"), s("cautionContract"), s("Contrat #%1").arg(_finished)),
                                      s("cautionPhotos"))));
        QTRY_COMPARE(Navigator::instance().currentPage()->objectName(), s("imageViewerPage"));
        QObject *viewer = Navigator::instance().currentPage();
        // Only the end is compared because the page may put the server's address before the stored
        // path.
        QVERIFY(viewer->property("image").toString().endsWith(s("/uploads/caution.jpg")));
        QCOMPARE(viewer->property("title").toString(), s("Garantie - Contrat #%1").arg(_finished));
    }

    void depositDialogSetsTheStatus()
    {
        QVERIFY(open());
        QVERIFY(_fx.selectTab(2));
        // A word of the rental detail opens the dialog on "Retenu".
        QString returned = cardWith(s("cautionCard_"), s("cautionContract"), s("Contrat #%1").arg(_returned));
        QVERIFY(_fx.click(_fx.shownIn(returned, s("cautionEdit"))));
        QObject *dialog = popup("cautionsTab", "statusDialog");
        QTRY_VERIFY(isOpen(dialog));
        QCOMPARE(_fx.shown(s("cautionStatusBox"))->property("currentText").toString(), s("Retenu (En cours)"));
        QVERIFY(_fx.app->screenshot(s("FinanceMainView-caution-dialog-light-fr-wide")));
        QVERIFY(_fx.click(s("cautionDialogCancel")));
        QTRY_VERIFY(isClosed(dialog));

        // Refused by the server: the card shows its former status again.
        QString held = cardWith(s("cautionCard_"), s("cautionContract"), s("Contrat #%1").arg(_finished));
        // The second save further down goes to the same path and is expected to succeed, so this
        // fault must not outlast the first PATCH.
        _fx.stub->addFault(StubFault::withStatus(s("PATCH"), s("/api/locations/%1").arg(_finished), 500));
        QVERIFY(_fx.click(_fx.shownIn(held, s("cautionEdit"))));
        QTRY_VERIFY(isOpen(dialog));
        // Index 1 is "Restitué", as the body checked below shows.
        QVERIFY(QMetaObject::invokeMethod(_fx.shown(s("cautionStatusBox")), "activated", Q_ARG(int, 1)));
        QVERIFY(_fx.click(s("cautionDialogSave")));
        QTRY_VERIFY(_fx.hasToast(ToastService::Kind::Error, s("Erreur"), s("Impossible de mettre à jour le contrat.")));
        held = cardWith(s("cautionCard_"), s("cautionContract"), s("Contrat #%1").arg(_finished));
        // Retried, because the card goes back to its former status only once the error answer has
        // arrived.
        QTRY_COMPARE(_fx.textIn(held, s("cautionStatus")), s("Statut: Inconnu"));
        QVERIFY(_fx.shownIn(held, s("cautionToReturn")));

        // Taken: the card changes at once, the warning goes, the rentals counter moves.
        QTRY_VERIFY(isClosed(dialog));
        ToastService::instance().clear();
        const int rentals = _fx.refresh()->rentalUpdates();
        QVERIFY(_fx.click(_fx.shownIn(held, s("cautionEdit"))));
        QTRY_VERIFY(isOpen(dialog));
        QVERIFY(QMetaObject::invokeMethod(_fx.shown(s("cautionStatusBox")), "activated", Q_ARG(int, 1)));
        QVERIFY(_fx.click(s("cautionDialogSave")));
        held = cardWith(s("cautionCard_"), s("cautionContract"), s("Contrat #%1").arg(_finished));
        // Compared without a retry on purpose: the new status has to be on the card before the
        // server's answer is waited for.
        QCOMPARE(_fx.textIn(held, s("cautionStatus")), s("Statut: Restitué"));
        QVERIFY(!_fx.shownIn(held, s("cautionToReturn")));
        QTRY_COMPARE(_fx.refresh()->rentalUpdates(), rentals + 1);
        const QList<StubRequest> patches = _fx.requestsTo(s("/api/locations/%1").arg(_finished), s("PATCH"));
        // The refused save used the same path, so the newest request is the one to read. It
        // carries the status alone, leaving the rental's other fields untouched.
        QCOMPARE(FinancePageFixture::bodyOf(patches.constLast()), (QJsonObject{{s("statutCaution"), s("Restitué")}}));
        QVERIFY(QTest::qWaitFor([this] { return _fx.idle(); }, 10000));
        held = cardWith(s("cautionCard_"), s("cautionContract"), s("Contrat #%1").arg(_finished));
        // Checked again when all is idle, since a reload after the save could bring the old status
        // back.
        QCOMPARE(_fx.textIn(held, s("cautionStatus")), s("Statut: Restitué"));
    }

    void extrasListAndTotal()
    {
        QVERIFY(open());
        QVERIFY(_fx.selectTab(3));
        QTRY_VERIFY(_fx.shown(s("extrasTotalBand")));
        QTRY_COMPARE(_fx.shown(s("extrasList"))->property("count").toInt(), 2);
        // The sum of the two seeded fees: 120.50 + 80.00 = 200.50. The rentals without fees are
        // neither listed nor counted.
        QCOMPARE(plain(_fx.shown(s("extrasTotal"))->property("text").toString()), s("200.50 DH"));
        const QString card = cardWith(s("extraCard_"), s("extraContract"), s("Contrat #%1").arg(_noGuarantee));
        QCOMPARE(_fx.textIn(card, s("extraFees")), s("Frais supplémentaires générés: 120.50 DH"));
        QCOMPARE(_fx.textIn(card, s("extraTitle")), s("Renault Clio (23456-B-7) - Sara Idrissi"));
        QVERIFY(_fx.click(_fx.shownIn(card, s("extraOpenContract"))));
        QTRY_COMPARE(Navigator::instance().currentRoute(), s("/rental-details"));
    }

    void extrasEmptyShowsNoBand()
    {
        // Starts the fixture directly instead of calling open(), because the records of seed()
        // include fees and the list would not be empty.
        QVERIFY(_fx.start());
        const qint64 car = _fx.car("Dacia", "Logan", "1-A-1");
        // A fee of 0 is treated like no fee, so the rental does not appear.
        _fx.rental(_fx.client("Ali"), car, {{s("fraisSupplementaires"), 0}});
        QVERIFY(_fx.openFinance());
        QVERIFY(_fx.selectTab(3));
        QTRY_VERIFY(_fx.shownIn(s("extrasTab"), s("pagedListEmpty")));
        QVERIFY(!_fx.shown(s("extrasTotalBand")));
    }

    // A filtered list too short to scroll asks for the next page by itself, so fees and deposits
    // past the first page are listed and summed.
    void shortFilteredListsAskForMore_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("list");
        QTest::addRow("deposits") << 2 << "cautionList";
        QTest::addRow("extras") << 3 << "extrasList";
    }

    void shortFilteredListsAskForMore()
    {
        QFETCH(int, tab);
        QFETCH(QString, list);
        QVERIFY(_fx.start());
        const qint64 car = _fx.car("Dacia", "Logan", "1-A-1");
        const qint64 client = _fx.client("Ali");
        // Thirty-four rentals with no fee or deposit given, plus one with both, make 35. The first
        // page holds 30, so a second page with the remaining 5 has to be fetched.
        for (int i = 0; i < 34; ++i)
            _fx.rental(client, car, {});
        const qint64 last = _fx.rental(client, car, {{s("fraisSupplementaires"), s("75.00")}, {s("montantCaution"), s("900.00")}});
        QVERIFY(_fx.openFinance());
        QCOMPARE(_fx.ops()->locationList()->count(), 30);
        _fx.stub->clearRequests();
        QVERIFY(_fx.selectTab(tab));
        // Page 2 must be asked for exactly once, with no scrolling by the test.
        QTRY_COMPARE(_fx.pageGets(s("/api/locations"), 2), 1);
        QTRY_COMPARE(_fx.shown(list)->property("count").toInt(), 1);
        QVERIFY(!cardWith(tab == 2 ? s("cautionCard_") : s("extraCard_"), tab == 2 ? s("cautionContract") : s("extraContract"),
                          s("Contrat #%1").arg(last)).isEmpty());
        if (tab == 3)
            QCOMPARE(plain(_fx.shown(s("extrasTotal"))->property("text").toString()), s("75.00 DH"));
        // Everything loaded: no further page is asked for.
        QVERIFY(QTest::qWaitFor([this] { return _fx.idle(); }, 10000));
        // The 35 rentals fit in two pages. A list that still looks too short must not keep asking
        // once all are loaded.
        QCOMPARE(_fx.pageGets(s("/api/locations"), 3), 0);
    }

    void screens_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::addRow("light fr wide") << int(ThemeConfig::Light) << "fr" << QSize(1280, 800);
        QTest::addRow("dark fr wide") << int(ThemeConfig::Dark) << "fr" << QSize(1280, 800);
        QTest::addRow("light ar wide") << int(ThemeConfig::Light) << "ar" << QSize(1280, 800);
        QTest::addRow("dark ar narrow") << int(ThemeConfig::Dark) << "ar" << QSize(480, 900);
        QTest::addRow("light fr narrow") << int(ThemeConfig::Light) << "fr" << QSize(480, 900);
    }

    void screens()
    {
        QFETCH(int, mode);
        QFETCH(QString, language);
        QFETCH(QSize, size);
        QVERIFY(open(size));
        // Theme and language change after the page is loaded, so the pictures show that the
        // existing views follow the change without being rebuilt by the test.
        ThemeConfig::instance().setMode(ThemeConfig::Mode(mode));
        _fx.settings()->switchLanguage(language);
        // Gives for example "dark-ar-narrow"; a window under 900 wide counts as narrow, so 480
        // does and 1280 does not.
        const QString suffix = QStringLiteral("%1-%2-%3").arg(mode == ThemeConfig::Dark ? s("dark") : s("light"), language,
                                                               size.width() < 900 ? s("narrow") : s("wide"));
        // The two arrays run in parallel by tab index: the first names the picture, the second is
        // the object name of the tab's body.
        const char *tabs[] = {"receipts", "invoices", "cautions", "extras"};
        const char *bodies[] = {"receiptsTab", "invoicesTab", "cautionsTab", "extrasTab"};
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                QVERIFY(_fx.selectTab(i));
            QVERIFY(_fx.app->screenshot(QStringLiteral("FinanceMainView-%1-").arg(s(tabs[i])) + suffix));
            // Once drawn: server text (names, notes, plates, words) stays plain on every card.
            QList<QQuickItem *> texts;
            collectTexts(_fx.shown(s(bodies[i])), texts);
            // Without a minimum number of texts the loop below would pass on an empty tab, having
            // checked nothing.
            QVERIFY2(texts.size() > 4, qPrintable(QStringLiteral("%1: %2 texts").arg(s(bodies[i])).arg(texts.size())));
            // A Text item left on its default format guesses whether its content is markup, and
            // would render the "<b>" and "<i>" of the seeded data. On failure the message names
            // the class, the object and its text, so the item can be found.
            for (QQuickItem *text : texts)
                QVERIFY2(text->property("textFormat").toInt() == int(Qt::PlainText),
                         qPrintable(QStringLiteral("%1 %2 \"%3\"").arg(s(text->metaObject()->className()), text->objectName(),
                                                                      text->property("text").toString())));
        }
    }
};

QTEST_MAIN(TestFinanceViews)
#include "tst_finance_views.moc"
