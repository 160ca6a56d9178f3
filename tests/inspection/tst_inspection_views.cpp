/*
 * Drives the departure and return inspection screens of a running app against stubbed data,
 * checking texts, visibility, enabled states, pickers and sliders, and saving screenshots. A test
 * seeds the rental and any faults first, then opens the screen through the fixture and holds on to
 * the controller it gets back. Input goes in either through that controller or through simulated
 * mouse clicks, and results are read back from QML items looked up by object name. Loading and
 * bindings settle asynchronously, so the first check after a change polls with a QTRY macro and
 * the plain checks after it rely on that wait. Theme, language and navigation speed live outside a
 * single test and are put back after it.
 */
#include "inspection_fixture.h"

#include "core/theme_config.h"
#include "quick_items.h"
#include "../walk/screen_walker.h"
#include "test_waits.h"

#include <QBuffer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin has to be referenced from the executable, otherwise the linker
// may drop it and the QML engine cannot load its types.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

using Kind = ToastService::Kind;

// Builds the screenshot suffix for a data row: Dark, "ar" and 420 give "dark-ar-narrow", while
// Light, "fr" and 1280 give "light-fr". Any mode other than Dark is labelled light, and widths
// from 900 up get no width suffix.
QString look(int mode, const QString &language, int width)
{
    return QStringLiteral("%1-%2%3")
        .arg(mode == ThemeConfig::Dark ? QStringLiteral("dark") : QStringLiteral("light"), language,
             width < 900 ? QStringLiteral("-narrow") : QString());
}

} // namespace

class TestInspectionViews : public QObject
{
    Q_OBJECT

private:
    // Shared by the helpers and tests below; its app and window are usable only between init() and
    // cleanup().
    InspectionFixture f;

    [[nodiscard]] QQuickItem *root() const { return QuickItems::sceneRoot(f.app->window()); }
    // Used where an item is needed whether or not it is on display, such as a disabled button to
    // read or a target to scroll to. Visibility checks go through shown() instead, and a hidden
    // item is asserted as a null result from it.
    [[nodiscard]] QQuickItem *find(const QString &name) const { return QuickItems::findItem(root(), name); }
    [[nodiscard]] QQuickItem *shown(const QString &name) const { return QuickItems::findShown(f.app->window(), name); }
    // A missing item and an item without a text property both read as an empty string, so
    // comparing with a non-empty text also proves that the item exists.
    [[nodiscard]] QString textOf(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QString();
    }
    /// Scrolls the page's form so that `target` is in view.
    void bringIntoView(const QString &scroller, QQuickItem *target) const
    {
        QQuickItem *flick = find(scroller);
        auto *content = flick ? flick->property("contentItem").value<QQuickItem *>() : nullptr;
        // A missing scroller, a null target or a target outside this form leaves the scroll
        // position as it was.
        if (!content || !content->isAncestorOf(target))
            return;
        // Measured within the content item, so the result does not depend on how far the form is
        // already scrolled.
        const qreal y = target->mapToItem(content, QPointF(0, 0)).y();
        // Content shorter than the viewport would give a negative limit, and std::clamp requires
        // its upper bound not to be below its lower one.
        const qreal most = std::max(0.0, content->height() - flick->height());
        // Places the target's top a third of the way down the viewport, as far as the content
        // allows. With a viewport of 900, content of 1500 and a target at 1200, the wish is 900
        // but the limit is 600, so contentY becomes 600.
        flick->setProperty("contentY", std::clamp(y - flick->height() / 3, 0.0, most));
    }
    // The click lands at window coordinates, so a target inside a scrolled form must be brought
    // into view first. A failed QVERIFY here marks the test as failed but returns only from this
    // helper; the calling test runs on.
    void clickAt(QQuickItem *target, qreal fractionX = 0.5)
    {
        QVERIFY(target);
        const QPointF point = target->mapToScene(QPointF(target->width() * fractionX, target->height() / 2));
        QTest::mouseClick(f.app->window(), Qt::LeftButton, {}, point.toPoint());
    }
    /// Clicks the slider where the mark at `share` (0 to 1) of its track lies.
    void clickSliderMark(const QString &slider, const QString &scroller, qreal share)
    {
        QQuickItem *item = find(slider);
        QVERIFY(item);
        bringIntoView(scroller, item);
        // The track is inset by the padding, so a share of the track is not the same share of the
        // item. With padding 10, track 180, width 200 and share 0.75 the mark lies at 10 + 135 =
        // 145, passed on as 145 / 200 = 0.725.
        const qreal left = item->property("leftPadding").toReal();
        const qreal available = item->property("availableWidth").toReal();
        clickAt(item, (left + available * share) / item->width());
    }

    /// Every clickable item named and reachable by keyboard, every text plain, in the state shown.
    void checkWalk()
    {
        // Problems are collected over the whole tree and joined, so one failure message lists all
        // of them.
        walk::Walker walker;
        walker.walk(f.app->window()->contentItem());
        QVERIFY2(walker.problems.isEmpty(), qPrintable(walker.problems.join(QLatin1Char('\n'))));
    }

    void fillPhotos(InspectionController *controller)
    {
        int i = 0;
        for (const QString &key : InspectionPhotos::slotKeys()) {
            // Each slot gets its own file name and hue: 60, 120, 180 and so on. Hues must stay
            // below 360, which this formula keeps for up to five slots.
            controller->photos()->setSlot(key, f.photo(QStringLiteral("view_%1").arg(i), QColor::fromHsv((i + 1) * 60, 160, 220)));
            ++i;
        }
    }

private slots:
    void init()
    {
        QVERIFY(f.start(/*withFrame=*/true, {1280, 900}));
        // Without this, route changes would animate and the tests would have to wait for them;
        // cleanup() restores the normal duration.
        Navigator::instance().setTransitionMs(0);
    }
    void cleanup()
    {
        // The theme and navigator are process-wide singletons, so a dark row would otherwise leak
        // into the next test. The language is reset through the fixture, which needs a live app
        // and therefore has to happen before f.stop().
        ThemeConfig::instance().setMode(ThemeConfig::System);
        if (f.app)
            f.settings()->switchLanguage(QStringLiteral("fr"));
        Navigator::instance().setTransitionMs(Navigator::TransitionMs);
        f.stop();
    }

    void departureScreens_data()
    {
        // The mode travels as an int and is cast back to ThemeConfig::Mode in the test. The last
        // row is the one below the 900 limit in look(), so its screenshots carry the narrow
        // suffix.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::addRow("light fr") << int(ThemeConfig::Light) << "fr" << 1280;
        QTest::addRow("dark fr") << int(ThemeConfig::Dark) << "fr" << 1280;
        QTest::addRow("light ar") << int(ThemeConfig::Light) << "ar" << 1280;
        QTest::addRow("dark ar narrow") << int(ThemeConfig::Dark) << "ar" << 420;
    }

    // Takes one screen through three captured states: freshly opened, fully filled in, and
    // scrolled to the bottom. The row's look goes into the file names, so rows do not overwrite
    // each other's screenshots.
    void departureScreens()
    {
        QFETCH(int, mode);
        QFETCH(QString, language);
        QFETCH(int, width);
        ThemeConfig::instance().setMode(ThemeConfig::Mode(mode));
        f.settings()->switchLanguage(language);
        f.app->window()->resize(width, 900);
        f.seedRental(54200);
        EtatLieuxStartController *c = f.openDeparture();
        QVERIFY(c);
        QVERIFY(TestWaits::stackSettled(f.app->window()));
        // The mileage is prefilled from the seeded rental, so its arrival shows that the data has
        // loaded and the direct comparisons below can follow.
        QTRY_COMPARE(textOf(QStringLiteral("etatLieuxStartKm")), QStringLiteral("54200"));
        // This text is expected in French in the "ar" rows too.
        QCOMPARE(textOf(QStringLiteral("etatLieuxStartInfoText")),
                 QStringLiteral("Veuillez prendre les 5 photos obligatoires pour l'état des lieux (Location #303)"));
        QCOMPARE(textOf(QStringLiteral("etatLieuxStartFuel")), QStringLiteral("80%"));
        QVERIFY(shown(QStringLiteral("etatLieuxStartNoExtra")));
        QVERIFY(!shown(QStringLiteral("etatLieuxStartDiscrepancy")));
        QVERIFY(!find(QStringLiteral("etatLieuxStartSave"))->isEnabled());
        QVERIFY(f.app->screenshot(QStringLiteral("EtatLieuxStartView-empty-") + look(mode, language, width)));

        // Photos, a low mileage and the certification: the warning quotes the typed value and
        // the save waits for a note.
        fillPhotos(c);
        c->photos()->appendExtras(f.photos(QStringLiteral("x"), 2));
        c->setKmText(QStringLiteral("1000"));
        c->setCertified(true);
        QTRY_VERIFY(shown(QStringLiteral("etatLieuxStartDiscrepancy")));
        QVERIFY(textOf(QStringLiteral("etatLieuxStartDiscrepancyText")).contains(QStringLiteral("1000")));
        QVERIFY(textOf(QStringLiteral("etatLieuxStartDiscrepancyText")).contains(QStringLiteral("54200")));
        // A filled slot offers its clear mark in place of the camera button.
        QVERIFY(shown(QStringLiteral("photoSlotClear_front")));
        QVERIFY(!shown(QStringLiteral("photoSlotCamera_front")));
        QVERIFY(shown(QStringLiteral("etatLieuxStartExtras")));
        // Photos, mileage and certification are all in place here, so the missing note is what
        // still blocks the save; entering one enables it.
        QVERIFY(!find(QStringLiteral("etatLieuxStartSave"))->isEnabled());
        c->setNotesText(QStringLiteral("Compteur remplacé"));
        QTRY_VERIFY(find(QStringLiteral("etatLieuxStartSave"))->isEnabled());
        checkWalk();
        QVERIFY(f.app->screenshot(QStringLiteral("EtatLieuxStartView-") + look(mode, language, width)));
        // Further down: the warning, the notes and the button.
        bringIntoView(QStringLiteral("etatLieuxStartScroll"), find(QStringLiteral("etatLieuxStartSave")));
        QVERIFY(f.app->screenshot(QStringLiteral("EtatLieuxStartView-bottom-") + look(mode, language, width)));
    }

    void departureSliderAndSlotControls()
    {
        f.seedRental(54200);
        EtatLieuxStartController *c = f.openDeparture();
        QVERIFY(c);
        QVERIFY(TestWaits::stackSettled(f.app->window()));
        // The level is a whole number: a click at 0.875 of the track must give 87, in the
        // controller as well as in the label.
        clickSliderMark(QStringLiteral("etatLieuxStartFuelSlider"), QStringLiteral("etatLieuxStartScroll"), 0.875);
        QTRY_COMPARE(c->fuelLevel(), 87);
        QCOMPARE(textOf(QStringLiteral("etatLieuxStartFuel")), QStringLiteral("87%"));
        clickSliderMark(QStringLiteral("etatLieuxStartFuelSlider"), QStringLiteral("etatLieuxStartScroll"), 0.75);
        QTRY_COMPARE(c->fuelLevel(), 75);

        // An empty slot's gallery button fills it; its close mark empties it again.
        f.picker->queue({f.photo(QStringLiteral("gallery"))});
        QQuickItem *gallery = find(QStringLiteral("photoSlotGallery_back"));
        bringIntoView(QStringLiteral("etatLieuxStartScroll"), gallery);
        clickAt(gallery);
        QTRY_VERIFY(c->photoModel().slotPath(QStringLiteral("back")).has_value());
        // The model changes first and the clear mark follows through the bindings, so wait for the
        // mark before clicking it.
        QTRY_VERIFY(shown(QStringLiteral("photoSlotClear_back")));
        clickAt(find(QStringLiteral("photoSlotClear_back")));
        QTRY_VERIFY(!c->photoModel().slotPath(QStringLiteral("back")).has_value());
    }

    void departureSaveShowsOverlayAndDisablesButton()
    {
        f.seedRental(54200);
        EtatLieuxStartController *c = f.openDeparture();
        QVERIFY(c);
        QVERIFY(TestWaits::stackSettled(f.app->window()));
        // The prefilled mileage is left unchanged, so there is no discrepancy and the save needs
        // no note, unlike in departureScreens().
        QTRY_COMPARE(c->kmText(), QStringLiteral("54200"));
        fillPhotos(c);
        c->setCertified(true);
        QQuickItem *save = find(QStringLiteral("etatLieuxStartSave"));
        QTRY_VERIFY(save->isEnabled());
        QVERIFY(!shown(QStringLiteral("etatLieuxStartOverlay")));
        // Holds the upload for 600 ms so that the overlay stays up long enough to be inspected.
        // The label, progress and disabled button are read directly after the wait and must fall
        // within that time.
        f.stub->addFault(StubFault::delay(QStringLiteral("POST"), QStringLiteral("/api/upload"), 600));
        bringIntoView(QStringLiteral("etatLieuxStartScroll"), save);
        clickAt(save);
        QTRY_VERIFY(shown(QStringLiteral("etatLieuxStartOverlay")));
        QQuickItem *overlay = find(QStringLiteral("etatLieuxStartOverlay"));
        QCOMPARE(overlay->property("label").toString(), QStringLiteral("Uploader front.jpg..."));
        QCOMPARE(overlay->property("progress").toReal(), 0.2);
        QVERIFY(!save->isEnabled());
        QVERIFY(f.app->screenshot(QStringLiteral("EtatLieuxStartView-saving-light-fr")));
        // Waiting for the route also lets the delayed save run to its end before cleanup() stops
        // the fixture.
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"));
    }

    void departureDatePickerBounds()
    {
        f.seedRental(54200);
        EtatLieuxStartController *c = f.openDeparture();
        QVERIFY(c);
        QVERIFY(TestWaits::stackSettled(f.app->window()));
        QQuickItem *card = find(QStringLiteral("inspectionDateCard"));
        bringIntoView(QStringLiteral("etatLieuxStartScroll"), card);
        clickAt(card);
        // A popup is not an ordinary child item of the page, so it is looked up through the
        // QObject tree instead of find().
        QObject *picker = f.app->window()->findChild<QObject *>(QStringLiteral("etatLieuxStartDatePicker"));
        QVERIFY(picker);
        QTRY_VERIFY(picker->property("opened").toBool());
        QCOMPARE(picker->property("minimumDate").toDateTime().date(), QDate(2020, 1, 1));
        QCOMPARE(picker->property("maximumDate").toDateTime().date(), QDate::currentDate().addDays(1));
        // Closing the picker without choosing must leave the date alone, so it is remembered here
        // and compared afterwards.
        const QDateTime before = c->actualStartDate();
        QMetaObject::invokeMethod(picker, "close");
        QTRY_VERIFY(!picker->property("opened").toBool());
        QCOMPARE(c->actualStartDate(), before);
    }

    void returnScreens_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::addRow("light fr") << int(ThemeConfig::Light) << "fr" << 1280;
        QTest::addRow("dark fr") << int(ThemeConfig::Dark) << "fr" << 1280;
        QTest::addRow("light ar narrow") << int(ThemeConfig::Light) << "ar" << 420;
        QTest::addRow("dark ar") << int(ThemeConfig::Dark) << "ar" << 1280;
    }

    void returnScreens()
    {
        QFETCH(int, mode);
        QFETCH(QString, language);
        QFETCH(int, width);
        ThemeConfig::instance().setMode(ThemeConfig::Mode(mode));
        f.settings()->switchLanguage(language);
        f.app->window()->resize(width, 900);
        // Makes a real JPEG in memory for the stub to serve, since the gallery check below waits
        // until the image has actually been decoded.
        QImage departure(80, 60, QImage::Format_RGB32);
        departure.fill(Qt::darkGreen);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        departure.save(&buffer, "JPEG");
        f.stub->putFile(QStringLiteral("dep-front.jpg"), bytes);
        // The two paths name the same file, once with and once without a leading slash, so the
        // record holds both spellings. All seeding comes before openReturn(), which starts the
        // loading.
        f.stub->seed(f.tenant(), QStringLiteral("etat_des_lieux"),
                     QJsonObject{{QStringLiteral("location"), f.rentalPath()},
                                 {QStringLiteral("type"), QStringLiteral("depart")},
                                 {QStringLiteral("imagesPath"), QJsonArray{QStringLiteral("/uploads/dep-front.jpg"),
                                                                           QStringLiteral("uploads/dep-front.jpg")}}});
        f.stub->seed(f.tenant(), QStringLiteral("prolongations"),
                     QJsonObject{{QStringLiteral("location"), f.rentalPath()},
                                 {QStringLiteral("nombreJours"), 3},
                                 {QStringLiteral("prixParJour"), 350},
                                 {QStringLiteral("createdAt"), QStringLiteral("2026-06-08T12:00:00")}});
        // These departure values are the baseline for the differences checked below: 54350 - 54200
        // gives "+ 150 KM", and "-30%" against 80 corresponds to a fuel level of 50.
        f.seedRental(54200, {{QStringLiteral("kmDepart"), 54200}, {QStringLiteral("carburantDepart"), 80}});
        EtatLieuxRetourController *c = f.openReturn();
        QVERIFY(c);
        QTRY_VERIFY(!c->isLoading());
        QVERIFY(TestWaits::stackSettled(f.app->window()));
        QTRY_VERIFY(shown(QStringLiteral("etatLieuxRetourSummary")));
        QCOMPARE(textOf(QStringLiteral("summaryValue_client")), QStringLiteral("Ali Benali"));
        QCOMPARE(textOf(QStringLiteral("summaryValue_car")), c->rental()->voiture()->displayName());
        QVERIFY(shown(QStringLiteral("etatLieuxRetourDepartGallery")));
        QVERIFY(shown(QStringLiteral("etatLieuxRetourExtensions")));
        QTRY_COMPARE(find(QStringLiteral("departPhoto_0"))->property("status").toInt(), 1 /* Image.Ready */);
        // Mileage and photos are still missing at this point; once both are supplied below, the
        // button becomes enabled.
        QVERIFY(!find(QStringLiteral("etatLieuxRetourSubmit"))->isEnabled());

        c->setActualReturnDate(QDateTime(QDate(2026, 6, 12), QTime(18, 0)));
        QTRY_VERIFY(shown(QStringLiteral("summaryRow_delay")));
        QCOMPARE(textOf(QStringLiteral("summaryValue_delay")), QStringLiteral("2 jour(s)"));
        c->setKmText(QStringLiteral("54350"));
        QTRY_COMPARE(textOf(QStringLiteral("etatLieuxRetourKmDifference")), QStringLiteral("+ 150 KM parcourus"));
        QCOMPARE(textOf(QStringLiteral("etatLieuxRetourFuelDifference")), QStringLiteral("-30%"));
        QVERIFY(f.app->screenshot(QStringLiteral("EtatLieuxRetourView-") + look(mode, language, width)));

        fillPhotos(c);
        c->photos()->appendExtras(f.photos(QStringLiteral("x"), 1));
        QTRY_VERIFY(find(QStringLiteral("etatLieuxRetourSubmit"))->isEnabled());
        checkWalk();
        bringIntoView(QStringLiteral("etatLieuxRetourScroll"), find(QStringLiteral("etatLieuxRetourSubmit")));
        QVERIFY(f.app->screenshot(QStringLiteral("EtatLieuxRetourView-bottom-") + look(mode, language, width)));
    }

    void returnFuelSliderShowsDifference()
    {
        f.seedRental(54200, {{QStringLiteral("kmDepart"), 54200}, {QStringLiteral("carburantDepart"), 80}});
        EtatLieuxRetourController *c = f.openReturn();
        QVERIFY(c);
        QTRY_VERIFY(shown(QStringLiteral("etatLieuxRetourSummary")));
        QVERIFY(TestWaits::stackSettled(f.app->window()));
        // The difference is the new level minus the departure level, 87 - 80 = 7, and a gain is
        // shown with an explicit plus sign.
        clickSliderMark(QStringLiteral("etatLieuxRetourFuelSlider"), QStringLiteral("etatLieuxRetourScroll"), 0.875);
        QTRY_COMPARE(c->fuelLevel(), 87);
        QTRY_COMPARE(textOf(QStringLiteral("etatLieuxRetourFuelDifference")), QStringLiteral("+7%"));
        QCOMPARE(textOf(QStringLiteral("etatLieuxRetourFuel")), QStringLiteral("87%"));
    }

    void returnDatePickerStartsAtRentalStart()
    {
        f.seedRental(54200, {{QStringLiteral("kmDepart"), 54200}});
        EtatLieuxRetourController *c = f.openReturn();
        QVERIFY(c);
        QTRY_VERIFY(shown(QStringLiteral("etatLieuxRetourSummary")));
        QVERIFY(TestWaits::stackSettled(f.app->window()));
        QQuickItem *card = find(QStringLiteral("inspectionDateButton"));
        bringIntoView(QStringLiteral("etatLieuxRetourScroll"), card);
        clickAt(card);
        QObject *picker = f.app->window()->findChild<QObject *>(QStringLiteral("etatLieuxRetourDatePicker"));
        QVERIFY(picker);
        QTRY_VERIFY(picker->property("opened").toBool());
        // The lower bound is compared with its time of day, because the return may not precede the
        // exact start of the rental; the upper bound is compared by date only.
        QCOMPARE(picker->property("minimumDate").toDateTime(), QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
        QCOMPARE(picker->property("maximumDate").toDateTime().date(), QDate::currentDate().addDays(365));
        QMetaObject::invokeMethod(picker, "close");
        QTRY_VERIFY(!picker->property("opened").toBool());
    }

    void returnNotFound()
    {
        f.seedRental(54200);
        // The rental is seeded, but this fault answers its GET with 404. It must be registered
        // before the screen opens and requests the rental.
        f.stub->addFault(StubFault::withStatus(QStringLiteral("GET"), f.rentalPath(), 404,
                                               R"({"@type":"hydra:Error","hydra:description":"Not Found"})"));
        EtatLieuxRetourController *c = f.openReturn();
        // A failed load still yields a controller: not found is a state of the page, which shows
        // the message in place of the form.
        QVERIFY(c);
        QTRY_VERIFY(shown(QStringLiteral("etatLieuxRetourNotFound")));
        QVERIFY(!shown(QStringLiteral("etatLieuxRetourScroll")));
        QCOMPARE(textOf(QStringLiteral("etatLieuxRetourNotFound")), QStringLiteral("Contrat introuvable"));
        QVERIFY(f.app->screenshot(QStringLiteral("EtatLieuxRetourView-notFound-light-fr")));
    }
};

// The Q_OBJECT class is declared in a .cpp file, so its moc output has to be included after the
// class, as done below.
QTEST_MAIN(TestInspectionViews)
#include "tst_inspection_views.moc"
