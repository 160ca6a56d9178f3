// A person on the demo agency: signs in, creates a staff user with a photo and makes them admin,
// meets the form's messages, deletes a user, reads a user's details and history; filters the
// audit log, unfolds a change, opens an entry's details and its car, pages to older entries;
// then, signed in to another agency, sees none of the first's users or entries.

#include "api_stub/stub_business_routes.h"
#include "api_stub/stub_tenant_routes.h"
#include "controllers/admin/admin_nav_controller.h"
#include "controllers/login_controller.h"
#include "controllers/settings/audit_log_controller.h"
#include "controllers/settings/user_controller.h"
#include "controllers/settings/user_form_state.h"
#include "core/navigator.h"
#include "../layout/layout_test_support.h"
#include "stubbed_app.h"
#include "test_waits.h"

#include <QBuffer>
#include <QImage>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Drives the real application window against an in-process stub server, in one long test where
// each step builds on the state the previous one left. Steps act through the QML objects, found by
// object name, or through the controllers behind them, then wait until controller data and visible
// items agree. User counts carry through the walk: 3 at the start, 4 after the creation, 3 after
// the deletion, so a step cannot be moved or dropped without adjusting the later ones. Signing in
// again within the same run then shows whether lists from the first agency survive into the
// second.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

using layout_test::click;
using layout_test::find;
using layout_test::shows;

namespace {

const QString kDemo = QStringLiteral("ZORLEN01");
const QString kOther = QStringLiteral("WALK02");

// Builds a real PNG in memory, so the upload needs no file on disk. A new QImage holds
// uninitialised pixels, hence the fill. QBuffer writes straight into the byte array, which is
// complete once save returns.
QByteArray pngBytes()
{
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestUsersWalk : public QObject
{
    Q_OBJECT

private:
    // Owns the running application and the stub; window() and everything found through it are
    // usable only between startWith and stop.
    StubbedApp _fx;

    [[nodiscard]] QQuickWindow *window() const { return _fx.app->window(); }
    [[nodiscard]] QObject *item(const QString &name) const { return find(window(), name); }
    // This and audit() can return null before their page has built the controller, so the first
    // wait after each sign-in tests the pointer before using it.
    [[nodiscard]] static UserController *users() { return Registry::instance().findIfBuilt<UserController>(); }
    [[nodiscard]] static AuditLogController *audit() { return Registry::instance().findIfBuilt<AuditLogController>(); }
    [[nodiscard]] static AdminNavController *nav() { return Registry::instance().find<AdminNavController>(); }

    // Gathers matches depth first. Quick items are followed through their visual children, and the
    // QObject children are then walked for non-items only, so an item is reached by its visual
    // parent and not a second time by its owner. The contains test drops an object met along two
    // paths.
    static void collect(QObject *root, const QString &name, QList<QObject *> &out)
    {
        if (!root)
            return;
        if (root->objectName() == name && !out.contains(root))
            out.append(root);
        if (auto *quick = qobject_cast<QQuickItem *>(root)) {
            for (QQuickItem *child : quick->childItems())
                collect(child, name, out);
        }
        for (QObject *child : root->children()) {
            if (!qobject_cast<QQuickItem *>(child))
                collect(child, name, out);
        }
    }
    // Two starting points are needed: collect skips items among QObject children, so starting at
    // the window alone would miss the content item, while starting at the content item alone would
    // miss non-item objects owned by the window. Hidden matches are removed last, so the sizes
    // tests compare are counts of what is on screen.
    [[nodiscard]] QList<QObject *> shown(const QString &name) const
    {
        QList<QObject *> found;
        collect(window()->contentItem(), name, found);
        collect(window(), name, found);
        found.removeIf([](QObject *o) { return !shows(o); });
        return found;
    }

    // Resets the navigation stack to the login page and lets it settle before filling in the
    // controller, which also makes it work as a change of account in mid-run. Success needs both
    // the dashboard route and the settings view, since the route can change before the page's
    // items exist. Each of these two waits has its own 30 seconds; a false result is left to the
    // caller's QVERIFY.
    bool signIn(const QString &tenant, const QString &username, const QString &password)
    {
        if (!Navigator::instance().offAllNamed(QStringLiteral("/login")) || !TestWaits::stackSettled(window()))
            return false;
        auto *login = Registry::instance().find<LoginController>();
        login->setSocieteCode(tenant);
        login->setIdentifier(username);
        login->setPassword(password);
        login->submitLogin();
        return QTest::qWaitFor([] { return Navigator::instance().currentRoute() == QLatin1String("/admin-dashboard"); }, 30000)
            && QTest::qWaitFor([this] { return item(QStringLiteral("settingsMainView")) != nullptr; }, 30000);
    }

    // Needs a completed signIn. The tab is requested through the navigation controller, and the
    // tab bar's own index is awaited as proof that the request reached the view.
    void showTab(int tab)
    {
        nav()->changeIndex(AdminNavController::Settings, QVariantMap{{QStringLiteral("tabIndex"), tab}});
        QTRY_COMPARE_WITH_TIMEOUT(item(QStringLiteral("settingsTabBar"))->property("currentIndex").toInt(), tab, 15000);
    }

private slots:
    // Qt Test calls this after the test function even when a failed check returned early, so the
    // application is stopped in either case.
    void cleanup() { _fx.stop(); }

    void demoAgencyWalk()
    {
        // The stub is filled completely before the application starts. The loop adds 60 entries,
        // one a minute from 08:00 to 08:59, the index being padded to two digits (7 becomes
        // 08:07); that exceeds the 50 entries expected on the first audit page.
        auto stub = std::make_unique<ApiStub>();
        installBusinessRoutes(*stub);
        installTenantRoutes(*stub);
        QString error;
        QVERIFY2(stub->loadDataFile(QStringLiteral(ZORLEN_SOURCE_DIR "/tests/support/api_stub/demo_data.json"), &error), qPrintable(error));
        // Older entries than one page holds.
        for (int i = 0; i < 60; ++i)
            stub->seed(kDemo, QStringLiteral("audit_logs"),
                       {{"action", "LOGIN"}, {"userId", 1}, {"userName", "Karim Benali"}, {"tableName", "user"},
                        {"createdAt", QStringLiteral("2026-11-01T08:%1:00+00:00").arg(i, 2, 10, QLatin1Char('0'))}});
        // The first and last names matter: the closing audit check compares each entry's user name
        // with "Omar Tazi".
        stub->addUser(kOther, QStringLiteral("gerant"), QStringLiteral("gerant123"), {QStringLiteral("ROLE_ADMIN")},
                      {{"prenom", "Omar"}, {"nom", "Tazi"}, {"email", "omar@autre.ma"}});
        // Ownership of the stub moves to the fixture here, leaving the local pointer empty; later
        // access goes through _fx.stub.
        QVERIFY(_fx.startWith(std::move(stub), {}, {}, true, {1280, 860}));
        QVERIFY(signIn(kDemo, QStringLiteral("admin"), QStringLiteral("admin123")));

        // Team tab: the demo's users.
        showTab(2);
        QTRY_VERIFY_WITH_TIMEOUT(users() && !users()->isLoading() && users()->allItems().size() == 3, 30000);
        // The cards are waited for separately because delegates may appear after the controller
        // has its data.
        QTRY_COMPARE(shown(QStringLiteral("userCard")).size(), 3);

        // "Membre Équipe": the form's messages first.
        QTRY_COMPARE(item(QStringLiteral("settingsActionButton"))->property("label").toString(), QStringLiteral("Membre Équipe"));
        QMetaObject::invokeMethod(item(QStringLiteral("settingsActionButton")), "clicked");
        QObject *form = item(QStringLiteral("teamAddForm"));
        QTRY_VERIFY(form->property("opened").toBool());
        auto *state = form->property("form").value<UserFormState *>();
        // Both values are deliberately too short: 7 digits for the telephone and 5 characters for
        // a password that needs 6. The messages are expected without pressing save.
        state->setTelephone(QStringLiteral("0612345"));
        state->setPassword(QStringLiteral("12345"));
        QTRY_COMPARE(find(form, QStringLiteral("userFormTelephone"))->property("shownError").toString(), QStringLiteral("Trop court"));
        QCOMPARE(find(form, QStringLiteral("userFormPassword"))->property("shownError").toString(), QStringLiteral("Min 6 caractères"));
        // A cropped photo is uploaded at once and shows on the avatar.
        QJSValue photoTaken = qjsEngine(form)->evaluate(QStringLiteral("(function(form) { return function(url) { form.photo = url } })"))
                                  .call({qjsEngine(form)->toScriptValue(state)});
        // The callback is a JavaScript closure over the form state, made by calling a factory
        // function with the wrapped state object. When the upload delivers its address, the
        // closure assigns it to form.photo, which is what the next wait observes.
        users()->uploadCropped(pngBytes(), photoTaken);
        QTRY_VERIFY_WITH_TIMEOUT(state->photo().startsWith(QStringLiteral("/uploads/avatar_")), 15000);
        // photo holds the server-relative path, while photoUrl is the same picture with the stub's
        // base address in front.
        QVERIFY(state->photoUrl().startsWith(_fx.stub->baseUrl().toString()));
        state->setPrenom(QStringLiteral("Yassine"));
        state->setNom(QStringLiteral("Amrani"));
        state->setEmail(QStringLiteral("yassine@zorlen.ma"));
        // Replaces the short telephone, as the password is replaced below, so that the save is not
        // held back by the earlier messages.
        state->setTelephone(QStringLiteral("0612345678"));
        state->setCin(QStringLiteral("YA7788"));
        state->setPassword(QStringLiteral("secret12"));
        state->setConfirmation(QStringLiteral("secret12"));
        QMetaObject::invokeMethod(find(form, QStringLiteral("userFormSave")), "clicked");
        QTRY_VERIFY_WITH_TIMEOUT(!form->property("opened").toBool(), 15000);
        // Waiting for the form to close is not enough: the list must also have reloaded, from 3
        // users to 4.
        QTRY_VERIFY_WITH_TIMEOUT(users()->allItems().size() == 4 && !users()->isLoading(), 15000);
        // Returns a copy, so a user found here stays valid when a reload replaces the controller's
        // list. An unknown address gives an empty optional, which must be checked before it is
        // dereferenced.
        const auto findUser = [](const QString &email) -> std::optional<User> {
            for (const User &user : users()->allItems()) {
                if (user.email() == email)
                    return user;
            }
            return std::nullopt;
        };
        std::optional<User> created = findUser(QStringLiteral("yassine@zorlen.ma"));
        QVERIFY(created);
        // Sets the baseline for the edit below, which is to turn this same user into an admin.
        QVERIFY(!created->isAdmin());
        QVERIFY(created->photo().value_or(QString()).startsWith(QStringLiteral("/uploads/avatar_")));

        // Made admin through its card's edit.
        QObject *userList = item(QStringLiteral("userManagementSection"));
        QVERIFY(userList);
        // Functions written in QML without parameter types take QVariant arguments, so the user is
        // wrapped in one. Passing a user opens the form for editing, which the title check
        // confirms.
        QMetaObject::invokeMethod(userList, "showForm", Q_ARG(QVariant, QVariant::fromValue(*created)));
        // Searched under the list rather than the whole window, because the creation form uses the
        // same object names for its fields and save button.
        QObject *editForm = find(userList, QStringLiteral("userForm"));
        QTRY_VERIFY(editForm->property("opened").toBool());
        QCOMPARE(find(editForm, QStringLiteral("userFormTitle"))->property("text").toString(), QStringLiteral("Modifier l'utilisateur"));
        auto *editState = editForm->property("form").value<UserFormState *>();
        editState->setAdmin(true);
        QMetaObject::invokeMethod(find(editForm, QStringLiteral("userFormSave")), "clicked");
        QTRY_VERIFY_WITH_TIMEOUT(!editForm->property("opened").toBool(), 15000);
        // The user is looked up afresh on each try, since the copy in created still has the old
        // role. The first lookup guards the dereference in the second.
        QTRY_VERIFY_WITH_TIMEOUT(!users()->isLoading() && findUser(QStringLiteral("yassine@zorlen.ma")) &&
                                     findUser(QStringLiteral("yassine@zorlen.ma"))->isAdmin(), 15000);

        // A user deleted after the confirmation.
        QMetaObject::invokeMethod(userList, "showDeleteConfirmation",
                                  Q_ARG(QVariant, QVariant::fromValue(*findUser(QStringLiteral("nadia@zorlen.ma")))));
        QObject *dialog = item(QStringLiteral("userDeleteDialog"));
        QTRY_VERIFY(dialog->property("visible").toBool());
        // Checks that the dialog names the right person before the deletion is confirmed.
        QVERIFY(dialog->property("message").toString().contains(QStringLiteral("Nadia Idrissi")));
        QMetaObject::invokeMethod(dialog, "answered", Q_ARG(bool, true));
        QTRY_VERIFY_WITH_TIMEOUT(!users()->isLoading() && users()->allItems().size() == 3 && !findUser(QStringLiteral("nadia@zorlen.ma")), 15000);

        // A user's details and history.
        QMetaObject::invokeMethod(userList, "showDetails", Q_ARG(QVariant, QVariant::fromValue(*findUser(QStringLiteral("admin@zorlen.ma")))));
        QObject *details = item(QStringLiteral("userDetailsView"));
        QTRY_VERIFY(details->property("opened").toBool());
        QCOMPARE(find(details, QStringLiteral("userDetailsName"))->property("text").toString(), QStringLiteral("Karim Benali"));
        QMetaObject::invokeMethod(find(details, QStringLiteral("userDetailsHistory")), "clicked");
        QObject *history = item(QStringLiteral("userHistorySheet"));
        QTRY_VERIFY(history->property("opened").toBool());
        // The list must be non-empty, or the loop below would pass without checking anything.
        QTRY_VERIFY_WITH_TIMEOUT(!audit()->isLoadingUserLogs() && !audit()->userLogs().isEmpty(), 15000);
        // An entry without a user id becomes -1 and fails the comparison with 1.
        for (const AuditLog &entry : audit()->userLogs())
            QCOMPARE(entry.userId().value_or(-1), qint64(1));
        QMetaObject::invokeMethod(find(history, QStringLiteral("userHistoryClose")), "tap");
        QTRY_VERIFY(!history->property("opened").toBool());
        QMetaObject::invokeMethod(find(details, QStringLiteral("userDetailsClose")), "clicked");
        QTRY_VERIFY(!details->property("opened").toBool());

        // Audit tab: a filter, a change unfolded, an entry's details and its car.
        showTab(3);
        QTRY_VERIFY_WITH_TIMEOUT(shows(item(QStringLiteral("auditCards"))) && !audit()->isLoading(), 15000);
        QTRY_VERIFY(!shown(QStringLiteral("auditChip_UPDATE")).isEmpty());
        QVERIFY(QMetaObject::invokeMethod(shown(QStringLiteral("auditChip_UPDATE")).value(0), "clicked"));
        QCOMPARE(audit()->actionFilter(), QStringLiteral("UPDATE"));
        // std::all_of is true for an empty list, so emptiness is ruled out first.
        const auto onlyUpdates = [] {
            const QList<AuditLog> &listed = audit()->logs();
            return !listed.isEmpty() && std::all_of(listed.begin(), listed.end(), [](const AuditLog &entry) {
                return entry.action() == QLatin1String("UPDATE");
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(!audit()->isLoading() && onlyUpdates(), 15000);
        QTRY_VERIFY(!shown(QStringLiteral("changesToggle")).isEmpty());
        // Proves that changes start folded, so the lines found after the click come from the
        // toggle.
        QVERIFY(shown(QStringLiteral("changesLine")).isEmpty());
        QMetaObject::invokeMethod(shown(QStringLiteral("changesToggle")).first(), "clicked");
        QTRY_VERIFY(!shown(QStringLiteral("changesLine")).isEmpty());
        QObject *auditView = shown(QStringLiteral("auditLogsView")).value(0);
        QVERIFY(auditView);
        // The demo's car update (the walk's own user writes lead to no page).
        const QList<AuditLog> &updates = audit()->logs();
        // The iterator points into the controller's list, so it is used before any further wait
        // could let that list reload; the QVariant then carries its own copy of the entry.
        const auto carUpdate = std::find_if(updates.begin(), updates.end(), [](const AuditLog &entry) { return entry.id() == 801; });
        QVERIFY(carUpdate != updates.end());
        QVERIFY(QMetaObject::invokeMethod(auditView, "showAuditDetails", Q_ARG(QVariant, QVariant::fromValue(*carUpdate))));
        QObject *auditDialog = find(auditView, QStringLiteral("auditDetailsDialog"));
        QTRY_VERIFY(auditDialog->property("opened").toBool());
        QObject *openRecord = find(auditDialog, QStringLiteral("auditCardDetails"));
        QVERIFY(openRecord);
        // Taken before the click, so that opening the car must add exactly one page and going back
        // must remove it.
        const int depth = Navigator::instance().depth();
        QVERIFY(shows(openRecord));
        QVERIFY(QMetaObject::invokeMethod(openRecord, "clicked"));
        QTRY_COMPARE(Navigator::instance().depth(), depth + 1);
        // The engine may append a suffix to the class name of a QML type, hence contains rather
        // than equality.
        QVERIFY(QString::fromLatin1(Navigator::instance().currentPage()->metaObject()->className()).contains(QStringLiteral("VoitureDetailsView")));
        QVERIFY(Navigator::instance().back());
        QTRY_COMPARE(Navigator::instance().depth(), depth);

        // All entries again, then the older ones.
        QMetaObject::invokeMethod(shown(QStringLiteral("auditChip_all")).value(0), "clicked");
        // Exactly 50 entries with more to come shows that the filter is gone and only the first
        // page is loaded.
        QTRY_VERIFY_WITH_TIMEOUT(!audit()->isLoading() && audit()->logs().size() == 50 && audit()->hasMore(), 15000);
        // Reaching the end of the list is what asks for the next page; no load method is called
        // here.
        QMetaObject::invokeMethod(item(QStringLiteral("auditCards")), "positionViewAtEnd");
        QTRY_VERIFY_WITH_TIMEOUT(!audit()->isLoading() && audit()->logs().size() > 50, 15000);

        // The other agency: none of the first's users or entries.
        QVERIFY(signIn(kOther, QStringLiteral("gerant"), QStringLiteral("gerant123")));
        showTab(2);
        // A size of 1 rules out leftovers from the first agency's 3 users and makes first() valid
        // below.
        QTRY_VERIFY_WITH_TIMEOUT(users() && !users()->isLoading() && users()->allItems().size() == 1, 30000);
        QCOMPARE(users()->allItems().first().email(), QStringLiteral("omar@autre.ma"));
        QTRY_COMPARE(shown(QStringLiteral("userCard")).size(), 1);
        showTab(3);
        // As with the history, an empty list would make the following loop meaningless.
        QTRY_VERIFY_WITH_TIMEOUT(audit() && !audit()->isLoading() && !audit()->logs().isEmpty(), 30000);
        for (const AuditLog &entry : audit()->logs())
            QCOMPARE(entry.userName().value_or(QString()), QStringLiteral("Omar Tazi"));
    }
};

// The class is declared in a .cpp file, so its generated meta-object code has to be included after
// it.
QTEST_MAIN(TestUsersWalk)
#include "tst_users_walk.moc"
