/*
 * Exercises the clients' controller without a window frame against the local API stub, checking
 * both the state it exposes and the requests that the stub logged. The fixture is started before
 * each test and stopped after it, once the controller has been taken out of the registry. Tests
 * seed their records first and call clients() afterwards, because that call waits for the first
 * page. The second test class starts an app of its own from the demo data, since it needs two
 * agencies and real logins. main() runs both classes in one process and joins their results.
 */
#include "clients_fixture.h"

#include "controllers/client/client_controller_source.h"
#include "controllers/client/client_format.h"
#include "core/utils/debouncer.h"
#include "core/settings_service.h"
#include "data/models/client.h"
#include "data/repositories/auth_service.h"
#include "services/upload_service.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>

// Refers to the plugin of a statically linked QML module; without a reference the linker may drop
// it and the module's types would be missing at run time.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {
const QString kClients = QStringLiteral("/api/clients");
const QString kDocuments = QStringLiteral("/api/client_documents");

/// Catches the addresses handed to the system opener.
class Opened : public QObject
{
    Q_OBJECT
public:
    // In order of arrival; an empty list is how a test shows that nothing reached the opener.
    QList<QUrl> urls;
public slots:
    // Has to stay a slot taking one QUrl: setUrlHandler looks it up by the text "open" at run
    // time, so a rename here would still compile.
    void open(const QUrl &url) { urls.append(url); }
};

// Names in the order of the loaded list, so comparing the result with a QStringList checks the
// order too. The list is read afresh on each call, which lets QTRY_COMPARE poll it.
QStringList names(const ClientController *controller)
{
    QStringList out;
    for (const Client &client : controller->allItems())
        out << client.nom();
    return out;
}
} // namespace

// Qt Test runs init() and cleanup() around each test function and around each row of its data
// table, so a table of five rows starts the app five times. The test object itself, with its two
// members, lives through the whole run.
class TestClientsController : public QObject
{
    Q_OBJECT

private:
    ClientsFixture fx;
    // Outlives the single tests, so a picked file is still there while its upload runs; removed
    // with its contents when the test object goes.
    QTemporaryDir dir;

    // Writes a few bytes under a PDF heading and returns the full path. WriteOnly truncates, so a
    // name used twice gives the same small file again.
    QString file(const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write("%PDF-1.4 test");
        return path;
    }

private slots:
    // When a check in init() fails, Qt Test does not run the test function, so the tests can count
    // on a started app.
    void init() { QVERIFY(fx.start()); }
    void cleanup()
    {
        // The controller goes before the app stops, and the next test's resolve() cannot hand out
        // this test's list. It may already be gone, as after belongsToTheAdministratorLayout().
        Registry::instance().remove<ClientController>();
        fx.stop();
    }

    // A type chip brings the column back to "all": the text is then searched in every column,
    // with the type sent along; the stub answers only the matching clients.
    void typeChipAfterColumnSearch()
    {
        // All three hold "0017" somewhere: in the ICE, in the name and as the CIN. The ICE column
        // alone singles out the first; once every column is searched, it is the type that keeps
        // the company out.
        fx.seedClient(QStringLiteral("Atlas SARL"), {{"typeClient", "Entreprise"}, {"ICE", "0017001"}});
        fx.seedClient(QStringLiteral("Sara 0017"), {{"CIN", "BK1"}});
        fx.seedClient(QStringLiteral("Omar"), {{"CIN", "0017"}});
        ClientController *clients = fx.clients();
        QVERIFY(clients);
        // Zero starts the search on a coming pass of the event loop instead of after a typing
        // pause; the QTRY below runs that loop.
        clients->searchDebouncer()->setInterval(0);
        clients->updateSearchColumn(QStringLiteral("ICE"));
        clients->filterBySearch(QStringLiteral("0017"));
        QTRY_COMPARE(names(clients), QStringList{QStringLiteral("Atlas SARL")});
        // The first page's own request may reach the log late on a busy machine: look for the search's.
        const QList<StubRequest> searched = fx.requestsTo(kClients);
        QVERIFY(std::any_of(searched.cbegin(), searched.cend(), [](const StubRequest &r) {
            return r.queryValue(QStringLiteral("ICE")) == QLatin1String("0017");
        }));

        clients->filterByType(QStringLiteral("Particulier"));
        // Column and text are compared without waiting: both must be settled when filterByType
        // returns, and only the list depends on an answer.
        QCOMPARE(clients->searchColumn(), QStringLiteral("all"));
        QCOMPARE(clients->searchQuery(), QStringLiteral("0017"));
        QTRY_COMPARE(names(clients), (QStringList{QStringLiteral("Sara 0017"), QStringLiteral("Omar")}));
        const QList<StubRequest> typed = fx.requestsTo(kClients);
        // Goes through the log backwards to get the latest request that carries the type; crend()
        // means that there is none, which is checked before `last` is used.
        const auto last = std::find_if(typed.crbegin(), typed.crend(), [](const StubRequest &r) {
            return r.queryValue(QStringLiteral("typeClient")) == QLatin1String("Particulier");
        });
        QVERIFY(last != typed.crend());
        QCOMPARE(last->queryValue(QStringLiteral("search")), QStringLiteral("0017"));
        QVERIFY(!last->hasQuery(QStringLiteral("ICE")));
        // The person's four columns now.
        QCOMPARE(ClientFormat::searchColumns(clients->typeFilter()).size(), 4);
    }

    // Clients carry their rental count, what they paid and owe, their documents and author.
    void stubFigures()
    {
        const qint64 id = fx.seedClient(QStringLiteral("Nadia"));
        const qint64 rental = fx.seedRental(id, QStringLiteral("Actif"), {{"montantTotal", 900}});
        // The payment names the rental and not the client, so what was paid reaches the client
        // through its rentals. The amount is stored as text and must come out as the number 400.
        fx.seed(QStringLiteral("paiements"), {{"location", QStringLiteral("/api/locations/%1").arg(rental)}, {"montant", "400.00"}});
        fx.seedDocument(id, QStringLiteral("CIN"));
        ClientController *clients = fx.clients();
        QVERIFY(clients);
        const std::optional<Client> client = clients->findClient(static_cast<int>(id));
        QVERIFY(client);
        QCOMPARE(client->rentalCount(), 1);
        QCOMPARE(client->totalPaid(), 400.0);
        // 900 for the rental less the 400 paid leaves 500.
        QCOMPARE(client->totalDebt(), 500.0);
        QCOMPARE(client->documents().size(), 1);
    }

    // The page's client by id: a loaded one is replaced in place; one beyond the loaded page is
    // handed over but never appended; an unknown id gives none.
    void refreshClientById()
    {
        // 32 clients in all for a page of 30: seeded first, this one is on the page, while the one
        // seeded last is not.
        const qint64 listed = fx.seedClient(QStringLiteral("Listed"));
        fx.seedFillers(30);
        const qint64 beyond = fx.seedClient(QStringLiteral("Beyond"));
        ClientController *clients = fx.clients();
        QVERIFY(clients);
        QCOMPARE(clients->allItems().size(), 30);
        QVERIFY(!clients->findClient(static_cast<int>(beyond)));
        // Made once the first page is in, so it counts only the refreshes asked for below.
        QSignalSpy refreshed(clients, &ClientController::clientRefreshed);

        // Seeding the altered copy changes the stub's record without the controller hearing of it;
        // the new name can only come from refreshClient's own request.
        QJsonObject changed = *fx.stub->item(fx.tenant(), QStringLiteral("clients"), listed);
        changed.insert(QStringLiteral("nom"), QStringLiteral("Listed bis"));
        fx.stub->seed(fx.tenant(), QStringLiteral("clients"), changed);
        // waitFor runs an event loop until the coroutine has ended, so the lines after it can
        // check its effects without a QTRY.
        std::optional<Client> fresh = QCoro::waitFor(clients->refreshClient(static_cast<int>(listed)));
        QVERIFY(fresh);
        QCOMPARE(clients->allItems().size(), 30);
        QCOMPARE(clients->findClient(static_cast<int>(listed))->nom(), QStringLiteral("Listed bis"));

        fresh = QCoro::waitFor(clients->refreshClient(static_cast<int>(beyond)));
        QVERIFY(fresh);
        QCOMPARE(fresh->nom(), QStringLiteral("Beyond"));
        QCOMPARE(clients->allItems().size(), 30);
        QVERIFY(!clients->findClient(static_cast<int>(beyond)));
        // One signal for each client found, loaded or not; its first argument is the id.
        QCOMPARE(refreshed.size(), 2);
        QCOMPARE(refreshed.constLast().at(0).toInt(), static_cast<int>(beyond));

        // No client has this id: the request does go out, but the result is empty and the signal
        // count must stay at 2.
        QVERIFY(!QCoro::waitFor(clients->refreshClient(9999)));
        QCOMPARE(refreshed.size(), 2);
        QCOMPARE(fx.requestsTo(kClients + QStringLiteral("/9999")).size(), 1);
    }

    // An edit sends the stored licence text back unless a date was picked.
    void datePermisOnEdit_data()
    {
        // A null `stored` leaves the field out of the seeded record, an invalid `picked` means
        // that no date was chosen, and `sent` is the value expected in the PATCH.
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QDate>("picked");
        QTest::addColumn<QJsonValue>("sent");
        // This text is no ISO date; a form that sent back only what it could parse as one would
        // lose it.
        QTest::newRow("not a date, kept") << QJsonValue(QStringLiteral("12/05/2020")) << QDate() << QJsonValue(QStringLiteral("12/05/2020"));
        QTest::newRow("iso date") << QJsonValue(QStringLiteral("2012-05-14")) << QDate() << QJsonValue(QStringLiteral("2012-05-14"));
        // The controller gets a date and time, the start of 4 March 2021, but the date alone must
        // go out.
        QTest::newRow("picked wins") << QJsonValue(QStringLiteral("12/05/2020")) << QDate(2021, 3, 4) << QJsonValue(QStringLiteral("2021-03-04"));
        QTest::newRow("none") << QJsonValue(QJsonValue::Null) << QDate() << QJsonValue(QJsonValue::Null);
    }
    void datePermisOnEdit()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QDate, picked);
        QFETCH(QJsonValue, sent);
        QJsonObject extra;
        if (!stored.isNull())
            extra.insert(QStringLiteral("datePermis"), stored);
        const qint64 id = fx.seedClient(QStringLiteral("Nadia"), extra);
        ClientController *clients = fx.clients();
        QVERIFY(clients);
        Navigator::instance().offAllNamed(QStringLiteral("/employee-home"));
        clients->openEditForm(QVariant::fromValue(*clients->findClient(static_cast<int>(id))));
        if (picked.isValid())
            clients->setSelectedDatePermis(picked.startOfDay());
        QCoro::waitFor(clients->saveClient());
        const QList<StubRequest> patches = fx.requestsTo(kClients + QStringLiteral("/%1").arg(id), QStringLiteral("PATCH"));
        QCOMPARE(patches.size(), 1);
        // Null must be sent expressly in the "none" row: a missing key reads as Undefined, which
        // is not equal to Null.
        QCOMPARE(ClientsFixture::bodyOf(patches.constFirst()).value(QStringLiteral("datePermis")), sent);
        if (!sent.isNull())
            QCOMPARE(fx.stub->item(fx.tenant(), QStringLiteral("clients"), id)->value(QStringLiteral("datePermis")), sent);
    }

    // Opening a document goes through the shared opener: a stored path completed on the
    // server, another scheme refused with the link in the message.
    void downloadAsset_data()
    {
        // BASE is replaced in the test itself, because Qt Test calls this function before init(),
        // when the row's stub is not running yet. An empty `opened` means that the link must be
        // refused.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened");
        QTest::newRow("stored path") << QStringLiteral("/uploads/cin.pdf") << QStringLiteral("BASE/uploads/cin.pdf");
        QTest::newRow("path without slash") << QStringLiteral("uploads/cin.pdf") << QStringLiteral("BASE/uploads/cin.pdf");
        QTest::newRow("web address") << QStringLiteral("https://files.example.com/a.pdf") << QStringLiteral("https://files.example.com/a.pdf");
        QTest::newRow("file scheme") << QStringLiteral("file:///x") << QString();
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << QString();
    }
    void downloadAsset()
    {
        QFETCH(QString, link);
        QFETCH(QString, opened);
        ClientController *clients = fx.clients();
        QVERIFY(clients);
        Opened catcher;
        // All four schemes are caught, the refused ones too: a link that got through would land in
        // `catcher` and make the empty list below fail, rather than start a program.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("javascript"), &catcher, "open");
        const bool done = clients->downloadAsset(link);
        // The handlers are global and `catcher` is local. They are taken off before the checks,
        // since a failing QVERIFY leaves the function at once.
        for (const char *scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        if (opened.isEmpty()) {
            QVERIFY(!done);
            QVERIFY(catcher.urls.isEmpty());
            QVERIFY(fx.hasToast(ToastService::Kind::Error, QStringLiteral("Erreur"), QStringLiteral("Impossible d'ouvrir le lien: ") + link));
        } else {
            QVERIFY(done);
            const QString base = fx.stub->baseUrl().toString();
            // replace() works in place, hence the copy; a web address has no BASE in it and is
            // compared as it stands.
            QCOMPARE(catcher.urls, QList<QUrl>{QUrl(QString(opened).replace(QStringLiteral("BASE"), base))});
        }
    }

    // A document added to a client that the list's search hides still reaches its page.
    void documentOnHiddenClientRefreshedById()
    {
        // The first page holds all four clients; the search for "Filler" then leaves three, so the
        // upload concerns a client that the list no longer has.
        fx.seedFillers(3);
        const qint64 hidden = fx.seedClient(QStringLiteral("Zineb"));
        ClientController *clients = fx.clients();
        QVERIFY(clients);
        clients->searchDebouncer()->setInterval(0);
        clients->filterBySearch(QStringLiteral("Filler"));
        QTRY_COMPARE(clients->allItems().size(), 3);
        QSignalSpy refreshed(clients, &ClientController::clientRefreshed);
        const QVariantList files{QVariant::fromValue(PickedFile::fromPath(file(QStringLiteral("cin.pdf"))))};
        QCoro::waitFor(clients->uploadClientDocument(static_cast<int>(hidden), files, QStringLiteral("CIN"), {}, QString()));
        QCOMPARE(refreshed.size(), 1);
        // The signal's second argument is the client itself in a QVariant, so a listener gets its
        // data even when findClient has nothing to give.
        const std::optional<Client> client = Client::fromVariant(refreshed.constFirst().at(1));
        QVERIFY(client);
        QCOMPARE(client->documents().size(), 1);
        QCOMPARE(client->documents().constFirst().typeDocument(), QStringLiteral("CIN"));
        // The refresh must not slip the client into the search's results.
        QVERIFY(!clients->findClient(static_cast<int>(hidden)));
        QVERIFY(fx.hasToast(ToastService::Kind::Success, QStringLiteral("Succès"), QStringLiteral("1 document(s) enregistré(s) ✅")));
    }

    // A change: the replacement is uploaded first, then the document patched with its address;
    // a type outside the six goes back unchanged; the client is refreshed by id afterwards.
    void changeWithReplacement()
    {
        const qint64 id = fx.seedClient(QStringLiteral("Nadia"));
        const qint64 doc = fx.seedDocument(id, QStringLiteral("Passeport"), {{"notes", "Ancien"}});
        ClientController *clients = fx.clients();
        QVERIFY(clients);
        QSignalSpy refreshed(clients, &ClientController::clientRefreshed);
        const QVariant replacement = QVariant::fromValue(PickedFile::fromPath(file(QStringLiteral("nouveau.pdf"))));
        QCoro::waitFor(clients->updateClientDocument(static_cast<int>(doc), QStringLiteral("Passeport"), {},
                                                     QStringLiteral("Ancien"), replacement, static_cast<int>(id)));
        const QList<StubRequest> uploads = fx.requestsTo(QStringLiteral("/api/upload"), QStringLiteral("POST"));
        const QList<StubRequest> patches = fx.requestsTo(kDocuments + QStringLiteral("/%1").arg(doc), QStringLiteral("PATCH"));
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(patches.size(), 1);
        const QJsonObject body = ClientsFixture::bodyOf(patches.constFirst());
        QCOMPARE(body.value(QStringLiteral("typeDocument")).toString(), QStringLiteral("Passeport"));
        // The document was seeded with /uploads/passeport.pdf, so a path with "nouveau" can only
        // be the address that the upload answered. The PATCH therefore has to wait for the upload.
        QVERIFY(body.value(QStringLiteral("filePath")).toString().contains(QStringLiteral("nouveau")));
        // No expiry was given, and that goes out as an explicit null; a key left out would fail
        // here.
        QCOMPARE(body.value(QStringLiteral("dateExpiration")), QJsonValue(QJsonValue::Null));
        QCOMPARE(refreshed.size(), 1);
        // A failed change writes nothing and refreshes nothing.
        QCoro::waitFor(clients->updateClientDocument(9999, QStringLiteral("CIN"), {}, QString(), {}, static_cast<int>(id)));
        QCOMPARE(refreshed.size(), 1);
        QVERIFY(fx.errorMessages().constLast().startsWith(QStringLiteral("Erreur / Échec de la mise à jour: ")));
    }

    // A deletion's reload that fails still leaves the page's client refreshed by id.
    void deletedDocumentRefreshesDespiteFailedReload()
    {
        const qint64 id = fx.seedClient(QStringLiteral("Nadia"));
        const qint64 doc = fx.seedDocument(id, QStringLiteral("CIN"));
        ClientController *clients = fx.clients();
        QVERIFY(clients);
        QSignalSpy refreshed(clients, &ClientController::clientRefreshed);
        // Added after the first page has loaded, so it strikes the reload. The request for the
        // single client, under /api/clients/<id>, still has to get through.
        fx.stub->addFault(StubFault::withStatus(QStringLiteral("GET"), QStringLiteral("/api/clients"), 500));
        QCoro::waitFor(clients->deleteClientDocument(static_cast<int>(doc), static_cast<int>(id)));
        QCOMPARE(refreshed.size(), 1);
        // The client was loaded with one document, so an empty list shows that it was read again
        // after the deletion.
        QVERIFY(Client::fromVariant(refreshed.constFirst().at(1))->documents().isEmpty());
    }

    // A client with rentals is refused before any request; one without may be confirmed.
    void deletionRule_data()
    {
        QTest::addColumn<int>("rentals");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("none") << 0 << true;
        QTest::newRow("one") << 1 << false;
        QTest::newRow("many") << 4 << false;
    }
    void deletionRule()
    {
        QFETCH(int, rentals);
        QFETCH(bool, allowed);
        // The count is seeded on the client itself, with no rental records behind it.
        const qint64 id = fx.seedClient(QStringLiteral("Nadia"), {{"rentalCount", rentals}});
        ClientController *clients = fx.clients();
        QVERIFY(clients);
        QCOMPARE(clients->mayDelete(QVariant::fromValue(*clients->findClient(static_cast<int>(id)))), allowed);
        // One comparison serves both outcomes: the toast must be there on a refusal and absent
        // otherwise.
        QCOMPARE(fx.hasToast(ToastService::Kind::Error, QStringLiteral("Action Impossible"),
                             QStringLiteral("Impossible de supprimer un client ayant des contrats de location.")),
                 !allowed);
        // mayDelete only gives an answer: even an allowed client must not be deleted by asking.
        QVERIFY(fx.requestsTo(kClients + QStringLiteral("/%1").arg(id), QStringLiteral("DELETE")).isEmpty());
    }

    // Made for the administrator layout and released with it; a view's source finds a new one
    // when the wizard removes it, never keeping the dead one.
    void belongsToTheAdministratorLayout()
    {
        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")));
        ClientControllerSource source;
        // A QPointer turns null when its object is destroyed, so it tells real destruction from a
        // mere removal from the registry. The registration must end at once, while the object is
        // given time to go.
        QPointer<ClientController> first = source.controller();
        QVERIFY(first);
        QSignalSpy changed(&source, &ClientControllerSource::controllerChanged);
        Registry::instance().remove<ClientController>();
        QVERIFY(!Registry::instance().isRegistered<ClientController>());
        QTRY_VERIFY(!first);
        // Told at once that it went, then given a new one.
        QTRY_VERIFY(changed.size() >= 2);
        QPointer<ClientController> second = source.controller();
        QVERIFY(second);
        QVERIFY(Registry::instance().isRegistered<ClientController>());

        // Leaving the administrator layout must release the controller with no call to remove().
        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/login")));
        QTRY_VERIFY(!second);
        QVERIFY(!Registry::instance().isRegistered<ClientController>());
        // Lets queued events run, so a source about to fetch yet another controller would have
        // done so before the check for null.
        QTest::qWait(0);
        QCOMPARE(source.controller(), nullptr);
    }
};

/// The demo data's second agency sees only its own clients, after the first agency's session.
class TestClientsAgencies : public QObject
{
    Q_OBJECT
private slots:
    // Both sessions share one process and one stub, so a list left over from the first would show
    // up as extra names in the second.
    void secondAgencySeesOnlyItsClients()
    {
        auto stub = std::make_unique<ApiStub>();
        installBusinessRoutes(*stub);
        QString error;
        QVERIFY2(stub->loadDataFile(QStringLiteral(ZORLEN_SOURCE_DIR "/tests/support/api_stub/demo_data.json"), &error),
                 qPrintable(error));
        StubbedApp fx;
        // The stub gets its routes and data before it is moved into the app; from here on `stub`
        // is empty and fx.stub is the one to use.
        QVERIFY(fx.startWith(std::move(stub)));
        const QString port = QString::number(fx.stub->port());
        // The agency's code goes into the settings before the login: address and port stay the
        // same, and the code tells the two agencies apart.
        const auto signIn = [&](const char *code, const char *user, const char *password) {
            QCoro::waitFor(fx.settings()->updateSettings(QStringLiteral("127.0.0.1"), port, QStringLiteral("http"),
                                                         QString::fromLatin1(code)));
            return QCoro::waitFor(fx.auth()->login(QString::fromLatin1(user), QString::fromLatin1(password))).success();
        };
        const auto loadedNames = [] {
            ClientController *clients = ClientController::resolve();
            StubbedApp::waitUntil([clients] { return !clients->displayedItems()->isFetching(); }, 30000);
            return names(clients);
        };
        QVERIFY(signIn("ZORLEN01", "admin", "admin123"));
        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")));
        // Shows that the first session really loaded its own clients, without which the second
        // half would prove little.
        QVERIFY(loadedNames().contains(QStringLiteral("Youssef El Amrani")));

        // The way through the login route releases the first agency's controller before the code
        // changes.
        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/login")));
        QVERIFY(signIn("ZORLEN02", "admin2", "admin456"));
        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")));
        QStringList second = loadedNames();
        // Sorted because only the content matters. The comparison is with the whole list, so a
        // single foreign name fails it.
        second.sort();
        QCOMPARE(second, (QStringList{QStringLiteral("Détroit Tours SARL"), QStringLiteral("Karim Ouazzani"),
                                      QStringLiteral("Leila Amrani")}));
        Navigator::instance().reset();
        fx.stop();
    }
};

// QTEST_MAIN takes one class, hence this main. The application comes first because the test
// objects hold Qt members. With | both runs take place whatever the first returns, and the exit
// code is non-zero if either failed.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestClientsController controller;
    TestClientsAgencies agencies;
    return QTest::qExec(&controller, argc, argv) | QTest::qExec(&agencies, argc, argv);
}

#include "tst_clients_controller.moc"
