// The local API stub, exercised over real HTTP with QNetworkAccessManager.
#include "api_stub/api_stub.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// init() adds its account to this tenant, and get() and upload() speak for it. kOtherTenant gets
// no account there, which the sign-in row for the other tenant relies on.
const QString kTenant = QStringLiteral("T1");
const QString kOtherTenant = QStringLiteral("T2");

// A copy of what came back, so a test can go on using it after the QNetworkReply is destroyed.
// send() fills every field; upload() fills only status, error and body, so the others keep their
// defaults after an upload.
struct Reply
{
    int status = 0; // 0: no HTTP answer
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray contentType;
    // The raw header, empty when the answer has none. Redirects are not followed, so this is what
    // the stub itself sent.
    QByteArray location;
    // Time from just before the request was made to the end of the wait, set by send() only. The
    // delay tests compare it with the delay they asked for.
    qint64 elapsedMs = 0;

    // A body that is not JSON, or is JSON but not an object, gives an empty object: "[1,2]" reads
    // as {}. A lookup then yields an undefined value and the comparison fails, with no crash.
    [[nodiscard]] QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    // Keeps the order of the answer, which is what the paging and ordering tests compare. A body
    // without a member list gives an empty list, and a member without an id counts as 0.
    [[nodiscard]] QList<qint64> memberIds() const
    {
        QList<qint64> ids;
        for (const QJsonValue &member : json().value(QStringLiteral("hydra:member")).toArray())
            ids << member.toObject().value(QStringLiteral("id")).toInteger();
        return ids;
    }
};

using Headers = QList<QPair<QByteArray, QByteArray>>;

// Reads the claims of a token without checking its signature; whether the signature holds is
// tested by sending the token back to the stub. A text that does not have three parts gives an
// empty object.
QJsonObject tokenPayload(const QString &token)
{
    const QList<QString> parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return {};
    // The URL-safe alphabet must be named: with the standard one, "-" and "_" would be skipped as
    // unknown characters and the decoded bytes would be wrong. Missing "=" padding is accepted.
    return QJsonDocument::fromJson(QByteArray::fromBase64(parts.at(1).toLatin1(), QByteArray::Base64UrlEncoding)).object();
}

} // namespace

// Columns of a test table hold their values by meta type, and answerFaults_data() has a column of
// faults. The macro has to stay at global scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(StubFault)

class TstApiStub : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test. If it fails, no test function is run, so a
    // stub that cannot start gives one failure and not one for each test.
    void initTestCase();
    // Runs before each test function and again before each row of a table, so rows do not see each
    // other's records.
    void init();

    // A slot with the suffix _data fills the table for the slot of the same name without it, which
    // then runs once per row. The pairing is by name alone, so both must be renamed together.
    void login_data();
    void login();
    void tokenLifetime();
    void unauthorized_data();
    void unauthorized();
    void tenantsAreIsolated();
    void paging_data();
    void paging();
    void filters_data();
    void filters();
    void ordering_data();
    void ordering();
    void postCreatesWithNextId();
    void putReplaces();
    void mergePatch_data();
    void mergePatch();
    void writeErrors_data();
    void writeErrors();
    void deleteAnswers204();
    void notFound_data();
    void notFound();
    void validation_data();
    void validation();
    void relations();
    void userPasswordsStayHidden();
    void uploadRoundTrip_data();
    void uploadRoundTrip();
    void uploadErrors();
    void answerFaults_data();
    void answerFaults();
    void redirectFault_data();
    void redirectFault();
    void faultCountsAndMatching();
    void delayBeyondClientTimeout();
    void shortDelayStillAnswers();
    void droppedConnection();
    void faultFromText_data();
    void faultFromText();
    void stopCutsDelayShort();
    void requestLog();
    void customRoutes();
    void demoData();
    void executableServesDemoData();

private:
    Reply send(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body = {},
               const Headers &headers = {}, int timeoutMs = 5000);
    Reply sendAs(const QString &tenant, const QByteArray &method, const QString &pathAndQuery,
                 const QByteArray &body = {}, const QByteArray &contentType = "application/json");
    // For reads in the usual tenant with the current token. Tests that need no token, another
    // tenant or other headers call send() or sendAs() directly.
    Reply get(const QString &pathAndQuery) { return sendAs(kTenant, "GET", pathAndQuery); }
    Reply upload(const QString &fileName, const QByteArray &bytes, const QByteArray &field = "file");

    // Started once and shared by the tests. The tests that set required fields or embedded
    // relations turn them off again themselves, so that later tests see plain behaviour.
    ApiStub _stub;
    QNetworkAccessManager _network;
    // The bearer that sendAs() and upload() send. init() renews it for each row; login() and
    // tokenLifetime() put the token of a real sign-in here to see how the stub treats it.
    QString _token;
};

void TstApiStub::initTestCase()
{
    // No port is asked for. The one in use is part of baseUrl(), from which send(), upload() and
    // the hand-made requests build their addresses.
    QVERIFY(_stub.start());
    QVERIFY(_stub.port() != 0);
    QCOMPARE(_stub.baseUrl().host(), QStringLiteral("127.0.0.1"));
}

// The order matters: the stub is emptied first, so that the account added next is there when the
// test begins.
void TstApiStub::init()
{
    _stub.clear();
    // tokenLifetime() leaves a negative lifetime behind. Without this line, later sign-ins would
    // get tokens that have already expired.
    _stub.setTokenLifetime(3600);
    // addUser() creates a sign-in and also a record in the tenant's users collection, as the last
    // check of customRoutes() shows.
    _stub.addUser(kTenant, QStringLiteral("admin"), QStringLiteral("secret"), {QStringLiteral("ROLE_ADMIN")},
                  QJsonObject{{QStringLiteral("nom"), QStringLiteral("Benali")}, {QStringLiteral("prenom"), QStringLiteral("Karim")}});
    // Issued directly and not by signing in, so the other tests do not depend on the sign-in route
    // and no extra request appears in the log that some of them count.
    _token = _stub.issueToken(kTenant, QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, 3600);
}

// Sends one request with exactly the headers given, waits for its end in a local event loop and
// copies the result out. It adds no token and no tenant, so the tests of sign-in and refusal use
// it as it is. It returns normally on a network error or a timeout too: status is then 0 and error
// tells why.
Reply TstApiStub::send(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body,
                       const Headers &headers, int timeoutMs)
{
    // The two are joined as text, so pathAndQuery must begin with a slash and must already be
    // percent-encoded where that matters, as in "statut=En%20cours".
    QNetworkRequest request(QUrl(_stub.baseUrl().toString() + pathAndQuery));
    // Qt aborts the transfer when nothing arrives for this long and the reply then finishes with
    // an error, which is how delayBeyondClientTimeout() gives up after 300 ms.
    request.setTransferTimeout(timeoutMs);
    // What the stub answers, not where a redirect leads.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QElapsedTimer clock;
    clock.start();
    // The caller owns a reply returned by the access manager, hence the unique_ptr.
    // sendCustomRequest() takes the verb as data, so PUT, PATCH and DELETE need no branches of
    // their own.
    std::unique_ptr<QNetworkReply> reply(_network.sendCustomRequest(request, method, body));
    QEventLoop loop;
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A second limit behind the transfer timeout: with 300 ms there, this fires at 5300 ms and
    // ends the wait even if finished never comes. The loop is the context object, so a timer still
    // pending when this function returns does nothing.
    QTimer::singleShot(timeoutMs + 5000, &loop, &QEventLoop::quit);
    // A reply that is already finished has emitted its signal before the loop runs; entering the
    // loop then would wait for the timer above.
    if (!reply->isFinished())
        loop.exec();
    Reply result;
    result.elapsedMs = clock.elapsed();
    // Without an HTTP answer the attribute is absent and converts to 0, the value that the timeout
    // and dropped connection tests look for.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.error = reply->error();
    result.body = reply->readAll();
    result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    result.location = reply->rawHeader("Location");
    return result;
}

// Adds the bearer and, where given, the tenant and content type to send(). The token stays the one
// in _token whatever tenant is named: the header alone picks the records, which is how
// tenantsAreIsolated() moves between tenants with one token.
Reply TstApiStub::sendAs(const QString &tenant, const QByteArray &method, const QString &pathAndQuery,
                         const QByteArray &body, const QByteArray &contentType)
{
    Headers headers{{"Accept", "application/ld+json, application/json"}, {"Authorization", "Bearer " + _token.toLatin1()}};
    // A request without a body goes without a content type, so a GET or DELETE does not claim to
    // carry JSON although that is the default argument.
    if (!contentType.isEmpty() && !body.isEmpty())
        headers.append({"Content-Type", contentType});
    // An empty tenant leaves the header out altogether; it is not sent with an empty value.
    if (!tenant.isEmpty())
        headers.append({"X-Societe-Code", tenant.toUtf8()});
    return send(method, pathAndQuery, body, headers);
}

// Posts one file as a browser form would. The field name is a parameter so that uploadErrors() can
// send the file under a name the stub does not accept.
Reply TstApiStub::upload(const QString &fileName, const QByteArray &bytes, const QByteArray &field)
{
    // With this type, post() writes the multipart/form-data content type and its boundary itself.
    // Setting that header on the request by hand would lose the boundary.
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    // The file name is placed between the quotes as it stands, with no escaping, so the names used
    // in the tests must not contain a double quote.
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(QString::fromLatin1(field), fileName));
    // The same neutral type is sent for every file. The type with which uploadRoundTrip() gets a
    // file back therefore comes from the file's extension and not from this header.
    part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    part.setBody(bytes);
    multipart->append(part);
    QNetworkRequest request(QUrl(_stub.baseUrl().toString() + QStringLiteral("/api/upload")));
    request.setRawHeader("Authorization", "Bearer " + _token.toLatin1());
    request.setRawHeader("X-Societe-Code", kTenant.toUtf8());
    std::unique_ptr<QNetworkReply> reply(_network.post(request, multipart));
    // post() reads the parts while the request is running, so they must live as long as the reply.
    // Making the reply their parent ensures this and also deletes them with it.
    multipart->setParent(reply.get());
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // The wait is skipped for a reply that has already finished, since the spy would otherwise sit
    // out its 5 seconds waiting for a second signal.
    if (!reply->isFinished())
        finished.wait(5000);
    Reply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.error = reply->error();
    result.body = reply->readAll();
    return result;
}

// Sign-in --------------------------------------------------------------------------------------------

void TstApiStub::login_data()
{
    QTest::addColumn<QString>("tenant");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    // Compared on the 401 rows only. The 400 rows leave it empty and check just the status.
    QTest::addColumn<QString>("message");

    QTest::addRow("right credentials") << kTenant << QByteArray(R"({"username":"admin","password":"secret"})") << 200 << QString();
    QTest::addRow("wrong password") << kTenant << QByteArray(R"({"username":"admin","password":"nope"})") << 401
                                    << QStringLiteral("Invalid credentials.");
    QTest::addRow("unknown user") << kTenant << QByteArray(R"({"username":"ghost","password":"secret"})") << 401
                                  << QStringLiteral("Invalid credentials.");
    // The same name and password as the first row, with only the tenant changed: accounts belong
    // to one tenant, and the answer does not tell a wrong tenant from a wrong password.
    QTest::addRow("user of another tenant") << kOtherTenant << QByteArray(R"({"username":"admin","password":"secret"})")
                                            << 401 << QStringLiteral("Invalid credentials.");
    // This row and the next are badly formed requests, not wrong credentials. They get 400, and a
    // password of the wrong JSON type counts as badly formed too.
    QTest::addRow("not json") << kTenant << QByteArray("username=admin") << 400 << QString();
    QTest::addRow("password not a text") << kTenant << QByteArray(R"({"username":"admin","password":12})") << 400 << QString();
}

// Refused rows end after the status and message; the accepted row goes on to take the token apart
// and then uses it for a request.
void TstApiStub::login()
{
    QFETCH(QString, tenant);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, message);

    // Whole seconds, like the iat claim, and taken before the request, so iat can equal this value
    // but not lie below it.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    // Sent through send() because sign-in has to work without a bearer; sendAs() would add one.
    const Reply reply = send("POST", QStringLiteral("/api/login_check"), body,
                             {{"Content-Type", "application/json"}, {"X-Societe-Code", tenant.toUtf8()}});
    QCOMPARE(reply.status, status);
    // Authentication failures carry "code" and "message", unlike the other API errors in these
    // tests, which use the hydra form.
    if (status == 401) {
        QCOMPARE(reply.json().value(QStringLiteral("code")).toInt(), 401);
        QCOMPARE(reply.json().value(QStringLiteral("message")).toString(), message);
    }
    if (status != 200)
        return;

    const QString token = reply.json().value(QStringLiteral("token")).toString();
    // Two dots separate the three parts of a signed token, and the parts use base64url without "="
    // padding.
    QCOMPARE(token.count(QLatin1Char('.')), 2);
    QVERIFY(!token.contains(QLatin1Char('=')));
    const QJsonObject payload = tokenPayload(token);
    QCOMPARE(payload.value(QStringLiteral("username")).toString(), QStringLiteral("admin"));
    QCOMPARE(payload.value(QStringLiteral("roles")).toArray(), QJsonArray{QStringLiteral("ROLE_ADMIN")});
    QVERIFY(payload.value(QStringLiteral("iat")).toInteger() >= before);
    // The difference is compared and not the expiry itself, so the check does not depend on the
    // clock. 3600 is the lifetime set in init().
    QCOMPARE(payload.value(QStringLiteral("exp")).toInteger() - payload.value(QStringLiteral("iat")).toInteger(), 3600);

    // From here get() uses the token just received, so the next line shows that the stub accepts
    // what it handed out and not just the token made by init().
    _token = token;
    QCOMPARE(get(QStringLiteral("/api/users")).status, 200);
}

// With a lifetime of -60 the expiry lies a minute before the time of issue. The sign-in itself
// still succeeds; the refusal comes with the first request that uses the token.
void TstApiStub::tokenLifetime()
{
    _stub.setTokenLifetime(-60);
    const Reply signIn = send("POST", QStringLiteral("/api/login_check"), R"({"username":"admin","password":"secret"})",
                              {{"Content-Type", "application/json"}, {"X-Societe-Code", kTenant.toUtf8()}});
    QCOMPARE(signIn.status, 200);
    _token = signIn.json().value(QStringLiteral("token")).toString();
    const Reply refused = get(QStringLiteral("/api/voitures"));
    QCOMPARE(refused.status, 401);
    QCOMPARE(refused.json().value(QStringLiteral("message")).toString(), QStringLiteral("Expired JWT Token"));
}

// Qt Test fills a table before it calls init() for the first row. The tokens made here are
// therefore older than the clear() in init() and must still be recognised after it, or the expired
// one would be reported as invalid.
void TstApiStub::unauthorized_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<QString>("message");

    const QByteArray expired = "Bearer " + _stub.issueToken(kTenant, QStringLiteral("admin"), {}, -5).toLatin1();
    // Header and payload stay as issued, and the last three characters of the signature are
    // replaced by three others. The length does not change, so only a check of the signature
    // itself can refuse it.
    QByteArray forged = _stub.issueToken(kTenant, QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, 3600).toLatin1();
    forged.chop(3);
    forged += "abc";
    // A genuine token for ROLE_USER whose middle part is swapped for one that claims ROLE_ADMIN.
    // The signature still belongs to the old payload, so the stub must compute it over what it
    // receives.
    QByteArray widened = _stub.issueToken(kTenant, QStringLiteral("admin"), {QStringLiteral("ROLE_USER")}, 3600).toLatin1();
    const QList<QByteArray> parts = widened.split('.');
    widened = parts.at(0) + '.' + QJsonDocument(QJsonObject{{QStringLiteral("username"), QStringLiteral("admin")},
                                                            {QStringLiteral("roles"), QJsonArray{QStringLiteral("ROLE_ADMIN")}},
                                                            {QStringLiteral("exp"), 4102444800LL}})
                                      .toJson(QJsonDocument::Compact)
                                      .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        + '.' + parts.at(2);

    // An empty value means that the header is left out, not sent empty; unauthorized() makes that
    // distinction.
    QTest::addRow("no header") << QStringLiteral("/api/voitures") << QByteArray() << QStringLiteral("JWT Token not found");
    // Another scheme is answered like a missing token, and so is a bearer with nothing after the
    // word in the row below.
    QTest::addRow("not a bearer") << QStringLiteral("/api/voitures") << QByteArray("Basic YWRtaW46c2VjcmV0")
                                  << QStringLiteral("JWT Token not found");
    // No such car is stored when this runs, and yet the answer is 401: the token is checked before
    // the record is looked up.
    QTest::addRow("empty bearer") << QStringLiteral("/api/voitures/1") << QByteArray("Bearer ") << QStringLiteral("JWT Token not found");
    QTest::addRow("expired") << QStringLiteral("/api/voitures") << expired << QStringLiteral("Expired JWT Token");
    QTest::addRow("bad signature") << QStringLiteral("/api/voitures") << "Bearer " + forged << QStringLiteral("Invalid JWT Token");
    QTest::addRow("payload changed") << QStringLiteral("/api/voitures") << "Bearer " + widened << QStringLiteral("Invalid JWT Token");
    QTest::addRow("garbage") << QStringLiteral("/api/voitures") << QByteArray("Bearer not-a-token") << QStringLiteral("Invalid JWT Token");
    // The same order for a path that leads nowhere: without a token it is 401, while notFound()
    // gets 404 for unknown paths with one.
    QTest::addRow("unknown api path") << QStringLiteral("/api/nothing/here/at/all") << QByteArray() << QStringLiteral("JWT Token not found");
    QTest::addRow("upload") << QStringLiteral("/api/upload") << QByteArray() << QStringLiteral("JWT Token not found");
}

// The requests are GET even for the upload path, so the missing token is reported before the
// method is looked at.
void TstApiStub::unauthorized()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, authorization);
    QFETCH(QString, message);

    Headers headers{{"X-Societe-Code", kTenant.toUtf8()}};
    if (!authorization.isEmpty())
        headers.append({"Authorization", authorization});
    const Reply reply = send("GET", path, {}, headers);
    QCOMPARE(reply.status, 401);
    // The whole object is compared, so an extra or missing key fails the test as well as a wrong
    // message.
    QCOMPARE(reply.json(), (QJsonObject{{QStringLiteral("code"), 401}, {QStringLiteral("message"), message}}));
}

// Tenants and collections ---------------------------------------------------------------------------

void TstApiStub::tenantsAreIsolated()
{
    // Both tenants start counting at 1: the first tenant gets ids 1 and 2, the other one gets its
    // own id 1. The checks below rely on this overlap.
    const qint64 first = _stub.seed(kTenant, QStringLiteral("voitures"), {{QStringLiteral("matricule"), QStringLiteral("1-A-1")}});
    _stub.seed(kTenant, QStringLiteral("voitures"), {{QStringLiteral("matricule"), QStringLiteral("2-A-1")}});
    _stub.seed(kOtherTenant, QStringLiteral("voitures"), {{QStringLiteral("matricule"), QStringLiteral("9-B-9")}});

    QCOMPARE(sendAs(kTenant, "GET", QStringLiteral("/api/voitures")).json().value(QStringLiteral("hydra:totalItems")).toInt(), 2);
    const Reply other = sendAs(kOtherTenant, "GET", QStringLiteral("/api/voitures"));
    QCOMPARE(other.json().value(QStringLiteral("hydra:totalItems")).toInt(), 1);
    QCOMPARE(other.json().value(QStringLiteral("hydra:member")).toArray().at(0).toObject().value(QStringLiteral("matricule")).toString(),
             QStringLiteral("9-B-9"));
    // With no tenant header at all, none of the three records shows up.
    QCOMPARE(sendAs(QString(), "GET", QStringLiteral("/api/voitures")).json().value(QStringLiteral("hydra:totalItems")).toInt(), 0);

    // Ids are per tenant: id 2 exists in T1 only.
    QCOMPARE(sendAs(kOtherTenant, "GET", QStringLiteral("/api/voitures/2")).status, 404);
    // The other tenant now has its seeded car and this one, so two in all, and the first tenant
    // still has its own two.
    QCOMPARE(sendAs(kOtherTenant, "POST", QStringLiteral("/api/voitures"), R"({"matricule":"3-C-3"})").status, 201);
    QCOMPARE(_stub.items(kTenant, QStringLiteral("voitures")).size(), 2);
    QCOMPARE(_stub.items(kOtherTenant, QStringLiteral("voitures")).size(), 2);
    // The id exists in both tenants. Deleting it through one of them must leave the record of the
    // same number in the other.
    QCOMPARE(sendAs(kOtherTenant, "DELETE", QStringLiteral("/api/voitures/%1").arg(first)).status, 204);
    QVERIFY(_stub.item(kTenant, QStringLiteral("voitures"), first).has_value());
}

// The ids column assumes that records are numbered from 1 in the order they are seeded, so page 2
// of 35 records is 31 to 35.
void TstApiStub::paging_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    QTest::addColumn<QList<qint64>>("ids");

    // Without a page size only the first 30 of the 35 are returned, although the total still says
    // 35.
    QTest::addRow("default page size is 30") << 35 << QString() << 200
                                             << [] { QList<qint64> ids; for (qint64 i = 1; i <= 30; ++i) ids << i; return ids; }();
    QTest::addRow("second default page") << 35 << QStringLiteral("?page=2") << 200 << QList<qint64>{31, 32, 33, 34, 35};
    QTest::addRow("first page of three") << 7 << QStringLiteral("?itemsPerPage=3&page=1") << 200 << QList<qint64>{1, 2, 3};
    // Seven records in threes give the pages 1 to 3, 4 to 6 and 7 alone.
    QTest::addRow("last partial page") << 7 << QStringLiteral("?itemsPerPage=3&page=3") << 200 << QList<qint64>{7};
    // A page after the last one is a normal answer with an empty list, not a 404.
    QTest::addRow("past the end") << 7 << QStringLiteral("?itemsPerPage=3&page=4") << 200 << QList<qint64>{};
    // Switching paging off wins over a page size sent with it: all 35 come back, not 2.
    QTest::addRow("pagination off") << 35 << QStringLiteral("?pagination=false&itemsPerPage=2") << 200
                                    << [] { QList<qint64> ids; for (qint64 i = 1; i <= 35; ++i) ids << i; return ids; }();
    QTest::addRow("empty collection") << 0 << QStringLiteral("?page=1") << 200 << QList<qint64>{};
    // Pages count from 1, so zero is refused, as are a text and a negative size in the next rows.
    // They are not replaced by a default.
    QTest::addRow("page zero") << 7 << QStringLiteral("?page=0") << 400 << QList<qint64>{};
    QTest::addRow("page not a number") << 7 << QStringLiteral("?page=two") << 400 << QList<qint64>{};
    QTest::addRow("negative page size") << 7 << QStringLiteral("?itemsPerPage=-1") << 400 << QList<qint64>{};
}

// Seeds the records, asks for one page and compares its ids. Rows that expect an error check only
// that the body is a hydra error.
void TstApiStub::paging()
{
    QFETCH(int, stored);
    QFETCH(QString, query);
    QFETCH(int, status);
    QFETCH(QList<qint64>, ids);

    for (int i = 0; i < stored; ++i)
        _stub.seed(kTenant, QStringLiteral("clients"), {{QStringLiteral("nom"), QStringLiteral("Client %1").arg(i + 1)}});
    const Reply reply = get(QStringLiteral("/api/clients") + query);
    QCOMPARE(reply.status, status);
    if (status != 200) {
        QCOMPARE(reply.json().value(QStringLiteral("@type")).toString(), QStringLiteral("hydra:Error"));
        return;
    }
    const QJsonObject body = reply.json();
    QCOMPARE(body.value(QStringLiteral("@type")).toString(), QStringLiteral("hydra:Collection"));
    QCOMPARE(body.value(QStringLiteral("@id")).toString(), QStringLiteral("/api/clients"));
    // The total counts what is stored, not what is on the page; a client works out from it whether
    // more pages follow.
    QCOMPARE(body.value(QStringLiteral("hydra:totalItems")).toInt(), stored);
    QCOMPARE(reply.memberIds(), ids);
    if (!ids.isEmpty()) {
        // The first member is enough to see that each record is dressed with its own path and
        // type: the page beginning at 31 must start with "/api/clients/31".
        const QJsonObject member = body.value(QStringLiteral("hydra:member")).toArray().at(0).toObject();
        QCOMPARE(member.value(QStringLiteral("@id")).toString(), QStringLiteral("/api/clients/%1").arg(ids.first()));
        QCOMPARE(member.value(QStringLiteral("@type")).toString(), QStringLiteral("Client"));
    }
}

// The ids refer to the four rentals that filters() seeds. Several rows depend on how rental 3
// holds its client, as an object and not as a path.
void TstApiStub::filters_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<qint64>>("ids");

    QTest::addRow("text field") << QStringLiteral("statut=Actif") << QList<qint64>{1, 3};
    QTest::addRow("accented value, encoded") << QStringLiteral("statut=Termin%C3%A9") << QList<qint64>{2};
    // A plus in a query stands for a blank, as HTML forms write it. Only rental 4 has the status
    // "En révision".
    QTest::addRow("blank written as plus") << QStringLiteral("statut=En+r%C3%A9vision") << QList<qint64>{4};
    // Rental 4 holds the JSON number 1200 while the query can only carry text, so the stub has to
    // compare the two by their text.
    QTest::addRow("number compared as text") << QStringLiteral("kmDepart=1200") << QList<qint64>{4};
    // Rentals 3 and 4 have no such field. A missing flag does not count as true, so only rental 2
    // is left.
    QTest::addRow("flag") << QStringLiteral("paye=true") << QList<qint64>{2};
    // Finds rental 1, which names its client by path, and rental 3, which has the client embedded.
    // Both forms have to lead to the same id.
    QTest::addRow("relation by id") << QStringLiteral("client=1") << QList<qint64>{1, 3};
    QTest::addRow("relation by path") << QStringLiteral("client=/api/clients/1") << QList<qint64>{1, 3};
    QTest::addRow("relation by encoded path") << QStringLiteral("client=%2Fapi%2Fclients%2F2") << QList<qint64>{2, 4};
    QTest::addRow("relation id property") << QStringLiteral("client.id=1") << QList<qint64>{1, 3};
    // The stub follows the path in "voiture" to the stored car and compares a field there. The
    // plate belongs to car 1, which rentals 1 and 4 use.
    QTest::addRow("field of the related record") << QStringLiteral("voiture.matricule=12345-A-6") << QList<qint64>{1, 4};
    // The number 2 would fit the clients of rentals 2 and 4, but the path names another resource,
    // so nothing matches.
    QTest::addRow("path of another resource") << QStringLiteral("client=/api/voitures/2") << QList<qint64>{};
    // Different fields must all match: status and client leave rentals 1 and 3, and car 2 then
    // leaves only 3.
    QTest::addRow("two filters") << QStringLiteral("statut=Actif&client=1&voiture=/api/voitures/2") << QList<qint64>{3};
    // Values repeated for one field are alternatives, so this is the union of the rentals with
    // either status.
    QTest::addRow("list of values") << QStringLiteral("statut[]=Actif&statut[]=Termin%C3%A9") << QList<qint64>{1, 2, 3};
    QTest::addRow("field nobody has") << QStringLiteral("couleur=Rouge") << QList<qint64>{};
    // An unknown plain field in the row above matches nothing, whereas a bracketed filter the stub
    // does not know is ignored and all four come back.
    QTest::addRow("range filter not known") << QStringLiteral("dateDebut[after]=2030-01-01") << QList<qint64>{1, 2, 3, 4};
    // The filter comes first and paging second: rentals 1 and 3 match, so with one per page the
    // second page holds 3.
    QTest::addRow("with paging") << QStringLiteral("statut=Actif&itemsPerPage=1&page=2") << QList<qint64>{3};
}

// The seeding order fixes the ids that the table and the paths below use: clients 1 and 2, cars 1
// and 2, rentals 1 to 4.
void TstApiStub::filters()
{
    QFETCH(QString, query);
    QFETCH(QList<qint64>, ids);

    _stub.seed(kTenant, QStringLiteral("clients"), {{QStringLiteral("nom"), QStringLiteral("Tazi")}});
    _stub.seed(kTenant, QStringLiteral("clients"), {{QStringLiteral("nom"), QStringLiteral("Idrissi")}});
    _stub.seed(kTenant, QStringLiteral("voitures"), {{QStringLiteral("matricule"), QStringLiteral("12345-A-6")}});
    _stub.seed(kTenant, QStringLiteral("voitures"), {{QStringLiteral("matricule"), QStringLiteral("777-B-1")}});
    _stub.seed(kTenant, QStringLiteral("locations"), {{QStringLiteral("statut"), QStringLiteral("Actif")},
                                                      {QStringLiteral("client"), QStringLiteral("/api/clients/1")},
                                                      {QStringLiteral("voiture"), QStringLiteral("/api/voitures/1")},
                                                      {QStringLiteral("paye"), false}});
    _stub.seed(kTenant, QStringLiteral("locations"), {{QStringLiteral("statut"), QStringLiteral("Terminé")},
                                                      {QStringLiteral("client"), QStringLiteral("/api/clients/2")},
                                                      {QStringLiteral("voiture"), QStringLiteral("/api/voitures/2")},
                                                      {QStringLiteral("paye"), true}});
    // This rental keeps its client as a nested object with an id, the shape the relation filters
    // must treat like a path.
    _stub.seed(kTenant, QStringLiteral("locations"), {{QStringLiteral("statut"), QStringLiteral("Actif")},
                                                      {QStringLiteral("client"), QJsonObject{{QStringLiteral("id"), 1},
                                                                                             {QStringLiteral("nom"), QStringLiteral("Tazi")}}},
                                                      {QStringLiteral("voiture"), QStringLiteral("/api/voitures/2")}});
    _stub.seed(kTenant, QStringLiteral("locations"), {{QStringLiteral("statut"), QStringLiteral("En révision")},
                                                      {QStringLiteral("client"), QStringLiteral("/api/clients/2")},
                                                      {QStringLiteral("voiture"), QStringLiteral("/api/voitures/1")},
                                                      {QStringLiteral("kmDepart"), 1200}});

    const Reply reply = get(QStringLiteral("/api/locations?") + query);
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.memberIds(), ids);
    // The total counts all matches while ids holds one page, so they differ when the row pages:
    // the last row has two matches and one id.
    if (!query.contains(QLatin1String("page=")))
        QCOMPARE(reply.json().value(QStringLiteral("hydra:totalItems")).toInt(), ids.size());
}

// The cars seeded in ordering() are a Dacia at 350.00, a Renault at 1200.00, an Audi at 900.50 and
// a Dacia at 90.00, with the ids 1 to 4.
void TstApiStub::ordering_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<qint64>>("ids");

    QTest::addRow("stored order by default") << QString() << QList<qint64>{1, 2, 3, 4};
    // Prices are stored as text but ordered by value: 90, 350, 900.50, 1200. Compared as text,
    // 1200.00 would come first and the result would be 2, 1, 4, 3.
    QTest::addRow("decimal texts by value") << QStringLiteral("order[prixParJour]=asc") << QList<qint64>{4, 1, 3, 2};
    QTest::addRow("descending") << QStringLiteral("order[prixParJour]=desc") << QList<qint64>{2, 3, 1, 4};
    // The brackets are percent-encoded here and must be understood as well. The two Dacias are
    // equal and keep their stored order, 1 before 4.
    QTest::addRow("texts") << QStringLiteral("order%5Bmarque%5D=asc") << QList<qint64>{3, 1, 4, 2};
    QTest::addRow("id descending") << QStringLiteral("order[id]=desc") << QList<qint64>{4, 3, 2, 1};
    // Car 3 has no mileage and comes before the others when ascending; they follow with 21000,
    // 48000 and 90000.
    QTest::addRow("missing values first") << QStringLiteral("order[km]=asc") << QList<qint64>{3, 2, 1, 4};
    // The second key decides only where the first is equal, so just the two Dacias change places
    // compared with the row "texts".
    QTest::addRow("second key breaks ties") << QStringLiteral("order[marque]=asc&order[id]=desc") << QList<qint64>{3, 4, 1, 2};
    // The whole list is ordered before it is cut: 2, 3, 1, 4 in pages of two leaves 1 and 4 for
    // the second page.
    QTest::addRow("ordered then paged") << QStringLiteral("order[prixParJour]=desc&itemsPerPage=2&page=2") << QList<qint64>{1, 4};
}

void TstApiStub::ordering()
{
    QFETCH(QString, query);
    QFETCH(QList<qint64>, ids);

    // A negative mileage leaves the field out of the record, which is how car 3 gets the missing
    // value that one row needs.
    const auto car = [](const char *marque, const char *price, int km) {
        QJsonObject record{{QStringLiteral("marque"), QLatin1String(marque)}, {QStringLiteral("prixParJour"), QLatin1String(price)}};
        if (km >= 0)
            record.insert(QStringLiteral("km"), km);
        return record;
    };
    _stub.seed(kTenant, QStringLiteral("voitures"), car("Dacia", "350.00", 48000));
    _stub.seed(kTenant, QStringLiteral("voitures"), car("Renault", "1200.00", 21000));
    _stub.seed(kTenant, QStringLiteral("voitures"), car("Audi", "900.50", -1));
    _stub.seed(kTenant, QStringLiteral("voitures"), car("Dacia", "90.00", 90000));

    const Reply reply = get(QStringLiteral("/api/voitures?") + query);
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.memberIds(), ids);
}

// Items ---------------------------------------------------------------------------------------------

void TstApiStub::postCreatesWithNextId()
{
    // Seeding with an explicit id moves the counter: the next record created must be 6, not 1.
    _stub.seed(kTenant, QStringLiteral("paiements"), {{QStringLiteral("id"), 5}, {QStringLiteral("montant"), ApiStub::decimal(100)}});

    // The body brings its own id and "@type", which the server must replace, and a null, which
    // must not come back. The rental it points to does not exist, and the path is accepted all the
    // same.
    const Reply created = sendAs(kTenant, "POST", QStringLiteral("/api/paiements"),
                                 R"({"id":99,"montant":"500.00","location":"/api/locations/31","notes":null,"@type":"X"})");
    QCOMPARE(created.status, 201);
    const QJsonObject body = created.json();
    QCOMPARE(body.value(QStringLiteral("id")).toInteger(), 6);
    QCOMPARE(body.value(QStringLiteral("@id")).toString(), QStringLiteral("/api/paiements/6"));
    QCOMPARE(body.value(QStringLiteral("@type")).toString(), QStringLiteral("Paiement"));
    QCOMPARE(body.value(QStringLiteral("@context")).toString(), QStringLiteral("/api/contexts/Paiement"));
    QCOMPARE(body.value(QStringLiteral("montant")).toString(), QStringLiteral("500.00"));
    QCOMPARE(body.value(QStringLiteral("location")).toString(), QStringLiteral("/api/locations/31"));
    QVERIFY(!body.contains(QStringLiteral("notes")));

    // 7 follows 6, so the 99 sent in the first body was dropped and did not move the counter
    // either.
    QCOMPARE(sendAs(kTenant, "POST", QStringLiteral("/api/paiements"), R"({"montant":"20.00"})").json().value(QStringLiteral("id")).toInteger(), 7);
    QCOMPARE(_stub.items(kTenant, QStringLiteral("paiements")).size(), 3);
    QCOMPARE(get(QStringLiteral("/api/paiements/6")).json().value(QStringLiteral("montant")).toString(), QStringLiteral("500.00"));
    // Amounts travel as text with two decimals, so the missing second digit is filled with a zero.
    QCOMPARE(ApiStub::decimal(1250.5), QStringLiteral("1250.50"));
}

// PUT stores the body in place of the old record: "ice" is not in the body and so disappears. The
// id comes from the path.
void TstApiStub::putReplaces()
{
    const qint64 id = _stub.seed(kTenant, QStringLiteral("societe_configs"),
                                 {{QStringLiteral("nom"), QStringLiteral("Agence")}, {QStringLiteral("ice"), QStringLiteral("001")}});
    const Reply replaced = sendAs(kTenant, "PUT", QStringLiteral("/api/societe_configs/%1").arg(id),
                                  R"({"nom":"Agence Centrale","nbJoursCalculMode":1})", "application/ld+json");
    QCOMPARE(replaced.status, 200);
    QCOMPARE(replaced.json().value(QStringLiteral("id")).toInteger(), id);
    QCOMPARE(replaced.json().value(QStringLiteral("nom")).toString(), QStringLiteral("Agence Centrale"));
    QVERIFY(!replaced.json().contains(QStringLiteral("ice")));
    // The stored record is compared as a whole, which also shows that "@id" and "@type" are added
    // when answering and are not saved. The 200 checked above comes before the optional is
    // dereferenced.
    const QJsonObject stored = *_stub.item(kTenant, QStringLiteral("societe_configs"), id);
    QCOMPARE(stored, (QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("nom"), QStringLiteral("Agence Centrale")},
                                  {QStringLiteral("nbJoursCalculMode"), 1}}));

    // PUT does not create a record under an id that is not there.
    QCOMPARE(sendAs(kTenant, "PUT", QStringLiteral("/api/societe_configs/42"), R"({"nom":"x"})").status, 404);
}

// Each row starts from the record seeded in mergePatch(), and expected is what must be stored
// afterwards, without the id, which is added once it is known.
void TstApiStub::mergePatch_data()
{
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<QJsonObject>("expected");

    const QJsonObject options{{QStringLiteral("gps"), true}, {QStringLiteral("siege"), 1}};
    QTest::addRow("changes one field") << QByteArray(R"({"statut":"Terminé"})")
                                       << QJsonObject{{QStringLiteral("statut"), QStringLiteral("Terminé")},
                                                      {QStringLiteral("kmDepart"), 1000}, {QStringLiteral("options"), options}};
    // Null in a patch means "remove this field". For a field that does not exist it has no effect
    // and is no error.
    QTest::addRow("null removes") << QByteArray(R"({"kmDepart":null,"missing":null})")
                                  << QJsonObject{{QStringLiteral("statut"), QStringLiteral("Actif")}, {QStringLiteral("options"), options}};
    // Nested objects are merged key by key: "siege" goes, "wifi" is added, and "gps", which is not
    // mentioned, stays.
    QTest::addRow("objects merge") << QByteArray(R"({"options":{"siege":null,"wifi":true}})")
                                   << QJsonObject{{QStringLiteral("statut"), QStringLiteral("Actif")},
                                                  {QStringLiteral("kmDepart"), 1000},
                                                  {QStringLiteral("options"), QJsonObject{{QStringLiteral("gps"), true},
                                                                                          {QStringLiteral("wifi"), true}}}};
    // Only objects merge; an array replaces whatever was there, here an object. The id in the body
    // is ignored, since expected gets the seeded one.
    QTest::addRow("arrays are replaced") << QByteArray(R"({"options":["a"],"id":77})")
                                         << QJsonObject{{QStringLiteral("statut"), QStringLiteral("Actif")},
                                                        {QStringLiteral("kmDepart"), 1000},
                                                        {QStringLiteral("options"), QJsonArray{QStringLiteral("a")}}};
}

void TstApiStub::mergePatch()
{
    QFETCH(QByteArray, patch);
    QFETCH(QJsonObject, expected);

    const QJsonObject options{{QStringLiteral("gps"), true}, {QStringLiteral("siege"), 1}};
    const qint64 id = _stub.seed(kTenant, QStringLiteral("locations"),
                                 {{QStringLiteral("statut"), QStringLiteral("Actif")}, {QStringLiteral("kmDepart"), 1000},
                                  {QStringLiteral("options"), options}});
    const Reply reply = sendAs(kTenant, "PATCH", QStringLiteral("/api/locations/%1").arg(id), patch, "application/merge-patch+json");
    QCOMPARE(reply.status, 200);
    expected.insert(QStringLiteral("id"), id);
    QCOMPARE(*_stub.item(kTenant, QStringLiteral("locations"), id), expected);
    // The reply also carries "@" fields, so only one field is compared here; the exact comparison
    // is made on the store.
    QCOMPARE(reply.json().value(QStringLiteral("statut")), expected.value(QStringLiteral("statut")));
}

// The rows with a wrong type get 415, unreadable bodies get 400 and a missing record gets 404.
// Each row also pins the description, which tells apart errors that share a status.
void TstApiStub::writeErrors_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("description");

    QTest::addRow("patch as plain json") << QByteArray("PATCH") << QStringLiteral("/api/voitures/1") << QByteArray("application/json")
                                         << QByteArray(R"({"km":1})") << 415
                                         << QStringLiteral("The content-type \"application/json\" is not supported. "
                                                           "Supported MIME types are \"application/merge-patch+json\".");
    QTest::addRow("patch of a missing item") << QByteArray("PATCH") << QStringLiteral("/api/voitures/9")
                                             << QByteArray("application/merge-patch+json") << QByteArray(R"({"km":1})") << 404
                                             << QStringLiteral("Not Found");
    // The charset after the type must not turn this into a 415: the stub has to accept the type
    // first and only then fail on the broken JSON.
    QTest::addRow("patch malformed") << QByteArray("PATCH") << QStringLiteral("/api/voitures/1")
                                     << QByteArray("application/merge-patch+json; charset=utf-8") << QByteArray("{\"km\":") << 400
                                     << QStringLiteral("Syntax error");
    QTest::addRow("post malformed") << QByteArray("POST") << QStringLiteral("/api/voitures") << QByteArray("application/json")
                                    << QByteArray("{not json") << 400 << QStringLiteral("Syntax error");
    // This is valid JSON but not an object, so the message differs from the one for a syntax
    // error.
    QTest::addRow("post an array") << QByteArray("POST") << QStringLiteral("/api/voitures") << QByteArray("application/json")
                                   << QByteArray("[1,2]") << 400 << QStringLiteral("The input data is misformatted.");
    QTest::addRow("put malformed") << QByteArray("PUT") << QStringLiteral("/api/voitures/1") << QByteArray("application/json")
                                   << QByteArray("{") << 400 << QStringLiteral("Syntax error");
    QTest::addRow("post as text") << QByteArray("POST") << QStringLiteral("/api/voitures") << QByteArray("text/plain")
                                  << QByteArray(R"({"km":1})") << 415
                                  << QStringLiteral("The content-type \"text/plain\" is not supported. "
                                                    "Supported MIME types are \"application/ld+json\", \"application/json\".");
    // New records are posted to the collection; a single item does not take POST even though it
    // exists.
    QTest::addRow("post on an item") << QByteArray("POST") << QStringLiteral("/api/voitures/1") << QByteArray("application/json")
                                     << QByteArray(R"({"km":1})") << 405 << QStringLiteral("Method Not Allowed");
}

void TstApiStub::writeErrors()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, description);

    // The id is given explicitly because the rows name car 1 in their paths and car 9 as the
    // missing one.
    const QJsonObject car{{QStringLiteral("id"), 1}, {QStringLiteral("km"), 5}};
    _stub.seed(kTenant, QStringLiteral("voitures"), car);
    const Reply reply = sendAs(kTenant, method, path, body, contentType);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.json().value(QStringLiteral("@type")).toString(), QStringLiteral("hydra:Error"));
    QCOMPARE(reply.json().value(QStringLiteral("hydra:description")).toString(), description);
    // After any of these errors the store must hold exactly the seeded record, neither changed nor
    // joined by a new one.
    QCOMPARE(_stub.items(kTenant, QStringLiteral("voitures")), QList<QJsonObject>{car});
}

void TstApiStub::deleteAnswers204()
{
    const qint64 id = _stub.seed(kTenant, QStringLiteral("factures"), {{QStringLiteral("numeroFacture"), QStringLiteral("FAC-1")}});
    const Reply deleted = sendAs(kTenant, "DELETE", QStringLiteral("/api/factures/%1").arg(id));
    QCOMPARE(deleted.status, 204);
    QVERIFY(deleted.body.isEmpty());
    QVERIFY(_stub.items(kTenant, QStringLiteral("factures")).isEmpty());
    QCOMPARE(get(QStringLiteral("/api/factures/%1").arg(id)).status, 404);
    // Deleting again is not silently accepted: the second attempt gets the same 404 as reading the
    // deleted record.
    QCOMPARE(sendAs(kTenant, "DELETE", QStringLiteral("/api/factures/%1").arg(id)).status, 404);
}

void TstApiStub::notFound_data()
{
    QTest::addColumn<QString>("path");
    QTest::addRow("missing id") << QStringLiteral("/api/voitures/999");
    // An id that is not a number is treated as not found, not as a bad request.
    QTest::addRow("id not a number") << QStringLiteral("/api/voitures/abc");
    QTest::addRow("unknown endpoint") << QStringLiteral("/api/dashboard/stats");
    QTest::addRow("deeper path") << QStringLiteral("/api/voitures/1/images/2");
    QTest::addRow("outside the api") << QStringLiteral("/nothing");
}

void TstApiStub::notFound()
{
    QFETCH(QString, path);
    // With car 1 stored, the row with the deeper path fails because of the path and not because
    // its car is missing.
    _stub.seed(kTenant, QStringLiteral("voitures"), {{QStringLiteral("km"), 1}});
    const Reply reply = get(path);
    QCOMPARE(reply.status, 404);
    // get() sends a valid token, so the requests pass authentication and the body is the hydra
    // form. The rows share it word for word, even for a path outside the API.
    QCOMPARE(reply.json(), (QJsonObject{{QStringLiteral("@context"), QStringLiteral("/api/contexts/Error")},
                                        {QStringLiteral("@type"), QStringLiteral("hydra:Error")},
                                        {QStringLiteral("hydra:title"), QStringLiteral("An error occurred")},
                                        {QStringLiteral("hydra:description"), QStringLiteral("Not Found")}}));
}

void TstApiStub::validation_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("missing");

    QTest::addRow("post missing one") << QByteArray("POST") << QByteArray(R"({"nom":"Tazi"})") << QStringList{QStringLiteral("cin")};
    // A text of blanks only and a null both count as blank. The order of the names is the order of
    // the violations, which validation() compares.
    QTest::addRow("post blank and null") << QByteArray("POST") << QByteArray(R"({"nom":"  ","cin":null})")
                                         << QStringList{QStringLiteral("nom"), QStringLiteral("cin")};
    QTest::addRow("post complete") << QByteArray("POST") << QByteArray(R"({"nom":"Tazi","cin":"BE1"})") << QStringList{};
    QTest::addRow("patch blanking a field") << QByteArray("PATCH") << QByteArray(R"({"cin":""})") << QStringList{QStringLiteral("cin")};
    // A patch need not repeat the required fields, since the stored record already has both.
    QTest::addRow("patch keeping fields") << QByteArray("PATCH") << QByteArray(R"({"telephone":"0600"})") << QStringList{};
}

void TstApiStub::validation()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, missing);

    _stub.setRequiredFields(QStringLiteral("clients"), {QStringLiteral("nom"), QStringLiteral("cin")});
    const QJsonObject existing{{QStringLiteral("id"), 1}, {QStringLiteral("nom"), QStringLiteral("Idrissi")},
                               {QStringLiteral("cin"), QStringLiteral("BK2")}};
    _stub.seed(kTenant, QStringLiteral("clients"), existing);
    const bool post = method == "POST";
    const Reply reply = sendAs(kTenant, method, post ? QStringLiteral("/api/clients") : QStringLiteral("/api/clients/1"), body,
                               post ? "application/json" : "application/merge-patch+json");
    // Put back before the first comparison: a failing QCOMPARE leaves the function at once, and
    // the rule would otherwise stay on for the tests after this one.
    _stub.setRequiredFields(QStringLiteral("clients"), {});

    if (missing.isEmpty()) {
        QCOMPARE(reply.status, post ? 201 : 200);
        return;
    }
    QCOMPARE(reply.status, 422);
    const QJsonObject error = reply.json();
    QCOMPARE(error.value(QStringLiteral("@type")).toString(), QStringLiteral("ConstraintViolationList"));
    QCOMPARE(error.value(QStringLiteral("hydra:title")).toString(), QStringLiteral("An error occurred"));
    // The expected error is built twice from the same names: one line of text per field for the
    // description, and one object per field for the violations.
    QStringList lines;
    QJsonArray violations;
    for (const QString &field : missing) {
        lines << field + QStringLiteral(": This value should not be blank.");
        violations.append(QJsonObject{{QStringLiteral("propertyPath"), field},
                                      {QStringLiteral("message"), QStringLiteral("This value should not be blank.")}});
    }
    QCOMPARE(error.value(QStringLiteral("hydra:description")).toString(), lines.join(QLatin1Char('\n')));
    QCOMPARE(error.value(QStringLiteral("violations")).toArray(), violations);
    // A refused POST adds nothing and a refused PATCH changes nothing, so only the seeded client
    // remains in both cases.
    QCOMPARE(_stub.items(kTenant, QStringLiteral("clients")), QList<QJsonObject>{existing});
}

void TstApiStub::relations()
{
    // The nulls here and in the rental are stored on purpose: the test checks that they are left
    // out of answers, also inside an embedded record.
    const qint64 client = _stub.seed(kTenant, QStringLiteral("clients"),
                                     {{QStringLiteral("nom"), QStringLiteral("Tazi")}, {QStringLiteral("telephone"), QJsonValue::Null}});
    const qint64 rental = _stub.seed(kTenant, QStringLiteral("locations"),
                                     {{QStringLiteral("client"), QStringLiteral("/api/clients/%1").arg(client)},
                                      {QStringLiteral("voiture"), QStringLiteral("/api/voitures/404")},
                                      {QStringLiteral("remise"), QJsonValue::Null}});
    const QString path = QStringLiteral("/api/locations/%1").arg(rental);

    QJsonObject plain = get(path).json();
    QCOMPARE(plain.value(QStringLiteral("client")).toString(), QStringLiteral("/api/clients/%1").arg(client));
    QVERIFY(!plain.contains(QStringLiteral("remise")));

    // Embedding is set per resource and field. It is switched off again before the comparisons, so
    // that a failure among them does not leave it on for other tests.
    _stub.setEmbedded(QStringLiteral("locations"), QStringLiteral("client"));
    _stub.setEmbedded(QStringLiteral("locations"), QStringLiteral("voiture"));
    const QJsonObject embedded = get(path).json();
    _stub.setEmbedded(QStringLiteral("locations"), QStringLiteral("client"), false);
    _stub.setEmbedded(QStringLiteral("locations"), QStringLiteral("voiture"), false);

    const QJsonObject embeddedClient = embedded.value(QStringLiteral("client")).toObject();
    QCOMPARE(embeddedClient.value(QStringLiteral("@id")).toString(), QStringLiteral("/api/clients/%1").arg(client));
    QCOMPARE(embeddedClient.value(QStringLiteral("@type")).toString(), QStringLiteral("Client"));
    QCOMPARE(embeddedClient.value(QStringLiteral("id")).toInteger(), client);
    QCOMPARE(embeddedClient.value(QStringLiteral("nom")).toString(), QStringLiteral("Tazi"));
    QVERIFY(!embeddedClient.contains(QStringLiteral("telephone")));
    // A path to nothing stays a path.
    QCOMPARE(embedded.value(QStringLiteral("voiture")).toString(), QStringLiteral("/api/voitures/404"));
    // The collection embeds as well, and the store keeps the path.
    _stub.setEmbedded(QStringLiteral("locations"), QStringLiteral("client"));
    // "isObject" is what tells the forms apart: a relation that was not embedded would be a text.
    QVERIFY(get(QStringLiteral("/api/locations")).json().value(QStringLiteral("hydra:member")).toArray().at(0).toObject()
                .value(QStringLiteral("client")).isObject());
    _stub.setEmbedded(QStringLiteral("locations"), QStringLiteral("client"), false);
    // Embedding changes answers only. The stored record keeps its path, so the same request as at
    // the start gives the same answer again once embedding is off.
    QCOMPARE(_stub.item(kTenant, QStringLiteral("locations"), rental)->value(QStringLiteral("client")).toString(),
             QStringLiteral("/api/clients/%1").arg(client));
    QCOMPARE(get(path).json(), plain);
}

void TstApiStub::userPasswordsStayHidden()
{
    const Reply created = sendAs(kTenant, "POST", QStringLiteral("/api/users"),
                                 R"({"username":"sara","plainPassword":"pw1","roles":["ROLE_USER"],"nom":"Alaoui"})");
    QCOMPARE(created.status, 201);
    // The raw body is searched and not a single field, so the password is found under whatever
    // name it might be returned.
    QVERIFY(!created.body.contains("pw1"));
    const qint64 id = created.json().value(QStringLiteral("id")).toInteger();
    QVERIFY(!_stub.item(kTenant, QStringLiteral("users"), id)->contains(QStringLiteral("plainPassword")));

    // Gives just the status of a sign-in. The password is placed in the JSON text without
    // escaping, so it must not contain quotes or backslashes.
    const auto signIn = [this](const QByteArray &password) {
        return send("POST", QStringLiteral("/api/login_check"), R"({"username":"sara","password":")" + password + R"("})",
                    {{"Content-Type", "application/json"}, {"X-Societe-Code", kTenant.toUtf8()}})
            .status;
    };
    QCOMPARE(signIn("pw1"), 200);
    // The account is created with "plainPassword" and changed with "password"; both must reach the
    // sign-in. The old password then stops working.
    QCOMPARE(sendAs(kTenant, "PATCH", QStringLiteral("/api/users/%1").arg(id), R"({"password":"pw2"})", "application/merge-patch+json").status,
             200);
    QCOMPARE(signIn("pw1"), 401);
    QCOMPARE(signIn("pw2"), 200);
    QCOMPARE(sendAs(kTenant, "DELETE", QStringLiteral("/api/users/%1").arg(id)).status, 204);
    // The account goes with its record: after the DELETE, the password that worked a moment ago is
    // refused.
    QCOMPARE(signIn("pw2"), 401);
}

// Uploads -------------------------------------------------------------------------------------------

void TstApiStub::uploadRoundTrip_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("namePattern");
    QTest::addColumn<QByteArray>("contentType");

    // The stored name keeps the stem, then a hyphen and hexadecimal digits, then the extension.
    // The content type expected when the file is served follows from that extension.
    QTest::addRow("photo") << QStringLiteral("photo.jpg") << QStringLiteral("^photo-[0-9a-f]+\\.jpg$") << QByteArray("image/jpeg");
    // Blanks in the stem become hyphens.
    QTest::addRow("document") << QStringLiteral("contrat 2024.pdf") << QStringLiteral("^contrat-2024-[0-9a-f]+\\.pdf$")
                              << QByteArray("application/pdf");
    // Only the extension is turned to lower case; the stem keeps its capital.
    QTest::addRow("upper-case extension") << QStringLiteral("Logo.PNG") << QStringLiteral("^Logo-[0-9a-f]+\\.png$") << QByteArray("image/png");
    // The folders, the accented letter and the dollar sign are dropped and the blank becomes a
    // hyphen, so "étrange nom$" ends up as "trange-nom".
    QTest::addRow("path and odd characters") << QStringLiteral("../../étrange nom$.jpeg")
                                             << QStringLiteral("^trange-nom-[0-9a-f]+\\.jpeg$") << QByteArray("image/jpeg");
    QTest::addRow("no extension") << QStringLiteral("scan") << QStringLiteral("^scan-[0-9a-f]+$")
                                  << QByteArray("application/octet-stream");
}

void TstApiStub::uploadRoundTrip()
{
    QFETCH(QString, fileName);
    QFETCH(QString, namePattern);
    QFETCH(QByteArray, contentType);

    QByteArray bytes;
    // Since 7 and 256 have no common factor, the bytes run through all 256 values again and again,
    // zeros and line breaks included. A server that treats the part as text or cuts it at a zero
    // would return something else.
    for (int i = 0; i < 70000; ++i)
        bytes.append(static_cast<char>(i * 7 % 256));
    const Reply stored = upload(fileName, bytes);
    // Either success code is accepted; what counts is the address in the body.
    QVERIFY(stored.status == 200 || stored.status == 201);
    const QString url = stored.json().value(QStringLiteral("url")).toString();
    QVERIFY2(url.startsWith(QLatin1String("/uploads/")), qPrintable(url));
    // 9 is the length of "/uploads/", so the pattern sees only the file name.
    QVERIFY2(QRegularExpression(namePattern).match(url.mid(9)).hasMatch(), qPrintable(url));

    // Must be read before the next request, while the upload is still the last one. The log has
    // the file name as it was sent, before the stub reshapes it.
    const StubRequest logged = _stub.lastRequest();
    QCOMPARE(logged.formParts.size(), 1);
    QCOMPARE(logged.formParts.first().name, QStringLiteral("file"));
    QCOMPARE(logged.formParts.first().fileName, fileName);

    // Static files need no token, as on a real web server.
    const Reply served = send("GET", url);
    QCOMPARE(served.status, 200);
    QCOMPARE(served.body, bytes);
    QCOMPARE(served.contentType, contentType);

    // The same name with other content must get a new address; otherwise the second upload would
    // replace the first file.
    const Reply again = upload(fileName, "other");
    QVERIFY(again.json().value(QStringLiteral("url")).toString() != url);
}

void TstApiStub::uploadErrors()
{
    // The file itself is fine, but it comes under the field "image" where "file" is expected. JSON
    // in place of a form is refused with the same status.
    const Reply wrongField = upload(QStringLiteral("a.jpg"), "x", "image");
    QCOMPARE(wrongField.status, 400);
    QCOMPARE(wrongField.json().value(QStringLiteral("@type")).toString(), QStringLiteral("hydra:Error"));
    QCOMPARE(sendAs(kTenant, "POST", QStringLiteral("/api/upload"), R"({"file":"x"})").status, 400);
    QCOMPARE(send("GET", QStringLiteral("/uploads/nothing.jpg")).status, 404);
    // The folder without a file name is not found either; it does not list what was uploaded.
    QCOMPARE(send("GET", QStringLiteral("/uploads/")).status, 404);
}

// Faults --------------------------------------------------------------------------------------------

void TstApiStub::answerFaults_data()
{
    QTest::addColumn<StubFault>("fault");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");

    QTest::addRow("server error page")
        << StubFault::withStatus(QStringLiteral("GET"), QStringLiteral("/api/voitures"), 500, "<html>boom</html>", "text/html")
        << 500 << QByteArray("<html>boom</html>") << QByteArray("text/html");
    // An empty method fits any request, and the path is a regular expression: "/api/voit.*" covers
    // "/api/voitures". The star in the next row is the other way to say any method.
    QTest::addRow("error with json body")
        << StubFault::withStatus(QString(), QStringLiteral("/api/voit.*"), 403, R"({"detail":"Access Denied."})", "application/json")
        << 403 << QByteArray(R"({"detail":"Access Denied."})") << QByteArray("application/json");
    // The status and content type are those of a normal answer, so a client notices the damage
    // only when it parses the body. The wrong-type rows below go further: their JSON is valid,
    // only the shape is not the expected one.
    QTest::addRow("malformed json") << StubFault::malformedJson(QStringLiteral("*"), QStringLiteral("/api/voitures")) << 200
                                    << QByteArray("{not json") << QByteArray("application/ld+json; charset=utf-8");
    QTest::addRow("list where an object is expected")
        << StubFault::wrongType(QStringLiteral("GET"), QStringLiteral("/api/voitures"), QJsonArray{1, 2}) << 200
        << QByteArray("[1,2]") << QByteArray("application/ld+json; charset=utf-8");
    QTest::addRow("member list as text")
        << StubFault::wrongType(QStringLiteral("GET"), QStringLiteral("/api/voitures"),
                                QJsonObject{{QStringLiteral("hydra:member"), QStringLiteral("none")}})
        << 200 << QByteArray(R"({"hydra:member":"none"})") << QByteArray("application/ld+json; charset=utf-8");
    QTest::addRow("bare text") << StubFault::wrongType(QStringLiteral("GET"), QStringLiteral("/api/voitures"), QStringLiteral("ok"))
                               << 200 << QByteArray(R"("ok")") << QByteArray("application/ld+json; charset=utf-8");
}

void TstApiStub::answerFaults()
{
    QFETCH(StubFault, fault);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);

    // One record is stored so that the normal answer at the end can be recognised by its total of
    // 1.
    _stub.seed(kTenant, QStringLiteral("voitures"), {{QStringLiteral("km"), 1}});
    _stub.addFault(fault);
    const Reply faulty = get(QStringLiteral("/api/voitures"));
    QCOMPARE(faulty.status, status);
    QCOMPARE(faulty.body, body);
    QCOMPARE(faulty.contentType, contentType);

    // Used once: the next request gets the real collection.
    const Reply normal = get(QStringLiteral("/api/voitures"));
    QCOMPARE(normal.status, 200);
    QCOMPARE(normal.json().value(QStringLiteral("hydra:totalItems")).toInt(), 1);
}

// One target on another server and one on this one: both must be passed on to the client exactly
// as they were given.
void TstApiStub::redirectFault_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("location");
    QTest::addRow("302 to another server") << 302 << QByteArray("http://127.0.0.1:9/api/collect");
    QTest::addRow("307 to a path here") << 307 << QByteArray("/api/clients");
}

void TstApiStub::redirectFault()
{
    QFETCH(int, status);
    QFETCH(QByteArray, location);
    _stub.addFault(StubFault::redirect(QStringLiteral("POST"), QStringLiteral("/api/login_check"), status, location));
    const Reply redirected = send("POST", QStringLiteral("/api/login_check"), R"({"username":"a","password":"b"})",
                                  {{"Content-Type", "application/json"}});
    QCOMPARE(redirected.status, status);
    QCOMPARE(redirected.location, location);
    QVERIFY(redirected.body.isEmpty());
    // A request answered by a fault is still logged, and there is only one entry because send()
    // does not follow the redirect.
    QCOMPARE(_stub.requests().size(), 1);
    // Used once: the next sign-in reaches the real endpoint.
    QCOMPARE(send("POST", QStringLiteral("/api/login_check"), R"({"username":"a","password":"b"})",
                  {{"Content-Type", "application/json"}}).status, 401);
}

void TstApiStub::faultCountsAndMatching()
{
    // The last argument is how often the fault applies: twice here, and without limit for the -1
    // in the next line.
    _stub.addFault(StubFault::withStatus(QStringLiteral("POST"), QStringLiteral("/api/clients"), 500, "{}", "application/json", 2));
    _stub.addFault(StubFault::withStatus(QStringLiteral("GET"), QStringLiteral("/api/clients/\\d+"), 503, "", "text/plain", -1));

    // Neither matches the collection GET, and a fault on "/api/clients" does not match "/api/clients/1".
    QCOMPARE(get(QStringLiteral("/api/clients")).status, 200);
    // Two requests use the fault up and the third gets through. The refused ones stored nothing,
    // so the new client gets id 1, which the item requests below ask for.
    QCOMPARE(sendAs(kTenant, "POST", QStringLiteral("/api/clients"), R"({"nom":"a"})").status, 500);
    QCOMPARE(sendAs(kTenant, "POST", QStringLiteral("/api/clients"), R"({"nom":"a"})").status, 500);
    QCOMPARE(sendAs(kTenant, "POST", QStringLiteral("/api/clients"), R"({"nom":"a"})").status, 201);
    // Three answers in a row show that a count of -1 does not run down, so only clearFaults() ends
    // it.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(get(QStringLiteral("/api/clients/1")).status, 503);
    _stub.clearFaults();
    QCOMPARE(get(QStringLiteral("/api/clients/1")).status, 200);
    // Faults come before authentication: they stand for the network and the server in front.
    _stub.addFault(StubFault::withStatus(QString(), QStringLiteral("/api/login_check"), 502, "Bad Gateway", "text/plain"));
    QCOMPARE(send("POST", QStringLiteral("/api/login_check"), "{}", {{"Content-Type", "application/json"}}).status, 502);
}

void TstApiStub::delayBeyondClientTimeout()
{
    _stub.addFault(StubFault::delay(QStringLiteral("GET"), QStringLiteral("/api/voitures"), 20000));
    // sendAs() has no timeout parameter, so the headers are written out here to pass 300 ms in
    // place of the default.
    const Reply timedOut = send("GET", QStringLiteral("/api/voitures"), {},
                                {{"Authorization", "Bearer " + _token.toLatin1()}, {"X-Societe-Code", kTenant.toUtf8()}}, 300);
    QCOMPARE(timedOut.status, 0);
    // Qt has more than one error code for a request ended by a timeout, so both are accepted.
    QVERIFY2(timedOut.error == QNetworkReply::OperationCanceledError || timedOut.error == QNetworkReply::TimeoutError,
             qPrintable(QString::number(timedOut.error)));
    // Far below the 20 seconds of the delay, so it was the client that gave up and not the stub
    // that answered.
    QVERIFY2(timedOut.elapsedMs < 3000, qPrintable(QString::number(timedOut.elapsedMs)));
    // The delayed worker does not hold up the others.
    QCOMPARE(get(QStringLiteral("/api/voitures")).status, 200);
}

void TstApiStub::shortDelayStillAnswers()
{
    _stub.addFault(StubFault::delay(QStringLiteral("GET"), QStringLiteral("/api/voitures"), 400));
    const Reply late = get(QStringLiteral("/api/voitures"));
    QCOMPARE(late.status, 200);
    QCOMPARE(late.json().value(QStringLiteral("@type")).toString(), QStringLiteral("hydra:Collection"));
    // The limit is 20 ms under the delay to allow for timers that are slightly early. The delay
    // stays well within the default timeout of 5 seconds, so the answer arrives whole.
    QVERIFY2(late.elapsedMs >= 380, qPrintable(QString::number(late.elapsedMs)));
}

void TstApiStub::droppedConnection()
{
    _stub.addFault(StubFault::drop(QStringLiteral("GET"), QStringLiteral("/api/voitures")));
    const Reply dropped = get(QStringLiteral("/api/voitures"));
    // The connection closes with no status line, which sets this apart from a server error: the
    // client cannot see any HTTP answer, not even an empty one.
    QCOMPARE(dropped.status, 0);
    QCOMPARE(dropped.error, QNetworkReply::RemoteHostClosedError);
    QVERIFY(dropped.body.isEmpty());
    // Other requests are answered meanwhile; clearing the fault ends the drops.
    QCOMPARE(get(QStringLiteral("/api/clients")).status, 200);
    _stub.clearFaults();
    QCOMPARE(get(QStringLiteral("/api/voitures")).status, 200);
}

void TstApiStub::faultFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Stored as a number so that the enum itself needs no meta type; faultFromText() casts the
    // parsed kind the same way.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("number"); // delay or status
    // The text reads method, path pattern, kind and, optionally, how often. Without the last word
    // the fault applies once.
    QTest::addRow("stored, then dropped") << "POST /api/paiements stored-then-dropped" << true
                                          << int(StubFault::Kind::StoredThenDropped) << 1 << 0;
    // "always" becomes -1, the value that faultCountsAndMatching() uses for a fault without limit.
    QTest::addRow("before the body, always") << "PATCH /api/voitures/\\d+ drop-before-body always" << true
                                             << int(StubFault::Kind::DropBeforeBody) << -1 << 0;
    // The number after the colon belongs to the kind, here a delay of 20000, and the separate 2 is
    // the count. For "status" in the next row the same place holds the status code.
    QTest::addRow("late, twice") << "POST /api/admin-direct/create-contract stored-then-late:20000 2" << true
                                 << int(StubFault::Kind::StoredThenLate) << 2 << 20000;
    QTest::addRow("status") << "DELETE .* status:503" << true << int(StubFault::Kind::Status) << 1 << 503;
    QTest::addRow("unknown kind") << "POST /api/paiements vanish" << false << 0 << 0 << 0;
    // A kind that needs a number is refused without one, and in the next row a count of zero is
    // refused too. Neither falls back to a default.
    QTest::addRow("delay without its time") << "GET /api/voitures delay" << false << 0 << 0 << 0;
    QTest::addRow("a count of zero") << "POST /api/paiements drop 0" << false << 0 << 0 << 0;
    QTest::addRow("no kind") << "POST /api/paiements" << false << 0 << 0 << 0;
}

void TstApiStub::faultFromText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, kind);
    QFETCH(int, times);
    QFETCH(int, number);
    QString error;
    const std::optional<StubFault> fault = StubFault::fromText(text, &error);
    QCOMPARE(fault.has_value(), valid);
    // The message must be filled exactly when parsing fails, so a caller can rely on either sign.
    QCOMPARE(error.isEmpty(), valid);
    if (!fault)
        return;
    QCOMPARE(int(fault->kind), kind);
    QCOMPARE(fault->times, times);
    // Each kind uses only one of the two numbers, so the table has one column for both. For kinds
    // that use neither, the delay must be 0.
    QCOMPARE(fault->kind == StubFault::Kind::Status ? fault->status : fault->delayMs, number);
    // The first two words of the text are the method and the pattern, so "DELETE .* status:503"
    // must give "DELETE" and ".*". Words are split at blanks, so a pattern cannot contain one.
    QCOMPARE(fault->method + QLatin1Char(' ') + fault->pathPattern, text.section(QLatin1Char(' '), 0, 1));
}

void TstApiStub::stopCutsDelayShort()
{
    // A stub of its own, because this test stops it and the shared one has to keep running for the
    // others.
    ApiStub stub;
    QVERIFY(stub.start());
    stub.addFault(StubFault::delay(QString(), QStringLiteral(".*"), 60000));
    QNetworkRequest request(QUrl(stub.baseUrl().toString() + QStringLiteral("/api/voitures")));
    std::unique_ptr<QNetworkReply> reply(_network.get(request));
    // Waits until the request is in the log, which happens before the delay ends. Stopping earlier
    // could find no request under way, and the test would show nothing.
    QTRY_COMPARE_WITH_TIMEOUT(stub.requests().size(), 1, 5000);

    QElapsedTimer clock;
    clock.start();
    stub.stop();
    // The fault asks for a minute; finishing within two seconds means that stop() wakes the
    // waiting worker and does not sit the delay out.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!stub.isRunning());
    // The client sees its connection end without a status. No transfer timeout is set on this
    // request, so the end comes from the stub.
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 5000);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 0);
    // A stopped stub can start again.
    QVERIFY(stub.start());
    QVERIFY(stub.port() != 0);
}

// Request log and extensions ----------------------------------------------------------------------

void TstApiStub::requestLog()
{
    _stub.clearRequests();
    // With an empty log this gives a blank request, so tests may call it without checking first.
    QCOMPARE(_stub.lastRequest().method, QString());
    const Reply reply = send("POST", QStringLiteral("/api/clients?itemsPerPage=30&page=2&statut=En%20cours&q=a+b"),
                             R"({"nom":"Tazi"})",
                             {{"Content-Type", "application/json"}, {"X-Societe-Code", kTenant.toUtf8()},
                              {"Authorization", "Bearer " + _token.toLatin1()}, {"X-Custom-Thing", "Valeur"}});
    QCOMPARE(reply.status, 201);
    get(QStringLiteral("/api/clients/1"));

    const QList<StubRequest> log = _stub.requests();
    QCOMPARE(log.size(), 2);
    const StubRequest &post = log.first();
    QCOMPARE(post.method, QStringLiteral("POST"));
    QCOMPARE(post.path, QStringLiteral("/api/clients"));
    // The query is kept twice: here as it arrived, still encoded, and below as decoded pairs in
    // their original order, where "%20" and "+" both become blanks.
    QCOMPARE(post.rawQuery, QStringLiteral("itemsPerPage=30&page=2&statut=En%20cours&q=a+b"));
    const QList<QPair<QString, QString>> items{{QStringLiteral("itemsPerPage"), QStringLiteral("30")},
                                               {QStringLiteral("page"), QStringLiteral("2")},
                                               {QStringLiteral("statut"), QStringLiteral("En cours")},
                                               {QStringLiteral("q"), QStringLiteral("a b")}};
    QCOMPARE(post.queryItems, items);
    QCOMPARE(post.queryValue(QStringLiteral("statut")), QStringLiteral("En cours"));
    // The lookup ignores case and gives the value with its own capitals, while the map beneath it
    // is keyed by lower-case names, which the loop below confirms.
    QCOMPARE(post.header(QStringLiteral("X-Custom-Thing")), QStringLiteral("Valeur"));
    QCOMPARE(post.headers.value(QStringLiteral("x-societe-code")), kTenant);
    QCOMPARE(post.headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer ") + _token);
    QCOMPARE(post.headers.value(QStringLiteral("content-type")), QStringLiteral("application/json"));
    // Servers often pass connection details along beside the headers; the log must hold only what
    // the client really sent.
    QVERIFY(!post.headers.contains(QStringLiteral("REMOTE_ADDR")) && !post.headers.contains(QStringLiteral("remote_addr")));
    for (const QString &name : post.headers.keys())
        QCOMPARE(name, name.toLower());
    QCOMPARE(post.body, QByteArray(R"({"nom":"Tazi"})"));
    QCOMPARE(post.tenant, kTenant);

    QCOMPARE(_stub.lastRequest().method, QStringLiteral("GET"));
    QCOMPARE(_stub.lastRequest().path, QStringLiteral("/api/clients/1"));
    QVERIFY(_stub.lastRequest().body.isEmpty());
    _stub.clearRequests();
    QVERIFY(_stub.requests().isEmpty());

    // With room for two, the third request pushes out the oldest, so pages 2 and 3 remain, oldest
    // first.
    _stub.setRequestLogLimit(2);
    for (int page = 1; page <= 3; ++page)
        get(QStringLiteral("/api/clients?page=%1").arg(page));
    // Set back before the checks, so that a failure does not leave the limit on. Setting 0 does
    // not empty the log, since both entries are still read after it.
    _stub.setRequestLogLimit(0);
    const QList<StubRequest> newest = _stub.requests();
    QCOMPARE(newest.size(), 2);
    QCOMPARE(newest.at(0).rawQuery, QStringLiteral("page=2"));
    QCOMPARE(newest.at(1).rawQuery, QStringLiteral("page=3"));
}

void TstApiStub::customRoutes()
{
    _stub.seed(kTenant, QStringLiteral("voitures"), {{QStringLiteral("statut"), QStringLiteral("Disponible")}});
    _stub.seed(kTenant, QStringLiteral("voitures"), {{QStringLiteral("statut"), QStringLiteral("Louée")}});
    // The handler names no tenant: the store it receives is already the one of the tenant that
    // sent the request.
    _stub.addRoute(QStringLiteral("GET"), QStringLiteral("/api/dashboard/stats"), [](const StubRequest &, StubStore &store) {
        return StubResponse::json(200, QJsonObject{{QStringLiteral("totalVoitures"), store.items(QStringLiteral("voitures")).size()}});
    });
    _stub.addRoute(QStringLiteral("POST"), QStringLiteral("/api/admin-direct/paiements/(\\d+)/delete"),
                   [](const StubRequest &request, StubStore &store) {
                       // The first bracketed group of the pattern. For ".../paiements/4/delete"
                       // this is the text "4", which must be turned into a number before the store
                       // can use it.
                       const qint64 id = request.pathCaptures.value(1).toLongLong();
                       // remove() tells whether there was anything to delete. This is what makes
                       // the second deletion of payment 4 a 404 in the checks below.
                       if (!store.remove(QStringLiteral("paiements"), id))
                           return StubResponse::hydraError(404, QStringLiteral("Not Found"));
                       return StubResponse::json(200, QJsonObject{{QStringLiteral("success"), true}});
                   });
    _stub.addRoute(QStringLiteral("POST"), QStringLiteral("/api/register-tenant"),
                   [this](const StubRequest &request, StubStore &) {
                       const QJsonObject body = QJsonDocument::fromJson(request.body).object();
                       // Called while the stub is still serving the request, so addUser() has to
                       // work from inside a handler. The tenant comes into being with its first
                       // account.
                       _stub.addUser(body.value(QStringLiteral("code")).toString(), QStringLiteral("boss"), QStringLiteral("pw"), {});
                       return StubResponse::json(201, QJsonObject{{QStringLiteral("ok"), true}});
                   },
                   false);
    // Takes precedence over the generic item handling.
    _stub.addRoute(QStringLiteral("GET"), QStringLiteral("/api/voitures/2"), [](const StubRequest &, StubStore &) {
        return StubResponse{418, "teapot", "text/plain"};
    });
    _stub.seed(kTenant, QStringLiteral("paiements"), {{QStringLiteral("id"), 4}});

    QCOMPARE(get(QStringLiteral("/api/dashboard/stats")).json().value(QStringLiteral("totalVoitures")).toInt(), 2);
    // Added routes ask for a token unless told otherwise. Only the tenant registration passes
    // false, which is why it answers without one further down.
    QCOMPARE(send("GET", QStringLiteral("/api/dashboard/stats")).status, 401);
    QCOMPARE(sendAs(kTenant, "POST", QStringLiteral("/api/admin-direct/paiements/4/delete"), R"({"reason":"erreur"})").status, 200);
    QVERIFY(_stub.items(kTenant, QStringLiteral("paiements")).isEmpty());
    QCOMPARE(sendAs(kTenant, "POST", QStringLiteral("/api/admin-direct/paiements/4/delete"), R"({"reason":"erreur"})").status, 404);
    QCOMPARE(get(QStringLiteral("/api/voitures/2")).status, 418);
    // The fixed route fits car 2 only; car 1 still goes to the general handling.
    QCOMPARE(get(QStringLiteral("/api/voitures/1")).status, 200);
    QCOMPARE(send("POST", QStringLiteral("/api/register-tenant"), R"({"code":"NEW01"})", {{"Content-Type", "application/json"}}).status,
             201);
    QCOMPARE(_stub.items(QStringLiteral("NEW01"), QStringLiteral("users")).size(), 1);
}

// Demo data -----------------------------------------------------------------------------------------

void TstApiStub::demoData()
{
    // Removes the account made by init(), so that everything found below comes from the file.
    _stub.clear();
    QString error;
    // The folder is a macro that must be a string literal, because it is joined to the rest of the
    // path by the compiler. The error text is shown if the file cannot be read.
    QVERIFY2(_stub.loadDataFile(QStringLiteral(ZORLEN_SOURCE_DIR "/tests/support/api_stub/demo_data.json"), &error), qPrintable(error));
    const QString tenant = QStringLiteral("ZORLEN01");
    // Each screen's demo records come on top of the shared base set.
    QVERIFY(_stub.items(tenant, QStringLiteral("voitures")).size() >= 6);
    QVERIFY(_stub.items(tenant, QStringLiteral("clients")).size() >= 5);
    QVERIFY(_stub.items(tenant, QStringLiteral("locations")).size() >= 5);
    QVERIFY(!_stub.items(tenant, QStringLiteral("paiements")).isEmpty());
    QCOMPARE(_stub.items(tenant, QStringLiteral("societe_configs")).size(), 1);
    QCOMPARE(_stub.items(tenant, QStringLiteral("societe_configs")).first().value(QStringLiteral("nom")).toString(),
             QStringLiteral("Zorlen Location Casablanca"));

    QSet<QString> statuses;
    for (const QJsonObject &rental : _stub.items(tenant, QStringLiteral("locations")))
        statuses.insert(rental.value(QStringLiteral("statut")).toString());
    // Compared as a set: each of the four statuses must occur in at least one rental, and no
    // rental may have another one.
    QCOMPARE(statuses, (QSet<QString>{QStringLiteral("Actif"), QStringLiteral("Terminé"), QStringLiteral("Annulée"),
                                      QStringLiteral("En révision")}));
    int blacklisted = 0;
    for (const QJsonObject &client : _stub.items(tenant, QStringLiteral("clients")))
        blacklisted += client.value(QStringLiteral("estBlackliste")).toBool() ? 1 : 0;
    QCOMPARE(blacklisted, 1);

    struct Account { const char *username; const char *password; const char *role; };
    // Signs in with both demo accounts over HTTP and reads the role from the token, so the
    // passwords and the roles in the file are checked together.
    for (const Account &account : {Account{"admin", "admin123", "ROLE_ADMIN"}, Account{"employe", "employe123", "ROLE_USER"}}) {
        const Reply signIn = send("POST", QStringLiteral("/api/login_check"),
                                  QJsonDocument(QJsonObject{{QStringLiteral("username"), QLatin1String(account.username)},
                                                            {QStringLiteral("password"), QLatin1String(account.password)}})
                                      .toJson(),
                                  {{"Content-Type", "application/json"}, {"X-Societe-Code", tenant.toUtf8()}});
        QCOMPARE(signIn.status, 200);
        const QJsonObject payload = tokenPayload(signIn.json().value(QStringLiteral("token")).toString());
        QCOMPARE(payload.value(QStringLiteral("roles")).toArray(), QJsonArray{QLatin1String(account.role)});
    }

    // Rentals come with their client and car embedded, payments with their rental.
    const QJsonObject rental = sendAs(tenant, "GET", QStringLiteral("/api/locations/1")).json();
    QVERIFY(rental.value(QStringLiteral("client")).isObject());
    QVERIFY(rental.value(QStringLiteral("voiture")).isObject());
    const QJsonObject payment = sendAs(tenant, "GET", QStringLiteral("/api/paiements/1")).json();
    // Amounts must be text in the demo data as well, the same form that ApiStub::decimal() gives.
    QVERIFY(payment.value(QStringLiteral("montant")).isString());
    QVERIFY(payment.value(QStringLiteral("location")).isObject());
}

// Runs the stub as a program of its own, as it is used outside the tests, and checks the line it
// prints, a sign-in and an orderly end. If a check fails earlier, the QProcess destructor kills
// the child.
void TstApiStub::executableServesDemoData()
{
    QProcess process;
    process.setProgram(QStringLiteral(ZORLEN_BINARY_DIR "/tests/support/api_stub/api_stub"));
    // Port 0 lets the system choose a free one, so the test cannot clash with a stub already
    // running. The number is then known only from the line the program prints.
    process.setArguments({QStringLiteral("--port"), QStringLiteral("0")});
    process.start();
    QVERIFY2(process.waitForStarted(5000), qPrintable(process.errorString()));
    // Waits for a complete line, not just some output, because a partly read address would not
    // match the expression below.
    QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine(), 5000);
    const QString line = QString::fromUtf8(process.readLine()).trimmed();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^API stub listening on (http://127\\.0\\.0\\.1:(\\d+))$")).match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));

    // Captured group 1 is the address without a path. The request is made by hand because send()
    // always goes to the shared stub inside this process.
    QNetworkRequest request(QUrl(match.captured(1) + QStringLiteral("/api/login_check")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("X-Societe-Code", "ZORLEN01");
    std::unique_ptr<QNetworkReply> reply(_network.post(request, R"({"username":"admin","password":"admin123"})"));
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 5000);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);

    process.terminate(); // SIGTERM
    QVERIFY(process.waitForFinished(5000));
    // A program that does not handle the signal would be reported as crashed. A normal exit with
    // code 0 shows that it catches it and shuts down by itself.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

// Creates the application object that the event loops need and runs the slots. The moc file
// included after it is needed because a class with Q_OBJECT is declared in a source file.
QTEST_MAIN(TstApiStub)
#include "tst_api_stub.moc"
