/*
 * Drives the invoice page in a real window and checks what it shows against its controller and the
 * requests sent. Each test opens the page through `openPage`, which hands back the controller,
 * then finds items by object name, acts on them by clicks or invoked signals, and compares the
 * displayed texts. The fixture is started before a test and stopped after it, while theme mode and
 * navigation time live in singletons that outlast it and are put back by hand. Updates that arrive
 * later are awaited with the QTRY macros before the plain checks that depend on them.
 */
#include "finance_fixture.h"

#include "core/theme_config.h"
#include "data/models/location.h"
#include "quick_items.h"
#include "test_waits.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin has to be imported explicitly; otherwise nothing refers to it and
// the module's types are not registered when the page loads.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

// Sample rental behind most expected amounts: 5 to 8 January is 3 days, and 3 x 250.00 gives
// 750.00 before tax. Changing a date or the daily price here breaks the totals compared in several
// tests. The client type `Particulier` is what makes the form open with the fields of a private
// person.
Location rental()
{
    return Location::fromJson(QJsonObject{
        {QStringLiteral("id"), 7},
        {QStringLiteral("client"), QJsonObject{{QStringLiteral("id"), 3},
                                               {QStringLiteral("nom"), QStringLiteral("Ali Benali")},
                                               {QStringLiteral("cin"), QStringLiteral("AB123")},
                                               {QStringLiteral("typeClient"), QStringLiteral("Particulier")}}},
        {QStringLiteral("voiture"), QJsonObject{{QStringLiteral("id"), 2},
                                                {QStringLiteral("marque"), QStringLiteral("Dacia")},
                                                {QStringLiteral("modele"), QStringLiteral("Logan")},
                                                {QStringLiteral("matricule"), QStringLiteral("1234-A-5")}}},
        {QStringLiteral("dateDebut"), QStringLiteral("2025-01-05T10:00:00Z")},
        {QStringLiteral("dateFinPrevue"), QStringLiteral("2025-01-08T10:00:00Z")},
        {QStringLiteral("prixJournalier"), QStringLiteral("250.00")},
    });
}

} // namespace

class TestFactureViews : public QObject
{
    Q_OBJECT

private:
    // Restarted by `init` for each test and each data row, so seeded records and logged requests
    // are meant to belong to one run. `app` may be null when a start has failed.
    FinanceFixture _fx;

    [[nodiscard]] QQuickItem *root() const { return QuickItems::sceneRoot(_fx.app->window()); }
    /// The item of that name the user sees, or nullptr.
    [[nodiscard]] QQuickItem *shown(const QString &name) const { return QuickItems::findShown(_fx.app->window(), name); }
    // Gives an empty string when the item is missing or has no `text` property, so a wrong object
    // name shows up as a failed comparison instead of a crash. It searches with `findItem`, not
    // `findShown`; visibility is checked separately through `shown`.
    [[nodiscard]] QString textOf(const QString &name) const
    {
        QQuickItem *item = QuickItems::findItem(root(), name);
        return item ? item->property("text").toString() : QString();
    }
    /// Scrolls the form so that `target` is in view.
    void bringIntoView(QQuickItem *target) const
    {
        QQuickItem *form = QuickItems::findItem(root(), QStringLiteral("factureForm"));
        auto *content = form ? form->property("contentItem").value<QQuickItem *>() : nullptr;
        // Items outside the form, such as a dialog button, have nothing to scroll, so `click` can
        // pass any target here.
        if (!content || !content->isAncestorOf(target))
            return;
        // Measured in the content's own coordinates, so the result does not depend on how far the
        // form is already scrolled.
        const qreal y = target->mapToItem(content, QPointF(0, 0)).y();
        // The floor of 0 covers content shorter than the form; without it the upper bound would be
        // negative and `std::clamp` must not be given a maximum below its minimum.
        const qreal most = std::max(0.0, content->height() - form->height());
        // Puts the target a third of the way down the view, within the scroll range. With a form
        // 600 high and content 1500 high, a target at 1000 scrolls to 1000 - 200 = 800, while one
        // at 100 would give -100 and is held at 0.
        form->setProperty("contentY", std::clamp(y - form->height() / 3, 0.0, most));
    }
    void click(QQuickItem *target)
    {
        // Returns from this helper only: the test is marked as failed, but the caller carries on
        // with its next line.
        QVERIFY(target);
        bringIntoView(target);
        // Computed after the scroll, since scrolling moves the item within the scene. The click
        // goes to the window at that point, so whatever lies on top there receives it, as with a
        // real mouse.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(_fx.app->window(), Qt::LeftButton, {}, centre.toPoint());
    }

    // Returns the page's controller, or nullptr if the page did not open or the page stack did not
    // settle. Waiting for the stack keeps later lookups from running in the middle of a page
    // change. Callers check the result before going on.
    FactureController *openPage(const QVariantMap &args)
    {
        FactureController *c = _fx.open(args);
        if (!c || !TestWaits::stackSettled(_fx.app->window()))
            return nullptr;
        return c;
    }

private slots:
    void init()
    {
        QVERIFY(_fx.start(/*withFrame=*/true, {1280, 900}));
        // Page changes take no time, so clicks and screenshots do not meet a page that is still
        // moving.
        Navigator::instance().setTransitionMs(0);
    }
    void cleanup()
    {
        ThemeConfig::instance().setMode(ThemeConfig::System);
        // The settings are reached through the running app, so the language must be switched back
        // before `stop`, and only if the app exists.
        if (_fx.app)
            _fx.settings()->switchLanguage(QStringLiteral("fr"));
        Navigator::instance().setTransitionMs(Navigator::TransitionMs);
        _fx.stop();
    }

    // Two themes times two languages; each row gets its own screenshots, named after the pair,
    // such as `dark-ar`.
    void newInvoiceScreens_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("language");
        QTest::addRow("light fr") << int(ThemeConfig::Light) << "fr";
        QTest::addRow("dark fr") << int(ThemeConfig::Dark) << "fr";
        QTest::addRow("light ar") << int(ThemeConfig::Light) << "ar";
        QTest::addRow("dark ar") << int(ThemeConfig::Dark) << "ar";
    }
    void newInvoiceScreens()
    {
        QFETCH(int, mode);
        QFETCH(QString, language);
        // Theme and language are set before the page opens, so it is built with both already in
        // effect.
        ThemeConfig::instance().setMode(ThemeConfig::Mode(mode));
        _fx.settings()->switchLanguage(language);
        FactureController *c = openPage({{QStringLiteral("location"), QVariant::fromValue(rental())}});
        QVERIFY(c);
        QVERIFY(shown(QStringLiteral("addModifierFacture")));
        // The French wording is expected in the Arabic rows too: these texts are compared with the
        // same literals whatever the language.
        QCOMPARE(textOf(QStringLiteral("factureTitle")), QStringLiteral("Nouvelle Facture"));
        QCOMPARE(shown(QStringLiteral("factureSaveButton"))->property("label").toString(), QStringLiteral("🧾 Créer la Facture"));
        // Deleting and printing need a saved invoice, so a new one must offer neither.
        QVERIFY(!shown(QStringLiteral("factureDeleteButton")));
        QVERIFY(!shown(QStringLiteral("facturePrintButton")));
        QCOMPARE(textOf(QStringLiteral("nomClientField")), QStringLiteral("Ali Benali"));
        // 3 days at 250.00 make 750.00, and 20 % tax adds 150.00.
        QCOMPARE(textOf(QStringLiteral("totalTtcRowValue")), QStringLiteral("DH 900.00"));
        // Cash shows the stamp duty for the screenshot.
        c->onMethodeChanged(QStringLiteral("espece"));
        QTRY_VERIFY(shown(QStringLiteral("timbreRow")));
        const QString look = QStringLiteral("%1-%2").arg(mode == ThemeConfig::Dark ? QStringLiteral("dark") : QStringLiteral("light"), language);
        QCOMPARE(shown(QStringLiteral("typeClientChoiceBox"))->property("displayText").toString(),
                 QStringLiteral("Personne Physique (Particulier) 👤"));
        QVERIFY(_fx.app->screenshot(QStringLiteral("AddModifierFacture-") + look));
        // The totals sit near the save button, so a second picture is taken after scrolling to it.
        bringIntoView(shown(QStringLiteral("factureSaveButton")));
        QVERIFY(_fx.app->screenshot(QStringLiteral("AddModifierFacture-totals-") + look));
    }

    void cashShowsTheStampDutyAndAnyOtherMethodRemovesIt()
    {
        FactureController *c = openPage({{QStringLiteral("location"), QVariant::fromValue(rental())}});
        QVERIFY(c);
        QQuickItem *box = shown(QStringLiteral("methodeChoiceBox"));
        QVERIFY(box);
        // A rental alone does not select cash, so the row and its note must be absent at first;
        // otherwise their later appearance would prove nothing.
        QVERIFY(!shown(QStringLiteral("timbreRow")));
        QVERIFY(!shown(QStringLiteral("timbreNote")));
        // Chosen in the list as a user would: its fourth entry.
        box->setProperty("currentIndex", 3);
        // Setting `currentIndex` from code does not emit `activated` in a Qt Quick ComboBox, so
        // the signal is invoked by hand to tell the page about the choice.
        QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 3));
        QCOMPARE(c->methodePaiement(), QStringLiteral("espece"));
        QTRY_VERIFY(shown(QStringLiteral("timbreRow")));
        QVERIFY(shown(QStringLiteral("timbreNote")));
        // The duty is 0.25 % of the total with tax: 900.00 x 0.0025 = 2.25, which brings the total
        // to 902.25.
        QCOMPARE(textOf(QStringLiteral("timbreRowValue")), QStringLiteral("+ DH 2.25"));
        QCOMPARE(textOf(QStringLiteral("totalTtcRowValue")), QStringLiteral("DH 902.25"));
        box->setProperty("currentIndex", 1);
        QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 1));
        QCOMPARE(c->methodePaiement(), QStringLiteral("TPE"));
        QTRY_VERIFY(!shown(QStringLiteral("timbreRow")));
        QVERIFY(!shown(QStringLiteral("timbreNote")));
        // The total must fall back to its exact starting value, with no duty left over from the
        // earlier choice.
        QCOMPARE(textOf(QStringLiteral("totalTtcRowValue")), QStringLiteral("DH 900.00"));
    }

    void aCompanyShowsItsFieldsAndKeepsTheName()
    {
        FactureController *c = openPage({{QStringLiteral("location"), QVariant::fromValue(rental())}});
        QVERIFY(c);
        // The starting state for a private person: identity card field present, company fields
        // absent. The switch below must reverse it.
        QVERIFY(shown(QStringLiteral("cinField")));
        QVERIFY(!shown(QStringLiteral("iceField")));
        QQuickItem *box = shown(QStringLiteral("typeClientChoiceBox"));
        QVERIFY(box);
        box->setProperty("currentIndex", 1);
        QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 1));
        QCOMPARE(c->typeClient(), QStringLiteral("societe"));
        QTRY_VERIFY(shown(QStringLiteral("iceField")));
        QVERIFY(shown(QStringLiteral("rcField")));
        QVERIFY(shown(QStringLiteral("ifField")));
        QVERIFY(!shown(QStringLiteral("cinField")));
        // The same field serves both client types; only its label changes, so the name already
        // filled in has to survive the switch.
        QCOMPARE(shown(QStringLiteral("nomClientField"))->property("label").toString(), QStringLiteral("Raison Sociale *"));
        QCOMPARE(textOf(QStringLiteral("nomClientField")), QStringLiteral("Ali Benali"));
    }

    void typingAnAmountUpdatesTheTotals()
    {
        FactureController *c = openPage({{QStringLiteral("location"), QVariant::fromValue(rental())}});
        QVERIFY(c);
        QQuickItem *prix = shown(QStringLiteral("prixJourField"));
        QVERIFY(prix);
        // The argument is wrapped in a QVariant because functions written in QML take untyped
        // parameters, and the invocation must match that signature.
        QMetaObject::invokeMethod(prix, "setText", Q_ARG(QVariant, QStringLiteral("300,5")));
        QCOMPARE(c->text(QString::fromLatin1(FactureController::PrixJour)), QStringLiteral("300,5"));
        // The comma is read as a decimal separator: 300.5 x 3 days = 901.50. The controller still
        // keeps the text as typed, `300,5`.
        QTRY_COMPARE(textOf(QStringLiteral("totalHtRowValue")), QStringLiteral("DH 901.50"));
        // The days follow the dates only.
        QCOMPARE(shown(QStringLiteral("joursField"))->property("readOnly").toBool(), true);
    }

    void pickingTheEndDateRewritesTheDays()
    {
        FactureController *c = openPage({{QStringLiteral("location"), QVariant::fromValue(rental())}});
        QVERIFY(c);
        click(shown(QStringLiteral("dateFinFieldButton")));
        // Searched as a plain QObject in the window's object tree, because `shown` deals only in
        // visual items.
        QObject *picker = _fx.app->window()->findChild<QObject *>(QStringLiteral("factureDatePicker"));
        QVERIFY(picker);
        QTRY_VERIFY(picker->property("opened").toBool());
        // Reports a chosen date directly instead of clicking through the calendar; `close` then
        // dismisses the picker, which this signal is not relied on to do.
        QMetaObject::invokeMethod(picker, "finished", Q_ARG(QVariant, QVariant(QDateTime(QDate(2025, 1, 10), QTime(0, 0)))));
        QMetaObject::invokeMethod(picker, "close");
        // From 5 to 10 January is 5 days, although the picked value is midnight and the rental
        // starts at 10:00. The amount follows: 5 x 250.00 = 1,250.00.
        QTRY_COMPARE(textOf(QStringLiteral("joursField")), QStringLiteral("5"));
        QCOMPARE(c->text(QString::fromLatin1(FactureController::DateFinText)), QStringLiteral("10 Jan 2025"));
        QCOMPARE(textOf(QStringLiteral("totalHtRowValue")), QStringLiteral("DH 1,250.00"));
    }

    void oneDateAloneLeavesTheDays()
    {
        // Without a rental there are no dates to count from, and the day count starts at 1.
        FactureController *c = openPage({});
        QVERIFY(c);
        QCOMPARE(textOf(QStringLiteral("joursField")), QStringLiteral("1"));
        c->pickDateTime(QStringLiteral("debut"), QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
        QCOMPARE(textOf(QStringLiteral("joursField")), QStringLiteral("1"));
    }

    void createTurnsThePageIntoTheEditForm()
    {
        FactureController *c = openPage({{QStringLiteral("location"), QVariant::fromValue(rental())}});
        QVERIFY(c);
        click(shown(QStringLiteral("factureSaveButton")));
        // Saving finishes later, so the new title is awaited first; it shows that the same page
        // has moved on to editing.
        QTRY_COMPARE(textOf(QStringLiteral("factureTitle")), QStringLiteral("Modifier Facture"));
        QTRY_VERIFY(shown(QStringLiteral("facturePrintButton")));
        QVERIFY(shown(QStringLiteral("factureDeleteButton")));
        QCOMPARE(shown(QStringLiteral("factureSaveButton"))->property("label").toString(),
                 QStringLiteral("💾 Mettre à Jour la Facture"));
        QVERIFY(_fx.app->screenshot(QStringLiteral("AddModifierFacture-edit-light-fr")));
        // Created after saving and just before the click, so it counts only what the print button
        // causes.
        QSignalSpy printed(c, &FactureController::printRequested);
        click(shown(QStringLiteral("facturePrintButton")));
        QTRY_COMPARE(printed.count(), 1);
        // The second argument of the signal carries the file name.
        QCOMPARE(printed.at(0).at(1).toString(), QStringLiteral("facture_FAC_0001.pdf"));
    }

    void missingNameShowsRequiredFields()
    {
        FactureController *c = openPage({});
        QVERIFY(c);
        click(shown(QStringLiteral("factureSaveButton")));
        QTRY_VERIFY(_fx.hasToast(ToastService::Kind::Error, QStringLiteral("Champs requis"),
                                 QStringLiteral("Le nom (Client) et le véhicule sont obligatoires")));
        // Checked once the error has appeared, that is after the click was handled: the form is
        // refused before anything is sent.
        QVERIFY(_fx.requestsTo(QStringLiteral("/api/factures"), QStringLiteral("POST")).isEmpty());
    }

    void deleteAsksThenClosesThePage()
    {
        const qint64 id = _fx.seedFacture({{QStringLiteral("numeroFacture"), QStringLiteral("FAC-0009")},
                                           {QStringLiteral("nomClient"), QStringLiteral("Sara")},
                                           {QStringLiteral("vehiculeInfo"), QStringLiteral("Clio")},
                                           {QStringLiteral("totalHt"), QStringLiteral("100.00")}});
        FactureController *c = openPage({{QStringLiteral("facture_id"), id}});
        QVERIFY(c);
        QTRY_VERIFY(shown(QStringLiteral("factureDeleteButton")));
        click(shown(QStringLiteral("factureDeleteButton")));
        QQuickItem *confirm = nullptr;
        // The assignment sits inside the polled condition, so `confirm` holds the item from the
        // attempt that succeeded. The extra parentheses mark it as deliberate.
        QTRY_VERIFY((confirm = shown(QStringLiteral("confirmDialogConfirm"))));
        QCOMPARE(textOf(QStringLiteral("confirmDialogMessage")), QStringLiteral("Cette action est irréversible."));
        click(confirm);
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"));
        // Exactly one request, so neither a missing nor a repeated deletion passes.
        QCOMPARE(_fx.requestsTo(QStringLiteral("/api/factures/%1").arg(id), QStringLiteral("DELETE")).size(), 1);
    }

    void aFailedLoadShowsTheErrorAndARetryButNoForm()
    {
        // Nothing has been seeded under id 404 at this point, so loading fails. The page itself
        // still opens, which is why `openPage` returns a controller.
        FactureController *c = openPage({{QStringLiteral("facture_id"), 404}});
        QVERIFY(c);
        QTRY_VERIFY(shown(QStringLiteral("factureLoadError")));
        // The form and its save button stay away after a failed load, so an empty form cannot be
        // saved over an invoice that was never read.
        QVERIFY(!shown(QStringLiteral("factureForm")));
        QVERIFY(!shown(QStringLiteral("factureSaveButton")));
        QVERIFY(shown(QStringLiteral("factureRetryButton")));
        QVERIFY(_fx.app->screenshot(QStringLiteral("AddModifierFacture-loadError-light-fr")));
        // The invoice appears meanwhile: the retry loads it into the edit form.
        _fx.stub->seed(_fx.tenant(), QStringLiteral("factures"),
                       {{QStringLiteral("id"), 404}, {QStringLiteral("nomClient"), QStringLiteral("Sara")},
                        {QStringLiteral("numeroFacture"), QStringLiteral("FAC-0404")}});
        click(shown(QStringLiteral("factureRetryButton")));
        QTRY_VERIFY(shown(QStringLiteral("factureForm")));
        QCOMPARE(textOf(QStringLiteral("factureTitle")), QStringLiteral("Modifier Facture"));
        QCOMPARE(textOf(QStringLiteral("nomClientField")), QStringLiteral("Sara"));
    }
};

// Supplies `main` with a GUI application. The moc include below is needed because the `Q_OBJECT`
// class is declared in a source file, not in a header.
QTEST_MAIN(TestFactureViews)
#include "tst_facture_views.moc"
