// The demo administrator signs in against the stub serving the demo data and works through rental
// contracts on their detail page: cash in, extend, swap the car, edit the return data, reset it,
// cancel another contract, print the receipt and close a returned, settled, invoiced one.
#include "controllers/location/location_detail_controller.h"
#include "controllers/location/location_list_controller.h"
#include "controllers/login_controller.h"
#include "core/navigator.h"
#include "core/utils/display_format.h"
#include "api_stub/stub_business_routes.h"
#include "api_stub/stub_tenant_routes.h"
#include "quick_items.h"
#include "stubbed_app.h"
#include "test_waits.h"

#include <QJsonDocument>

#include <algorithm>
#include <functional>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A QML plugin linked in statically registers its types only when something refers to it, and this
// macro is that reference. Without it the pages could fail to load for want of their types.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

using Kind = ToastService::Kind;

QString rentalPath(int id)
{
    return QStringLiteral("/api/locations/%1").arg(id);
}

// A body that is not a JSON object gives an empty object, so the later field lookups fall back to
// 0 or an empty string and the comparison fails instead of the test crashing.
QJsonObject bodyOf(const StubRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

// The helpers above the slots find items by objectName and drive them with real mouse and key
// events. Those that use the QVERIFY and QTRY macros return void, because on failure the macros
// expand to a plain return.
class TestLocationDetailWalk : public QObject
{
    Q_OBJECT

private:
    // Started in init() and stopped in cleanup(), so the window and every item pointer taken from
    // it are good only within one test function.
    StubbedApp _fx;

    QQuickWindow *window() const { return _fx.app->window(); }
    // Null when no shown item has that name. The test uses this both ways: to wait for an item to
    // appear and, negated, to check that a dialog or section has gone.
    QQuickItem *shown(const QString &name) const { return QuickItems::findShown(window(), name); }

    // A missing item yields a placeholder naming it, so a failed QCOMPARE tells which item was
    // absent instead of dereferencing null.
    QString textOf(const QString &name) const
    {
        QQuickItem *item = shown(name);
        return item ? item->property("text").toString() : QStringLiteral("<%1 not shown>").arg(name);
    }

    /// Texts of the shown items named `name`, in the order the item tree holds them.
    QStringList shownTexts(const QString &name) const
    {
        QStringList texts;
        collect(QuickItems::sceneRoot(window()), name, &texts);
        return texts;
    }

    // Adds the item before descending into its children, which gives the tree order that the
    // payment comparisons rely on. An item that is not shown adds no text, but its children are
    // still visited.
    static void collect(QQuickItem *item, const QString &name, QStringList *texts)
    {
        if (item->objectName() == name && QuickItems::shows(item))
            texts->append(item->property("text").toString());
        for (QQuickItem *child : item->childItems())
            collect(child, name, texts);
    }

    // The named chip holds its figure in a child called "chipValue", so the lookup has two stages.
    // If either is missing the result is an empty string.
    QString chip(const QString &name) const
    {
        QQuickItem *item = shown(name);
        QQuickItem *value = item ? QuickItems::findItem(item, QStringLiteral("chipValue")) : nullptr;
        return value ? value->property("text").toString() : QString();
    }

    /// Scrolls down the whole page, as a user reading it does, until every block is built, then
    /// back to the top.
    bool readWholePage()
    {
        QQuickItem *content = QuickItems::findShown(_fx.app->window(), QStringLiteral("detailContent"));
        if (!content)
            return false;
        // Counts the visible lazy sections that are not built yet. The walk is a std::function
        // because a plain lambda cannot call itself by name.
        const auto pending = [content] {
            int count = 0;
            std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
                if (item->objectName() == QLatin1String("detailLazySection") && item->isVisible()
                    && !item->property("built").toBool())
                    ++count;
                for (QQuickItem *child : item->childItems())
                    visit(child);
            };
            visit(content);
            return count;
        };
        // qWaitFor runs this again and again with event processing in between, and each run
        // scrolls half a viewport further. With a height of 800 and a content height of 2000 the
        // positions are 400, 800 and 1200, where it stays until nothing is pending. The content
        // height is read afresh each time, since sections may change it as they are built.
        const bool built = QTest::qWaitFor([&] {
            const qreal bottom = std::max(0.0, content->property("contentHeight").toReal() - content->height());
            const qreal next = std::min(bottom, content->property("contentY").toReal() + content->height() / 2);
            content->setProperty("contentY", next);
            return pending() == 0;
        }, 10000);
        // Done whether or not the wait succeeded, so the page is back at the top before the result
        // is returned.
        content->setProperty("contentY", 0.0);
        QCoreApplication::processEvents();
        return built;
    }

    /// No dialog or sheet is opening or closing: a tap during a fade would land on its dimmer.
    bool popupsSettled() const
    {
        QQuickItem *scene = QuickItems::sceneRoot(_fx.app->window());
        // The overlay layer is recognised by its class name among the children of the scene root.
        // A visible child with an opacity below 1 is taken to be in mid-fade, while hidden ones
        // are ignored; with no overlay at all the wait ends at once.
        return QTest::qWaitFor([scene] {
            for (QQuickItem *layer : scene->childItems()) {
                if (qstrcmp(layer->metaObject()->className(), "QQuickOverlay") != 0)
                    continue;
                for (QQuickItem *popup : layer->childItems()) {
                    if (popup->isVisible() && popup->opacity() < 1)
                        return false;
                }
            }
            return true;
        }, 10000);
    }

    /// Scrolls the page so that the item is in the window, as a user would before tapping it.
    void scrollIntoView(QQuickItem *item)
    {
        // An item outside the scrolling page, such as a button in a dialog, is left where it is.
        QQuickItem *content = shown(QStringLiteral("detailContent"));
        if (!content || !content->isAncestorOf(item))
            return;
        // Mapped to the flickable itself, the position is relative to the viewport: a top of 0 or
        // more and a bottom within the height mean that no scrolling is needed.
        const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
        if (top >= 0 && top + item->height() <= content->height())
            return;
        auto *inner = qvariant_cast<QQuickItem *>(content->property("contentItem"));
        // Mapped to the content item, the position does not depend on the current scroll offset,
        // so it can be turned directly into a contentY.
        const qreal inContent = item->mapToItem(inner, QPointF(0, 0)).y();
        const qreal most = std::max(0.0, content->property("contentHeight").toReal() - content->height());
        // Aims to put the item a third of the way down the viewport. For an item at 2000 and a
        // height of 900 that is 2000 - 300 = 1700, clamped so that the page is not scrolled past
        // either end.
        content->setProperty("contentY", std::clamp(inContent - content->height() / 3, 0.0, most));
        QTRY_VERIFY(item->mapToScene(QPointF(0, item->height())).y() <= window()->height());
    }

    void tap(const QString &name)
    {
        QQuickItem *item = nullptr;
        // The lookup sits inside the macro so that it is repeated until the item appears; a dialog
        // opened by the previous tap may need a moment to show it.
        QTRY_VERIFY2((item = shown(name)), qPrintable(name));
        QTRY_VERIFY2(item->isEnabled(), qPrintable(name));
        QVERIFY(popupsSettled());
        scrollIntoView(item);
        // Taken only after the scroll, which changes where the item lies in the scene. The click
        // goes to the window at that point, so whatever is on top there receives it.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
    }

    /// Taps the field, selects what it holds and types `text` over it.
    void retype(const QString &name, const QString &text)
    {
        tap(name);
        QQuickItem *field = shown(name);
        // Key events go to the window and from there to the item with focus, so typing must wait
        // until the tap has given the field focus.
        QTRY_VERIFY2(field->property("focused").toBool(), qPrintable(name));
        QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
        // Each character is sent as Latin-1, which limits `text` to that range. The comparison
        // below also catches characters that the field refused or changed.
        for (const QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
        QTRY_COMPARE(field->property("text").toString(), text);
    }

    /// Opens a rental the way its card in the rental list does, and waits for its page.
    LocationDetailController *openRental(int id)
    {
        // Starting from the dashboard clears the previous detail page off the stack. The list
        // controller is only looked up, not created, so it has to have been built by then.
        Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard"));
        auto *list = Registry::instance().findIfBuilt<LocationListController>();
        if (!list)
            return nullptr;
        list->openRental(id);
        if (!QTest::qWaitFor([] { return Navigator::instance().currentRoute() == QLatin1String("/rental-details"); }, 10000))
            return nullptr;
        auto *c = Registry::instance().findIfBuilt<LocationDetailController>();
        if (!c || !settled(c) || !TestWaits::stackSettled(window()))
            return nullptr;
        if (!QTest::qWaitFor([this] { return shown(QStringLiteral("detailContent")) != nullptr; }, 10000))
            return nullptr;
        // Sections further down are built only once scrolled to, so without this pass later
        // lookups by name could miss them.
        return readWholePage() ? c : nullptr;
    }

    // All three loads must have finished. A controller that has not started loading also counts as
    // settled, which is why the test first waits for the success toast of an action and only then
    // calls this.
    static bool settled(LocationDetailController *c)
    {
        return QTest::qWaitFor([c] { return !c->isLoading() && !c->isLoadingPaiements() && !c->isLoadingFactures(); }, 15000);
    }

    // The test reads constLast() of this list as the request sent by the latest action, since one
    // contract may be patched more than once.
    QList<StubRequest> patches(int id) const { return _fx.requestsTo(rentalPath(id), QStringLiteral("PATCH")); }

private slots:
    void init()
    {
        // Each test function gets its own stub with freshly loaded data, so changes made to
        // contracts do not carry over. Ownership passes to the fixture in startWith().
        auto stub = std::make_unique<ApiStub>();
        installBusinessRoutes(*stub);
        installTenantRoutes(*stub);
        QString error;
        QVERIFY2(stub->loadDataFile(QStringLiteral(ZORLEN_SOURCE_DIR "/tests/support/api_stub/demo_data.json"), &error),
                 qPrintable(error));
        QVERIFY(_fx.startWith(std::move(stub), {}, {}, /*withFrame=*/true, {1280, 900}));
        // Without transitions a new page is in place at once, and taps do not meet a sliding one.
        // The setting lives in the shared navigator, so cleanup() has to restore it.
        Navigator::instance().setTransitionMs(0);
    }

    // Runs after a failed test too. The navigator is reset while the app still exists, and only
    // then is the app stopped.
    void cleanup()
    {
        Navigator::instance().setTransitionMs(Navigator::TransitionMs);
        Navigator::instance().reset();
        _fx.stop();
    }

    // One long slot because the steps build on what earlier ones left on the stub: the figures
    // expected after the extension of contract 101 include the cash taken before it. The other
    // contracts are each opened afresh.
    void demoAdminWorksThroughRentalContracts()
    {
        // Signed in as the demo administrator through the sign-in page.
        Navigator::instance().offAllNamed(QStringLiteral("/login"));
        QVERIFY(TestWaits::stackSettled(window()));
        auto *login = Registry::instance().findIfBuilt<LoginController>();
        QVERIFY(login);
        // The form values are set on the controller directly; only the button is pressed through
        // the window.
        login->setSocieteCode(QStringLiteral("ZORLEN01"));
        login->setIdentifier(QStringLiteral("admin"));
        login->setPassword(QStringLiteral("admin123"));
        tap(QStringLiteral("loginButton"));
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"), 15000);

        // An active rental: 1500 due, 500 paid.
        LocationDetailController *c = openRental(101);
        QVERIFY(c);
        QCOMPARE(textOf(QStringLiteral("headerTitle")), QStringLiteral("Contrat #101"));
        QCOMPARE(shown(QStringLiteral("locationDetailView"))->property("flowState").toString(), QStringLiteral("return"));
        // The remainder is 1500 - 500 = 1000. Expected texts go through the same DisplayFormat
        // helper as the displayed ones, so that the comparison covers what it adds.
        QCOMPARE(chip(QStringLiteral("chipRemaining")), DisplayFormat::ltr(QStringLiteral("DH 1,000.00")));
        QCOMPARE(shownTexts(QStringLiteral("paymentAmount")), QStringList{DisplayFormat::ltr(QStringLiteral("DH 500.00"))});

        // Cash in 400 of the 1000 left.
        tap(QStringLiteral("cashInButton"));
        // The dialog proposes the whole remainder. Waiting for that value makes sure the prefill
        // is over before the typing replaces it.
        QTRY_COMPARE(textOf(QStringLiteral("cashInAmountField")), QStringLiteral("1000.00"));
        retype(QStringLiteral("cashInAmountField"), QStringLiteral("400"));
        tap(QStringLiteral("cashInConfirm"));
        QTRY_VERIFY(_fx.hasToast(Kind::Success, QStringLiteral("✅ Versement enregistré"),
                                 QStringLiteral("400.00 DH encaissé avec succès")));
        QVERIFY(settled(c));
        // The running total grows per payment: 500, then 500 + 400 = 900. That leaves 1500 - 900 =
        // 600 on the chip.
        QTRY_COMPARE(shownTexts(QStringLiteral("paymentCumul")),
                     (QStringList{DisplayFormat::ltr(QStringLiteral("DH 500.00")), DisplayFormat::ltr(QStringLiteral("DH 900.00"))}));
        QTRY_COMPARE(chip(QStringLiteral("chipRemaining")), DisplayFormat::ltr(QStringLiteral("DH 600.00")));
        QVERIFY(!shown(QStringLiteral("cashInConfirm")));

        // Extend by two days at the current price: the planned end moves and the total grows by 600.
        tap(QStringLiteral("extendAction"));
        QTRY_COMPARE(textOf(QStringLiteral("extendPriceField")), QStringLiteral("300.0"));
        retype(QStringLiteral("extendDaysField"), QStringLiteral("2"));
        // 2 days at 300 make 600, worked out in the dialog before anything is sent; the contract
        // total then goes from 1500 to 2100.
        QTRY_COMPARE(textOf(QStringLiteral("extendTotal")), DisplayFormat::ltr(QStringLiteral("600 DH")));
        tap(QStringLiteral("extendConfirm"));
        QTRY_VERIFY(_fx.hasToast(Kind::Success, QStringLiteral("Succès"), QStringLiteral("Contrat prolongé de 2 jours ")));
        QVERIFY(settled(c));
        QTRY_COMPARE(chip(QStringLiteral("chipTotal")), DisplayFormat::ltr(QStringLiteral("DH 2,100.00")));
        QTRY_VERIFY(shownTexts(QStringLiteral("infoValue")).contains(DisplayFormat::ltrRuns(QStringLiteral("17 Dec 2026 09:00"))));
        // Joining the labels lets a single search find the text in whichever row holds it.
        QVERIFY(shownTexts(QStringLiteral("breakdownSubLabel")).join('|').contains(QStringLiteral("2 jrs × 300 DH")));
        // What the dialog handed over as a script object reached the server as numbers, once.
        const QList<StubRequest> extensions = _fx.requestsTo(QStringLiteral("/api/prolongations"), QStringLiteral("POST"));
        QCOMPARE(extensions.size(), 1);
        QCOMPARE(bodyOf(extensions.constFirst()).value("nombreJours").toInt(), 2);
        QCOMPARE(bodyOf(extensions.constFirst()).value("prixParJour").toDouble(), 300.0);

        // Swap the car for the available Toyota.
        tap(QStringLiteral("swapAction"));
        tap(QStringLiteral("chooseCarArea"));
        QQuickItem *yaris = nullptr;
        // The picker rows all share one objectName, so a row is told apart by the name in its
        // `info` map. value(0) gives null while no row matches, which lets the caller poll until
        // the list is filled.
        const auto pickerRow = [this](const QString &name) {
            QList<QQuickItem *> rows;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (item->objectName() == QLatin1String("carPickerRow") && QuickItems::shows(item)
                    && item->property("info").toMap().value("name").toString() == name)
                    rows << item;
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            walk(QuickItems::sceneRoot(window()));
            return rows.value(0);
        };
        QTRY_VERIFY((yaris = pickerRow(QStringLiteral("Toyota Yaris (105-A-1)"))) != nullptr);
        // Clicked directly, because tap() looks up by objectName and could not choose between the
        // rows.
        QTest::mouseClick(window(), Qt::LeftButton, {},
                          yaris->mapToScene(QPointF(yaris->width() / 2, yaris->height() / 2)).toPoint());
        QTRY_VERIFY(!shown(QStringLiteral("carPickerList")));
        QVERIFY(popupsSettled());
        // Nothing was typed here: choosing the car filled in the mileage.
        QCOMPARE(textOf(QStringLiteral("swapNewKm")), QStringLiteral("12000"));
        tap(QStringLiteral("swapConfirm"));
        QTRY_VERIFY(_fx.hasToast(Kind::Success, QStringLiteral("Succès"),
                                 QStringLiteral("Véhicule remplacé. Veuillez effectuer la nouvelle inspection.")));
        QVERIFY(settled(c));
        QTRY_VERIFY(shownTexts(QStringLiteral("infoValue")).contains(DisplayFormat::ltrRuns(QStringLiteral("Toyota Yaris (105-A-1)"))));
        // The car is sent as a resource path, not as a bare id or an object.
        QCOMPARE(bodyOf(patches(101).constLast()).value("voiture").toString(), QStringLiteral("/api/voitures/105"));
        // The old departure report is archived: the departure inspection is offered again.
        QTRY_COMPARE(shown(QStringLiteral("locationDetailView"))->property("flowState").toString(), QStringLiteral("departure"));

        // Print the receipt: the preview opens for this contract.
        tap(QStringLiteral("printReceiptButton"));
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/receipt-preview"), 15000);
        // The preview page receives its document through the navigation arguments. The leading
        // "%PDF" is the signature of the format, so this checks that a PDF was produced without
        // comparing its content.
        const QVariantMap preview = Navigator::instance().arguments().toMap();
        QCOMPARE(preview.value("title").toString(), QStringLiteral("Reçu Contrat #101"));
        QCOMPARE(preview.value("fileName").toString(), QStringLiteral("recu_contrat_101.pdf"));
        QVERIFY(preview.value("pdfBytes").toByteArray().startsWith("%PDF"));
        Navigator::instance().back();
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/rental-details"));

        // A returned rental with 200 of fees: edit its return data, then reset the return.
        c = openRental(103);
        QVERIFY(c);
        QVERIFY(shown(QStringLiteral("returnDataSection")));
        QTRY_COMPARE(textOf(QStringLiteral("returnFeesField")), QStringLiteral("200.0"));
        retype(QStringLiteral("returnFeesField"), QStringLiteral("250"));
        tap(QStringLiteral("returnSaveButton"));
        QTRY_VERIFY(_fx.hasToast(Kind::Success, QStringLiteral("Succès"), QStringLiteral("Contrat mis à jour")));
        QVERIFY(settled(c));
        const QJsonObject edit = bodyOf(patches(103).constLast());
        QCOMPARE(edit.value("fraisSupplementaires").toDouble(), 250.0);
        // The return mileage was not edited, yet it travels with the changed fee.
        QCOMPARE(edit.value("kmRetour").toInt(), 41050);
        QTRY_VERIFY(shownTexts(QStringLiteral("breakdownAmount")).contains(DisplayFormat::ltr(QStringLiteral("250.00 DH"))));
        // The typed text was "250"; "250.0" shows that the field was filled again from the
        // reloaded contract.
        QTRY_COMPARE(textOf(QStringLiteral("returnFeesField")), QStringLiteral("250.0"));

        tap(QStringLiteral("resetReturnButton"));
        tap(QStringLiteral("confirmDialogConfirm"));
        QTRY_VERIFY(_fx.hasToast(Kind::Success, QStringLiteral("Success"), QStringLiteral("Données de retour réinitialisées avec succès")));
        QVERIFY(settled(c));
        // This waits for the section to go; the checks after it can then be immediate.
        QTRY_VERIFY(!shown(QStringLiteral("returnDataSection")));
        QVERIFY(!shown(QStringLiteral("retourReelRow")));
        QVERIFY(!shown(QStringLiteral("resetReturnButton")));
        QCOMPARE(textOf(QStringLiteral("statusChip")), QStringLiteral("ACTIF"));

        // Cancel another contract, nothing paid, with no fee.
        c = openRental(100);
        QVERIFY(c);
        tap(QStringLiteral("cancelAction"));
        retype(QStringLiteral("cancelReasonField"), QStringLiteral("Client absent"));
        tap(QStringLiteral("cancelDialogConfirm"));
        QTRY_VERIFY(_fx.hasToast(Kind::Success, QStringLiteral("Succès"), QStringLiteral("Le contrat a été annulé avec succès")));
        QVERIFY(settled(c));
        QTRY_COMPARE(textOf(QStringLiteral("statusChip")), QStringLiteral("ANNULÉE"));
        // The reason has no field of its own in the request: it is written into the return notes
        // behind the "Raison:" label.
        QVERIFY(bodyOf(patches(100).constLast()).value("notesRetour").toString().contains(QStringLiteral("Raison: Client absent")));

        // Close the returned, settled, invoiced contract.
        c = openRental(102);
        QVERIFY(c);
        QCOMPARE(shown(QStringLiteral("locationDetailView"))->property("flowState").toString(), QStringLiteral("close"));
        tap(QStringLiteral("smartFlowButton"));
        retype(QStringLiteral("confirmationField"), QStringLiteral("wdj ogqrvk"));
        tap(QStringLiteral("closeAccountConfirm"));
        QTRY_VERIFY(_fx.hasToast(Kind::Success, QStringLiteral("Succès"), QStringLiteral("Le compte a été clôturé ✅")));
        QVERIFY(settled(c));
        QTRY_COMPARE(textOf(QStringLiteral("statusChip")), QStringLiteral("TERMINÉ"));
        QTRY_VERIFY(!shown(QStringLiteral("confirmationField")));
        // A closed contract offers no further step, so the flow ends in "none".
        QTRY_COMPARE(shown(QStringLiteral("locationDetailView"))->property("flowState").toString(), QStringLiteral("none"));
        QVERIFY(_fx.app->screenshot(QStringLiteral("LocationDetailView-walk-closed-light-fr")));
        // Any error message gathered during the walk fails it here, even if each step reached its
        // expected state.
        QVERIFY2(_fx.errorMessages().isEmpty(), qPrintable(_fx.errorMessages().join(" | ")));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included below,
// after the class definition.
QTEST_MAIN(TestLocationDetailWalk)
#include "tst_location_detail_walk.moc"
