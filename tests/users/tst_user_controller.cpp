/*
 * Checks the user settings controller end to end against a stub HTTP server that a fixture starts
 * and stops around each test row. A typical test seeds users, has open() build the controller
 * through the shared Registry and wait for its first page, clears the recorded requests, and then
 * acts. It compares what the stub received with what the controller holds, shows or reports. Order
 * matters: users seeded after open() are missing from the first page, and requests left uncleared
 * would spoil the exact counts.
 */
#include "controllers/admin/admin_nav_controller.h"
#include "controllers/settings/user_controller.h"
#include "core/utils/debouncer.h"
#include "test_waits.h"
#include "users_fixture.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QJSEngine>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Pulls in a statically linked QML plugin: the macro refers to the plugin's symbol, so the linker
// cannot drop it as unreferenced.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {
// Path of the list and of creation; a single user is reached by appending "/" and the id.
const QString kUsers = QStringLiteral("/api/users");

// Builds a record to seed, under the server's field names. It carries no id, since seedUser()
// returns that, and no cin, which the column change test relies on.
QJsonObject user(const QString &prenom, const QString &nom, const QString &email, const QString &telephone)
{
    return {{QStringLiteral("prenom"), prenom},
            {QStringLiteral("nom"), nom},
            {QStringLiteral("email"), email},
            {QStringLiteral("telephone"), telephone},
            {QStringLiteral("roles"), QJsonArray{QStringLiteral("ROLE_USER")}}};
}
} // namespace

// QtTest runs each private slot as a test. A slot ending in _data only fills the table for the
// slot of the same name, which then runs once per row, with init() and cleanup() around every row.
class TestUserController : public QObject
{
    Q_OBJECT

private:
    // One object serves all tests, but it is started afresh for each row, so the expected sizes
    // count only the users which that row seeded.
    UsersFixture _fx;

    /// Registers the controller as the layout does (built at its first look-up) and waits for its first page.
    UserController *open()
    {
        Registry &registry = Registry::instance();
        // Only the factory is stored here; the find() below runs it.
        registry.lazyPut<UserController>([] { return std::make_unique<UserController>(); });
        UserController *c = registry.find<UserController>();
        // Watches the model for as long as the controller lives and turns any inconsistent row
        // signal or index into a test failure. The controller is its parent, so the tester is
        // deleted along with it.
        new QAbstractItemModelTester(c->displayedItems(), QAbstractItemModelTester::FailureReportingMode::QtTest, c);
        // The flag is already true on a new controller, so this wait cannot pass before the first
        // load has ended. If the wait fails the result is null, because QVERIFY contains a bare
        // return and cannot be used in a function with a result. Callers must therefore check the
        // pointer before using it.
        return UsersFixture::waitUntil([c] { return !c->isLoading(); }) ? c : nullptr;
    }

    // Puts a navigation controller in the Registry. The deletion tests use it to choose the page
    // shown, and do so before open().
    AdminNavController *nav() { return Registry::instance().put(std::make_unique<AdminNavController>()); }

private slots:
    // If the start fails, QtTest skips the body of the test, so no test runs without its server.
    void init() { QVERIFY(_fx.start()); }
    void cleanup() { _fx.stop(); }

    void startsOnTheFirstLoad()
    {
        UserController c; // not registered: nothing loads yet
        // open() depends on this starting value: with a flag that began as false, its wait would
        // end before anything was loaded.
        QVERIFY(c.isLoading());
        QVERIFY(c.allItems().isEmpty());
        QCOMPARE(c.searchColumn(), QStringLiteral("all"));
    }

    // "key" is the query parameter expected for the chosen column: a column is sent under its own
    // name, except "all", which becomes "search". "found" is the number of matches for the text
    // 061: Sara's 0612345678 matches, Omar's 0522000000 does not, and no e-mail contains it.
    void searchSendsOneDebouncedRequest_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("found");
        QTest::addRow("phone column") << "telephone" << "telephone" << 1;
        QTest::addRow("all columns") << "all" << "search" << 1;
        QTest::addRow("e-mail column misses a phone") << "email" << "email" << 0;
    }
    void searchSendsOneDebouncedRequest()
    {
        QFETCH(QString, column);
        QFETCH(QString, key);
        QFETCH(int, found);
        _fx.seedUser(user("Sara", "Alami", "sara@zorlen.ma", "0612345678"));
        _fx.seedUser(user("Omar", "Benali", "omar@zorlen.ma", "0522000000"));
        UserController *c = open();
        QVERIFY(c);
        QCOMPARE(c->allItems().size(), 2);
        // Changing the column sends a request of its own even with no text typed. It has to finish
        // before the requests are cleared, or it would be counted as the search.
        if (column != QLatin1String("all")) {
            c->updateSearchColumn(column);
            QVERIFY(UsersFixture::waitUntil([c] { return !c->isLoading(); }));
        }
        _fx.stub->clearRequests();
        QElapsedTimer typing;
        // Started before the first keystroke, so the time checked below covers the whole delay.
        typing.start();
        // The three texts follow each other without a return to the event loop, so no timer can
        // fire in between and only the last one, 061, may reach the server.
        for (const QString text : {QStringLiteral("0"), QStringLiteral("06"), QStringLiteral("061")})
            c->filterBySearch(text);
        QVERIFY(c->searchDebouncer()->isPending());
        QVERIFY(_fx.requestsTo(kUsers).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(_fx.requestsTo(kUsers).size(), 1, 10000);
        // Shows that the request was held back and not sent at once. A slow machine only makes
        // this time longer, so the lower bound does not fail by chance.
        QVERIFY(typing.elapsed() >= 480);
        QVERIFY(UsersFixture::waitUntil([c] { return !c->isLoading(); }));
        // Leaves room for a second request to appear; without this pause, the count of one below
        // could be taken too early.
        QVERIFY(TestWaits::letTimersDueWithin(600));
        const QList<StubRequest> sent = _fx.requestsTo(kUsers);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().queryValue(key), QStringLiteral("061"));
        QCOMPARE(sent.first().queryValue(QStringLiteral("page")), QStringLiteral("1"));
        // The page size is left to the server, so the client must not name one.
        QVERIFY(!sent.first().hasQuery(QStringLiteral("itemsPerPage")));
        QCOMPARE(c->allItems().size(), found);
        QCOMPARE(c->totalCount(), found);
    }

    // With no text, the new column must not appear in the query at all, not even with an empty
    // value. The seeded user has no cin and is still listed, which shows that nothing was
    // filtered.
    void columnChangeWithEmptyTextReloads()
    {
        _fx.seedUser(user("Sara", "Alami", "sara@zorlen.ma", "0612345678"));
        UserController *c = open();
        QVERIFY(c);
        _fx.stub->clearRequests();
        c->updateSearchColumn(QStringLiteral("cin"));
        QVERIFY(UsersFixture::waitUntil([c] { return !c->isLoading(); }));
        const QList<StubRequest> sent = _fx.requestsTo(kUsers);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().queryValue(QStringLiteral("page")), QStringLiteral("1"));
        QVERIFY(!sent.first().hasQuery(QStringLiteral("cin")));
        QCOMPARE(c->allItems().size(), 1);
    }

    void pagesFollowTheServersSize()
    {
        // 45 users make one full page of 30 and a second one of 15.
        for (int i = 0; i < 45; ++i)
            _fx.seedUser(user(QStringLiteral("P%1").arg(i), "N", QStringLiteral("u%1@zorlen.ma").arg(i), "0600000000"));
        UserController *c = open();
        QVERIFY(c);
        QCOMPARE(c->allItems().size(), 30);
        QVERIFY(c->hasMore());
        // This is the number of the next page to ask for, not of the page last received: after
        // page 1 it is already 2.
        QCOMPARE(c->currentPage(), 2);
        // Not yet at 90 % of the extent: nothing more is asked for.
        QVERIFY(!c->loadMoreIfNeeded(0, 1000, 800));
        // Taking the arguments as offset, full height and visible height, 120 + 800 = 920 lies
        // past 900, which is 90 % of 1000. The call before it reached only 0 + 800 = 800.
        QVERIFY(c->loadMoreIfNeeded(120, 1000, 800));
        // Waits for the size as well as the flag, so that the flag alone cannot end the wait
        // before the 15 remaining users are in the list.
        QVERIFY(UsersFixture::waitUntil([c] { return !c->isLoadingMore() && c->allItems().size() == 45; }));
        QVERIFY(!c->hasMore());
        _fx.stub->clearRequests();
        // Everything listed: the settings refresh's fetch without reset sends nothing.
        QCoro::waitFor(c->fetchUsers(false));
        QVERIFY(_fx.requestsTo(kUsers).isEmpty());
    }

    // Only the page shown differs between the rows; the deletion itself must succeed in all of
    // them.
    void deletionReloadsOnlyWhileTheSettingsPageShows_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("reloads");
        QTest::addRow("settings page") << int(AdminNavController::Settings) << true;
        QTest::addRow("dashboard") << int(AdminNavController::Dashboard) << false;
        QTest::addRow("finance") << int(AdminNavController::Finances) << false;
    }
    // A successful deletion raises the shared update counter and shows a toast whatever the page,
    // but the list is fetched again only when the settings page is current.
    void deletionReloadsOnlyWhileTheSettingsPageShows()
    {
        QFETCH(int, page);
        QFETCH(bool, reloads);
        AdminNavController *navigation = nav();
        // The page has to be set before the deletion, as it decides whether a reload follows.
        navigation->changeIndex(page);
        const qint64 gone = _fx.seedUser(user("Sara", "Alami", "sara@zorlen.ma", "0612345678"));
        _fx.seedUser(user("Omar", "Benali", "omar@zorlen.ma", "0522000000"));
        UserController *c = open();
        QVERIFY(c);
        _fx.stub->clearRequests();
        const int before = _fx.refresh()->userUpdates();
        QCoro::waitFor(c->deleteUser(int(gone)));
        QVERIFY(_fx.hasToast(ToastService::Kind::Success, QStringLiteral("Succès"), QStringLiteral("Utilisateur supprimé")));
        QCOMPARE(_fx.refresh()->userUpdates(), before + 1);
        QCOMPARE(_fx.requestsTo(kUsers + QStringLiteral("/%1").arg(gone), QStringLiteral("DELETE")).size(), 1);
        QVERIFY(UsersFixture::waitUntil([c] { return !c->isLoading(); }));
        // In the rows without a reload the wait above passes at once, so work already due gets its
        // turn here. A reload started by mistake would then show in the count.
        QVERIFY(TestWaits::letTimersDueWithin(0));
        QCOMPARE(_fx.requestsTo(kUsers).size(), reloads ? 1 : 0);
        // Without a reload the list is left as it was: the deleted user stays in it, so both are
        // still there. With a reload only Omar remains.
        QCOMPARE(c->allItems().size(), reloads ? 1 : 2);
    }

    // A refused deletion reports a fixed text and leaves out the server's own description, here
    // "boom", whereas a refused write appends it. The settings page is selected so that a reload
    // would be possible, which gives its absence a meaning.
    void failedDeletionShowsTheBareText()
    {
        nav()->changeIndex(AdminNavController::Settings);
        const qint64 id = _fx.seedUser(user("Sara", "Alami", "sara@zorlen.ma", "0612345678"));
        UserController *c = open();
        QVERIFY(c);
        _fx.stub->clearRequests();
        _fx.stub->addFault(StubFault::withStatus(QStringLiteral("DELETE"), QStringLiteral("/api/users/.*"), 500,
                                                 R"({"hydra:description":"boom"})"));
        const int before = _fx.refresh()->userUpdates();
        QCoro::waitFor(c->deleteUser(int(id)));
        QCOMPARE(_fx.errorMessages(), QStringList{QStringLiteral("Erreur / Échec de la suppression")});
        QCOMPARE(_fx.refresh()->userUpdates(), before);
        QVERIFY(TestWaits::letTimersDueWithin(0));
        // The one request is the DELETE itself, so no list was fetched after the failure.
        QCOMPARE(_fx.stub->requests().size(), 1);
        QCOMPARE(c->allItems().size(), 1);
    }

    void writesSendTheBodyAndCloseTheSheet_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("fails");
        QTest::addRow("create") << false << false;
        QTest::addRow("update") << true << false;
        QTest::addRow("create refused") << false << true;
        QTest::addRow("update refused") << true << true;
    }
    // Runs creation and update through the same steps, each accepted and refused. On success
    // userSaved is emitted once and the update counter rises by one; on refusal neither happens
    // and one error is shown.
    void writesSendTheBodyAndCloseTheSheet()
    {
        QFETCH(bool, editing);
        QFETCH(bool, fails);
        const qint64 id = _fx.seedUser(user("Sara", "Alami", "sara@zorlen.ma", "0612345678"));
        UserController *c = open();
        QVERIFY(c);
        if (fails)
            _fx.stub->addFault(StubFault::withStatus(editing ? QStringLiteral("PATCH") : QStringLiteral("POST"),
                                                     QStringLiteral("/api/users.*"), 422,
                                                     R"({"hydra:description":"email: déjà utilisé"})"));
        // The address and the photo are empty on purpose: the comparison with the received body
        // expects them to be sent as empty strings, not dropped.
        const QVariantMap body{{QStringLiteral("email"), QStringLiteral("new@zorlen.ma")},
                               {QStringLiteral("plainPassword"), QStringLiteral("secret1")},
                               {QStringLiteral("nom"), QStringLiteral("Idrissi")},
                               {QStringLiteral("prenom"), QStringLiteral("Nadia")},
                               {QStringLiteral("telephone"), QStringLiteral("0611111111")},
                               {QStringLiteral("cin"), QStringLiteral("AB1234")},
                               {QStringLiteral("adresse"), QString()},
                               {QStringLiteral("photo"), QString()},
                               {QStringLiteral("isActive"), true},
                               {QStringLiteral("roles"), QStringList{QStringLiteral("ROLE_ADMIN")}}};
        // The spy and the flag recorder are attached after open(), so the first load leaves no
        // trace in them.
        QSignalSpy saved(c, &UserController::userSaved);
        QList<bool> busy;
        connect(c, &UserController::isLoadingChanged, this, [&busy, c] { busy.append(c->isLoading()); });
        const int before = _fx.refresh()->userUpdates();
        if (editing)
            QCoro::waitFor(c->updateUser(int(id), body));
        else
            QCoro::waitFor(c->addUser(body));
        QCOMPARE(saved.count(), fails ? 0 : 1);
        QCOMPARE(_fx.refresh()->userUpdates(), before + (fails ? 0 : 1));
        // Only an update raises the busy flag, and always lowers it again.
        QCOMPARE(busy, editing ? (QList<bool>{true, false}) : QList<bool>());
        const QString method = editing ? QStringLiteral("PATCH") : QStringLiteral("POST");
        const QList<StubRequest> writes = _fx.requestsTo(editing ? kUsers + QStringLiteral("/%1").arg(id) : kUsers, method);
        QCOMPARE(writes.size(), 1);
        // Both sides go through JSON before they are compared. The role list is a QStringList here
        // but an array in JSON, so the raw map would differ in type from the received one.
        QCOMPARE(UsersFixture::bodyOf(writes.first()).toVariantMap(), QJsonObject::fromVariantMap(body).toVariantMap());
        if (fails) {
            QCOMPARE(_fx.errorMessages().size(), 1);
            // The text is the title, a prefix for the action and the server's description, for
            // example "Erreur / Échec de l'ajout: email: déjà utilisé".
            QCOMPARE(_fx.errorMessages().first(), QStringLiteral("Erreur / %1email: déjà utilisé")
                                                      .arg(editing ? QStringLiteral("Échec de la mise à jour: ")
                                                                   : QStringLiteral("Échec de l'ajout: ")));
            // The checks below concern a record that was stored, which a refused write does not
            // produce.
            return;
        }
        QVERIFY(_fx.hasToast(ToastService::Kind::Success, QStringLiteral("Succès"),
                             editing ? QStringLiteral("Utilisateur mis à jour") : QStringLiteral("Utilisateur ajouté")));
        // The password is kept by the server and never sent back, in the answer or in a list.
        QVERIFY(UsersFixture::waitUntil([c] { return !c->isLoading(); }));
        for (const QJsonObject &stored : _fx.stub->items(UsersFixture::tenant(), QStringLiteral("users")))
            QVERIFY(!stored.contains(QStringLiteral("plainPassword")));
        _fx.stub->clearRequests();
        QCoro::waitFor(c->fetchUsers(true));
        // An update changes the one seeded user, so the list keeps its size; a creation adds a
        // second.
        QCOMPARE(c->allItems().size(), editing ? 1 : 2);
        const QList<StubRequest> lists = _fx.requestsTo(kUsers);
        QCOMPARE(lists.size(), 1);
        for (const User &listed : c->allItems())
            QVERIFY(!listed.toJson().contains(QStringLiteral("plainPassword")));
    }

    void photoUploadsUnderItsOwnName()
    {
        UserController *c = open();
        QVERIFY(c);
        QList<double> progress;
        QStringList messages;
        // Each signal records progress and message together, so the two lists below describe the
        // same steps.
        connect(c, &UserController::uploadChanged, this, [&] {
            progress.append(c->uploadProgress());
            messages.append(c->uploadMessage());
        });
        const std::optional<QString> url = QCoro::waitFor(c->uploadImage(QByteArray("png-bytes")));
        QVERIFY(url);
        QVERIFY(url->startsWith(QStringLiteral("/uploads/")));
        // Progress takes just two steps: 0.5 while the upload runs, then back to 0.0 with an empty
        // message. It never reports 1.0, so zero means idle as well as finished.
        QCOMPARE(progress, (QList<double>{0.5, 0.0}));
        QCOMPARE(messages, (QStringList{QStringLiteral("Téléchargement de la photo..."), QString()}));
        const StubRequest sent = _fx.requestsTo(QStringLiteral("/api/upload"), QStringLiteral("POST")).first();
        QCOMPARE(sent.formParts.size(), 1);
        QCOMPARE(sent.formParts.first().name, QStringLiteral("file"));
        // The file name is made by the controller: "avatar_", 13 digits and ".jpg". The extension
        // is fixed and does not follow from the bytes passed in.
        static const QRegularExpression name(QStringLiteral("^avatar_\\d{13}\\.jpg$"));
        QVERIFY2(name.match(sent.formParts.first().fileName).hasMatch(), qPrintable(sent.formParts.first().fileName));
    }

    void failedUploadGivesNothingQuietly_data()
    {
        QTest::addColumn<bool>("noUrl");
        QTest::addRow("server error") << false;
        QTest::addRow("answer without url") << true;
    }
    // A server error and an accepted upload whose answer lacks a url must end alike: an empty
    // optional, no toast, and progress and message reset. The caller learns of the failure only
    // from the empty result.
    void failedUploadGivesNothingQuietly()
    {
        QFETCH(bool, noUrl);
        UserController *c = open();
        QVERIFY(c);
        if (noUrl)
            _fx.stub->addFault(StubFault::uploadWithoutUrl(QString()));
        else
            _fx.stub->addFault(StubFault::withStatus(QStringLiteral("POST"), QStringLiteral("/api/upload"), 500));
        const std::optional<QString> url = QCoro::waitFor(c->uploadImage(QByteArray("png-bytes")));
        QVERIFY(!url);
        QVERIFY(_fx.toasts.isEmpty());
        QCOMPARE(c->uploadProgress(), 0.0);
        QVERIFY(c->uploadMessage().isEmpty());
    }

    void uploadedPhotoReachesTheForm_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addRow("uploaded") << false;
        QTest::addRow("failed") << true;
    }
    // uploadCropped() hands its result to a JavaScript function instead of returning it, so the
    // test passes a real callback and looks at what that callback changed.
    void uploadedPhotoReachesTheForm()
    {
        QFETCH(bool, fails);
        UserController *c = open();
        QVERIFY(c);
        if (fails)
            _fx.stub->addFault(StubFault::withStatus(QStringLiteral("POST"), QStringLiteral("/api/upload"), 500));
        QJSEngine engine;
        QJSValue holder = engine.newObject();
        // The old path serves as a marker: after a failed upload it must still be there, which
        // shows that the callback did not overwrite it.
        holder.setProperty(QStringLiteral("photo"), QStringLiteral("/uploads/old.jpg"));
        // The script finds the object through the global object. The C++ value refers to the same
        // object, so an assignment made in the script can be read back below.
        engine.globalObject().setProperty(QStringLiteral("holder"), holder);
        const QJSValue callback = engine.evaluate(QStringLiteral("(function(url) { holder.photo = url; })"));
        c->uploadCropped(QByteArray("cropped"), callback);
        // Progress is also 0.0 before an upload begins. Waiting for the request first keeps the
        // next wait from passing before anything has happened.
        QVERIFY(UsersFixture::waitUntil([this] { return !_fx.requestsTo(QStringLiteral("/api/upload")).isEmpty(); }));
        QVERIFY(UsersFixture::waitUntil([c] { return c->uploadProgress() == 0.0; }));
        QVERIFY(TestWaits::letTimersDueWithin(0));
        const QString photo = holder.property(QStringLiteral("photo")).toString();
        if (fails)
            QCOMPARE(photo, QStringLiteral("/uploads/old.jpg"));
        else
            QVERIFY(photo.startsWith(QStringLiteral("/uploads/avatar_")));
    }

    // An absent field shows "-" in the list and "Non renseigné" in the details, while a field sent
    // as an empty string stays empty in both. The records start from one with only an id and an
    // e-mail, so each row depends on few fields.
    void displayTellsAbsentFromEmpty_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shown");
        const QJsonObject bare{{QStringLiteral("id"), 4}, {QStringLiteral("email"), QStringLiteral("x@zorlen.ma")}};
        QJsonObject empty = bare;
        for (const char *field : {"telephone", "cin", "adresse", "prenom", "nom"})
            empty.insert(QLatin1String(field), QString());
        QJsonObject admin = bare;
        // The admin role comes second on purpose: the role text must come from the whole list and
        // not from its first entry.
        admin.insert(QStringLiteral("roles"), QJsonArray{QStringLiteral("ROLE_USER"), QStringLiteral("ROLE_ADMIN")});
        QJsonObject staff = bare;
        staff.insert(QStringLiteral("roles"), QJsonArray{QStringLiteral("ROLE_USER")});
        staff.insert(QStringLiteral("isActive"), false);
        QJsonObject named = bare;
        named.insert(QStringLiteral("prenom"), QStringLiteral("sara"));
        named.insert(QStringLiteral("nom"), QStringLiteral("Alami"));
        named.insert(QStringLiteral("createdAt"), QStringLiteral("2024-03-05T14:30:00+00:00"));
        named.insert(QStringLiteral("photo"), QStringLiteral("/uploads/a.jpg"));
        QTest::addRow("absent phone") << bare << "telephone" << "-";
        QTest::addRow("absent cin") << bare << "cin" << "-";
        QTest::addRow("absent address") << bare << "adresse" << "-";
        QTest::addRow("absent creation") << bare << "createdAtText" << "-";
        QTest::addRow("absent author") << bare << "createdByText" << "-";
        QTest::addRow("absent phone in details") << bare << "telephoneDetail" << "Non renseigné";
        QTest::addRow("empty phone") << empty << "telephone" << "";
        QTest::addRow("empty address") << empty << "adresse" << "";
        QTest::addRow("empty cin in details") << empty << "cinDetail" << "";
        QTest::addRow("no id") << QJsonObject{} << "idText" << "-";
        QTest::addRow("id") << bare << "idText" << "#4";
        // A record without isActive counts as active; only an explicit false makes it inactive.
        QTest::addRow("active when not sent") << bare << "statusText" << "Actif";
        QTest::addRow("inactive") << staff << "statusText" << "Inactif";
        QTest::addRow("admin among roles") << admin << "roleText" << "Admin";
        QTest::addRow("staff") << staff << "roleText" << "Staff";
        QTest::addRow("no roles is staff") << bare << "roleText" << "Staff";
        QTest::addRow("no name shows ?") << bare << "initial" << "?";
        QTest::addRow("initial in capitals") << named << "initial" << "S";
        // With neither first nor last name, the question falls back to the e-mail address, so it
        // still says who will be deleted.
        QTest::addRow("delete names by e-mail") << bare << "deleteText"
                                                << "Voulez-vous vraiment supprimer l'utilisateur x@zorlen.ma ?\nCette action est irréversible.";
        QTest::addRow("delete names by full name") << named << "deleteText"
                                                   << "Voulez-vous vraiment supprimer l'utilisateur sara Alami ?\nCette action est irréversible.";
        // 2024-03-05T14:30:00+00:00 is shown day first, with the hour as it was sent and without
        // seconds.
        QTest::addRow("creation date") << named << "createdAtText" << "05/03/2024 14:30";
        QTest::addRow("no photo") << bare << "photoUrl" << "";
    }
    void displayTellsAbsentFromEmpty()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, key);
        QFETCH(QString, shown);
        // display() is static and works on the record alone, so no controller is opened and no
        // list is loaded.
        const QVariantMap display = UserController::display(User::fromJson(record));
        QCOMPARE(display.value(key).toString(), shown);
    }

    // A path stored by the server gets the server's base address in front of it, while a full
    // address passes through unchanged.
    void storedPhotoPathIsCompletedWithTheServer()
    {
        const User photo = User::fromJson({{QStringLiteral("photo"), QStringLiteral("/uploads/a.jpg")}});
        const QString url = UserController::display(photo).value(QStringLiteral("photoUrl")).toString();
        QCOMPARE(url, _fx.stub->baseUrl().toString() + QStringLiteral("/uploads/a.jpg"));
        const User absolute = User::fromJson({{QStringLiteral("photo"), QStringLiteral("https://cdn.example.com/p.jpg")}});
        QCOMPARE(UserController::display(absolute).value(QStringLiteral("photoUrl")).toString(),
                 QStringLiteral("https://cdn.example.com/p.jpg"));
    }

    void releasedControllerIgnoresLateAnswers()
    {
        _fx.seedUser(user("Sara", "Alami", "sara@zorlen.ma", "0612345678"));
        // Holds back the list answer so that the controller can be released while its request is
        // still under way.
        _fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), kUsers, 400));
        Registry &registry = Registry::instance();
        registry.lazyPut<UserController>([] { return std::make_unique<UserController>(); });
        // open() cannot be used here, as it would wait for the very answer that has to come late.
        // The QPointer turns null when the object is destroyed, so it can be tested after the
        // release.
        QPointer<UserController> c = registry.find<UserController>();
        QVERIFY(c->isLoading());
        QSignalSpy rows(c->displayedItems(), &QAbstractItemModel::rowsInserted);
        // Listens to the client of the fixture, not to the controller, so the arrival of the
        // answer is still noticed once the controller has been removed.
        QSignalSpy answers(_fx.api()->httpClient(), &QNetworkAccessManager::finished);
        QVERIFY(registry.remove<UserController>());
        QVERIFY(!registry.isRegistered<UserController>());
        // The delayed answer arrives after the release.
        QTRY_VERIFY_WITH_TIMEOUT(answers.count() >= 1, 30000);
        QVERIFY(TestWaits::letTimersDueWithin(0));
        // Carries out any pending deleteLater() now, so that the check below sees the final state
        // of the pointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Two outcomes are accepted: the controller is gone, or it still exists but the late
        // answer added no rows to its list.
        QVERIFY(c.isNull() || rows.isEmpty());
        QVERIFY(_fx.toasts.isEmpty());
    }
};

// Provides main() with the application object whose event loop the timers and network answers
// need. The moc output is included below because the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_MAIN(TestUserController)
#include "tst_user_controller.moc"
