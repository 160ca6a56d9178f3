/*
 * Drives the clients' screens in a real window over the API stub: the list as cards or as a table,
 * the page of one client with its tabs, and the dialogs and sheets opened from them. Each test
 * calls open(), which signs in, seeds three clients whose ids the tests share, and waits for the
 * clients tab to settle. Items are then found by object name and clicked, and the test compares
 * their properties, the toasts and the requests that the stub logged. Whatever comes through the
 * event loop is awaited with QTRY or qWaitFor; a plain check marks what must already hold.
 */
#include "clients_fixture.h"

#include "controllers/admin/admin_nav_controller.h"
#include "controllers/client/client_format.h"
#include "core/theme_config.h"
#include "core/utils/display_format.h"
#include "services/upload_service.h"
#include "stub_marker.h"
#include "test_waits.h"
#include "user_driver.h"
#include "../layout/layout_test_support.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

using layout_test::click;
using layout_test::clickOutside;
using layout_test::find;
using layout_test::shows;

namespace {
const QString kClients = QStringLiteral("/api/clients");

/// Every object under `root` with that name, in visiting order.
void collect(QObject *root, const QString &name, QList<QObject *> &out, QSet<QObject *> &seen)
{
    // An item can be reached both as a visual child and as a QObject child; `seen` keeps it from
    // being listed twice.
    if (!root || seen.contains(root))
        return;
    seen.insert(root);
    if (root->objectName() == name)
        out.append(root);
    // Delegates made by a view or a Repeater hang in the visual tree while their QObject parent
    // may be elsewhere, so childItems() is walked as well, and first.
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems())
            collect(child, name, out, seen);
    }
    // The object tree reaches what the visual one lacks, such as popups and other objects declared
    // inside an item.
    for (QObject *child : root->children())
        collect(child, name, out, seen);
}

// Gives hidden matches too; shownTexts() is the one that filters. An empty list means that no
// object has the name.
QList<QObject *> findAll(QQuickWindow *window, const QString &name)
{
    QList<QObject *> out;
    QSet<QObject *> seen;
    collect(window->contentItem(), name, out, seen);
    return out;
}

// Rows of a closed group do not count, since hidden objects are left out. The order is the
// visiting order of collect(), and the tests compare it with the order expected on screen.
QStringList shownTexts(QQuickWindow *window, const QString &name)
{
    QStringList texts;
    for (QObject *object : findAll(window, name)) {
        if (shows(object))
            texts << object->property("text").toString();
    }
    return texts;
}
} // namespace

// init() only sets the theme. Each test opens the window itself, because size, language and number
// of clients differ from test to test.
class TestClientsViews : public QObject
{
    Q_OBJECT

private:
    ClientsFixture fx;
    QTemporaryDir dir;
    // These ids come from the stub; each open() sets them anew, and they mean nothing before it.
    qint64 nadia = 0;   // a person without rentals, rated 4
    qint64 atlas = 0;   // a company with two rentals and a debt
    qint64 blank = 0;   // no name, no rating

    /// The administrator layout on the settings page's clients tab, with a few clients.
    bool open(QSize size = {1280, 800}, const QString &language = QStringLiteral("fr"), int fillers = 0)
    {
        if (!fx.startSignedIn(true, size, {QStringLiteral("ROLE_ADMIN")}, [](ApiStub &stub) { installBusinessRoutes(stub); }))
            return false;
        // The expected texts are mostly French. Another language is set before the layout opens,
        // so the screens are built in it from the start.
        if (language != QLatin1String("fr"))
            QCoro::waitFor(fx.settings()->changeLanguage(language));
        nadia = fx.seedClient(QStringLiteral("Nadia Berrada"), {{"noteClient", 4}, {"CIN", "BJ4455"}, {"datePermis", "12/05/2020"},
                                                               {"notes", "Préfère les citadines"}, {"estVip", true}});
        atlas = fx.seedClient(QStringLiteral("Atlas Logistique"), {{"typeClient", "Entreprise"}, {"ICE", "001234"}, {"IF", "4567"},
                                                                  {"telephone", ""}, {"estBlackliste", true}});
        // The rental of 1500 is paid in full and the one of 900 not at all, which gives the 2
        // contracts, 1500 paid and 900 owed that the card and table tests read back.
        const qint64 first = fx.seedRental(atlas, QStringLiteral("Terminé"), {{"montantTotal", 1500}});
        fx.seedRental(atlas, QStringLiteral("Actif"), {{"montantTotal", 900}});
        fx.seed(QStringLiteral("paiements"), {{"location", QStringLiteral("/api/locations/%1").arg(first)}, {"montant", "1500.00"}});
        blank = fx.seedClient(QString(), {{"telephone", ""}});
        // Fillers come after the three clients, which therefore stay on the first page of 30 even
        // when 40 fillers follow.
        fx.seedFillers(fillers);
        // The layout opens only now, with the records in place: its controller loads the first
        // page when it is made.
        if (!Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")))
            return false;
        // The settings view must exist before the navigation controller is told to go to it.
        if (!QTest::qWaitFor([&] { return find(window(), QStringLiteral("settingsMainView")) != nullptr; }, 30000))
            return false;
        // The tab travels along with the change of section; 1 is the clients tab.
        Registry::instance().find<AdminNavController>()->changeIndex(AdminNavController::Settings, QVariantMap{{"tabIndex", 1}});
        // The waits build on each other: the stack at rest, then the section visible, then the
        // list complete. The first one that times out ends the chain and makes open() return
        // false.
        return TestWaits::stackSettled(window())
               && QTest::qWaitFor([&] { return shows(find(window(), QStringLiteral("clientManagementSection"))); }, 30000)
               && QTest::qWaitFor([&] {
                      // The controller may not exist on the first tries, hence the test for null.
                      // The count expected is capped by the page size: 3 without fillers, 30 with
                      // 40 of them, as 43 do not fit.
                      return clients() && clients()->allItems().size() == std::min(3 + fillers, 30) && !clients()->isLoading();
                  }, 30000);
    }

    [[nodiscard]] QQuickWindow *window() const { return fx.app->window(); }
    // Null until the layout has had its controller built, as during open()'s last wait; once
    // open() has succeeded, the tests use it without asking.
    [[nodiscard]] ClientController *clients() const { return Registry::instance().findIfBuilt<ClientController>(); }
    [[nodiscard]] QObject *item(const QString &name) const { return find(window(), name); }
    // A missing item gives an empty string, so a comparison with a non-empty text fails for a
    // missing item as well as for a wrong one.
    [[nodiscard]] QString text(const QString &name) const
    {
        QObject *found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    // Goes to the page by id, with no click in the list. It returns when the page is shown and the
    // transition is over, but the client may still be on its way: for one that is not loaded, wait
    // for the title before reading the rest.
    bool openPage(qint64 id)
    {
        ClientController::openClient(id);
        return QTest::qWaitFor([&] { return shows(item(QStringLiteral("clientDetailsView"))); }, 30000)
               && TestWaits::stackSettled(window());
    }
    QString file(const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write("%PDF-1.4 test");
        return path;
    }

private slots:
    // A fixed theme keeps colours and screenshots independent of the machine's own setting;
    // cleanup() goes back to following the system.
    void init() { ThemeConfig::instance().setMode(ThemeConfig::Light); }
    void cleanup()
    {
        // Also runs after an open() that failed halfway. The whole registry is emptied, not the
        // clients' controller alone, because the layout brings others with it, such as
        // AdminNavController.
        fx.stop();
        Registry::instance().clear();
        ThemeConfig::instance().setMode(ThemeConfig::System);
    }

    // The search bar takes the hint and the columns of the chosen type; a chip brings the
    // column back to "Tous" and keeps the text.
    void searchFollowsTheType_data()
    {
        // `labels` is compared whole and in order: seven columns for all types, four for a person,
        // six for a company. A column added, moved or renamed has to be changed here too.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("all") << QStringLiteral("all") << QStringLiteral("Rechercher un client...")
                             << QStringList{"Tous", "Nom / Société", "Téléphone", "CIN", "ICE", "I.F", "RC"};
        QTest::newRow("person") << QStringLiteral("Particulier") << QStringLiteral("Rechercher un particulier...")
                                << QStringList{"Tous", "Nom", "CIN", "Téléphone"};
        QTest::newRow("company") << QStringLiteral("Entreprise") << QStringLiteral("Rechercher une société...")
                                 << QStringList{"Tous", "Nom / Société", "ICE", "Identifiant Fiscal", "RC", "Téléphone"};
    }
    void searchFollowsTheType()
    {
        QFETCH(QString, type);
        QFETCH(QString, hint);
        QFETCH(QStringList, labels);
        QVERIFY(open());
        // ICE is not among a person's columns; kept after the chip, it would leave the search on a
        // column that the bar no longer offers.
        clients()->updateSearchColumn(QStringLiteral("ICE"));
        clients()->filterBySearch(QStringLiteral("Atl"));
        // The chip's object name ends in the type as the API spells it, for example
        // clientTypeChip_Entreprise.
        click(window(), item(QStringLiteral("clientTypeChip_") + type));
        QObject *search = item(QStringLiteral("clientSearch"));
        // Only the hint is awaited. Once it has changed, the columns, the chosen column and the
        // text must agree with it at once.
        QTRY_COMPARE(search->property("hint").toString(), hint);
        QStringList shown;
        for (const QVariant &field : search->property("fields").toList())
            shown << field.toMap().value(QStringLiteral("label")).toString();
        QCOMPARE(shown, labels);
        QCOMPARE(search->property("selectedField").toString(), QStringLiteral("all"));
        QCOMPARE(search->property("text").toString(), QStringLiteral("Atl"));
        // The latest request has to carry the type; the QTRY gives the search time to go out. For
        // "all" there is no type to look for.
        if (type != QLatin1String("all"))
            QTRY_COMPARE(fx.requestsTo(kClients).constLast().queryValue(QStringLiteral("typeClient")), type);
    }

    // Cards: the statistics row only with rentals, the debt chip only with a debt; the table:
    // "0 DH" without a debt, "0.0" without a rating, fifteen columns.
    void cardsAndTable()
    {
        QVERIFY(open());
        QTRY_VERIFY(shows(item(QStringLiteral("clientCard_%1").arg(atlas))));
        // From here on, items are looked up inside a card or a row and not in the window, because
        // each card and each row repeats the same object names.
        QObject *atlasCard = item(QStringLiteral("clientCard_%1").arg(atlas));
        QObject *nadiaCard = item(QStringLiteral("clientCard_%1").arg(nadia));
        QVERIFY(shows(find(atlasCard, QStringLiteral("clientCardStats"))));
        QCOMPARE(find(atlasCard, QStringLiteral("clientStatContracts"))->property("text").toString(), QStringLiteral("2 contrats"));
        QCOMPARE(find(atlasCard, QStringLiteral("clientStatPaid"))->property("text").toString(), QStringLiteral("1500 DH"));
        // The two rentals come to 2400; less the 1500 paid, 900 remain.
        QCOMPARE(find(atlasCard, QStringLiteral("clientStatDebt"))->property("text").toString(), QStringLiteral("900 DH"));
        QVERIFY(shows(find(atlasCard, QStringLiteral("clientCardBlacklisted"))));
        QVERIFY(!shows(find(nadiaCard, QStringLiteral("clientCardStats"))));
        QVERIFY(shows(find(nadiaCard, QStringLiteral("clientCardVip"))));
        // The expected number goes through the same helper as the one on screen, so any mark that
        // the helper adds is on both sides.
        QCOMPARE(find(nadiaCard, QStringLiteral("clientCardContact"))->property("text").toString(), DisplayFormat::ltr("0600000000"));

        click(window(), item(QStringLiteral("clientViewSwitch")));
        QTRY_VERIFY(shows(item(QStringLiteral("clientTableView"))));
        QCOMPARE(findAll(window(), QStringLiteral("clientTableHeadingCell")).size(), 15);
        QObject *nadiaRow = item(QStringLiteral("clientRow_%1").arg(nadia));
        QObject *blankRow = item(QStringLiteral("clientRow_%1").arg(blank));
        QObject *atlasRow = item(QStringLiteral("clientRow_%1").arg(atlas));
        QCOMPARE(find(nadiaRow, QStringLiteral("clientCellDebt"))->property("text").toString(), QStringLiteral("0 DH"));
        QCOMPARE(find(atlasRow, QStringLiteral("clientCellDebt"))->property("text").toString(), QStringLiteral("900 DH"));
        // This client has no rating: the table says 0.0, whereas its own page shows 5.0, as
        // infoTab() expects.
        QCOMPARE(find(blankRow, QStringLiteral("clientCellRating"))->property("text").toString(), QStringLiteral("0.0"));
        QCOMPARE(find(nadiaRow, QStringLiteral("clientCellRating"))->property("text").toString(), QStringLiteral("4.0"));
        QCOMPARE(find(atlasRow, QStringLiteral("clientTypeBadgeText"))->property("text").toString(), QStringLiteral("Société"));
        // One column serves both types of client and holds the ICE for a company. It is text, so
        // the leading zeros must survive.
        QCOMPARE(find(atlasRow, QStringLiteral("clientCellCinIce"))->property("text").toString(), QStringLiteral("001234"));
        QCOMPARE(find(atlasRow, QStringLiteral("clientCellStatus"))->property("text").toString(), QStringLiteral("Blacklisté"));
        QCOMPARE(find(blankRow, QStringLiteral("clientCellAdresse"))->property("text").toString(), QStringLiteral("-"));
        QVERIFY(fx.app->screenshot(QStringLiteral("ClientTableView-light-fr")));
    }

    // The table pages and reloads as the cards do: scrolled sideways to its far end (which is its
    // left end right to left) it asks for the next page; pulled past the top, for the first again.
    void tableAsksForPagesAsItIsScrolled_data()
    {
        // `page` is the page number expected in the first list request after the gesture: 2 for
        // the next page, 1 for a reload.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("page");
        QTest::newRow("sideways") << QStringLiteral("fr") << QStringLiteral("sideways") << QStringLiteral("2");
        QTest::newRow("sideways, right to left") << QStringLiteral("ar") << QStringLiteral("sideways") << QStringLiteral("2");
        QTest::newRow("pulled") << QStringLiteral("fr") << QStringLiteral("pull") << QStringLiteral("1");
    }
    void tableAsksForPagesAsItIsScrolled()
    {
        QFETCH(QString, language);
        QFETCH(QString, gesture);
        QFETCH(QString, page);
        // 40 fillers and the three clients make 43: 30 on the first page and 13 on the second.
        QVERIFY(open({1280, 800}, language, 40));
        UserDriver user(window());
        QVERIFY2(user.press(qobject_cast<QQuickItem *>(item(QStringLiteral("clientViewSwitch")))), qPrintable(user.error()));
        QTRY_VERIFY(shows(item(QStringLiteral("clientTableView"))));
        auto *rows = qobject_cast<QQuickItem *>(item(QStringLiteral("clientTableRows")));
        auto *frame = qobject_cast<QQuickItem *>(item(QStringLiteral("clientTableScroll")));
        QVERIFY(rows && frame);
        // Showing the table asks for nothing.
        QVERIFY(StubMarker::requestsBefore(*fx.stub, fx.api()->httpClient()));
        // With an empty log, the first list request found below is the one that the gesture
        // caused. This has to come after the marker: cleared sooner, the log could still receive
        // an older request, which would pass for the gesture's.
        fx.stub->clearRequests();
        if (gesture == QLatin1String("sideways")) {
            // The distance to scroll is the content's width less the visible part. A table that
            // fitted the window would have no far end to reach, hence the check above zero.
            const qreal end = frame->property("contentWidth").toReal() - frame->width();
            QVERIFY(end > 0);
            // The table opens on its first column: at its left, or at its right right to left.
            const qreal start = frame->property("contentX").toReal();
            QCOMPARE(start, language == QLatin1String("ar") ? end : 0.0);
            // The goal is the edge opposite to the start: from 0 it is `end`, and from `end`,
            // right to left, it is 0.
            const qreal goal = start > 0 ? 0 : end;
            // The comma expression turns the wheel once more on each try, until the content is
            // within a pixel of the goal. The wheel's sign runs against contentX: -1 moves towards
            // larger values.
            QTRY_VERIFY((user.wheel(rows, goal > start ? -1 : 1, Qt::Horizontal),
                         qAbs(frame->property("contentX").toReal() - goal) < 1));
        } else {
            // Dragging the rows 300 pixels down from their top pulls the list past its first row.
            QVERIFY2(user.drag(rows, QPointF(0, 300)), qPrintable(user.error()));
        }
        QTRY_VERIFY(!fx.requestsTo(kClients, QStringLiteral("GET")).isEmpty());
        QCOMPARE(fx.requestsTo(kClients, QStringLiteral("GET")).first().queryValue(QStringLiteral("page")), page);
        // The 13 clients of the second page join the 30 already there; a page that replaced the
        // first would leave 13.
        if (page == QLatin1String("2"))
            QTRY_COMPARE(clients()->allItems().size(), 43);
    }

    // A client with rentals cannot be deleted from a card, a row or its page: the notice shows
    // and nothing is sent.
    void deletionRefused_data()
    {
        // The three rows lead to the same refusal from three places, always with `atlas`, which
        // open() gives two rentals.
        QTest::addColumn<QString>("where");
        QTest::newRow("card") << QStringLiteral("card");
        QTest::newRow("row") << QStringLiteral("row");
        QTest::newRow("page") << QStringLiteral("page");
    }
    void deletionRefused()
    {
        QFETCH(QString, where);
        QVERIFY(open());
        if (where == QLatin1String("row")) {
            click(window(), item(QStringLiteral("clientViewSwitch")));
            QTRY_VERIFY(shows(item(QStringLiteral("clientRow_%1").arg(atlas))));
            // The actions are the last column: scrolled into view first.
            QObject *scroll = item(QStringLiteral("clientTableScroll"));
            // Set directly, since the scrolling itself is not under test here. Content width less
            // visible width is the far right, where a click can reach the button.
            scroll->setProperty("contentX", scroll->property("contentWidth").toReal() - scroll->property("width").toReal());
            click(window(), find(item(QStringLiteral("clientRow_%1").arg(atlas)), QStringLiteral("clientRowDelete")));
        } else if (where == QLatin1String("card")) {
            QTRY_VERIFY(shows(item(QStringLiteral("clientCard_%1").arg(atlas))));
            click(window(), find(item(QStringLiteral("clientCard_%1").arg(atlas)), QStringLiteral("clientCardDelete")));
        } else {
            QVERIFY(openPage(atlas));
            click(window(), item(QStringLiteral("clientPageDelete")));
        }
        QTRY_VERIFY(fx.hasToast(ToastService::Kind::Error, QStringLiteral("Action Impossible"),
                                QStringLiteral("Impossible de supprimer un client ayant des contrats de location.")));
        // Lets queued events run, so a DELETE or a dialog that was about to follow the toast would
        // be there for the checks below.
        QTest::qWait(0);
        QVERIFY(fx.requestsTo(kClients + QStringLiteral("/%1").arg(atlas), QStringLiteral("DELETE")).isEmpty());
        // The list uses clientDeleteDialog and the page clientConfirmDialog. One that does not
        // exist in the current place counts as closed.
        for (const QString &dialog : {QStringLiteral("clientDeleteDialog"), QStringLiteral("clientConfirmDialog")}) {
            if (QObject *found = item(dialog))
                QVERIFY(!found->property("visible").toBool());
        }
    }

    // "ANNULER" and a tap outside delete nothing; "SUPPRIMER" deletes.
    void deletionConfirmation()
    {
        QVERIFY(open());
        // The dialog object exists before it is first opened, so one pointer serves all three
        // rounds.
        QObject *dialog = item(QStringLiteral("clientDeleteDialog"));
        const QString path = kClients + QStringLiteral("/%1").arg(nadia);
        // Opens the dialog again for each of the three answers. A popup's `opened` is true only
        // when its enter transition is over, so the next click does not aim at a button still
        // moving.
        const auto ask = [&] {
            click(window(), find(item(QStringLiteral("clientCard_%1").arg(nadia)), QStringLiteral("clientCardDelete")));
            QTRY_VERIFY(dialog->property("opened").toBool());
        };
        ask();
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Supprimer le client"));
        QVERIFY(find(dialog, QStringLiteral("confirmDialogMessage"))->property("text").toString().contains(QStringLiteral("Nadia Berrada")));
        QVERIFY(fx.app->screenshot(QStringLiteral("ClientDeleteDialog-light-fr")));
        click(window(), find(dialog, QStringLiteral("confirmDialogCancel")));
        // `visible` stays true during the exit transition; asking again before it ends would click
        // into a dialog that is still closing.
        QTRY_VERIFY(!dialog->property("visible").toBool());
        ask();
        clickOutside(window());
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // Checked after both ways out and before the confirmation, so the one DELETE counted below
        // belongs to the confirm button.
        QVERIFY(fx.requestsTo(path, QStringLiteral("DELETE")).isEmpty());
        ask();
        click(window(), find(dialog, QStringLiteral("confirmDialogConfirm")));
        QTRY_COMPARE(fx.requestsTo(path, QStringLiteral("DELETE")).size(), 1);
        QTRY_VERIFY(fx.hasToast(ToastService::Kind::Success, QStringLiteral("Succès"), QStringLiteral("Client supprimé avec succès")));
    }

    // A loaded client shows at once; another is fetched by id; an unknown one gives the error
    // state, with the way back and "Réessayer".
    void pageFindsItsClient()
    {
        QVERIFY(open());
        QVERIFY(openPage(nadia));
        QCOMPARE(text(QStringLiteral("clientPageTitle")), QStringLiteral("Nadia Berrada - #%1").arg(nadia));
        // This client is on the loaded page, so its own page takes it from the controller without
        // asking the server.
        QVERIFY(fx.requestsTo(kClients + QStringLiteral("/%1").arg(nadia)).isEmpty());
        QVERIFY(shows(item(QStringLiteral("clientPageBack"))));
        click(window(), item(QStringLiteral("clientPageBack")));
        // Waits until the page is gone from the tree, not just covered; otherwise the next
        // openPage() could find the old page and return too soon.
        QTRY_VERIFY(!item(QStringLiteral("clientDetailsView")));

        // Seeded after the list was loaded, so the controller knows nothing of these records and
        // the page has to fetch its client.
        fx.seedFillers(30);
        const qint64 beyond = fx.seedClient(QStringLiteral("Younes Beyond"));
        QVERIFY(openPage(beyond));
        QTRY_COMPARE(text(QStringLiteral("clientPageTitle")), QStringLiteral("Younes Beyond - #%1").arg(beyond));
        QCOMPARE(fx.requestsTo(kClients + QStringLiteral("/%1").arg(beyond)).size(), 1);
        click(window(), item(QStringLiteral("clientPageBack")));
        QTRY_VERIFY(!item(QStringLiteral("clientDetailsView")));

        QVERIFY(openPage(9999));
        QTRY_VERIFY(shows(item(QStringLiteral("clientPageError"))));
        QVERIFY(shows(item(QStringLiteral("clientPageRetry"))));
        QVERIFY(shows(item(QStringLiteral("clientPageBack"))));
        QVERIFY(fx.app->screenshot(QStringLiteral("ClientDetailsView-error-light-fr")));
        click(window(), item(QStringLiteral("clientPageRetry")));
        // One request came from opening the page and the second from the retry button.
        QTRY_COMPARE(fx.requestsTo(kClients + QStringLiteral("/9999")).size(), 2);
        click(window(), item(QStringLiteral("clientPageBack")));
        QTRY_VERIFY(!item(QStringLiteral("clientDetailsView")));
    }

    // The Infos tab of a person, a company and a client with no name nor rating.
    void infoTab_data()
    {
        // `who` is a name and not an id, because this table is filled before open() has seeded
        // anyone. Only `nadia` has a rating, 4, shown as 4.0; the 5.0 of the other two is what
        // this page shows for a client without one.
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("rating");
        QTest::addColumn<bool>("notes");
        QTest::newRow("person") << "nadia" << "Données Personnelles" << "N" << "4.0" << true;
        QTest::newRow("company") << "atlas" << "Données Société" << "A" << "5.0" << false;
        QTest::newRow("nameless") << "blank" << "Données Personnelles" << "?" << "5.0" << false;
    }
    void infoTab()
    {
        QFETCH(QString, who);
        QFETCH(QString, card);
        QFETCH(QString, initial);
        QFETCH(QString, rating);
        QFETCH(bool, notes);
        QVERIFY(open());
        const qint64 id = who == QLatin1String("nadia") ? nadia : who == QLatin1String("atlas") ? atlas : blank;
        QVERIFY(openPage(id));
        QObject *identity = item(QStringLiteral("clientIdentityCard"));
        QCOMPARE(identity->property("title").toString(), card);
        QCOMPARE(text(QStringLiteral("clientAvatarInitial")), initial);
        QCOMPARE(text(QStringLiteral("clientRating")), rating);
        // Without notes the card must be away altogether, not shown empty.
        QCOMPARE(shows(item(QStringLiteral("clientNotesCard"))), notes);
        if (who == QLatin1String("atlas")) {
            QCOMPARE(text(QStringLiteral("clientStatusText")), QStringLiteral("CLIENT REJETÉ / LISTE NOIRE"));
            QVERIFY(shows(item(QStringLiteral("clientBadgeBlacklisted"))));
            // This client was seeded without a licence date, and the row then reads "--".
            QCOMPARE(find(item(QStringLiteral("clientRowPermis")), QStringLiteral("detailRowValue"))->property("text").toString(),
                     DisplayFormat::ltr(QStringLiteral("--")));
        } else {
            QCOMPARE(text(QStringLiteral("clientStatusText")), QStringLiteral("CLIENT AUTORISÉ"));
        }
        if (who == QLatin1String("nadia")) {
            QVERIFY(shows(item(QStringLiteral("clientBadgeVip"))));
            // The licence text as stored, unformatted.
            QCOMPARE(find(item(QStringLiteral("clientRowPermis")), QStringLiteral("detailRowValue"))->property("text").toString(),
                     DisplayFormat::ltr(QStringLiteral("12/05/2020")));
        }
    }

    // A person's licence date reads as the page's other dates; a company's keeps the stored text.
    void licenceDate_data()
    {
        // A person's ISO value, with or without a time, turns into day/month/year:
        // 2015-03-12T00:00:00+00:00 reads 12/03/2015. "12/05/2020" is not ISO and stays as it is.
        // The first and last rows store the same value, so the type alone makes the difference.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("person, date-time") << "Particulier" << "2015-03-12T00:00:00+00:00" << "12/03/2015";
        QTest::newRow("person, date") << "Particulier" << "2019-11-30" << "30/11/2019";
        QTest::newRow("person, unreadable") << "Particulier" << "12/05/2020" << "12/05/2020";
        QTest::newRow("company, date-time") << "Entreprise" << "2015-03-12T00:00:00+00:00" << "2015-03-12T00:00:00+00:00";
    }
    void licenceDate()
    {
        QFETCH(QString, type);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QVERIFY(open());
        // Seeded after the list was loaded, so the page fetches this client by id; the title is
        // awaited before the licence row is read.
        const qint64 samir = fx.seedClient(QStringLiteral("Samir Ben Salah"), {{"typeClient", type}, {"datePermis", stored}});
        QVERIFY(openPage(samir));
        QTRY_COMPARE(text(QStringLiteral("clientPageTitle")), QStringLiteral("Samir Ben Salah - #%1").arg(samir));
        QObject *row = item(QStringLiteral("clientRowPermis"));
        QVERIFY(shows(row));
        QCOMPARE(find(row, QStringLiteral("detailRowValue"))->property("text").toString(), DisplayFormat::ltr(shown));
    }

    // Deleted from its own page: once the DELETE is sent, nothing more is asked about that client.
    void pageDeletionAsksNothingAfter()
    {
        QVERIFY(open());
        QVERIFY(openPage(nadia));
        // Taken with the page on the stack; one less means that the page has been left.
        const int depth = Navigator::instance().depth();
        const QString path = kClients + QStringLiteral("/%1").arg(nadia);
        UserDriver user(window());
        // Both buttons are pressed by their visible text. The two texts differ only in case: the
        // first is on the page, the second in the dialog.
        QVERIFY2(user.press(QStringLiteral("Supprimer")), qPrintable(user.error()));
        QVERIFY2(user.press(QStringLiteral("SUPPRIMER")), qPrintable(user.error()));
        QTRY_COMPARE(Navigator::instance().depth(), depth - 1);
        QTRY_VERIFY(fx.hasToast(ToastService::Kind::Success, QStringLiteral("Succès"), QStringLiteral("Client supprimé avec succès")));
        // The reload that the deletion starts, and whatever follows it, are over.
        QTRY_VERIFY_WITH_TIMEOUT(!clients()->displayedItems()->isFetching() && !clients()->findClient(int(nadia)), 30000);
        QVERIFY(TestWaits::stackSettled(window()));
        // The marker draws a line in the log: what the app sent before it has arrived, so a
        // request that is not in the list was not sent, rather than being late.
        const auto log = StubMarker::requestsBefore(*fx.stub, fx.api()->httpClient());
        QVERIFY(log);
        // -1 stands for no DELETE found. It is checked before the second loop, which starts one
        // past this position and would otherwise take in the whole log.
        qsizetype deleted = -1;
        for (qsizetype i = 0; i < log->size(); ++i) {
            if (log->at(i).method == QLatin1String("DELETE") && log->at(i).path == path)
                deleted = i;
        }
        QVERIFY(deleted >= 0);
        QStringList after;
        for (qsizetype i = deleted + 1; i < log->size(); ++i) {
            // startsWith also takes in whatever lies below the client's address. The matches are
            // collected rather than failed one by one, so the message names them all.
            if (log->at(i).path.startsWith(path))
                after << log->at(i).method + QLatin1Char(' ') + log->at(i).path;
        }
        QVERIFY2(after.isEmpty(), qPrintable(QStringLiteral("asked after the deletion: ") + after.join(QStringLiteral(", "))));
        QCOMPARE(StubMarker::to(*log, path, QStringLiteral("DELETE")).size(), 1);
    }

    // The page's deletion: the dialog and the page close before the DELETE is sent.
    void pageDeletionClosesFirst()
    {
        QVERIFY(open());
        QVERIFY(openPage(nadia));
        const int depth = Navigator::instance().depth();
        click(window(), item(QStringLiteral("clientPageDelete")));
        QObject *dialog = item(QStringLiteral("clientConfirmDialog"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Supprimer le client"));
        const QString path = kClients + QStringLiteral("/%1").arg(nadia);
        // Holds the DELETE up for 800 ms, so the server's answer cannot be what closes the page.
        // The path is this client's alone, and other requests run at their usual speed.
        fx.stub->addFault([&] { StubFault f; f.kind = StubFault::Kind::Delay; f.method = "DELETE"; f.pathPattern = path; f.delayMs = 800; return f; }());
        click(window(), find(dialog, QStringLiteral("confirmDialogConfirm")));
        // The stack is checked first and the request after it; the success toast, which needs the
        // answer, comes last.
        QTRY_COMPARE(Navigator::instance().depth(), depth - 1);
        QTRY_COMPARE(fx.requestsTo(path, QStringLiteral("DELETE")).size(), 1);
        QTRY_VERIFY(fx.hasToast(ToastService::Kind::Success, QStringLiteral("Succès"), QStringLiteral("Client supprimé avec succès")));
    }

    // Groups by exact type in first-seen order, earliest expiry in red once past; rows named
    // by their notes, else their file name.
    void documentsTab()
    {
        QVERIFY(open());
        // Counted from today, so that one date is past and the other still ahead on whatever day
        // the test runs.
        const QString past = QDate::currentDate().addDays(-3).toString(Qt::ISODate);
        const QString later = QDate::currentDate().addDays(40).toString(Qt::ISODate);
        // The order of seeding is what the test reads back: CIN, Permis, CIN, Contrat must give
        // the groups CIN, Permis, Contrat, the second CIN joining the first. Within CIN, the later
        // expiry is seeded first, so taking the first document's date would be wrong.
        fx.seedDocument(nadia, QStringLiteral("CIN"), {{"dateExpiration", later}, {"notes", "Recto"}});
        fx.seedDocument(nadia, QStringLiteral("Permis"), {{"filePath", "/uploads/docs/permis-nadia.pdf"}});
        fx.seedDocument(nadia, QStringLiteral("CIN"), {{"dateExpiration", past}});
        fx.seedDocument(nadia, QStringLiteral("Contrat"));
        // The list was loaded before these documents existed, and the page takes a loaded client
        // from the list. Without the reload it would show none of them.
        clients()->reload(true);
        QTRY_VERIFY(clients()->findClient(static_cast<int>(nadia)) && !clients()->findClient(static_cast<int>(nadia))->documents().isEmpty());
        QVERIFY(openPage(nadia));
        click(window(), item(QStringLiteral("clientTab1")));
        QTRY_VERIFY(shows(item(QStringLiteral("clientDocumentGroups"))));
        QCOMPARE(shownTexts(window(), QStringLiteral("clientDocumentGroupType")), (QStringList{"CIN", "Permis", "Contrat"}));
        QObject *cin = item(QStringLiteral("clientDocumentGroup0"));
        QObject *expiry = find(cin, QStringLiteral("clientDocumentGroupExpiry"));
        QCOMPARE(expiry->property("text").toString(), QStringLiteral("Expire le: ") + QDate::currentDate().addDays(-3).toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(expiry->property("color").value<QColor>(), ThemeConfig::palette().red);
        // The Permis document has no expiry, so its group must not show a line for one.
        QVERIFY(!shows(find(item(QStringLiteral("clientDocumentGroup1")), QStringLiteral("clientDocumentGroupExpiry"))));
        QCOMPARE(find(item(QStringLiteral("clientDocumentGroup2")), QStringLiteral("clientDocumentGroupIcon"))->property("name").toString(),
                 QStringLiteral("document"));
        click(window(), cin);
        click(window(), item(QStringLiteral("clientDocumentGroup1")));
        // Groups start closed. With CIN and Permis opened, 2 + 1 names are visible; that of
        // Contrat is still hidden and not counted.
        QTRY_COMPARE(shownTexts(window(), QStringLiteral("clientDocumentName")).size(), 3);
        QStringList shownNames = shownTexts(window(), QStringLiteral("clientDocumentName"));
        // "Recto" is the first document's note. The second has none and falls back on the file
        // name, which seedDocument() makes from the type: /uploads/cin.pdf. The third shows the
        // last part of a longer path.
        QCOMPARE(shownNames, (QStringList{"Recto", "cin.pdf", "permis-nadia.pdf"}));
        QVERIFY(fx.app->screenshot(QStringLiteral("ClientDetailsView-documents-light-fr")));
    }

    // The add sheet's button waits for a file; the change sheet sends a type outside the six
    // back unchanged.
    void documentSheets()
    {
        QVERIFY(open());
        // "Passeport" is not one of the sheet's types, which spell it "Passport", so no choice in
        // the sheet stands for it.
        const qint64 doc = fx.seedDocument(nadia, QStringLiteral("Passeport"), {{"notes", "Ancien"}});
        clients()->reload(true);
        QTRY_VERIFY(clients()->findClient(static_cast<int>(nadia)) && !clients()->findClient(static_cast<int>(nadia))->documents().isEmpty());
        QVERIFY(openPage(nadia));
        click(window(), item(QStringLiteral("clientTab1")));
        QTRY_VERIFY(shows(item(QStringLiteral("clientAddDocuments"))));
        click(window(), item(QStringLiteral("clientAddDocuments")));
        // The same sheet object serves for adding and for changing; the second half of the test
        // opens it again in its other role.
        QObject *sheet = item(QStringLiteral("clientDocumentSheet"));
        QTRY_VERIFY(sheet->property("opened").toBool());
        QObject *save = item(QStringLiteral("clientDocumentSave"));
        QVERIFY(!save->property("enabled").toBool());
        QCOMPARE(text(QStringLiteral("clientDocumentExpiryText")), QStringLiteral("Non définie"));
        const QVariantList two{QVariant::fromValue(PickedFile::fromPath(file("a.pdf"))), QVariant::fromValue(PickedFile::fromPath(file("b.pdf")))};
        // The files are put straight into the property, in place of a choice in a file dialog.
        sheet->setProperty("files", two);
        QTRY_VERIFY(save->property("enabled").toBool());
        QCOMPARE(item(QStringLiteral("clientDocumentPickFiles"))->property("label").toString(), QStringLiteral("2 fichiers sélectionnés"));
        QVERIFY(fx.app->screenshot(QStringLiteral("ClientDocumentSheet-light-fr")));
        // Emptied again to show that the button follows the files both ways.
        sheet->setProperty("files", QVariantList{});
        QTRY_VERIFY(!save->property("enabled").toBool());
        // The sheet's C++ type is not known here, so its close() is called by name. The wait after
        // it keeps the next click from landing on a sheet still closing.
        QMetaObject::invokeMethod(sheet, "close");
        QTRY_VERIFY(!sheet->property("visible").toBool());

        click(window(), item(QStringLiteral("clientDocumentGroup0")));
        QTRY_VERIFY(shows(item(QStringLiteral("clientDocumentEdit"))));
        click(window(), item(QStringLiteral("clientDocumentEdit")));
        QTRY_VERIFY(sheet->property("opened").toBool());
        QCOMPARE(text(QStringLiteral("clientDocumentSheetTitle")), QStringLiteral("Modifier le Document"));
        // None of the six may look chosen; a preselected one would replace the stored type on
        // saving.
        for (const char *type : {"CIN", "Permis", "Passport", "RC", "Contrat", "Autre"})
            QVERIFY(!item(QStringLiteral("clientDocumentType_") + QLatin1String(type))->property("chosen").toBool());
        // A change needs no new file, so the button is ready as soon as the sheet opens, unlike
        // when adding.
        QVERIFY(save->property("enabled").toBool());
        click(window(), save);
        const QString path = QStringLiteral("/api/client_documents/%1").arg(doc);
        QTRY_COMPARE(fx.requestsTo(path, QStringLiteral("PATCH")).size(), 1);
        const QJsonObject body = ClientsFixture::bodyOf(fx.requestsTo(path, QStringLiteral("PATCH")).constFirst());
        QCOMPARE(body.value(QStringLiteral("typeDocument")).toString(), QStringLiteral("Passeport"));
        QCOMPARE(body.value(QStringLiteral("notes")).toString(), QStringLiteral("Ancien"));
        // No replacement was picked, so the key must be absent: a PATCH alters only the fields it
        // contains, and an empty path would overwrite the stored one.
        QVERIFY(!body.contains(QStringLiteral("filePath")));
    }

    // Status colours, a rental without car or dates, and "Consulter" opening the rental's page.
    void rentalsTab()
    {
        QVERIFY(open());
        const qint64 car = fx.seed(QStringLiteral("voitures"), {{"marque", "Dacia"}, {"modele", "Logan"}, {"matricule", "12-A-3"}});
        const qint64 cancelled = fx.seedRental(nadia, QStringLiteral("Annulée"), {{"voiture", QStringLiteral("/api/voitures/%1").arg(car)}});
        const qint64 done = fx.seedRental(nadia, QStringLiteral("Terminé"), {{"voiture", QStringLiteral("/api/voitures/%1").arg(car)}});
        // A default QJsonValue is null and overwrites the end date that seedRental() fills in. No
        // car is given either, so this one rental covers both gaps.
        const qint64 draft = fx.seedRental(nadia, QStringLiteral("brouillon"), {{"dateFinPrevue", QJsonValue()}});
        // The stub now sends the car's record inside the rental; the card needs it for the make,
        // model and plate checked below.
        fx.stub->setEmbedded(QStringLiteral("locations"), QStringLiteral("voiture"));
        // No reload of the list is needed here, unlike for documents: the rentals seeded after it
        // was loaded must still appear.
        QVERIFY(openPage(nadia));
        click(window(), item(QStringLiteral("clientTab2")));
        QTRY_VERIFY(shows(item(QStringLiteral("clientRental_%1").arg(draft))));
        // Each rental card has an item of this name, so the search starts at the card of the given
        // rental.
        const auto colour = [&](qint64 id) {
            return find(item(QStringLiteral("clientRental_%1").arg(id)), QStringLiteral("clientRentalStatus"))->property("statusColor").toString();
        };
        QCOMPARE(colour(cancelled), QStringLiteral("#6366F1"));
        QCOMPARE(colour(done), QStringLiteral("#4CAF50"));
        QCOMPARE(colour(draft), QStringLiteral("#9E9E9E"));
        QObject *draftCard = item(QStringLiteral("clientRental_%1").arg(draft));
        QCOMPARE(find(draftCard, QStringLiteral("clientRentalCar"))->property("text").toString(), QStringLiteral("Véhicule inconnu"));
        // The start is seedRental()'s own, 1 December 2026; the missing end reads "--".
        QCOMPARE(find(draftCard, QStringLiteral("clientRentalPeriod"))->property("text").toString(), DisplayFormat::ltr(QStringLiteral("01/12/2026 → --")));
        QCOMPARE(find(item(QStringLiteral("clientRental_%1").arg(done)), QStringLiteral("clientRentalCar"))->property("text").toString(),
                 QStringLiteral("Dacia Logan (12-A-3)"));
        QVERIFY(fx.app->screenshot(QStringLiteral("ClientDetailsView-rentals-light-fr")));
        click(window(), find(item(QStringLiteral("clientRental_%1").arg(done)), QStringLiteral("clientRentalOpen")));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/rental-details"));
        // The route tells only which kind of page was opened; the rental_id argument tells which
        // rental it is for.
        QCOMPARE(Navigator::instance().arguments().toMap().value(QStringLiteral("rental_id")).toLongLong(), done);
    }

    // Two themes, two languages and five layouts make twenty rows. The table is taken in the wide
    // window only; the cards and the page also at 390 by 780. `name` names the picture, so it has
    // to differ from row to row.
    void screenshots_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("table");
        QTest::addColumn<bool>("page");
        for (const bool dark : {false, true}) {
            for (const char *language : {"fr", "ar"}) {
                const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
                // addRow formats like printf, so the QString needs qPrintable while `language` is
                // a plain char pointer already. Streamed into the row, that pointer is converted
                // to the QString that the column declares.
                QTest::addRow("cards wide %s %s", qPrintable(theme), language)
                    << QStringLiteral("ClientManagementSection-%1-%2").arg(theme, language) << dark << language << QSize(1280, 800) << false << false;
                QTest::addRow("cards narrow %s %s", qPrintable(theme), language)
                    << QStringLiteral("ClientManagementSection-narrow-%1-%2").arg(theme, language) << dark << language << QSize(390, 780) << false << false;
                QTest::addRow("table %s %s", qPrintable(theme), language)
                    << QStringLiteral("ClientTableView-%1-%2").arg(theme, language) << dark << language << QSize(1280, 800) << true << false;
                QTest::addRow("page wide %s %s", qPrintable(theme), language)
                    << QStringLiteral("ClientDetailsView-%1-%2").arg(theme, language) << dark << language << QSize(1280, 800) << false << true;
                QTest::addRow("page narrow %s %s", qPrintable(theme), language)
                    << QStringLiteral("ClientDetailsView-narrow-%1-%2").arg(theme, language) << dark << language << QSize(390, 780) << false << true;
            }
        }
    }
    void screenshots()
    {
        QFETCH(QString, name);
        QFETCH(bool, dark);
        QFETCH(QString, language);
        QFETCH(QSize, size);
        QFETCH(bool, table);
        QFETCH(bool, page);
        // Replaces the light theme set by init(), and does so before open(), so that the window is
        // built in the wanted theme; cleanup() puts the mode back.
        ThemeConfig::instance().setMode(dark ? ThemeConfig::Dark : ThemeConfig::Light);
        QVERIFY(open(size, language));
        if (table) {
            // Switched through the controller because only the picture matters here;
            // cardsAndTable() covers the click on the switch.
            clients()->toggleViewMode();
            QTRY_VERIFY(shows(item(QStringLiteral("clientTableView"))));
        }
        if (page)
            QVERIFY(openPage(nadia));
        // The picture is not compared with another one here: a row passes when its screen is
        // reached and the screenshot succeeds.
        QVERIFY(fx.app->screenshot(name));
    }
};

// The test class is declared in a .cpp, so the moc output is included after it; without that
// include its Q_OBJECT members would have no definition.
QTEST_MAIN(TestClientsViews)
#include "tst_clients_views.moc"
