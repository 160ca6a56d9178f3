// The agency's configuration and logo fetched before a printed document, over HTTP from the stub.
#include "api_stub/api_stub.h"
#include "services/pdf_company_data.h"
#include "stubbed_app.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <qcoro/qcorotask.h>

namespace {

// Runs PdfCompanyData::fetch() against local stub servers and checks which configuration and logo
// come back and which requests were sent. For each row, init() starts the server the application
// is configured for and a second one that plays a foreign host. A test then seeds or breaks the
// answers before it calls fetch(), and afterwards checks the result together with the recorded
// requests or the toasts. The tenant code ties the token, the application's setting and the seeded
// data together, so they share one constant.
const QString kTenant = QStringLiteral("T1");

QByteArray logoPng()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Without an argument the logo key is left out altogether, which gives the "nologo" scenario a
// configuration with no such field.
QJsonObject config(const QString &logo = {})
{
    QJsonObject json{{QStringLiteral("nom"), QStringLiteral("Agence Atlas")}, {QStringLiteral("prefixFacture"), QStringLiteral("FA-")}};
    if (!logo.isEmpty())
        json.insert(QStringLiteral("logo"), logo);
    return json;
}

} // namespace

// Both servers are members that serve one row after another, so init() and cleanup() must start
// and empty them around each row.
class TstPdfCompanyData : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The stub is started before the application because it has to issue the token the
        // application logs in with. Ownership then moves to _fx, and the tests reach it through
        // _fx.stub.
        auto stub = std::make_unique<ApiStub>();
        QVERIFY(stub->start());
        const QString token = stub->issueToken(kTenant, QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, 3600);
        QVERIFY(_fx.startWith(std::move(stub), {{QStringLiteral("societe_code"), kTenant}}, token));
        QVERIFY(_foreign.start());
    }

    void cleanup()
    {
        // The foreign server is reused, so it is cleared as well as stopped; the next row counts
        // its requests from zero. In the "logoHostDown" scenario it is already stopped when this
        // runs.
        _foreign.stop();
        _foreign.clear();
        _fx.stop();
    }

    void logoAddress_data()
    {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<bool>("foreign");

        QTest::addRow("rooted path") << QStringLiteral("/uploads/l.png") << false;
        QTest::addRow("path without leading slash") << QStringLiteral("uploads/l.png") << false;
        // Qt Test calls the data slot before init() has started the foreign server, so the row
        // holds a marker that the test replaces with the real address.
        QTest::addRow("absolute on another host") << QStringLiteral("FOREIGN/uploads/l.png") << true;
    }

    void logoAddress()
    {
        QFETCH(QString, logo);
        QFETCH(bool, foreign);
        logo.replace(QStringLiteral("FOREIGN"), _foreign.baseUrl().toString());
        // The file is put only on the server that should be asked, so a request to the other one
        // could not return these bytes.
        const QByteArray png = logoPng();
        (foreign ? _foreign : *_fx.stub).putFile(QStringLiteral("l.png"), png);
        _fx.stub->seed(kTenant, QStringLiteral("societe_configs"), config(logo));

        const PdfCompanyData data = QCoro::waitFor(PdfCompanyData::fetch());

        // This check comes first because the next line dereferences the optional.
        QVERIFY(data.config);
        QCOMPARE(data.config->nom(), QStringLiteral("Agence Atlas"));
        QCOMPARE(data.logo, png);
        // Both relative forms, with and without the leading slash, must arrive at this same path.
        const QList<StubRequest> local = _fx.requestsTo(QStringLiteral("/uploads/l.png"), QStringLiteral("GET"));
        const QList<StubRequest> remote = _foreign.requests();
        if (foreign) {
            QCOMPARE(local.size(), 0);
            QCOMPARE(remote.size(), 1);
            QCOMPARE(remote.first().path, QStringLiteral("/uploads/l.png"));
            // Credentials stay with the configured server.
            QVERIFY(!remote.first().headers.contains(QStringLiteral("authorization")));
            QVERIFY(!remote.first().headers.contains(QStringLiteral("x-societe-code")));
        } else {
            // A relative address is resolved against the configured server and the foreign one
            // hears nothing.
            QCOMPARE(local.size(), 1);
            QCOMPARE(remote.size(), 0);
        }
        // The configuration itself went to our server with the company code.
        const QList<StubRequest> configs = _fx.requestsTo(QStringLiteral("/api/societe_configs"), QStringLiteral("GET"));
        QCOMPARE(configs.size(), 1);
        QCOMPARE(configs.first().tenant, kTenant);
    }

    void failuresLeaveThePartOut_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("expectConfig");
        // An empty pattern means that no debug line is expected for the row.
        QTest::addColumn<QString>("debugLine");

        QTest::addRow("no configuration") << QStringLiteral("empty") << false << QString();
        QTest::addRow("configuration without logo") << QStringLiteral("nologo") << true << QString();
        QTest::addRow("configuration refused") << QStringLiteral("config500") << false
                                               << QStringLiteral("^Config fetch failed: ");
        QTest::addRow("configuration not JSON") << QStringLiteral("configMalformed") << false
                                                << QStringLiteral("^Config fetch failed: ");
        QTest::addRow("configuration of the wrong type") << QStringLiteral("configWrongType") << false
                                                         << QStringLiteral("^Config fetch failed: ");
        QTest::addRow("logo missing") << QStringLiteral("logo404") << true << QStringLiteral("^Logo fetch failed: ");
        QTest::addRow("logo host down") << QStringLiteral("logoHostDown") << true
                                        << QStringLiteral("^Logo fetch failed: ");
    }

    void failuresLeaveThePartOut()
    {
        // The "empty" scenario matches no branch below, so nothing is seeded and the server has no
        // configuration to give.
        QFETCH(QString, scenario);
        QFETCH(bool, expectConfig);
        QFETCH(QString, debugLine);

        if (scenario == QLatin1String("nologo")) {
            _fx.stub->seed(kTenant, QStringLiteral("societe_configs"), config());
        } else if (scenario == QLatin1String("config500")) {
            // A good configuration is seeded first, so the missing result can come only from the
            // 500 answer.
            _fx.stub->seed(kTenant, QStringLiteral("societe_configs"), config(QStringLiteral("/uploads/l.png")));
            _fx.stub->addFault(StubFault::withStatus(QStringLiteral("GET"), QStringLiteral("/api/societe_configs"), 500));
        } else if (scenario == QLatin1String("configMalformed")) {
            StubFault fault;
            fault.kind = StubFault::Kind::MalformedJson;
            fault.method = QStringLiteral("GET");
            fault.pathPattern = QStringLiteral("/api/societe_configs");
            _fx.stub->addFault(fault);
        } else if (scenario == QLatin1String("configWrongType")) {
            StubFault fault;
            fault.kind = StubFault::Kind::WrongType;
            fault.method = QStringLiteral("GET");
            fault.pathPattern = QStringLiteral("/api/societe_configs");
            // This is well-formed JSON in the usual collection wrapper, but the name is the number
            // 42 where text is expected, so the failure comes from reading the fields.
            fault.json = QJsonObject{{QStringLiteral("hydra:member"),
                                      QJsonArray{QJsonObject{{QStringLiteral("nom"), 42}}}}};
            _fx.stub->addFault(fault);
        } else if (scenario == QLatin1String("logo404")) {
            // No file of this name is put on the stub, so the configuration arrives and only the
            // logo fails.
            _fx.stub->seed(kTenant, QStringLiteral("societe_configs"), config(QStringLiteral("/uploads/absent.png")));
        } else if (scenario == QLatin1String("logoHostDown")) {
            // The address is taken while the server is running, then the server is stopped so that
            // nothing answers there.
            const QString address = _foreign.baseUrl().toString() + QStringLiteral("/uploads/l.png");
            _foreign.stop();
            _fx.stub->seed(kTenant, QStringLiteral("societe_configs"), config(address));
        }
        // The expected message must be announced before fetch() runs. Qt Test also fails the row
        // if it never comes, so this checks that the failure is logged.
        if (!debugLine.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(debugLine));

        const PdfCompanyData data = QCoro::waitFor(PdfCompanyData::fetch());

        QCOMPARE(bool(data.config), expectConfig);
        // The logo is empty in every scenario, including those where its address was never learnt.
        QVERIFY(data.logo.isEmpty());
        // Nothing is shown to the user: the document is simply built without them.
        QVERIFY(_fx.toasts.isEmpty());
    }

private:
    StubbedApp _fx;
    // The application is not configured for this server, so a request recorded here was caused by
    // the logo's address alone.
    ApiStub _foreign;
};

QTEST_MAIN(TstPdfCompanyData)
#include "tst_pdf_company_data.moc"
