// BaseRepository: the message table, offline marking and the log lines, against the local API stub.
#include "net_fixture.h"

#include "core/app_error.h"
#include "data/repositories/base_repository.h"
#include "core/services/network_state_controller.h"
#include "core/registry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <cstdio>
#include <unistd.h>

using namespace net;

namespace {

/// A repository whose helpers the test calls directly.
class ProbeRepository : public BaseRepository
{
public:
    using BaseRepository::BaseRepository;
    using BaseRepository::del;
    using BaseRepository::get;
    using BaseRepository::patch;
    using BaseRepository::post;
    using BaseRepository::put;
    using BaseRepository::upload;
};

/// The message a repository call throws, or "" when it succeeds.
template<class T>
QString messageOf(QCoro::Task<T> task)
{
    // The thrown message becomes a return value, so a test can compare it in one line. The result
    // of a task that succeeds is dropped.
    QString message;
    // The task and the output go in as parameters, not as captures: a coroutine keeps its
    // parameters in its own frame, while captures live in the lambda object, which is a temporary
    // here. The reference to message stays valid because waitFor returns after the coroutine has
    // finished.
    QCoro::waitFor([](QCoro::Task<T> t, QString &out) -> QCoro::Task<> {
        try {
            // Awaiting rethrows here what the repository call threw, which is what brings the
            // exception into this try block.
            co_await std::move(t);
        } catch (const AppError &e) {
            out = e.message();
        } catch (...) {
            // Another kind of exception becomes a marker text, so the comparison in the test fails
            // and shows it instead of the exception leaving the test function.
            out = QStringLiteral("<not an AppError>");
        }
    }(std::move(task), message));
    return message;
}

/// Captures what is written to standard output while it lives.
class StdoutCapture
{
public:
    // The redirection works on the file descriptor, so it also catches output that does not go
    // through the stdio buffer.
    StdoutCapture()
    {
        // Text still in the stdio buffer was written before the capture; without this flush it
        // would end up in the file later.
        std::fflush(stdout);
        // This second descriptor keeps the real output open, since dup2 below makes STDOUT_FILENO
        // stand for the temporary file.
        _saved = dup(STDOUT_FILENO);
        _file = std::tmpfile();
        dup2(fileno(_file), STDOUT_FILENO);
    }
    // A test that never calls take(), or leaves early on a failed check, still gets the real
    // output back here.
    ~StdoutCapture() { restore(); }

    // Ends the capture and returns what was caught. Text written afterwards goes to the real
    // output again, so a test calls this once, after the last line it wants to see.
    QString take()
    {
        // Must come before the read: it flushes the stdio buffer into the file, and lines still in
        // the buffer would otherwise be missing.
        restore();
        // The redirected descriptor and _file share one file position, which stands after the last
        // byte written. Without the rewind the loop would read nothing.
        std::rewind(_file);
        QByteArray bytes;
        char buffer[4096];
        size_t n = 0;
        // An element size of 1 makes fread return a byte count. A log of 5000 bytes comes as 4096,
        // then 904, then 0, which ends the loop.
        while ((n = std::fread(buffer, 1, sizeof buffer, _file)) > 0)
            bytes.append(buffer, static_cast<qsizetype>(n));
        return QString::fromUtf8(bytes);
    }

private:
    void restore()
    {
        // Makes a second call harmless: after take() the destructor comes through here again and
        // finds nothing to undo.
        if (_saved < 0)
            return;
        // The flush has to happen while descriptor 1 still points to the file. After dup2 the
        // captured text would go to the real output.
        std::fflush(stdout);
        dup2(_saved, STDOUT_FILENO);
        close(_saved);
        _saved = -1;
    }

    // A value of 0 or more means the redirection is active; -1 means there is nothing to restore.
    int _saved = -1;
    FILE *_file = nullptr;
};

// The texts a user sees, matched in full by the tests below. A changed wording in the message
// table, even a full stop, has to be changed here as well.
const QString kSession = QStringLiteral("انتهت جلستك. يرجى إعادة تسجيل الدخول.");
const QString kCredentials = QStringLiteral("بيانات الدخول غير صحيحة. يرجى المحاولة مرة أخرى.");
const QString kForm = QStringLiteral("Certaines informations sont manquantes ou invalides. Veuillez vérifier le formulaire.");
const QString kDenied = QStringLiteral("Vous n'avez pas les permissions nécessaires pour cette action.");
const QString kNotFound = QStringLiteral("La ressource demandée est introuvable.");
// A time-out and an unreachable server have separate texts, so noResponse() can tell which of the
// two cases the repository recognised.
const QString kTimeout = QStringLiteral("انتهت مهلة الاتصال. تحقق من اتصالك بالإنترنت.");
const QString kUnreachable = QStringLiteral("تعذر الاتصال بالخادم. تحقق من اتصالك بالإنترنت.");

} // namespace

// Each test plants a fault in the stub, makes one repository call and compares the thrown message,
// the log or the offline flag. Qt Test runs the slots in the order they are declared, with
// initTestCase() first and init() before each test function and each data row. The fixture and the
// repository are shared by all rows, so what a test changes on them must be put back in init().
class TstBaseRepository : public QObject
{
    Q_OBJECT

private:
    Fixture _f;
    // Declared after _f, so it is destroyed before the fixture that owns the client it was built
    // with.
    std::unique_ptr<ProbeRepository> _repo;

private slots:
    void initTestCase()
    {
        // A failed check in initTestCase() makes Qt Test skip the test functions, so none of them
        // meets a null _repo.
        QVERIFY(_f.start());
        _repo = std::make_unique<ProbeRepository>(_f.client.get());
    }

    void init()
    {
        // On the sign-in page the 401 rule stays out of the way of the message table.
        resetGlobals(QStringLiteral("/login"));
        // A row that stops at a failed check may leave its fault behind, and the next row would
        // then get the wrong answer.
        _f.stub.clearFaults();
        _f.stub.clearRequests();
        // noResponse(), lostAnswerOfAWrite() and directCallMessages() shorten the time-out on the
        // shared client; this takes it back to the default.
        _f.client->setTimeoutMs(ApiClient::DefaultTimeoutMs);
        _f.storeToken(_f.validToken());
        // Each row starts with no controller registered. A test that looks at the offline flag
        // puts in its own, so a flag raised by an earlier row cannot leak into it.
        Registry::instance().remove<NetworkStateController>();
    }

    // Each row is one answer of the server and the text the user must get for it. The rows cover
    // three outcomes: a known phrase is replaced by a table text, another message passes through
    // as sent, and a body with no usable message gives the status code.
    void serverMessages_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");

        const QByteArray ld = "application/ld+json; charset=utf-8";
        const QByteArray json = "application/json";
        QTest::addRow("invalid credentials") << 401 << json << QByteArray(R"({"code":401,"message":"Invalid credentials."})") << kCredentials;
        // The text also contains "not found", so the check for the token phrase has to win over
        // the one for a missing resource. With the order turned round this row would give
        // kNotFound.
        QTest::addRow("jwt not found gives the session text, not not-found")
            << 401 << json << QByteArray(R"({"code":401,"message":"JWT Token not found"})") << kSession;
        QTest::addRow("expired jwt, any case") << 401 << json << QByteArray(R"({"message":"EXPIRED JWT Token"})") << kSession;
        // The type name inside the text is what selects the form message. The next row has a field
        // violation without that name, and it must reach the user untouched.
        QTest::addRow("violation list type")
            << 422 << ld << QByteArray(R"({"hydra:description":"Object(ConstraintViolationList): nom: vide"})") << kForm;
        QTest::addRow("field violations stay as sent")
            << 422 << ld << QByteArray("{\"hydra:description\":\"email: Cette valeur n'est pas valide.\"}")
            << QStringLiteral("email: Cette valeur n'est pas valide.");
        QTest::addRow("access denied in detail") << 403 << ld << QByteArray(R"({"detail":"ACCESS DENIED."})") << kDenied;
        QTest::addRow("forbidden in error") << 403 << json << QByteArray(R"({"error":"Forbidden"})") << kDenied;
        QTest::addRow("not found, any case") << 404 << ld << QByteArray(R"({"hydra:description":"Not Found"})") << kNotFound;
        // A body that is no JSON object gives no message, so the markup is not shown and the
        // status fills the text: 500 gives "Erreur serveur (500)".
        QTest::addRow("html page") << 500 << QByteArray("text/html") << QByteArray("<html><body>Oops</body></html>")
                                   << QStringLiteral("Erreur serveur (500)");
        QTest::addRow("object without a message") << 503 << json << QByteArray(R"({"code":503})")
                                                  << QStringLiteral("Erreur serveur (503)");
        QTest::addRow("empty body") << 502 << json << QByteArray() << QStringLiteral("Erreur serveur (502)");
        // This is valid JSON, but a list has no keys to look up, so it ends in the same fallback
        // as an empty body.
        QTest::addRow("list body") << 400 << json << QByteArray(R"(["x"])") << QStringLiteral("Erreur serveur (400)");
        QTest::addRow("other message unchanged") << 409 << json << QByteArray(R"({"message":"Voiture déjà louée"})")
                                                 << QStringLiteral("Voiture déjà louée");
        // All three keys hold text. Reading "error" first would give kNotFound and reading
        // "message" first kCredentials, so "Plein" proves that "detail" comes before both,
        // although it is written last in the body.
        QTest::addRow("first present key wins")
            << 400 << json << QByteArray(R"({"error":"Not Found","message":"Invalid credentials","detail":"Plein"})")
            << QStringLiteral("Plein");
        // A value that is not a string is still shown, as its plain text: 42 becomes "42", and 4.5
        // in a later row becomes "4.5".
        QTest::addRow("a number message as text") << 400 << json << QByteArray(R"({"message":42})") << QStringLiteral("42");
        // A key sent as null holds no message: the next key is read.
        QTest::addRow("null key skipped") << 400 << json << QByteArray(R"({"hydra:description":null,"detail":"Plein"})")
                                          << QStringLiteral("Plein");
        // After the null key is skipped, the text found under the next key still goes through the
        // table, so the result is the translated text and not the server's English one.
        QTest::addRow("null key before a known message")
            << 401 << json << QByteArray(R"({"detail":null,"message":"Invalid credentials."})") << kCredentials;
        // With no key left to try, the result is the same as for an object without a message.
        QTest::addRow("only null keys") << 400 << json << QByteArray(R"({"message":null,"error":null})")
                                        << QStringLiteral("Erreur serveur (400)");
        QTest::addRow("a real message as text") << 400 << json << QByteArray(R"({"message":4.5})") << QStringLiteral("4.5");
        QTest::addRow("problem+json") << 400 << QByteArray("application/problem+json")
                                      << QByteArray(R"({"detail":"Date invalide"})") << QStringLiteral("Date invalide");
    }

    void serverMessages()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // The fault replaces the stub's normal answer for this verb and path, so no record needs
        // to exist.
        _f.stub.addFault(StubFault::withStatus("GET", "/api/voitures", status, body, contentType));
        // Keeps the repository's log lines out of the test report. The text is not read here; the
        // destructor restores the output.
        StdoutCapture capture;
        QCOMPARE(messageOf(_repo->get(QStringLiteral("/api/voitures"))), expected);
    }

    // Answers that arrive but have the wrong shape or cannot be parsed. The "expect" column picks
    // the type the caller asks for, and "reason" is the technical part that must appear in the
    // message.
    void unexpectedAnswers_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expect");
        QTest::addColumn<QString>("reason");
        QTest::addRow("list where an object is expected") << "list" << "object" << "expected a JSON object, got a list";
        QTest::addRow("object where a list is expected") << "object" << "array" << "expected a JSON list, got an object";
        QTest::addRow("empty body where an object is expected") << "empty" << "object" << "expected a JSON object, got an empty body";
        QTest::addRow("unreadable JSON") << "malformed" << "any" << "unreadable JSON";
    }

    void unexpectedAnswers()
    {
        QFETCH(QString, fault);
        QFETCH(QString, expect);
        QFETCH(QString, reason);
        const QString path = QStringLiteral("/api/voitures");
        if (fault == "list")
            _f.stub.addFault(StubFault::wrongType("GET", path, QJsonArray{1, 2}));
        else if (fault == "object")
            _f.stub.addFault(StubFault::wrongType("GET", path, QJsonObject{{"id", 1}}));
        else if (fault == "empty")
            _f.stub.addFault(StubFault::withStatus("GET", path, 204));
        else
            _f.stub.addFault(StubFault::malformedJson("GET", path));

        // Starts before the call, because the error line is written while the call runs.
        StdoutCapture capture;
        QString message;
        // The template argument alone decides which shape is accepted; path and verb are the same
        // in each branch. The plain get() accepts any JSON, which leaves the unreadable body as
        // its failure.
        if (expect == "object")
            message = messageOf(_repo->get<QJsonObject>(path));
        else if (expect == "array")
            message = messageOf(_repo->get<QJsonArray>(path));
        else
            message = messageOf(_repo->get(path));
        // The start and the reason are checked apart, so text between or after them is free to
        // differ.
        QVERIFY2(message.startsWith(QStringLiteral("Une erreur inattendue est survenue: ")), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        // No source was passed to get(), so the log line names the verb and the path in its place.
        const QString log = capture.take();
        QVERIFY(log.contains(QStringLiteral("] [ERROR] [GET /api/voitures]: ")));
        // The body is not logged for these failures, unlike for an error status, where logLines()
        // expects a second line with it.
        QVERIFY(!log.contains(QStringLiteral("[RESPONSE DATA]")));
    }

    void typedAnswers()
    {
        // The count of 1 below needs a collection that was empty before. The test functions that
        // run earlier only read, and those that add voitures are declared further down, so moving
        // this function can break it.
        _f.stub.seed(kTenant, QStringLiteral("voitures"), QJsonObject{{"marque", "Dacia"}});
        const QJsonObject page = net::wait(_repo->get<QJsonObject>(QStringLiteral("/api/voitures")));
        QCOMPARE(page.value("hydra:member").toArray().size(), 1);
        const QJsonObject created = net::wait(
            _repo->post<QJsonObject>(QStringLiteral("/api/voitures"), QJsonObject{{"marque", "Renault"}}));
        QCOMPARE(created.value("marque").toString(), QStringLiteral("Renault"));
        // The id comes from the create answer, so the calls below work on the new record and not
        // on the seeded one.
        const QString itemPath = QStringLiteral("/api/voitures/%1").arg(created.value("id").toInteger());
        const QJsonObject patched =
            net::wait(_repo->patch<QJsonObject>(itemPath, QJsonObject{{"marque", "Kia"}}));
        QCOMPARE(patched.value("marque").toString(), QStringLiteral("Kia"));
        // lastRequest() must be read before the next call, which replaces it. PATCH goes out with
        // the merge-patch type rather than plain JSON.
        QCOMPARE(_f.stub.lastRequest().header("Content-Type"), QStringLiteral("application/merge-patch+json"));
        const QJsonValue deleted = net::wait(_repo->del(itemPath));
        // An answer without a body gives an undefined value, which differs from a JSON null:
        // isNull() would be false here.
        QVERIFY(deleted.isUndefined());
        QCOMPARE(_f.stub.lastRequest().method, QStringLiteral("DELETE"));
    }

    // Failures in which no answer arrives, with and without a registered controller. The message
    // must be the same in both cases, since the sign-in page has no controller to update.
    void noResponse_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("networkStateRegistered");
        QTest::addColumn<QString>("expected");
        QTest::addRow("time-out, layout open") << "delay" << true << kTimeout;
        QTest::addRow("time-out, sign-in page") << "delay" << false << kTimeout;
        QTest::addRow("refused, layout open") << "refused" << true << kUnreachable;
        QTest::addRow("refused, sign-in page") << "refused" << false << kUnreachable;
        QTest::addRow("dropped, layout open") << "drop" << true << kUnreachable;
    }

    void noResponse()
    {
        QFETCH(QString, fault);
        QFETCH(bool, networkStateRegistered);
        QFETCH(QString, expected);
        // Stays null for the rows without a controller, and the checks on the offline flag are
        // then skipped.
        NetworkStateController *network = nullptr;
        if (networkStateRegistered)
            network = Registry::instance().put(std::make_unique<NetworkStateController>());
        // Well below the 3000 ms the stub waits in the "delay" rows, so the time-out fires first
        // and the row ends quickly.
        _f.client->setTimeoutMs(300);
        QString path = QStringLiteral("/api/locations");
        if (fault == "delay") {
            _f.stub.addFault(StubFault::delay("GET", path, 3000));
        } else if (fault == "drop") {
            _f.stub.addFault(StubFault::drop("GET", path));
        } else {
            // A stub is started to get a port and stopped again, so nothing listens there and the
            // connection is refused. The port has to be read before stop(), and the full address
            // is then used in place of a relative path.
            ApiStub closed;
            QVERIFY(closed.start());
            path = QStringLiteral("http://127.0.0.1:%1/api/locations").arg(closed.port());
            closed.stop();
        }
        StdoutCapture capture;
        const QString message = messageOf(_repo->get(path, {}, QStringLiteral("LocationRepository.fetchRentals")));
        // Comes before the checks, because a failed QCOMPARE returns from the function at once.
        _f.stub.clearFaults();
        QCOMPARE(message, expected);
        if (network) {
            QVERIFY(network->isOffline());
            QCOMPARE(network->offlineMessage(), expected);
        }
        // The failure must not create a controller by itself: one may exist here if this row
        // registered it.
        QVERIFY(!NetworkStateController::current() || networkStateRegistered);
        const QStringList lines = capture.take().split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1); // no answer, no response line
        // The source passed to get() takes the place of the default "GET /api/locations" in the
        // brackets, while verb and full address still follow after the colon.
        QVERIFY(lines.first().contains(QStringLiteral("] [ERROR] [LocationRepository.fetchRentals]: GET http://127.0.0.1:")));
    }

    // A write that left the client may have been carried out even if no answer came back. These
    // rows fix when the message gets the extra text about that, and when answerLost() is set along
    // with it.
    void lostAnswerOfAWrite_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("answerLost");
        const QString lost = QString::fromUtf8(BaseRepository::AnswerLostSuffix);
        QTest::addRow("POST stored, then dropped") << "POST" << "stored-then-dropped" << kUnreachable + lost << true;
        QTest::addRow("POST answered after the time-out") << "POST" << "late" << kTimeout + lost << true;
        // The stub never got the whole request here, but the client cannot tell this from a drop
        // after storing, so it must give the same warning.
        QTest::addRow("POST dropped before its body") << "POST" << "before-body" << kUnreachable + lost << true;
        QTest::addRow("PATCH stored, then dropped") << "PATCH" << "stored-then-dropped" << kUnreachable + lost << true;
        QTest::addRow("DELETE stored, then dropped") << "DELETE" << "stored-then-dropped" << kUnreachable + lost << true;
        // No connection was made, so the server cannot have stored anything and a second try does
        // no harm. The plain text is enough.
        QTest::addRow("POST refused: it never left") << "POST" << "refused" << kUnreachable << false;
        QTest::addRow("GET dropped: a read is no write") << "GET" << "drop" << kUnreachable << false;
    }

    void lostAnswerOfAWrite()
    {
        // The message says to look before trying again, in the same text; the offline flag goes
        // up as for any failure without an answer.
        QFETCH(QString, verb);
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        QFETCH(bool, answerLost);
        // The registry owns the controller; the raw pointer is good until init() of the next row
        // or cleanupTestCase() removes it.
        auto *network = Registry::instance().put(std::make_unique<NetworkStateController>());
        _f.client->setTimeoutMs(500);
        // PATCH, DELETE and GET need an existing record to address, while POST goes to the
        // collection and ignores this id.
        const qint64 id = _f.stub.seed(kTenant, QStringLiteral("voitures"), {{QStringLiteral("marque"), QStringLiteral("Kia")}});
        QString path = verb == QLatin1String("POST") ? QStringLiteral("/api/voitures") : QStringLiteral("/api/voitures/%1").arg(id);
        if (fault == QLatin1String("stored-then-dropped"))
            _f.stub.addFault(StubFault::storedThenDropped(verb, path));
        else if (fault == QLatin1String("late"))
            _f.stub.addFault(StubFault::storedThenLate(verb, path, 3000));
        else if (fault == QLatin1String("before-body"))
            _f.stub.addFault(StubFault::dropBeforeBody(verb, path));
        else if (fault == QLatin1String("drop"))
            _f.stub.addFault(StubFault::drop(verb, path));
        else {
            ApiStub closed;
            QVERIFY(closed.start());
            // The path chosen above is kept and put behind the closed server's port, so the
            // refused row asks for the same resource.
            path = QStringLiteral("http://127.0.0.1:%1").arg(closed.port()) + path;
            closed.stop();
        }
        const QJsonObject body{{QStringLiteral("marque"), QStringLiteral("Dacia")}};
        // The branches can share one conditional expression because each gives a Task<QJsonValue>
        // when no type argument is named.
        QCoro::Task<QJsonValue> call = verb == QLatin1String("POST")    ? _repo->post(path, body)
                                       : verb == QLatin1String("PATCH") ? _repo->patch(path, body)
                                       : verb == QLatin1String("DELETE") ? _repo->del(path)
                                                                         : _repo->get(path);
        // Holds the whole error, because messageOf() would return the text and lose answerLost().
        // It stays empty if the call succeeds, which the QVERIFY below catches before the value is
        // read.
        std::optional<AppError> failure;
        StdoutCapture capture;
        QCoro::waitFor([](QCoro::Task<QJsonValue> t, std::optional<AppError> &out) -> QCoro::Task<> {
            try {
                co_await std::move(t);
            } catch (const AppError &e) {
                out = e;
            }
        }(std::move(call), failure));
        _f.stub.clearFaults();
        QVERIFY(failure);
        QCOMPARE(failure->message(), expected);
        QCOMPARE(failure->answerLost(), answerLost);
        QVERIFY(network->isOffline());
        // The offline message carries the added text as well, so it matches what the caller was
        // told.
        QCOMPARE(network->offlineMessage(), expected);
    }

    void serverMessageDoesNotMarkOffline()
    {
        auto *network = Registry::instance().put(std::make_unique<NetworkStateController>());
        // A status of 500 is still an answer: the server was reached, so the flag must stay down
        // even though the call fails.
        _f.stub.addFault(StubFault::withStatus("GET", "/api/voitures", 500, "boom", "text/plain"));
        StdoutCapture capture;
        QCOMPARE(messageOf(_repo->get(QStringLiteral("/api/voitures"))), QStringLiteral("Erreur serveur (500)"));
        QVERIFY(!network->isOffline());
    }

    void logLines()
    {
        // The token is kept in a variable so that the log can be searched for its exact text at
        // the end.
        const QString token = _f.validToken();
        _f.storeToken(token);
        const QByteArray answer = R"({"hydra:description":"nom: Cette valeur ne doit pas être vide."})";
        _f.stub.addFault(StubFault::withStatus("POST", "/api/clients", 422, answer));
        StdoutCapture capture;
        // The password in the body is there to be looked for in the log: it must be absent
        // although the request fails and gets logged.
        const QString message = messageOf(_repo->post(
            QStringLiteral("/api/clients"), QJsonObject{{"nom", ""}, {"password", "s3cr3t-pass"}},
            QStringLiteral("ClientRepository.createClient")));
        QCOMPARE(message, QStringLiteral("nom: Cette valeur ne doit pas être vide."));
        const QString out = capture.take();
        const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
        // One error line and one line with the answer. A line break inside either would raise the
        // count.
        QCOMPARE(lines.size(), 2);
        // Anchored at both ends, so added text on the line fails the match. Group 1 catches the
        // time stamp for the comparison with the second line.
        static const QRegularExpression first(QStringLiteral(
            R"(^\[(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3})\] \[ERROR\] \[ClientRepository\.createClient\]: POST http://127\.0\.0\.1:\d+/api/clients: the server answered 422$)"));
        const QRegularExpressionMatch match = first.match(lines.at(0));
        QVERIFY2(match.hasMatch(), qPrintable(lines.at(0)));
        // Both lines must carry the same time stamp, which ties the body to its error. The body is
        // expected exactly as the server sent it.
        QCOMPARE(lines.at(1), QStringLiteral("[%1] [RESPONSE DATA]: %2").arg(match.captured(1), QString::fromUtf8(answer)));
        // Never the token, the request's headers or its body.
        QVERIFY(!out.contains(token));
        QVERIFY(!out.contains(QStringLiteral("Bearer")));
        QVERIFY(!out.contains(QStringLiteral("s3cr3t-pass")));
    }

    // The source that is logged when the caller names none: the HTTP verb and the path. The upload
    // row shows that the verb sent counts, not the method called, so it reads POST.
    void defaultSources_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("source");
        QTest::addRow("get") << "GET" << "GET /api/factures/9";
        QTest::addRow("post") << "POST" << "POST /api/factures/9";
        QTest::addRow("put") << "PUT" << "PUT /api/factures/9";
        QTest::addRow("patch") << "PATCH" << "PATCH /api/factures/9";
        QTest::addRow("delete") << "DELETE" << "DELETE /api/factures/9";
        QTest::addRow("upload") << "UPLOAD" << "POST /api/factures/9";
    }

    void defaultSources()
    {
        QFETCH(QString, verb);
        QFETCH(QString, source);
        const QString path = QStringLiteral("/api/factures/9");
        // The "*" stands for any verb, so one fault serves all six rows.
        _f.stub.addFault(StubFault::withStatus("*", path, 500, "x", "text/plain"));
        StdoutCapture capture;
        QString message;
        if (verb == "GET")
            message = messageOf(_repo->get(path));
        else if (verb == "POST")
            message = messageOf(_repo->post(path, QJsonObject{}));
        else if (verb == "PUT")
            message = messageOf(_repo->put(path, QJsonObject{}));
        else if (verb == "PATCH")
            message = messageOf(_repo->patch(path, QJsonObject{}));
        else if (verb == "DELETE")
            message = messageOf(_repo->del(path));
        else
            message = messageOf(_repo->upload(path, UploadFile::fromBytes(QStringLiteral("a.txt"), "a")));
        QCOMPARE(message, QStringLiteral("Erreur serveur (500)"));
        QVERIFY(capture.take().contains(QStringLiteral("] [ERROR] [") + source + QStringLiteral("]: ")));
    }

    void refusedRedirectIsAServerAnswer()
    {
        // The hop off the configured origin is not taken: the caller gets the server's status, and
        // the network is not taken for down.
        auto *network = Registry::instance().put(std::make_unique<NetworkStateController>());
        // A second stub on its own port is a different origin, since the port is part of the
        // origin even when the host is the same.
        ApiStub other;
        QVERIFY(other.start());
        _f.stub.addFault(StubFault::redirect("GET", "/api/voitures", 302,
                                             QStringLiteral("http://127.0.0.1:%1/api/voitures").arg(other.port()).toUtf8()));
        StdoutCapture capture;
        QCOMPARE(messageOf(_repo->get(QStringLiteral("/api/voitures"))), QStringLiteral("Erreur serveur (302)"));
        QVERIFY(capture.take().contains(QStringLiteral("redirect 302 to another origin")));
        QVERIFY(!network->isOffline());
        // Proves that the redirect was not followed. The status in the message alone would not
        // show whether the other server had been asked.
        QCOMPARE(other.requests().size(), 0);
    }

    // The rows are PUT calls made on ApiClient itself, so the failures without an answer carry the
    // same added text as other writes. "responseLine" is true where the server sent something to
    // log.
    void directCallMessages_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected"); // a message ending in "…" is a prefix
        QTest::addColumn<bool>("responseLine");
        QTest::addRow("refused") << "refused" << kUnreachable << false;
        // A write whose answer was lost says so.
        const QString lost = QString::fromUtf8(BaseRepository::AnswerLostSuffix);
        QTest::addRow("dropped") << "drop" << kUnreachable + lost << false;
        QTest::addRow("time-out") << "delay" << kTimeout + lost << false;
        QTest::addRow("422 with a description") << "422" << QStringLiteral("nom: Cette valeur ne doit pas être vide.") << true;
        QTest::addRow("500 html page") << "500" << QStringLiteral("Erreur serveur (500)") << true;
        QTest::addRow("unreadable JSON") << "malformed" << QStringLiteral("Une erreur inattendue est survenue: …") << true;
    }

    void directCallMessages()
    {
        // What the callers of ApiClient itself show: the table's message, never the transport's own
        // text with its address; the technical line goes to the log; the offline flag stays down.
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        QFETCH(bool, responseLine);
        // Registered so that the last check means something: the flag could go up here, and
        // directCallMessage() must leave it down.
        auto *network = Registry::instance().put(std::make_unique<NetworkStateController>());
        _f.client->setTimeoutMs(300);
        QString path = QStringLiteral("/api/societe_configs");
        if (fault == "refused") {
            ApiStub closed;
            QVERIFY(closed.start());
            path = QStringLiteral("http://127.0.0.1:%1/api/societe_configs").arg(closed.port());
            closed.stop();
        } else if (fault == "drop") {
            _f.stub.addFault(StubFault::drop("PUT", path));
        } else if (fault == "delay") {
            _f.stub.addFault(StubFault::delay("PUT", path, 3000));
        } else if (fault == "malformed") {
            _f.stub.addFault(StubFault::malformedJson("PUT", path));
        } else if (fault == "422") {
            _f.stub.addFault(StubFault::withStatus("PUT", path, 422,
                                                   R"({"hydra:description":"nom: Cette valeur ne doit pas être vide."})"));
        } else {
            _f.stub.addFault(StubFault::withStatus("PUT", path, 500, "<html>boom</html>", "text/html"));
        }
        // The client hands back the failure inside the outcome instead of throwing, so the test
        // can pass it on to directCallMessage().
        const auto outcome = await(_f.client->put(path, QJsonObject{{"nom", ""}}));
        _f.stub.clearFaults();
        QVERIFY(outcome.error);
        // Opened after the call, so what is caught comes from directCallMessage() alone.
        StdoutCapture capture;
        const QString message = BaseRepository::directCallMessage(*outcome.error, QStringLiteral("SettingsController.saveConfig"));
        const QString log = capture.take();
        // For the prefix row the "…" is cut off before the comparison. The expected text has 37
        // characters, so the message must start with the first 36 and be at least 38 long, which
        // means that a reason really follows.
        if (expected.endsWith(QChar(0x2026)))
            QVERIFY2(message.startsWith(expected.chopped(1)) && message.size() > expected.size(), qPrintable(message));
        else
            QCOMPARE(message, expected);
        QVERIFY2(!message.contains(QStringLiteral("http")), qPrintable(message));
        QVERIFY(log.contains(QStringLiteral("] [ERROR] [SettingsController.saveConfig]: PUT http://127.0.0.1:")));
        // The unreadable JSON row expects the body in the log here, whereas unexpectedAnswers()
        // expects none for the same fault on a repository call.
        QCOMPARE(log.contains(QStringLiteral("] [RESPONSE DATA]: ")), responseLine);
        QVERIFY(!network->isOffline());
    }

    void sessionRuleRunsBeforeTheMessage()
    {
        // Off the sign-in page a 401 both signs out and reaches the caller as its message.
        resetGlobals(QStringLiteral("/admin-dashboard"));
        // The negative lifetime makes a token that ran out five seconds ago, so the stub answers
        // 401.
        _f.storeToken(_f.stub.issueToken(kTenant, QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, -5));
        StdoutCapture capture;
        QCOMPARE(messageOf(_repo->get(QStringLiteral("/api/locations"))), kSession);
        // Checked after the message, because both effects belong to one call: the route has
        // changed and the token is gone by the time the caller gets its error.
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
        QVERIFY(!_f.storedToken());
    }

    void withoutClient()
    {
        // Built without a client. The call must fail as an AppError like any other, not crash on a
        // null pointer.
        ProbeRepository orphan;
        QCOMPARE(messageOf(orphan.get(QStringLiteral("/api/voitures"))),
                 QStringLiteral("Une erreur inattendue est survenue: no API client"));
    }

    void cleanupTestCase()
    {
        Registry::instance().remove<NetworkStateController>();
        // The repository goes while the fixture and its client still exist, rather than when the
        // test object is torn down.
        _repo.reset();
    }
};

// QTEST_MAIN creates the application object that the event loop behind waitFor needs. The moc file
// is included after the class because a Q_OBJECT class declared in a .cpp file has its generated
// code compiled there.
QTEST_MAIN(TstBaseRepository)
#include "tst_base_repository.moc"
