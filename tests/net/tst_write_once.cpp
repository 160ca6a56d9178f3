// A write reaches the server at most once per call, whatever happens to its connection, and a
// write whose answer was lost ends in a failure that says so; a read may be sent again.
#include "net_fixture.h"

#include <QFile>
#include <QJsonObject>

#include <functional>

using namespace net;

namespace {

using Call = std::function<QCoro::Task<ApiResponse>(ApiClient &)>;

// The fault decides three expectations below. Only DroppedBeforeBody leaves the server's data
// unchanged, and only AnsweredAfterTimeOut ends in Kind::Timeout. The two drops both end in
// Kind::Closed, so the client cannot tell them apart.
enum class Fault { DroppedBeforeBody, StoredThenDropped, AnsweredAfterTimeOut };

const QString kCars = QStringLiteral("/api/voitures");
// Matches the collection and a single car, such as "/api/voitures/1". Users append "|/api/upload"
// to it, so the result needs anchoring as a whole group.
const QString kCarPattern = QStringLiteral("/api/voitures(/\\d+)?");
constexpr int kTimeoutMs = 800;

} // namespace

// Has to stand at global scope, because the macro specialises a template of Qt's; that is why the
// unnamed namespace closes first.
Q_DECLARE_METATYPE(Fault)

class TstWriteOnce : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests, so init() must bring its stub, token and time-out back to a known state
    // before each row.
    Fixture _f;
    // Id the stub gave to the car seeded in init(); the write rows hard-code "/1" in their paths
    // and check this field first.
    qint64 _carId = 0;
    QString _scanPath; // a file uploaded from disk, larger than a socket's buffers

    /// Requests of `method` to a car path logged before the marker, after waiting for the marker.
    int arrivalsBeforeMarker(const QString &method)
    {
        // The marker leaves after the call ended: anything sent again by the transport came before it.
        const auto marker = await(_f.client->get(QStringLiteral("/api/marker-after-the-write")));
        // The marker's outcome does not matter, not even an error status; only its place in the
        // stub's request log is used.
        Q_UNUSED(marker);
        int arrivals = 0;
        bool markerSeen = false;
        // anchoredPattern() wraps the alternation in a group, so both alternatives must match the
        // full path.
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(kCarPattern + QStringLiteral("|/api/upload")));
        for (const StubRequest &request : _f.stub.requests()) {
            if (request.path == QLatin1String("/api/marker-after-the-write")) {
                markerSeen = true;
                break;
            }
            // Filtering by method keeps apart requests that share a path, such as a GET and a POST
            // on the car collection.
            if (request.method == method && pattern.match(request.path).hasMatch())
                ++arrivals;
        }
        // Without the marker the count proves nothing, since a resent write might still be under
        // way. The -1 can equal no expected count, so the comparison in the caller fails.
        return markerSeen ? arrivals : -1;
    }

private slots:
    // Qt Test runs this before any _data function, so _scanPath is already set when the upload row
    // captures it.
    void initTestCase()
    {
        QVERIFY(_f.start(kTenant, kTimeoutMs));
        _scanPath = _f.dir.filePath(QStringLiteral("permis.pdf"));
        QFile scan(_scanPath);
        QVERIFY(scan.open(QIODevice::WriteOnly));
        // Checks that all 3145728 bytes were accepted; leaving the function destroys the QFile,
        // which flushes and closes it before a test reads the file.
        QCOMPARE(scan.write(QByteArray(3 * 1024 * 1024, 'p')), qint64(3 * 1024 * 1024));
    }

    // Runs before each data row, not only once per test function, so a fault or a stored car from
    // one row does not reach the next.
    void init()
    {
        resetGlobals(QStringLiteral("/admin-dashboard"));
        _f.stub.clear();
        _f.client->setTimeoutMs(kTimeoutMs);
        _f.storeToken(_f.validToken());
        // Seeding comes after clear(), so this is the only car: later counts start from one, and
        // the rows rely on its id being 1.
        _carId = _f.stub.seed(kTenant, QStringLiteral("voitures"),
                              {{QStringLiteral("marque"), QStringLiteral("Dacia")},
                               {QStringLiteral("immatriculation"), QStringLiteral("1-A-1")}});
    }

    // Crosses six kinds of write with three faults, giving 18 rows. Each row carries the call
    // itself, so one test body serves them all.
    void writeArrivesOnceAndFails_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<Call>("call");
        QTest::addColumn<Fault>("fault");

        const QJsonObject car{{QStringLiteral("marque"), QStringLiteral("Renault")},
                              {QStringLiteral("immatriculation"), QStringLiteral("2-B-2")}};
        const QJsonObject change{{QStringLiteral("marque"), QStringLiteral("Peugeot")}};
        // The lambdas run after this function has returned, so they capture their JSON bodies and
        // the file path by value; a reference to a local would dangle. The client is passed in at
        // call time.
        const QList<std::tuple<const char *, QString, Call>> kinds{
            {"JSON POST", QStringLiteral("POST"), [car](ApiClient &c) { return c.post(kCars, car); }},
            {"PATCH", QStringLiteral("PATCH"), [change](ApiClient &c) { return c.patch(kCars + QStringLiteral("/1"), change); }},
            {"PUT", QStringLiteral("PUT"), [car](ApiClient &c) { return c.put(kCars + QStringLiteral("/1"), car); }},
            {"DELETE", QStringLiteral("DELETE"), [](ApiClient &c) { return c.del(kCars + QStringLiteral("/1")); }},
            {"multipart upload", QStringLiteral("POST"),
             [](ApiClient &c) {
                 return c.upload(QStringLiteral("/api/upload"),
                                 UploadFile::fromBytes(QStringLiteral("scan.png"), QByteArray(300 * 1024, 'x')));
             }},
            {"upload of a file on disk", QStringLiteral("POST"),
             [path = _scanPath](ApiClient &c) { return c.upload(QStringLiteral("/api/upload"), UploadFile::fromPath(path)); }},
        };
        const QList<std::pair<const char *, Fault>> faults{
            {"dropped before its body is read", Fault::DroppedBeforeBody},
            {"stored, then dropped", Fault::StoredThenDropped},
            {"answered after the time-out", Fault::AnsweredAfterTimeOut},
        };
        // Row names join both labels, for example "PATCH, stored, then dropped".
        for (const auto &[kindName, method, call] : kinds) {
            for (const auto &[faultName, fault] : faults)
                QTest::addRow("%s, %s", kindName, faultName) << method << call << fault;
        }
    }

    void writeArrivesOnceAndFails()
    {
        QFETCH(QString, method);
        QFETCH(Call, call);
        QFETCH(Fault, fault);
        QCOMPARE(_carId, qint64(1)); // the rows' paths name it

        // One pattern serves both car writes and uploads. The method given with it narrows the
        // fault to the row's own write, so the marker GET is left alone.
        const QString pattern = QStringLiteral("%1|/api/upload").arg(kCarPattern);
        if (fault == Fault::DroppedBeforeBody)
            _f.stub.addFault(StubFault::dropBeforeBody(method, pattern));
        else if (fault == Fault::StoredThenDropped)
            _f.stub.addFault(StubFault::storedThenDropped(method, pattern));
        else
            _f.stub.addFault(StubFault::storedThenLate(method, pattern, kTimeoutMs * 4));
        // Taken before the call, so an unchanged brand can be compared with what was really there.
        const QList<QJsonObject> carsBefore = _f.stub.items(kTenant, QStringLiteral("voitures"));

        const auto outcome = await(call(*_f.client));

        // Comes before the checks on stored data because it also waits for the marker, by which
        // time a second arrival would be in the log.
        QCOMPARE(arrivalsBeforeMarker(method), 1);
        QVERIFY2(outcome.error, "the call must fail: its answer never came");
        QVERIFY(!outcome.error->hasResponse());
        QVERIFY2(outcome.error->kind()
                     == (fault == Fault::AnsweredAfterTimeOut ? ApiException::Kind::Timeout : ApiException::Kind::Closed),
                 outcome.error->what());
        // Expected even for DroppedBeforeBody, where nothing was stored: from the client's side
        // the write may have taken effect, so it has to be reported as uncertain.
        QVERIFY(outcome.error->answerLost());

        // What the server did with the one arrival.
        const QList<QJsonObject> cars = _f.stub.items(kTenant, QStringLiteral("voitures"));
        const bool stored = fault != Fault::DroppedBeforeBody;
        // The method cannot tell an upload from a JSON POST, as both are "POST", so the path in
        // the error text decides.
        const bool upload = outcome.error->text().contains(QLatin1String("/api/upload"));
        QCOMPARE(_f.stub.fileNames().size(), upload && stored ? 1 : 0);
        // Starting from one Dacia, a stored POST gives 2 cars and a stored DELETE gives 0. A
        // stored PATCH leaves a Peugeot and a stored PUT a Renault; otherwise the Dacia remains.
        // Upload rows touch no car and were settled by the file count above.
        if (method == QLatin1String("POST") && !upload)
            QCOMPARE(cars.size(), stored ? 2 : 1);
        else if (method == QLatin1String("DELETE"))
            QCOMPARE(cars.size(), stored ? 0 : 1);
        else if (!upload)
            QCOMPARE(cars.constFirst().value(QStringLiteral("marque")).toString(),
                     stored ? (method == QLatin1String("PATCH") ? QStringLiteral("Peugeot") : QStringLiteral("Renault"))
                            : carsBefore.constFirst().value(QStringLiteral("marque")).toString());
    }

    void failureBeforeSendingIsNotALostAnswer_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addRow("connection refused") << "refused";
        QTest::addRow("answered with an error") << "status";
    }

    /// A refused connection never reached the server, and an error answer came: nothing to look up.
    void failureBeforeSendingIsNotALostAnswer()
    {
        QFETCH(QString, fault);
        QString path = kCars;
        // Starting and stopping a second stub yields a port that was free a moment ago and has no
        // listener now, so connecting to it is refused. The path becomes an absolute URL to reach
        // that port instead of the fixture's stub.
        if (fault == QLatin1String("refused")) {
            ApiStub closed;
            QVERIFY(closed.start());
            path = QStringLiteral("http://127.0.0.1:%1/api/voitures").arg(closed.port());
            closed.stop();
        } else {
            _f.stub.addFault(StubFault::withStatus(QStringLiteral("POST"), kCars, 500));
        }
        const auto outcome = await(_f.client->post(path, QJsonObject{{QStringLiteral("marque"), QStringLiteral("Kia")}}));
        QVERIFY(outcome.error);
        QVERIFY(!outcome.error->answerLost());
    }

    void readDroppedOnceIsStillAnswered()
    {
        // The last argument limits the fault to one request, so the repeated GET gets through.
        _f.stub.addFault(StubFault::drop(QStringLiteral("GET"), kCars, 1));
        const auto outcome = await(_f.client->get(kCars));
        QVERIFY2(!outcome.error, outcome.error ? outcome.error->what() : "");
        QCOMPARE(outcome.value->status(), 200);
        int arrivals = 0;
        for (const StubRequest &request : _f.stub.requests())
            arrivals += request.method == QLatin1String("GET") && request.path == kCars;
        // One arrival was dropped and one answered; a count of 1 would mean the fault never
        // struck.
        QCOMPARE(arrivals, 2);
    }

    void uploadOfAFileSendsItWhole()
    {
        const auto outcome = await(_f.client->upload(QStringLiteral("/api/upload"), UploadFile::fromPath(_scanPath),
                                                     QStringLiteral("file"), {{QStringLiteral("type"), QStringLiteral("permis")}}));
        QVERIFY2(!outcome.error, outcome.error ? outcome.error->what() : "");
        const StubRequest sent = _f.stub.lastRequest();
        QCOMPARE(sent.formParts.size(), 2);
        // The parts are told apart by name, so the test does not depend on their order in the
        // body.
        for (const StubFormPart &part : sent.formParts) {
            if (part.name == QLatin1String("file")) {
                QCOMPARE(part.fileName, QStringLiteral("permis.pdf"));
                QCOMPARE(part.contentType, QStringLiteral("application/pdf"));
                QCOMPARE(part.content, QByteArray(3 * 1024 * 1024, 'p'));
            } else {
                QCOMPARE(part.name, QStringLiteral("type"));
                QCOMPARE(part.content, QByteArray("permis"));
            }
        }
    }

    void writeAfterTheServerClosedAnIdleConnection()
    {
        // Servers close kept-alive connections after a while (the stub after 2 s); Qt opens a new
        // one for the next request, so a write is not refused for a connection it never used.
        QVERIFY(!await(_f.client->get(kCars)).error);
        // Spins the event loop until the stub has closed the idle connection; the limit of 10 s
        // leaves ample room over its 2 s.
        QTRY_COMPARE_WITH_TIMEOUT(_f.stub.openConnectionCount(), 0, 10000);
        // Removes the GET from the log, so the later count of 1 covers the POST alone.
        _f.stub.clearRequests();
        const auto created = await(_f.client->post(kCars, QJsonObject{{QStringLiteral("marque"), QStringLiteral("Kia")}}));
        QVERIFY2(!created.error, created.error ? created.error->what() : "");
        QCOMPARE(_f.stub.requests().size(), 1);
        QCOMPARE(_f.stub.items(kTenant, QStringLiteral("voitures")).size(), 2);
    }

    void writeRightAfterTheServerClosedAKeptConnection()
    {
        // A server closes a kept-alive connection when it likes; a write that left on it at that
        // instant would be refused without reaching anyone. Writes ride a connection of their own.
        for (int round = 0; round < 20; ++round) {
            QVERIFY(!await(_f.client->get(kCars)).error);
            // The POST follows with no wait for the client to notice the close, which is the
            // moment under test. Twenty rounds give the timing several chances to go wrong.
            _f.stub.closeOpenConnections();
            const auto created = await(_f.client->post(kCars, QJsonObject{{QStringLiteral("marque"), QStringLiteral("Kia")}}));
            QVERIFY2(!created.error, qPrintable(QStringLiteral("round %1: %2").arg(round).arg(created.error ? created.error->what() : "")));
        }
        // The seeded car plus one for each of the 20 rounds.
        QCOMPARE(_f.stub.items(kTenant, QStringLiteral("voitures")).size(), 21);
    }

    // Sends four writes between two reads. The PATCH must precede the DELETE, since both address
    // the seeded car.
    void writesNeverShareAConnection()
    {
        const QString scan = _scanPath;
        QVERIFY(!await(_f.client->get(kCars)).error);
        QVERIFY(!await(_f.client->post(kCars, QJsonObject{{QStringLiteral("marque"), QStringLiteral("Kia")}})).error);
        QVERIFY(!await(_f.client->patch(kCars + QStringLiteral("/1"), QJsonObject{{QStringLiteral("marque"), QStringLiteral("Fiat")}})).error);
        QVERIFY(!await(_f.client->upload(QStringLiteral("/api/upload"), UploadFile::fromPath(scan))).error);
        QVERIFY(!await(_f.client->del(kCars + QStringLiteral("/1"))).error);
        QVERIFY(!await(_f.client->get(kCars)).error);
        const QList<StubRequest> sent = _f.stub.requests();
        // Exactly one log entry per call, so nothing was sent twice and the pairwise comparison
        // below covers distinct calls.
        QCOMPARE(sent.size(), 6);
        for (int i = 0; i < sent.size(); ++i) {
            // Reads may share a connection with each other, so they are skipped here; the inner
            // loop still compares each write with them.
            if (sent[i].method == QLatin1String("GET"))
                continue;
            QCOMPARE(sent[i].header(QStringLiteral("Connection")).toLower(), QStringLiteral("close"));
            for (int j = 0; j < sent.size(); ++j) {
                // The client's port identifies its connection: two requests with the same remote
                // port came over the same one.
                if (j != i)
                    QVERIFY2(sent[i].remotePort != sent[j].remotePort,
                             qPrintable(QStringLiteral("%1 %2 shares its connection with %3 %4")
                                            .arg(sent[i].method, sent[i].path, sent[j].method, sent[j].path)));
            }
        }
    }

    void writeWithoutFaultsStillSucceeds()
    {
        // The one-shot body carries the whole request: the server reads what was sent.
        const auto created = await(_f.client->post(kCars, QJsonObject{{QStringLiteral("marque"), QStringLiteral("Kia")}}));
        QVERIFY2(!created.error, created.error ? created.error->what() : "");
        // Compares exact bytes, so the body must be compact JSON without added blanks.
        QCOMPARE(_f.stub.lastRequest().body, QByteArray(R"({"marque":"Kia"})"));
        const auto removed = await(_f.client->del(kCars + QStringLiteral("/1")));
        QVERIFY2(!removed.error, removed.error ? removed.error->what() : "");
        // One seeded, one created, one deleted: the Kia is what remains.
        QCOMPARE(_f.stub.items(kTenant, QStringLiteral("voitures")).size(), 1);
    }
};

QTEST_MAIN(TstWriteOnce)
#include "tst_write_once.moc"
