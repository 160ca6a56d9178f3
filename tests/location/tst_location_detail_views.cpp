/*
 * Drives the rental detail page through a real window against a stub server and checks what a user
 * would see, what gets sent and what the controller holds. Before each test or data row, init()
 * starts the application at 1280 by 900 with page transitions off; cleanup() restores the theme,
 * language and transition time and stops it. A test seeds records first, then opens the page,
 * usually through openPage(), which also scrolls through it so that lazily built blocks exist
 * before they are searched. Items are found by object name with shown() and its list variants, or
 * by their visible label through UserDriver. Later checks compare item properties, or the requests
 * the stub recorded after its log was cleared.
 */
#include "detail_fixture.h"

#include "controllers/location/location_detail_format.h"
#include "core/localization/app_translations.h"
#include "core/theme_config.h"
#include "core/utils/display_format.h"
#include "core/utils/iso_date.h"
#include "quick_items.h"
#include "stub_marker.h"
#include "test_waits.h"
#include "user_driver.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <functional>

// The QML module is linked in as a static plugin. Without this line nothing refers to the plugin,
// and the engine would not find the module's types at run time.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

class TestLocationDetailViews : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the class, but started and stopped around each one, so seeded records
    // and window state belong to a single test or data row.
    DetailFixture _fx;

    // The window's own content item. The tests find dialog and picker items through it as well as
    // items of the page.
    QQuickItem *root() const { return _fx.app->window()->contentItem(); }

    // Null both when no item is found and when the one found is not shown, so `!shown(name)`
    // passes in either case. A test that must tell the two apart calls QuickItems::findItem()
    // itself, as the long history test does.
    QQuickItem *shown(const QString &name) const
    {
        // The lookup is done afresh on each call. Tests that change the page should call shown()
        // again rather than keep a pointer to an item that may have been rebuilt.
        QQuickItem *item = QuickItems::findItem(root(), name);
        return item && QuickItems::shows(item) ? item : nullptr;
    }

    /// Texts of the shown items named `name`, in the order the item tree holds them.
    QStringList shownTexts(const QString &name) const
    {
        QStringList texts;
        collect(root(), name, &texts);
        return texts;
    }

    // Visits the parent before its children, depth first, and goes on below a hidden or
    // differently named item. Callers compare whole lists, so this order is part of what they
    // check. An item without a `text` property adds an empty string.
    static void collect(QQuickItem *item, const QString &name, QStringList *texts)
    {
        if (item->objectName() == name && QuickItems::shows(item))
            texts->append(item->property("text").toString());
        for (QQuickItem *child : item->childItems())
            collect(child, name, texts);
    }

    /// A returned rental with a deposit held, payments, an extension, an invoice and return data.
    qint64 fullRental(const QJsonObject &extra = {})
    {
        // The figures agree with each other: 2300.00 in total less 1000.00 paid leaves 1300.00,
        // and the two payments seeded below, 600.00 and 400.00, make up that 1000.00. The return
        // is 2 days, 3 hours and 40 minutes after the planned end. Change one figure and the
        // expectations in screens() have to follow.
        QJsonObject fields{{"statut", "Actif"},
                           {"createdAt", "2024-03-05T14:30:00"},
                           {"kmDepart", 12000},
                           {"kmRetour", 12850},
                           {"carburantDepart", 80},
                           {"carburantRetour", 50},
                           {"dateFinReelle", "2025-01-13T13:40:00Z"},
                           {"dateFinPrevue", "2025-01-11T10:00:00Z"},
                           {"fraisSupplementaires", "100.00"},
                           {"remise", "50.00"},
                           {"montantTotal", "2300.00"},
                           {"avance", "1000.00"},
                           {"resteAPayer", "1300.00"},
                           {"montantCaution", "3000.00"},
                           {"statutCaution", QStringLiteral("Déposée")},
                           {"notesRetour", QStringLiteral("Rayure portière")}};
        // insert() replaces the value of a key that is already there, so a caller can override a
        // default: {"remise", -50} takes the place of "50.00". New keys are simply added.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            fields.insert(it.key(), it.value());
        const qint64 id = _fx.seedRental(fields);
        _fx.seedPayment(id, "600.00");
        _fx.seedPayment(id, "400.00");
        // Two days at 250 become the 500.00 DH line that screens() expects in the breakdown.
        _fx.seedExtension(id, 2, 250, QStringLiteral("2025-01-09T10:00:00Z"));
        _fx.seedReport(id, QStringLiteral("depart"), {"/uploads/d1.jpg", "/uploads/d2.jpg"}, QStringLiteral("RAS"));
        _fx.seedReport(id, QStringLiteral("retour"), {"/uploads/r1.jpg"});
        return id;
    }

    // Opens the rental and returns its controller once the page can be searched, or null when a
    // step fails or times out. A non-null result does not prove that the rental was found, because
    // the not-found page counts as a finished load too. When there is content, it has been read to
    // the end and is back at the top.
    LocationDetailController *openPage(qint64 id)
    {
        LocationDetailController *c = _fx.open(id);
        if (!c || !TestWaits::stackSettled(_fx.app->window()))
            return nullptr;
        // Either outcome ends the wait, so a missing rental does not cost the full ten seconds.
        if (!QTest::qWaitFor([this] { return shown(QStringLiteral("detailContent")) || shown(QStringLiteral("detailNotFound")); }, 10000))
            return nullptr;
        // The conditional covers the whole `||` expression: a page without content returns the
        // controller at once, and a page with content returns it only if every block was built in
        // time.
        return !shown(QStringLiteral("detailContent")) || readWholePage() ? c : nullptr;
    }

    /// Every shown item named `name`, in the order the item tree holds them.
    QList<QQuickItem *> shownItems(const QString &name) const
    {
        QList<QQuickItem *> items;
        collectItems(root(), name, &items);
        return items;
    }

    // Same walk as collect(), but it keeps the items themselves. The pointers are valid only as
    // long as the page does not destroy those items, so collect them again after a change.
    static void collectItems(QQuickItem *item, const QString &name, QList<QQuickItem *> *items)
    {
        if (item->objectName() == name && QuickItems::shows(item))
            items->append(item);
        for (QQuickItem *child : item->childItems())
            collectItems(child, name, items);
    }

    /// Scrolls down the whole page, as a user reading it does, until every block is built, then
    /// back to the top.
    bool readWholePage()
    {
        // Fails at once when the content is not there; waiting for it is the caller's task.
        QQuickItem *content = QuickItems::findShown(_fx.app->window(), QStringLiteral("detailContent"));
        if (!content)
            return false;
        // Counts the visible lazy sections that are not built yet. Hidden sections are left out,
        // since waiting for one of them could use up the whole timeout.
        const auto pending = [content] {
            int count = 0;
            // A std::function because the lambda has to call itself by name.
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
        const bool built = QTest::qWaitFor([&] {
            // Worked out again on each poll, because the content can grow as blocks are built. The
            // lower bound of 0 keeps a page shorter than its viewport from being scrolled to a
            // negative position.
            const qreal bottom = std::max(0.0, content->property("contentHeight").toReal() - content->height());
            // Moves by half a viewport, so no part of the page is jumped over. With a viewport of
            // 900 and a content height of 2400 the positions are 450, 900, 1350 and then 1500,
            // where it stays.
            const qreal next = std::min(bottom, content->property("contentY").toReal() + content->height() / 2);
            content->setProperty("contentY", next);
            return pending() == 0;
        }, 10000);
        // Done on a timeout as well. Tests that click by position afterwards rely on the page
        // being at its top; the events are processed so that the items have followed the move
        // before anyone measures them.
        content->setProperty("contentY", 0.0);
        QCoreApplication::processEvents();
        return built;
    }

    /// No dialog or sheet is opening or closing: a tap during a fade would land on its dimmer.
    bool popupsSettled() const
    {
        QQuickItem *scene = QuickItems::sceneRoot(_fx.app->window());
        return QTest::qWaitFor([scene] {
            for (QQuickItem *layer : scene->childItems()) {
                // The overlay's class is private to Qt Quick Controls, so it is recognised by its
                // class name instead of by a cast.
                if (qstrcmp(layer->metaObject()->className(), "QQuickOverlay") != 0)
                    continue;
                for (QQuickItem *popup : layer->childItems()) {
                    // A visible child of the overlay below full opacity counts as still moving,
                    // and hidden ones are ignored. A panel that slides without fading is not
                    // noticed here, which is why openSwapPanel() waits for its `position` instead.
                    if (popup->isVisible() && popup->opacity() < 1)
                        return false;
                }
            }
            return true;
        }, 10000);
    }

    /// A mouse click in the middle of the item, as a user taps it.
    void tap(QQuickItem *item)
    {
        // QVERIFY leaves the function with a plain `return`, which is why the helpers that use it
        // return void, while those that return a value report failure with null, false or -1.
        QVERIFY(item);
        QVERIFY(popupsSettled());
        // The click needs window coordinates. It lands on whatever lies on top at that point, so
        // the item's middle must be inside the window and uncovered.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(_fx.app->window(), Qt::LeftButton, {}, centre.toPoint());
    }

    /// Taps the field, then types the text key by key.
    void typeInto(const QString &name, const QString &text)
    {
        QQuickItem *field = shown(name);
        QVERIFY2(field, qPrintable(name));
        tap(field);
        // Keys go to the window and reach whichever item has the focus, so typing before the field
        // has it would lose the first characters or send them elsewhere.
        QTRY_VERIFY(field->property("focused").toBool());
        // toLatin1() gives 0 for a character outside Latin-1, so the text has to stay within that
        // range.
        for (const QChar c : text)
            QTest::keyClick(_fx.app->window(), c.toLatin1());
        // Compares just the end of the field, since typing adds to what is already there. The
        // account dialog test uses this: after "wdj" it types the rest of the phrase in a second
        // call, and only the last 7 characters are compared.
        QTRY_COMPARE(field->property("text").toString().right(text.size()), text);
    }

    // Changes the width alone; 900 is also the height that init() starts with. The event
    // processing gives the layout a chance to react, but bindings may need longer, so callers
    // mostly follow it with a QTRY check.
    void resize(int width)
    {
        _fx.app->window()->resize(width, 900);
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }

    /// The swap panel of rental `id`, opened from the page's bar as a user does.
    QObject *openSwapPanel(UserDriver &user, qint64 id)
    {
        // The window must be wider than 900 at this point. At 900 or less the bar holds a menu
        // button instead of the individual actions, and this label could not be pressed directly.
        if (!openPage(id) || !user.press(QStringLiteral("Remplacer le véhicule")))
            return nullptr;
        QObject *panel = _fx.app->window()->findChild<QObject *>(QStringLiteral("vehicleSwapPanel"));
        // A position of 1.0 means the panel has slid all the way in. Its width and x are not final
        // before that.
        if (!panel || !QTest::qWaitFor([panel] { return panel->property("position").toReal() == 1.0; }, 10000))
            return nullptr;
        return panel;
    }

    /// Where the `n`-th text field named `name` stands among the shown text controls of that name
    /// (a field and its editor both carry the name); -1 when there is none.
    static int editableIndex(const UserDriver &user, const QString &name, int n)
    {
        // Counting starts from the items that are editable text for accessibility, so a plain
        // label with the same name does not shift the index.
        QList<QQuickItem *> editable = user.findAll(name);
        editable.removeIf([](QQuickItem *item) { return UserDriver::accessibleRole(item) != QAccessible::EditableText; });
        int fields = 0;
        for (int i = 0; i < editable.size(); ++i) {
            // An item that lies inside another one of the list is the editor of that field and is
            // not counted. If the list is field A, editor A, field B, editor B, then n = 1 gives
            // 2: the position in the list, not the number of the field.
            const bool inner = std::any_of(editable.cbegin(), editable.cend(),
                                           [&](QQuickItem *other) { return other->isAncestorOf(editable.at(i)); });
            if (!inner && fields++ == n)
                return i;
        }
        return -1;
    }

    /// Picks the car named `name` in the car picker, as a user does.
    bool pickCar(UserDriver &user, const QString &name)
    {
        // The wait at the end matters because a picker that is still closing would receive the
        // next click. `name` is the full row label, such as "Renault Clio (22-B-2)".
        return user.press(QStringLiteral("Choisir une voiture")) && user.press(name)
               && QTest::qWaitFor([this] { return !shown(QStringLiteral("carPickerList")); }, 10000);
    }

private slots:
    void init()
    {
        // The width of 1280 puts every test in the wide layout to begin with; tests of the narrow
        // layout call resize() themselves.
        QVERIFY(_fx.start(/*withFrame=*/true, {1280, 900}));
        Navigator::instance().setTransitionMs(0);
    }
    void cleanup()
    {
        // Theme mode and transition time live in singletons that outlast the fixture, so a value
        // left behind would carry over into the next test.
        ThemeConfig::instance().setMode(ThemeConfig::System);
        // The settings are reached through the fixture, so the language has to go back to French
        // before stop(), and only while there is an application. Many tests look controls up by
        // their French labels.
        if (_fx.app)
            _fx.settings()->switchLanguage(QStringLiteral("fr"));
        Navigator::instance().setTransitionMs(Navigator::TransitionMs);
        _fx.stop();
    }

    // Four rows instead of all eight combinations: each width, each theme and each language
    // appears twice. They also serve as the variants of the two screenshots.
    void screens_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("language");
        QTest::addRow("wide light fr") << 1280 << int(ThemeConfig::Light) << "fr";
        QTest::addRow("wide dark ar") << 1280 << int(ThemeConfig::Dark) << "ar";
        QTest::addRow("narrow light ar") << 700 << int(ThemeConfig::Light) << "ar";
        QTest::addRow("narrow dark fr") << 700 << int(ThemeConfig::Dark) << "fr";
    }

    void screens()
    {
        QFETCH(int, width);
        QFETCH(int, mode);
        QFETCH(QString, language);
        ThemeConfig::instance().setMode(ThemeConfig::Mode(mode));
        _fx.settings()->switchLanguage(language);
        // Done before the page opens, so the page is built at the width under test and not
        // rearranged afterwards.
        resize(width);
        const qint64 id = fullRental();
        LocationDetailController *c = openPage(id);
        QVERIFY(c);
        // The title and the status are expected in French in the Arabic rows too, so these two
        // checks do not depend on the language column.
        QCOMPARE(shown(QStringLiteral("locationDetailTitle"))->property("text").toString(),
                 QStringLiteral("Détails du Contrat #%1").arg(id));
        QCOMPARE(shown(QStringLiteral("statusChip"))->property("text").toString(), QStringLiteral("ACTIF"));
        const QStringList infos = shownTexts(QStringLiteral("infoValue"));
        QVERIFY2(infos.contains(DisplayFormat::ltrRuns(QStringLiteral("200.0 DH"))), qPrintable(infos.join(" | ")));
        // The progress card shows the server's figures; the breakdown lines are the client's.
        QCOMPARE(QuickItems::findItem(shown(QStringLiteral("chipTotal")), QStringLiteral("chipValue"))->property("text").toString(),
                 DisplayFormat::ltr(QStringLiteral("DH 2,300.00")));
        const QStringList amounts = shownTexts(QStringLiteral("breakdownAmount"));
        QStringList expected;
        // From top to bottom: the initial contract, the extension (2 × 250), the extra charges,
        // the discount with a minus sign, and the total. The first four add up to 2150.00 while
        // the last line is the seeded montantTotal of 2300.00, so the total is not the sum of the
        // lines above it.
        for (const char *amount : {"1600.00 DH", "500.00 DH", "100.00 DH", "-50.00 DH", "2300.00 DH"})
            expected << DisplayFormat::ltr(QString::fromUtf8(amount));
        QCOMPARE(amounts, expected);
        // Running totals in payment order: 600, then 600 + 400 = 1,000.
        QCOMPARE(shownTexts(QStringLiteral("paymentCumul")),
                 (QStringList{DisplayFormat::ltr("DH 600.00"), DisplayFormat::ltr("DH 1,000.00")}));
        QVERIFY(shown(QStringLiteral("returnDataSection")));
        // Returned but not settled: a locked button when wide, nothing when narrow.
        QVERIFY(!shown(QStringLiteral("smartFlowFab")));
        // The layout is narrow up to and including 900, so 1280 shows the button and 700 does not.
        QCOMPARE(bool(shown(QStringLiteral("smartFlowButton"))), width > 900);
        QCOMPARE(shown(QStringLiteral("locationDetailView"))->property("flowState").toString(),
                 width > 900 ? QStringLiteral("locked") : QStringLiteral("none"));
        // The row's width, theme and language go into the file name, so that the rows do not
        // overwrite each other's pictures.
        const QString look = QStringLiteral("%1-%2-%3").arg(width > 900 ? "wide" : "narrow",
                                                            mode == ThemeConfig::Dark ? "dark" : "light", language);
        QVERIFY(_fx.app->screenshot(QStringLiteral("LocationDetailView-") + look));
        auto *flick = qobject_cast<QQuickItem *>(shown(QStringLiteral("detailContent")));
        QVERIFY(flick);
        // The content height less the viewport height is the lowest scroll position, which brings
        // the end of the page into the second picture.
        flick->setProperty("contentY", flick->property("contentHeight").toReal() - flick->height());
        QVERIFY(_fx.app->screenshot(QStringLiteral("LocationDetailView-finance-") + look));
    }

    void smartFlow_data()
    {
        // Each row seeds a rental at one stage and names the next step the page should offer,
        // first at 1280 and then at 900. The two differ only where the step is blocked: the wide
        // page shows it as locked, the narrow page offers nothing.
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<bool>("departurePhotos");
        QTest::addColumn<bool>("returned");
        QTest::addColumn<bool>("invoiced");
        QTest::addColumn<QString>("wideState");
        QTest::addColumn<QString>("narrowState");
        // A daily price of 0 leaves nothing to pay, so the invoice alone decides between "close"
        // and "locked" in the two rows that use this.
        const QJsonObject settled{{"prixJournalier", 0}, {"kmRetour", 10}};
        QTest::addRow("no departure photos") << QJsonObject{} << false << false << false << "departure" << "departure";
        QTest::addRow("out, not back") << QJsonObject{} << true << false << false << "return" << "return";
        QTest::addRow("back, settled, invoiced") << settled << true << true << true << "close" << "close";
        QTest::addRow("back, no invoice") << settled << true << true << false << "locked" << "none";
        QTest::addRow("terminated") << QJsonObject{{"statut", QStringLiteral("Terminé")}} << false << false << false << "none" << "none";
    }

    void smartFlow()
    {
        QFETCH(QJsonObject, extra);
        QFETCH(bool, departurePhotos);
        QFETCH(bool, returned);
        QFETCH(bool, invoiced);
        QFETCH(QString, wideState);
        QFETCH(QString, narrowState);
        const qint64 id = _fx.seedRental(extra);
        if (departurePhotos)
            _fx.seedReport(id, QStringLiteral("depart"), {"/uploads/d.jpg"});
        if (returned)
            _fx.seedReport(id, QStringLiteral("retour"), {"/uploads/r.jpg"});
        if (invoiced)
            _fx.seedInvoice(id);
        LocationDetailController *c = openPage(id);
        QVERIFY(c);
        QQuickItem *page = shown(QStringLiteral("locationDetailView"));
        QVERIFY(page);
        // Rows without a `statut` of their own expect "Actif", the status a plain seeded rental
        // has.
        QCOMPARE(c->currentRental()->statut(), extra.value("statut").toString(QStringLiteral("Actif")));
        QCOMPARE(page->property("flowState").toString(), wideState);
        // The same open page is narrowed, not reopened, so this also checks that the state follows
        // a change of width. The state is a binding, hence the retrying comparison.
        resize(900);
        QTRY_COMPARE(page->property("flowState").toString(), narrowState);
        QCOMPARE(bool(shown(QStringLiteral("smartFlowFab"))), narrowState != QLatin1String("none"));
    }

    void appBarGates_data()
    {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<bool>("paid");
        // The expected actions in bar order; the list is compared as a whole, so the order counts.
        // The first two rows differ by a single payment, which takes "delete" away.
        QTest::addColumn<QStringList>("actions");
        QTest::addRow("active, nothing paid")
            << QJsonObject{} << false << QStringList{"edit", "extend", "swap", "cancel", "delete"};
        QTest::addRow("active with a payment") << QJsonObject{} << true << QStringList{"edit", "extend", "swap", "cancel"};
        QTest::addRow("in review") << QJsonObject{{"statut", QStringLiteral("En révision")}} << false << QStringList{"edit", "delete"};
        QTest::addRow("cancelled, unpaid: delete") << QJsonObject{{"statut", QStringLiteral("Annulée")}} << false << QStringList{"delete"};
        QTest::addRow("returned (Rendu)") << QJsonObject{{"statut", "Rendu"}, {"kmRetour", 5}} << true
                                          << QStringList{"edit", "cancel"};
    }

    void appBarGates()
    {
        QFETCH(QJsonObject, extra);
        QFETCH(bool, paid);
        QFETCH(QStringList, actions);
        const qint64 id = _fx.seedRental(extra);
        _fx.seedReport(id, QStringLiteral("depart"), {"/uploads/d.jpg"});
        if (paid)
            _fx.seedPayment(id, 100);
        QVERIFY(openPage(id));
        QQuickItem *page = shown(QStringLiteral("locationDetailView"));
        // Checks the list the page computes, whatever the layout. The steps below then check what
        // each layout makes of it.
        QCOMPARE(page->property("actions").toStringList(), actions);
        // Wide (901): icons in the bar; narrow (900): one menu.
        resize(901);
        QTRY_VERIFY(shown(QStringLiteral("refreshAction")));
        // Goes through every possible action, so one that should be missing is tested as well as
        // those that should be there.
        for (const QString &action : {"edit", "extend", "swap", "cancel", "delete"})
            QCOMPARE(bool(shown(action + QStringLiteral("Action"))), actions.contains(action));
        QVERIFY(!shown(QStringLiteral("actionsMenuButton")));
        resize(900);
        QTRY_VERIFY(shown(QStringLiteral("actionsMenuButton")));
        QVERIFY(!shown(QStringLiteral("editAction")));
    }

    // While a load runs the body waits under its spinner; the bar keeps its actions, and the
    // narrow page its menu and floating button.
    void barStaysWhileTheRentalLoads_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("controls");
        QTest::addRow("wide") << 1280
                              << QStringList{"Actualiser", "Modifier", "Prolonger", "Remplacer le véhicule", "Annuler le contrat", "Supprimer"};
        // The third label belongs to the floating button. The seeded rental has no departure
        // photos, so its next step is the departure inspection, as in the first row of
        // smartFlow_data().
        QTest::addRow("narrow") << 900
                                << QStringList{"Actualiser", "Actions", AppTranslations::instance()->text("start_inspection")};
    }
    void barStaysWhileTheRentalLoads()
    {
        QFETCH(int, width);
        QFETCH(QStringList, controls);
        const qint64 id = _fx.seedRental();
        LocationDetailController *c = openPage(id);
        QVERIFY(c);
        resize(width);
        UserDriver user(_fx.app->window());
        // Makes sure that the controls are there before the reload; otherwise their absence later
        // could not be blamed on the load.
        for (const QString &name : controls)
            QVERIFY2(user.find(name), qPrintable(user.error()));
        // The server holds the reload's answer: the page stays in its loading state meanwhile.
        _fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), DetailFixture::ref(id), 10000));
        // The delay was added after the page had opened, because added earlier it could have held
        // up the first load instead. Its 10 seconds are meant to outlast the checks that follow.
        QVERIFY2(user.press(QStringLiteral("Actualiser")), qPrintable(user.error()));
        QTRY_VERIFY(c->isLoading());
        QTRY_VERIFY(shown(QStringLiteral("detailLoading")));
        QVERIFY(!shown(QStringLiteral("detailContent")));
        for (const QString &name : controls)
            QVERIFY2(user.isShown(name), qPrintable(name + QStringLiteral(" left the bar during the load")));
        // Asked again at the end: if the answer had arrived in the meantime, the controls would
        // have been checked on a loaded page and the test would have shown nothing.
        QVERIFY(c->isLoading());
    }

    // The narrow bar's menu is the vertical dots; each entry carries its icon, in the bar's order.
    void narrowMenuEntriesHaveTheirIcons()
    {
        const qint64 id = _fx.seedRental();
        QVERIFY(openPage(id));
        resize(900);
        UserDriver user(_fx.app->window());
        QQuickItem *menuButton = user.find(QStringLiteral("Actions"));
        QVERIFY2(menuButton, qPrintable(user.error()));
        QCOMPARE(menuButton->property("glyph").toString(), QStringLiteral("more_vert"));
        QVERIFY2(user.press(menuButton), qPrintable(user.error()));
        // The menu uses shorter labels than the wide bar, for example "Remplacer" for "Remplacer
        // le véhicule". The second value is the icon's glyph name.
        const QList<std::pair<QString, QString>> entries{{"Modifier", "edit_note"}, {"Prolonger", "more_time"},
                                                         {"Remplacer", "swap_horiz"}, {"Annuler", "cancel"},
                                                         {"Supprimer", "delete"}};
        // This local list hides the method shown() for the rest of the function, so calls to that
        // method have to come before it or be written with `this->`.
        QList<QQuickItem *> shown;
        for (const auto &[label, icon] : entries) {
            QQuickItem *entry = user.find(label);
            QVERIFY2(entry, qPrintable(user.error()));
            QQuickItem *glyph = QuickItems::findItem(entry, QStringLiteral("menuIcon"));
            QVERIFY2(glyph && QuickItems::shows(glyph), qPrintable(label));
            QCOMPARE(glyph->property("name").toString(), icon);
            shown.append(entry);
        }
        // In the bar's order once the menu has finished opening.
        const auto ordered = [&shown] {
            // Starts below 0 so that a first entry at the very top of the window passes. Two
            // entries at the same height count as out of order.
            qreal above = -1;
            for (QQuickItem *entry : shown) {
                const qreal top = entry->mapToScene(QPointF(0, 0)).y();
                if (top <= above)
                    return false;
                above = top;
            }
            return true;
        };
        QTRY_VERIFY(ordered());
        QVERIFY(_fx.app->screenshot(QStringLiteral("LocationDetailView-menu-light-fr")));
    }

    // The strip of thumbnails shows its scroll bar, thumb and track, even when every photo fits.
    void galleryBarAlwaysShows_data()
    {
        QTest::addColumn<int>("photos");
        // One row has a strip that needs no scrolling and the other one that does; the bar is
        // expected in both.
        QTest::addRow("one photo") << 1;
        QTest::addRow("more than fit") << 8;
    }
    void galleryBarAlwaysShows()
    {
        QFETCH(int, photos);
        const qint64 id = _fx.seedRental();
        QJsonArray paths;
        for (int i = 0; i < photos; ++i)
            paths.append(QStringLiteral("/uploads/d%1.jpg").arg(i));
        _fx.seedReport(id, QStringLiteral("depart"), paths);
        QVERIFY(openPage(id));
        // The departure strip: the other galleries are empty.
        QTRY_COMPARE(shownItems(QStringLiteral("photoStrip")).size(), 1);
        const QList<QQuickItem *> bars = shownItems(QStringLiteral("photoStripBar"));
        QVERIFY2(bars.size() == 1, "the strip shows no scroll bar");
        // A bar can count as shown and still have no height, in which case the user would see
        // nothing.
        QVERIFY(bars.first()->height() > 0);
    }

    // The full-screen photo zooms with Ctrl + and Ctrl -.
    void pagerPhotoZoomsWithTheKeys()
    {
        const qint64 id = _fx.seedRental();
        _fx.seedReport(id, QStringLiteral("depart"), {"/uploads/d1.jpg", "/uploads/d2.jpg"});
        QVERIFY(openPage(id));
        UserDriver user(_fx.app->window());
        // Labels count from 1 and the pager from 0, so "Photo 2" has to open at index 1.
        QVERIFY2(user.press(QStringLiteral("Photo 2")), qPrintable(user.error()));
        QTRY_VERIFY(shown(QStringLiteral("photoSwipe")));
        QVERIFY(popupsSettled());
        QQuickItem *swipe = shown(QStringLiteral("photoSwipe"));
        QTRY_COMPARE(swipe->property("currentIndex").toInt(), 1);
        auto *page = qvariant_cast<QQuickItem *>(swipe->property("currentItem"));
        // Searched within the current page, because the neighbouring pages may hold a photo item
        // of the same name.
        QQuickItem *photo = page ? QuickItems::findItem(page, QStringLiteral("pagerPhoto")) : nullptr;
        QVERIFY(photo);
        // At rest on the tapped photo.
        QTRY_COMPARE(photo->mapToScene(QPointF(0, 0)).x(), swipe->mapToScene(QPointF(0, 0)).x());
        const auto zoom = [photo] { return photo->property("zoom").toReal(); };
        // The steps below compare each zoom with the one before it and not with fixed values, so
        // the size of a zoom step can change without touching this test.
        QCOMPARE(zoom(), 1.0);
        user.key(Qt::Key_Plus, Qt::ControlModifier);
        QTRY_VERIFY(zoom() > 1.0);
        const qreal enlarged = zoom();
        user.key(Qt::Key_Minus, Qt::ControlModifier);
        QTRY_VERIFY(zoom() < enlarged);
        // Enlarging once more from here shows that zooming out has not left the keys without
        // effect.
        const qreal reduced = zoom();
        user.key(Qt::Key_Plus, Qt::ControlModifier);
        QTRY_VERIFY(zoom() > reduced);
        // Still on the photo that was tapped.
        QCOMPARE(swipe->property("currentIndex").toInt(), 1);
    }

    void returnSectionWithOnlyAnEmptyNote()
    {
        // The section shows for a rental seeded with a `notesRetour` field and stays away for one
        // seeded without it. Both are opened one after the other in the same application, so the
        // second part also checks that nothing remains from the first.
        const qint64 withNote = _fx.seedRental({{"notesRetour", ""}});
        QVERIFY(openPage(withNote));
        QVERIFY(shown(QStringLiteral("returnDataSection")));
        const qint64 without = _fx.seedRental();
        QVERIFY(openPage(without));
        QVERIFY(!shown(QStringLiteral("returnDataSection")));
    }

    void returnCardKeepsStoredSignsAndRefusesText()
    {
        // Replaces the two amounts of fullRental() with a negative discount and a fraction.
        // Mileage, fuel and note keep their defaults and are expected below as 12850, 50 and the
        // seeded text.
        const qint64 id = fullRental({{"remise", -50}, {"fraisSupplementaires", 120.5}});
        LocationDetailController *c = openPage(id);
        QVERIFY(c);
        QQuickItem *card = shown(QStringLiteral("editableReturnDataCard"));
        QVERIFY(card);
        // The edit object is a QObject child of the card. The test uses it directly, without
        // typing into the fields.
        auto *edits = card->findChild<ReturnDataEdits *>();
        QVERIFY(edits);
        QCOMPARE(edits->remise(), QStringLiteral("50.0")); // shown without its sign
        QCOMPARE(edits->frais(), QStringLiteral("120.5"));
        // An untouched save sends the stored values back, the sign included.
        QVariantMap changes = edits->changes();
        QCOMPARE(changes.value("remise").toDouble(), -50.0);
        QCOMPARE(changes.value("fraisSupplementaires").toDouble(), 120.5);
        QCOMPARE(changes.value("kmRetour").toInt(), 12850);
        QCOMPARE(changes.value("carburantRetour").toInt(), 50);
        QCOMPARE(changes.value("notesRetour").toString(), QStringLiteral("Rayure portière"));
        // Typed amounts are read as typed ("12,5" included); text that is not a number is refused.
        edits->setRemise(QStringLiteral("12,5"));
        // The comma is read as the decimal mark. The value goes out positive, so the stored minus
        // sign is restored for an untouched amount and not for a typed one.
        QCOMPARE(edits->changes().value("remise").toDouble(), 12.5);
        edits->setFrais(QStringLiteral("douze"));
        // An empty map is how a refusal is reported, together with an error text. The rejected
        // text stays in the field so that the user can correct it.
        QVERIFY(edits->changes().isEmpty());
        QVERIFY(!edits->error().isEmpty());
        QCOMPARE(edits->frais(), QStringLiteral("douze"));
        edits->setNotes(QString());
        edits->setFrais(QString());
        // With the bad amount cleared there are changes again. A cleared note is sent as null,
        // whereas a cleared amount is sent as 0.
        changes = edits->changes();
        QVERIFY(changes.value("notesRetour").isNull());
        QCOMPARE(changes.value("fraisSupplementaires").toDouble(), 0.0);
        // The next load of the rental refills the card.
        c->refreshData();
        // The reload is asynchronous, hence the retry. The values are those the server holds,
        // since nothing edited here was saved.
        QTRY_COMPARE(edits->frais(), QStringLiteral("120.5"));
        QCOMPARE(edits->notes(), QStringLiteral("Rayure portière"));
    }

    void returnReadings_data()
    {
        QTest::addColumn<QString>("planned");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("badge");
        // With whole days in the gap the badge gives days and hours and drops the minutes: 2 days,
        // 3 hours and 40 minutes become "2j 3h". Below one day it gives hours and minutes. A gap
        // of under a minute has its own wording, which differs between late and early.
        QTest::addRow("2 days 3 h 40 late") << "2025-01-11T10:00:00Z" << "2025-01-13T13:40:00Z" << "Retard: 2j 3h";
        QTest::addRow("3 h 15 late") << "2025-01-11T10:00:00Z" << "2025-01-11T13:15:00Z" << "Retard: 3h 15m";
        QTest::addRow("30 s late") << "2025-01-11T10:00:00Z" << "2025-01-11T10:00:30Z" << "À temps";
        QTest::addRow("30 s early") << "2025-01-11T10:00:00Z" << "2025-01-11T09:59:30Z" << "Avance: Exact";
    }

    void returnReadings()
    {
        QFETCH(QString, planned);
        QFETCH(QString, actual);
        QFETCH(QString, badge);
        // The planned date goes first; swapping the two would turn a delay into an early return.
        // The parsed dates are dereferenced without a check, so a new row needs dates that parse.
        QCOMPARE(LocationDetailFormat::gapBadge(*IsoDate::parse(planned), *IsoDate::parse(actual)), badge);
    }

    void extensionDialogTotal_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("total");
        // 3 × 350.0 gives 1050, and 2 × 12,5 gives 25 with the comma read as a decimal mark. The
        // days must be a whole number: "1.5" is not rounded but makes the total 0 DH, as letters
        // do.
        QTest::addRow("3 days at 350") << "3" << "350.0" << "1050 DH";
        QTest::addRow("comma price") << "2" << "12,5" << "25 DH";
        QTest::addRow("1.5 days") << "1.5" << "350" << "0 DH";
        QTest::addRow("letters") << "abc" << "350" << "0 DH";
        QTest::addRow("empty") << "" << "350" << "0 DH";
    }

    void extensionDialogTotal()
    {
        QFETCH(QString, days);
        QFETCH(QString, price);
        QFETCH(QString, total);
        QCOMPARE(LocationDetailFormat::extensionTotal(days, price), total);
    }

    void cashInDialogStartsFromWhatTheServerSaysRemains()
    {
        // Deliberately not what the other figures give: 2300.00 less 1000.00 would be 1300.00. A
        // dialog that worked out the rest itself would show that amount, so 1500.00 proves that
        // the server's figure is used.
        const qint64 id = fullRental({{"resteAPayer", "1500.00"}});
        QVERIFY(openPage(id));
        QQuickItem *button = shown(QStringLiteral("cashInButton"));
        QVERIFY(button);
        QVERIFY(button->isEnabled());
        // Emits the signal directly, so the button does not have to be scrolled into view as it
        // would for a mouse click.
        QMetaObject::invokeMethod(button, "clicked");
        QTRY_VERIFY(shown(QStringLiteral("cashInAmountField")));
        // The editable field holds the plain number, while the label next to it groups the
        // thousands and names the currency.
        QCOMPARE(shown(QStringLiteral("cashInAmountField"))->property("text").toString(), QStringLiteral("1500.00"));
        QCOMPARE(shown(QStringLiteral("cashInRemaining"))->property("text").toString(), DisplayFormat::ltr("DH 1,500.00"));
        QVERIFY(_fx.app->screenshot(QStringLiteral("LocationDetailView-cashIn-light-fr")));
    }

    void swapPanelSlidesInAtTheRightEdge_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("panelWidth");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("language");
        // Above 900 the panel is 500 wide, and at 900 or less it fills the window. The 901 and 900
        // rows sit on either side of that limit.
        QTest::addRow("wide light fr") << 1280 << 500 << int(ThemeConfig::Light) << "fr";
        QTest::addRow("901 dark fr") << 901 << 500 << int(ThemeConfig::Dark) << "fr";
        QTest::addRow("900 light fr") << 900 << 900 << int(ThemeConfig::Light) << "fr";
        QTest::addRow("narrow dark fr") << 700 << 700 << int(ThemeConfig::Dark) << "fr";
        QTest::addRow("wide dark ar") << 1280 << 500 << int(ThemeConfig::Dark) << "ar";
        QTest::addRow("narrow light ar") << 700 << 700 << int(ThemeConfig::Light) << "ar";
    }

    void swapPanelSlidesInAtTheRightEdge()
    {
        QFETCH(int, width);
        QFETCH(int, panelWidth);
        QFETCH(int, mode);
        QFETCH(QString, language);
        ThemeConfig::instance().setMode(ThemeConfig::Mode(mode));
        _fx.settings()->switchLanguage(language);
        const qint64 id = _fx.seedRental();
        UserDriver user(_fx.app->window());
        // Opened from the wide bar, then the window takes the row's width.
        QObject *panel = openSwapPanel(user, id);
        QVERIFY2(panel, qPrintable(user.error()));
        resize(width);
        QQuickItem *window = _fx.app->window()->contentItem();
        // The panel is already open when the window changes, so its width has to adapt and may
        // need a moment to do so.
        QTRY_COMPARE(panel->property("width").toInt(), panelWidth);
        // Full height, against the right edge.
        QCOMPARE(panel->property("height").toReal(), window->height());
        // The right edge is expected in the Arabic rows too; the panel does not change sides with
        // the reading direction.
        QTRY_COMPARE(panel->property("x").toReal() + panel->property("width").toReal(), window->width());
        QCOMPARE(panel->property("y").toReal(), 0.0);
        QVERIFY(user.find(QStringLiteral("Confirmer le Remplacement")));
        // The row's name becomes part of the file name with hyphens for spaces, so "wide light fr"
        // ends as "wide-light-fr".
        QVERIFY(_fx.app->screenshot(QStringLiteral("LocationDetailView-swapPanel-")
                                    + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
    }

    void carPickerStartsAfreshEachTimeItOpens()
    {
        const qint64 id = _fx.seedRental();
        _fx.seedCar({{"marque", "Renault"}, {"modele", "Clio"}, {"matricule", "22-B-2"}, {"statut", "Disponible"}});
        _fx.seedCar({{"marque", "Peugeot"}, {"modele", "208"}, {"matricule", "11-A-1"}, {"statut", "Disponible"}});
        UserDriver user(_fx.app->window());
        QVERIFY2(openSwapPanel(user, id), qPrintable(user.error()));
        QVERIFY2(user.press(QStringLiteral("Choisir une voiture")), qPrintable(user.error()));
        QVERIFY2(user.find(QStringLiteral("Peugeot 208 (11-A-1)")), qPrintable(user.error()));
        QVERIFY2(user.type(QStringLiteral("Rechercher par matricule, marque..."), QStringLiteral("Clio")), qPrintable(user.error()));
        // Typing can send several searches, one for part of the word among them. Waiting for the
        // last request to carry the full word allows for that.
        QTRY_VERIFY(!_fx.requestsTo(QStringLiteral("/api/voitures"), QStringLiteral("GET")).isEmpty()
                    && _fx.requestsTo(QStringLiteral("/api/voitures"), QStringLiteral("GET")).last().queryValue("search")
                           == QLatin1String("Clio"));
        QVERIFY(user.waitGone(QStringLiteral("Peugeot 208 (11-A-1)")));
        // Closed without a choice, then opened again.
        user.key(Qt::Key_Escape);
        QTRY_VERIFY(!shown(QStringLiteral("carPickerList")));
        // Cleared before the picker reopens, so that the count below covers the requests of the
        // second opening alone.
        _fx.stub->clearRequests();
        QVERIFY2(user.press(QStringLiteral("Choisir une voiture")), qPrintable(user.error()));
        // The field is empty and the first page comes without a search.
        QTRY_VERIFY(shown(QStringLiteral("carSearchField")));
        QCOMPARE(shown(QStringLiteral("carSearchField"))->property("text").toString(), QString());
        QVERIFY2(user.find(QStringLiteral("Peugeot 208 (11-A-1)")), qPrintable(user.error()));
        const auto sent = StubMarker::requestsBefore(*_fx.stub, _fx.api()->httpClient());
        QVERIFY(sent);
        const QList<StubRequest> reloads = StubMarker::to(*sent, QStringLiteral("/api/voitures"), QStringLiteral("GET"));
        // Exactly one: a second request would mean that the old search was repeated before or
        // after the fresh load.
        QCOMPARE(reloads.size(), 1);
        QCOMPARE(reloads.first().queryValue("page"), QStringLiteral("1"));
        // Looks for the parameter's name, so a search sent with no value would fail as well.
        QVERIFY2(!reloads.first().query.contains(QStringLiteral("search")), qPrintable(reloads.first().rawQuery));
    }

    void swapReadingsAreWholeNumbers_data()
    {
        QTest::addColumn<QString>("field");
        // Two fields are labelled "Fuel %", so the label alone is not enough: 0 is the fuel at
        // return and 1 the fuel at departure.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        // The reading sent, or -1 when the swap is refused.
        QTest::addColumn<int>("sent");
        // Spaces between digits are accepted as grouping, so "45 000" is sent as 45000. A decimal
        // mark or a letter leads to a refusal, even after valid digits.
        QTest::addRow("grouped departure mileage") << "KM Départ" << 0 << "45 000" << 45000;
        QTest::addRow("empty departure mileage") << "KM Départ" << 0 << "" << 0;
        QTest::addRow("plain departure fuel") << "Fuel %" << 1 << "60" << 60;
        QTest::addRow("decimal departure mileage") << "KM Départ" << 0 << "12.5" << -1;
        QTest::addRow("letters after digits") << "KM Départ" << 0 << "12abc" << -1;
        QTest::addRow("decimal comma in the fuel") << "Fuel %" << 1 << "12,5" << -1;
        QTest::addRow("letters in the return mileage") << "KM Retour" << 0 << "abc" << -1;
        QTest::addRow("decimal return fuel") << "Fuel %" << 0 << "50.5" << -1;
    }

    void swapReadingsAreWholeNumbers()
    {
        QFETCH(QString, field);
        QFETCH(int, index);
        QFETCH(QString, typed);
        QFETCH(int, sent);
        const qint64 id = _fx.seedRental();
        _fx.seedCar({{"marque", "Renault"}, {"modele", "Clio"}, {"matricule", "22-B-2"}, {"statut", "Disponible"}, {"km", 30500}});
        UserDriver user(_fx.app->window());
        QVERIFY2(openSwapPanel(user, id), qPrintable(user.error()));
        QVERIFY2(pickCar(user, QStringLiteral("Renault Clio (22-B-2)")), qPrintable(user.error()));
        // Picking the car fills in its mileage. Waiting for it here keeps that value from arriving
        // later and replacing what the row types.
        QTRY_COMPARE(shown(QStringLiteral("swapNewKm"))->property("text").toString(), QStringLiteral("30500"));
        QVERIFY2(user.type(field, typed, editableIndex(user, field, index)), qPrintable(user.error()));
        _fx.stub->clearRequests();
        QVERIFY2(user.press(QStringLiteral("Confirmer le Remplacement")), qPrintable(user.error()));
        // A refused swap must show the error, send no PATCH and leave the panel open with the text
        // unchanged.
        if (sent < 0) {
            QTRY_VERIFY(_fx.hasToast(ToastService::Kind::Error, QStringLiteral("Erreur"),
                                     QStringLiteral("Veuillez entrer un nombre entier valide")));
            const auto before = StubMarker::requestsBefore(*_fx.stub, _fx.api()->httpClient());
            QVERIFY(before);
            QVERIFY(StubMarker::to(*before, DetailFixture::ref(id), QStringLiteral("PATCH")).isEmpty());
            // Still open, with what was typed.
            QVERIFY(user.find(QStringLiteral("Confirmer le Remplacement")));
            QList<QQuickItem *> fields = user.findAll(field);
            // The same filter as in editableIndex(). The index it returns is a position in this
            // filtered list, so the two must stay alike.
            fields.removeIf([](QQuickItem *item) { return UserDriver::accessibleRole(item) != QAccessible::EditableText; });
            const int at = editableIndex(user, field, index);
            QVERIFY(at >= 0);
            QCOMPARE(fields.at(at)->property("text").toString(), typed);
            return;
        }
        // Waits for the request itself, because pressing the button returns before anything is
        // sent.
        QVERIFY(_fx.waitRequests(DetailFixture::ref(id), QStringLiteral("PATCH"), 1));
        const QJsonObject body = DetailFixture::bodyOf(_fx.requestsTo(DetailFixture::ref(id), QStringLiteral("PATCH")).first());
        const QString note = body.value("notesRetour").toString();
        // The rows that edit a return reading are all refusals, so just the two departure fields
        // need checking here. It is also why the return readings in the note are the same for
        // every accepted row.
        if (field == QLatin1String("KM Départ")) {
            QCOMPARE(body.value("kmDepart").toInt(), sent);
        } else if (field == QLatin1String("Fuel %") && index == 1) {
            QCOMPARE(body.value("carburantDepart").toInt(), sent);
            QVERIFY2(note.contains(QStringLiteral("(Dép: 30500, Fuel: %1%)").arg(sent)), qPrintable(note));
        }
        // The return readings left as they opened: none typed, full tank.
        QVERIFY2(note.contains(QStringLiteral("(KM: 0, Fuel: 100%)")), qPrintable(note));
    }

    void carPickerShowsASpinnerRowWhileAnotherPageExists()
    {
        // The first page of 20 holds the rental's car, 17 rented ones and 2 available: both show
        // with the end of the list in view; 5 more come on the second page.
        const qint64 id = _fx.seedRental();
        // The cars 0 to 16 are rented and the seven from 17 to 23 are available. With the rental's
        // own car that makes 25 in all: 20 on the first page, where just 17 and 18 are available,
        // and 5 on the second.
        for (int i = 0; i < 24; ++i)
            _fx.seedCar({{"matricule", QStringLiteral("P-%1").arg(i)}, {"statut", i < 17 ? "Louée" : "Disponible"}});
        LocationDetailController *c = openPage(id);
        QVERIFY(c);
        QTRY_VERIFY(shown(QStringLiteral("swapAction")));
        QMetaObject::invokeMethod(shown(QStringLiteral("swapAction")), "clicked");
        QTRY_VERIFY(shown(QStringLiteral("chooseCarArea")));
        QMetaObject::invokeMethod(shown(QStringLiteral("chooseCarArea")), "clicked");
        QTRY_VERIFY(shown(QStringLiteral("carPickerList")));
        // Both conditions are needed: the list must have finished loading and the server must have
        // announced another page.
        QTRY_VERIFY(!c->isLoadingCars() && c->hasMoreCars());
        const int firstPage = int(c->availableCars().size());
        QCOMPARE(firstPage, 2);
        // A further page exists, none is loading: the last row of the list is a spinner.
        QVERIFY(!c->isLoadingMoreCars());
        QTRY_VERIFY(shown(QStringLiteral("carPickerLoadingMore")));
        // Held by the server: the spinner stays until the page arrives.
        _fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), QStringLiteral("/api/voitures"), 400));
        c->requestMoreCars();
        // Checked without a retry, as the row should already be there and must not vanish when the
        // load begins.
        QVERIFY(shown(QStringLiteral("carPickerLoadingMore")));
        QTRY_VERIFY(c->availableCars().size() > firstPage);
        // The last page is in: no spinner row, and scrolling to the end asks for nothing more.
        QTRY_VERIFY(!c->hasMoreCars());
        QTRY_VERIFY(!shown(QStringLiteral("carPickerLoadingMore")));
        // Clears out the two page loads, so that any request to the car list from here on was
        // caused by the scrolling.
        _fx.stub->clearRequests();
        UserDriver user(_fx.app->window());
        QVERIFY(user.wheel(shown(QStringLiteral("carPickerList")), -30));
        const auto sent = StubMarker::requestsBefore(*_fx.stub, _fx.api()->httpClient());
        QVERIFY(sent);
        QVERIFY(StubMarker::to(*sent, QStringLiteral("/api/voitures")).isEmpty());
    }

    void swapPanelPicksACarAndSendsItsReadings()
    {
        // The rental already has a note. The swap has to add its own text after it and not replace
        // it, which is checked further down.
        const qint64 id = _fx.seedRental({{"notesRetour", "n0"}});
        _fx.seedReport(id, QStringLiteral("depart"), {"/uploads/d.jpg"});
        _fx.seedCar({{"marque", "Peugeot"}, {"modele", "208"}, {"matricule", "11-A-1"}, {"statut", "Disponible"}, {"km", 8000}});
        const qint64 picked = _fx.seedCar({{"marque", "Renault"}, {"modele", "Clio"}, {"matricule", "22-B-2"},
                                           {"statut", "Disponible"}, {"km", 30500}});
        _fx.seedCar({{"marque", "Kia"}, {"modele", "Picanto"}, {"matricule", "33-C-3"}, {"statut", "Louée"}, {"km", 100}});
        LocationDetailController *c = openPage(id);
        QVERIFY(c);
        QTRY_VERIFY(shown(QStringLiteral("swapAction")));
        tap(shown(QStringLiteral("swapAction")));
        QTRY_VERIFY(shown(QStringLiteral("chooseCarArea")));
        // Confirming with no car picked is refused, nothing is sent.
        _fx.stub->clearRequests();
        tap(shown(QStringLiteral("swapConfirm")));
        QTRY_VERIFY(_fx.hasToast(ToastService::Kind::Error, QStringLiteral("Erreur"),
                                 QStringLiteral("Veuillez choisir un nouveau véhicule")));
        // Looked at after the toast, so the refusal has been handled by then.
        QVERIFY(_fx.requestsTo(DetailFixture::ref(id), QStringLiteral("PATCH")).isEmpty());
        // The mileage of the car being returned. It is expected in the note, whereas kmDepart will
        // hold the new car's mileage.
        typeInto(QStringLiteral("swapOldKm"), QStringLiteral("12400"));
        tap(shown(QStringLiteral("chooseCarArea")));
        // Only the available cars are offered.
        QTRY_COMPARE(shownItems(QStringLiteral("carPickerRow")).size(), 2);
        QList<QQuickItem *> rows = shownItems(QStringLiteral("carPickerRow"));
        QStringList names;
        // Names are collected in the order of the rows, so a position in `names` can be used in
        // `rows` to find the item to tap.
        for (QQuickItem *row : rows)
            names << row->property("info").toMap().value("name").toString();
        QVERIFY2(names.contains(QStringLiteral("Renault Clio (22-B-2)")), qPrintable(names.join(" | ")));
        QVERIFY(!names.join(' ').contains(QStringLiteral("Picanto")));
        QQuickItem *row = rows.at(names.indexOf(QStringLiteral("Renault Clio (22-B-2)")));
        tap(row);
        QTRY_VERIFY(!shown(QStringLiteral("carPickerList")));
        // The picked car's mileage fills the departure mileage.
        QCOMPARE(shown(QStringLiteral("swapNewKm"))->property("text").toString(), QStringLiteral("30500"));
        QVERIFY(_fx.app->screenshot(QStringLiteral("LocationDetailView-swap-light-fr")));
        typeInto(QStringLiteral("swapReason"), QStringLiteral("Panne moteur"));
        tap(shown(QStringLiteral("swapConfirm")));
        QVERIFY(_fx.waitRequests(DetailFixture::ref(id), QStringLiteral("PATCH"), 1));
        const QJsonObject body = DetailFixture::bodyOf(_fx.requestsTo(DetailFixture::ref(id), QStringLiteral("PATCH")).first());
        QCOMPARE(body.value("voiture").toString(), QStringLiteral("/api/voitures/%1").arg(picked));
        QCOMPARE(body.value("kmDepart").toInt(), 30500);
        // Nobody typed a fuel level; 100 is what the panel starts with for both cars.
        QCOMPARE(body.value("carburantDepart").toInt(), 100);
        const QString note = body.value("notesRetour").toString();
        // The old note, a line break and the heading. What follows the dash is not compared; the
        // fixed part of the text is checked separately below.
        QVERIFY2(note.startsWith(QStringLiteral("n0\n[REMPLACEMENT VÉHICULE] - ")), qPrintable(note));
        QVERIFY2(note.contains(QStringLiteral("(KM: 12400, Fuel: 100%)\nNouveau: Renault Clio (22-B-2) (Dép: 30500, Fuel: 100%)\n"
                                              "Raison: Panne moteur\n")),
                 qPrintable(note));
        // Done: the panel closes and the page shows the new car.
        QTRY_VERIFY(!shown(QStringLiteral("swapConfirm")));
        // The swap makes the page load the rental again, so the controller has to come to rest
        // before the new car's name is looked for.
        QVERIFY(DetailFixture::settled(c));
        QTRY_VERIFY(shownTexts(QStringLiteral("infoValue")).contains(DisplayFormat::ltrRuns(QStringLiteral("Renault Clio (22-B-2)"))));
    }

    void longHistoryIsBuiltAsItScrollsIntoView()
    {
        const qint64 id = _fx.seedRental();
        // The amounts run from 10 to 309, so no two payments are alike and the first running total
        // is 10.00.
        for (int i = 0; i < 300; ++i)
            _fx.seedPayment(id, 10.0 + i);
        // The modulo keeps the day between 01 and 28, which exist in February. From the 29th
        // extension on the dates repeat.
        for (int i = 0; i < 40; ++i)
            _fx.seedExtension(id, 1, 250, QStringLiteral("2025-02-%1T10:00:00Z").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        resize(700); // one column: the history and the breakdown are far down the page
        // Opened through the fixture and not with openPage(), which would scroll through the page
        // and build the very blocks that must not exist yet.
        LocationDetailController *c = _fx.open(id);
        QVERIFY(c);
        QVERIFY(TestWaits::stackSettled(_fx.app->window()));
        QTRY_VERIFY(shown(QStringLiteral("detailContent")));
        // All payments are loaded at this point, so what is missing below is a matter of building
        // items and not of data.
        QCOMPARE(c->paiementCount(), 300);
        // Below the fold: neither the history nor the breakdown is built yet.
        QVERIFY(!QuickItems::findItem(root(), QStringLiteral("paymentHistoryList")));
        QVERIFY(!QuickItems::findItem(root(), QStringLiteral("financialBreakdownCard")));
        QVERIFY(readWholePage());
        QTRY_COMPARE(shownTexts(QStringLiteral("paymentCount")), QStringList{QStringLiteral("300 versement(s)")});
        // Every line of the breakdown (initial contract, 40 extensions, total), but only the
        // history rows in view.
        QCOMPARE(shownItems(QStringLiteral("breakdownRow")).size(), 42);
        const qsizetype rows = shownItems(QStringLiteral("paymentRow")).size();
        // The limit of 20 is loose on purpose: it stands for "a screenful, not 300" and leaves
        // room for changes to the row height.
        QVERIFY2(rows > 0 && rows < 20, qPrintable(QString::number(rows)));
        // value(0) returns an empty string if there are no rows, so the comparison fails instead
        // of stopping the program.
        QCOMPARE(shownTexts(QStringLiteral("paymentCumul")).value(0), DisplayFormat::ltr(QStringLiteral("DH 10.00")));
    }

    void thirdThumbnailOpensThePagerOnTheThirdPhoto()
    {
        const qint64 id = _fx.seedRental();
        _fx.seedReport(id, QStringLiteral("depart"),
                       {"/uploads/d1.jpg", "/uploads/d2.jpg", "/uploads/d3.jpg", "/uploads/d4.jpg", "/uploads/d5.jpg"});
        QVERIFY(openPage(id));
        QTRY_VERIFY(shownItems(QStringLiteral("photoThumb")).size() >= 3);
        QQuickItem *third = nullptr;
        for (QQuickItem *thumb : shownItems(QStringLiteral("photoThumb"))) {
            // Goes by the thumbnail's own index and not by its place in the item tree.
            if (thumb->property("index").toInt() == 2)
                third = thumb;
        }
        QVERIFY(third);
        QCOMPARE(third->property("modelData").toString(), QStringLiteral("/uploads/d3.jpg"));
        tap(third);
        QTRY_VERIFY(shown(QStringLiteral("photoSwipe")));
        QQuickItem *swipe = shown(QStringLiteral("photoSwipe"));
        QTRY_COMPARE(swipe->property("currentIndex").toInt(), 2);
        auto *page = qvariant_cast<QQuickItem *>(swipe->property("currentItem"));
        QVERIFY(page);
        QQuickItem *photo = nullptr;
        // The photo item may be created shortly after its page, so it is looked up until found.
        // The extra parentheses mark the assignment inside the condition as intended.
        QTRY_VERIFY((photo = QuickItems::findItem(page, QStringLiteral("pagerPhoto"))));
        QVERIFY2(photo->property("source").toUrl().toString().endsWith(QStringLiteral("/uploads/d3.jpg")),
                 qPrintable(photo->property("source").toUrl().toString()));
        // Only the shown photo and its neighbours are asked for.
        QStringList asked;
        std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
            // A photo item without a source has asked for nothing and is left out. From the others
            // only the file name is kept, so the server's address plays no part.
            const QString source = item->objectName() == QLatin1String("pagerPhoto")
                                       ? item->property("source").toUrl().toString() : QString();
            if (!source.isEmpty())
                asked << source.section(QLatin1Char('/'), -1);
            for (QQuickItem *child : item->childItems())
                visit(child);
        };
        visit(swipe);
        // The order in the item tree need not be the order of the photos, so the names are sorted
        // before they are compared.
        asked.sort();
        QCOMPARE(asked, (QStringList{"d2.jpg", "d3.jpg", "d4.jpg"}));
        // Its back arrow closes it on the page as it was.
        tap(shown(QStringLiteral("photoPagerBack")));
        QTRY_VERIFY(!shown(QStringLiteral("photoSwipe")));
        QVERIFY(shown(QStringLiteral("detailContent")));
    }

    void closeAccountDialogReopensEmptyAfterACancel()
    {
        // Free of charge, back with its return mileage, both reports and an invoice: the same
        // state as the smartFlow row that ends in "close". Without any one of the pieces the
        // button may not offer to close the account.
        const qint64 id = _fx.seedRental({{"prixJournalier", 0}, {"kmRetour", 10}});
        _fx.seedReport(id, QStringLiteral("depart"), {"/uploads/d.jpg"});
        _fx.seedReport(id, QStringLiteral("retour"), {"/uploads/r.jpg"});
        _fx.seedInvoice(id);
        LocationDetailController *c = openPage(id);
        QVERIFY(c);
        QTRY_VERIFY(shown(QStringLiteral("smartFlowButton")));
        QCOMPARE(shown(QStringLiteral("locationDetailView"))->property("flowState").toString(), QStringLiteral("close"));
        tap(shown(QStringLiteral("smartFlowButton")));
        QTRY_VERIFY(shown(QStringLiteral("confirmationField")));
        QVERIFY(!shown(QStringLiteral("closeAccountConfirm"))->isEnabled());
        typeInto(QStringLiteral("confirmationField"), QStringLiteral("wdj ogqrvk"));
        // The phrase has to be valid before the cancel. Otherwise an empty field on reopening
        // would not show that a completed entry is thrown away.
        QTRY_VERIFY(shown(QStringLiteral("closeAccountConfirm"))->isEnabled());
        tap(shown(QStringLiteral("closeAccountCancel")));
        QTRY_VERIFY(!shown(QStringLiteral("confirmationField")));
        // Cancelling must send nothing, even though the button to confirm had become active.
        QVERIFY(_fx.requestsTo(DetailFixture::ref(id), QStringLiteral("PATCH")).isEmpty());
        // Opened again: an empty field and a disabled button.
        tap(shown(QStringLiteral("smartFlowButton")));
        QTRY_VERIFY(shown(QStringLiteral("confirmationField")));
        QCOMPARE(shown(QStringLiteral("confirmationField"))->property("text").toString(), QString());
        // The controller keeps its own idea of whether the phrase is valid. It must be reset along
        // with the field, or the button would be active over an empty field.
        QVERIFY(!c->isConfirmationValid());
        QVERIFY(!shown(QStringLiteral("closeAccountConfirm"))->isEnabled());
        // A wrong phrase keeps it disabled; the right one closes the account and the dialog.
        typeInto(QStringLiteral("confirmationField"), QStringLiteral("wdj"));
        QVERIFY(!shown(QStringLiteral("closeAccountConfirm"))->isEnabled());
        // Continues after the "wdj" already in the field; the leading space is part of the phrase.
        typeInto(QStringLiteral("confirmationField"), QStringLiteral(" ogqrvk"));
        QTRY_VERIFY(shown(QStringLiteral("closeAccountConfirm"))->isEnabled());
        tap(shown(QStringLiteral("closeAccountConfirm")));
        QTRY_VERIFY(!shown(QStringLiteral("confirmationField")));
        QVERIFY(_fx.waitRequests(DetailFixture::ref(id), QStringLiteral("PATCH"), 1));
        QCOMPARE(DetailFixture::bodyOf(_fx.requestsTo(DetailFixture::ref(id), QStringLiteral("PATCH")).first())
                     .value("statut").toString(),
                 QStringLiteral("Terminé"));
    }

    void extensionRowSaysWhenItWasAsked()
    {
        const qint64 id = _fx.seedRental();
        // Seeded as a raw record because it needs a `createdAt`, which the seedExtension() call
        // below does not set.
        _fx.seed(QStringLiteral("prolongations"), {{"location", DetailFixture::ref(id)},
                                                   {"nombreJours", 2},
                                                   {"prixParJour", "250.00"},
                                                   {"dateDebutProlongation", "2025-01-11T10:00:00Z"},
                                                   {"dateFinProlongation", "2025-01-13T10:00:00Z"},
                                                   {"createdAt", "2025-01-09T08:15:00Z"}});
        _fx.seedExtension(id, 1, 300, QStringLiteral("2025-01-13T10:00:00Z"));
        QVERIFY(openPage(id));
        QTRY_VERIFY(!shownTexts(QStringLiteral("breakdownSubLabel")).isEmpty());
        const QStringList subs = shownTexts(QStringLiteral("breakdownSubLabel"));
        // The initial contract, then each extension in start order; only the first was dated.
        QCOMPARE(subs.size(), 3);
        QCOMPARE(subs.at(1), DisplayFormat::ltrRuns(QStringLiteral("2 jrs × 250 DH\nDemandé le: 09/01/25")));
        QCOMPARE(subs.at(2), DisplayFormat::ltrRuns(QStringLiteral("1 jrs × 300 DH")));
        QVERIFY(!subs.at(0).contains(QStringLiteral("Demandé le")));
    }
};

// Supplies main() and runs the private slots as tests. The moc output is included afterwards
// because the class with Q_OBJECT is declared in this source file and not in a header; without it
// the program would not link.
QTEST_MAIN(TestLocationDetailViews)
#include "tst_location_detail_views.moc"
