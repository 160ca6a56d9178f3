/*
 * Checks two building blocks that controllers share: actions guarded by their owner, and forms
 * made of declared fields. For the actions, a coroutine awaits one request through the guard and
 * records what happens in a trace, while the test closes or destroys the owner during the wait.
 * For the forms, four texts are entered and the first problem found, the parsed numbers and the
 * notification shown are compared with each row. Every test row starts and stops the stubbed
 * application around it.
 */
#include "backoffice_fixture.h"
#include "controllers/form_controller.h"
#include "core/utils/guarded_action.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <stdexcept>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

const QString kCars = QStringLiteral("/api/voitures");

/// What an action did, kept outside its owner so that it can be read after the owner is gone.
struct Trace
{
    // Every value the busy callback received, in order: a finished action leaves true, then false.
    QList<bool> busy;
    bool reachedTheEnd = false;
};

class Owner : public QObject
{
public:
    // Read by the guard's condition: once true, an action resuming for this owner must stop,
    // although the object still exists.
    bool closed = false;
};

/// A controller action as the controllers write it: one request awaited through the guard.
QCoro::Task<> listCars(Owner *owner, ApiClient *api, Trace *trace)
{
    ActionReport report(QStringLiteral("Impossible de charger: "), [trace](bool busy) { trace->busy << busy; });
    // The condition reads through a plain pointer, so the guard must not evaluate it after the
    // owner is deleted; the "destroyed while waiting" row exercises this.
    QCoro::Task<> action = runAction(ActionGuard(owner, [owner] { return owner->closed; }), std::move(report),
                                     [api, trace](const ActionGuard &guard) -> QCoro::Task<> {
                                         QCoro::Task<ApiResponse> request = api->get(kCars);
                                         co_await guard(std::move(request));
                                         // Reached only when the request succeeds and the owner is
                                         // still there and open; otherwise the guard ends the
                                         // action at the await above.
                                         trace->reachedTheEnd = true;
                                     });
    co_await std::move(action);
}

/// A small form: a plate (blanks count as filled), a name (blanks count as empty), a price and a day count.
class TestForm : public FormController
{
public:
    TestForm()
    {
        addField(Field::textField(QStringLiteral("plate"), QStringLiteral("Matricule"))
                     .required(QStringLiteral("Champs requis"), QStringLiteral("Le matricule est obligatoire")));
        // The last argument makes a text of blanks count as empty; the plate leaves it out, so
        // blanks pass there.
        addField(Field::textField(QStringLiteral("name"), QStringLiteral("Nom"))
                     .required(QStringLiteral("Erreur"), QStringLiteral("Le nom est obligatoire"), true));
        // The last argument is the value read from an empty text: 0.0 here, and 30 for the day
        // count.
        addField(Field::decimalField(QStringLiteral("price"), QStringLiteral("Prix"), 0.0));
        addField(Field::wholeNumberField(QStringLiteral("days"), QStringLiteral("Jours"), 30));
    }
};

} // namespace

class TestControllerKit : public QObject
{
    Q_OBJECT

private:
    BackOfficeFixture _fx;

private slots:
    void init() { QVERIFY(_fx.start()); }
    void cleanup() { _fx.stop(); }

    void actionGuardsItsOwner_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QList<bool>>("busy");
        QTest::addColumn<bool>("reachesTheEnd");
        QTest::addColumn<int>("errors");
        QTest::addRow("answered") << "" << "" << QList<bool>{true, false} << true << 0;
        QTest::addRow("failed") << "500" << "" << QList<bool>{true, false} << false << 1;
        // Closing the owner still ends the busy state but suppresses the error, even when the
        // request fails afterwards. Destroying it leaves busy at {true}: the callback is not
        // called for an owner that is gone.
        QTest::addRow("closed while waiting") << "delay" << "close" << QList<bool>{true, false} << false << 0;
        QTest::addRow("failed after closing") << "delayed 500" << "close" << QList<bool>{true, false} << false << 0;
        QTest::addRow("destroyed while waiting") << "delay" << "destroy" << QList<bool>{true} << false << 0;
    }
    void actionGuardsItsOwner()
    {
        QFETCH(QString, fault);
        QFETCH(QString, meanwhile);
        QFETCH(QList<bool>, busy);
        QFETCH(bool, reachesTheEnd);
        QFETCH(int, errors);
        // The two tests combine: "delayed 500" starts with "delay" and ends with "500", so it sets
        // both faults, while "delay" and "500" set one each.
        if (fault.startsWith(QLatin1String("delay")))
            _fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), kCars, 300));
        if (fault.endsWith(QLatin1String("500")))
            _fx.stub->addFault(StubFault::withStatus(QStringLiteral("GET"), kCars, 500, R"({"hydra:description":"boom"})"));
        auto *owner = new Owner;
        QPointer<Owner> watched(owner);
        Trace trace;
        bool done = false;
        // The lambda takes parameters instead of captures: parameters are copied into the
        // coroutine frame, while captures would vanish with the temporary lambda as soon as the
        // coroutine suspends.
        startAction(
            [](QCoro::Task<> action, bool *done) -> QCoro::Task<> {
                co_await std::move(action);
                *done = true;
            }(listCars(owner, _fx.api(), &trace), &done),
            QStringLiteral("test action:"));
        // Busy is already reported before the event loop runs, so a view can block a second click
        // at once.
        QCOMPARE(trace.busy, QList<bool>{true});
        if (meanwhile == QLatin1String("close"))
            owner->closed = true;
        else if (meanwhile == QLatin1String("destroy"))
            delete owner;
        QVERIFY(BackOfficeFixture::waitUntil([&done] { return done; }));
        QCOMPARE(trace.busy, busy);
        QCOMPARE(trace.reachedTheEnd, reachesTheEnd);
        QCOMPARE(_fx.errorMessages().size(), errors);
        if (errors)
            QVERIFY2(_fx.errorMessages().first().startsWith(QStringLiteral("Erreur / Impossible de charger: ")),
                     qPrintable(_fx.errorMessages().first()));
        // The QPointer is null in the row that destroyed the owner, and deleting null does
        // nothing; in the other rows this frees it.
        delete watched.data();
    }

    void startedActionFailureIsLogged()
    {
        bool thrown = false;
        // Declared before the action starts. QTest fails the test if this warning never comes, so
        // the line is the actual check.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Refreshing stopped: lost$")));
        startAction(
            [](ApiClient *api, bool *thrown) -> QCoro::Task<> {
                QCoro::Task<ApiResponse> request = api->get(kCars);
                co_await std::move(request);
                *thrown = true;
                // Nobody awaits this action, so the exception can only surface through
                // startAction, which logs its prefix followed by the exception's text.
                throw std::runtime_error("lost");
            }(_fx.api(), &thrown),
            QStringLiteral("Refreshing stopped:"));
        QVERIFY(BackOfficeFixture::waitUntil([&thrown] { return thrown; }));
        // The flag is set just before the throw; one more turn of the event loop leaves time for
        // the warning to be written.
        QCoreApplication::processEvents();
    }

    void formChecksInFieldOrder_data()
    {
        QTest::addColumn<QStringList>("texts"); // plate, name, price, days
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QVariant>("days");
        // A comma is accepted as the decimal separator: "12,5" is read as 12.5.
        QTest::addRow("filled") << QStringList{"1-A-1", "Atlas", "12,5", "45"} << "" << QVariant(12.5) << QVariant(45);
        QTest::addRow("empty numbers take their defaults")
            << QStringList{"1-A-1", "Atlas", "", " "} << "" << QVariant(0.0) << QVariant(30);
        QTest::addRow("plate of blanks is filled") << QStringList{"  ", "Atlas", "1", "1"} << "" << QVariant(1.0) << QVariant(1);
        // All four texts are wrong, yet only the plate is reported, because the fields are checked
        // in the order they were added.
        QTest::addRow("empty plate first") << QStringList{"", "", "x", "x"}
                                           << "Champs requis / Le matricule est obligatoire" << QVariant() << QVariant();
        QTest::addRow("name of blanks is empty") << QStringList{"1-A-1", "  ", "1", "1"}
                                                 << "Erreur / Le nom est obligatoire" << QVariant(1.0) << QVariant(1);
        QTest::addRow("price in letters") << QStringList{"1-A-1", "Atlas", "cher", "1"}
                                          << "Valeur invalide / « Prix » n'est pas un nombre valide." << QVariant()
                                          << QVariant(1);
        // The numbers are read independently: "1,5" is refused as a day count while the price
        // beside it still gives 1.0.
        QTest::addRow("decimal day count") << QStringList{"1-A-1", "Atlas", "1", "1,5"}
                                           << "Valeur invalide / « Jours » doit être un nombre entier." << QVariant(1.0)
                                           << QVariant();
    }
    void formChecksInFieldOrder()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, problem);
        QFETCH(QVariant, price);
        QFETCH(QVariant, days);
        TestForm form;
        const QStringList keys{"plate", "name", "price", "days"};
        for (int i = 0; i < keys.size(); ++i)
            form.setText(keys.at(i), texts.at(i));
        const auto found = form.firstProblem();
        // Title and message are joined in the same form as the recorded error messages, so one
        // expected text serves both comparisons.
        QCOMPARE(found ? found->title + QStringLiteral(" / ") + found->message : QString(), problem);
        QCOMPARE(form.canSave(), problem.isEmpty());
        // A number that cannot be read becomes an invalid QVariant, the value the rows use for "no
        // number".
        const auto toVariant = [](const auto &value) { return value ? QVariant(*value) : QVariant(); };
        QCOMPARE(toVariant(form.decimal(QStringLiteral("price"))), price);
        QCOMPARE(toVariant(form.wholeNumber(QStringLiteral("days"))), days);
        // A refused save says so once and keeps every text.
        QCOMPARE(form.checkBeforeSave(), problem.isEmpty());
        // Exactly one message is expected, from checkBeforeSave: firstProblem and canSave ran
        // earlier and must not notify, or the list would be longer.
        QCOMPARE(_fx.errorMessages(), problem.isEmpty() ? QStringList() : QStringList{problem});
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(form.text(keys.at(i)), texts.at(i));
    }
};

QTEST_MAIN(TestControllerKit)
#include "tst_controller_kit.moc"
