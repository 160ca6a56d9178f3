// The finance page against a server that refuses, fails or cuts the connection: each failure is
// told on the screen, the records stay where they were, and what the user typed comes back.

#include "failing_server.h"
#include "finance_page_fixture.h"
#include "shown_toasts.h"
#include "stub_marker.h"
#include "user_driver.h"

#include <QJsonArray>
#include <QPointer>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML module is dropped by the linker unless something refers to its plugin
// class; this macro makes that reference, so the page's QML types can be found at run time.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

using namespace Qt::StringLiterals;

// Qt Test calls init() and cleanup() around each data row, so each row starts the fixture anew and
// seeds again. The tests share one order: load the tab while the server still answers, add the
// fault, act as the user, check the notification, then compare what was sent and stored. A fault
// added before the tab has loaded could hit the first load instead of the action under test.
class TestFinanceFailures : public QObject
{
    Q_OBJECT

private:
    FinancePageFixture _fx;
    // Ids handed out by the stub when seed() runs, so they hold for the current row only. They go
    // into the exact paths that the request counts look for.
    qint64 _payment = 0;
    qint64 _invoice = 0;

    [[nodiscard]] QQuickWindow *window() const { return _fx.app->window(); }

    /// One rental of Ali Benali with one payment of 150 DH and one invoice of Atlas SARL.
    void seed()
    {
        // The order matters: the rental needs the ids of the car and the client, and the payment
        // and the invoice point back at the rental through its resource path.
        const qint64 car = _fx.car("Dacia", "Logan", "12345-A-6");
        const qint64 client = _fx.client("Ali Benali");
        const qint64 rental = _fx.rental(client, car, {{u"statut"_s, u"Terminé"_s}});
        _payment = _fx.seed(u"paiements"_s, {{u"location"_s, u"/api/locations/%1"_s.arg(rental)},
                                             {u"montant"_s, u"150.00"_s}, {u"methodePaiement"_s, u"cheque"_s},
                                             {u"datePaiement"_s, u"2025-03-04T10:15:00+00:00"_s}, {u"notes"_s, u"Reste"_s}});
        _invoice = _fx.seed(u"factures"_s, {{u"numeroFacture"_s, u"FAC-2025-001"_s}, {u"typeClient"_s, u"Entreprise"_s},
                                            {u"nomClient"_s, u"Atlas SARL"_s}, {u"vehiculeInfo"_s, u"Dacia Logan"_s},
                                            {u"dateFacture"_s, u"2025-02-10T09:00:00"_s}, {u"totalTtc"_s, u"1200.00"_s},
                                            {u"location"_s, u"/api/locations/%1"_s.arg(rental)}});
    }

    /// The finance page on the tab named `tab`, its list in.
    bool openOn(UserDriver &user, const QString &tab, const QString &cardText)
    {
        if (!_fx.openFinance())
            return false;
        // Waiting for idle lets the requests of the first load finish, so a fault the caller adds
        // next meets only later requests.
        if (!user.press(tab) || !QTest::qWaitFor([this] { return _fx.idle(); }, 15000))
            return false;
        return user.find(cardText) != nullptr;
    }

    /// The control named `name` that a press reaches now (the dialog's button over the card's icon).
    QQuickItem *reachable(UserDriver &user, const QString &name)
    {
        QQuickItem *found = nullptr;
        // Null when none came within the time-out: the caller's check fails then.
        (void)QTest::qWaitFor([&] {
            // The controls are looked up again on each poll, since the dialog's button may not
            // exist yet on the first one. The card's icon has the same name, so the name alone
            // doesn't tell them apart; reachability does.
            const QList<QQuickItem *> all = user.findAll(name);
            const auto it = std::find_if(all.cbegin(), all.cend(), [&](QQuickItem *item) { return user.reachable(item); });
            found = it == all.cend() ? nullptr : *it;
            return found != nullptr;
        }, 20000);
        return found;
    }

    /// The error notification on the screen, titled "Erreur": `text` exactly, or `text` and the
    /// hint to look first when the connection was cut after the request left.
    bool errorShown(const QString &text, bool cut)
    {
        return QTest::qWaitFor([&] {
            // With `cut` set, both wordings pass. A dropped deletion may thus read "Impossible de
            // supprimer la facture." alone or followed by the hint, while a 500 or 422 must give
            // the plain sentence.
            return ShownToasts::shows(window(), u"Erreur"_s, text, true)
                || (cut && ShownToasts::shows(window(), u"Erreur"_s, text + FailingServer::LostAnswerHint, true));
        }, 20000);
    }

    [[nodiscard]] QList<StubRequest> sentBeforeMarker() const
    {
        // When no marker result comes back, the list is empty. Callers expect one request or a
        // list that isn't empty, so a lost marker fails the test instead of passing unnoticed.
        return StubMarker::requestsBefore(*_fx.stub, _fx.api()->httpClient()).value_or(QList<StubRequest>{});
    }

    /// The user cancels ("cancel") or corrects ("edit") the receipt while the server fails.
    void receiptWriteFails(const QString &action, const QString &kind)
    {
        // Whatever isn't "cancel" takes the edit path. A failing QVERIFY in here returns from this
        // helper only, so the test slots call it as their last statement.
        const bool cancelling = action == "cancel"_L1;
        UserDriver user(window());
        QVERIFY2(openOn(user, u"Reçus"_s, u"Ali Benali"_s), qPrintable(user.error()));
        // Cancelling is a POST on a path of its own ending in /delete, correcting is a PATCH on
        // the payment itself. The same string serves the fault and the later count, so both speak
        // of the same request.
        const QString target = cancelling ? u"/api/admin-direct/paiements/%1/delete"_s.arg(_payment)
                                          : u"/api/paiements/%1"_s.arg(_payment);
        _fx.stub->addFault(FailingServer::fault(kind, cancelling ? u"POST"_s : u"PATCH"_s, target));

        // The user fills the dialog and confirms it.
        QPointer<QObject> dialog;
        if (cancelling) {
            QVERIFY2(user.press(u"Annuler le reçu"_s), qPrintable(user.error()));
            QVERIFY2(user.type(u"Raison"_s, u"Chèque sans provision"_s), qPrintable(user.error()));
            // The popup is taken while its field is on the screen. The check after the failure
            // asks this same object whether it is open again, so the page has to reopen the dialog
            // it closed and not build another.
            dialog = UserDriver::popupOf(user.find(u"Raison"_s));
            QVERIFY(dialog);
            QVERIFY2(user.press(u"Confirmer"_s), qPrintable(user.error()));
        } else {
            QVERIFY2(user.press(u"Modifier le reçu"_s), qPrintable(user.error()));
            // 650 differs from the seeded 150, so a correction that reached the store in spite of
            // the fault would show in the stored amount below.
            QVERIFY2(user.type(u"Montant (DH)"_s, u"650"_s), qPrintable(user.error()));
            QVERIFY2(user.type(u"Notes / Observations"_s, u"Corrigé"_s), qPrintable(user.error()));
            dialog = UserDriver::popupOf(user.find(u"Montant (DH)"_s));
            QVERIFY(dialog);
            QVERIFY2(user.press(u"Sauvegarder"_s), qPrintable(user.error()));
        }

        const QString message = cancelling ? u"Impossible d'annuler le paiement."_s : u"Impossible de mettre à jour le reçu."_s;
        QVERIFY2(errorShown(message, kind == "dropped"_L1), qPrintable(ShownToasts::describe(window())));
        // No success of any wording may be among the collected toasts; a user who was told both
        // would not know whether the receipt had changed.
        QVERIFY(std::none_of(_fx.toasts.cbegin(), _fx.toasts.cend(),
                             [](const ShownToast &toast) { return toast.kind == ToastService::Kind::Success; }));
        QVERIFY2(FailingServer::backOnline(user), qPrintable(user.error()));

        // The dialog is back with what was typed, over the payment that is still listed.
        QTRY_VERIFY(dialog->property("opened").toBool());
        if (cancelling) {
            QCOMPARE(user.find(u"Raison"_s)->property("text").toString(), u"Chèque sans provision"_s);
        } else {
            QCOMPARE(user.find(u"Montant (DH)"_s)->property("text").toString(), u"650"_s);
            QCOMPARE(user.find(u"Notes / Observations"_s)->property("text").toString(), u"Corrigé"_s);
        }
        QVERIFY(_fx.app->screenshot(u"FinanceFailures-%1-reopened-%2"_s.arg(action, kind)));
        const QList<StubRequest> sent = sentBeforeMarker();
        // Exactly one: zero would mean the press sent nothing, two that the write was repeated
        // behind the user's back, which after a cut connection could apply it twice.
        QCOMPARE(StubMarker::to(sent, target, cancelling ? u"POST"_s : u"PATCH"_s).size(), 1);
        const QList<QJsonObject> stored = _fx.stub->items(FinancePageFixture::tenant(), u"paiements"_s);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().value(u"montant"_s).toVariant().toDouble(), 150.0);
        // The page must not take the row away before the server has agreed.
        QCOMPARE(_fx.ops()->paiementList()->rowCount(), 1);

        // Confirmed again once the server answers, it goes through.
        _fx.stub->clearFaults();
        // The second press uses the values still in the dialog; nothing is typed again, so the
        // stored 650 below also proves that the restored text is what gets sent.
        QVERIFY2(user.press(cancelling ? u"Confirmer"_s : u"Sauvegarder"_s), qPrintable(user.error()));
        if (cancelling) {
            // The store and the list are waited for one after the other, because the page learns
            // of the removal only from the server's answer.
            QTRY_VERIFY(_fx.stub->items(FinancePageFixture::tenant(), u"paiements"_s).isEmpty());
            QTRY_COMPARE(_fx.ops()->paiementList()->rowCount(), 0);
        } else {
            QTRY_COMPARE(_fx.stub->items(FinancePageFixture::tenant(), u"paiements"_s)
                             .first().value(u"montant"_s).toVariant().toDouble(), 650.0);
        }
    }

private slots:
    void init()
    {
        QVERIFY(_fx.start({1280, 860}));
        // Without transitions a page is in place at once, so presses don't land on controls that
        // are still moving.
        Navigator::instance().setTransitionMs(0);
        seed();
    }

    void cleanup()
    {
        // The navigator is one instance for the whole process, so the zero set in init() would
        // outlast the row if it weren't put back here.
        Navigator::instance().setTransitionMs(Navigator::TransitionMs);
        _fx.stop();
    }

    void listLoadFails_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("cardText");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("kind");
        // Three kinds of failure on two tabs make six rows, named like "receipts, 500".
        for (const char *kind : {"500", "422", "dropped"}) {
            QTest::addRow("receipts, %s", kind) << u"Reçus"_s << u"/api/paiements"_s << u"Ali Benali"_s
                                                << u"Impossible de charger les reçus."_s << QString::fromLatin1(kind);
            QTest::addRow("invoices, %s", kind) << u"Facturation"_s << u"/api/factures"_s << u"Atlas SARL"_s
                                                << u"Impossible de charger les factures."_s << QString::fromLatin1(kind);
        }
    }
    void listLoadFails()
    {
        QFETCH(QString, tab);
        QFETCH(QString, path);
        QFETCH(QString, cardText);
        QFETCH(QString, message);
        QFETCH(QString, kind);
        UserDriver user(window());
        QVERIFY2(openOn(user, tab, cardText), qPrintable(user.error()));

        // Added once the cards are shown, so it is the refresh that fails and not the opening of
        // the page.
        _fx.stub->addFault(FailingServer::fault(kind, u"GET"_s, path));
        QVERIFY2(user.press(u"Actualiser"_s), qPrintable(user.error()));
        // `cut` stays false even for the "dropped" kind: loading again changes nothing on the
        // server, so the message must come without the hint.
        QVERIFY2(errorShown(message, false), qPrintable(ShownToasts::describe(window())));
        // The loads end: no spinner is left turning.
        QTRY_VERIFY(_fx.idle());
        // The last path segment names the picture: "/api/paiements" with "500" gives
        // "FinanceFailures-paiements-500".
        QVERIFY(_fx.app->screenshot(u"FinanceFailures-%1-%2"_s.arg(path.section(u'/', -1), kind)));

        // Once the server answers again, the records are all there.
        _fx.stub->clearFaults();
        QVERIFY2(FailingServer::backOnline(user), qPrintable(user.error()));
        QVERIFY2(user.press(u"Actualiser"_s), qPrintable(user.error()));
        QVERIFY2(user.find(cardText), qPrintable(user.error()));
        QTRY_VERIFY(_fx.idle());
    }

    void invoiceDeletionFails_data() { FailingServer::kinds(); }
    void invoiceDeletionFails()
    {
        QFETCH(QString, kind);
        UserDriver user(window());
        QVERIFY2(openOn(user, u"Facturation"_s, u"Atlas SARL"_s), qPrintable(user.error()));
        // The path is a pattern that fits any invoice id; the count further down uses the exact
        // id.
        _fx.stub->addFault(FailingServer::fault(kind, u"DELETE"_s, u"/api/factures/\\d+"_s));

        QVERIFY2(user.press(u"Supprimer"_s), qPrintable(user.error()));
        QQuickItem *confirm = reachable(user, u"Supprimer"_s);
        // The card's icon and the dialog's button are both called "Supprimer". Asking for a popup
        // around the control makes sure that the second press confirms and doesn't hit the icon
        // again.
        QVERIFY(confirm && UserDriver::popupOf(confirm));
        QVERIFY2(user.press(confirm), qPrintable(user.error()));

        QVERIFY2(errorShown(u"Impossible de supprimer la facture."_s, kind == "dropped"_L1),
                 qPrintable(ShownToasts::describe(window())));
        QVERIFY(!_fx.hasToast(ToastService::Kind::Success, u"Succès"_s, u"La facture a été supprimée."_s));
        // Sent once; the invoice stays on the server and in the list.
        QVERIFY2(FailingServer::backOnline(user), qPrintable(user.error()));
        const QList<StubRequest> sent = sentBeforeMarker();
        QCOMPARE(StubMarker::to(sent, u"/api/factures/%1"_s.arg(_invoice), u"DELETE"_s).size(), 1);
        QCOMPARE(_fx.stub->items(FinancePageFixture::tenant(), u"factures"_s).size(), 1);
        QVERIFY2(user.find(u"Atlas SARL"_s), qPrintable(user.error()));
        QCOMPARE(_fx.ops()->factureList()->rowCount(), 1);
    }

    void receiptCancellationFails_data() { FailingServer::kinds(); }
    void receiptCancellationFails()
    {
        QFETCH(QString, kind);
        receiptWriteFails(u"cancel"_s, kind);
    }

    void receiptCorrectionFails_data() { FailingServer::kinds(); }
    void receiptCorrectionFails()
    {
        QFETCH(QString, kind);
        receiptWriteFails(u"edit"_s, kind);
    }

    void printWithoutCompanyConfiguration_data() { FailingServer::kinds(); }
    void printWithoutCompanyConfiguration()
    {
        QFETCH(QString, kind);
        // The company's details do exist on the server, so the fault alone keeps them from the
        // invoice.
        _fx.seed(u"societe_configs"_s, {{u"nom"_s, u"Atlas Cars"_s}, {u"prefixFacture"_s, u"AT-"_s}});
        UserDriver user(window());
        QVERIFY2(openOn(user, u"Facturation"_s, u"Atlas SARL"_s), qPrintable(user.error()));
        _fx.stub->addFault(FailingServer::fault(kind, u"GET"_s, u"/api/societe_configs"_s));

        QVERIFY2(user.press(u"Imprimer"_s), qPrintable(user.error()));
        // The invoice is still built and shown, without the company's details, and no error is told.
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), u"/receipt-preview"_s, 20000);
        const QVariantMap shown = Navigator::instance().arguments().toMap();
        QCOMPARE(shown.value(u"title"_s).toString(), u"Facture FAC-2025-001"_s);
        // PDF data starts with these four characters, so an empty result or an error body would
        // fail here.
        QVERIFY(shown.value(u"pdfBytes"_s).toByteArray().startsWith("%PDF"));
        // Empty when the marker gave no result, so this line also shows that the requests were
        // followed to the marker before the absence of errors is checked.
        QVERIFY(!sentBeforeMarker().isEmpty());
        QVERIFY2(_fx.errorMessages().isEmpty(), qPrintable(_fx.errorMessages().join(u'\n')));
        QVERIFY2(!ShownToasts::shows(window(), u"Erreur PDF"_s, {}, false), qPrintable(ShownToasts::describe(window())));
    }
};

// The page needs a real window, hence the main with a GUI application.
QTEST_MAIN(TestFinanceFailures)
#include "tst_finance_failures.moc"
