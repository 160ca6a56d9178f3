// AppListPage over a real paged list that reads the local API stub: each state of the list shows.

#include "control_host.h"
#include "quick_items.h"
#include "controllers/paged_list_model.h"
#include "data/models/voiture.h"
#include "data/repositories/base_repository.h"
#include "stubbed_app.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Naming the plugin class keeps the linker from dropping a statically linked Zorlen module;
// without it the QML text below could not resolve AppPage or AppListPage.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

using QuickItems::findItem;
using QuickItems::shows;

namespace {

// The seeded rows, the token and the societe_code setting share this code, so that the three agree
// on the tenant.
const QString kTenant = QStringLiteral("PK01");

} // namespace

class TestPageKit : public QObject
{
    Q_OBJECT

private:
    // QTest runs all functions on one object, so these members outlast a single test: init() fills
    // them and cleanup() empties them.
    StubbedApp _fx;
    std::unique_ptr<BaseRepository> _repository;
    std::unique_ptr<PagedList<Voiture>> _list;

    // Numbering starts at 1, so seedCars(3) stores the matricules 1-A-1, 2-A-1 and 3-A-1, and a
    // count of 0 stores nothing. The tests call it before reload(), so that the first answer
    // already holds the cars.
    void seedCars(int count)
    {
        for (int i = 1; i <= count; ++i)
            _fx.stub->seed(kTenant, QStringLiteral("voitures"),
                           {{QStringLiteral("matricule"), QStringLiteral("%1-A-1").arg(i)},
                            {QStringLiteral("marque"), QStringLiteral("Dacia")}});
    }

    // Hands back null when the QML does not load, which callers check before going on. The host is
    // local to a test, so the page is gone before cleanup() frees the list it shows.
    QQuickItem *createPage(ControlHost &host)
    {
        QQuickItem *page = host.create("AppListPage { width: 500; height: 600; title: \"Voitures\"; "
                                       "emptyTitle: \"Aucune voiture\"; retryLabel: \"Réessayer\"; "
                                       "delegate: Label { objectName: \"carRow\"; height: 40; text: \"voiture\" } }");
        // A C++ object cannot be written into the QML text, so the model follows through the
        // property system. Ownership stays with _list.
        if (page)
            page->setProperty("listModel", QVariant::fromValue<QObject *>(_list.get()));
        return page;
    }

private slots:
    void init()
    {
        auto stub = std::make_unique<ApiStub>();
        QVERIFY(stub->start());
        // The token has to be issued before the move on the next line, which leaves `stub` null.
        const QString token = stub->issueToken(kTenant, QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, 3600);
        QVERIFY(_fx.startWith(std::move(stub), {{QStringLiteral("societe_code"), kTenant}}, token));
        _repository = std::make_unique<BaseRepository>(_fx.api());
        _list = std::make_unique<PagedList<Voiture>>();
        // The request function below keeps this raw pointer, so the repository must live longer
        // than the list.
        BaseRepository *repository = _repository.get();
        // Five items a page is what the paging test counts on: 7 cars arrive as 5, then 2.
        _list->setPageRequest([repository](int page) {
            ApiClient *api = repository->apiClient();
            const QString path = QStringLiteral("/api/voitures?page=%1&itemsPerPage=5").arg(page);
            // The inner lambda copies `api` and `path`, so it stays valid even if it runs after
            // this function has returned.
            return repository->handleError([api, path] { return api->get(path); },
                                           QStringLiteral("VoitureRepository.getVoitures"));
        });
    }

    // Undoes init() backwards: the list's request function points at the repository, which in turn
    // uses the API client of _fx.
    void cleanup()
    {
        _list.reset();
        _repository.reset();
        _fx.stop();
    }

    // The two flags are opposite in both rows, so a bar that ties one to the other the wrong way,
    // or ignores them, fails.
    void pageBarShowsWhatThePageAsks_data()
    {
        QTest::addColumn<bool>("globalActions");
        QTest::addColumn<bool>("back");
        QTest::addRow("administrator page") << true << false;
        QTest::addRow("pushed page") << false << true;
    }
    void pageBarShowsWhatThePageAsks()
    {
        QFETCH(bool, globalActions);
        QFETCH(bool, back);
        ControlHost host;
        QVERIFY(host.ready());
        // Without `back` the backAction property is left out altogether, so that row tests its
        // default value. `backs` counts the calls of the action.
        QQuickItem *page = host.create(
            "AppPage { property int backs: 0; width: 700; height: 400; title: \"Finances\"; "
            "pageInfo: \"Les paiements du mois\"; showGlobalActions: " + QByteArray(globalActions ? "true" : "false")
            + (back ? "; backAction: () => backs++" : "") + " }");
        QVERIFY(page);
        QQuickItem *bar = findItem(page, QStringLiteral("appPageBar"));
        QVERIFY(shows(bar));
        QCOMPARE(findItem(bar, QStringLiteral("appPageTitle"))->property("text").toString(), QStringLiteral("Finances"));
        QQuickItem *actions = findItem(bar, QStringLiteral("globalAppActions"));
        QVERIFY(actions);
        QCOMPARE(shows(actions), globalActions);
        // Read in both rows: the actions item gets the page's text even while it is hidden.
        QCOMPARE(actions->property("pageInfo").toString(), QStringLiteral("Les paiements du mois"));
        QQuickItem *backButton = findItem(bar, QStringLiteral("appPageBack"));
        QCOMPARE(shows(backButton), back);
        if (back) {
            host.click(backButton);
            QCOMPARE(page->property("backs").toInt(), 1);
        }
        // The content sits under the bar.
        QQuickItem *content = page->property("contentItem").value<QQuickItem *>();
        // Mapping the content's own origin into page coordinates makes the check hold whatever
        // items lie between the two.
        QVERIFY(content->mapToItem(page, QPointF(0, 0)).y() >= bar->height());
    }

    // Both counts stay below the page size of 5, so a single answer brings the whole list.
    void statesFollowTheList_data()
    {
        QTest::addColumn<int>("cars");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("shown");
        QTest::addRow("none: the empty state") << 0 << "empty" << "listEmpty";
        QTest::addRow("some: the list") << 3 << "list" << "listView";
    }
    void statesFollowTheList()
    {
        QFETCH(int, cars);
        QFETCH(QString, state);
        QFETCH(QString, shown);
        seedCars(cars);
        ControlHost host;
        QVERIFY(host.ready());
        QQuickItem *page = createPage(host);
        QVERIFY(page);
        // Answers come late: the first load shows the spinner alone.
        StubFault slow;
        slow.kind = StubFault::Kind::Delay;
        slow.method = QStringLiteral("GET");
        slow.pathPattern = QStringLiteral("/api/voitures");
        slow.delayMs = 300;
        // The delay has to be in place before reload() sends its request, or the answer could come
        // before the spinner is checked.
        _fx.stub->addFault(slow);
        _list->reload();
        // Compared without waiting: reload() itself must switch the state, since no event has been
        // served yet.
        QCOMPARE(page->property("listState").toString(), QStringLiteral("loading"));
        QVERIFY(shows(findItem(page, QStringLiteral("listLoading"))));
        QVERIFY(!shows(findItem(page, QStringLiteral("listEmpty"))));
        QTRY_COMPARE(page->property("listState").toString(), state);
        QVERIFY(shows(findItem(page, shown)));
        QVERIFY(!shows(findItem(page, QStringLiteral("listLoading"))));
        QVERIFY(!shows(findItem(page, QStringLiteral("listError"))));
        // Holds for the empty row too, where the list view is hidden but still exists with a count
        // of 0.
        QCOMPARE(findItem(page, QStringLiteral("listView"))->property("count").toInt(), cars);
    }

    void failureOffersARetryThatLoadsAgain()
    {
        seedCars(2);
        // The fault is not removed later, yet the retry below succeeds, so the test relies on it
        // being used up by the first GET.
        _fx.stub->addFault(StubFault::withStatus(QStringLiteral("GET"), QStringLiteral("/api/voitures"), 500,
                                                 R"({"hydra:description":"Panne du serveur"})"));
        ControlHost host;
        QVERIFY(host.ready());
        QQuickItem *page = createPage(host);
        QVERIFY(page);
        _list->reload();
        QTRY_COMPARE(page->property("listState").toString(), QStringLiteral("error"));
        QQuickItem *message = findItem(page, QStringLiteral("listErrorText"));
        QVERIFY(shows(message));
        // Compared with the model's own message rather than a fixed text; the next check rules out
        // that both are merely empty.
        QCOMPARE(message->property("text").toString(), _list->errorMessage());
        QVERIFY(!message->property("text").toString().isEmpty());
        // Taken before the click, so that the later comparison proves exactly one new request, not
        // a double load.
        const qsizetype before = _fx.requestsTo(QStringLiteral("/api/voitures")).size();
        host.click(findItem(page, QStringLiteral("listRetryButton")));
        QTRY_COMPARE(page->property("listState").toString(), QStringLiteral("list"));
        QCOMPARE(_fx.requestsTo(QStringLiteral("/api/voitures")).size(), before + 1);
        QCOMPARE(findItem(page, QStringLiteral("listView"))->property("count").toInt(), 2);
    }

    void nextPageShowsItsSpinnerUnderTheList()
    {
        seedCars(7);
        ControlHost host;
        QVERIFY(host.ready());
        QQuickItem *page = createPage(host);
        QVERIFY(page);
        _list->reload();
        // Waiting for the first 5 rows makes sure that the delay added next falls on page 2 and
        // not on page 1.
        QTRY_COMPARE(findItem(page, QStringLiteral("listView"))->property("count").toInt(), 5);
        StubFault slow;
        slow.kind = StubFault::Kind::Delay;
        slow.method = QStringLiteral("GET");
        slow.pathPattern = QStringLiteral("/api/voitures");
        slow.delayMs = 300;
        _fx.stub->addFault(slow);
        _list->loadMore();
        QTRY_VERIFY(shows(findItem(page, QStringLiteral("listLoadingMore"))));
        // The rows already there stay while the next page loads.
        QCOMPARE(page->property("listState").toString(), QStringLiteral("list"));
        // 5 + 2: the second page is appended to the rows shown, not put in their place.
        QTRY_COMPARE(findItem(page, QStringLiteral("listView"))->property("count").toInt(), 7);
        QTRY_VERIFY(!shows(findItem(page, QStringLiteral("listLoadingMore"))));
    }

    void offlineReplacesTheListAndRetries()
    {
        seedCars(2);
        ControlHost host;
        QVERIFY(host.ready());
        QQuickItem *page = createPage(host);
        QVERIFY(page);
        _list->reload();
        QTRY_COMPARE(page->property("listState").toString(), QStringLiteral("list"));
        page->setProperty("offline", true);
        page->setProperty("offlineMessage", QStringLiteral("Serveur injoignable"));
        // The string form of the signal is needed because `retry` is declared in QML and has no
        // C++ member to point at. The spy must exist before the click.
        QSignalSpy retries(page, SIGNAL(retry()));
        QVERIFY(!shows(findItem(page, QStringLiteral("listView"))));
        QCOMPARE(findItem(page, QStringLiteral("listErrorText"))->property("text").toString(),
                 QStringLiteral("Serveur injoignable"));
        const qsizetype before = _fx.requestsTo(QStringLiteral("/api/voitures")).size();
        // The same button that reloaded the list after a server error now has to emit retry() and
        // nothing more.
        host.click(findItem(page, QStringLiteral("listRetryButton")));
        QCOMPARE(retries.count(), 1);
        // The page's retry is the owner's (the network state); the list itself does not reload.
        QCOMPARE(_fx.requestsTo(QStringLiteral("/api/voitures")).size(), before);
    }
};

// The class with Q_OBJECT lives in a .cpp file, so the moc output has to be included below it.
QTEST_MAIN(TestPageKit)
#include "tst_page_kit.moc"
