/*
 * Drives the clients back office end to end against a stubbed server loaded with demo data. The
 * setup starts the app on that stub and diverts web links to a recorder; a single long walk then
 * signs in, filters, edits, adds and replaces documents, opens a rental and deletes a client. Each
 * step acts through clicks, item properties or controller calls, then checks the visible items,
 * the controller's list, or the requests the stub received. The steps share one running app and
 * build on each other, so a step moved or removed changes the starting state of those after it.
 * Most checks poll, because results arrive through the event loop.
 */
#include "api_stub/stub_business_routes.h"
#include "controllers/admin/admin_nav_controller.h"
#include "controllers/client/client_controller.h"
#include "core/navigator.h"
#include "core/settings_service.h"
#include "core/theme_config.h"
#include "data/repositories/auth_service.h"
#include "services/upload_service.h"
#include "stubbed_app.h"
#include "test_waits.h"
#include "../layout/layout_test_support.h"

#include <QDesktopServices>
#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin has to be referenced by name, or the linker may drop it and its
// QML types would not be found at run time.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

using layout_test::click;
using layout_test::find;
using layout_test::shows;

namespace {
/// Catches what the program hands to the system's browser.
class Browser : public QObject
{
    Q_OBJECT
public:
    // Kept in order of arrival, so the walk can check both how many links were opened and which
    // came first.
    QList<QUrl> opened;
public slots:
    // Has to be a slot with this exact name: QDesktopServices calls the handler by the string
    // "open" given in initTestCase().
    void open(const QUrl &url) { opened.append(url); }
};
} // namespace

/// The clients back office walked through with the demo data, as a person on the demo run would.
class TestClientsWalk : public QObject
{
    Q_OBJECT

private:
    StubbedApp fx;
    // Holds the files made by pick(). They are handed over as paths, so the directory has to last
    // as long as the walk; it is removed with the test object.
    QTemporaryDir dir;
    Browser browser;

    [[nodiscard]] QQuickWindow *window() const { return fx.app->window(); }
    // Looks the item up afresh on each call, which lets the polling checks see items that are
    // created or destroyed while they wait.
    [[nodiscard]] QObject *item(const QString &name) const { return find(window(), name); }
    /// A property of a named object; a missing object says so and gives an invalid value.
    [[nodiscard]] QVariant prop(const QString &name, const char *property) const
    {
        QObject *found = item(name);
        if (!found)
            qWarning().noquote() << "missing:" << name;
        // An invalid value converts to false. A wait for "enabled" therefore keeps polling while
        // the object is missing, whereas a wait for "visible" to become false also passes once the
        // object is gone.
        return found ? found->property(property) : QVariant();
    }
    // Can be null as long as the controller has not been built, so listSettled() tests it before
    // use; the later steps rely on that wait having passed.
    [[nodiscard]] ClientController *clients() const { return Registry::instance().findIfBuilt<ClientController>(); }
    [[nodiscard]] QString text(const QString &name) const
    {
        QObject *found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    // Takes the method first, then the path, the reverse of the fixture's requestsTo().
    [[nodiscard]] QList<StubRequest> requests(const QString &method, const QString &path) const
    {
        return fx.requestsTo(path, method);
    }
    // Writes a small file under the given name and wraps it as the picked file that the document
    // sheet's properties take, so no system file dialog is involved.
    QVariant pick(const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write("%PDF-1.4 walk");
        // Closing flushes the bytes to disk before the file is described from its path.
        out.close();
        return QVariant::fromValue(PickedFile::fromPath(path));
    }
    // Waits up to 30 seconds for the controller to exist and its list to stop fetching; false
    // means the time ran out.
    bool listSettled() const
    {
        return QTest::qWaitFor([this] { return clients() && !clients()->displayedItems()->isFetching(); }, 30000);
    }
    // Reads the names from the controller's list, not from the drawn cards, so a match says
    // nothing about what is on screen; the walk checks that separately with shows().
    QStringList cardNames() const
    {
        QStringList names;
        for (const Client &client : clients()->allItems())
            names << client.nom();
        return names;
    }

private slots:
    void initTestCase()
    {
        ThemeConfig::instance().setMode(ThemeConfig::Light);
        auto stub = std::make_unique<ApiStub>();
        installBusinessRoutes(*stub);
        QString error;
        // The data is loaded while the stub is still owned here, since the next step moves it into
        // the fixture.
        QVERIFY2(stub->loadDataFile(QStringLiteral(ZORLEN_SOURCE_DIR "/tests/support/api_stub/demo_data.json"), &error), qPrintable(error));
        QVERIFY(fx.startWith(std::move(stub), {}, {}, true, {1280, 800}));
        for (const char *scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &browser, "open");
    }
    void cleanupTestCase()
    {
        // The handlers point at a member of this test, so they are removed before it is destroyed.
        for (const char *scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        Navigator::instance().reset();
        fx.stop();
        ThemeConfig::instance().setMode(ThemeConfig::System);
    }

    void walk()
    {
        // Signs in to the demo agency and opens the clients tab.
        QCoro::waitFor(fx.settings()->updateSettings(QStringLiteral("127.0.0.1"), QString::number(fx.stub->port()),
                                                     QStringLiteral("http"), QStringLiteral("ZORLEN01")));
        // The server settings come first because the login has to reach the stub on the port it
        // was given for this run.
        QVERIFY(QCoro::waitFor(fx.auth()->login(QStringLiteral("admin"), QStringLiteral("admin123"))).success());
        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")));
        QVERIFY(QTest::qWaitFor([&] { return item(QStringLiteral("settingsMainView")) != nullptr; }, 30000));
        Registry::instance().find<AdminNavController>()->changeIndex(AdminNavController::Settings, QVariantMap{{"tabIndex", 1}});
        QVERIFY(QTest::qWaitFor([&] { return shows(item(QStringLiteral("clientManagementSection"))); }, 30000));
        QVERIFY(listSettled());
        QVERIFY(TestWaits::stackSettled(window()));
        QVERIFY(cardNames().contains(QStringLiteral("Youssef El Amrani")));

        // Filters the companies, searches, and sees them as cards then as a table.
        click(window(), item(QStringLiteral("clientTypeChip_Entreprise")));
        // Comparing the whole list also proves that no private client slipped through the filter.
        QTRY_COMPARE(cardNames(), QStringList{QStringLiteral("Atlas Logistique SARL")});
        QTRY_VERIFY(shows(item(QStringLiteral("clientCard_5"))));
        // The company filter is still on here, so the search narrows an already filtered list:
        // "zzz" empties it and "Atlas" brings client 5 back.
        clients()->filterBySearch(QStringLiteral("zzz"));
        QTRY_VERIFY(shows(item(QStringLiteral("clientsEmpty"))));
        clients()->filterBySearch(QStringLiteral("Atlas"));
        QTRY_VERIFY(shows(item(QStringLiteral("clientCard_5"))));
        click(window(), item(QStringLiteral("clientViewSwitch")));
        QTRY_VERIFY(shows(item(QStringLiteral("clientRow_5"))));
        // The same switch works both ways: the first click gave the table row, this one returns to
        // the cards.
        click(window(), item(QStringLiteral("clientViewSwitch")));
        click(window(), item(QStringLiteral("clientTypeChip_all")));
        // Both the type filter and the search have to be lifted before card 1 can return, as
        // Youssef is neither a company nor a match for "Atlas".
        clients()->filterBySearch(QString());
        QTRY_VERIFY(shows(item(QStringLiteral("clientCard_1"))));

        // Opens Youssef and edits him.
        click(window(), item(QStringLiteral("clientCard_1")));
        QTRY_VERIFY(shows(item(QStringLiteral("clientDetailsView"))));
        QVERIFY(TestWaits::stackSettled(window()));
        QCOMPARE(text(QStringLiteral("clientPageTitle")), QStringLiteral("Youssef El Amrani - #1"));
        click(window(), item(QStringLiteral("clientPageEdit")));
        QTRY_VERIFY(shows(item(QStringLiteral("clientFormView"))));
        QCOMPARE(text(QStringLiteral("clientFormTitle")), QStringLiteral("Modifier Client"));
        // The address is set on the controller instead of being typed; the save button then has to
        // send it as one PATCH.
        clients()->setAdresse(QStringLiteral("14 Rue Ibn Battouta, Casablanca"));
        QVERIFY(TestWaits::stackSettled(window()));
        click(window(), item(QStringLiteral("clientSaveButton")));
        QTRY_COMPARE(requests(QStringLiteral("PATCH"), QStringLiteral("/api/clients/1")).size(), 1);
        QTRY_VERIFY(shows(item(QStringLiteral("clientDetailsView"))));
        QVERIFY(TestWaits::stackSettled(window()));

        // Adds two licence scans with an expiry; they show as one "Permis" group with the date.
        click(window(), item(QStringLiteral("clientTab1")));
        QTRY_VERIFY(shows(item(QStringLiteral("clientAddDocuments"))));
        click(window(), item(QStringLiteral("clientAddDocuments")));
        // This pointer is used again when the document is edited, which is valid as long as the
        // same client page stays open.
        QObject *sheet = item(QStringLiteral("clientDocumentSheet"));
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->property("opened").toBool());
        click(window(), item(QStringLiteral("clientDocumentType_Permis")));
        // Counted from today so that the expiry stays in the future whenever the test runs.
        const QDate expiry = QDate::currentDate().addDays(200);
        sheet->setProperty("expiry", expiry.startOfDay());
        sheet->setProperty("files", QVariantList{pick(QStringLiteral("permis-1.pdf")), pick(QStringLiteral("permis-2.pdf"))});
        // A click on a disabled button would do nothing, so the walk waits until the sheet accepts
        // the files.
        QTRY_VERIFY(prop(QStringLiteral("clientDocumentSave"), "enabled").toBool());
        click(window(), item(QStringLiteral("clientDocumentSave")));
        // One request is sent per file: two scans give two POSTs.
        QTRY_COMPARE(requests(QStringLiteral("POST"), QStringLiteral("/api/client_documents")).size(), 2);
        const QJsonObject added = QJsonDocument::fromJson(requests(QStringLiteral("POST"), QStringLiteral("/api/client_documents")).constFirst().body).object();
        // The sheet holds a date with a time, but the request must carry the day alone, in the
        // year-month-day form.
        QCOMPARE(added.value(QStringLiteral("dateExpiration")).toString(), expiry.toString(Qt::ISODate));
        QTRY_VERIFY(fx.hasToast(ToastService::Kind::Success, QStringLiteral("Succès"), QStringLiteral("2 document(s) enregistré(s) ✅")));
        QTRY_VERIFY(shows(item(QStringLiteral("clientDocumentGroups"))));

        // Opens the first document in the browser: the stored path completed on the server.
        QTRY_VERIFY(!clients()->isLoading() && !clients()->displayedItems()->isFetching());
        // Waits for the sheet to be gone from view, not merely closing, so that it cannot take the
        // next click.
        QTRY_VERIFY(!prop(QStringLiteral("clientDocumentSheet"), "visible").toBool());
        click(window(), item(QStringLiteral("clientDocumentGroup0")));
        QTRY_VERIFY(shows(item(QStringLiteral("clientDocumentView"))));
        click(window(), item(QStringLiteral("clientDocumentView")));
        QTRY_VERIFY(prop(QStringLiteral("storedFileView"), "opened").toBool());
        click(window(), item(QStringLiteral("storedFileDownload")));
        QTRY_COMPARE(browser.opened.size(), 1);
        // The stored value is a path on the server; the link is the stub's base address followed
        // by /uploads/cin-youssef.pdf.
        QCOMPARE(browser.opened.constFirst().toString(), fx.stub->baseUrl().toString() + QStringLiteral("/uploads/cin-youssef.pdf"));
        click(window(), item(QStringLiteral("storedFileClose")));
        QTRY_VERIFY(!prop(QStringLiteral("storedFileView"), "visible").toBool());

        // Replaces that document's file.
        click(window(), item(QStringLiteral("clientDocumentEdit")));
        QTRY_VERIFY(sheet->property("opened").toBool());
        sheet->setProperty("replacement", pick(QStringLiteral("cin-nouvelle.pdf")));
        QTRY_VERIFY(shows(item(QStringLiteral("clientDocumentDropReplacement"))));
        click(window(), item(QStringLiteral("clientDocumentSave")));
        QTRY_COMPARE(requests(QStringLiteral("PATCH"), QStringLiteral("/api/client_documents/700")).size(), 1);
        const QJsonObject changed = QJsonDocument::fromJson(requests(QStringLiteral("PATCH"), QStringLiteral("/api/client_documents/700")).constFirst().body).object();
        // Only a part of the path is compared, which leaves the folder and the rest of the stored
        // name free.
        QVERIFY(changed.value(QStringLiteral("filePath")).toString().contains(QStringLiteral("cin-nouvelle")));
        QTRY_VERIFY(fx.hasToast(ToastService::Kind::Success, QStringLiteral("Succès"), QStringLiteral("Document mis à jour ✅")));

        // Opens one of his rentals.
        QTRY_VERIFY(!sheet->property("visible").toBool());
        click(window(), item(QStringLiteral("clientTab2")));
        // On failure the message gives the rentals loaded, the requests made and the errors shown,
        // which helps tell a failed fetch from a list that was not drawn.
        QTRY_VERIFY2(shows(item(QStringLiteral("clientRental_1"))),
                     qPrintable(QStringLiteral("%1 rentals, %2 requests, errors: %3").arg(clients()->clientRentals().size())
                                    .arg(fx.requestsTo(QStringLiteral("/api/locations")).size()).arg(fx.errorMessages().join(" | "))));
        // Searching inside the card of rental 1 picks that card's own button.
        click(window(), find(item(QStringLiteral("clientRental_1")), QStringLiteral("clientRentalOpen")));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/rental-details"));
        QCOMPARE(Navigator::instance().arguments().toMap().value(QStringLiteral("rental_id")).toInt(), 1);
        QVERIFY(TestWaits::stackSettled(window()));
        Navigator::instance().back();
        QTRY_VERIFY(shows(item(QStringLiteral("clientDetailsView"))));
        QVERIFY(TestWaits::stackSettled(window()));

        // Youssef has contracts: deleting him is refused and nothing is sent.
        click(window(), item(QStringLiteral("clientPageDelete")));
        QTRY_VERIFY(fx.hasToast(ToastService::Kind::Error, QStringLiteral("Action Impossible"),
                                QStringLiteral("Impossible de supprimer un client ayant des contrats de location.")));
        // Checked once the refusal notice has appeared, so the deletion had already been handled
        // when the requests are counted.
        QVERIFY(requests(QStringLiteral("DELETE"), QStringLiteral("/api/clients/1")).isEmpty());
        click(window(), item(QStringLiteral("clientPageBack")));
        QTRY_VERIFY(!item(QStringLiteral("clientDetailsView")));
        QVERIFY(TestWaits::stackSettled(window()));

        // Nadia has none: deleted from her card after the confirmation.
        QTRY_VERIFY(shows(item(QStringLiteral("clientCard_700"))));
        // Her card is the last: scrolled up from under the "Nouveau Client" button, the notices gone.
        ToastService::instance().clear();
        QObject *cards = item(QStringLiteral("clientCards"));
        // Scrolls to the very end, bottom margin included. With an origin of 0, a content height
        // of 1000, a margin of 80 and a view height of 600, contentY becomes 480.
        cards->setProperty("contentY", cards->property("originY").toReal() + cards->property("contentHeight").toReal()
                                           + cards->property("bottomMargin").toReal() - cards->property("height").toReal());
        QVERIFY(fx.app->screenshot(QStringLiteral("ClientManagementSection-walk-light-fr")));
        click(window(), find(item(QStringLiteral("clientCard_700")), QStringLiteral("clientCardDelete")));
        QObject *dialog = item(QStringLiteral("clientDeleteDialog"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        click(window(), find(dialog, QStringLiteral("confirmDialogConfirm")));
        QTRY_COMPARE(requests(QStringLiteral("DELETE"), QStringLiteral("/api/clients/700")).size(), 1);
        QTRY_VERIFY(!cardNames().contains(QStringLiteral("Nadia Berrada")));

        // With a search that hides Salma, her page still shows a document added on it.
        clients()->filterBySearch(QStringLiteral("Atlas"));
        QTRY_COMPARE(cardNames(), QStringList{QStringLiteral("Atlas Logistique SARL")});
        // Opened by id because the search has removed her card, leaving nothing to click.
        ClientController::openClient(4);
        QTRY_VERIFY(shows(item(QStringLiteral("clientDetailsView"))));
        QTRY_COMPARE(text(QStringLiteral("clientPageTitle")), QStringLiteral("Salma Idrissi - #4"));
        QVERIFY(TestWaits::stackSettled(window()));
        click(window(), item(QStringLiteral("clientTab1")));
        QTRY_VERIFY(shows(item(QStringLiteral("clientNoDocuments"))));
        click(window(), item(QStringLiteral("clientAddDocuments")));
        // Looked up again, since the page that owned the earlier sheet was closed and this one
        // belongs to Salma's page.
        sheet = item(QStringLiteral("clientDocumentSheet"));
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->property("opened").toBool());
        // A file alone is enough to enable saving here: neither a type nor an expiry is chosen.
        sheet->setProperty("files", QVariantList{pick(QStringLiteral("cin-salma.pdf"))});
        QTRY_VERIFY(prop(QStringLiteral("clientDocumentSave"), "enabled").toBool());
        click(window(), item(QStringLiteral("clientDocumentSave")));
        QTRY_VERIFY(shows(item(QStringLiteral("clientDocumentGroups"))));
        QCOMPARE(text(QStringLiteral("clientPageTitle")), QStringLiteral("Salma Idrissi - #4"));
        // Confirms that the search was still hiding her, so the page kept its client and showed
        // the new document without her being in the list.
        QVERIFY(!cardNames().contains(QStringLiteral("Salma Idrissi")));
        QVERIFY(fx.app->screenshot(QStringLiteral("ClientDetailsView-walk-light-fr")));
    }
};

// Supplies main() and runs the private slots. The .moc file is included after it because classes
// with Q_OBJECT are declared in this source file, not in a header.
QTEST_MAIN(TestClientsWalk)
#include "tst_clients_walk.moc"
