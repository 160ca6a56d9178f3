/*
 * Opens the employee home page and the departure and return wizards in the application window and
 * drives them mainly by clicks on named items, with some values set straight on the controllers.
 * find() and shown() look items up, clickShown() scrolls to an item and clicks it, and
 * pickThroughSheet() takes photos one by one through the source sheet. The three screen tests
 * share one table of theme, language and width; they check texts and visibility, run the walker
 * and save screenshots named with look(). Theme, language and transition time are shared settings,
 * so cleanup() puts them back.
 */
#include "employee_fixture.h"

#include "core/theme_config.h"
#include "quick_items.h"
#include "../walk/screen_walker.h"
#include "test_waits.h"

#include <QDesktopServices>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Keeps the statically linked QML module in the test program, since no other code here refers to
// the plugin.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

using Kind = ToastService::Kind;

// Builds the part of a screenshot name that keeps the data rows apart: Light, "fr" and 1280 give
// "light-fr", while Dark, "ar" and 420 give "dark-ar-narrow". Widths below 900 count as narrow. A
// mode other than Dark reads "light", so System would share its names with Light.
QString look(int mode, const QString &language, int width)
{
    return QStringLiteral("%1-%2%3")
        .arg(mode == ThemeConfig::Dark ? QStringLiteral("dark") : QStringLiteral("light"), language,
             width < 900 ? QStringLiteral("-narrow") : QString());
}

/// Receives the URLs the program hands to the system opener for "tel".
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by its name, given as the string "open", with a single QUrl. It
    // has to stay a slot with that signature; a renamed one would still compile but receive
    // nothing.
    void open(const QUrl &url) { urls << url; }
};

} // namespace

class TestEmployeeViews : public QObject
{
    Q_OBJECT

private:
    EmployeeFixture f;

    [[nodiscard]] QQuickItem *root() const { return QuickItems::sceneRoot(f.app->window()); }
    // find() serves to reach an item that may still be scrolled away or to read its properties.
    // shown() gives null for an item the user cannot see, which the visibility checks depend on.
    [[nodiscard]] QQuickItem *find(const QString &name) const { return QuickItems::findItem(root(), name); }
    [[nodiscard]] QQuickItem *shown(const QString &name) const { return QuickItems::findShown(f.app->window(), name); }
    [[nodiscard]] QString textOf(const QString &name) const
    {
        // A missing item and an item with blank text both give an empty string. A comparison with
        // an empty text therefore needs a separate check that the item exists.
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QString();
    }
    void bringIntoView(const QString &scroller, QQuickItem *target) const
    {
        QQuickItem *flick = find(scroller);
        auto *content = flick ? flick->property("contentItem").value<QQuickItem *>() : nullptr;
        // A target outside this scroller is left alone, so clickShown() can try the scrollers of
        // both wizards without knowing which page is open.
        if (!content || !content->isAncestorOf(target))
            return;
        const qreal y = target->mapToItem(content, QPointF(0, 0)).y();
        // The target is placed a third of the way down the view. With a view 600 high and content
        // 2000 high, a target at 900 gives contentY 700; one at 100 would give -100 and is held at
        // 0; one at 1900 would give 1700 and is held at 1400. For content shorter than the view
        // `most` becomes 0, because std::clamp needs an upper bound that is not below the lower
        // one.
        const qreal most = std::max(0.0, content->height() - flick->height());
        flick->setProperty("contentY", std::clamp(y - flick->height() / 3, 0.0, most));
    }
    // Clicks halfway down the item, at fractionX of its width, where 0.5 is the middle. A failing
    // QVERIFY returns from this helper and not from the test that called it; the test is marked as
    // failed but its next lines still run.
    void click(QQuickItem *target, qreal fractionX = 0.5)
    {
        QVERIFY(target);
        // The point has to be turned from item into scene coordinates, because mouseClick() on a
        // window counts from the window's corner.
        const QPointF point = target->mapToScene(QPointF(target->width() * fractionX, target->height() / 2));
        QTest::mouseClick(f.app->window(), Qt::LeftButton, {}, point.toPoint());
    }
    void clickShown(const QString &name)
    {
        // A control inside a wizard's scrolling steps is scrolled into view first.
        if (QQuickItem *inner = find(name)) {
            for (const QString &scroller : {QStringLiteral("departureScroll"), QStringLiteral("returnScroll")})
                bringIntoView(scroller, inner);
        }
        // The assignment sits inside the retried expression, so each try looks the item up afresh
        // and the click goes to the one found last. On a timeout the message is the item's name.
        QQuickItem *item = nullptr;
        QTRY_VERIFY2((item = shown(name)) != nullptr, qPrintable(name));
        click(item);
    }
    void checkWalk()
    {
        // The walk starts at the window's content item rather than at a single page, and its
        // problems are reported together, one on each line.
        walk::Walker walker;
        walker.walk(f.app->window()->contentItem());
        QVERIFY2(walker.problems.isEmpty(), qPrintable(walker.problems.join(QLatin1Char('\n'))));
    }
    void setLook(int mode, const QString &language, int width)
    {
        // The mode travels as an int because the data table has an int column. The height stays at
        // 900 in each row, so a look changes the width alone.
        ThemeConfig::instance().setMode(ThemeConfig::Mode(mode));
        f.settings()->switchLanguage(language);
        f.app->window()->resize(width, 900);
    }
    /// A car, an individual client with a phone, and the active rental 630 on them.
    Location seedDemoRental(const QJsonObject &clientExtra = {{QStringLiteral("cin"), QStringLiteral("BE123456")},
                                                             {QStringLiteral("telephone"), QStringLiteral("+212 661-234567")}},
                            bool withClient = true)
    {
        // The car stands at 45000 and the rental left at 44000, so a test can tell which value a
        // page uses. The departure wizard warns at 44990, which is under the first but over the
        // second; the return wizard shows 44000 as its hint.
        const QJsonObject car = f.seedCar(630, 45000, QStringLiteral("12345-A-6"));
        const QJsonObject client = withClient ? f.seedClient(630, QStringLiteral("Youssef El Amrani"), clientExtra) : QJsonObject();
        f.seedRental(630, 630, withClient ? 630 : 0, QStringLiteral("Actif"), {{QStringLiteral("kmDepart"), 44000}});
        // The returned record repeats the values seeded above. Change both together, or the page
        // would start from other data than the stub holds.
        return EmployeeFixture::rentalRecord(630, car, client, {{QStringLiteral("kmDepart"), 44000}});
    }
    /// Picks one photo into each slot of `keys` through the screen's source sheet.
    void pickThroughSheet(const QStringList &keys, const QString &scroller)
    {
        for (const QString &key : keys) {
            // The photo is queued before the sheet opens, because the picker is asked for it once
            // "sourceGallery" is clicked. A slot is finished, with its clear button showing and
            // the sheet closed, before the next one begins.
            f.picker->queue({f.photo(QStringLiteral("sheet_%1").arg(key), Qt::darkGreen)});
            QQuickItem *box = find(QStringLiteral("wizardSlotOpen_") + key);
            QVERIFY(box);
            bringIntoView(scroller, box);
            QTRY_VERIFY(shown(QStringLiteral("wizardSlotOpen_") + key));
            openSheetWith(QStringLiteral("wizardSlotOpen_") + key);
            clickShown(QStringLiteral("sourceGallery"));
            QTRY_VERIFY(shown(QStringLiteral("wizardSlotClear_") + key));
            waitSheetClosed();
        }
    }
    /// Clicks `name` until the source sheet shows (a click can land while the page still settles).
    void openSheetWith(const QString &name)
    {
        // Makes up to five clicks and waits up to 2 seconds after each. The condition looks for
        // the sheet before every click, so no further click is made once it is up.
        for (int attempt = 0; attempt < 5 && !shown(QStringLiteral("sourceCamera")); ++attempt) {
            clickShown(name);
            QTest::qWaitFor([this] { return shown(QStringLiteral("sourceCamera")) != nullptr; }, 2000);
        }
        QVERIFY2(shown(QStringLiteral("sourceCamera")), qPrintable(name));
    }
    /// The source sheet has finished closing (its modal shade takes clicks until then).
    void waitSheetClosed()
    {
        QObject *sheet = nullptr;
        // Either wizard may be the open page, so both names are tried and the first sheet found is
        // kept. The sheet is searched by object name among the page's QObject children and needs
        // no more than a "visible" property.
        for (const QString &page : {QStringLiteral("employeeDepartureWizardView"), QStringLiteral("employeeReturnWizardView")}) {
            if (QQuickItem *item = find(page); item && !sheet)
                sheet = item->findChild<QObject *>(QStringLiteral("sourceSheet"));
        }
        QVERIFY(sheet);
        QTRY_VERIFY(!sheet->property("visible").toBool());
    }

private slots:
    void init()
    {
        QVERIFY(f.start(/*withFrame=*/true, {1280, 900}));
        // With no transition time, page changes do not have to be waited out as animations. The
        // Navigator is one shared object, so cleanup() restores its usual TransitionMs.
        Navigator::instance().setTransitionMs(0);
    }
    void cleanup()
    {
        ThemeConfig::instance().setMode(ThemeConfig::System);
        // The language goes back to French through the application's settings, so this needs f.app
        // to exist and has to come before f.stop().
        if (f.app)
            f.settings()->switchLanguage(QStringLiteral("fr"));
        Navigator::instance().setTransitionMs(Navigator::TransitionMs);
        f.stop();
    }

    void homeScreens_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        // The rows cover theme and language at full width, and the narrow width once, with dark
        // and Arabic together. departureScreens_data() and returnScreens_data() call this
        // function, so a row added here runs in three tests.
        QTest::addRow("light fr") << int(ThemeConfig::Light) << "fr" << 1280;
        QTest::addRow("dark fr") << int(ThemeConfig::Dark) << "fr" << 1280;
        QTest::addRow("light ar") << int(ThemeConfig::Light) << "ar" << 1280;
        QTest::addRow("dark ar narrow") << int(ThemeConfig::Dark) << "ar" << 420;
    }

    void homeScreens()
    {
        QFETCH(int, mode);
        QFETCH(QString, language);
        QFETCH(int, width);
        setLook(mode, language, width);
        // The departure report decides the tab. Rentals 630 and 631 have none and are listed for
        // delivery; 632 has report 900 and is listed for receipt. 631 and 632 share one car and
        // have no client.
        seedDemoRental();
        f.seedCar(631, 10000, QStringLiteral("777-B-12"));
        f.seedRental(631, 631, 0);
        f.seedRental(632, 631, 0);
        f.seedReport(900, QStringLiteral("/api/locations/632"));
        EmployeeMainController *home = f.openHome();
        QVERIFY(home);
        QVERIFY(TestWaits::stackSettled(f.app->window()));
        QTRY_VERIFY(shown(QStringLiteral("employeeCard_630")));
        QVERIFY(shown(QStringLiteral("employeeCard_631")));
        QVERIFY(!shown(QStringLiteral("employeeCard_632")));
        QVERIFY(!shown(QStringLiteral("employeeDeliveryListEmpty")));
        checkWalk();
        QVERIFY(f.app->screenshot(QStringLiteral("EmployeeMainView-deliver-") + look(mode, language, width)));

        clickShown(QStringLiteral("employeeTabReceive"));
        QTRY_VERIFY(shown(QStringLiteral("employeeCard_632")));
        QVERIFY(!shown(QStringLiteral("employeeCard_630")));
        QVERIFY(f.app->screenshot(QStringLiteral("EmployeeMainView-receive-") + look(mode, language, width)));

        // A search that matches nothing: both empty states; the clear button restores the lists.
        home->setSearchText(QStringLiteral("zzz"));
        QTRY_VERIFY(shown(QStringLiteral("employeeReceiptListEmpty")));
        QVERIFY(shown(QStringLiteral("employeeSearchClear")));
        QVERIFY(f.app->screenshot(QStringLiteral("EmployeeMainView-empty-") + look(mode, language, width)));
        // The search was set on the controller but is cleared by a click, so the click has to
        // reach back to it: the text is empty, the card returns and the clear button goes away.
        clickShown(QStringLiteral("employeeSearchClear"));
        QTRY_VERIFY(shown(QStringLiteral("employeeCard_632")));
        QCOMPARE(home->searchText(), QString());
        QVERIFY(!shown(QStringLiteral("employeeSearchClear")));
    }

    void homeCardTextsAndStart()
    {
        seedDemoRental();
        f.seedCar(631, 10000, QStringLiteral("777-B-12"));
        f.seedRental(631, 631, 0);
        EmployeeMainController *home = f.openHome();
        QVERIFY(home);
        QVERIFY(TestWaits::stackSettled(f.app->window()));
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = shown(QStringLiteral("employeeCard_631"))) != nullptr);
        // The names inside a card repeat from card to card, so they are searched from card 631 and
        // not from the root. That rental has client id 0, hence the placeholder name.
        QCOMPARE(QuickItems::findItem(card, QStringLiteral("employeeCardClient"))->property("text").toString(),
                 QStringLiteral("Client Inconnu"));
        QCOMPARE(QuickItems::findItem(card, QStringLiteral("employeeCardCar"))->property("text").toString(),
                 QStringLiteral("Dacia Logan (777-B-12)"));
        QCOMPARE(QuickItems::findItem(card, QStringLiteral("employeeCardStatus"))->property("text").toString(),
                 QStringLiteral("Actifs"));
        clickShown(QStringLiteral("employeeCardStart_630"));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/employee-departure-wizard"));
        QTRY_VERIFY(shown(QStringLiteral("employeeDepartureWizardView")));
    }

    void departureScreens_data() { homeScreens_data(); }

    void departureScreens()
    {
        QFETCH(int, mode);
        QFETCH(QString, language);
        QFETCH(int, width);
        setLook(mode, language, width);
        const Location rental = seedDemoRental();
        auto *c = f.openWizard<EmployeeDepartureController>(QStringLiteral("/employee-departure-wizard"), QVariant::fromValue(rental));
        QVERIFY(c);
        QVERIFY(TestWaits::stackSettled(f.app->window()));
        const QString suffix = look(mode, language, width);

        // Step 0: no "Retour"; the phone with "Appeler"; the CIN badge.
        QTRY_VERIFY(shown(QStringLiteral("departurePhone")));
        QVERIFY(!shown(QStringLiteral("wizardBack")));
        QCOMPARE(textOf(QStringLiteral("departurePhone")), QStringLiteral("+212 661-234567"));
        QVERIFY(shown(QStringLiteral("departureCall")));
        QVERIFY(shown(QStringLiteral("departureBadge_CIN")));
        QCOMPARE(textOf(QStringLiteral("wizardPlate")), QStringLiteral("12345-A-6"));
        QCOMPARE(textOf(QStringLiteral("wizardCarKm")), QStringLiteral("45000 KM"));
        QCOMPARE(textOf(QStringLiteral("departurePlannedStart")), c->plannedStartText());
        // The expected words are French in the Arabic rows as well: "JUIN 2026" here, and later
        // the notes label and "obligatoire". A change to how these texts are translated affects
        // those rows too.
        QVERIFY(textOf(QStringLiteral("departurePlannedStart")).contains(QStringLiteral("JUIN 2026")));
        checkWalk();
        QVERIFY(f.app->screenshot(QStringLiteral("EmployeeDepartureWizardView-0-") + suffix));

        // Step 1: a low mileage shows the warning; the meter photo through the sheet.
        clickShown(QStringLiteral("wizardNext"));
        QTRY_COMPARE(c->currentStep(), 1);
        QTRY_VERIFY(shown(QStringLiteral("wizardBack")));
        // 44990 is below the car's 45000. The warning must quote the typed value, and the same low
        // mileage changes the notes label in step 3.
        c->setKmText(QStringLiteral("44990"));
        QTRY_VERIFY(shown(QStringLiteral("departureKmWarning")));
        QVERIFY(textOf(QStringLiteral("departureKmWarningText")).contains(QStringLiteral("(44990)")));
        pickThroughSheet({QStringLiteral("km")}, QStringLiteral("departureScroll"));
        checkWalk();
        QVERIFY(f.app->screenshot(QStringLiteral("EmployeeDepartureWizardView-1-") + suffix));
        clickShown(QStringLiteral("wizardNext"));
        QTRY_COMPARE(c->currentStep(), 2);

        // Step 2: the four sides.
        pickThroughSheet({QStringLiteral("front"), QStringLiteral("back"), QStringLiteral("right"), QStringLiteral("left")},
                         QStringLiteral("departureScroll"));
        QVERIFY(f.app->screenshot(QStringLiteral("EmployeeDepartureWizardView-2-") + suffix));
        clickShown(QStringLiteral("wizardNext"));
        QTRY_COMPARE(c->currentStep(), 3);

        // Step 3: the notes label asks for a justification; two damage photos.
        QTRY_COMPARE(find(QStringLiteral("departureNotes"))->property("label").toString(),
                     QStringLiteral("Observations (OBLIGATOIRE - Justifier KM)"));
        // Each damage photo goes through the camera entry of the sheet. The count has to rise and
        // the sheet to close before the next round, or the next click would land on the shade.
        for (int i = 0; i < 2; ++i) {
            f.picker->queue({f.photo(QStringLiteral("damage_%1").arg(i), Qt::darkRed)});
            openSheetWith(QStringLiteral("damageAdd"));
            clickShown(QStringLiteral("sourceCamera"));
            QTRY_COMPARE(c->extraCount(), i + 1);
            waitSheetClosed();
        }
        // The low mileage makes the note compulsory, so it is filled in before the click on the
        // next button.
        c->setNotesText(QStringLiteral("Compteur changé"));
        checkWalk();
        QVERIFY(f.app->screenshot(QStringLiteral("EmployeeDepartureWizardView-3-") + suffix));
        clickShown(QStringLiteral("wizardNext"));
        QTRY_COMPARE(c->currentStep(), 4);

        // Step 4: the summary; the confirm button only once the box is ticked.
        QTRY_VERIFY(shown(QStringLiteral("wizardValidateHint")));
        QVERIFY(!shown(QStringLiteral("wizardConfirm")));
        // The two leading blanks belong to the text on this page; the return wizard's summary has
        // none. The meter photo and the four sides make 5/5, while the two damage photos are
        // counted on their own line. No fuel level was set, so 50% is what the wizard starts with.
        QCOMPARE(textOf(QStringLiteral("summaryPhotosValue")), QStringLiteral("  5/5 obligatoire"));
        QCOMPARE(textOf(QStringLiteral("summaryExtrasValue")), QStringLiteral("  2"));
        QCOMPARE(textOf(QStringLiteral("summaryKmValue")), QStringLiteral("  44990 KM"));
        QCOMPARE(textOf(QStringLiteral("summaryFuelValue")), QStringLiteral("  50%"));
        QVERIFY(f.app->screenshot(QStringLiteral("EmployeeDepartureWizardView-4-") + suffix));
        clickShown(QStringLiteral("departureCertify"));
        QTRY_VERIFY(shown(QStringLiteral("wizardConfirm")));
        QVERIFY(!shown(QStringLiteral("wizardValidateHint")));
        checkWalk();
        QVERIFY(f.app->screenshot(QStringLiteral("EmployeeDepartureWizardView-4-certified-") + suffix));
        // A second click unticks the box, and the hint has to come back.
        clickShown(QStringLiteral("departureCertify"));
        QTRY_VERIFY(shown(QStringLiteral("wizardValidateHint")));
    }

    void departureBadgesByClient_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("badges");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("call");
        QTest::addRow("company") << "Entreprise" << QStringList{"RC", "ICE"} << "+212 522-987654" << true;
        QTest::addRow("individual") << "Particulier" << QStringList{"CIN"} << "+212 522-987654" << true;
        QTest::addRow("empty phone") << "Particulier" << QStringList{"CIN"} << "" << false;
        QTest::addRow("no client") << "" << QStringList{} << "Pas de numéro" << false;
    }

    void departureBadgesByClient()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, badges);
        QFETCH(QString, phone);
        QFETCH(bool, call);
        // The client carries rc, ice and cin whatever its kind, so the badges have to follow from
        // the type: "Entreprise" shows RC and ICE, "Particulier" shows CIN even though the other
        // two are filled in.
        QJsonObject client{{QStringLiteral("typeClient"), kind}, {QStringLiteral("rc"), QStringLiteral("CAS-1")},
                           {QStringLiteral("ice"), QStringLiteral("0012")}, {QStringLiteral("cin"), QStringLiteral("BE9")}};
        client.insert(QStringLiteral("telephone"), phone);
        // An empty kind means no client is seeded at all and the object above goes unused; "Pas de
        // numéro" is then simply the text expected on the page. A client whose phone is empty
        // shows an empty text instead, and both cases hide the call button.
        const Location rental = seedDemoRental(client, !kind.isEmpty());
        auto *c = f.openWizard<EmployeeDepartureController>(QStringLiteral("/employee-departure-wizard"), QVariant::fromValue(rental));
        QVERIFY(c);
        QVERIFY(TestWaits::stackSettled(f.app->window()));
        QTRY_VERIFY(shown(QStringLiteral("departurePhone")));
        for (const QString &label : {QStringLiteral("RC"), QStringLiteral("ICE"), QStringLiteral("CIN")})
            QCOMPARE(shown(QStringLiteral("departureBadge_") + label) != nullptr, badges.contains(label));
        QCOMPARE(textOf(QStringLiteral("departurePhone")), phone);
        QCOMPARE(shown(QStringLiteral("departureCall")) != nullptr, call);
        // The blank at the end is part of the text in the wizard; the home card shows the same
        // placeholder without it.
        if (kind.isEmpty())
            QCOMPARE(textOf(QStringLiteral("wizardClient")), QStringLiteral("Client Inconnu "));
        if (call) {
            // "Appeler" hands the system a "tel" address and nothing else.
            OpenedUrls opened;
            QDesktopServices::setUrlHandler(QStringLiteral("tel"), &opened, "open");
            clickShown(QStringLiteral("departureCall"));
            QTRY_COMPARE(opened.urls.size(), 1);
            // Handlers are registered for the whole process, while `opened` lives only in this
            // block, so the registration is taken back here.
            QDesktopServices::unsetUrlHandler(QStringLiteral("tel"));
            QCOMPARE(opened.urls.first().scheme(), QStringLiteral("tel"));
            // QUrl::path() returns decoded text by default, so the blank in "+212 522-987654"
            // compares as it was seeded, however the address encodes it.
            QCOMPARE(opened.urls.first().path(), phone);
        }
    }

    void departureSliderStoresTwelve()
    {
        const Location rental = seedDemoRental();
        auto *c = f.openWizard<EmployeeDepartureController>(QStringLiteral("/employee-departure-wizard"), QVariant::fromValue(rental));
        QVERIFY(c);
        QVERIFY(TestWaits::stackSettled(f.app->window()));
        // Step 0 has nothing to fill in, so one call leads straight to step 1, where the slider
        // is.
        c->nextStep();
        QQuickItem *slider = nullptr;
        QTRY_VERIFY((slider = shown(QStringLiteral("departureFuelSlider"))) != nullptr);
        // The track begins after the left padding and is availableWidth long, so the click point
        // is worked out from these and then turned into a fraction of the full width for click().
        // With a padding of 10, 380 available and a width of 400, an eighth of the track is at 10
        // + 47.5 = 57.5, a fraction of about 0.144. An eighth is 12.5%, and the level kept is a
        // whole 12.
        const qreal left = slider->property("leftPadding").toReal();
        const qreal available = slider->property("availableWidth").toReal();
        click(slider, (left + available * 0.125) / slider->width());
        QTRY_COMPARE(c->fuelLevel(), 12);
        QCOMPARE(textOf(QStringLiteral("departureFuelText")), QStringLiteral("12%"));
    }

    void departureSubmittingShowsStages()
    {
        const Location rental = seedDemoRental();
        auto *c = f.openWizard<EmployeeDepartureController>(QStringLiteral("/employee-departure-wizard"), QVariant::fromValue(rental));
        QVERIFY(c);
        QVERIFY(TestWaits::stackSettled(f.app->window()));
        QVERIFY(f.fillSlots(c, InspectionPhotos::slotKeys()));
        // Four calls lead from step 0 to the summary in step 4. The photos have to be in their
        // slots first, since the steps that ask for them would hold the wizard back.
        for (int i = 0; i < 4; ++i)
            c->nextStep();
        c->setCertified(true);
        QTRY_VERIFY(shown(QStringLiteral("wizardConfirm")));
        // The delay of 800 ms keeps the first upload pending long enough for its message to be
        // read. The total is 5 because the slots are filled and no damage photo was added.
        f.stub->addFault(StubFault::delay(QStringLiteral("POST"), QStringLiteral("/api/upload"), 800));
        clickShown(QStringLiteral("wizardConfirm"));
        QTRY_VERIFY(shown(QStringLiteral("wizardProgressMessage")));
        QTRY_COMPARE(textOf(QStringLiteral("wizardProgressMessage")), QStringLiteral("Envoi photo 1/5..."));
        QVERIFY(find(QStringLiteral("wizardConfirm"))->property("isLoading").toBool());
        QVERIFY(f.app->screenshot(QStringLiteral("EmployeeDepartureWizardView-saving-light-fr")));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"));
    }

    void returnScreens_data() { homeScreens_data(); }

    void returnScreens()
    {
        QFETCH(int, mode);
        QFETCH(QString, language);
        QFETCH(int, width);
        setLook(mode, language, width);
        const Location rental = seedDemoRental();
        // Two photos are seeded so that the check on "returnReminderPhoto_1", the second one
        // counting from 0, shows that the list goes past its first entry.
        f.seedReport(900, QStringLiteral("/api/locations/630"), QStringLiteral("depart"),
                     QJsonArray{QStringLiteral("/uploads/a.jpg"), QStringLiteral("/uploads/b.jpg")});
        auto *c = f.openWizard<EmployeeReturnController>(QStringLiteral("/employee-return-wizard"), QVariant::fromValue(rental));
        QVERIFY(c);
        QVERIFY(TestWaits::stackSettled(f.app->window()));
        const QString suffix = look(mode, language, width);
        QTRY_VERIFY(shown(QStringLiteral("returnReminder")));
        QVERIFY(shown(QStringLiteral("returnReminderPhoto_1")));
        QVERIFY(!shown(QStringLiteral("wizardBack")));
        QCOMPARE(textOf(QStringLiteral("returnKm")), QString());
        // The hint comes from the rental's departure mileage of 44000, not from the car's 45000.
        // Reading it also proves that the field exists, which the blank text above could not.
        QCOMPARE(find(QStringLiteral("returnKm"))->property("hint").toString(), QStringLiteral("Départ: 44000 KM"));
        QCOMPARE(textOf(QStringLiteral("wizardClientCin")), QStringLiteral("(CIN: BE123456)"));
        // 43000 is below the 44000 the rental left with, so the warning appears, and step 2 will
        // ask for a justification.
        c->setKmText(QStringLiteral("43000"));
        QTRY_VERIFY(shown(QStringLiteral("returnKmWarning")));
        checkWalk();
        QVERIFY(f.app->screenshot(QStringLiteral("EmployeeReturnWizardView-0-") + suffix));

        pickThroughSheet({QStringLiteral("km")}, QStringLiteral("returnScroll"));
        clickShown(QStringLiteral("wizardNext"));
        QTRY_COMPARE(c->currentStep(), 1);
        f.picker->queue({f.photo(QStringLiteral("r1")), f.photo(QStringLiteral("r2")), f.photo(QStringLiteral("r3"))});
        clickShown(QStringLiteral("returnBatchGallery"));
        QTRY_COMPARE(c->extraCount(), 3);
        // The one counted photo is the meter photo taken through the sheet; the three from the
        // batch went to the extras. The four sides still have to be filled before the next step
        // opens.
        QCOMPARE(c->photoCount(), 1);
        QVERIFY(f.fillSlots(c, {QStringLiteral("front"), QStringLiteral("back"), QStringLiteral("right"), QStringLiteral("left")}));
        QVERIFY(f.app->screenshot(QStringLiteral("EmployeeReturnWizardView-1-") + suffix));
        clickShown(QStringLiteral("wizardNext"));
        QTRY_COMPARE(c->currentStep(), 2);
        QTRY_COMPARE(find(QStringLiteral("returnNotes"))->property("label").toString(),
                     QStringLiteral("Notes de retour (OBLIGATOIRE - Justifier KM)"));
        c->setNotesText(QStringLiteral("Compteur"));
        checkWalk();
        QVERIFY(f.app->screenshot(QStringLiteral("EmployeeReturnWizardView-2-") + suffix));
        clickShown(QStringLiteral("wizardNext"));
        QTRY_COMPARE(c->currentStep(), 3);
        QTRY_VERIFY(shown(QStringLiteral("wizardValidateHint")));
        // The summary sets the rental's 44000 beside the typed 43000. Its photo line counts the
        // five slots and leaves the three batch photos to the extras line.
        QCOMPARE(textOf(QStringLiteral("summaryStartKmValue")), QStringLiteral("44000 KM"));
        QCOMPARE(textOf(QStringLiteral("summaryReturnKmValue")), QStringLiteral("43000 KM"));
        QCOMPARE(textOf(QStringLiteral("summaryPhotosValue")), QStringLiteral("5/5 obligatoire"));
        QCOMPARE(textOf(QStringLiteral("summaryExtrasValue")), QStringLiteral("3"));
        clickShown(QStringLiteral("returnCertify"));
        QTRY_VERIFY(shown(QStringLiteral("wizardConfirm")));
        checkWalk();
        QVERIFY(f.app->screenshot(QStringLiteral("EmployeeReturnWizardView-3-") + suffix));
    }

    void returnReminderStates_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addRow("none") << "none";
        QTest::addRow("without photos") << "empty";
    }

    void returnReminderStates()
    {
        QFETCH(QString, state);
        const Location rental = seedDemoRental();
        if (state == QLatin1String("empty"))
            f.seedReport(900, QStringLiteral("/api/locations/630"));
        // The lookup starts as the wizard opens, so the delay has to be in place beforehand. Its
        // 500 ms give the loading state time to show.
        f.stub->addFault(StubFault::delay(QStringLiteral("GET"), QStringLiteral("/api/etat_des_lieux"), 500));
        auto *c = f.openWizard<EmployeeReturnController>(QStringLiteral("/employee-return-wizard"), QVariant::fromValue(rental));
        QVERIFY(c);
        QTRY_VERIFY(shown(QStringLiteral("returnReminderLoading")));
        QVERIFY(!shown(QStringLiteral("returnReminder")));
        QTRY_VERIFY(!c->isLoading());
        QTRY_VERIFY(!shown(QStringLiteral("returnReminderLoading")));
        // A departure report without photos still brings up the reminder, just with no picture in
        // it; without a report the reminder stays hidden after loading.
        QCOMPARE(shown(QStringLiteral("returnReminder")) != nullptr, state == QLatin1String("empty"));
        QVERIFY(!shown(QStringLiteral("returnReminderPhoto_0")));
    }
};

// OpenedUrls and the test class both declare Q_OBJECT in this .cpp file, so the moc output is
// included at the end, after both definitions.
QTEST_MAIN(TestEmployeeViews)
#include "tst_employee_views.moc"
