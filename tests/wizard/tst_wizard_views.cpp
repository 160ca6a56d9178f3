/*
 * Walks the rental wizard from the client to the summary, and opens the client form from it, in
 * several themes, languages and window sizes, taking screenshots on the way. Each test starts the
 * shared fixture, opens the wizard, then mixes real clicks on named items with direct calls on the
 * controller. The helpers look items up afresh by name, because a step's items can be replaced
 * when the step changes. A step is therefore waited for with stepShown before anything in it is
 * clicked. Theme, language and transition time outlive a single test, so cleanup puts them back
 * before it stops the fixture.
 */
#include "wizard_fixture.h"

#include "core/theme_config.h"
#include "quick_items.h"
#include "test_waits.h"
#include "user_driver.h"

#include <QQuickItem>

#include <algorithm>
#include <functional>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The plugin is linked statically: without this line nothing refers to it, the linker may drop it,
// and its QML types would be missing at run time.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

class TestWizardViews : public QObject
{
    Q_OBJECT

private:
    // Shared by all the tests of the class. Its app pointer is used unchecked by the helpers
    // below, so none of them may be called before start() has succeeded.
    WizardFixture _fx;

    [[nodiscard]] QQuickItem *root() const { return QuickItems::sceneRoot(_fx.app->window()); }
    /// The item of that name the user sees, or nullptr.
    [[nodiscard]] QQuickItem *shown(const QString &name) const { return QuickItems::findShown(_fx.app->window(), name); }
    /// The value of an InfoRow of that name.
    [[nodiscard]] QString rowValue(const QString &name) const
    {
        // A row or value that is not there gives an empty string instead of a crash, so a
        // QTRY_COMPARE on the result keeps trying until the row appears with its text.
        QQuickItem *row = shown(name);
        QQuickItem *value = row ? QuickItems::findItem(row, QStringLiteral("infoRowValue")) : nullptr;
        return value ? value->property("text").toString() : QString();
    }
    // Clicks the middle of the item with a real mouse event, so whatever lies on top of it at that
    // point gets the click. The position is read once, at the call: an item still sliding would be
    // missed, hence the waits before most clicks.
    void click(QQuickItem *target)
    {
        // A failed QVERIFY returns from click() only. The test is marked as failed but goes on
        // with its next line.
        QVERIFY(target);
        // Mapped to the scene because the event is sent to the window. An untransformed item of
        // 100x40 whose corner is at (20,10) is clicked at (70,30).
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(_fx.app->window(), Qt::LeftButton, {}, centre.toPoint());
    }
    /// Waits until the item is shown and the step switcher has finished its slide (it takes no
    /// input while it moves).
    [[nodiscard]] bool stepShown(const QString &name) const
    {
        // Both lookups run again on each try, since the switcher and the step may come into being
        // during the wait. A scene without a switcher counts as not moving. The result is false
        // when the default timeout of qWaitFor runs out.
        return QTest::qWaitFor([&] {
            QQuickItem *switcher = QuickItems::findItem(root(), QStringLiteral("pageTransitionSwitcher"));
            return shown(name) != nullptr && (!switcher || !switcher->property("busy").toBool());
        });
    }

    /// Whether a shown text item reads exactly `text`.
    [[nodiscard]] bool textShown(const QString &text) const
    {
        // A std::function, since a lambda held in auto cannot call itself. Text items are
        // recognised by their textFormat property, so a control that merely has a text property
        // does not match by itself; the label inside it does. The match is exact, and the search
        // stops at the first one.
        std::function<bool(QQuickItem *)> visit = [&](QQuickItem *item) {
            if (QuickItems::shows(item) && item->metaObject()->indexOfProperty("textFormat") >= 0
                && item->property("text").toString() == text)
                return true;
            const QList<QQuickItem *> children = item->childItems();
            return std::any_of(children.cbegin(), children.cend(), visit);
        };
        return visit(root());
    }
    /// The name of the first icon inside `item`.
    [[nodiscard]] static QString iconIn(QQuickItem *item)
    {
        // Compared by prefix, as the class name of a type written in QML carries a generated
        // suffix. The item itself is tested before its children, which are searched depth first;
        // an icon with an empty name below it is passed over. The item must not be null.
        if (QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("AppIcon")))
            return item->property("name").toString();
        for (QQuickItem *child : item->childItems()) {
            const QString name = iconIn(child);
            if (!name.isEmpty())
                return name;
        }
        return {};
    }
    /// The day the open date picker starts on.
    [[nodiscard]] static QDate pickerDay(QObject *picker)
    {
        // The calendar is reached through properties and called by name, as its type is not
        // visible from C++. When it is missing or the call fails, the invalid QDate returned is
        // unequal to any real day, so the comparison in the test fails.
        auto *calendar = picker->property("calendar").value<QObject *>();
        QDateTime day;
        if (!calendar || !QMetaObject::invokeMethod(calendar, "chosenAtMidnight", Q_RETURN_ARG(QDateTime, day)))
            return {};
        return day.date();
    }

private slots:
    // Runs after each data row too, also when the row failed halfway, so that no row inherits the
    // look or language of the one before.
    void cleanup()
    {
        ThemeConfig::instance().setMode(ThemeConfig::System);
        // The language is changed through the settings of the running app, so this comes before
        // stop(), and is skipped when start() never made an app.
        if (_fx.app)
            _fx.settings()->switchLanguage(QStringLiteral("fr"));
        Navigator::instance().setTransitionMs(Navigator::TransitionMs);
        _fx.stop();
    }

    // The row names end up in the screenshot file names, so they hold no spaces. The narrow rows
    // keep the height and take the width from 1280 to 420.
    void everyStep_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::addRow("light-fr-wide") << int(ThemeConfig::Light) << "fr" << QSize(1280, 860);
        QTest::addRow("dark-fr-wide") << int(ThemeConfig::Dark) << "fr" << QSize(1280, 860);
        QTest::addRow("light-ar-wide") << int(ThemeConfig::Light) << "ar" << QSize(1280, 860);
        QTest::addRow("dark-ar-narrow") << int(ThemeConfig::Dark) << "ar" << QSize(420, 860);
        QTest::addRow("light-fr-narrow") << int(ThemeConfig::Light) << "fr" << QSize(420, 860);
    }

    // One pass through all five steps, then a jump back to the first. Inputs go through the
    // controller and the moves between steps through the buttons, so the views are checked as they
    // follow the controller's state.
    void everyStep()
    {
        QFETCH(int, mode);
        QFETCH(QString, language);
        QFETCH(QSize, size);
        QVERIFY(_fx.start(/*withFrame=*/true, size));
        Navigator::instance().setTransitionMs(0);
        ThemeConfig::instance().setMode(ThemeConfig::Mode(mode));
        _fx.settings()->switchLanguage(language);
        const QString look = QString::fromLatin1(QTest::currentDataTag());
        const qint64 clientId = _fx.seedClient(QStringLiteral("Amina Alaoui"));
        // Its name shares the beginning "Amin" with Amina's, so that the one search below finds
        // both clients.
        _fx.seedClient(QStringLiteral("Amine Blacklisté"), {{QStringLiteral("estBlackliste"), true}});
        _fx.seedCar(QStringLiteral("Dacia"), 300);
        _fx.seedCar(QStringLiteral("Renault"), 450);

        LocationFormController *wizard = _fx.open();
        QVERIFY(wizard);
        QVERIFY(TestWaits::stackSettled(_fx.app->window()));
        QVERIFY(stepShown(QStringLiteral("clientStep")));
        QVERIFY(!shown(QStringLiteral("wizardBackButton")));
        // The step has already been waited for, so the button can be used without a null check. It
        // stays disabled until a client is selected.
        QVERIFY(!shown(QStringLiteral("wizardNextButton"))->isEnabled());

        wizard->searchCustomer(QStringLiteral("Amin"));
        QTRY_COMPARE(wizard->clientResults().size(), 2);
        // Takes the first of the two results, which has to be Amina: her id is compared with the
        // selected client at the end of the test.
        wizard->selectClient(wizard->clientResults().constFirst());
        QTRY_VERIFY(shown(QStringLiteral("wizardNextButton"))->isEnabled());
        QVERIFY(_fx.app->screenshot(QStringLiteral("NewLocationForm-client-") + look));

        click(shown(QStringLiteral("wizardNextButton")));
        QVERIFY(stepShown(QStringLiteral("dateStep")));
        QVERIFY(shown(QStringLiteral("wizardBackButton")));
        // A marker ahead does not react; the done one goes back.
        click(shown(QStringLiteral("stepMarker3")));
        // Steps count from 0: the dates are step 1, so marker 3 is two steps ahead.
        QCOMPARE(wizard->currentStep(), 1);
        // The start picker reaches a year back and a year ahead.
        click(shown(QStringLiteral("startDateTile")));
        // Found through the QObject tree, not among the shown items. The same object serves both
        // tiles, so its limits have to be read again after each opening.
        auto *picker = _fx.app->window()->findChild<QObject *>(QStringLiteral("wizardDatePicker"));
        QVERIFY(picker);
        QTRY_VERIFY(picker->property("visible").toBool());
        const QDate today = QDate::currentDate();
        QCOMPARE(picker->property("minimumDate").toDateTime().date(), today.addDays(-365));
        QCOMPARE(picker->property("maximumDate").toDateTime().date(), today.addDays(365));
        QMetaObject::invokeMethod(picker, "close");
        // Closing may take time, and the popup has to be gone before the next tile is clicked.
        QTRY_VERIFY(!picker->property("visible").toBool());
        // From 5 to 10 March makes five rental days, the figure behind the total checked in the
        // payment step.
        wizard->setStartDate(QDateTime(QDate(2025, 3, 5), QTime(0, 0)));
        wizard->setPlannedEndDate(QDateTime(QDate(2025, 3, 10), QTime(0, 0)));
        // The end picker cannot go before the start.
        click(shown(QStringLiteral("endDateTile")));
        QTRY_VERIFY(picker->property("visible").toBool());
        QCOMPARE(picker->property("minimumDate").toDateTime().date(), QDate(2025, 3, 5));
        QMetaObject::invokeMethod(picker, "close");
        QTRY_VERIFY(!picker->property("visible").toBool());
        QTRY_VERIFY(shown(QStringLiteral("durationSummary")));
        // The day and month have no leading zero, and the same text is expected in the Arabic
        // rows.
        QCOMPARE(shown(QStringLiteral("startDateTile")) ? QuickItems::findItem(shown(QStringLiteral("startDateTile")), QStringLiteral("datePickerTileValue"))->property("text").toString() : QString(),
                 QStringLiteral("5/3/2025"));
        QVERIFY(_fx.app->screenshot(QStringLiteral("NewLocationForm-dates-") + look));

        click(shown(QStringLiteral("wizardNextButton")));
        QVERIFY(stepShown(QStringLiteral("carStep")));
        QTRY_COMPARE(wizard->availableCarList().size(), 2);
        QVERIFY(!shown(QStringLiteral("negotiationCard")));
        // 287.5 is below both seeded prices, 300 and 450, so the total further on shows that the
        // negotiated price is the one used.
        wizard->selectCar(wizard->availableCarList().constFirst(), 287.5);
        QTRY_VERIFY(shown(QStringLiteral("negotiationCard")));
        QVERIFY(_fx.app->screenshot(QStringLiteral("NewLocationForm-car-") + look));

        click(shown(QStringLiteral("wizardNextButton")));
        QVERIFY(stepShown(QStringLiteral("financeStep")));
        wizard->setAdvanceCtrl(QStringLiteral("500"));
        wizard->setGuaranteeValueCtrl(QStringLiteral("1500"));
        wizard->addGuaranteeFile({QStringLiteral("caution.pdf"), QStringLiteral("/tmp/caution.pdf"), 10});
        // Five days at 287.5 make 1437.50; the list price of 300 would have given 1500.00. The
        // advance of 500 and the guarantee of 1500 leave the total as it is.
        QTRY_COMPARE(rowValue(QStringLiteral("totalRow")), QStringLiteral("1437.50 DH"));
        QVERIFY(_fx.app->screenshot(QStringLiteral("NewLocationForm-finance-") + look));

        click(shown(QStringLiteral("wizardNextButton")));
        QVERIFY(stepShown(QStringLiteral("recapStep")));
        // One decimal here, where the total has two. These texts are expected alike in French and
        // Arabic rows.
        QCOMPARE(rowValue(QStringLiteral("recapGuaranteeAmount")), QStringLiteral("1500.0 DH"));
        QCOMPARE(rowValue(QStringLiteral("recapGuaranteeFiles")), QStringLiteral("1 fichiers"));
        // Reaching the summary is not enough: the button waits for the confirmation set on the
        // next line.
        QVERIFY(!shown(QStringLiteral("activateButton"))->isEnabled());
        wizard->setConfirmed(true);
        QTRY_VERIFY(shown(QStringLiteral("activateButton"))->isEnabled());
        QVERIFY(_fx.app->screenshot(QStringLiteral("NewLocationForm-recap-") + look));

        // Back to the client: the step is built anew and shows what was searched and chosen.
        click(shown(QStringLiteral("stepMarker0")));
        QVERIFY(stepShown(QStringLiteral("clientStep")));
        // The search text, the client and the price must all survive the jump, which shows that
        // they are kept outside the step's own items.
        QCOMPARE(shown(QStringLiteral("clientSearchField"))->property("text").toString(), QStringLiteral("Amin"));
        QCOMPARE(wizard->selectedClient().toMap().value(QStringLiteral("id")).toLongLong(), clientId);
        QCOMPARE(wizard->negotiatedPrice(), 287.5);
    }

    // Two rows are enough to cover both reading directions and both widths.
    void datesStepTilesAndPickers_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::addRow("fr wide") << "fr" << QSize(1280, 860);
        QTest::addRow("ar narrow") << "ar" << QSize(420, 860);
    }

    void datesStepTilesAndPickers()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        QVERIFY(_fx.start(/*withFrame=*/true, size));
        Navigator::instance().setTransitionMs(0);
        _fx.settings()->switchLanguage(language);
        _fx.seedClient(QStringLiteral("Amina Alaoui"));
        LocationFormController *wizard = _fx.open();
        QVERIFY(wizard);
        QVERIFY(stepShown(QStringLiteral("clientStep")));
        wizard->searchCustomer(QStringLiteral("Amina"));
        QTRY_COMPARE(wizard->clientResults().size(), 1);
        wizard->selectClient(wizard->clientResults().constFirst());
        UserDriver user(_fx.app->window());
        // The French label is used in the Arabic row as well; what differs there is the order of
        // the tiles and the width.
        QVERIFY2(user.press(QStringLiteral("Suivant")), qPrintable(user.error()));
        QVERIFY(stepShown(QStringLiteral("dateStep")));

        QVERIFY(textShown(QStringLiteral("Sélection des Dates")));
        QQuickItem *startTile = user.find(QStringLiteral("Date de Début"));
        QQuickItem *endTile = user.find(QStringLiteral("Date de Fin"));
        QVERIFY2(startTile && endTile, qPrintable(user.error()));
        // Side by side on one line, each half of it, the start first in reading order.
        QQuickItem *row = startTile->parentItem();
        // With the same parent, the x, y and width of the two tiles can be compared directly.
        QCOMPARE(endTile->parentItem(), row);
        QCOMPARE(startTile->y(), endTile->y());
        QCOMPARE(startTile->width(), endTile->width());
        // Equal widths plus the gap fill the row: with a row of 400 and a spacing of 16, each tile
        // would be 192 wide.
        QCOMPARE(startTile->width() + endTile->width() + row->property("spacing").toReal(), row->width());
        // Compares two truths in one line: the start is on the left in French and must not be in
        // Arabic.
        QCOMPARE(startTile->x() < endTile->x(), language == QLatin1String("fr"));
        QCOMPARE(iconIn(startTile), QStringLiteral("login"));
        QCOMPARE(iconIn(endTile), QStringLiteral("logout"));

        // The start picker opens on today, whatever start is chosen, a year back to a year ahead.
        const QDate today = QDate::currentDate();
        // A start far from today is set first; otherwise a picker opening on the chosen start
        // could pass for one opening on today.
        wizard->setStartDate(QDateTime(QDate(2025, 3, 5), QTime(0, 0)));
        wizard->setPlannedEndDate(QDateTime(QDate(2025, 3, 10), QTime(0, 0)));
        auto *picker = _fx.app->window()->findChild<QObject *>(QStringLiteral("wizardDatePicker"));
        QVERIFY(picker);
        QVERIFY2(user.press(startTile), qPrintable(user.error()));
        // Waits for "opened", which turns true only once the opening transition is over, so that
        // the Escape below reaches a popup ready for it. After closing, "visible" is the one to
        // watch, as it turns false at the end.
        QTRY_VERIFY(picker->property("opened").toBool());
        QCOMPARE(picker->property("title").toString(), QStringLiteral("Date de Début"));
        QCOMPARE(pickerDay(picker), today);
        QCOMPARE(picker->property("minimumDate").toDateTime().date(), today.addDays(-365));
        QCOMPARE(picker->property("maximumDate").toDateTime().date(), today.addDays(365));
        user.key(Qt::Key_Escape);
        QTRY_VERIFY(!picker->property("visible").toBool());
        // Escape leaves without choosing: the start is still 5 March although the picker stood on
        // today.
        QCOMPARE(wizard->startDate().date(), QDate(2025, 3, 5));

        // The end picker opens on the start, cannot go before it, and ends a year from today.
        QVERIFY2(user.press(endTile), qPrintable(user.error()));
        QTRY_VERIFY(picker->property("opened").toBool());
        QCOMPARE(picker->property("title").toString(), QStringLiteral("Date de Fin"));
        QCOMPARE(pickerDay(picker), QDate(2025, 3, 5));
        QCOMPARE(picker->property("minimumDate").toDateTime().date(), QDate(2025, 3, 5));
        QCOMPARE(picker->property("maximumDate").toDateTime().date(), today.addDays(365));
        // The spaces of the row name become hyphens: "fr wide" gives
        // "NewLocationForm-endPicker-fr-wide".
        QVERIFY(_fx.app->screenshot(QStringLiteral("NewLocationForm-endPicker-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
        user.key(Qt::Key_Escape);
        QTRY_VERIFY(!picker->property("visible").toBool());
        QCOMPARE(wizard->plannedEndDate().date(), QDate(2025, 3, 10));
    }

    // Accepting a blacklisted client holds for one passage only: going back and choosing the same
    // client must bring the warning up again.
    void blacklistedClientWarnsEveryTime()
    {
        QVERIFY(_fx.start(/*withFrame=*/true, {1280, 860}));
        Navigator::instance().setTransitionMs(0);
        _fx.seedClient(QStringLiteral("Zakaria Noir"), {{QStringLiteral("estBlackliste"), true}});
        LocationFormController *wizard = _fx.open();
        QVERIFY(wizard);
        QVERIFY(stepShown(QStringLiteral("clientStep")));
        wizard->searchCustomer(QStringLiteral("Zakaria"));
        QTRY_COMPARE(wizard->clientResults().size(), 1);
        QTRY_VERIFY(shown(QStringLiteral("clientResults")));
        auto *list = shown(QStringLiteral("clientResults"));
        // The cards sit two levels down, inside the first child of the list, and may be created
        // after the list itself shows. Both levels are waited for before constFirst(), which needs
        // a list that is not empty.
        QTRY_VERIFY(!list->childItems().isEmpty() && !list->childItems().constFirst()->childItems().isEmpty());
        QQuickItem *card = list->childItems().constFirst()->childItems().constFirst();
        click(card);
        QTRY_VERIFY(shown(QStringLiteral("overruleButton")));
        QVERIFY(_fx.app->screenshot(QStringLiteral("NewLocationForm-blacklist-light-fr")));
        click(shown(QStringLiteral("overruleButton")));
        // Overruling also moves the wizard on, with no press on the next button, and the override
        // flag is down again once it has.
        QTRY_COMPARE(wizard->currentStep(), 1);
        QVERIFY(!wizard->blacklistOverride());
        QVERIFY(stepShown(QStringLiteral("dateStep")));
        click(shown(QStringLiteral("stepMarker0")));
        QVERIFY(stepShown(QStringLiteral("clientStep")));
        // The warning does not come back with the step; it takes a new click on the card.
        QTRY_VERIFY(!shown(QStringLiteral("overruleButton")));
        // Fetched again, since the step was rebuilt and the earlier pointer belongs to the
        // previous list.
        list = shown(QStringLiteral("clientResults"));
        QTRY_VERIFY(list && !list->childItems().isEmpty() && !list->childItems().constFirst()->childItems().isEmpty());
        click(list->childItems().constFirst()->childItems().constFirst());
        QTRY_VERIFY(shown(QStringLiteral("overruleButton")));
    }

    void postActivationDialog()
    {
        QVERIFY(_fx.start(/*withFrame=*/true, {1280, 860}));
        Navigator::instance().setTransitionMs(0);
        LocationFormController *wizard = _fx.open();
        QVERIFY(wizard);
        QVERIFY(_fx.fillToRecap(wizard));
        // Waits on the button rather than on the step's name; stepShown takes any item name and
        // still waits for the slide to end.
        QVERIFY(stepShown(QStringLiteral("activateButton")));
        click(shown(QStringLiteral("activateButton")));
        QTRY_VERIFY(shown(QStringLiteral("postActivationReceipt")));
        // Only the beginning is compared, as the number after it is not fixed by the test.
        QVERIFY(shown(QStringLiteral("postActivationReceipt"))->property("text").toString().startsWith(QStringLiteral("Reçu N°: ")));
        QVERIFY(_fx.app->screenshot(QStringLiteral("NewLocationForm-activated-light-fr")));
        // The activation stays off: the contract exists.
        QVERIFY(!QuickItems::findItem(root(), QStringLiteral("activateButton"))->isEnabled());
        click(shown(QStringLiteral("inspectionButton")));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/etat-des-lieux"));
        // The whole path, up to leaving for the inspection, must have produced exactly one
        // contract.
        QCOMPARE(_fx.contractBodies().size(), 1);
    }

    void clientForm_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("language");
        QTest::addRow("light-fr") << int(ThemeConfig::Light) << "fr";
        QTest::addRow("dark-fr") << int(ThemeConfig::Dark) << "fr";
        QTest::addRow("light-ar") << int(ThemeConfig::Light) << "ar";
        QTest::addRow("dark-ar") << int(ThemeConfig::Dark) << "ar";
    }

    // Opens the form from the wizard's own button, so the route change is covered too, and waits
    // for the stack to settle before reading or clicking the form.
    void clientForm()
    {
        QFETCH(int, mode);
        QFETCH(QString, language);
        QVERIFY(_fx.start(/*withFrame=*/true, {1280, 860}));
        Navigator::instance().setTransitionMs(0);
        ThemeConfig::instance().setMode(ThemeConfig::Mode(mode));
        _fx.settings()->switchLanguage(language);
        LocationFormController *wizard = _fx.open();
        QVERIFY(wizard);
        QVERIFY(TestWaits::stackSettled(_fx.app->window()));
        click(shown(QStringLiteral("newClientButton")));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/client-form"));
        QVERIFY(TestWaits::stackSettled(_fx.app->window()));
        QVERIFY(shown(QStringLiteral("clientFormView")));
        QVERIFY(shown(QStringLiteral("documentsNotice")));
        QCOMPARE(shown(QStringLiteral("clientRatingField"))->property("text").toString(), QStringLiteral("5.0"));
        QVERIFY(_fx.app->screenshot(QStringLiteral("ClientFormView-") + QString::fromLatin1(QTest::currentDataTag())));
        // A company hides the person's fields.
        click(shown(QStringLiteral("typeTabEntreprise")));
        // Asked for only now that the form is open; the result can be null, hence the check before
        // it is used.
        auto *form = Registry::instance().findIfBuilt<ClientController>();
        QVERIFY(form);
        // The controller's type is awaited first, then the tile's disappearance, so a failure
        // tells whether the click or the view's reaction to it went wrong.
        QTRY_COMPARE(form->selectedType(), QStringLiteral("Entreprise"));
        QTRY_VERIFY(!shown(QStringLiteral("datePermisTile")));
    }
};

// Supplies main() with the application object and runs the private slots. The .moc file is
// included after it because a class with Q_OBJECT is declared in this .cpp, not in a header.
QTEST_MAIN(TestWizardViews)
#include "tst_wizard_views.moc"
