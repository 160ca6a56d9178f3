// Resident memory of the client, signed in against the stub's demo data, after sign-in and after
// rounds 1, 2 and 10 of every page and tab (dashboard, operations and its four tabs, a rental's
// detail, finance and its four tabs, settings and its five tabs, a car's page and its four tabs, a
// client's page and its three tabs, the new-rental wizard), each divided by the resident memory of
// a bare Qt Quick Controls application (Material, a sign-in form, thirty rows, a dialog) run in the
// same run. The parent serves the stub; each application runs as a child of its own.
#include "app/app_startup.h"
#include "api_stub/api_stub.h"
#include "api_stub/stub_business_routes.h"
#include "api_stub/stub_tenant_routes.h"
#include "controllers/admin/admin_nav_controller.h"
#include "controllers/client/client_controller.h"
#include "controllers/splash_controller.h"
#include "controllers/voiture/voiture_controller.h"
#include "core/api_client.h"
#include "core/navigator.h"
#include "core/registry.h"
#include "core/secure_store.h"
#include "layout/layout_test_support.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QNetworkReply>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <functional>
#include <map>

// Runs one executable in three roles, picked by the first argument. The parent starts the
// reference child, then the client child, and goes on answering requests from its own event loop
// while they run. A child drives its window with property changes and simulated clicks and prints
// "rss <stage> <kB>" lines on stdout; runChild() gathers these into a map by stage, from which
// main() works out the ratios. The stage names passed to report() must therefore match those
// main() looks up, and a child's readings count only if it exits with 0.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

// Sets both how far the client walks by default and the name of the last stage main() looks up,
// "round10".
constexpr int Rounds = 10;
/// Rounds the client walks: all of them, or fewer when a profiler runs it by hand ("client <port> <rounds>").
int roundsToWalk = Rounds;
// Same size as the reference window in the QML below, so that both applications draw frames of
// equal size; change the two together.
const QSize WindowSize{1280, 800};

/// A field of /proc/self/status in kB ("VmRSS", "RssAnon", "RssFile").
long statusKb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:   123456 kB" is cut after the colon, trimmed and split on the blank,
    // which leaves 123456. Files under /proc report a size of 0, so the text is taken with
    // readAll() and not in a loop on atEnd().
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLong();
    }
    // The same -1 stands for an unreadable file and an absent field; main() turns down a reading
    // of zero or below.
    return -1;
}

/// With ZORLEN_MEMORY_DETAIL set, where the resident memory lies: each mapped file and the
/// anonymous memory (heap, thread stacks, the JavaScript heap, graphics buffers), largest first,
/// and how much of malloc's heap is free but still resident.
void reportDetail(const char *stage)
{
    if (qEnvironmentVariableIsEmpty("ZORLEN_MEMORY_DETAIL"))
        return;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return;
    // Keyed by path, so the several segments of one library (code, constants, data) add up to one
    // figure.
    std::map<QByteArray, long> byMapping;
    QByteArray current;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        // A mapping starts with an address range, as in "7f10-7f20 r-xp 0000 08:01 1234
        // /usr/lib/libx.so"; the attribute lines after it start with a name and a colon. The dash
        // in the first word tells the two apart.
        if (parts.size() >= 5 && parts.at(0).contains('-') && !line.endsWith(':')) {
            // The sixth word is the path, or a kernel label such as [heap]. With five words the
            // mapping has no name and joins the anonymous total.
            current = parts.size() >= 6 ? parts.at(5) : QByteArrayLiteral("[anonymous]");
            continue;
        }
        // Counts towards the mapping whose header was read last, so the order of the lines matters
        // here.
        if (parts.size() >= 2 && parts.at(0) == "Rss:")
            byMapping[current] += parts.at(1).toLong();
    }
    std::vector<std::pair<long, QByteArray>> sorted;
    for (const auto &[name, kb] : byMapping)
        sorted.emplace_back(kb, name);
    // Sorting through reverse iterators puts the largest pair first; equal sizes fall back to the
    // name.
    std::sort(sorted.rbegin(), sorted.rend());
    for (std::size_t i = 0; i < sorted.size() && i < 25; ++i)
        std::fprintf(stderr, "  %s %8ld kB %s\n", stage, sorted[i].first, sorted[i].second.constData());
    // Memory that was freed but kept by malloc still counts as resident; the "free in arenas"
    // figure shows how much of a reading is that and not live objects.
    const struct mallinfo2 info = mallinfo2();
    std::fprintf(stderr, "  %s malloc: in use %zu kB, free in arenas %zu kB, mmapped %zu kB\n", stage,
                 info.uordblks / 1024, info.fordblks / 1024, info.hblkhd / 1024);
}

/// The client's engine, collected before each reading.
QQmlApplicationEngine *clientEngine = nullptr;

/// Lets answers land, pages build and deferred deletions run, then reports the memory. The
/// JavaScript heap is collected first: it shrinks at its own moments, which would make two runs
/// differ by tens of MB.
void report(const char *stage)
{
    // Null in the reference child, which does not set it.
    if (clientEngine)
        clientEngine->collectGarbage();
    QTest::qWait(1500);
    // Objects given to deleteLater() are destroyed here at the latest; the wait after it lets the
    // work this sets off finish before the reading.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(200);
    // Exactly three words with "rss" first: runChild() skips a line of another shape, so a stage
    // name must not contain a blank.
    std::printf("rss %s %ld\n", stage, statusKb("VmRSS"));
    std::fprintf(stderr, "%s: heap and other private memory %ld kB, mapped files %ld kB\n", stage, statusKb("RssAnon"),
                 statusKb("RssFile"));
    reportDetail(stage);
    // stdout is a pipe here and so fully buffered; flushing hands over each reading as soon as it
    // is taken.
    std::fflush(stdout);
}

// Ends the child with code 2, which makes runChild() drop the readings already printed. exit()
// acts on a running event loop, so this is for code called from within exec().
void fail(const char *what)
{
    std::fprintf(stderr, "memory walk: %s\n", what);
    std::fflush(stderr);
    QCoreApplication::exit(2);
}

// Null when the QML failed to load, which leaves the engine without root objects, or when the root
// is not a window.
QQuickWindow *windowOf(QQmlApplicationEngine &engine)
{
    return engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
}

// Null when nothing has that name or the object found is not an item, so callers test the result.
QQuickItem *findItem(QQuickWindow *window, const QString &name)
{
    return qobject_cast<QQuickItem *>(layout_test::find(window, name));
}

/// Whether a request of the program is still under way.
bool requestsRunning()
{
    auto *api = Registry::instance().findIfBuilt<ApiClient>();
    // The search goes down the whole object tree under the client. Without a client the list is
    // empty and the answer is false.
    const auto replies = api ? api->findChildren<QNetworkReply *>() : QList<QNetworkReply *>();
    // A finished reply can stay in the tree until it is deleted, so its presence is not enough; it
    // has to be running.
    return std::any_of(replies.begin(), replies.end(), [](QNetworkReply *reply) { return reply->isRunning(); });
}

/// A page visit: what shows it, then until its requests have ended and its frames are drawn (on a
/// busy machine a fixed pause would measure a page half loaded).
void visit(const std::function<void()> &show)
{
    show();
    int quiet = 0;
    QDeadlineTimer deadline(15000);
    // Asks for four quiet checks in a row, 50 ms apart. A request that starts in between, such as
    // one sent once the first answer is in, sets the count back to 0. After 15 s the walk goes on
    // regardless, so one hanging request does not stop the run.
    while (quiet < 4 && !deadline.hasExpired()) {
        QTest::qWait(50);
        quiet = requestsRunning() ? 0 : quiet + 1;
    }
    QTest::qWait(100);
}

/// Every tab of a tab bar found by name, in order.
bool visitTabs(QQuickWindow *window, const QString &barName, int tabs)
{
    for (int i = 0; i < tabs; ++i) {
        // Looked up again for each tab and not kept, so the pointer is not held across the event
        // processing in visit().
        QQuickItem *bar = findItem(window, barName);
        if (!bar)
            return false;
        // Setting the index a bar already has changes nothing; that turn is then just the wait.
        // The number of tabs comes from the caller, so a tab added to a page has to be added in
        // round() too.
        visit([bar, i] { bar->setProperty("currentIndex", i); });
    }
    return true;
}

// False after 20 s; the route is polled while events are processed, so the navigation can proceed
// meanwhile.
bool waitRoute(const QString &route)
{
    return QTest::qWaitFor([&] { return Navigator::instance().currentRoute() == route; }, 20000);
}

/// Back to the page below, once the pushed one has settled.
bool leave(int depth)
{
    // The caller notes the depth before it pushes a page. Waiting for that depth to return keeps
    // the next step from acting on the page being left.
    Navigator::instance().back();
    return QTest::qWaitFor([depth] { return Navigator::instance().depth() == depth; }, 10000);
}

// One walk over the pages, false at the first that cannot be reached. It has to start with the
// page holding the "nav" property on top, and it ends there as well, so it can be repeated.
bool round(QQuickWindow *window)
{
    auto *layout = Navigator::instance().currentPage();
    auto *nav = layout ? layout->property("nav").value<AdminNavController *>() : nullptr;
    if (!nav)
        return false;
    // Each detail page below is pushed on top of this depth and left again before the next step. A
    // page left on the stack would add to the memory of later rounds.
    const int depth = Navigator::instance().depth();

    visit([nav] { nav->changeIndex(0); });

    visit([nav] { nav->changeIndex(1); });
    if (!visitTabs(window, QStringLiteral("operationsTabs"), 4))
        return false;
    // The same record ids are opened in each round, so that growth between rounds does not come
    // from different data.
    visit([] { Navigator::instance().pushNamed(QStringLiteral("/rental-details"), QVariantMap{{QStringLiteral("rental_id"), 1}}); });
    if (!leave(depth))
        return false;

    visit([nav] { nav->changeIndex(2); });
    if (!visitTabs(window, QStringLiteral("financeTabs"), 4))
        return false;

    visit([nav] { nav->changeIndex(3); });
    if (!visitTabs(window, QStringLiteral("settingsTabBar"), 5))
        return false;

    // Looked up rather than created by the walk; a missing controller ends the round as failed.
    auto *cars = Registry::instance().findIfBuilt<VoitureController>();
    if (!cars)
        return false;
    visit([cars] { cars->openCar(1); });
    if (!visitTabs(window, QStringLiteral("carPageTabs"), 4) || !leave(depth))
        return false;

    auto *clients = Registry::instance().findIfBuilt<ClientController>();
    if (!clients)
        return false;
    visit([clients] { clients->openClientPage(1); });
    if (!visitTabs(window, QStringLiteral("clientPageTabs"), 3) || !leave(depth))
        return false;

    visit([] { Navigator::instance().pushNamed(QStringLiteral("/admin-direct")); });
    if (!leave(depth))
        return false;
    // Each round closes on index 0, so the readings after different rounds are taken with the same
    // page shown.
    visit([nav] { nav->changeIndex(0); });
    return true;
}

// Starts the services, signs in and walks the rounds, then ends the event loop with 0, or with 2
// through fail(). The engine is held by reference across co_await and so must outlive the
// coroutine, while the path and the store are taken by value and live in its frame.
QCoro::Task<> walkClient(QQmlApplicationEngine &engine, QString prefs, std::shared_ptr<SecureStore> store)
{
    const bool started = co_await AppStartup::startServices(StartOptions{prefs, store});
    if (!started || !AppStartup::loadFrame(engine))
        co_return fail("the client did not start");
    QQuickWindow *window = windowOf(engine);
    window->resize(WindowSize);
    // Without transitions a page change does not add animation time to the waits.
    Navigator::instance().setTransitionMs(0);
    if (!waitRoute(QStringLiteral("/login")))
        co_return fail("no sign-in page");
    QTest::qWait(300);
    // The form's fields hand what is typed to the page's controller.
    QObject *login = Navigator::instance().currentPage();
    QObject *form = login ? login->property("controller").value<QObject *>() : nullptr;
    // setProperty() returns false for a property the class does not declare, so a renamed field
    // stops the run here and not later as a failed sign-in.
    if (!form || !form->setProperty("societeCode", QStringLiteral("ZORLEN01"))
        || !form->setProperty("identifier", QStringLiteral("admin")) || !form->setProperty("password", QStringLiteral("admin123")))
        co_return fail("the sign-in form takes no such field");
    QQuickItem *button = findItem(window, QStringLiteral("loginButton"));
    if (!button)
        co_return fail("no sign-in button");
    // A real click at the centre of the button, in window coordinates, so that sign-in takes the
    // path a user's click takes.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    if (!waitRoute(QStringLiteral("/admin-dashboard")))
        co_return fail("the sign-in did not reach the dashboard");
    report("signin");
    for (int i = 1; i <= roundsToWalk; ++i) {
        if (!round(window))
            co_return fail("a page or tab of the round could not be reached");
        // With fewer rounds asked for, the last one is still reported: 5 rounds give round1,
        // round2 and round5. The condition is a single test, so a walk of 1 or 2 rounds does not
        // report a stage twice.
        if (i == 1 || i == 2 || i == roundsToWalk)
            report(qPrintable(QStringLiteral("round%1").arg(i)));
    }
    QCoreApplication::exit(0);
}

// Expects the stub's port in argv[2], which main() checks for, and an optional number of rounds in
// argv[3], raised to at least 1.
int client(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const quint16 port = static_cast<quint16>(QString::fromLatin1(argv[2]).toUInt());
    if (argc > 3)
        roundsToWalk = std::max(1, QString::fromLatin1(argv[3]).toInt());
    // Gives the client settings of its own, removed with the directory at the end; it has to live
    // as long as the client may use the path.
    QTemporaryDir dir;
    const QString prefs = dir.filePath(QStringLiteral("prefs.ini"));
    {
        // The inner block matters: QSettings writes its values to disk at the latest when it is
        // destroyed, so the file is complete before the client starts.
        QSettings ini(prefs, QSettings::IniFormat);
        ini.setValue(QStringLiteral("server_ip"), QStringLiteral("127.0.0.1"));
        ini.setValue(QStringLiteral("server_port"), QString::number(port));
        ini.setValue(QStringLiteral("server_protocol"), QStringLiteral("http"));
    }
    SplashController::setWaitMs(0);
    QQmlApplicationEngine engine;
    clientEngine = &engine;
    auto store = std::make_shared<MemorySecureStore>();
    // Deferred until exec() runs, since a call to QCoreApplication::exit() before that would have
    // no effect.
    QTimer::singleShot(0, &app, [&] { walkClient(engine, prefs, store); });
    const int code = app.exec();
    // Comes before the return, while the engine and the application object still exist.
    AppStartup::shutdown();
    return code;
}

// The yardstick: a small window that is shown, has its dialog opened and closed once, and is then
// measured by the same report() as the client.
int reference(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    // The object names "open" and "dialog" are what the code below searches for; the id alone
    // cannot be found from C++.
    engine.loadData(R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
ApplicationWindow {
    visible: true; width: 1280; height: 800; title: "reference"
    RowLayout {
        anchors.fill: parent; anchors.margins: 24; spacing: 24
        ColumnLayout {
            Layout.preferredWidth: 360; Layout.alignment: Qt.AlignTop
            Label { text: "Connexion"; font.pixelSize: 28 }
            TextField { Layout.fillWidth: true; placeholderText: "Code société" }
            TextField { Layout.fillWidth: true; placeholderText: "Identifiant" }
            TextField { Layout.fillWidth: true; placeholderText: "Mot de passe"; echoMode: TextInput.Password }
            Button { objectName: "open"; Layout.fillWidth: true; text: "Se connecter"; highlighted: true; onClicked: dialog.open() }
        }
        ListView {
            Layout.fillWidth: true; Layout.fillHeight: true; clip: true
            model: 30
            delegate: ItemDelegate { required property int index; width: ListView.view.width; text: "Ligne " + (index + 1) }
            ScrollBar.vertical: ScrollBar {}
        }
    }
    Dialog { id: dialog; objectName: "dialog"; anchors.centerIn: parent; title: "Bienvenue"; standardButtons: Dialog.Ok
             Label { text: "Connexion réussie" } }
}
)");
    // Checked before exec(), so the code is returned directly; fail() would have no loop to end.
    QQuickWindow *window = windowOf(engine);
    if (!window)
        return 2;
    QTimer::singleShot(0, &app, [&] {
        if (!QTest::qWaitForWindowExposed(window))
            return fail("the reference window did not show");
        // A Dialog is a plain QObject and not a visual item, hence findChild() here and findItem()
        // for the button.
        auto *dialog = window->findChild<QObject *>(QStringLiteral("dialog"));
        QQuickItem *button = findItem(window, QStringLiteral("open"));
        if (!dialog || !button)
            return fail("the reference has no dialog");
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        // Leaves time for the dialog to be built and drawn, so that its cost is part of the
        // reading.
        QTest::qWait(500);
        QMetaObject::invokeMethod(dialog, "close");
        report("reference");
        QCoreApplication::exit(0);
    });
    return app.exec();
}

/// Runs this program in `mode`; the stages it reports, in kB.
std::map<QString, long> runChild(const QString &mode, const QStringList &args = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the run work without a display, and gives both children the same platform; a value
    // already set wins.
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    // Diagnostics go straight to the terminal, which leaves stdout to the readings.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A profiler may run the client: ZORLEN_MEMORY_WRAPPER="heaptrack" (split on blanks).
    QStringList command = QStringList{QCoreApplication::applicationFilePath(), mode} + args;
    const QString wrapper = qEnvironmentVariable("ZORLEN_MEMORY_WRAPPER");
    // Only the client is wrapped. With "heaptrack" the command becomes heaptrack, this program,
    // client, port; takeFirst() below then splits off the program to start.
    if (mode == QLatin1String("client") && !wrapper.trimmed().isEmpty())
        command = wrapper.split(QLatin1Char(' '), Qt::SkipEmptyParts) + command;
    process.start(command.takeFirst(), command);
    std::map<QString, long> stages;
    QByteArray out;
    // The parent keeps serving the stub while the child runs.
    while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
        // Processes the parent's events. Blocking in waitForFinished() would leave the child's
        // requests to the stub without an answer.
        QTest::qWait(50);
        out += process.readAllStandardOutput();
    }
    out += process.readAllStandardOutput();
    // An empty map covers a crash and an error code alike; main() then reports the stage it
    // misses.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        // Other output, for instance from a wrapper, is passed over. A word that is not a number
        // becomes 0, which main() refuses.
        if (parts.size() == 3 && parts.at(0) == "rss")
            stages[QString::fromLatin1(parts.at(1))] = parts.at(2).toLong();
    }
    return stages;
}

} // namespace

int main(int argc, char *argv[])
{
    // The child roles come first because each builds its own QApplication, and a process may hold
    // just one application object.
    if (argc > 2 && qstrcmp(argv[1], "client") == 0)
        return client(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "reference") == 0)
        return reference(argc, argv);

    QCoreApplication app(argc, argv);
    ApiStub stub;
    installBusinessRoutes(stub);
    installTenantRoutes(stub);
    stub.setRequestLogLimit(200);
    QString error;
    if (!stub.loadDataFile(QStringLiteral(ZORLEN_STUB_DEMO_DATA), &error)) {
        std::fprintf(stderr, "cannot load the demo data: %s\n", qPrintable(error));
        return 1;
    }
    // The logo is optional: if it cannot be opened, the stub runs without it.
    if (QFile logo(QStringLiteral(ZORLEN_STUB_DEMO_LOGO)); logo.open(QIODevice::ReadOnly))
        stub.putFile(QStringLiteral("logo.png"), logo.readAll());
    if (!stub.start())
        return 1;

    // One child after the other, so that they do not compete for the machine while being measured.
    const std::map<QString, long> bare = runChild(QStringLiteral("reference"));
    const std::map<QString, long> walked = runChild(QStringLiteral("client"), {QString::number(stub.port())});
    stub.stop();
    // The order counts: the figures below are read by index 0 to 3.
    const QString stages[] = {QStringLiteral("signin"), QStringLiteral("round1"), QStringLiteral("round2"),
                              QStringLiteral("round%1").arg(Rounds)};
    if (!bare.count(QStringLiteral("reference")) || bare.at(QStringLiteral("reference")) <= 0) {
        std::fprintf(stderr, "the reference application did not report\n");
        return 3;
    }
    for (const QString &stage : stages) {
        if (!walked.count(stage) || walked.at(stage) <= 0) {
            std::fprintf(stderr, "the client did not reach %s\n", qPrintable(stage));
            return 3;
        }
    }
    const double ref = static_cast<double>(bare.at(QStringLiteral("reference")));
    const auto mb = [](long kb) { return static_cast<double>(kb) / 1024.0; };
    const long signin = walked.at(stages[0]);
    const long first = walked.at(stages[1]);
    const long second = walked.at(stages[2]);
    const long last = walked.at(stages[3]);
    const double signinRatio = static_cast<double>(signin) / ref;
    const double firstRatio = static_cast<double>(first) / ref;
    const double lastRatio = static_cast<double>(last) / ref;
    // Measured from round 2, so that what the first two rounds load once is not taken for growth.
    // With 200 MB after round 2 and 204 MB after round 10 it is 4 MB, within the goal; a negative
    // value passes too.
    const double growth = mb(last - second);
    // The ratio after the last round is printed but is not part of the verdict. A missed goal
    // changes the text and not the exit code.
    const bool met = signinRatio <= 1.5 && firstRatio <= 2.0 && growth <= 5.0;
    std::printf("resident memory, client against a bare Qt Quick Controls application (%.1f MB)\n", mb(bare.at(QStringLiteral("reference"))));
    std::printf("  after sign-in: %.1f MB, ratio %.2f (goal: at most 1.5)\n", mb(signin), signinRatio);
    std::printf("  after round 1: %.1f MB, ratio %.2f (goal: at most 2.0)\n", mb(first), firstRatio);
    std::printf("  after round 2: %.1f MB; after round %d: %.1f MB, ratio %.2f; growth %.1f MB (goal: at most 5)\n",
                mb(second), Rounds, mb(last), lastRatio, growth);
    std::printf("  %s\n", met ? "met" : "NOT met");
    return 0;
}
