/*
 * Drives the client form and its controller against a stub HTTP server and checks what is sent,
 * which toasts appear and which page is shown. Before a test body runs, init opens the form on top
 * of the home page and waits for its first list load, so the body starts with one GET on the
 * clients path and nothing loading. The tests then set fields, save, filter or upload, and read
 * the outcome back from the fixture's recorded requests and toasts and from the Navigator.
 */
#include "controllers/employee/employee_main_controller.h"
#include "wizard_fixture.h"

#include "core/utils/debouncer.h"
#include "services/asset_opener.h"
#include "services/upload_service.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// This reference keeps a statically linked QML plugin in the test binary; without it the linker
// may drop the plugin and its types.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {
const QString kClients = QStringLiteral("/api/clients");

// Parsed body of the newest request. With no request, or a body that is not a JSON object, the
// result is an empty object, so a test fails on a missing key and not on constLast of an empty
// list.
QJsonObject lastBody(const QList<StubRequest> &requests)
{
    return requests.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(requests.constLast().body).object();
}
} // namespace

class TestClientController : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(fx.start());
        Navigator::instance().offAllNamed(QStringLiteral("/employee-home"));
        // The home below loads its lists first: its requests come before this page's.
        if (auto *home = Registry::instance().findIfBuilt<EmployeeMainController>())
            QTest::qWaitFor([home] { return home->runningRefreshes() == 0; });
        Navigator::instance().pushNamed(QStringLiteral("/client-form"));
        // Looked up right after the push with no wait, so the push has to build the controller
        // synchronously.
        clients = Registry::instance().findIfBuilt<ClientController>();
        // A failed check in init makes Qt Test skip the test body, so the bodies use the pointer
        // without a null check.
        QVERIFY(clients);
        // Its start asks for the first page, as every start does.
        QTRY_COMPARE(fx.requestsTo(kClients, QStringLiteral("GET")).size(), 1);
        QTRY_VERIFY(!clients->isLoading());
    }

    void cleanup() { fx.stop(); }

    // A row lists just the keys it is about. The rating is typed text but leaves as a number:
    // "4,5" becomes 4.5, and an empty field becomes 5.
    void saveBodies_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QJsonObject>("expected");
        QTest::newRow("person") << QStringLiteral("Particulier") << QStringLiteral("4,5")
                                << QJsonObject{{QStringLiteral("typeClient"), QStringLiteral("Particulier")},
                                               {QStringLiteral("CIN"), QStringLiteral("AB12")},
                                               {QStringLiteral("datePermis"), QStringLiteral("2019-03-05")},
                                               {QStringLiteral("ICE"), QString()},
                                               {QStringLiteral("noteClient"), 4.5}};
        // saveBodies sets the CIN before the type, and the switch to Entreprise leaves it in the
        // body. ICE goes as an empty string, not as a missing key.
        QTest::newRow("company keeps earlier CIN") << QStringLiteral("Entreprise") << QStringLiteral("7")
                                                   << QJsonObject{{QStringLiteral("typeClient"), QStringLiteral("Entreprise")},
                                                                  {QStringLiteral("CIN"), QStringLiteral("AB12")},
                                                                  {QStringLiteral("ICE"), QString()},
                                                                  {QStringLiteral("noteClient"), 7}};
        QTest::newRow("empty rating") << QStringLiteral("Particulier") << QString()
                                      << QJsonObject{{QStringLiteral("noteClient"), 5}};
    }

    void saveBodies()
    {
        QFETCH(QString, type);
        QFETCH(QString, rating);
        QFETCH(QJsonObject, expected);
        clients->setNom(QStringLiteral(" Nadia "));
        clients->setCin(QStringLiteral("AB12"));
        clients->setSelectedDatePermis(QDateTime(QDate(2019, 3, 5), QTime(0, 0)));
        clients->setSelectedType(type);
        clients->setNoteClient(rating);
        clients->setBlacklisted(true);
        clients->save();
        // save() gives the test nothing to await, so the POST is polled for.
        QTRY_COMPARE(fx.requestsTo(kClients, QStringLiteral("POST")).size(), 1);
        const QJsonObject body = lastBody(fx.requestsTo(kClients, QStringLiteral("POST")));
        // The count catches an extra or a dropped key that no row lists. The name checked next
        // keeps its outer spaces: it is sent as typed.
        QCOMPARE(body.size(), 14);
        QCOMPARE(body.value(QStringLiteral("nom")).toString(), QStringLiteral(" Nadia "));
        QCOMPARE(body.value(QStringLiteral("estBlackliste")).toBool(), true);
        QCOMPARE(body.value(QStringLiteral("raisonBlacklist")).toString(), QString());
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(body.value(it.key()), it.value());
        // The created client closes the page with the server's object.
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"));
        QVERIFY(fx.hasToast(ToastService::Kind::Success, QStringLiteral("Succès"), QStringLiteral("Client ajouté ✅")));
    }

    void refusedSaves_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("messagePart");
        // The rating is valid here, so the missing name alone causes the refusal.
        QTest::newRow("no name") << QString() << QStringLiteral("5.0") << QStringLiteral("Erreur")
                                 << QStringLiteral("Le nom est obligatoire");
        QTest::newRow("rating abc") << QStringLiteral("Omar") << QStringLiteral("abc")
                                    << QString::fromLatin1(FormController::InvalidNumberTitle)
                                    << QStringLiteral("Note Client (0.0 - 5.0)");
    }

    void refusedSaves()
    {
        QFETCH(QString, name);
        QFETCH(QString, rating);
        QFETCH(QString, title);
        QFETCH(QString, messagePart);
        clients->setNom(name);
        clients->setNoteClient(rating);
        // Awaiting the task means the whole save has run before the checks below look for the
        // absence of a POST. Through save() they could pass simply by running too early.
        QCoro::waitFor(clients->saveClient());
        QCOMPARE(fx.toasts.size(), 1);
        QCOMPARE(fx.toasts.constFirst().title, title);
        QVERIFY2(fx.toasts.constFirst().message.contains(messagePart), qPrintable(fx.toasts.constFirst().message));
        QVERIFY(fx.requestsTo(kClients, QStringLiteral("POST")).isEmpty());
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/client-form"));
        // A refusal leaves the typed text in the field, even "abc".
        QCOMPARE(clients->noteClient(), rating);
    }

    void updateClosesWithoutResult()
    {
        const qint64 id = fx.seedClient(QStringLiteral("Hamza"), {{QStringLiteral("noteClient"), 4.5},
                                                                  {QStringLiteral("datePermis"), QStringLiteral("2018-01-02")}});
        // The form is filled from the object as the stub stores it: the number 4.5 has to show as
        // text, and 2018-01-02 with the day first, as 02/01/2018.
        clients->editClient(QVariant::fromValue(Client::fromJson(*fx.stub->item(fx.tenant(), QStringLiteral("clients"), id))));
        QCOMPARE(clients->noteClient(), QStringLiteral("4.5"));
        QCOMPARE(clients->datePermisText(), QStringLiteral("02/01/2018"));
        clients->setTelephone(QStringLiteral("0611"));
        clients->save();
        // A save while editing goes as a PATCH to the client's own path, not as a POST to the
        // list.
        QTRY_COMPARE(fx.requestsTo(kClients + QStringLiteral("/%1").arg(id), QStringLiteral("PATCH")).size(), 1);
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"));
        QVERIFY(fx.hasToast(ToastService::Kind::Success, QStringLiteral("Succès"), QStringLiteral("Client mis à jour ✅")));
    }

    void listQuery()
    {
        clients->updateSearchColumn(QStringLiteral("ICE"));
        clients->searchDebouncer()->setInterval(10);
        clients->filterBySearch(QStringLiteral(" 123"));
        // With a column chosen, its name is the query key. constLast has an entry to return
        // because init has already seen one request.
        QTRY_VERIFY(fx.requestsTo(kClients).constLast().hasQuery(QStringLiteral("ICE")));
        QTRY_VERIFY(!clients->isLoading());
        clients->filterByType(QStringLiteral("Entreprise"));
        // The type filter puts the column back to "all" at once. The search text stays, so " 123"
        // moves from the ICE key to "search", leading space included.
        QCOMPARE(clients->searchColumn(), QStringLiteral("all"));
        QTRY_VERIFY(fx.requestsTo(kClients).constLast().hasQuery(QStringLiteral("typeClient")));
        const StubRequest last = fx.requestsTo(kClients).constLast();
        QCOMPARE(last.queryValue(QStringLiteral("search")), QStringLiteral(" 123"));
        QCOMPARE(last.queryValue(QStringLiteral("typeClient")), QStringLiteral("Entreprise"));
        QVERIFY(!last.hasQuery(QStringLiteral("itemsPerPage")));
    }

    void documentsSecondFailing()
    {
        const qint64 id = fx.seedClient(QStringLiteral("Rachid"));
        QTemporaryDir dir;
        QVariantList files;
        for (const QString &name : {QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), QStringLiteral("c.pdf")}) {
            const QString path = dir.filePath(name);
            // b.pdf gets a path but no file, so its upload fails. It stands between two good files
            // to show that c.pdf is still sent after the failure.
            if (name != QLatin1String("b.pdf")) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("%PDF-1.4");
            }
            files.append(path);
        }
        QCoro::waitFor(clients->uploadClientDocument(int(id), files, QStringLiteral("CIN"), QDateTime(), QString()));
        // Two of three are stored with one error, and the success toast counts the stored
        // documents, not the chosen ones.
        QCOMPARE(fx.stub->items(fx.tenant(), QStringLiteral("client_documents")).size(), 2);
        QCOMPARE(fx.errorMessages().size(), 1);
        QVERIFY(fx.errorMessages().constFirst().startsWith(QStringLiteral("Erreur / Upload failed: ")));
        QVERIFY(fx.hasToast(ToastService::Kind::Success, QStringLiteral("Succès"), QStringLiteral("2 document(s) enregistré(s) ✅")));
        QCOMPARE(clients->uploadProgress(), 0.0);
        QVERIFY(!clients->isLoading());
    }

    void assetLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened");
        QTest::newRow("server path") << QStringLiteral("/uploads/cin.pdf") << QStringLiteral("SERVER/uploads/cin.pdf");
        QTest::newRow("https") << QStringLiteral("https://cdn.example.com/a.pdf") << QStringLiteral("https://cdn.example.com/a.pdf");
        // An empty second column marks a link that has to be refused.
        QTest::newRow("local file") << QStringLiteral("file:///etc/passwd") << QString();
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << QString();
        QTest::newRow("other scheme") << QStringLiteral("smb://host/share") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void assetLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, opened);
        // The stub's address is known once it runs, so the base URL is put in here and not in the
        // data slot.
        opened.replace(QStringLiteral("SERVER"), fx.stub->baseUrl().toString());
        // A refusal comes back without a value; value_or makes it an empty URL, whose text equals
        // the empty column.
        QCOMPARE(AssetOpener::resolve(link).value_or(QUrl()).toString(), opened);
        // Accepted links stop at the resolved URL, so the test opens nothing.
        if (opened.isEmpty()) {
            QVERIFY(!clients->downloadAsset(link));
            QVERIFY(fx.hasToast(ToastService::Kind::Error, QStringLiteral("Erreur"),
                                QStringLiteral("Impossible d'ouvrir le lien: ") + link));
        }
    }

private:
    WizardFixture fx;
    // Borrowed from the Registry and looked up again by init. A save that closes the page can take
    // the controller with it, so the tests leave the pointer alone after that.
    ClientController *clients = nullptr;
};

// The test class is declared in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestClientController)
#include "tst_client_controller.moc"
