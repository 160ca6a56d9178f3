// ApiClient over real HTTP against the local API stub: headers, statuses, bodies, failures, the 401 rule.
#include "net_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>

using namespace net;

// Sends requests through one ApiClient to a stub server on the loopback interface and checks both
// ends: what the caller gets back and what the stub recorded. A typical test queues a fault on the
// stub, stores a token if it needs one, awaits a call, then reads the outcome and the recorded
// requests. The client, stub, token store and settings live in one fixture shared by the tests,
// and navigation and toasts are process-wide singletons, so init() must bring them all back to a
// known state before each row. Tests that need a second server, or that destroy the client, create
// their own local objects instead.
class TstApiClient : public QObject
{
    Q_OBJECT

private:
    // Started once and kept for the whole run, so anything a test changes here reaches the next
    // one unless init() undoes it.
    Fixture _f;

private slots:
    // Qt Test runs none of the test functions when this check fails, so the others can rely on a
    // running stub.
    void initTestCase() { QVERIFY(_f.start()); }

    // Qt Test calls this before each data row, not just once per test function. The steps depend
    // on order: the store must work before it is cleared, and the settings must be written before
    // the client refreshes its base URL.
    void init()
    {
        // Tests that expect no navigation, such as refusedSignInIsNotASessionExpiry(), compare
        // against this starting route, so the two must change together.
        resetGlobals(QStringLiteral("/admin-dashboard"));
        _f.stub.clearFaults();
        _f.stub.clearRequests();
        // Comes before clear() so that the clearing does not run against a store still switched to
        // failing.
        _f.store->setFailing(false);
        net::wait(_f.store->clear());
        net::wait(_f.settings->updateSettings(QStringLiteral("127.0.0.1"), QString::number(_f.stub.port()),
                                                   QStringLiteral("http"), kTenant));
        // Writing the settings does not move the client by itself. Without this call, the rows
        // after baseUrlChangesOnlyOnRefresh() would still be sent to that test's second server,
        // which is gone by then.
        _f.client->refreshBaseUrl();
        // Undoes the 300 that transportFailures() sets, which would otherwise cut short slower
        // answers in later tests.
        _f.client->setTimeoutMs(ApiClient::DefaultTimeoutMs);
    }

    // The verb column can carry a content type after a colon; headers() uses it to choose the
    // patch() overload and strips it before comparing methods. An empty code means that the
    // company header must be missing altogether.
    void headers_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<bool>("expectAuthorization");

        const QString json = QStringLiteral("application/json");
        const QString items = QStringLiteral("/api/voitures");
        QTest::addRow("get without token or code") << "GET" << items << false << "" << json << false;
        QTest::addRow("get with token and code") << "GET" << items << true << kTenant << json << true;
        QTest::addRow("post") << "POST" << items << true << kTenant << json << true;
        QTest::addRow("put") << "PUT" << items + "/1" << true << kTenant << json << true;
        // A patch() call without a type has to go out as merge-patch, while the next row shows
        // that a type given by the caller replaces that default.
        QTest::addRow("patch default") << "PATCH" << items + "/1" << true << kTenant
                                       << "application/merge-patch+json" << true;
        QTest::addRow("patch given type") << "PATCH:application/json" << items + "/1" << true << kTenant << json
                                          << true;
        QTest::addRow("delete") << "DELETE" << items + "/1" << true << kTenant << json << true;
        // Here the token is in the store, yet no Authorization header may be sent: the path
        // decides, not the lack of a token. The registration row checks the same for its path,
        // with no company code set.
        QTest::addRow("sign-in never carries a stored token")
            << "POST" << "/api/login_check" << true << kTenant << json << false;
        QTest::addRow("registration never carries a stored token")
            << "POST" << "/api/register-tenant" << true << "" << json << false;
    }

    // Makes one call per row and judges the request as the stub received it. The outcome of the
    // call is dropped, so a row still counts if the stub refuses the request, for instance because
    // item 1 does not exist.
    void headers()
    {
        QFETCH(QString, verb);
        QFETCH(QString, path);
        QFETCH(bool, withToken);
        QFETCH(QString, code);
        QFETCH(QString, contentType);
        QFETCH(bool, expectAuthorization);

        // Replaces the code that init() stored, without calling refreshBaseUrl(). The rows with an
        // empty code therefore also show that the client picks up a changed code without a
        // refresh, unlike a changed address.
        net::wait(_f.settings->updateSettings(QStringLiteral("127.0.0.1"), QString::number(_f.stub.port()),
                                                   QStringLiteral("http"), code));
        const QString token = _f.validToken();
        if (withToken)
            _f.storeToken(token);
        const QJsonObject body{{QStringLiteral("marque"), QStringLiteral("Dacia")}};
        ApiClient &c = *_f.client;
        if (verb == "GET")
            await(c.get(path));
        else if (verb == "POST")
            await(c.post(path, body));
        else if (verb == "PUT")
            await(c.put(path, body));
        else if (verb == "PATCH")
            await(c.patch(path, body));
        else if (verb == "PATCH:application/json")
            await(c.patch(path, body, QStringLiteral("application/json")));
        else
            await(c.del(path));

        const StubRequest request = _f.stub.lastRequest();
        QCOMPARE(request.path, path);
        // Takes the part before the first colon: "PATCH:application/json" gives "PATCH", and "GET"
        // has no colon and stays whole.
        QCOMPARE(request.method, verb.section(':', 0, 0));
        QCOMPARE(request.header("Accept"), QStringLiteral("application/ld+json, application/json"));
        QCOMPARE(request.header("Content-Type"), contentType);
        QCOMPARE(request.header("Authorization"),
                 expectAuthorization ? QStringLiteral("Bearer ") + token : QString());
        // An empty QString compares equal to a null one, so the comparison of values below cannot
        // tell a missing header from one sent empty. Looking up the key, which is stored in lower
        // case, can.
        QCOMPARE(request.headers.contains("x-societe-code"), !code.isEmpty());
        QCOMPARE(request.header("X-Societe-Code"), code);
        // get() and del() are called without a body, so there is nothing to compare for them.
        if (verb != "GET" && verb != "DELETE")
            QCOMPARE(QJsonDocument::fromJson(request.body).object(), body);
    }

    // The token and the company code may go to the configured origin and nowhere else. The last
    // row reaches the very same listener under another name and still expects no headers, so host
    // names are compared as written and not by the address they resolve to.
    void headersOnlyToTheConfiguredServer_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("sameServer");
        QTest::addColumn<bool>("expectHeaders");
        QTest::addRow("relative path") << "" << true << true;
        QTest::addRow("absolute url of the configured server") << "127.0.0.1" << true << true;
        QTest::addRow("another port") << "127.0.0.1" << false << false;
        QTest::addRow("another host name for the same machine") << "localhost" << true << false;
    }

    // Fetches one file by relative or absolute address and looks at the server that should have
    // received it. A foreign address is still fetched; it just goes without the two private
    // headers, while Accept is sent in both cases.
    void headersOnlyToTheConfiguredServer()
    {
        QFETCH(QString, host);
        QFETCH(bool, sameServer);
        QFETCH(bool, expectHeaders);

        // Started in every row but used as the target just where sameServer is false, which gives
        // the same host with a different port.
        ApiStub other;
        QVERIFY(other.start());
        _f.storeToken(_f.validToken());
        ApiStub &target = sameServer ? _f.stub : other;
        target.clearRequests();
        const QString path = QStringLiteral("/uploads/logo.png");
        const QString address =
            host.isEmpty() ? path : QStringLiteral("http://%1:%2%3").arg(host).arg(target.port()).arg(path);
        await(_f.client->getBytes(address));

        const QList<StubRequest> received = target.requests();
        // The check on the size also guards the first() calls below, because a failed QCOMPARE
        // leaves the function.
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().headers.contains("authorization"), expectHeaders);
        QCOMPARE(received.first().headers.contains("x-societe-code"), expectHeaders);
        QCOMPARE(received.first().header("Accept"), QStringLiteral("application/ld+json, application/json"));
    }

    // The expected value is what data() must hold after decoding. An empty 204 body has to become
    // Undefined, which differs from a JSON null and from an empty string.
    void successStatuses_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QJsonValue>("expected");
        QTest::addRow("200") << 200 << QByteArray(R"({"id":1})") << QJsonValue(QJsonObject{{"id", 1}});
        QTest::addRow("201 created") << 201 << QByteArray(R"({"id":7})") << QJsonValue(QJsonObject{{"id", 7}});
        QTest::addRow("202 list") << 202 << QByteArray("[1,2]") << QJsonValue(QJsonArray{1, 2});
        QTest::addRow("204 no content") << 204 << QByteArray() << QJsonValue(QJsonValue::Undefined);
    }

    void successStatuses()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QJsonValue, expected);
        _f.stub.addFault(StubFault::withStatus("POST", "/api/things", status, body));
        const auto outcome = await(_f.client->post(QStringLiteral("/api/things"), QJsonObject{}));
        // Must stay ahead of the checks on outcome.value: on failure QVERIFY returns, so the value
        // is not dereferenced when the call ended in an error.
        QVERIFY(!outcome.error);
        QCOMPARE(outcome.value->status(), status);
        QVERIFY(outcome.value->isSuccess());
        QCOMPARE(outcome.value->data(), expected);
        // raw() must give the bytes as received, next to the decoded form in data().
        QCOMPARE(outcome.value->raw(), body);
    }

    // The content type alone decides whether the body is decoded; the status plays no part, so
    // error answers are decoded too. The rows cover a charset parameter, the "+json" suffix and
    // upper-case spelling.
    void bodyDecoding_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("decoded");
        const QByteArray problem = "application/problem+json";
        QTest::addRow("json") << 200 << QByteArray("application/json") << true;
        QTest::addRow("json-ld with charset") << 200 << QByteArray("application/ld+json; charset=utf-8") << true;
        QTest::addRow("problem+json error") << 422 << problem << true;
        QTest::addRow("vendor +json, upper case") << 400 << QByteArray("Application/VND.API+JSON") << true;
        QTest::addRow("plain text stays text") << 200 << QByteArray("text/plain") << false;
        QTest::addRow("html error stays text") << 500 << QByteArray("text/html; charset=UTF-8") << false;
    }

    void bodyDecoding()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, decoded);
        // The same valid JSON is sent in every row, so the text rows show that a body is left as
        // text even when it would parse.
        const QByteArray body = R"({"detail":"Quelque chose"})";
        _f.stub.addFault(StubFault::withStatus("GET", "/api/things", status, body, contentType));
        const auto outcome = await(_f.client->get(QStringLiteral("/api/things")));
        // Of the statuses in the table, 400, 422 and 500 must arrive as an error and 200 as a
        // value.
        QCOMPARE(bool(outcome.error), status >= 300);
        // A failed call carries its response inside the exception, so the same checks can run on
        // either path.
        const ApiResponse &response = outcome.error ? *outcome.error->response() : *outcome.value;
        QCOMPARE(response.status(), status);
        if (decoded)
            QCOMPARE(response.data().toObject().value("detail").toString(), QStringLiteral("Quelque chose"));
        else
            QCOMPARE(response.data(), QJsonValue(QString::fromUtf8(body)));
    }

    // An answer that cannot be parsed is told apart from a transport failure by its kind, and also
    // by keeping its response, which the failures in transportFailures() do not have.
    void malformedJsonIsAFailureOfItsOwn()
    {
        _f.stub.addFault(StubFault::malformedJson("GET", "/api/voitures"));
        const auto outcome = await(_f.client->get(QStringLiteral("/api/voitures")));
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->kind(), ApiException::Kind::Malformed);
        QVERIFY(outcome.error->hasResponse());
    }

    void queryParameters()
    {
        _f.storeToken(_f.validToken());
        const QVariantMap query{{"search", "Dacia Logan & co+1"}, {"page", 2}, {"statut[]", QStringList{"Actif", "Terminé"}}};
        // The path already has a query of its own, so the client must add the map to it rather
        // than replace it or start a second "?".
        await(_f.client->get(QStringLiteral("/api/locations?itemsPerPage=30"), query));
        const StubRequest request = _f.stub.lastRequest();
        QCOMPARE(request.path, QStringLiteral("/api/locations"));
        QCOMPARE(request.query.value("itemsPerPage"), QStringLiteral("30"));
        // The space, "&" and "+" have a meaning in a query string. Sent unescaped, the "&" would
        // end the value after "Logan" and the "+" could be read back as a space.
        QCOMPARE(request.query.value("search"), QStringLiteral("Dacia Logan & co+1"));
        QCOMPARE(request.query.value("page"), QStringLiteral("2"));
        // A list value is sent as the same key repeated, so the entries are gathered from
        // queryItems, which keeps repeats, instead of being looked up by key. The comparison
        // checks their order as well.
        QStringList statuses;
        for (const auto &[key, value] : request.queryItems) {
            if (key == "statut[]")
                statuses << value;
        }
        QCOMPARE(statuses, (QStringList{"Actif", "Terminé"}));
    }

    // Failures in which no HTTP answer arrives. Each must have its own kind, so that callers can
    // tell them apart without reading the text.
    void transportFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<ApiException::Kind>("kind");
        QTest::addRow("no answer within the time-out") << "delay" << ApiException::Kind::Timeout;
        QTest::addRow("connection refused") << "refused" << ApiException::Kind::Refused;
        QTest::addRow("connection dropped") << "drop" << ApiException::Kind::Closed;
    }

    void transportFailures()
    {
        QFETCH(QString, fault);
        QFETCH(ApiException::Kind, kind);
        // Far below the 3000 used for the delayed answer, so the client gives up long before the
        // stub replies.
        _f.client->setTimeoutMs(300);
        QString path = QStringLiteral("/api/voitures");
        if (fault == "delay") {
            _f.stub.addFault(StubFault::delay("GET", "/api/voitures", 3000));
        } else if (fault == "drop") {
            _f.stub.addFault(StubFault::drop("GET", "/api/voitures"));
        } else {
            // Starting and stopping a stub yields a port that was just free and now has no
            // listener, so the connection is refused without relying on a fixed port number.
            ApiStub closed;
            QVERIFY(closed.start());
            const quint16 port = closed.port();
            closed.stop();
            path = QStringLiteral("http://127.0.0.1:%1/api/voitures").arg(port);
        }
        const auto outcome = await(_f.client->get(path));
        _f.stub.clearFaults();
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->kind(), kind);
        QVERIFY(!outcome.error->hasResponse());
        // The message must name the method and the full address, even in the rows where the call
        // was given a relative path.
        QVERIFY(outcome.error->text().contains(QStringLiteral("GET http://127.0.0.1:")));
    }

    // After a settings change the old server keeps receiving requests until refreshBaseUrl() is
    // called. The counts show it: 0 on the new server and 1 on the old one first, then 1 on the
    // new one.
    void baseUrlChangesOnlyOnRefresh()
    {
        ApiStub other;
        QVERIFY(other.start());
        net::wait(_f.settings->updateSettings(QStringLiteral("127.0.0.1"), QString::number(other.port()),
                                                   QStringLiteral("http"), kTenant));
        await(_f.client->get(QStringLiteral("/api/voitures")));
        QCOMPARE(other.requests().size(), 0);
        QCOMPARE(_f.stub.requests().size(), 1);

        _f.client->refreshBaseUrl();
        await(_f.client->get(QStringLiteral("/api/voitures")));
        QCOMPARE(other.requests().size(), 1);
        QCOMPARE(_f.client->baseUrl(), QUrl(QStringLiteral("http://127.0.0.1:%1").arg(other.port())));
    }

    // The part's type comes from the extension of the file name, whatever its case, and falls back
    // to application/octet-stream when the extension is missing or unknown. It does not come from
    // the content, which is no real image or PDF in any row.
    void upload_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("fromPath");
        QTest::addColumn<QString>("partType");
        QTest::addRow("png from bytes") << "photo.png" << false << "image/png";
        QTest::addRow("pdf from a path") << "contrat.pdf" << true << "application/pdf";
        QTest::addRow("jpeg, upper-case extension") << "PERMIS.JPG" << false << "image/jpeg";
        QTest::addRow("no extension") << "scan" << true << "application/octet-stream";
        QTest::addRow("unknown extension") << "notes.zzqx" << false << "application/octet-stream";
    }

    // Sends a file built from memory or from disk, checks the single multipart part that the stub
    // parsed, then downloads the stored file to see that the bytes survived both ways.
    void upload()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, fromPath);
        QFETCH(QString, partType);
        _f.storeToken(_f.validToken());
        // The zero byte in the middle would cut the content short if it were handled as a C string
        // anywhere on the way: "photo.png" would come back without its "end".
        const QByteArray bytes = QByteArray("content of ") + fileName.toUtf8() + QByteArray(1, '\0') + "end";
        UploadFile file = UploadFile::fromBytes(fileName, bytes);
        if (fromPath) {
            const QString path = _f.dir.filePath(fileName);
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
            // Closing flushes the written bytes to disk before the upload reads the file.
            out.close();
            file = UploadFile::fromPath(path);
        }
        const auto outcome = await(_f.client->upload(QStringLiteral("/api/upload"), file));
        QVERIFY2(!outcome.error, outcome.error ? outcome.error->what() : "");
        QVERIFY(outcome.value->isSuccess());
        const StubRequest request = _f.stub.lastRequest();
        QVERIFY(request.header("Content-Type").startsWith(QStringLiteral("multipart/form-data; boundary=")));
        QVERIFY(request.headers.contains("authorization"));
        QCOMPARE(request.formParts.size(), 1);
        QCOMPARE(request.formParts.first().name, QStringLiteral("file"));
        // Rows that start from a path also expect the bare file name here, so the local directory
        // must not be sent.
        QCOMPARE(request.formParts.first().fileName, fileName);
        QCOMPARE(request.formParts.first().contentType, partType);
        QCOMPARE(request.formParts.first().content, bytes);

        // The answer's "url" serves the same bytes back.
        const QString url = outcome.value->data().toObject().value("url").toString();
        QVERIFY(!url.isEmpty());
        const auto download = await(_f.client->getBytes(url));
        QVERIFY(!download.error);
        QCOMPARE(download.value->raw(), bytes);
    }

    // The failure has to surface as a std::runtime_error when the call is awaited, and before
    // anything is sent. Any other exception type is swallowed and leaves failed at false, so the
    // test then fails.
    void uploadOfAMissingFileFails()
    {
        bool failed = false;
        QCoro::waitFor([](ApiClient &client, bool &failed) -> QCoro::Task<> {
            try {
                co_await client.upload(QStringLiteral("/api/upload"), UploadFile::fromPath(QStringLiteral("/nonexistent/x.png")));
            } catch (const std::runtime_error &) {
                failed = true;
            } catch (...) {
            }
        }(*_f.client, failed));
        QVERIFY(failed);
        QCOMPARE(_f.stub.requests().size(), 0);
    }

    // An origin is scheme, host and port together: the rows change one of them at a time, and each
    // such change must stop the redirect. The sign-in rows matter because their body holds a
    // password, which a followed 307 would pass on.
    void redirectsStayOnTheConfiguredOrigin_data()
    {
        QTest::addColumn<QString>("verb");   // "GET" with the token, "SIGN-IN" posts the credentials
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("target"); // "other" port, "localhost" (same port), "same" origin, "same-then-other"
        QTest::addColumn<bool>("followed");

        QTest::addRow("GET with token, 302 to another port") << "GET" << 302 << "other" << false;
        QTest::addRow("GET with token, 301 to another host name") << "GET" << 301 << "localhost" << false;
        QTest::addRow("GET with token, 308 to https on the same port") << "GET" << 308 << "https" << false;
        QTest::addRow("sign-in, 307 to another port") << "SIGN-IN" << 307 << "other" << false;
        QTest::addRow("sign-in, 302 to another port") << "SIGN-IN" << 302 << "other" << false;
        QTest::addRow("GET, a same-origin hop then another port") << "GET" << 302 << "same-then-other" << false;
        QTest::addRow("GET, a same-origin loop stops") << "GET" << 302 << "loop" << false;
        QTest::addRow("GET, same-origin 302 followed") << "GET" << 302 << "same" << true;
        QTest::addRow("sign-in, same-origin 307 followed with its body") << "SIGN-IN" << 307 << "same" << true;
    }

    // Builds the Location for the row, queues the redirect, makes the call and counts requests on
    // both servers. A refused redirect must end in an error before the next request is sent, not
    // after.
    void redirectsStayOnTheConfiguredOrigin()
    {
        QFETCH(QString, verb);
        QFETCH(int, status);
        QFETCH(QString, target);
        QFETCH(bool, followed);

        // A second server that records whatever reaches it.
        ApiStub other;
        QVERIFY(other.start());
        const QString token = _f.validToken();
        _f.storeToken(token);
        // Gives the sign-in rows a real account, so that the followed one can end with a token
        // instead of a 401.
        _f.stub.addUser(kTenant, QStringLiteral("admin"), QStringLiteral("pw-admin"), {QStringLiteral("ROLE_ADMIN")});
        const bool signIn = verb == "SIGN-IN";
        const QString method = signIn ? QStringLiteral("POST") : QStringLiteral("GET");
        const QString path = signIn ? QStringLiteral("/api/login_check") : QStringLiteral("/api/voitures");
        const QByteArray elsewhere = QStringLiteral("http://127.0.0.1:%1/api/collect").arg(other.port()).toUtf8();
        QByteArray location;
        if (target == "other")
            location = elsewhere;
        else if (target == "localhost")
            location = QStringLiteral("http://localhost:%1%2").arg(_f.stub.port()).arg(path).toUtf8();
        else if (target == "https")
            location = QStringLiteral("https://127.0.0.1:%1%2").arg(_f.stub.port()).arg(path).toUtf8();
        else if (target == "same")
            location = signIn ? path.toUtf8() : QByteArrayLiteral("/api/clients"); // the fault answers once
        else if (target == "loop")
            location = path.toUtf8();
        else {
            // Reached for "same-then-other": /api/voitures redirects to /api/clients, and a second
            // fault there points to the other server. This shows that the origin is checked at
            // each hop and not just at the first.
            location = QByteArrayLiteral("/api/clients");
            _f.stub.addFault(StubFault::redirect(method, QStringLiteral("/api/clients"), status, elsewhere));
        }
        // With 1 the fault is used up by the first request, so a "same" sign-in that is sent back
        // to its own path meets the normal handler the second time. The loop passes -1 because it
        // has to be redirected until the client gives up.
        _f.stub.addFault(StubFault::redirect(method, path, status, location, target == "loop" ? -1 : 1));
        _f.stub.clearRequests();

        const QJsonObject credentials{{QStringLiteral("username"), QStringLiteral("admin")},
                                      {QStringLiteral("password"), QStringLiteral("pw-admin")}};
        const auto outcome = signIn ? await(_f.client->post(path, credentials)) : await(_f.client->get(path));

        QCOMPARE(other.requests().size(), 0); // not the token, the company code nor the password
        const QList<StubRequest> received = _f.stub.requests();
        if (!followed) {
            QVERIFY(outcome.error);
            QCOMPARE(outcome.error->kind(), ApiException::Kind::RefusedRedirect);
            // The error keeps the status of the redirect answer itself, such as 302.
            QCOMPARE(outcome.error->status(), status);
            const QString reason = target == "loop" ? QStringLiteral("more than") : QStringLiteral("another origin");
            QVERIFY2(outcome.error->text().contains(reason), qPrintable(outcome.error->text()));
            // The first request is counted as well: if MaxRedirects were 5, a loop would send 1 +
            // 5 = 6 requests. With "same-then-other" the first hop is allowed, which makes 2.
            const int sent = target == "same-then-other" ? 2 : target == "loop" ? 1 + ApiClient::MaxRedirects : 1;
            QCOMPARE(received.size(), sent);
            return;
        }
        QVERIFY2(!outcome.error, outcome.error ? outcome.error->what() : "");
        QVERIFY(outcome.value->isSuccess());
        QCOMPARE(received.size(), 2); // each request sent once
        const StubRequest &hop = received.last();
        QCOMPARE(hop.path, QString::fromUtf8(location));
        // A hop within the configured origin must still carry the company code, and below also the
        // token, except on the sign-in path.
        QCOMPARE(hop.header("X-Societe-Code"), kTenant);
        if (signIn) {
            QCOMPARE(QJsonDocument::fromJson(hop.body).object(), credentials); // 307 keeps the body
            QVERIFY(!outcome.value->data().toObject().value("token").toString().isEmpty());
            QVERIFY(!hop.headers.contains("authorization"));
        } else {
            QCOMPARE(hop.header("Authorization"), QStringLiteral("Bearer ") + token);
        }
    }

    // 302 and 303 turn a write into a GET here, while 307 and 308 repeat it with the same method.
    void redirectAfterAWriteContinuesAsAGet_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("hopVerb");
        QTest::addRow("POST, 303") << "POST" << 303 << "GET";
        QTest::addRow("POST, 302") << "POST" << 302 << "GET";
        QTest::addRow("PUT, 303") << "PUT" << 303 << "GET";
        QTest::addRow("PUT, 307 keeps the method") << "PUT" << 307 << "PUT";
        QTest::addRow("POST, 308 keeps the method") << "POST" << 308 << "POST";
    }

    // The result of the call is dropped because the stub need not accept the repeated write at the
    // target. What counts is the second request as it was recorded.
    void redirectAfterAWriteContinuesAsAGet()
    {
        QFETCH(QString, verb);
        QFETCH(int, status);
        QFETCH(QString, hopVerb);
        _f.storeToken(_f.validToken());
        // Creates a record so that the redirect points to an item that exists.
        const qint64 id = _f.stub.seed(kTenant, QStringLiteral("clients"), QJsonObject{{"nom", "Alaoui"}});
        const QString item = QStringLiteral("/api/clients/%1").arg(id);
        const QString path = QStringLiteral("/api/client_forms");
        _f.stub.addFault(StubFault::redirect(verb, path, status, item.toUtf8()));
        const QJsonObject body{{"nom", "Bennani"}};
        await(verb == "POST" ? _f.client->post(path, body) : _f.client->put(path, body));

        const QList<StubRequest> received = _f.stub.requests();
        QCOMPARE(received.size(), 2);
        QCOMPARE(received.last().path, item);
        QCOMPARE(received.last().method, hopVerb);
        // The body must go together with the method: a hop that became a GET sends none, and a
        // repeated PUT or POST sends it again.
        QCOMPARE(received.last().body.isEmpty(), hopVerb == "GET");
    }

    // A 401 signs the user out once, however many requests fail together. On the sign-in page the
    // callers still fail, but the token stays, nothing is announced and no navigation takes place.
    void sessionExpiry_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("simultaneous");
        QTest::addColumn<bool>("toastAlreadyShowing");
        QTest::addColumn<bool>("expectSignOut");
        QTest::addColumn<int>("expectedToasts");
        QTest::addRow("on a page") << "/admin-dashboard" << 1 << false << true << 1;
        QTest::addRow("three at once sign out once") << "/employee-home" << 3 << false << true << 1;
        // The system's own toasts do not hold the notice back.
        QTest::addRow("right after the welcome toast") << "/admin-dashboard" << 1 << true << true << 1;
        QTest::addRow("on the sign-in page") << "/login" << 2 << false << false << 0;
    }

    // Stores an expired token, fires the requests together and compares the state seen by the
    // first failing caller with the state at the end. Equal values show that the sign-out was
    // complete before a caller could react to its error.
    void sessionExpiry()
    {
        QFETCH(QString, route);
        QFETCH(int, simultaneous);
        QFETCH(bool, toastAlreadyShowing);
        QFETCH(bool, expectSignOut);
        QFETCH(int, expectedToasts);

        // Replaces the route that init() set, since the rule depends on where the user is when the
        // 401 arrives.
        resetGlobals(route);
        if (toastAlreadyShowing) {
            ToastService::showSuccess(QStringLiteral("Succès"), QStringLiteral("Bienvenue !"));
            QVERIFY(ToastService::instance().isShowing());
        }
        const QString expired = _f.stub.issueToken(kTenant, QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, -60);
        _f.storeToken(expired);
        // Created after the welcome toast, so that toast is not counted and the row still expects
        // 1.
        QSignalSpy toasts(&ToastService::instance(), &ToastService::shown);
        QSignalSpy expiries(_f.client.get(), &ApiClient::sessionExpired);

        // Several requests in flight together, all answered 401. What the first caller sees when
        // its failure reaches it: the whole rule has already run.
        struct AtFailure
        {
            QString route;
            bool tokenStored = true;
            int notices = 0;
        };
        // Stays empty if no call fails, which the check further down tells apart from a recorded
        // failure.
        std::optional<AtFailure> first;
        int failures401 = 0;
        QCoro::waitFor([](ApiClient &client, int count, int &failures, std::optional<AtFailure> &first,
                          const Fixture &f, const QSignalSpy &toasts) -> QCoro::Task<> {
            std::vector<QCoro::Task<ApiResponse>> tasks;
            // QCoro tasks start running when they are created, so this loop puts all the requests
            // in flight before the first one is awaited. Awaiting inside it would send them one
            // after the other, and the burst would not be tested.
            for (int i = 0; i < count; ++i)
                tasks.push_back(client.get(QStringLiteral("/api/locations")));
            for (auto &task : tasks) {
                try {
                    co_await std::move(task);
                } catch (const ApiException &e) {
                    // Any ApiException can fill the snapshot, but just the 401s are counted, so a
                    // failure of another kind shows up in the comparison with simultaneous.
                    if (e.status() == 401)
                        ++failures;
                    if (!first)
                        first = AtFailure{Navigator::instance().currentRoute(), f.storedToken().has_value(),
                                          int(toasts.size())};
                } catch (...) {
                }
            }
        }(*_f.client, simultaneous, failures401, first, _f, toasts));

        QCOMPARE(failures401, simultaneous); // the callers still fail
        QVERIFY(first);
        QCOMPARE(first->route, expectSignOut ? QStringLiteral("/login") : route);
        QCOMPARE(first->tokenStored, !expectSignOut);
        QCOMPARE(first->notices, expectedToasts);
        // One request per call: a 401 must not trigger a retry.
        QCOMPARE(_f.stub.requests().size(), simultaneous);
        QCOMPARE(_f.storedToken().has_value(), !expectSignOut);
        QCOMPARE(Navigator::instance().currentRoute(), expectSignOut ? QStringLiteral("/login") : route);
        // Three failures in one burst still give a single signal.
        QCOMPARE(expiries.size(), expectSignOut ? 1 : 0);
        QCOMPARE(toasts.size(), expectedToasts);
        if (expectedToasts) {
            // The arguments of the signal are read by position: kind, title, then message.
            QCOMPARE(toasts.first().at(0).value<ToastService::Kind>(), ToastService::Kind::Info);
            QCOMPARE(toasts.first().at(1).toString(), QStringLiteral("انتهت الجلسة"));
            QCOMPARE(toasts.first().at(2).toString(), QStringLiteral("انتهت جلستك. يرجى إعادة تسجيل الدخول."));
        }
        if (expectSignOut) {
            // The next request goes without the deleted token.
            await(_f.client->get(QStringLiteral("/api/locations")));
            QVERIFY(!_f.stub.lastRequest().headers.contains("authorization"));
        }
    }

    void laterBurstSignsOutAgain()
    {
        // After a new sign-in, a new 401 burst runs the rule again.
        _f.storeToken(QStringLiteral("a.b.c"));
        // The stored text is no token that the stub issued, so the answer is a 401 and the first
        // sign-out runs.
        await(_f.client->get(QStringLiteral("/api/locations")));
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
        // Leaving the sign-in page is needed, because a 401 received there does not sign out and
        // the second burst would prove nothing.
        Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard"));
        ToastService::instance().clear();
        _f.storeToken(QStringLiteral("d.e.f"));
        // Set up after the first burst, so the expected 1 belongs to the second one alone.
        QSignalSpy expiries(_f.client.get(), &ApiClient::sessionExpired);
        await(_f.client->get(QStringLiteral("/api/locations")));
        QCOMPARE(expiries.size(), 1);
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
        QVERIFY(!_f.storedToken());
    }

    // A 401 from the sign-in path means wrong credentials, not a lost session, so there is no
    // signal and the user stays on the page.
    void refusedSignInIsNotASessionExpiry()
    {
        QSignalSpy expiries(_f.client.get(), &ApiClient::sessionExpired);
        const auto outcome = await(_f.client->post(
            QStringLiteral("/api/login_check"),
            QJsonObject{{"username", "nobody"}, {"password", "wrong"}}));
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->status(), 401);
        QCOMPARE(expiries.size(), 0);
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"));
    }

    // The token is stored but cannot be read. The request must still go out, without an
    // Authorization header, instead of failing before it is sent.
    void unreadableStoreSendsNoToken()
    {
        _f.storeToken(_f.validToken());
        _f.store->setFailing(true);
        const auto outcome = await(_f.client->get(QStringLiteral("/api/voitures")));
        // Put back before the checks, because a failing QVERIFY leaves the function at once.
        _f.store->setFailing(false);
        QVERIFY(outcome.error);
        QVERIFY(!_f.stub.lastRequest().headers.contains("authorization"));
    }

    void clientDestroyedMidRequest_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addRow("read") << "GET";
        QTest::addRow("write") << "POST";
    }

    // Destroys the client while an answer is outstanding and expects the waiting coroutine to
    // resume with a Cancelled error rather than hang. It uses its own fixture because the other
    // tests still need the shared client.
    void clientDestroyedMidRequest()
    {
        QFETCH(QString, verb);
        Fixture local;
        QVERIFY(local.start(kTenant));
        // Keeps the answer back long enough for the client to be destroyed first.
        local.stub.addFault(StubFault::delay(verb, "/api/voitures", 2000));
        std::optional<ApiException> failure;
        bool finished = false;
        const QJsonObject body{{QStringLiteral("marque"), QStringLiteral("Kia")}};
        // The lambda object is gone at the end of this statement while its coroutine is still
        // suspended, so captures would dangle. Everything is passed as a parameter instead: verb
        // and body are copied into the coroutine's frame, and the references point to locals
        // declared above.
        auto task = [](ApiClient *client, QString verb, QJsonObject body, std::optional<ApiException> &failure,
                       bool &finished) -> QCoro::Task<> {
            try {
                if (verb == QLatin1String("GET"))
                    co_await client->get(QStringLiteral("/api/voitures"));
                else
                    co_await client->post(QStringLiteral("/api/voitures"), body);
            } catch (const ApiException &e) {
                failure = e;
            }
            // Not reached if an exception other than ApiException escapes, so the wait for
            // finished below fails in that case too.
            finished = true;
        }(local.client.get(), verb, body, failure, finished);
        // Runs the event loop until the stub has the request. Destroying the client earlier would
        // test a call that had not yet been sent.
        QTRY_COMPARE(local.stub.requests().size(), 1);
        QPointer<ApiClient> watched(local.client.get());
        local.client.reset();
        // QPointer turns null when its object is destroyed, so this shows that the pending call
        // does not keep the client alive.
        QVERIFY(!watched);
        // The coroutine has to be resumed after the client is gone, which may need further turns
        // of the event loop.
        QTRY_VERIFY(finished);
        QVERIFY(failure);
        QCOMPARE(failure->kind(), ApiException::Kind::Cancelled);
        QVERIFY(!failure->hasResponse());
    }
};

// Supplies main() with the application object and event loop that the network calls need. The
// class is declared in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TstApiClient)
#include "tst_api_client.moc"
