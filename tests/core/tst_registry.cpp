/*
 * Exercises the shared Registry: one instance per type, lazy building, look-up by class name, and
 * scopes whose entries leave together. Service writes its hooks and its destruction to one
 * process-wide journal, and the tests compare that log with the order they expect. Registry and
 * journal outlive a single test function, so cleanup() empties both in between. Where destruction
 * may be deferred, a test first sends the posted DeferredDelete events and then looks at the
 * result.
 */
#include "core/registry.h"

#include <QObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

struct Journal
{
    QStringList events;
};

// Built on the first call and then shared, so a destructor that runs late still appends to the
// same list.
Journal &journal()
{
    static Journal j;
    return j;
}

// Logs "hook:tag" lines, so one list shows both which instance was called and in what order. The
// default tag gives lines such as "close:s".
class Service : public QObject, public Lifecycle
{
    Q_OBJECT
public:
    explicit Service(QString tag = QStringLiteral("s")) : tag(std::move(tag)) {}
    ~Service() override { journal().events << QStringLiteral("destroy:") + tag; }
    void onInit() override { journal().events << QStringLiteral("init:") + tag; }
    void onReady() override { journal().events << QStringLiteral("ready:") + tag; }
    void onClose() override { journal().events << QStringLiteral("close:") + tag; }
    QString tag;
};

// A QObject without Lifecycle hooks, which leaves no trace in the journal.
class Other : public QObject
{
    Q_OBJECT
};

// Neither a QObject nor a Lifecycle: the registry has to hold and remove it without hooks or
// deleteLater().
struct PlainValue
{
    int value = 7;
};

} // namespace

class TestRegistry : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // The journal is emptied last: clearing the registry and running the deferred deletes can
        // still log lines, which would otherwise show up in the next test.
        Registry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        journal().events.clear();
    }

    void putKeepsTheFirstInstanceAndDropsTheSecondUnstarted()
    {
        Registry &r = Registry::instance();
        Service *first = r.put(std::make_unique<Service>(QStringLiteral("a")));
        Service *again = r.put(std::make_unique<Service>(QStringLiteral("b")));
        QCOMPARE(again, first);
        QCOMPARE(r.find<Service>()->tag, QStringLiteral("a"));
        // "b" is destroyed without any hook of its own.
        QCOMPARE(journal().events, QStringList({"init:a", "destroy:b"}));
        // The exact comparison above has no "ready:a", so onReady() comes later than put().
        // QTRY_VERIFY spins the event loop until it arrives.
        QTRY_VERIFY(journal().events.contains(QStringLiteral("ready:a")));
    }

    void lazyPutBuildsOnFirstLookUpOnly()
    {
        Registry &r = Registry::instance();
        int built = 0;
        r.lazyPut<Service>([&] {
            ++built;
            return std::make_unique<Service>(QStringLiteral("lazy"));
        });
        QVERIFY(r.isRegistered<Service>());
        QCOMPARE(built, 0);
        // Must not run the factory. The count of 1 after the two find() calls below confirms that
        // this call built nothing.
        QCOMPARE(r.findIfBuilt<Service>(), nullptr);
        Service *s = r.find<Service>();
        QCOMPARE(r.find<Service>(), s);
        QCOMPARE(built, 1);
        QCOMPARE(journal().events.first(), QStringLiteral("init:lazy"));

        // A second lazy registration leaves the entry as it is.
        r.lazyPut<Service>([&] {
            ++built;
            return std::make_unique<Service>(QStringLiteral("other"));
        });
        QCOMPARE(r.find<Service>(), s);
        QCOMPARE(built, 1);
    }

    void findFailsForATypeNotRegistered()
    {
        Registry &r = Registry::instance();
        QVERIFY(!r.isRegistered<Other>());
        // The two look-ups fail differently: by type find() throws, by class name it returns null.
        QVERIFY_THROWS_EXCEPTION(RegistryError, r.find<Other>());
        QCOMPARE(r.find(QStringLiteral("Other")), nullptr);
    }

    void removeRunsTheCloseHookAndDestroys()
    {
        Registry &r = Registry::instance();
        // QPointer turns null when the object dies, so the check below never touches freed memory.
        QPointer<Service> s = r.put(std::make_unique<Service>());
        QVERIFY(r.remove<Service>());
        QVERIFY(!r.isRegistered<Service>());
        // The close hook must have run by the time remove() returns, while destruction is only
        // required after the deferred deletes are processed.
        QVERIFY(journal().events.contains(QStringLiteral("close:s")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(s.isNull());
        // Removing a type that is already gone returns false instead of throwing.
        QVERIFY(!r.remove<Service>());
    }

    void valueTypesAndLookUpByClassName()
    {
        Registry &r = Registry::instance();
        r.put(std::make_unique<PlainValue>());
        QCOMPARE(r.find<PlainValue>()->value, 7);
        Other *o = r.put(std::make_unique<Other>());
        QCOMPARE(r.find(QStringLiteral("Other")), o);
        QVERIFY(r.isRegistered(QStringLiteral("Other")));
        QVERIFY(r.remove<PlainValue>());
    }

    void routeScopeReleasesItsEntriesButNotPermanentOnes()
    {
        Registry &r = Registry::instance();
        r.put(std::make_unique<PlainValue>()); // whole run
        const Registry::Scope scope = r.newScope();
        {
            // While the guard lives, new entries belong to this scope; when it ends, the current
            // scope is RunScope again. PlainValue was put before it, so releasing the scope leaves
            // it alone.
            Registry::ScopeGuard guard(r, scope);
            r.put(std::make_unique<Service>(QStringLiteral("owned")));
            r.put(std::make_unique<Other>(), /*permanent=*/true);
        }
        QCOMPARE(r.currentScope(), Registry::RunScope);
        r.releaseScope(scope);
        QVERIFY(!r.isRegistered<Service>());
        QVERIFY(r.isRegistered<Other>());
        QVERIFY(r.isRegistered<PlainValue>());
        QVERIFY(journal().events.contains(QStringLiteral("close:owned")));
    }

    void releaseWaitsForThePageBeforeDestroying()
    {
        Registry &r = Registry::instance();
        auto *page = new QObject;
        const Registry::Scope scope = r.newScope();
        QPointer<Service> s;
        {
            Registry::ScopeGuard guard(r, scope);
            s = r.put(std::make_unique<Service>());
        }
        r.releaseScope(scope, page);
        QVERIFY(journal().events.contains(QStringLiteral("close:s")));
        // Flushing here shows that the service is really held back by the page, not merely queued
        // for deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!s.isNull()); // the page still shows it
        delete page;
        // Only with the page gone may the service be deleted, hence a second flush.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(s.isNull());
    }

    void lazyEntryNeverBuiltHasNothingToClose()
    {
        Registry &r = Registry::instance();
        const Registry::Scope scope = r.newScope();
        {
            Registry::ScopeGuard guard(r, scope);
            r.lazyPut<Service>([] { return std::make_unique<Service>(); });
        }
        r.releaseScope(scope);
        QVERIFY(!r.isRegistered<Service>());
        // An empty journal means the factory never ran: even a short-lived Service would have
        // logged "destroy:s".
        QVERIFY(journal().events.isEmpty());
    }

    // A route being replaced sets its entries aside while the next binding runs.
    void detachedScopeIsHiddenThenGivenBackOrReleased_data()
    {
        // The events column holds the init and close lines in order. The kept column is the tag
        // find() must return at the end, empty when no Service may remain.
        QTest::addColumn<bool>("giveBack");
        QTest::addColumn<bool>("registeredMeanwhile");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("kept");
        QTest::addRow("given back") << true << false << QStringList{"init:old"} << "old";
        QTest::addRow("released") << false << false << QStringList{"init:old", "close:old"} << "";
        QTest::addRow("released, new one stays") << false << true
                                                 << QStringList{"init:old", "init:new", "close:old"} << "new";
        // The type is taken by the time the old entry comes back, so the old one is closed rather
        // than replacing the new one.
        QTest::addRow("given back, new one stays") << true << true
                                                   << QStringList{"init:old", "init:new", "close:old"} << "new";
    }
    void detachedScopeIsHiddenThenGivenBackOrReleased()
    {
        QFETCH(bool, giveBack);
        QFETCH(bool, registeredMeanwhile);
        QFETCH(QStringList, events);
        QFETCH(QString, kept);
        Registry &r = Registry::instance();
        const Registry::Scope scope = r.newScope();
        {
            Registry::ScopeGuard guard(r, scope);
            r.put(std::make_unique<Service>(QStringLiteral("old")));
        }
        // Put after the guard has ended, so it is outside the detached scope and must stay
        // visible.
        r.put(std::make_unique<Other>(), /*permanent=*/false);
        Registry::Detached detached = r.detachScope(scope);
        QVERIFY(!detached.isEmpty());
        // Hidden: a binding registering the type gets a new instance, not the leaving one.
        QVERIFY(!r.isRegistered<Service>());
        QVERIFY(r.isRegistered<Other>());
        if (registeredMeanwhile)
            r.put(std::make_unique<Service>(QStringLiteral("new")));
        if (giveBack)
            r.reattach(std::move(detached));
        else
            r.releaseDetached(std::move(detached));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList seen = journal().events;
        // Ready lines depend on when the event loop runs and destroy lines on deferred deletion,
        // so only init and close are compared.
        seen.removeIf([](const QString &e) { return e.startsWith(QLatin1String("ready:")) || e.startsWith(QLatin1String("destroy:")); });
        QCOMPARE(seen, events);
        QCOMPARE(r.isRegistered<Service>(), !kept.isEmpty());
        if (!kept.isEmpty())
            QCOMPARE(r.find<Service>()->tag, kept);
        if (giveBack && !registeredMeanwhile) {
            // Back in its own scope: it leaves with its route.
            r.releaseScope(scope);
            QVERIFY(!r.isRegistered<Service>());
        }
    }
};

// The .moc include is needed because the Q_OBJECT classes are declared in this .cpp.
QTEST_MAIN(TestRegistry)
#include "tst_registry.moc"
