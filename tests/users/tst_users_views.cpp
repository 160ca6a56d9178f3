/*
 * Drives the settings pages for the team and the audit trail in a real window, with a stub server
 * behind them. A typical test opens a tab through open(), waits for the controllers to finish
 * loading, acts on objects found by their object name, then compares what shows with the
 * controllers' lists and the requests the stub recorded. The fixture and the ids of the two seeded
 * users are shared by the helpers, and the fixture is stopped after each test. Since loading and
 * page changes are asynchronous, checks on their results retry until a time limit. Several tests
 * also take screenshots in both themes and two languages.
 */
#include "controllers/admin/admin_nav_controller.h"
#include "controllers/settings/audit_log_controller.h"
#include "controllers/settings/user_controller.h"
#include "controllers/settings/user_form_state.h"
#include "controllers/voiture/voiture_controller.h"
#include "core/navigator.h"
#include "controllers/crop_controller.h"
#include "services/upload_service.h"
#include "core/theme_config.h"
#include "../layout/layout_test_support.h"
#include "test_waits.h"
#include "users_fixture.h"

#include <QBuffer>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QImage>
#include <QMetaEnum>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

using layout_test::click;
using layout_test::find;
using layout_test::shows;

namespace {

// Encodes a plain 16 by 16 picture in memory, so the avatar tests need no image file on disk.
QByteArray pngBytes()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestUsersViews : public QObject
{
    Q_OBJECT

private:
    UsersFixture _fx;
    // Ids given by the stub, set in seedAgency(). Both stay 0 in tests that seed their own data.
    qint64 _sara = 0;
    qint64 _anon = 0;

    [[nodiscard]] QQuickWindow *window() const { return _fx.app->window(); }
    [[nodiscard]] static AdminNavController *nav() { return Registry::instance().find<AdminNavController>(); }
    // May be null while the controller is not built, unlike what the two neighbours are used for;
    // waiting code therefore tests the pointer first.
    [[nodiscard]] static UserController *users() { return Registry::instance().findIfBuilt<UserController>(); }
    [[nodiscard]] static AuditLogController *audit() { return Registry::instance().find<AuditLogController>(); }
    [[nodiscard]] QObject *item(const QString &name) const { return find(window(), name); }
    // A missing object gives an empty string, so comparing with real text fails cleanly instead of
    // crashing. An expected empty text would not prove that the object exists.
    [[nodiscard]] QString text(const QString &name) const
    {
        QObject *found = item(name);
        return found ? found->property("text").toString() : QString();
    }

    /// Every object named `name` under `root` (items and popups), in tree order.
    static void collect(QObject *root, const QString &name, QList<QObject *> &out)
    {
        if (!root)
            return;
        if (root->objectName() == name)
            out.append(root);
        // Items are followed through their visual children, other objects through their QObject
        // children. Skipping items in the second loop keeps one that is both kinds of child from
        // being listed twice, while popups, which are not items, are still reached.
        if (auto *quick = qobject_cast<QQuickItem *>(root)) {
            for (QQuickItem *child : quick->childItems())
                collect(child, name, out);
        }
        for (QObject *child : root->children()) {
            if (!qobject_cast<QQuickItem *>(child))
                collect(child, name, out);
        }
    }
    // Two starting points are needed: collect() skips items among the window's QObject children,
    // so starting at the window alone would miss the content item and all below it.
    [[nodiscard]] QList<QObject *> all(const QString &name) const
    {
        QList<QObject *> found;
        collect(window()->contentItem(), name, found);
        collect(window(), name, found);
        // Drops objects met on both walks but keeps the order of discovery, on which callers rely
        // when they take value(0) or value(1).
        QList<QObject *> unique;
        for (QObject *o : found) {
            if (!unique.contains(o))
                unique.append(o);
        }
        return unique;
    }
    // Hidden objects are left out, but a visible one with an empty text still adds an empty
    // string, so positions match the cards or rows on screen.
    [[nodiscard]] QStringList visibleTexts(const QString &name) const
    {
        QStringList texts;
        for (QObject *o : all(name)) {
            if (shows(o))
                texts << o->property("text").toString();
        }
        return texts;
    }

    void seedAgency()
    {
        // The bytes are PNG under a .jpg name; Qt's image reader can recognise the format from the
        // content.
        _fx.stub->putFile(QStringLiteral("a.jpg"), pngBytes());
        _sara = _fx.seedUser({{"prenom", "Sara"}, {"nom", "Alami"}, {"email", "sara@zorlen.ma"}, {"telephone", "0612345678"},
                              {"cin", "AB1234"}, {"adresse", ""}, {"photo", "/uploads/a.jpg"},
                              {"roles", QJsonArray{"ROLE_USER", "ROLE_ADMIN"}}, {"createdAt", "2024-03-05T14:30:00+00:00"}});
        // This user has just an e-mail and a role, to show how the pages deal with absent names,
        // phone, address and dates.
        _anon = _fx.seedUser({{"email", "anon@zorlen.ma"}, {"roles", QJsonArray{"ROLE_USER"}}});
        // The minute comes from the id: 802 % 60 is 22, which gives 08:22, the time the history
        // test expects. Keys in `extra` are inserted last and would replace the common ones.
        const auto entry = [this](qint64 id, const char *action, const QJsonObject &extra) {
            QJsonObject record{{"id", id}, {"action", action}, {"createdAt", QStringLiteral("2024-05-01T08:%1:00Z").arg(id % 60, 2, 10, QLatin1Char('0'))}};
            for (auto it = extra.begin(); it != extra.end(); ++it)
                record.insert(it.key(), it.value());
            _fx.seed(QStringLiteral("audit_logs"), record);
        };
        entry(801, "LOGIN", {{"userId", 7}, {"tableName", "user"}});
        // The one entry written by Sara, and the one with old values. It is the single row of her
        // history and the source of the changed-field checks.
        entry(802, "UPDATE", {{"tableName", "voiture"}, {"entityId", 3}, {"userName", "Sara Alami"}, {"userId", _sara},
                              {"user", QStringLiteral("/api/users/%1").arg(_sara)}, {"description", "Kilométrage mis à jour"},
                              {"ipAddress", "10.0.0.8"}, {"oldValue", QJsonObject{{"km", 1200}, {"updatedAt", "x"}}},
                              {"newValue", QJsonObject{{"km", 1500}}}});
        entry(803, "INSERT", {{"tableName", "location"}, {"entityId", 40}, {"newValue", QJsonObject{{"client", "/api/clients/12"}}}});
        // Names the same client as entry 803, but as a deletion it must not offer a link to a
        // page.
        entry(804, "DELETE", {{"tableName", "location"}, {"newValue", QJsonObject{{"client", "/api/clients/12"}}}});
    }

    // Starts the application, seeds the agency and opens one settings tab: 2 is the team, 3 the
    // audit trail. Seeding comes before the route change so that the pages find the data on their
    // first load. It returns false instead of using QVERIFY, whose plain return would not compile
    // in a function with a bool result.
    bool open(int tab, QSize size = {1280, 860})
    {
        if (!_fx.start(true, size))
            return false;
        seedAgency();
        if (!Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")))
            return false;
        if (!QTest::qWaitFor([this] { return item(QStringLiteral("settingsMainView")) != nullptr; }, 30000))
            return false;
        nav()->changeIndex(AdminNavController::Settings, QVariantMap{{QStringLiteral("tabIndex"), tab}});
        // The page stack has to settle first, because the tab bar is then used without a null
        // check.
        return TestWaits::stackSettled(window())
            && QTest::qWaitFor([this, tab] { return item(QStringLiteral("settingsTabBar"))->property("currentIndex").toInt() == tab; }, 30000);
    }

    // Waits for the data and then for the view: two users are seeded by seedAgency(), and either
    // cards or table may be the form on show.
    bool usersShown()
    {
        return QTest::qWaitFor([] { return users() && !users()->isLoading() && users()->allItems().size() == 2; }, 30000)
            && QTest::qWaitFor([this] { return shows(item(QStringLiteral("userCards"))) || shows(item(QStringLiteral("userTable"))); }, 30000);
    }

    // Takes four pictures per name, light and dark in French and Arabic, then returns to light and
    // French because later checks compare French texts. Changing the language can rebuild
    // delegates, so pointers to cards or rows taken before a call must be looked up again after
    // it.
    void screenshots(const QString &name)
    {
        for (const auto mode : {ThemeConfig::Light, ThemeConfig::Dark}) {
            for (const QString &language : {QStringLiteral("fr"), QStringLiteral("ar")}) {
                ThemeConfig::instance().setMode(mode);
                _fx.settings()->switchLanguage(language);
                QVERIFY(_fx.app->screenshot(QStringLiteral("%1-%2-%3").arg(name, mode == ThemeConfig::Dark ? "dark" : "light", language)));
            }
        }
        ThemeConfig::instance().setMode(ThemeConfig::Light);
        _fx.settings()->switchLanguage(QStringLiteral("fr"));
    }

private slots:
    // Only the theme is set here. Each test starts the fixture itself, as window size and seeded
    // data differ.
    void init() { ThemeConfig::instance().setMode(ThemeConfig::Light); }
    void cleanup()
    {
        _fx.stop();
        // The theme object is a singleton that outlives the test, so the mode must be put back.
        ThemeConfig::instance().setMode(ThemeConfig::System);
    }

    void teamTabListsCardsAndTable_data()
    {
        // The two widths lie on either side of 900, the value that picks the "wide" or "narrow"
        // suffix of the screenshots.
        QTest::addColumn<QSize>("size");
        QTest::addRow("wide") << QSize(1280, 860);
        QTest::addRow("narrow") << QSize(420, 860);
    }
    void teamTabListsCardsAndTable()
    {
        QFETCH(QSize, size);
        QVERIFY(open(2, size));
        QVERIFY(usersShown());
        // The label changes with the settled tab, so it is awaited rather than read once.
        QTRY_COMPARE(item(QStringLiteral("settingsActionButton"))->property("label").toString(), QStringLiteral("Membre Équipe"));
        QTRY_COMPARE(all(QStringLiteral("userCard")).size(), 2);
        QStringList names = visibleTexts(QStringLiteral("userCardName"));
        // The second user has no names: the card's name stays empty and its avatar shows "?" in
        // place of an initial.
        QCOMPARE(names, (QStringList{QStringLiteral("Sara Alami"), QString()}));
        QCOMPARE(visibleTexts(QStringLiteral("userPillText")), (QStringList{QStringLiteral("Admin"), QStringLiteral("Staff")}));
        QVERIFY(visibleTexts(QStringLiteral("userAvatarInitial")).contains(QStringLiteral("?")));
        // The stored "/uploads/a.jpg" is fetched from the server and shows.
        QTRY_VERIFY_WITH_TIMEOUT(!_fx.requestsTo(QStringLiteral("/uploads/a.jpg"), QStringLiteral("GET")).isEmpty(), 15000);
        // value(0) gives null for an empty list, where at(0) would assert.
        QObject *image = all(QStringLiteral("userAvatarImage")).value(0);
        QVERIFY(image);
        QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 1 /* Image.Ready */, 15000);
        screenshots(QStringLiteral("UserManagementSection-cards-") + (size.width() > 900 ? "wide" : "narrow"));

        click(window(), item(QStringLiteral("userViewSwitch")));
        QTRY_VERIFY(shows(item(QStringLiteral("userTable"))));
        // Two rows again: the switch changes the form, not the set of users.
        QTRY_COMPARE(all(QStringLiteral("userTableRow")).size(), 2);
        // Absent values show "-", an empty address an empty cell.
        QCOMPARE(visibleTexts(QStringLiteral("userCell_telephone")), (QStringList{QStringLiteral("0612345678"), QStringLiteral("-")}));
        QCOMPARE(visibleTexts(QStringLiteral("userCell_adresse")), (QStringList{QString(), QStringLiteral("-")}));
        // The stored 2024-03-05T14:30:00+00:00 must appear day first and with the same hour, while
        // the user without a date gets a dash.
        QCOMPARE(visibleTexts(QStringLiteral("userCellCreatedAt")), (QStringList{QStringLiteral("05/03/2024 14:30"), QStringLiteral("-")}));
        screenshots(QStringLiteral("UserTableView-") + (size.width() > 900 ? "wide" : "narrow"));
    }

    // A card gives the name the room it has: a short name shows whole, not cut beside an empty card.
    void cardNameTakesTheRoomItHas_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addRow("wide") << QSize(1280, 860);
        QTest::addRow("narrow") << QSize(600, 860);
    }
    void cardNameTakesTheRoomItHas()
    {
        QFETCH(QSize, size);
        QVERIFY(_fx.start(true, size));
        // Seeds a single user and does not go through open(), whose two users would break the
        // count of one awaited below.
        const qint64 samir = _fx.seedUser({{"prenom", "Samir"}, {"nom", "Ben Salah"}, {"email", "samir@zorlen.ma"},
                                           {"roles", QJsonArray{"ROLE_USER"}}});
        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")));
        QTRY_VERIFY_WITH_TIMEOUT(item(QStringLiteral("settingsMainView")), 30000);
        nav()->changeIndex(AdminNavController::Settings, QVariantMap{{QStringLiteral("tabIndex"), 2}});
        QVERIFY(TestWaits::stackSettled(window()));
        QTRY_VERIFY_WITH_TIMEOUT(users() && !users()->isLoading() && users()->allItems().size() == 1, 30000);
        QObject *name = nullptr;
        // The lookup is part of the retried condition, so a card that is replaced while loading
        // does not leave a stale pointer in `name`.
        QTRY_VERIFY((name = all(QStringLiteral("userCardName")).value(0)) && shows(name));
        QCOMPARE(name->property("text").toString(), QStringLiteral("Samir Ben Salah"));
        auto *label = qobject_cast<QQuickItem *>(name);
        // The width is 0 until the layout has run, and the truncation check would tell nothing
        // before that.
        QTRY_VERIFY(label->width() > 0);
        QVERIFY2(!label->property("truncated").toBool(),
                 qPrintable(QStringLiteral("the name is cut to %1 px of the %2 it needs").arg(label->width()).arg(label->implicitWidth())));
        // The implicit width is what the whole text needs, so a label at least that wide has
        // nothing to cut.
        QVERIFY(label->width() >= label->implicitWidth());
        // The id follows the name.
        QCOMPARE(text(QStringLiteral("userCardId")), QStringLiteral("#%1").arg(samir));
        screenshots(QStringLiteral("UserCard-name-") + (size.width() > 900 ? "wide" : "narrow"));
        // Still whole once the language and its typeface went to Arabic and back (the cards are made anew).
        QTRY_VERIFY((name = all(QStringLiteral("userCardName")).value(0)) && shows(name));
        label = qobject_cast<QQuickItem *>(name);
        QTRY_VERIFY(label->width() > 0);
        QVERIFY2(!label->property("truncated").toBool(),
                 qPrintable(QStringLiteral("the name is cut to %1 px of the %2 it needs").arg(label->width()).arg(label->implicitWidth())));
    }

    void deleteAsksFirstAndNamesTheUser()
    {
        QVERIFY(open(2));
        QVERIFY(usersShown());
        // Cards follow the order of the list, so index 1 is the user without a name.
        QObject *anonDelete = all(QStringLiteral("userCardDelete")).value(1);
        QVERIFY(anonDelete);
        click(window(), anonDelete);
        QObject *dialog = item(QStringLiteral("userDeleteDialog"));
        QTRY_VERIFY(dialog->property("visible").toBool());
        // With no first or last name to show, the question falls back on the e-mail address.
        QCOMPARE(dialog->property("message").toString(),
                 QStringLiteral("Voulez-vous vraiment supprimer l'utilisateur anon@zorlen.ma ?\nCette action est irréversible."));
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Confirmation"));
        // Cleared before the answer, so the count below covers just what confirming sends.
        _fx.stub->clearRequests();
        // Raises the dialog's signal with `true`, the confirming answer, without a click on its
        // button.
        QMetaObject::invokeMethod(dialog, "answered", Q_ARG(bool, true));
        QTRY_COMPARE(_fx.requestsTo(QStringLiteral("/api/users/%1").arg(_anon), QStringLiteral("DELETE")).size(), 1);
        // The settings page shows: the list reloads without the deleted user.
        QTRY_COMPARE_WITH_TIMEOUT(users()->allItems().size(), 1, 15000);
    }

    void teamButtonCreatesAUserAfterTheChecks()
    {
        QVERIFY(open(2));
        QVERIFY(usersShown());
        QTRY_VERIFY(shows(item(QStringLiteral("settingsActionButton"))));
        // The button serves the settled tab: pressed while the fleet tab is still settled it
        // opens the car form instead.
        QTRY_COMPARE(item(QStringLiteral("settingsActionButton"))->property("label").toString(),
                     QStringLiteral("Membre Équipe"));
        // Emits the button's signal directly, so the test does not depend on the button's
        // position.
        QMetaObject::invokeMethod(item(QStringLiteral("settingsActionButton")), "clicked");
        QObject *form = item(QStringLiteral("teamAddForm"));
        QVERIFY(form);
        QTRY_VERIFY(form->property("opened").toBool());
        // The sheet exposes its state object as a property; fields are filled through it, while
        // the messages are read from the visible inputs.
        auto *state = form->property("form").value<UserFormState *>();
        QVERIFY(state);
        QCOMPARE(text(QStringLiteral("userFormTitle")), QStringLiteral("Nouvel Utilisateur"));
        QTRY_VERIFY(shows(find(form, QStringLiteral("userFormSave"))));
        _fx.stub->clearRequests();
        // Saving the untouched form must show the required messages and send no POST.
        QMetaObject::invokeMethod(find(form, QStringLiteral("userFormSave")), "clicked");
        QTRY_COMPARE(find(form, QStringLiteral("userFormPrenom"))->property("shownError").toString(), QStringLiteral("Requis"));
        QCOMPARE(find(form, QStringLiteral("userFormPassword"))->property("shownError").toString(), QStringLiteral("Requis"));
        QVERIFY(_fx.requestsTo(QStringLiteral("/api/users"), QStringLiteral("POST")).isEmpty());
        screenshots(QStringLiteral("UserForm-errors"));
        state->setPrenom(QStringLiteral("Nadia"));
        state->setNom(QStringLiteral("Idrissi"));
        // No dot in the domain: the message has to appear from the change alone, before the second
        // attempt to save.
        state->setEmail(QStringLiteral("nadia@zorlen"));
        state->setTelephone(QStringLiteral("0611111111"));
        state->setCin(QStringLiteral("CD5678"));
        state->setPassword(QStringLiteral("secret1"));
        state->setConfirmation(QStringLiteral("secret1"));
        QTRY_COMPARE(find(form, QStringLiteral("userFormEmail"))->property("shownError").toString(), QStringLiteral("Email invalide"));
        state->setEmail(QStringLiteral("nadia@zorlen.ma"));
        QMetaObject::invokeMethod(find(form, QStringLiteral("userFormSave")), "clicked");
        // Counted since before the first attempt, so one POST in total means that the refused save
        // sent nothing.
        QTRY_COMPARE(_fx.requestsTo(QStringLiteral("/api/users"), QStringLiteral("POST")).size(), 1);
        QTRY_VERIFY(!form->property("opened").toBool());
        // The two seeded users and the new one, once the list has been reloaded.
        QTRY_COMPARE_WITH_TIMEOUT(users()->allItems().size(), 3, 15000);
    }

    void detailsAndHistoryOfOneUser()
    {
        QVERIFY(open(2));
        QVERIFY(usersShown());
        // A feed load runs while the history opens: the history still lists that user alone.
        _fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), QStringLiteral("/api/audit_logs"), 300));
        // The delay is set first so that it meets this feed request and keeps it running while the
        // sheets open.
        audit()->refresh();
        QMetaObject::invokeMethod(all(QStringLiteral("userCard")).value(0), "clicked");
        QObject *details = item(QStringLiteral("userDetailsView"));
        QTRY_VERIFY(details->property("opened").toBool());
        QCOMPARE(text(QStringLiteral("userDetailsName")), QStringLiteral("Sara Alami"));
        QCOMPARE(find(details, QStringLiteral("userDetailsRole"))->property("text").toString(), QStringLiteral("Administrateur"));
        QCOMPARE(find(details, QStringLiteral("userDetailsStatus"))->property("text").toString(), QStringLiteral("Actif"));
        // Sara's record has a creation date but no update date or author, so the two update rows
        // must be hidden, not shown empty.
        QVERIFY(shows(find(details, QStringLiteral("userDetailsRow_createdAtDetail"))));
        QVERIFY(!shows(find(details, QStringLiteral("userDetailsRow_updatedAtDetail"))));
        QVERIFY(!shows(find(details, QStringLiteral("userDetailsRow_updatedByDetail"))));
        screenshots(QStringLiteral("UserDetailsView"));
        QMetaObject::invokeMethod(find(details, QStringLiteral("userDetailsHistory")), "clicked");
        QObject *history = item(QStringLiteral("userHistorySheet"));
        QTRY_VERIFY(history->property("opened").toBool());
        QCOMPARE(find(history, QStringLiteral("userHistorySubtitle"))->property("text").toString(),
                 QStringLiteral("Dernières actions de Sara Alami"));
        // Both flags are awaited, because the feed's delayed answer may come after the history's
        // and must not change it.
        QTRY_VERIFY_WITH_TIMEOUT(!audit()->isLoadingUserLogs() && !audit()->isLoading(), 15000);
        // Of the four seeded entries only 802 carries Sara's id, so one title is expected, its
        // description.
        QTRY_COMPARE(visibleTexts(QStringLiteral("userHistoryTitle")), QStringList{QStringLiteral("Kilométrage mis à jour")});
        QCOMPARE(visibleTexts(QStringLiteral("userHistoryDate")), QStringList{QStringLiteral("01/05/2024 08:22")});
        QCOMPARE(audit()->logs().size(), 4); // the feed keeps every entry
        screenshots(QStringLiteral("UserHistorySheet"));
    }

    void auditTabChipsTableAndDetails()
    {
        QVERIFY(open(3));
        QTRY_VERIFY_WITH_TIMEOUT(shows(item(QStringLiteral("auditCards"))), 30000);
        // The four entries of seedAgency() fit on one page.
        QTRY_COMPARE(all(QStringLiteral("auditCard")).size(), 4);
        QCOMPARE(item(QStringLiteral("auditChip_all"))->property("selected").toBool(), true);
        screenshots(QStringLiteral("AuditLogsView-cards"));
        // Only the entries that lead to a page offer their link.
        QList<QObject *> links;
        // Cards without a target still contain the link object, hidden, so visible ones are
        // counted. They belong to 802, which names a car, and 803, which names a client.
        for (QObject *link : all(QStringLiteral("auditCardDetails"))) {
            if (shows(link))
                links.append(link);
        }
        QCOMPARE(links.size(), 2);
        // The update's changed fields fold out.
        QObject *changes = nullptr;
        // Entry 802 is the one with both old and new values, so its row is the one expected to
        // show.
        for (QObject *row : all(QStringLiteral("changesCount"))) {
            if (shows(row))
                changes = row;
        }
        QVERIFY(changes);
        // The count takes in `km`, 1200 against 1500, and `updatedAt`, which is present in the old
        // values only.
        QCOMPARE(changes->property("text").toString(), QStringLiteral("2 champs modifiés"));

        // A filter, another tab, back: the chips show the filter that applies.
        QMetaObject::invokeMethod(item(QStringLiteral("auditChip_LOGIN")), "clicked");
        // 801 is the only LOGIN among the seeded entries.
        QTRY_VERIFY(!audit()->isLoading() && audit()->logs().size() == 1);
        // Leaves for the first tab and returns, so the chips must take their state from the filter
        // still in force and not from a default.
        nav()->changeIndex(AdminNavController::Settings, QVariantMap{{QStringLiteral("tabIndex"), 0}});
        QTRY_COMPARE(item(QStringLiteral("settingsTabBar"))->property("currentIndex").toInt(), 0);
        nav()->changeIndex(AdminNavController::Settings, QVariantMap{{QStringLiteral("tabIndex"), 3}});
        QTRY_VERIFY(shows(item(QStringLiteral("auditChip_LOGIN"))));
        QCOMPARE(item(QStringLiteral("auditChip_LOGIN"))->property("selected").toBool(), true);
        QCOMPARE(item(QStringLiteral("auditChip_all"))->property("selected").toBool(), false);
        // Removes the filter again; the table checks below need the four entries.
        QMetaObject::invokeMethod(item(QStringLiteral("auditChip_all")), "clicked");
        QTRY_VERIFY(!audit()->isLoading() && audit()->logs().size() == 4);

        click(window(), item(QStringLiteral("auditViewSwitch")));
        QTRY_VERIFY(shows(item(QStringLiteral("auditTable"))));
        QTRY_COMPARE(visibleTexts(QStringLiteral("auditCell_summary")).size(), 4);
        QStringList summaries = visibleTexts(QStringLiteral("auditCell_summary"));
        // Sorted so that the comparison does not depend on row order. Capitals sort before small
        // letters, which puts "km" last.
        summaries.sort();
        // The update's summary names `km` and leaves out `updatedAt`, although the count on the
        // card includes both.
        QCOMPARE(summaries, (QStringList{QStringLiteral("Entité supprimée"), QStringLiteral("Nouvelle entité"),
                                         QStringLiteral("Session démarrée"), QStringLiteral("km")}));
        // Entries 803 and 804 have no user, and the table shows "Système" in that place.
        QVERIFY(visibleTexts(QStringLiteral("auditCell_tableUser")).contains(QStringLiteral("Système")));
        // Everything listed: no load-more button.
        QVERIFY(!shows(item(QStringLiteral("auditLoadMore"))));
        screenshots(QStringLiteral("AuditLogsView-table"));

        QObject *detailsButton = all(QStringLiteral("auditRowDetails")).value(0);
        QVERIFY(detailsButton);
        // This control is triggered through `tap`, not through `clicked` like the buttons above.
        QMetaObject::invokeMethod(detailsButton, "tap");
        QObject *dialog = item(QStringLiteral("auditDetailsDialog"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(text(QStringLiteral("auditDetailsTitle")), QStringLiteral("Détails de l'opération"));
        screenshots(QStringLiteral("AuditDetailsDialog"));
    }

    // One row per way of finding the target: 802 takes the id from `entityId`, 3, and 803 from the
    // end of the path "/api/clients/12" in its new values. The rental's own id, 40, is not used.
    void entriesOpenTheirCarOrClient_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("id");
        QTest::addRow("car of a car entry") << 802 << "VoitureDetailsView" << "voitureId" << qint64(3);
        QTest::addRow("client named by path") << 803 << "ClientDetailsView" << "clientId" << qint64(12);
    }
    void entriesOpenTheirCarOrClient()
    {
        QFETCH(int, entry);
        QFETCH(QString, page);
        QFETCH(QString, key);
        QFETCH(qint64, id);
        QVERIFY(open(3));
        QTRY_VERIFY_WITH_TIMEOUT(audit()->logs().size() == 4 && !audit()->isLoading(), 30000);
        // Stays invalid if no listed entry has the wanted id, and the check after the loop then
        // stops the test before it navigates.
        QVariant log;
        for (const AuditLog &listed : audit()->logs()) {
            if (listed.id() == entry)
                log = QVariant::fromValue(listed);
        }
        QVERIFY(log.isValid());
        // Taken before navigating, so that exactly one page more proves a push and not a replaced
        // page.
        const int depth = Navigator::instance().depth();
        QVERIFY(audit()->navigateToDetails(log));
        QTRY_COMPARE(Navigator::instance().depth(), depth + 1);
        QObject *top = Navigator::instance().currentPage();
        QVERIFY(top);
        // The class name Qt gives to an object of a QML type may carry a suffix, so the page name
        // is searched for in it and not compared as a whole.
        QVERIFY2(QString::fromLatin1(top->metaObject()->className()).contains(page), top->metaObject()->className());
        QCOMPARE(top->property(key.toLatin1()).toLongLong(), id);
    }

    void pagingOnBothForms()
    {
        QVERIFY(_fx.start(true, {1280, 860}));
        // 170 entries make three pages of 50 and a last one of 20. The time encodes `i` as minutes
        // and seconds: 125 gives 08:02:05, so the order is unambiguous.
        for (int i = 1; i <= 170; ++i)
            _fx.seedEntry(810 + i, QStringLiteral("UPDATE"), 7, QStringLiteral("2024-06-01T08:%1:%2Z")
                                                                    .arg(i / 60, 2, 10, QLatin1Char('0'))
                                                                    .arg(i % 60, 2, 10, QLatin1Char('0')));
        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")));
        QVERIFY(QTest::qWaitFor([this] { return item(QStringLiteral("settingsMainView")) != nullptr; }, 30000));
        // A poll could reload the feed in between and upset the exact counts below.
        audit()->stopPolling();
        nav()->changeIndex(AdminNavController::Settings, QVariantMap{{QStringLiteral("tabIndex"), 3}});
        QTRY_VERIFY_WITH_TIMEOUT(shows(item(QStringLiteral("auditCards"))), 30000);
        QTRY_VERIFY(!audit()->isLoading());
        QCOMPARE(audit()->logs().size(), 50);
        // The table ends with its button while more entries exist; the button loads the next page.
        audit()->toggleViewMode();
        QTRY_VERIFY(shows(item(QStringLiteral("auditTable"))));
        QTRY_VERIFY(shows(item(QStringLiteral("auditLoadMore"))));
        QCOMPARE(item(QStringLiteral("auditLoadMore"))->property("label").toString(), QStringLiteral("Charger plus de données"));
        // Each form has its own end marker, and the one of the form not on show must stay hidden.
        QVERIFY(!shows(item(QStringLiteral("auditCardsMore"))));
        QMetaObject::invokeMethod(item(QStringLiteral("auditLoadMore")), "clicked");
        // Two pages make 100; the comparison also accepts more, should a further page have arrived
        // by then.
        QTRY_VERIFY_WITH_TIMEOUT(audit()->logs().size() >= 100 && !audit()->isLoading(), 15000);
        // The cards end with a spinner; scrolling to their end asks for the rest.
        audit()->toggleViewMode();
        QTRY_VERIFY(shows(item(QStringLiteral("auditCards"))));
        QVERIFY(shows(item(QStringLiteral("auditCardsMore"))));
        auto *cards = qobject_cast<QQuickItem *>(item(QStringLiteral("auditCards")));
        // The scroll call stands first in the condition, so it is repeated with each retry. That
        // is needed because a loaded page moves the end further down: from 100 entries the list
        // grows to 150 and then to 170.
        QTRY_VERIFY_WITH_TIMEOUT(QMetaObject::invokeMethod(cards, "positionViewAtEnd") && audit()->logs().size() == 170
                                     && !audit()->isLoading(), 30000);
        QVERIFY(!audit()->hasMore());
        QTRY_VERIFY(!shows(item(QStringLiteral("auditCardsMore"))));
        // Back to the table, to see that its button has gone as well now that nothing is left to
        // load.
        audit()->toggleViewMode();
        QTRY_VERIFY(shows(item(QStringLiteral("auditTable"))));
        QVERIFY(!shows(item(QStringLiteral("auditLoadMore"))));
    }

    void auditSpinnerComesAfterTheLastCard_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("more");
        // 60 entries exceed the page of 50 and leave a second page to load; 12 fit on the first.
        QTest::newRow("more pages") << 60 << true;
        QTest::newRow("one page") << 12 << false;
    }
    void auditSpinnerComesAfterTheLastCard()
    {
        QFETCH(int, entries);
        QFETCH(bool, more);
        QVERIFY(_fx.start(true, {1280, 860}));
        for (int i = 1; i <= entries; ++i)
            _fx.seedEntry(910 + i, QStringLiteral("UPDATE"), 7, QStringLiteral("2024-06-01T09:00:%1Z").arg(i % 60, 2, 10, QLatin1Char('0')));
        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")));
        QVERIFY(QTest::qWaitFor([this] { return item(QStringLiteral("settingsMainView")) != nullptr; }, 30000));
        // A poll during the measurements could change the cards whose positions are compared.
        audit()->stopPolling();
        nav()->changeIndex(AdminNavController::Settings, QVariantMap{{QStringLiteral("tabIndex"), 3}});
        QTRY_VERIFY_WITH_TIMEOUT(shows(item(QStringLiteral("auditCards"))), 30000);
        QTRY_VERIFY(!audit()->isLoading());
        QCOMPARE(audit()->hasMore(), more);
        auto *cards = qobject_cast<QQuickItem *>(item(QStringLiteral("auditCards")));
        QVERIFY(cards);
        // With a single page the hidden spinner is the whole expectation, and there are no
        // positions to compare.
        if (!more) {
            QTRY_VERIFY(!shows(item(QStringLiteral("auditCardsMore"))));
            return;
        }
        // The next page stays away while the positions are read.
        _fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), QStringLiteral("/api/audit_logs"), 3000));
        // Tells whether the spinner lies below the visible cards; `atEnd` adds that it must be
        // inside the list's view. Positions are turned into scene coordinates because spinner and
        // cards may have different parents. A false result just makes the surrounding check try
        // again.
        const auto spinnerBelowEveryCard = [this, cards](bool atEnd) {
            auto *spinner = qobject_cast<QQuickItem *>(item(QStringLiteral("auditCardsMore")));
            if (!spinner || !shows(spinner))
                return false;
            const qreal top = spinner->mapToScene(QPointF(0, 0)).y();
            const QList<QObject *> shown = all(QStringLiteral("auditCard"));
            qreal lowest = -1;
            for (QObject *o : shown) {
                auto *card = qobject_cast<QQuickItem *>(o);
                // Cards outside this list or hidden ones are passed over; a delegate kept for
                // reuse could otherwise report an old position.
                if (card && cards->isAncestorOf(card) && card->isVisible())
                    lowest = qMax(lowest, card->mapToScene(QPointF(0, card->height())).y());
            }
            // `lowest` is still -1 when no visible card was found, and the spinner's place then
            // proves nothing.
            if (lowest < 0 || top < lowest)
                return false;
            if (!atEnd)
                return true;
            // At the list's end the last card is there and the spinner shows inside the list.
            QQuickItem *last = nullptr;
            // itemAtIndex gives null while the last card's delegate does not exist, so `last` also
            // tells whether the list has really reached its end.
            QMetaObject::invokeMethod(cards, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, last),
                                      Q_ARG(int, audit()->logs().size() - 1));
            const qreal listBottom = cards->mapToScene(QPointF(0, cards->height())).y();
            return last && top >= last->mapToScene(QPointF(0, last->height())).y()
                && spinner->mapToScene(QPointF(0, spinner->height())).y() <= listBottom + 0.5;
        };
        // At the first cards the spinner is out of sight, not laid over them.
        QTRY_VERIFY(spinnerBelowEveryCard(false));
        // A ListView may move its origin, so the distance scrolled is contentY minus originY and
        // not contentY alone.
        QCOMPARE(cards->property("contentY").toReal() - cards->property("originY").toReal(), 0.0);
        // The spinner's top must be at or beyond the lower edge of the list, hence not in view.
        QVERIFY(qobject_cast<QQuickItem *>(item(QStringLiteral("auditCardsMore")))->mapToScene(QPointF(0, 0)).y()
                >= cards->mapToScene(QPointF(0, cards->height())).y());
        // Scrolled as far as the list goes, as a flick to the end does.
        const auto toEnd = [cards] {
            QMetaObject::invokeMethod(cards, "positionViewAtEnd");
            cards->setProperty("contentY", cards->property("originY").toReal() + cards->property("contentHeight").toReal()
                                               + cards->property("bottomMargin").toReal() - cards->height());
            return true;
        };
        QTRY_VERIFY(toEnd() && spinnerBelowEveryCard(true));
        // After the delay the second page brings the remaining ten entries, and the spinner has to
        // go.
        QTRY_VERIFY_WITH_TIMEOUT(!audit()->isLoading() && audit()->logs().size() == entries, 30000);
        QTRY_VERIFY(!shows(item(QStringLiteral("auditCardsMore"))));
    }

    void photoPickStepsAsideForThePickerAndTheCropPage_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addRow("pick cancelled") << true;
        // The row that runs on through the crop page, the upload and the return to the form.
        QTest::addRow("square indigo crop") << false;
    }
    void photoPickStepsAsideForThePickerAndTheCropPage()
    {
        QFETCH(bool, cancel);
        QVERIFY(open(2));
        QVERIFY(usersShown());
        QObject *section = item(QStringLiteral("userManagementSection"));
        // Finds the user by id, so the test does not depend on the order of the list.
        User sara;
        for (const User &listed : users()->allItems()) {
            if (listed.id() == _sara)
                sara = listed;
        }
        // Functions written in QML take their arguments as QVariant, so the user is wrapped twice:
        // once as the value, once as the argument.
        QMetaObject::invokeMethod(section, "showForm", Q_ARG(QVariant, QVariant::fromValue(sara)));
        QObject *form = find(section, QStringLiteral("userForm"));
        QTRY_VERIFY(form->property("opened").toBool());
        auto *state = form->property("form").value<UserFormState *>();
        QCOMPARE(state->photo(), QStringLiteral("/uploads/a.jpg"));
        // An unsaved change, to prove that the same form state returns after the detour, cancelled
        // or not.
        state->setCin(QStringLiteral("typed before the pick"));
        // The directory is deleted with this object, so it has to live until the picture has been
        // read.
        QTemporaryDir dir;
        QFile picture(dir.filePath(QStringLiteral("portrait.png")));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        // Wider than high, so that a square frame cannot simply be the whole picture; a single
        // colour makes the centre pixel easy to compare later.
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(&picture, "PNG"));
        // Closed before the picker reads it, so that buffered bytes are on disk.
        picture.close();

        QMetaObject::invokeMethod(form, "pickImage");
        // The sheet steps aside for the picker and the crop page.
        QTRY_VERIFY(!form->property("opened").toBool());
        QFileDialog *dialog = UploadService::activeDialog();
        QVERIFY(dialog);
        dialog->setDirectory(dir.path());
        if (cancel) {
            dialog->reject();
            // Back on the sheet with what was typed; nothing is sent.
            QTRY_VERIFY_WITH_TIMEOUT(form->property("opened").toBool(), 15000);
            QCOMPARE(state->cin(), QStringLiteral("typed before the pick"));
            QCOMPARE(state->photo(), QStringLiteral("/uploads/a.jpg"));
            QVERIFY(_fx.requestsTo(QStringLiteral("/api/upload")).isEmpty());
            QVERIFY(_fx.toasts.isEmpty());
            return;
        }
        dialog->selectFile(QStringLiteral("portrait.png"));
        // QFileDialog::accept() is protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
        // The controller is looked for along with the page, since the current page is still the
        // old one until the crop page has been pushed.
        QTRY_VERIFY(Navigator::instance().currentPage()
                    && Navigator::instance().currentPage()->findChild<CropController *>(QStringLiteral("cropController")));
        QObject *page = Navigator::instance().currentPage();
        // 0x63, 0x66, 0xF1 is red 99, green 102, blue 241, the indigo named in the test row.
        QCOMPARE(page->property("handleColor").value<QColor>(), QColor(0x63, 0x66, 0xF1));
        auto *crop = page->findChild<CropController *>(QStringLiteral("cropController"));
        // Until the page is laid out the view has no size and the frame nothing to be measured
        // against.
        QTRY_VERIFY(crop->viewSize().width() > 0);
        QVERIFY(crop->valid());
        // A square frame on a wide picture.
        QCOMPARE(crop->cropRect().width(), crop->cropRect().height());
        QVERIFY(crop->cropRect().width() > 0);
        // Kept now, because the crop page is gone by the time the uploaded picture is compared
        // with it.
        const QSize cut = crop->cropRect().size();

        // Validated: the cut goes up as the avatar, and the sheet comes back holding it.
        QObject *validate = page->findChild<QObject *>(QStringLiteral("cropValidate"));
        QVERIFY(validate);
        QTRY_VERIFY(validate->property("enabled").toBool());
        QVERIFY(QMetaObject::invokeMethod(validate, "clicked"));
        QTRY_VERIFY_WITH_TIMEOUT(form->property("opened").toBool(), 15000);
        // Waited for separately, as the sheet may be open again before the new path has reached
        // the state.
        QTRY_VERIFY_WITH_TIMEOUT(state->photo() != QStringLiteral("/uploads/a.jpg"), 15000);
        const QList<StubRequest> uploads = _fx.requestsTo(QStringLiteral("/api/upload"), QStringLiteral("POST"));
        QCOMPARE(uploads.size(), 1);
        // Points into `uploads`, which is const and stays alive to the end of the test, so the
        // pointer remains valid.
        const StubFormPart *file = nullptr;
        for (const StubFormPart &part : uploads.first().formParts) {
            if (part.name == QLatin1String("file"))
                file = &part;
        }
        QVERIFY(file);
        // The sent name must be "avatar_", digits and ".jpg", whatever the picked file was called;
        // here that was portrait.png.
        QVERIFY2(QRegularExpression(QStringLiteral("^avatar_\\d+\\.jpg$")).match(file->fileName).hasMatch(),
                 qPrintable(file->fileName));
        // The stub stores it under the sent name with a suffix of its own.
        QVERIFY2(state->photo().startsWith(QStringLiteral("/uploads/avatar_")) && state->photo().endsWith(QStringLiteral(".jpg")),
                 qPrintable(state->photo()));
        // What went up is the cut itself, of the frame's size and from the picked picture.
        const QImage sent = QImage::fromData(file->content);
        QCOMPARE(sent.size(), cut);
        QCOMPARE(sent.pixelColor(sent.width() / 2, sent.height() / 2), QColor(Qt::darkGreen));
        QCOMPARE(state->cin(), QStringLiteral("typed before the pick"));
        // The crop page must have left the stack and not just be covered by the sheet.
        QVERIFY(Navigator::instance().currentPage()->objectName() != QLatin1String("cropPage"));
        QVERIFY(_fx.toasts.isEmpty());
        // The sheet's avatar loads the new photo back from the server.
        QObject *avatar = find(form, QStringLiteral("userAvatarImage"));
        QVERIFY(avatar);
        // The source is a full URL with the server in front, so its path alone is compared with
        // the stored value.
        QCOMPARE(avatar->property("source").toUrl().path(), state->photo());
        QObject *shown = avatar->findChild<QObject *>(QStringLiteral("roundedImage"));
        QVERIFY(shown);
        // Looks the value of "Ready" up by name in the object's own enumeration, so the test does
        // not depend on its number.
        const QMetaEnum status = shown->metaObject()->enumerator(shown->metaObject()->indexOfEnumerator("Status"));
        QTRY_COMPARE_WITH_TIMEOUT(shown->property("status").toInt(), status.keyToValue("Ready"), 15000);
        QVERIFY(_fx.app->screenshot(QStringLiteral("users-form-new-photo")));
    }

    void anotherAgencySeesNoneOfTheFirst()
    {
        QVERIFY(open(2));
        QVERIFY(usersShown());
        // A QPointer turns null when its object is destroyed, so it can be read after the
        // sign-out.
        QPointer<UserController> first = users();
        // The first agency's four entries are loaded before leaving; otherwise an empty trail
        // later would prove little.
        QVERIFY(QTest::qWaitFor([] { return !audit()->isLoading() && audit()->logs().size() == 4; }, 30000));
        // Sign out: the layout's route and its controllers go.
        QCoro::waitFor(_fx.auth()->logout());
        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/login")));
        // The controllers are removed some time after the route change, so their absence is
        // awaited before the second agency starts.
        QTRY_VERIFY(!Registry::instance().isRegistered<UserController>());
        QTRY_VERIFY(!Registry::instance().isRegistered<AuditLogController>());
        // The second agency, with one user of its own who signs in.
        const QString other = QStringLiteral("USR02");
        _fx.stub->addUser(other, QStringLiteral("karim"), QStringLiteral("motdepasse"), {QStringLiteral("ROLE_ADMIN")},
                          {{"prenom", "Karim"}, {"nom", "Tazi"}, {"email", "karim@autre.ma"}});
        SettingsService *settings = _fx.settings();
        // Keeps server, port and protocol and changes just the agency. This has to precede the
        // sign-in, since the account exists only in the second one.
        QCoro::waitFor(settings->updateSettings(settings->serverIp(), settings->serverPort(), settings->protocol(), other));
        QVERIFY(QCoro::waitFor(_fx.auth()->login(QStringLiteral("karim"), QStringLiteral("motdepasse"))).success());
        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")));
        QVERIFY(QTest::qWaitFor([this] { return item(QStringLiteral("settingsMainView")) != nullptr; }, 30000));
        nav()->changeIndex(AdminNavController::Settings, QVariantMap{{QStringLiteral("tabIndex"), 2}});
        // One user, the one added above; the first agency would give two.
        QTRY_VERIFY_WITH_TIMEOUT(users() && !users()->isLoading() && users()->allItems().size() == 1, 30000);
        // Passes if the old controller is gone or the new one is a different object; what matters
        // is that the first agency's list is not reused.
        QVERIFY(users() != first.data() || first.isNull());
        QCOMPARE(users()->allItems().first().email(), QStringLiteral("karim@autre.ma"));
        // Nothing was seeded in this agency's trail, so the wait ends when the entry made by the
        // sign-in is listed. The loop below would pass on an empty list, hence the check for
        // content here.
        QTRY_VERIFY_WITH_TIMEOUT(!audit()->isLoading() && !audit()->logs().isEmpty(), 30000);
        // Its trail holds its own sign-in only.
        for (const AuditLog &entry : audit()->logs())
            QCOMPARE(entry.userName().value_or(QString()), QStringLiteral("Karim Tazi"));
    }
};

QTEST_MAIN(TestUsersViews)
#include "tst_users_views.moc"
