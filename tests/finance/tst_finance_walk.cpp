// The finance page walked end to end as the demo runs it: the stub with the demo data, a real
// sign-in, then the receipts, invoices, deposits and extras through the screen's own objects.

#include "controllers/admin/admin_nav_controller.h"
#include "controllers/location/location_operations_controller.h"
#include "controllers/login_controller.h"
#include "core/navigator.h"
#include "api_stub/stub_business_routes.h"
#include "api_stub/stub_tenant_routes.h"
#include "quick_items.h"
#include "stubbed_app.h"
#include "test_waits.h"

#include <QJsonDocument>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Drives the real window through one long test slot and checks both what the screen shows and
// which requests the stub recorded. Items are looked up by name at the moment they are needed,
// then read or clicked, while dialogs are reached through a property of their tab. A click only
// starts work, so the steps wait for a route, a dialog state, a recorded request or idle lists
// before going on. One fixture and one stub serve the whole walk, so each step starts from the
// state the previous one left.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

const QString kTenant = QStringLiteral("ZORLEN01");

QString plain(QString text)
{
    // These are invisible Unicode direction marks and embeddings. Left in, a text that looks the
    // same on screen would fail an exact comparison.
    for (const QChar mark : {QChar(0x200E), QChar(0x200F), QChar(0x202A), QChar(0x202B), QChar(0x202C)})
        text.remove(mark);
    return text;
}

} // namespace

class TestFinanceWalk : public QObject
{
    Q_OBJECT

private:
    StubbedApp _fx;

    [[nodiscard]] QQuickItem *shown(const QString &name) const { return QuickItems::findShown(_fx.app->window(), name); }

    // Every card repeats the same inner names, so a child is looked up inside its own card. The
    // result is null when the parent is not shown, or when the child is missing or hidden.
    [[nodiscard]] QQuickItem *shownIn(const QString &parentName, const QString &name) const
    {
        QQuickItem *parent = shown(parentName);
        QQuickItem *item = parent ? QuickItems::findItem(parent, name) : nullptr;
        return item && QuickItems::shows(item) ? item : nullptr;
    }

    // An item that is not shown and an item with no text both give an empty string, so an empty
    // result does not prove that the item exists.
    [[nodiscard]] QString textIn(const QString &parentName, const QString &name) const
    {
        QQuickItem *item = shownIn(parentName, name);
        return item ? plain(item->property("text").toString()) : QString();
    }

    bool click(QQuickItem *target)
    {
        if (!target)
            return false;
        // The mouse event needs window coordinates, so the item's own centre is mapped to the
        // scene: a 100 by 40 item at (200, 300) is clicked at (250, 320).
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(_fx.app->window(), Qt::LeftButton, {}, centre.toPoint());
        // True means that the click was sent, not that anything reacted to it; callers wait for
        // the effect themselves.
        return true;
    }

    bool type(const QString &name, const QString &text)
    {
        QQuickItem *field = shown(name);
        // Invokes the field's `edited` with the whole text at once, so key presses and focus play
        // no part and "501" arrives as one edit, not three. A missing field, or one without a
        // matching `edited`, gives false.
        return field && QMetaObject::invokeMethod(field, "edited", Q_ARG(QString, text));
    }

    /// The shown card (`prefix` + row) whose item `name` reads `text`.
    QString findCard(const QString &prefix, const QString &name, const QString &text) const
    {
        // Rows that are not shown are skipped rather than ending the search, since a gap says
        // nothing about later rows. Only rows 0 to 39 are tried.
        for (int row = 0; row < 40; ++row) {
            const QString card = prefix + QString::number(row);
            // The card itself is checked first because textIn gives an empty string for a missing
            // card, which would otherwise match an empty `text`.
            if (shown(card) && textIn(card, name) == text)
                return card;
        }
        return {};
    }

    /// The same, once the list has drawn it (cards come a frame after their rows).
    QString cardWith(const QString &prefix, const QString &name, const QString &text) const
    {
        QString found;
        // The lambda keeps its latest result in `found`, so a timeout returns an empty name for
        // the caller to check. To test that a card is gone, use findCard, which answers at once
        // instead of waiting out the five seconds.
        QTest::qWaitFor([&] { return !(found = findCard(prefix, name, text)).isEmpty(); }, 5000);
        return found;
    }

    QObject *popup(const char *tab, const char *property) const
    {
        QQuickItem *item = QuickItems::findItem(QuickItems::sceneRoot(_fx.app->window()), s(tab));
        return item ? item->property(property).value<QObject *>() : nullptr;
    }

    // isOpen and isClosed are not opposites: during a popup's enter or exit transition both can be
    // false. Waiting on the right one therefore also waits for the transition to end, and a null
    // dialog satisfies neither.
    static bool isOpen(QObject *dialog) { return dialog && dialog->property("opened").toBool(); }
    static bool isClosed(QObject *dialog) { return dialog && !dialog->property("visible").toBool(); }

    [[nodiscard]] LocationOperationsController *ops() const
    {
        return Registry::instance().findIfBuilt<LocationOperationsController>();
    }

    // True only when the controller exists and none of its three lists is fetching, loading or
    // loading more. A missing controller counts as busy, so waits carry on until it is built.
    [[nodiscard]] bool idle() const
    {
        LocationOperationsController *c = ops();
        if (!c)
            return false;
        // The casts give the braced list a single element type, which the range-for needs to
        // deduce it.
        for (PagedListModel *list : {static_cast<PagedListModel *>(c->factureList()), static_cast<PagedListModel *>(c->paiementList()),
                                     static_cast<PagedListModel *>(c->locationList())}) {
            if (list->isFetching() || list->loading() || list->loadingMore())
                return false;
        }
        return true;
    }

    bool selectTab(int index)
    {
        // The index alone is not enough, as it can change while the tab's rows are still loading,
        // so the wait also asks for idle lists.
        return click(shown(QStringLiteral("financeTab_%1").arg(index)))
            && QTest::qWaitFor([this, index] { return ops()->financeTabIndex() == index && idle(); }, 15000);
    }

    [[nodiscard]] QList<StubRequest> requestsTo(const QString &path, const QString &method) const
    {
        return _fx.requestsTo(path, method);
    }

    // A body that is not a JSON object becomes an empty object, so a comparison fails with a
    // readable difference.
    static QJsonObject bodyOf(const StubRequest &request) { return QJsonDocument::fromJson(request.body).object(); }

private slots:
    // Qt Test runs this after each test function, even when a failed check has returned early, so
    // the app is stopped in either case.
    void cleanup() { _fx.stop(); }

    void administratorWalksTheFinancePage()
    {
        auto stub = std::make_unique<ApiStub>();
        installBusinessRoutes(*stub);
        installTenantRoutes(*stub);
        QString error;
        QVERIFY2(stub->loadDataFile(QStringLiteral(ZORLEN_SOURCE_DIR "/tests/support/api_stub/demo_data.json"), &error),
                 qPrintable(error));
        // The routes and data must be in place before this call, which takes ownership of the
        // stub; later code reaches it through `_fx.stub`. No saved company code or token is
        // passed, so the walk has to sign in.
        QVERIFY(_fx.startWith(std::move(stub), {}, {}, true, {1280, 800}));

        // Signs in on the sign-in page with the demo administrator.
        QVERIFY(Navigator::instance().offAllNamed(s("/login")));
        // The controller is awaited before its pointer is taken, because the lookup gives null
        // until it has been built.
        QTRY_VERIFY(Registry::instance().findIfBuilt<LoginController>());
        LoginController *login = Registry::instance().findIfBuilt<LoginController>();
        login->setSocieteCode(kTenant);
        login->setIdentifier(s("admin"));
        login->setPassword(s("admin123"));
        QCoro::waitFor(login->login());
        QTRY_COMPARE(Navigator::instance().currentRoute(), s("/admin-dashboard"));
        QVERIFY(TestWaits::stackSettled(_fx.app->window()));

        // Opens Finances from the bottom bar: the receipts.
        QTRY_VERIFY(click(shown(s("adminBarItem2"))));
        QTRY_VERIFY(shown(s("financeMainView")));
        QVERIFY(QTest::qWaitFor([this] { return idle(); }, 15000));

        // Corrects a receipt, found by its number: the card payment of 600 DH becomes 650 DH.
        QVERIFY(type(s("receiptSearchField"), s("501")));
        QTRY_VERIFY(!findCard(s("receiptCard_"), s("receiptNumber"), s("Reçu #501")).isEmpty());
        QString card = cardWith(s("receiptCard_"), s("receiptNumber"), s("Reçu #501"));
        QVERIFY(!card.isEmpty());
        QVERIFY(textIn(card, s("receiptAmount")).contains(s("600.00 DH")));
        QVERIFY(click(shownIn(card, s("receiptEdit"))));
        QObject *edit = popup("receiptsTab", "editDialog");
        QTRY_VERIFY(isOpen(edit));
        QVERIFY(type(s("receiptAmountField"), s("650")));
        QVERIFY(click(shown(s("receiptEditSave"))));
        QTRY_VERIFY(isClosed(edit));
        QTRY_VERIFY(!requestsTo(s("/api/paiements/501"), s("PATCH")).isEmpty());
        // The idle check comes first so that no amount is read during a reload, and the card is
        // searched for again on each try because its row may have changed.
        QTRY_VERIFY(idle() && textIn(findCard(s("receiptCard_"), s("receiptNumber"), s("Reçu #501")), s("receiptAmount")).contains(s("650.00 DH")));

        // Cancels another one with a reason: its card goes.
        ToastService::instance().clear();
        QVERIFY(type(s("receiptSearchField"), s("502")));
        QTRY_VERIFY(idle() && !findCard(s("receiptCard_"), s("receiptNumber"), s("Reçu #502")).isEmpty());
        card = cardWith(s("receiptCard_"), s("receiptNumber"), s("Reçu #502"));
        QVERIFY(click(shownIn(card, s("receiptCancel"))));
        QObject *cancel = popup("receiptsTab", "cancelDialog");
        QTRY_VERIFY(isOpen(cancel));
        QVERIFY(type(s("receiptReasonField"), s("Chèque sans provision")));
        QVERIFY(click(shown(s("receiptCancelConfirm"))));
        QTRY_VERIFY(isClosed(cancel));
        QTRY_COMPARE(requestsTo(s("/api/admin-direct/paiements/502/delete"), s("POST")).size(), 1);
        // Without the idle check, a list that is briefly empty while reloading would pass as a
        // removed card.
        QTRY_VERIFY(idle() && findCard(s("receiptCard_"), s("receiptNumber"), s("Reçu #502")).isEmpty());

        // Invoices: prints one, edits it, then deletes the other.
        QVERIFY(selectTab(1));
        ToastService::instance().clear();
        QTRY_VERIFY(!findCard(s("invoiceCard_"), s("invoiceNumber"), s("Facture FAC-2026-500")).isEmpty());
        card = cardWith(s("invoiceCard_"), s("invoiceNumber"), s("Facture FAC-2026-500"));
        QVERIFY(!card.isEmpty());
        QCOMPARE(textIn(card, s("invoiceTag")), s("SOCIÉTÉ"));
        QVERIFY(click(shownIn(card, s("invoicePrint"))));
        QTRY_COMPARE(Navigator::instance().currentRoute(), s("/receipt-preview"));
        QCOMPARE(Navigator::instance().arguments().toMap().value(s("title")).toString(), s("Facture FAC-2026-500"));
        QVERIFY(Navigator::instance().back());
        QTRY_COMPARE(Navigator::instance().currentRoute(), s("/admin-dashboard"));
        QVERIFY(TestWaits::stackSettled(_fx.app->window()));
        // The card is looked up again after coming back, since its row name is not assumed to have
        // survived the navigation.
        card = cardWith(s("invoiceCard_"), s("invoiceNumber"), s("Facture FAC-2026-500"));
        QVERIFY(click(shownIn(card, s("invoiceEdit"))));
        QTRY_COMPARE(Navigator::instance().currentRoute(), s("/admin-facture"));
        QCOMPARE(Navigator::instance().arguments().toMap().value(s("facture_id")).toInt(), 500);
        QVERIFY(Navigator::instance().back());
        QTRY_COMPARE(Navigator::instance().currentRoute(), s("/admin-dashboard"));
        QVERIFY(TestWaits::stackSettled(_fx.app->window()));
        card = cardWith(s("invoiceCard_"), s("invoiceClient"), s("Youssef Amrani"));
        QVERIFY(click(shownIn(card, s("invoiceDelete"))));
        QObject *confirm = popup("invoicesTab", "deleteDialog");
        QTRY_VERIFY(isOpen(confirm));
        QVERIFY(click(shown(s("confirmDialogConfirm"))));
        QTRY_COMPARE(requestsTo(s("/api/factures/501"), s("DELETE")).size(), 1);
        QTRY_VERIFY(findCard(s("invoiceCard_"), s("invoiceClient"), s("Youssef Amrani")).isEmpty());

        // Deposits: the finished rental 500 still holds its guarantee; marked returned, its warning goes.
        QVERIFY(selectTab(2));
        QVERIFY(type(s("cautionSearchField"), s("500")));
        QTRY_VERIFY(!findCard(s("cautionCard_"), s("cautionContract"), s("Contrat #500")).isEmpty());
        card = cardWith(s("cautionCard_"), s("cautionContract"), s("Contrat #500"));
        QVERIFY(!card.isEmpty());
        QVERIFY(shownIn(card, s("cautionToReturn")));
        QVERIFY(click(shownIn(card, s("cautionEdit"))));
        QObject *status = popup("cautionsTab", "statusDialog");
        QTRY_VERIFY(isOpen(status));
        // Invokes the box's `activated` directly instead of opening its list; index 1 is the
        // choice that the request below reports as "Restitué".
        QVERIFY(QMetaObject::invokeMethod(shown(s("cautionStatusBox")), "activated", Q_ARG(int, 1)));
        QVERIFY(click(shown(s("cautionDialogSave"))));
        QTRY_VERIFY(isClosed(status));
        // Until the PATCH arrives, value(0) yields a default request with an empty body, so the
        // comparison simply retries. The match is exact: any extra field in the body fails it. The
        // outer parentheses keep the macro from splitting its argument at the comma inside the
        // braces.
        QTRY_COMPARE(bodyOf(requestsTo(s("/api/locations/500"), s("PATCH")).value(0)), (QJsonObject{{s("statutCaution"), s("Restitué")}}));
        QTRY_VERIFY(idle());
        card = cardWith(s("cautionCard_"), s("cautionContract"), s("Contrat #500"));
        QCOMPARE(textIn(card, s("cautionStatus")), s("Statut: Restitué"));
        QVERIFY(!shownIn(card, s("cautionToReturn")));

        // Extras: the total of every demo rental's fees.
        double fees = 0;
        for (const QJsonObject &rental : _fx.stub->items(kTenant, s("locations"))) {
            const double value = rental.value(s("fraisSupplementaires")).toVariant().toDouble();
            fees += value > 0 ? value : 0;
        }
        // Guards the comparison below: with no fees in the data, a total stuck at zero would pass
        // unnoticed.
        QVERIFY(fees > 0);
        QVERIFY(selectTab(3));
        QTRY_VERIFY(shown(s("extrasTotal")));
        // The expected text has two decimals and no thousands separator, so 1234.5 must read
        // "1234.50 DH".
        QCOMPARE(plain(shown(s("extrasTotal"))->property("text").toString()), QString::number(fees, 'f', 2) + s(" DH"));
        QVERIFY(_fx.app->screenshot(s("FinanceWalk-extras-light-fr-wide")));
    }
};

QTEST_MAIN(TestFinanceWalk)
#include "tst_finance_walk.moc"
