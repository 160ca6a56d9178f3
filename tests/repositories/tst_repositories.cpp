// The repositories against the local API stub over real HTTP: what reaches the server, what comes back.
#include "core/api_client.h"
#include "api_stub/api_stub.h"
#include "core/app_error.h"
#include "data/repositories/audit_log_repository.h"
#include "data/repositories/client_repository.h"
#include "data/repositories/dashboard_repository.h"
#include "data/repositories/etat_des_lieux_repository.h"
#include "data/repositories/facture_repository.h"
#include "data/repositories/infraction_repository.h"
#include "data/repositories/location_form_repository.h"
#include "data/repositories/location_repository.h"
#include "core/services/network_state_controller.h"
#include "data/repositories/paiement_repository.h"
#include "data/repositories/prolongation_repository.h"
#include "core/registry.h"
#include "core/secure_store.h"
#include "data/repositories/settings_repository.h"
#include "core/settings_service.h"
#include "api_stub/stub_business_routes.h"
#include "data/repositories/user_repository.h"
#include "data/repositories/voiture_repository.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// The tenant shared by the stub's data, the issued token and the societe_code setting.
// requestsReachTheServer also compares it with the tenant of the received request, so these places
// have to change together.
const QString kTenant = QStringLiteral("T1");
// Stands in for the server's own text on a 404. The failure rows answer with "Location not found"
// and still expect this sentence.
const QString kNotFound = QStringLiteral("La ressource demandée est introuvable.");
// Expected when the connection drops. It is the whole message for a GET, and the first half of it
// for a POST or DELETE.
const QString kNoServer = QStringLiteral("تعذر الاتصال بالخادم. تحقق من اتصالك بالإنترنت.");
// A prefix: the detail of what went wrong follows it. Tests that don't care about the detail
// compare with startsWith.
const QString kUnexpected = QStringLiteral("Une erreur inattendue est survenue: ");
// Added after kNoServer when the lost request could have changed something on the server. The
// leading space is part of the text because the two strings are joined as they are.
const QString kAnswerLost = QStringLiteral(" Vérifiez s'il a été enregistré avant de recommencer.");

/// One of each repository, all on the same client.
struct Repositories
{
    // A new repository needs a field here and an entry in the list inside setApiClient. With the
    // field alone it would compile but run without a client.
    LocationRepository location;
    LocationFormRepository locationForm;
    ProlongationRepository prolongation;
    InfractionRepository infraction;
    EtatDesLieuxRepository etatDesLieux;
    FactureRepository facture;
    PaiementRepository paiement;
    VoitureRepository voiture;
    ClientRepository client;
    UserRepository user;
    DashboardRepository dashboard;
    SettingsRepository settings;
    AuditLogRepository auditLog;

    // Hands over a borrowed pointer. The caller keeps ownership, so the client has to outlive the
    // last repository call made through this struct.
    void setApiClient(ApiClient *api)
    {
        // The fields have different types, so they are gathered as BaseRepository pointers to go
        // through one loop. The element type is spelled out because a braced list of different
        // pointer types has no common type to deduce.
        for (BaseRepository *repository : std::initializer_list<BaseRepository *>{
                 &location, &locationForm, &prolongation, &infraction, &etatDesLieux, &facture, &paiement, &voiture,
                 &client, &user, &dashboard, &settings, &auditLog})
            repository->setApiClient(api);
    }
};

/// An operation under test; its result is turned into JSON so that one table holds every kind.
using Call = std::function<QCoro::Task<QJsonValue>(Repositories &)>;

// Keeps "no path" apart from an empty path: a missing value becomes JSON null, while an empty
// string would stay a JSON string.
QJsonValue urlValue(const std::optional<QString> &url)
{
    return url ? QJsonValue(*url) : QJsonValue(QJsonValue::Null);
}

// An empty list becomes an empty array rather than null, so it can be compared directly with
// QJsonArray().
QJsonValue listValue(const QList<QJsonObject> &objects)
{
    QJsonArray array;
    for (const QJsonObject &object : objects)
        array.append(object);
    return array;
}

// Reduces the typed records to their ids, in order. A record that lost its id while being parsed
// shows up as -1, so the expected [4] of a table row would fail with [-1] instead of passing
// unnoticed.
QJsonValue infractionIds(const QList<Infraction> &infractions)
{
    QJsonArray ids;
    for (const Infraction &infraction : infractions)
        ids.append(infraction.id().value_or(-1));
    return ids;
}

/// Decoded query pairs as "k=v&k=v", in the order sent.
QString decodedQuery(const StubRequest &request)
{
    // The order is kept on purpose, since the tables compare the text exactly:
    // "itemsPerPage=30&page=2" and "page=2&itemsPerPage=30" are different results. As values are
    // already decoded here, this text cannot show whether they were escaped on the wire;
    // filterValuesArePercentEncoded looks at the raw query for that.
    QStringList pairs;
    for (const auto &[key, value] : request.queryItems)
        pairs << key + QLatin1Char('=') + value;
    return pairs.join(QLatin1Char('&'));
}

// Only the field names of the body are compared, not the values. Expected lists in the table must
// therefore be in sorted order: createPaiement passes montant before location, and its row expects
// location, montant.
QStringList bodyKeys(const StubRequest &request)
{
    // An empty or unparsable body gives a null document, whose object has no keys. Requests
    // without a body therefore match an empty QStringList without a special case, and a body of {}
    // gives the same result.
    QStringList keys = QJsonDocument::fromJson(request.body).object().keys();
    keys.sort();
    return keys;
}

/// Collects what the process writes to standard output while it lives (the repositories' log lines).
class StdoutCapture
{
public:
    // Redirects at descriptor level, so output is caught whether it comes through printf, a C++
    // stream or Qt. Declare the object before the call whose log is wanted; text printed earlier
    // is not collected.
    StdoutCapture()
    {
        // Opening creates the file and its descriptor. It has to come first because the
        // redirection below needs a valid handle.
        _file.open();
        // Text still buffered from before the capture goes to the real output now. Without this
        // flush it would be written later, into the capture file, and could be mistaken for a
        // repository's log line.
        std::fflush(stdout);
        // A duplicate of the original descriptor, kept so that the output can be put back after
        // dup2 has replaced it.
        _saved = ::dup(::fileno(stdout));
        ::dup2(_file.handle(), ::fileno(stdout));
    }
    // Covers the early exits: a failing QCOMPARE returns from the test function, and standard
    // output must still be put back. The body runs before the members are destroyed, so the file
    // is still open at that point.
    ~StdoutCapture() { restore(); }

    // Ends the capture as well as reading it. Output printed after the first call goes to the real
    // standard output; a second call returns the same text again.
    QString text()
    {
        // Must precede the read: it flushes the stdio buffer into the file. Otherwise the last log
        // lines could be missing from the result.
        restore();
        // The redirected output shares its file offset with this handle, so after the writes the
        // position is at the end. Reading without going back to the start would give nothing.
        _file.seek(0);
        return QString::fromUtf8(_file.readAll());
    }

private:
    // Works once and then does nothing, which lets both text() and the destructor call it without
    // closing a descriptor twice.
    void restore()
    {
        // A negative value means there is nothing to put back: the output was restored already, or
        // dup failed in the constructor.
        if (_saved < 0)
            return;
        // Flush while the descriptor still points to the file. In the opposite order the captured
        // text would come out on the real output.
        std::fflush(stdout);
        ::dup2(_saved, ::fileno(stdout));
        ::close(_saved);
        // Marks the descriptor as given back. The system may reuse its number for another file or
        // socket, so it must not be closed again.
        _saved = -1;
    }

    // Deleted from disk when the capture is destroyed. It also makes the class non-copyable, so
    // two objects cannot both try to restore the same output.
    QTemporaryFile _file;
    // The duplicated original output while capturing, -1 otherwise.
    int _saved = -1;
};

/// Waits for `task`, rethrowing what it threw (QCoro::waitFor would wait forever on a throwing task).
template<class T>
T runTask(QCoro::Task<T> task)
{
    // Filled from inside the wrapper coroutine. The reference to it stays valid because waitFor
    // does not return before the wrapper has finished.
    std::exception_ptr error;
    // The task and the error slot are parameters rather than captures: parameters are moved into
    // the coroutine frame, while captures would stay in the lambda object. The wrapper turns an
    // exception into a normal completion, which is what lets waitFor return.
    auto guarded = [](QCoro::Task<T> inner, std::exception_ptr &failure) -> QCoro::Task<T> {
        // The co_await has to be inside the try, because that is where an exception stored in the
        // inner task is thrown again.
        try {
            co_return co_await std::move(inner);
        } catch (...) {
            // Keeps the original exception object with its type, so that a caller of runTask can
            // still catch AppError after the rethrow.
            failure = std::current_exception();
        }
        // A placeholder result for the failing path; it is dropped because the error is rethrown
        // below. It requires T to be default-constructible and not void, so tasks without a result
        // are first wrapped in one that returns a QJsonValue.
        co_return T();
    };
    // Runs an event loop until the wrapper completes, so network replies are handled while the
    // test waits here.
    T result = QCoro::waitFor(guarded(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
    return result;
}

/// Runs `call` and returns the message it raised, or an empty text when it did not raise.
QString raisedMessage(const Call &call, Repositories &repositories)
{
    // Only AppError is turned into text. An exception of another type passes through, so it cannot
    // be taken for an expected message.
    try {
        // The result is thrown away, as callers want to know how the call failed. To check that a
        // call succeeds, they test the returned text for being empty.
        runTask(call(repositories));
    } catch (const AppError &error) {
        return error.message();
    }
    return {};
}

} // namespace

// Lets a Call be a column of a test table and be read back with QFETCH. The macro specializes a Qt
// template, so it has to stand at global scope, after the unnamed namespace has closed.
Q_DECLARE_METATYPE(Call)

class TestRepositories : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test. When it fails, the tests themselves are
    // skipped.
    void initTestCase();
    // Runs before each test function and again before each row of a table, so rows may delete or
    // change records without affecting the next row.
    void init();
    void cleanupTestCase();

    // Qt Test pairs functions by name: the one ending in _data fills the table, then the other
    // runs once per row. Renaming one without the other breaks the link, and QFETCH finds no data.
    void requestsReachTheServer_data();
    void requestsReachTheServer();
    void failuresBecomeMessages_data();
    void failuresBecomeMessages();
    void lostAnswerOfACreate_data();
    void lostAnswerOfACreate();
    void uploadReturnsThePath_data();
    void uploadReturnsThePath();
    void uploadWithoutUrlReturnsNone();
    void clientUploadStreamsAFile();
    void filterValuesArePercentEncoded_data();
    void filterValuesArePercentEncoded();
    void unreadableRecordsGiveTheUnexpectedMessage_data();
    void unreadableRecordsGiveTheUnexpectedMessage();
    void collectionsWithoutMembersGiveEmptyLists_data();
    void collectionsWithoutMembersGiveEmptyLists();
    void searchCustomerAndContract();
    void paymentCancellationNeedsAReason();
    void dashboardStatsAndAlerts();
    void alertsFailureGivesAnEmptyObject();
    void callerMapKeepsThePage();

private:
    // Fills the stub with the records the tests count on. Called from init(), after the stub has
    // been cleared.
    void seed();
    QString runFailing(const Call &call);

    // One server for the whole run. Its records, faults and request log are the state that the
    // tests share.
    ApiStub _stub;
    // Holds prefs.ini, and is removed together with the test object. The settings of the machine
    // running the test are not used.
    QTemporaryDir _dir;
    // Declared before the client, which receives a raw pointer to it. Members are destroyed in
    // reverse order, so the settings outlive the client.
    std::unique_ptr<SettingsService> _settings;
    // Shared ownership, because the client keeps the store too. The test needs its own handle to
    // put the token in before the client exists.
    std::shared_ptr<MemorySecureStore> _tokens = std::make_shared<MemorySecureStore>();
    // Created in initTestCase, since the settings it depends on contain the port of the running
    // stub.
    std::unique_ptr<ApiClient> _api;
    Repositories _repositories;
};

void TestRepositories::initTestCase()
{
    // Installed once for the whole run: init() clears the stub between tests without adding the
    // routes again.
    installBusinessRoutes(_stub);
    // The server must be listening before the settings are written, because the port comes from
    // the running stub.
    QVERIFY(_stub.start());
    const QString prefs = _dir.filePath(QStringLiteral("prefs.ini"));
    {
        // The extra block destroys this QSettings before the file is opened again below. Its
        // destructor writes pending values to disk; without that, SettingsService could read a
        // file that has no server address yet.
        QSettings ini(prefs, QSettings::IniFormat);
        ini.setValue(QStringLiteral("server_ip"), QStringLiteral("127.0.0.1"));
        // Stored as text, not as a number. The port is asked from the stub at run time, so no
        // fixed port has to be free.
        ini.setValue(QStringLiteral("server_port"), QString::number(_stub.port()));
        ini.setValue(QStringLiteral("server_protocol"), QStringLiteral("http"));
        ini.setValue(QStringLiteral("societe_code"), kTenant);
    }
    _settings = std::make_unique<SettingsService>(prefs);
    QCoro::waitFor(_settings->init());
    // The token is in the store before the client is built and initialized, so the tests start
    // already signed in and no login request shows up in the request log. It is issued for the
    // tenant that owns the seeded data.
    QCoro::waitFor(_tokens->write(QString::fromLatin1(ApiClient::TokenKey),
                                  _stub.issueToken(kTenant, QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, 3600)));
    _api = std::make_unique<ApiClient>(_settings.get(), _tokens);
    QCoro::waitFor(_api->init());
    // Limits how long a test waits for an answer that never comes.
    _api->setTimeoutMs(3000);
    // Done once. The repositories keep working on the same client, and what separates the tests is
    // the stub's reset in init().
    _repositories.setApiClient(_api.get());
}

void TestRepositories::init()
{
    // Clear first, seed second. requestsReachTheServer expects exactly one logged request, so
    // requests of earlier rows must be gone; a leftover fault would also hit the wrong test.
    _stub.clear();
    seed();
}

void TestRepositories::cleanupTestCase()
{
    // The client goes before the server it talks to. The repositories were given its raw pointer,
    // so none of them may be called after this.
    _api.reset();
    _stub.stop();
}

void TestRepositories::seed()
{
    // Dates are relative to the day of the run, so a contract that ends tomorrow or a document
    // that expires in 200 days keeps its meaning whenever the test runs.
    const QDate today = QDate::currentDate();
    // Midnight UTC of a day counted from today, as ISO text. If today is 2026-06-10, iso(-6) gives
    // "2026-06-04T00:00:00Z". UTC keeps the machine's time zone from moving the date.
    const auto iso = [&](int days) { return today.addDays(days).startOfDay(Qt::UTC).toString(Qt::ISODate); };
    // Client 1 owns the seeded rental. Its name and CIN are looked up by
    // searchCustomerAndContract, and the name again by the dashboard test.
    _stub.seed(kTenant, QStringLiteral("clients"),
               {{QStringLiteral("id"), 1}, {QStringLiteral("nom"), QStringLiteral("El Amrani")},
                {QStringLiteral("prenom"), QStringLiteral("Youssef")}, {QStringLiteral("cin"), QStringLiteral("BE123456")},
                {QStringLiteral("telephone"), QStringLiteral("0661234567")}, {QStringLiteral("estBlackliste"), false}});
    // Client 2 has no rental and no first name. It is the one deleted by the deleteClient row and
    // the one who signs the new contract.
    _stub.seed(kTenant, QStringLiteral("clients"),
               {{QStringLiteral("id"), 2}, {QStringLiteral("nom"), QStringLiteral("Bennani")},
                {QStringLiteral("cin"), QStringLiteral("K998877")}, {QStringLiteral("estBlackliste"), true}});
    // The rented car. Its km figure belongs with the maintenance record below, and its daily price
    // with the rental's total.
    _stub.seed(kTenant, QStringLiteral("voitures"),
               {{QStringLiteral("id"), 1}, {QStringLiteral("marque"), QStringLiteral("Dacia")},
                {QStringLiteral("modele"), QStringLiteral("Logan")}, {QStringLiteral("matricule"), QStringLiteral("12345-A-6")},
                {QStringLiteral("km"), 48200}, {QStringLiteral("prixParJour"), 250}, {QStringLiteral("statut"), QStringLiteral("Louée")}});
    // The free car, used for new contracts and for the deleteCar row. Together with car 1 it gives
    // the dashboard two cars: one available, one rented.
    _stub.seed(kTenant, QStringLiteral("voitures"),
               {{QStringLiteral("id"), 2}, {QStringLiteral("marque"), QStringLiteral("Renault")},
                {QStringLiteral("modele"), QStringLiteral("Clio")}, {QStringLiteral("matricule"), QStringLiteral("777-B-1")},
                {QStringLiteral("km"), 20000}, {QStringLiteral("prixParJour"), 300}, {QStringLiteral("statut"), QStringLiteral("Disponible")}});
    // The amounts fit together: from day -6 to day +1 is 7 days, and 7 × 250 = 1750. The payment
    // seeded below covers 500, which leaves 1250. The dashboard test checks these figures, so a
    // change here has to be carried through there.
    _stub.seed(kTenant, QStringLiteral("locations"),
               {{QStringLiteral("id"), 1}, {QStringLiteral("client"), QStringLiteral("/api/clients/1")},
                {QStringLiteral("voiture"), QStringLiteral("/api/voitures/1")}, {QStringLiteral("dateDebut"), iso(-6)},
                {QStringLiteral("dateFinPrevue"), iso(1)}, {QStringLiteral("montantTotal"), QStringLiteral("1750.00")},
                {QStringLiteral("resteAPayer"), QStringLiteral("1250.00")}, {QStringLiteral("montantCaution"), QStringLiteral("3000.00")},
                {QStringLiteral("statut"), QStringLiteral("Actif")}});
    _stub.seed(kTenant, QStringLiteral("prolongations"), {{QStringLiteral("id"), 1}, {QStringLiteral("location"), QStringLiteral("/api/locations/1")}});
    _stub.seed(kTenant, QStringLiteral("infractions"),
               {{QStringLiteral("id"), 1}, {QStringLiteral("matricule"), QStringLiteral("12345-A-6")},
                {QStringLiteral("montant"), 300}, {QStringLiteral("statut"), QStringLiteral("A payer")}});
    _stub.seed(kTenant, QStringLiteral("etat_des_lieux"),
               {{QStringLiteral("id"), 1}, {QStringLiteral("location"), QStringLiteral("/api/locations/1")}, {QStringLiteral("type"), QStringLiteral("depart")}});
    _stub.seed(kTenant, QStringLiteral("factures"), {{QStringLiteral("id"), 1}, {QStringLiteral("location"), QStringLiteral("/api/locations/1")}});
    // Dated today so that it counts as today's income of 500 in the dashboard statistics.
    _stub.seed(kTenant, QStringLiteral("paiements"),
               {{QStringLiteral("id"), 1}, {QStringLiteral("location"), QStringLiteral("/api/locations/1")},
                {QStringLiteral("montant"), QStringLiteral("500.00")}, {QStringLiteral("datePaiement"), iso(0)}});
    // Due at 48500 while car 1 stands at 48200. The 300 km left are few enough for the dashboard
    // test to expect a maintenance alert with the reason "km".
    _stub.seed(kTenant, QStringLiteral("voiture_maintenances"),
               {{QStringLiteral("id"), 1}, {QStringLiteral("voiture"), QStringLiteral("/api/voitures/1")},
                {QStringLiteral("typeMaintenance"), QStringLiteral("Vidange")}, {QStringLiteral("nextMaintenanceKm"), 48500}});
    // Expires in 10 days, so it must appear among the alerts. The next document is its
    // counterpart: at 200 days it must stay out.
    _stub.seed(kTenant, QStringLiteral("voiture_documents"),
               {{QStringLiteral("id"), 1}, {QStringLiteral("voiture"), QStringLiteral("/api/voitures/1")},
                {QStringLiteral("typeDocument"), QStringLiteral("Assurance")}, {QStringLiteral("dateExpiration"), iso(10)}});
    _stub.seed(kTenant, QStringLiteral("voiture_documents"),
               {{QStringLiteral("id"), 2}, {QStringLiteral("voiture"), QStringLiteral("/api/voitures/2")},
                {QStringLiteral("typeDocument"), QStringLiteral("Vignette")}, {QStringLiteral("dateExpiration"), iso(200)}});
    _stub.seed(kTenant, QStringLiteral("voiture_images"), {{QStringLiteral("id"), 1}, {QStringLiteral("voiture"), QStringLiteral("/api/voitures/1")}});
    _stub.seed(kTenant, QStringLiteral("client_documents"), {{QStringLiteral("id"), 1}, {QStringLiteral("client"), QStringLiteral("/api/clients/1")}});
    // The receipt prefix is checked on the contract answer, and the company name in the
    // statistics. No logo is set, which is why the statistics must come back without a societeLogo
    // field.
    _stub.seed(kTenant, QStringLiteral("societe_configs"),
               {{QStringLiteral("id"), 1}, {QStringLiteral("nom"), QStringLiteral("Zorlen Test")}, {QStringLiteral("prefixRecu"), QStringLiteral("REC-")}});
    // No id is given here, yet the user rows and the audit log refer to /api/users/1. They count
    // on this first user getting that id.
    _stub.addUser(kTenant, QStringLiteral("admin"), QStringLiteral("secret"), {QStringLiteral("ROLE_ADMIN")});
    _stub.seed(kTenant, QStringLiteral("audit_logs"),
               {{QStringLiteral("id"), 1}, {QStringLiteral("action"), QStringLiteral("CREATE")},
                {QStringLiteral("user"), QStringLiteral("/api/users/1")}, {QStringLiteral("userId"), 1}});
}

void TestRepositories::requestsReachTheServer_data()
{
    // The column order matters: the values streamed into a row are matched to columns by position,
    // and by type when the row is filled.
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QStringList>("keys");
    // The word selects a check at the end of requestsReachTheServer. A word not handled there
    // falls into the last branch, which wants an object with a "hydra:member" list.
    QTest::addColumn<QString>("returns"); // object, list, value (any body), nothing

    const QString json = QStringLiteral("application/json");
    const QString mergePatch = QStringLiteral("application/merge-patch+json");
    // A single field, so the PATCH rows can show that just the changed field is sent and not a
    // whole record.
    const QVariantMap change{{QStringLiteral("statut"), QStringLiteral("Terminé")}};
    const QStringList changeKeys{QStringLiteral("statut")};
    // These three adapters bring the repositories' different task types to the one type a Call
    // returns. They capture nothing and take the task as a parameter, so the running coroutine
    // does not depend on the lambda object.
    const auto object = [](QCoro::Task<QJsonObject> task) -> QCoro::Task<QJsonValue> { co_return co_await std::move(task); };
    const auto value = [](QCoro::Task<QJsonValue> task) -> QCoro::Task<QJsonValue> { co_return co_await std::move(task); };
    // Returns an undefined value, which differs from JSON null. The "nothing" check can therefore
    // tell a wrapped void task from a body that was null.
    const auto nothing = [](QCoro::Task<> task) -> QCoro::Task<QJsonValue> {
        co_await std::move(task);
        co_return QJsonValue(QJsonValue::Undefined);
    };

    // LocationRepository
    QTest::addRow("fetchRentals") << Call([=](Repositories &r) {
        // The lambda copies what it uses, because rows run after this function has returned and a
        // captured reference would be dangling by then. The filter is expected after the two
        // paging values.
        return value(r.location.fetchRentals({{QStringLiteral("statut"), QStringLiteral("Actif")}}, 2));
    }) << "GET" << "/api/locations" << "itemsPerPage=30&page=2&statut=Actif" << "" << QStringList() << "value";
    QTest::addRow("fetchRentals default page") << Call([=](Repositories &r) { return value(r.location.fetchRentals()); })
                                               << "GET" << "/api/locations" << "itemsPerPage=30&page=1" << "" << QStringList() << "value";
    QTest::addRow("fetchRental") << Call([=](Repositories &r) { return object(r.location.fetchRental(1)); })
                                 << "GET" << "/api/locations/1" << "" << "" << QStringList() << "object";
    // The partial-update rows expect the merge-patch content type, while the creating rows expect
    // plain JSON.
    QTest::addRow("updateRental") << Call([=](Repositories &r) { return object(r.location.updateRental(1, change)); })
                                  << "PATCH" << "/api/locations/1" << "" << mergePatch << changeKeys << "object";
    QTest::addRow("deleteRental") << Call([=](Repositories &r) { return nothing(r.location.deleteRental(1)); })
                                  << "DELETE" << "/api/locations/1" << "" << "" << QStringList() << "nothing";
    QTest::addRow("createProlongation") << Call([=](Repositories &r) {
        return object(r.location.createProlongation({{QStringLiteral("location"), QStringLiteral("/api/locations/1")},
                                                     {QStringLiteral("nombreJours"), 2}}));
    }) << "POST" << "/api/prolongations" << "" << json << QStringList{"location", "nombreJours"} << "object";
    // LocationRepository and ProlongationRepository both offer fetchProlongations with the same
    // request. This one returns an object task and the other a value task, hence the different
    // adapters.
    QTest::addRow("location fetchProlongations") << Call([=](Repositories &r) { return object(r.location.fetchProlongations(1)); })
                                                 << "GET" << "/api/prolongations" << "location=/api/locations/1" << "" << QStringList() << "object";
    // The result is a list of objects rather than a JSON value, so this row converts it in its own
    // coroutine instead of using an adapter.
    QTest::addRow("findRentalsByCarAndDate") << Call([](Repositories &r) -> QCoro::Task<QJsonValue> {
        co_return listValue(co_await r.location.findRentalsByCarAndDate(QStringLiteral("12345-A-6")));
    }) << "GET" << "/api/locations" << "voiture.matricule=12345-A-6" << "" << QStringList() << "list";

    // LocationFormRepository
    QTest::addRow("searchCustomer") << Call([](Repositories &r) -> QCoro::Task<QJsonValue> {
        co_return co_await r.locationForm.searchCustomer(QStringLiteral("amrani"));
    }) << "GET" << "/api/admin-direct/search-customer" << "q=amrani" << "" << QStringList() << "list";

    // ProlongationRepository
    QTest::addRow("fetchAllProlongations") << Call([=](Repositories &r) {
        return value(r.prolongation.fetchAllProlongations({{QStringLiteral("statut"), QStringLiteral("Validée")}}, 3));
    }) << "GET" << "/api/prolongations" << "itemsPerPage=30&page=3&statut=Validée" << "" << QStringList() << "value";
    QTest::addRow("fetchProlongations") << Call([=](Repositories &r) { return value(r.prolongation.fetchProlongations(1)); })
                                        << "GET" << "/api/prolongations" << "location=/api/locations/1" << "" << QStringList() << "value";
    QTest::addRow("updateProlongation") << Call([=](Repositories &r) { return object(r.prolongation.updateProlongation(1, change)); })
                                        << "PATCH" << "/api/prolongations/1" << "" << mergePatch << changeKeys << "object";

    // InfractionRepository
    QTest::addRow("getInfractions without plate") << Call([](Repositories &r) -> QCoro::Task<QJsonValue> {
        // Offences come back as typed records; turning them into ids proves that they were parsed.
        // Without a plate, the matricule parameter has to be absent.
        co_return infractionIds(co_await r.infraction.getInfractions(1));
    }) << "GET" << "/api/infractions" << "page=1" << "" << QStringList() << "list";
    QTest::addRow("getInfractions with plate") << Call([](Repositories &r) -> QCoro::Task<QJsonValue> {
        co_return infractionIds(co_await r.infraction.getInfractions(1, QStringLiteral("12345-A-6")));
    }) << "GET" << "/api/infractions" << "matricule=12345-A-6&page=1" << "" << QStringList() << "list";
    QTest::addRow("createInfraction") << Call([](Repositories &r) -> QCoro::Task<QJsonValue> {
        // The map is a local of the coroutine, so it stays alive in the coroutine's frame until
        // the awaited call is done.
        const QVariantMap offence{{QStringLiteral("matricule"), QStringLiteral("777-B-1")}, {QStringLiteral("montant"), 150}};
        const Infraction created = co_await r.infraction.createInfraction(offence);
        co_return created.toJson();
    }) << "POST" << "/api/infractions" << "" << json << QStringList{"matricule", "montant"} << "object";
    QTest::addRow("updateInfraction") << Call([](Repositories &r) -> QCoro::Task<QJsonValue> {
        const QVariantMap paid{{QStringLiteral("statut"), QStringLiteral("Payée")}};
        co_return (co_await r.infraction.updateInfraction(1, paid)).toJson();
    }) << "PATCH" << "/api/infractions/1" << "" << mergePatch << changeKeys << "object";
    QTest::addRow("deleteInfraction") << Call([=](Repositories &r) { return nothing(r.infraction.deleteInfraction(1)); })
                                      << "DELETE" << "/api/infractions/1" << "" << "" << QStringList() << "nothing";

    // EtatDesLieuxRepository
    QTest::addRow("fetchAllEtatsDesLieux") << Call([=](Repositories &r) {
        // The number after the filters is the page size here, unlike in fetchAllProlongations or
        // fetchAllFactures, where it is the page. Passing 100 therefore gives
        // itemsPerPage=100&page=1.
        return value(r.etatDesLieux.fetchAllEtatsDesLieux({{QStringLiteral("type"), QStringLiteral("depart")}}, 100));
    }) << "GET" << "/api/etat_des_lieux" << "itemsPerPage=100&page=1&type=depart" << "" << QStringList() << "value";
    QTest::addRow("fetchEtatDesLieux") << Call([=](Repositories &r) { return object(r.etatDesLieux.fetchEtatDesLieux(1)); })
                                       << "GET" << "/api/etat_des_lieux" << "location=/api/locations/1" << "" << QStringList() << "object";
    QTest::addRow("createEtatDesLieux") << Call([=](Repositories &r) {
        return object(r.etatDesLieux.createEtatDesLieux({{QStringLiteral("type"), QStringLiteral("retour")}}));
    }) << "POST" << "/api/etat_des_lieux" << "" << json << QStringList{"type"} << "object";
    QTest::addRow("updateEtatDesLieux") << Call([=](Repositories &r) { return object(r.etatDesLieux.updateEtatDesLieux(1, change)); })
                                        << "PATCH" << "/api/etat_des_lieux/1" << "" << mergePatch << changeKeys << "object";
    QTest::addRow("deleteEtatDesLieux") << Call([=](Repositories &r) { return nothing(r.etatDesLieux.deleteEtatDesLieux(1)); })
                                        << "DELETE" << "/api/etat_des_lieux/1" << "" << "" << QStringList() << "nothing";

    // FactureRepository
    QTest::addRow("fetchAllFactures") << Call([=](Repositories &r) {
        // The added order[id]=desc asks for the newest ids first, and it is expected between the
        // paging values and the filter.
        return value(r.facture.fetchAllFactures({{QStringLiteral("statut"), QStringLiteral("Payée")}}, 1));
    }) << "GET" << "/api/factures" << "itemsPerPage=30&page=1&order[id]=desc&statut=Payée" << "" << QStringList() << "value";
    QTest::addRow("fetchFacturesByLocation") << Call([=](Repositories &r) { return value(r.facture.fetchFacturesByLocation(1)); })
                                             << "GET" << "/api/factures" << "location=/api/locations/1&order[id]=desc" << ""
                                             << QStringList() << "value";
    QTest::addRow("fetchFacture") << Call([=](Repositories &r) { return object(r.facture.fetchFacture(1)); })
                                  << "GET" << "/api/factures/1" << "" << "" << QStringList() << "object";
    QTest::addRow("createFacture") << Call([=](Repositories &r) {
        return object(r.facture.createFacture({{QStringLiteral("location"), QStringLiteral("/api/locations/1")}}));
    }) << "POST" << "/api/factures" << "" << json << QStringList{"location"} << "object";
    QTest::addRow("updateFacture") << Call([=](Repositories &r) { return object(r.facture.updateFacture(1, change)); })
                                   << "PATCH" << "/api/factures/1" << "" << mergePatch << changeKeys << "object";
    // Unlike the other delete calls, this one returns a value, so it needs its own expectation:
    // "empty" accepts undefined as well as null.
    QTest::addRow("deleteFacture") << Call([=](Repositories &r) { return value(r.facture.deleteFacture(1)); })
                                   << "DELETE" << "/api/factures/1" << "" << "" << QStringList() << "empty";

    // PaiementRepository
    QTest::addRow("fetchAllPaiements") << Call([=](Repositories &r) {
        return value(r.paiement.fetchAllPaiements({{QStringLiteral("methodePaiement"), QStringLiteral("espece")}}, 2));
    }) << "GET" << "/api/paiements" << "itemsPerPage=30&page=2&methodePaiement=espece" << "" << QStringList() << "value";
    QTest::addRow("fetchPaiements") << Call([=](Repositories &r) { return object(r.paiement.fetchPaiements(1)); })
                                    << "GET" << "/api/paiements" << "location=/api/locations/1" << "" << QStringList() << "object";
    QTest::addRow("createPaiement") << Call([=](Repositories &r) {
        // The map is given with montant first, but bodyKeys sorts, so the expected list starts
        // with location.
        return object(r.paiement.createPaiement({{QStringLiteral("montant"), 100}, {QStringLiteral("location"), QStringLiteral("/api/locations/1")}}));
    }) << "POST" << "/api/paiements" << "" << json << QStringList{"location", "montant"} << "object";
    QTest::addRow("updatePaiement") << Call([=](Repositories &r) { return object(r.paiement.updatePaiement(1, change)); })
                                    << "PATCH" << "/api/paiements/1" << "" << mergePatch << changeKeys << "object";
    // Cancelling a payment is a POST to an admin route with the reason in the body, not a DELETE
    // on the record, and it answers with an object.
    QTest::addRow("deletePaiementWithReason") << Call([=](Repositories &r) {
        return object(r.paiement.deletePaiementWithReason(1, QStringLiteral("Saisie en double")));
    }) << "POST" << "/api/admin-direct/paiements/1/delete" << "" << json << QStringList{"reason"} << "object";

    // VoitureRepository
    QTest::addRow("fetchCars") << Call([=](Repositories &r) {
        // Cars are listed without an itemsPerPage parameter. The filter and the page share one
        // map, whose keys are sorted, which puts page before statut.
        return object(r.voiture.fetchCars({{QStringLiteral("statut"), QStringLiteral("Disponible")}}, 3));
    }) << "GET" << "/api/voitures" << "page=3&statut=Disponible" << "" << QStringList() << "object";
    QTest::addRow("fetchCar") << Call([=](Repositories &r) { return object(r.voiture.fetchCar(1)); })
                              << "GET" << "/api/voitures/1" << "" << "" << QStringList() << "object";
    QTest::addRow("createCar") << Call([=](Repositories &r) {
        return object(r.voiture.createCar({{QStringLiteral("marque"), QStringLiteral("Fiat")}}));
    }) << "POST" << "/api/voitures" << "" << json << QStringList{"marque"} << "object";
    QTest::addRow("updateCar") << Call([=](Repositories &r) { return object(r.voiture.updateCar(1, change)); })
                               << "PATCH" << "/api/voitures/1" << "" << mergePatch << changeKeys << "object";
    // Car 2 is used because no seeded rental points to it.
    QTest::addRow("deleteCar") << Call([=](Repositories &r) { return nothing(r.voiture.deleteCar(2)); })
                               << "DELETE" << "/api/voitures/2" << "" << "" << QStringList() << "nothing";
    // Shared by the rows that add a maintenance, a document or an image. The test looks at the
    // keys sent, so a reference to the car is enough.
    const QVariantMap part{{QStringLiteral("voiture"), QStringLiteral("/api/voitures/1")}};
    QTest::addRow("addMaintenance") << Call([=](Repositories &r) { return object(r.voiture.addMaintenance(part)); })
                                    << "POST" << "/api/voiture_maintenances" << "" << json << QStringList{"voiture"} << "object";
    QTest::addRow("updateMaintenance") << Call([=](Repositories &r) { return object(r.voiture.updateMaintenance(1, change)); })
                                       << "PATCH" << "/api/voiture_maintenances/1" << "" << mergePatch << changeKeys << "object";
    QTest::addRow("deleteMaintenance") << Call([=](Repositories &r) { return nothing(r.voiture.deleteMaintenance(1)); })
                                       << "DELETE" << "/api/voiture_maintenances/1" << "" << "" << QStringList() << "nothing";
    QTest::addRow("addCarDocument") << Call([=](Repositories &r) { return object(r.voiture.addCarDocument(part)); })
                                    << "POST" << "/api/voiture_documents" << "" << json << QStringList{"voiture"} << "object";
    QTest::addRow("updateCarDocument") << Call([=](Repositories &r) { return object(r.voiture.updateCarDocument(1, change)); })
                                       << "PATCH" << "/api/voiture_documents/1" << "" << mergePatch << changeKeys << "object";
    QTest::addRow("deleteCarDocument") << Call([=](Repositories &r) { return nothing(r.voiture.deleteCarDocument(1)); })
                                       << "DELETE" << "/api/voiture_documents/1" << "" << "" << QStringList() << "nothing";
    QTest::addRow("addCarImage") << Call([=](Repositories &r) { return object(r.voiture.addCarImage(part)); })
                                 << "POST" << "/api/voiture_images" << "" << json << QStringList{"voiture"} << "object";
    QTest::addRow("updateCarImage") << Call([=](Repositories &r) { return object(r.voiture.updateCarImage(1, change)); })
                                    << "PATCH" << "/api/voiture_images/1" << "" << mergePatch << changeKeys << "object";
    QTest::addRow("deleteCarImage") << Call([=](Repositories &r) { return nothing(r.voiture.deleteCarImage(1)); })
                                    << "DELETE" << "/api/voiture_images/1" << "" << "" << QStringList() << "nothing";

    // ClientRepository
    QTest::addRow("fetchClients") << Call([=](Repositories &r) {
        // A boolean filter has to be written as the word "true", not as 1.
        return object(r.client.fetchClients(2, {{QStringLiteral("estBlackliste"), true}}));
    }) << "GET" << "/api/clients" << "estBlackliste=true&page=2" << "" << QStringList() << "object";
    QTest::addRow("createClient") << Call([=](Repositories &r) {
        return object(r.client.createClient({{QStringLiteral("nom"), QStringLiteral("Alaoui")}}));
    }) << "POST" << "/api/clients" << "" << json << QStringList{"nom"} << "object";
    QTest::addRow("updateClient") << Call([=](Repositories &r) { return object(r.client.updateClient(1, change)); })
                                  << "PATCH" << "/api/clients/1" << "" << mergePatch << changeKeys << "object";
    QTest::addRow("deleteClient") << Call([=](Repositories &r) { return nothing(r.client.deleteClient(2)); })
                                  << "DELETE" << "/api/clients/2" << "" << "" << QStringList() << "nothing";
    QTest::addRow("addClientDocument") << Call([=](Repositories &r) {
        return object(r.client.addClientDocument({{QStringLiteral("client"), QStringLiteral("/api/clients/1")}}));
    }) << "POST" << "/api/client_documents" << "" << json << QStringList{"client"} << "object";
    QTest::addRow("updateClientDocument") << Call([=](Repositories &r) { return object(r.client.updateClientDocument(1, change)); })
                                          << "PATCH" << "/api/client_documents/1" << "" << mergePatch << changeKeys << "object";
    QTest::addRow("deleteClientDocument") << Call([=](Repositories &r) { return nothing(r.client.deleteClientDocument(1)); })
                                          << "DELETE" << "/api/client_documents/1" << "" << "" << QStringList() << "nothing";

    // UserRepository
    QTest::addRow("fetchUsers without arguments") << Call([=](Repositories &r) { return object(r.user.fetchUsers()); })
                                                  << "GET" << "/api/users" << "page=1" << "" << QStringList() << "object";
    QTest::addRow("fetchUsers with a map") << Call([=](Repositories &r) {
        return object(r.user.fetchUsers(2, {{QStringLiteral("isActive"), true}}));
    }) << "GET" << "/api/users" << "isActive=true&page=2" << "" << QStringList() << "object";
    QTest::addRow("createUser") << Call([=](Repositories &r) {
        return object(r.user.createUser({{QStringLiteral("username"), QStringLiteral("karim")}}));
    }) << "POST" << "/api/users" << "" << json << QStringList{"username"} << "object";
    QTest::addRow("updateUser") << Call([=](Repositories &r) { return object(r.user.updateUser(1, change)); })
                                << "PATCH" << "/api/users/1" << "" << mergePatch << changeKeys << "object";
    QTest::addRow("deleteUser") << Call([=](Repositories &r) { return nothing(r.user.deleteUser(1)); })
                                << "DELETE" << "/api/users/1" << "" << "" << QStringList() << "nothing";

    // DashboardRepository, SettingsRepository, AuditLogRepository
    QTest::addRow("fetchStats") << Call([=](Repositories &r) { return object(r.dashboard.fetchStats()); })
                                << "GET" << "/api/dashboard/stats" << "" << "" << QStringList() << "object";
    QTest::addRow("fetchAlerts") << Call([=](Repositories &r) { return object(r.dashboard.fetchAlerts()); })
                                 << "GET" << "/api/dashboard/alerts" << "" << "" << QStringList() << "object";
    QTest::addRow("fetchSmallAuditLog") << Call([=](Repositories &r) { return object(r.dashboard.fetchSmallAuditLog()); })
                                        << "GET" << "/api/audit_logs" << "itemsPerPage=5" << "" << QStringList() << "object";
    QTest::addRow("fetchConfig") << Call([=](Repositories &r) { return object(r.settings.fetchConfig()); })
                                 << "GET" << "/api/societe_configs" << "" << "" << QStringList() << "object";
    // An action left empty must not appear in the query. The row below gives the opposite case,
    // with each of the three optional filters set.
    QTest::addRow("fetchLogs page only") << Call([=](Repositories &r) { return object(r.auditLog.fetchLogs(2, QString())); })
                                         << "GET" << "/api/audit_logs" << "itemsPerPage=50&page=2&order[createdAt]=desc" << ""
                                         << QStringList() << "object";
    QTest::addRow("fetchLogs every filter") << Call([=](Repositories &r) {
        // Here the query isn't alphabetical: the filters follow the fixed parameters in the order
        // action, tableName, user.id. The numeric argument 7 is sent as user.id=7.
        return object(r.auditLog.fetchLogs(1, QStringLiteral("CREATE"), QStringLiteral("locations"), 7));
    }) << "GET" << "/api/audit_logs"
       << "itemsPerPage=50&page=1&order[createdAt]=desc&action=CREATE&tableName=locations&user.id=7" << "" << QStringList()
       << "object";
}

void TestRepositories::requestsReachTheServer()
{
    QFETCH(Call, call);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(QString, contentType);
    QFETCH(QStringList, keys);
    QFETCH(QString, returns);

    QJsonValue result;
    try {
        // A failed call is reported with the message of the error, which says more about the cause
        // than an uncaught exception would.
        result = runTask(call(_repositories));
    } catch (const AppError &error) {
        QFAIL(qPrintable(error.message()));
    }

    const QList<StubRequest> requests = _stub.requests();
    // Exactly one: a retry, or an extra lookup before the real call, fails here. It also
    // guarantees that constFirst() below has an element, since a failed QCOMPARE leaves the
    // function.
    QCOMPARE(requests.size(), 1);
    const StubRequest &request = requests.constFirst();
    QCOMPARE(request.method, method);
    QCOMPARE(request.path, path);
    QCOMPARE(decodedQuery(request), query);
    // The part after ";" is cut off, so "application/json; charset=utf-8" compares as
    // "application/json". If a type is expected but the body is missing, the comparison still
    // runs.
    if (!request.body.isEmpty() || !contentType.isEmpty()) // the client labels bodiless requests too; only bodies matter
        QCOMPARE(request.header(QStringLiteral("content-type")).section(QLatin1Char(';'), 0, 0).trimmed(), contentType);
    // For rows without a body this also proves that no JSON fields were sent along.
    QCOMPARE(bodyKeys(request), keys);
    QCOMPARE(request.tenant, kTenant);

    // An empty object or array is refused, so a repository that swallowed the answer would not
    // pass. For the failure text the result is wrapped in an array, because a JSON document can
    // hold an array or an object but not a bare value.
    if (returns == QLatin1String("object"))
        QVERIFY2(result.isObject() && !result.toObject().isEmpty(), qPrintable(QJsonDocument(QJsonArray{result}).toJson()));
    else if (returns == QLatin1String("list"))
        QVERIFY(result.isArray() && !result.toArray().isEmpty());
    else if (returns == QLatin1String("nothing"))
        QVERIFY(result.isUndefined());
    else if (returns == QLatin1String("empty")) // a 204 has no body to decode
        QVERIFY(result.isUndefined() || result.isNull());
    else
        QVERIFY(result.isObject() && result.toObject().contains(QStringLiteral("hydra:member")));
}

void TestRepositories::failuresBecomeMessages_data()
{
    // Each row names one call, the fault waiting for it, the text the user should see and the
    // source name expected in the log.
    QTest::addColumn<Call>("call");
    QTest::addColumn<StubFault>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("source");

    // Three error bodies in two shapes: the description is under "hydra:description" for the 404
    // and the 422, and under "detail" for the 403.
    const QByteArray notFound = QJsonDocument(QJsonObject{{QStringLiteral("hydra:description"), QStringLiteral("Location not found")}}).toJson();
    const QByteArray invalid = QJsonDocument(QJsonObject{{QStringLiteral("hydra:description"), QStringLiteral("montant: Cette valeur doit être positive.")}}).toJson();
    const QByteArray denied = QJsonDocument(QJsonObject{{QStringLiteral("detail"), QStringLiteral("Access Denied.")}}).toJson();
    const auto status = [](const QString &method, const QString &path, int code, const QByteArray &body) {
        return StubFault::withStatus(method, path, code, body);
    };
    // The connection ends without an answer. The path is matched as a pattern, which is how the
    // row for the form repository can use ".*".
    const auto drop = [](const QString &method, const QString &path) { return StubFault::drop(method, path); };
    // The result is ignored because these rows are about the error. Taking the task as auto lets
    // one helper serve the different result types.
    const auto toValue = [](auto task) -> QCoro::Task<QJsonValue> {
        co_await std::move(task);
        co_return QJsonValue();
    };
    // A 403 is shown with this fixed sentence; the server's "Access Denied." does not reach the
    // user.
    const QString permissions = QStringLiteral("Vous n'avez pas les permissions nécessaires pour cette action.");
    // Validation errors are the opposite case: for a 422 the server's own text is passed on
    // unchanged, since it names the field that is wrong.
    const QString violation = QStringLiteral("montant: Cette valeur doit être positive.");

    // Shows both halves of the rule: the user gets the general "not found" text, and the log names
    // the repository method.
    QTest::addRow("location 404") << Call([=](Repositories &r) { return toValue(r.location.fetchRental(9)); })
                                  << status("GET", "/api/locations/9", 404, notFound) << kNotFound << "LocationRepository.fetchRental";
    QTest::addRow("location form dropped") << Call([=](Repositories &r) { return toValue(r.locationForm.searchCustomer("ab")); })
                                           << drop("GET", "/api/admin-direct/.*") << kNoServer << "LocationFormRepository.searchCustomer";
    QTest::addRow("prolongation 422") << Call([=](Repositories &r) { return toValue(r.prolongation.updateProlongation(1, {})); })
                                      << status("PATCH", "/api/prolongations/1", 422, invalid) << violation
                                      << "ProlongationRepository.updateProlongation";
    // The infraction calls give no method name of their own, so the log falls back to the HTTP
    // method and path.
    QTest::addRow("infraction 404, default source") << Call([=](Repositories &r) { return toValue(r.infraction.getInfractions(1)); })
                                                    << status("GET", "/api/infractions", 404, notFound) << kNotFound
                                                    << "GET /api/infractions";
    // A lost DELETE may have been carried out already, so the hint to check first is added. The
    // dropped GET rows expect the text without it, because a read can simply be repeated.
    QTest::addRow("infraction dropped") << Call([=](Repositories &r) { return toValue(r.infraction.deleteInfraction(1)); })
                                        << drop("DELETE", "/api/infractions/1") << kNoServer + kAnswerLost
                                        << "DELETE /api/infractions/1";
    QTest::addRow("etat des lieux 403") << Call([=](Repositories &r) { return toValue(r.etatDesLieux.createEtatDesLieux({})); })
                                        << status("POST", "/api/etat_des_lieux", 403, denied) << permissions
                                        << "EtatDesLieuxRepository.createEtatDesLieux";
    // The body is HTML, not JSON. The message is built from the status alone, and none of the
    // markup is shown.
    QTest::addRow("facture 500 html") << Call([=](Repositories &r) { return toValue(r.facture.fetchFacture(1)); })
                                      << StubFault::withStatus("GET", "/api/factures/1", 500, "<html>boom</html>", "text/html")
                                      << "Erreur serveur (500)" << "FactureRepository.fetchFacture";
    // The reason "x" is not blank, so the call passes the check on the reason and really reaches
    // the dropped connection.
    QTest::addRow("paiement dropped") << Call([=](Repositories &r) { return toValue(r.paiement.deletePaiementWithReason(1, "x")); })
                                      << drop("POST", "/api/admin-direct/paiements/1/delete") << kNoServer + kAnswerLost
                                      << "PaiementRepository.deletePaiementWithReason";
    QTest::addRow("voiture 404") << Call([=](Repositories &r) { return toValue(r.voiture.deleteCarImage(5)); })
                                 << status("DELETE", "/api/voiture_images/5", 404, notFound) << kNotFound
                                 << "VoitureRepository.deleteCarImage";
    QTest::addRow("client 422") << Call([=](Repositories &r) { return toValue(r.client.createClient({})); })
                                << status("POST", "/api/clients", 422, invalid) << violation << "ClientRepository.createClient";
    QTest::addRow("user dropped") << Call([=](Repositories &r) { return toValue(r.user.fetchUsers()); })
                                  << drop("GET", "/api/users") << kNoServer << "UserRepository.fetchUsers";
    QTest::addRow("dashboard stats 404") << Call([=](Repositories &r) { return toValue(r.dashboard.fetchStats()); })
                                         << status("GET", "/api/dashboard/stats", 404, notFound) << kNotFound
                                         << "DashboardRepository.fetchStats";
    QTest::addRow("settings dropped") << Call([=](Repositories &r) { return toValue(r.settings.fetchConfig()); })
                                      << drop("GET", "/api/societe_configs") << kNoServer << "SettingsRepository.fetchConfig";
    QTest::addRow("audit 403") << Call([=](Repositories &r) { return toValue(r.auditLog.fetchLogs(1)); })
                               << status("GET", "/api/audit_logs", 403, denied) << permissions << "AuditLogRepository.fetchLogs";
    // The request succeeds but the answer has the wrong shape. It must end as an error that says
    // what was expected and what came, not as an empty object.
    QTest::addRow("a list where an object is expected")
        << Call([=](Repositories &r) { return toValue(r.location.fetchRental(1)); })
        << StubFault::wrongType("GET", "/api/locations/1", QJsonArray{1}) << kUnexpected + "expected a JSON object, got a list"
        << "LocationRepository.fetchRental";
}

void TestRepositories::failuresBecomeMessages()
{
    QFETCH(Call, call);
    QFETCH(StubFault, fault);
    QFETCH(QString, message);
    QFETCH(QString, source);

    _stub.addFault(fault);
    // Placed after the fault is set and before the call, so the captured text is what this one
    // call logs.
    StdoutCapture log;
    // If nothing is raised the message is empty, and the comparison fails because the expected
    // texts are not empty.
    QCOMPARE(raisedMessage(call, _repositories), message);
    // Checks the level and the source together, with the brackets around them, so a source name
    // that merely occurs inside a message does not count.
    QVERIFY2(log.text().contains(QStringLiteral("] [ERROR] [") + source + QStringLiteral("]: ")), qPrintable(source));
}

void TestRepositories::lostAnswerOfACreate_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("resource"); // where the record lands; "files" for an upload

    // Drops the result, whatever its type. In these rows the answer is lost, so there is nothing
    // to look at.
    const auto toValue = [](auto task) -> QCoro::Task<QJsonValue> {
        co_await std::move(task);
        co_return QJsonValue();
    };
    // The records refer to seeded rows (rental 1, client 1, car 2), since the server has to accept
    // and store them before the connection closes.
    const QString rental = QStringLiteral("/api/locations/1");
    const QString today = QDate::currentDate().startOfDay(Qt::UTC).toString(Qt::ISODate);
    const QString inAWeek = QDate::currentDate().addDays(7).startOfDay(Qt::UTC).toString(Qt::ISODate);
    QTest::addRow("payment") << Call([=](Repositories &r) {
        return toValue(r.paiement.createPaiement({{"location", rental}, {"montant", 150.0}, {"methodePaiement", "espece"}}));
    }) << "/api/paiements" << "paiements";
    QTest::addRow("extension") << Call([=](Repositories &r) {
        return toValue(r.location.createProlongation({{"location", rental}, {"nouvelleDateFin", inAWeek}}));
    }) << "/api/prolongations" << "prolongations";
    // The route and the collection differ: the contract is posted to an admin route, but the new
    // record is counted among the locations.
    QTest::addRow("create-contract") << Call([=](Repositories &r) {
        return toValue(r.locationForm.createContract({{"client_id", 1}, {"voiture_id", 2}, {"date_debut", today},
                                                      {"date_fin_prevue", inAWeek}, {"montant_avance", 0}}));
    }) << "/api/admin-direct/create-contract" << "locations";
    QTest::addRow("car") << Call([=](Repositories &r) {
        return toValue(r.voiture.createCar({{"marque", "Kia"}, {"modele", "Picanto"}, {"matricule", "555-C-3"}}));
    }) << "/api/voitures" << "voitures";
    QTest::addRow("client") << Call([=](Repositories &r) {
        return toValue(r.client.createClient({{"nom", "Tazi"}, {"prenom", "Samir"}, {"cin", "AB111"}}));
    }) << "/api/clients" << "clients";
    QTest::addRow("user") << Call([=](Repositories &r) {
        return toValue(r.user.createUser({{"username", "nadia"}, {"email", "nadia@example.com"}, {"plainPassword", "secret123"}}));
    }) << "/api/users" << "users";
    QTest::addRow("upload") << Call([=](Repositories &r) {
        // The length is given explicitly: two binary bytes plus the six characters of " photo"
        // make 8.
        return toValue(r.location.uploadPhoto(QStringLiteral("contrat.jpg"), QByteArray("\xFF\xD8 photo", 8)));
    }) << "/api/upload" << "files";
    QTest::addRow("inspection report") << Call([=](Repositories &r) {
        return toValue(r.etatDesLieux.createEtatDesLieux({{"location", rental}, {"type", "retour"}}));
    }) << "/api/etat_des_lieux" << "etat_des_lieux";
    QTest::addRow("invoice") << Call([=](Repositories &r) {
        return toValue(r.facture.createFacture({{"location", rental}, {"montantTTC", 1750.0}}));
    }) << "/api/factures" << "factures";
}

void TestRepositories::lostAnswerOfACreate()
{
    // The server stores the record and the connection closes before its answer: one record, and a
    // failure that tells the user to look before trying again.
    QFETCH(Call, call);
    QFETCH(QString, path);
    QFETCH(QString, resource);
    // Uploaded files are not kept as records of a tenant, so they are counted by file name; the
    // other rows count the items of their collection.
    const auto count = [&] {
        return resource == QLatin1String("files") ? _stub.fileNames().size() : _stub.items(kTenant, resource).size();
    };
    // Taken before the call because seed() has already filled several of these collections. The
    // check is on the difference of one, not on a fixed number.
    const qsizetype before = count();
    _stub.addFault(StubFault::storedThenDropped(QStringLiteral("POST"), path));
    // Keeps the error line that this failure logs out of the test's own output; the text is not
    // examined here.
    StdoutCapture log;
    const QString message = raisedMessage(call, _repositories);
    QCOMPARE(message, kNoServer + kAnswerLost);
    QCOMPARE(count(), before + 1);
    // A marker read after the failure: anything sent again would have arrived before it.
    QVERIFY(raisedMessage([](Repositories &r) -> QCoro::Task<QJsonValue> { co_return co_await r.location.fetchRental(1); },
                          _repositories)
                .isEmpty());
    // A repeated create would raise this to 2. Each comparison adds 1 when it is true and 0
    // otherwise.
    qsizetype arrivals = 0;
    for (const StubRequest &request : _stub.requests())
        arrivals += request.method == QLatin1String("POST") && request.path == path;
    QCOMPARE(arrivals, 1);
    // Proves that the marker was the last thing to arrive, so no late second POST came in behind
    // it.
    QCOMPARE(_stub.lastRequest().path, QStringLiteral("/api/locations/1"));
}

void TestRepositories::uploadReturnsThePath_data()
{
    using Upload = std::function<QCoro::Task<std::optional<QString>>(Repositories &, QString, QByteArray)>;
    // The table holds finished calls with the file name and bytes already bound, so the test
    // function does not need to know which repository it is testing.
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("partType");

    // Starts with a byte that is not valid UTF-8 by itself. If the content were treated as text on
    // the way, the comparison in the test would fail.
    const QByteArray bytes("\x89PNG-bytes", 10);
    // The outer lambda uses references because it runs right away; the inner one copies name,
    // bytes and upload because it runs later. The inner one is a coroutine that reads those copies
    // from the lambda object, so the Call must stay alive until its task is done. In the test it
    // is a local variable.
    const auto row = [&](const char *name, const QString &fileName, const QString &type, Upload upload) {
        QTest::addRow("%s", name) << Call([=](Repositories &r) -> QCoro::Task<QJsonValue> {
            co_return urlValue(co_await upload(r, fileName, bytes));
        }) << fileName << type;
    };
    row("location photo", QStringLiteral("photo.jpg"), QStringLiteral("image/jpeg"),
        [](Repositories &r, QString n, QByteArray b) { return r.location.uploadPhoto(n, b); });
    row("inspection photo", QStringLiteral("avant.png"), QStringLiteral("image/png"),
        [](Repositories &r, QString n, QByteArray b) { return r.etatDesLieux.uploadPhoto(n, b); });
    // The space in the name must survive the trip through the form header.
    row("car file", QStringLiteral("carte grise.pdf"), QStringLiteral("application/pdf"),
        [](Repositories &r, QString n, QByteArray b) { return r.voiture.uploadFile(n, b); });
    // This overload gets an empty path and the bytes as its third argument, so the content comes
    // from memory. An unknown extension falls back to the general binary type.
    row("client file, unknown extension", QStringLiteral("scan.zzq"), QStringLiteral("application/octet-stream"),
        [](Repositories &r, QString n, QByteArray b) { return r.client.uploadFile(QString(), n, b); });
    // A name without an extension gets the same fallback as an unknown one.
    row("avatar without extension", QStringLiteral("avatar"), QStringLiteral("application/octet-stream"),
        [](Repositories &r, QString n, QByteArray b) { return r.user.uploadAvatar(n, b); });
    row("logo", QStringLiteral("logo.jpg"), QStringLiteral("image/jpeg"),
        [](Repositories &r, QString n, QByteArray b) { return r.settings.uploadLogo(n, b); });
}

void TestRepositories::uploadReturnsThePath()
{
    QFETCH(Call, call);
    QFETCH(QString, fileName);
    QFETCH(QString, partType);

    const QJsonValue url = runTask(call(_repositories));
    const StubRequest request = _stub.lastRequest();
    QCOMPARE(request.method, QStringLiteral("POST"));
    QCOMPARE(request.path, QStringLiteral("/api/upload"));
    // One part, named "file", is what the upload route receives, whichever repository sends it.
    // The count also makes the constFirst() calls below valid.
    QCOMPARE(request.formParts.size(), 1);
    QCOMPARE(request.formParts.constFirst().name, QStringLiteral("file"));
    QCOMPARE(request.formParts.constFirst().fileName, fileName);
    QCOMPARE(request.formParts.constFirst().contentType, partType);
    QCOMPARE(request.formParts.constFirst().content, QByteArray("\x89PNG-bytes", 10));
    // A missing path was turned into JSON null, which reads as an empty text here and fails the
    // check.
    QVERIFY2(url.toString().startsWith(QStringLiteral("/uploads/")), qPrintable(url.toString()));
}

void TestRepositories::uploadWithoutUrlReturnsNone()
{
    // The upload is accepted but the answer has no path in it. That is an ordinary "no result" for
    // the caller, not an error, and it is tried on two repositories.
    _stub.addFault(StubFault::wrongType(QStringLiteral("POST"), QStringLiteral("/api/upload"), QJsonObject{{QStringLiteral("id"), 4}}, 2));
    QCOMPARE(runTask(_repositories.location.uploadPhoto(QStringLiteral("a.jpg"), "x")), std::nullopt);
    QCOMPARE(runTask(_repositories.settings.uploadLogo(QStringLiteral("a.jpg"), "x")), std::nullopt);

    // A list is not an upload answer: the unexpected-error message, not an empty path.
    _stub.addFault(StubFault::wrongType(QStringLiteral("POST"), QStringLiteral("/api/upload"), QJsonArray{QStringLiteral("/uploads/a.jpg")}));
    const QString message = raisedMessage(
        [](Repositories &r) -> QCoro::Task<QJsonValue> { co_return urlValue(co_await r.user.uploadAvatar("a.jpg", "x")); },
        _repositories);
    QVERIFY2(message.startsWith(kUnexpected), qPrintable(message));
}

void TestRepositories::clientUploadStreamsAFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cin-recto.jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 200 × 1024 = 204800 bytes, far more than the few bytes used in the other uploads. The
    // comparison below shows that none of them are lost.
    const QByteArray content(200 * 1024, 'z');
    file.write(content);
    // Closed before the upload so that buffered bytes are on disk when the repository opens the
    // same path.
    file.close();

    // The name sent is the second argument, not the name on disk, so the server must see
    // garantie.jpg although the file is cin-recto.jpg.
    const auto url = runTask(_repositories.client.uploadFile(path, QStringLiteral("garantie.jpg")));
    QVERIFY(url.has_value());
    // value(0) gives an empty part when none was received, so the comparisons below fail with a
    // readable message instead of an invalid access.
    const StubFormPart part = _stub.lastRequest().formParts.value(0);
    QCOMPARE(part.fileName, QStringLiteral("garantie.jpg"));
    QCOMPARE(part.contentType, QStringLiteral("image/jpeg"));
    QCOMPARE(part.content, content);

    // A path that cannot be read is a message too.
    const QString message = raisedMessage(
        [&](Repositories &r) -> QCoro::Task<QJsonValue> {
            // The file is never created, so the read fails. Capturing dir by reference is fine
            // here because raisedMessage waits for the call to finish.
            co_return urlValue(co_await r.client.uploadFile(dir.filePath(QStringLiteral("missing.jpg")), QStringLiteral("m.jpg")));
        },
        _repositories);
    QVERIFY2(message.startsWith(kUnexpected), qPrintable(message));
}

void TestRepositories::filterValuesArePercentEncoded_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("key");

    // Each character tests something: "&" would start a new parameter, the space and "/" have to
    // be escaped, and "é" takes two bytes in UTF-8.
    const QString tricky = QStringLiteral("a&b c/é");
    // Some of these calls return an object and others a value; building a QJsonValue from the
    // awaited result accepts both.
    const auto value = [](auto task) -> QCoro::Task<QJsonValue> { co_return QJsonValue(co_await std::move(task)); };
    const QueryFilters filters{{QStringLiteral("client.nom"), tricky}};
    QTest::addRow("rentals") << Call([=](Repositories &r) { return value(r.location.fetchRentals(filters)); }) << "client.nom";
    QTest::addRow("extensions") << Call([=](Repositories &r) { return value(r.prolongation.fetchAllProlongations(filters, 1)); })
                                << "client.nom";
    QTest::addRow("reports") << Call([=](Repositories &r) { return value(r.etatDesLieux.fetchAllEtatsDesLieux(filters)); })
                             << "client.nom";
    QTest::addRow("invoices") << Call([=](Repositories &r) { return value(r.facture.fetchAllFactures(filters, 1)); }) << "client.nom";
    QTest::addRow("payments") << Call([=](Repositories &r) { return value(r.paiement.fetchAllPaiements(filters, 1)); }) << "client.nom";
    // The audit log takes its filters as separate arguments, not as a map, so each of the two text
    // arguments gets its own row and its own key.
    QTest::addRow("audit action") << Call([=](Repositories &r) { return value(r.auditLog.fetchLogs(1, tricky)); }) << "action";
    QTest::addRow("audit table") << Call([=](Repositories &r) { return value(r.auditLog.fetchLogs(1, {}, tricky)); }) << "tableName";
}

void TestRepositories::filterValuesArePercentEncoded()
{
    QFETCH(Call, call);
    QFETCH(QString, key);

    runTask(call(_repositories));
    const StubRequest request = _stub.lastRequest();
    // The raw text shows the encoding itself: "&" becomes %26, the space %20, "/" %2F and "é"
    // %C3%A9. The leading "&" and endsWith mean that the filter comes last, after at least one
    // other parameter.
    QVERIFY2(request.rawQuery.endsWith(QLatin1Char('&') + key + QStringLiteral("=a%26b%20c%2F%C3%A9")), qPrintable(request.rawQuery));
    // The other direction: what the server decodes is exactly what the caller passed in.
    QCOMPARE(request.query.value(key), QStringLiteral("a&b c/é"));
    QVERIFY(!request.hasQuery(QStringLiteral("b c/é"))); // the "&" did not split the value
}

void TestRepositories::unreadableRecordsGiveTheUnexpectedMessage_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QJsonValue>("answer");
    QTest::addColumn<QString>("source");

    // The two calls under test differ in how they read a page: one builds typed offences, the
    // other returns plain objects. Both must refuse records they can't read.
    const Call infractions = [](Repositories &r) -> QCoro::Task<QJsonValue> {
        co_return infractionIds(co_await r.infraction.getInfractions(1));
    };
    const Call rentals = [](Repositories &r) -> QCoro::Task<QJsonValue> {
        co_return listValue(co_await r.location.findRentalsByCarAndDate(QStringLiteral("1-A-2")));
    };
    // A valid record stands before the bad one in several rows, which shows that one bad record
    // fails the whole call instead of being skipped.
    const QJsonObject good{{QStringLiteral("id"), 1}};
    const auto page = [](const QJsonValue &members) { return QJsonObject{{QStringLiteral("hydra:member"), members}}; };

    // The id is present but is text, so it can't be read as a number. This must be an error, not
    // an offence without an id.
    QTest::addRow("offence with a text id") << infractions << QJsonValue(page(QJsonArray{good, QJsonObject{{QStringLiteral("id"), QStringLiteral("x")}}}))
                                            << "GET /api/infractions";
    QTest::addRow("offence member not an object") << infractions << QJsonValue(page(QJsonArray{good, 5})) << "GET /api/infractions";
    // The members are one object instead of a list. Even though the object itself would be a valid
    // record, it is not accepted as a list of one.
    QTest::addRow("offence members not a list") << infractions << QJsonValue(page(good)) << "GET /api/infractions";
    QTest::addRow("offence page is a list") << infractions << QJsonValue(QJsonArray{good}) << "GET /api/infractions";
    // A reference to a record in place of the record itself is refused, since the caller expects
    // objects.
    QTest::addRow("rental member not an object") << rentals << QJsonValue(page(QJsonArray{good, QStringLiteral("/api/locations/2")}))
                                                 << "LocationRepository.findRentalsByCarAndDate";
    // Uses the key "member" without the "hydra:" prefix, which shows that the type check applies
    // to that spelling too.
    QTest::addRow("rental members a text") << rentals << QJsonValue(QJsonObject{{QStringLiteral("member"), QStringLiteral("none")}})
                                           << "LocationRepository.findRentalsByCarAndDate";
}

void TestRepositories::unreadableRecordsGiveTheUnexpectedMessage()
{
    QFETCH(Call, call);
    QFETCH(QJsonValue, answer);
    QFETCH(QString, source);

    // The pattern matches both list routes, so one fault serves the rows of either repository.
    _stub.addFault(StubFault::wrongType(QStringLiteral("GET"), QStringLiteral("/api/(infractions|locations)"), answer));
    StdoutCapture log;
    const QString message = raisedMessage(call, _repositories);
    // The second condition demands some detail after the prefix; the bare prefix would not help
    // anyone find the cause.
    QVERIFY2(message.startsWith(kUnexpected) && message.size() > kUnexpected.size(), qPrintable(message));
    QVERIFY(log.text().contains(QStringLiteral("[ERROR] [") + source + QStringLiteral("]: ")));
}

void TestRepositories::collectionsWithoutMembersGiveEmptyLists_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QJsonValue>("answer");
    // The expected value depends on the call: offences are compared as a list of ids, rentals as a
    // list of whole objects.
    QTest::addColumn<QJsonValue>("expected");

    const Call infractions = [](Repositories &r) -> QCoro::Task<QJsonValue> {
        co_return infractionIds(co_await r.infraction.getInfractions(1));
    };
    const Call rentals = [](Repositories &r) -> QCoro::Task<QJsonValue> {
        co_return listValue(co_await r.location.findRentalsByCarAndDate(QStringLiteral("1-A-2")));
    };
    // A page with the usual head fields but no member list under either key. It counts as empty,
    // not as damaged.
    const QJsonObject hydraHead{{QStringLiteral("@id"), QStringLiteral("/api/x")}, {QStringLiteral("hydra:totalItems"), 0}};
    const QJsonObject one{{QStringLiteral("id"), 4}};
    // A null under the first key must not hide the list under the second. Expected are [4] for
    // offences and the object with id 4 for rentals.
    const QJsonObject nullThenMember{{QStringLiteral("hydra:member"), QJsonValue::Null},
                                     {QStringLiteral("member"), QJsonArray{one}}};

    QTest::addRow("offences, empty object") << infractions << QJsonValue(QJsonObject()) << QJsonValue(QJsonArray());
    QTest::addRow("offences, neither key") << infractions << QJsonValue(hydraHead) << QJsonValue(QJsonArray());
    QTest::addRow("offences, null members") << infractions << QJsonValue(QJsonObject{{QStringLiteral("hydra:member"), QJsonValue::Null}})
                                            << QJsonValue(QJsonArray());
    QTest::addRow("offences, null then member") << infractions << QJsonValue(nullThenMember) << QJsonValue(QJsonArray{4});
    QTest::addRow("rentals, empty object") << rentals << QJsonValue(QJsonObject()) << QJsonValue(QJsonArray());
    QTest::addRow("rentals, neither key") << rentals << QJsonValue(hydraHead) << QJsonValue(QJsonArray());
    QTest::addRow("rentals, null then member") << rentals << QJsonValue(nullThenMember) << QJsonValue(QJsonArray{one});
}

void TestRepositories::collectionsWithoutMembersGiveEmptyLists()
{
    QFETCH(Call, call);
    QFETCH(QJsonValue, answer);
    QFETCH(QJsonValue, expected);

    _stub.addFault(StubFault::wrongType(QStringLiteral("GET"), QStringLiteral("/api/(infractions|locations)"), answer));
    // Here the capture serves the opposite purpose: it proves that no error was logged, so missing
    // members really are a normal case and not a handled failure.
    StdoutCapture log;
    QCOMPARE(runTask(call(_repositories)), expected);
    QVERIFY(!log.text().contains(QStringLiteral("[ERROR]")));
}

void TestRepositories::searchCustomerAndContract()
{
    // Lower-case "be123" has to find the CIN "BE123456", so the search must ignore case and accept
    // a part of the number.
    const QJsonArray found = runTask(_repositories.locationForm.searchCustomer(QStringLiteral("be123")));
    QCOMPARE(found.size(), 1);
    const QJsonObject client = found.first().toObject();
    QCOMPARE(client.value(QStringLiteral("id")).toInt(), 1);
    // The search answer has a form of its own: nom holds the first and last name together, and the
    // key CIN is in capitals, unlike the stored record.
    QCOMPARE(client.value(QStringLiteral("nom")).toString(), QStringLiteral("Youssef El Amrani"));
    QCOMPARE(client.value(QStringLiteral("CIN")).toString(), QStringLiteral("BE123456"));
    QCOMPARE(client.value(QStringLiteral("estBlackliste")).toBool(), false);
    // The start of the seeded rental, six days ago, as a plain date without a time.
    QCOMPARE(client.value(QStringLiteral("last_rental_date")).toString(),
             QDate::currentDate().addDays(-6).toString(Qt::ISODate));
    QVERIFY(runTask(_repositories.locationForm.searchCustomer(QStringLiteral("nobody"))).isEmpty());

    // From 1 to 4 June is 3 days. The override of 280 replaces the car's own price of 300, so the
    // total is 3 × 280 = 840; less the advance of 200, 640 remain. With the car's own price the
    // total would be 900.
    const QVariantMap contract{{QStringLiteral("client_id"), 2},
                               {QStringLiteral("voiture_id"), 2},
                               {QStringLiteral("date_debut"), QStringLiteral("2026-06-01T00:00:00.000")},
                               {QStringLiteral("date_fin_prevue"), QStringLiteral("2026-06-04T00:00:00.000")},
                               {QStringLiteral("prix_override"), 280.0},
                               {QStringLiteral("montant_avance"), 200.0},
                               {QStringLiteral("methode_paiement"), QStringLiteral("Espèces")},
                               {QStringLiteral("type_caution"), QStringLiteral("Aucune garantie")},
                               {QStringLiteral("numero_caution"), QVariant::fromValue(nullptr)},
                               {QStringLiteral("valeur_caution"), 0},
                               {QStringLiteral("images_caution"), QVariantList()}};
    const QJsonObject answer = runTask(_repositories.locationForm.createContract(contract));
    // JSON has one number type, so isDouble() is the test for "is a number" even though the id is
    // whole.
    QVERIFY(answer.value(QStringLiteral("location_id")).isDouble());
    QVERIFY(answer.value(QStringLiteral("numero_recu")).toString().startsWith(QStringLiteral("REC-")));
    // Looks at the stored rental in the stub rather than the answer, which proves that the
    // contract was really created with these amounts.
    const auto rental = _stub.item(kTenant, QStringLiteral("locations"), answer.value(QStringLiteral("location_id")).toInteger());
    QVERIFY(rental.has_value());
    QCOMPARE(rental->value(QStringLiteral("client")).toString(), QStringLiteral("/api/clients/2"));
    QCOMPARE(rental->value(QStringLiteral("montantTotal")).toString(), QStringLiteral("840.00"));
    QCOMPARE(rental->value(QStringLiteral("resteAPayer")).toString(), QStringLiteral("640.00"));

    QVariantMap unknownCar = contract;
    // Only the car differs from the contract that just succeeded, so the failure can be put down
    // to the unknown id 99.
    unknownCar.insert(QStringLiteral("voiture_id"), 99);
    QCOMPARE(raisedMessage([&](Repositories &r) -> QCoro::Task<QJsonValue> { co_return co_await r.locationForm.createContract(unknownCar); },
                           _repositories),
             kNotFound);
}

void TestRepositories::paymentCancellationNeedsAReason()
{
    // Two spaces count as no reason: the text must be more than non-empty. The payment has to be
    // there afterwards, which the next check confirms.
    QCOMPARE(raisedMessage([](Repositories &r) -> QCoro::Task<QJsonValue> {
                 co_return co_await r.paiement.deletePaiementWithReason(1, QStringLiteral("  "));
             }, _repositories),
             QStringLiteral("A reason is required"));
    QVERIFY(_stub.item(kTenant, QStringLiteral("paiements"), 1).has_value());

    // The same payment with a real reason. Having the refused case first matters, because this
    // call removes the record.
    const QJsonObject answer = runTask(_repositories.paiement.deletePaiementWithReason(1, QStringLiteral("Doublon")));
    QCOMPARE(answer.value(QStringLiteral("success")).toBool(), true);
    QVERIFY(!_stub.item(kTenant, QStringLiteral("paiements"), 1).has_value());
}

void TestRepositories::dashboardStatsAndAlerts()
{
    const QJsonObject stats = runTask(_repositories.dashboard.fetchStats());
    // The figures in this test come from seed(), so the two have to be changed together.
    QCOMPARE(stats.value(QStringLiteral("societeName")).toString(), QStringLiteral("Zorlen Test"));
    QVERIFY(!stats.contains(QStringLiteral("societeLogo")));
    QCOMPARE(stats.value(QStringLiteral("infractions")).toInt(), 1);
    const QJsonObject contracts = stats.value(QStringLiteral("contracts")).toObject();
    QCOMPARE(contracts.value(QStringLiteral("total")).toInt(), 1);
    QCOMPARE(contracts.value(QStringLiteral("active")).toInt(), 1);
    const QJsonObject cars = stats.value(QStringLiteral("cars")).toObject();
    QCOMPARE(cars.value(QStringLiteral("total")).toInt(), 2);
    QCOMPARE(cars.value(QStringLiteral("disponible")).toInt(), 1);
    QCOMPARE(cars.value(QStringLiteral("louee")).toInt(), 1);
    const QJsonObject finances = stats.value(QStringLiteral("finances")).toObject();
    // Debt is the rest of the one rental, 1750 - 500 = 1250. The deposit of 3000 is reported
    // separately and is not part of it.
    QCOMPARE(finances.value(QStringLiteral("totalDebt")).toDouble(), 1250.0);
    QCOMPARE(finances.value(QStringLiteral("totalCautions")).toDouble(), 3000.0);
    QCOMPARE(stats.value(QStringLiteral("incomes")).toObject().value(QStringLiteral("today")).toDouble(), 500.0);
    const QJsonObject top = stats.value(QStringLiteral("tops")).toObject().value(QStringLiteral("customers")).toArray().first().toObject();
    QCOMPARE(top.value(QStringLiteral("nom")).toString(), QStringLiteral("Youssef El Amrani"));
    // The contract total of 1750 is what counts here, not the 500 actually paid so far.
    QCOMPARE(top.value(QStringLiteral("totalSpent")).toDouble(), 1750.0);
    QCOMPARE(stats.value(QStringLiteral("recentRentals")).toArray().size(), 1);

    const QJsonObject alerts = runTask(_repositories.dashboard.fetchAlerts());
    const QJsonArray documents = alerts.value(QStringLiteral("documents")).toArray();
    QCOMPARE(documents.size(), 1); // the one expiring in 200 days is not due
    QCOMPARE(documents.first().toObject().value(QStringLiteral("typeDocument")).toString(), QStringLiteral("Assurance"));
    // The record stores its car as the path /api/voitures/1, while the alert carries the bare
    // number.
    QCOMPARE(documents.first().toObject().value(QStringLiteral("voitureId")).toInt(), 1);
    const QJsonArray maintenances = alerts.value(QStringLiteral("maintenances")).toArray();
    QCOMPARE(maintenances.size(), 1);
    // The seeded maintenance has no date, only a mileage, so "km" is the reason to expect.
    QCOMPARE(maintenances.first().toObject().value(QStringLiteral("reason")).toString(), QStringLiteral("km"));
    const QJsonArray due = alerts.value(QStringLiteral("contracts")).toArray();
    // The seeded rental ends tomorrow, which is close enough to be listed. The alert contains the
    // client's name and the plate in place of the references the rental stores.
    QCOMPARE(due.size(), 1);
    QCOMPARE(due.first().toObject().value(QStringLiteral("clientName")).toString(), QStringLiteral("Youssef El Amrani"));
    QCOMPARE(due.first().toObject().value(QStringLiteral("matricule")).toString(), QStringLiteral("12345-A-6"));
}

void TestRepositories::alertsFailureGivesAnEmptyObject()
{
    // Unlike fetchStats, which raises on a failure, alerts degrade to an empty object. A caller
    // therefore cannot tell from the result alone whether there are no alerts or the request
    // failed.
    _stub.addFault(StubFault::withStatus(QStringLiteral("GET"), QStringLiteral("/api/dashboard/alerts"), 500));
    QCOMPARE(runTask(_repositories.dashboard.fetchAlerts()), QJsonObject());

    // Registered for this part only, to see whether a lost connection is reported to it. The
    // registry takes ownership, and the raw pointer is for reading the state.
    auto *network = Registry::instance().put(std::make_unique<NetworkStateController>());
    _stub.addFault(StubFault::drop(QStringLiteral("GET"), QStringLiteral("/api/dashboard/alerts")));
    StdoutCapture log;
    QCOMPARE(runTask(_repositories.dashboard.fetchAlerts()), QJsonObject());
    // Read before the controller is removed, since the pointer must not be used afterwards. The
    // check itself waits until after the removal, so that its failure cannot leave the controller
    // registered for later tests.
    const bool offline = network->isOffline();
    Registry::instance().remove<NetworkStateController>();
    QVERIFY(offline);
    // The failure is hidden from the caller but not from the log, which still names the method.
    QVERIFY(log.text().contains(QStringLiteral("[ERROR] [DashboardRepository.fetchAlerts]: ")));
}

void TestRepositories::callerMapKeepsThePage()
{
    // A named variable, because the point is what the call leaves behind in the caller's own map:
    // the page number is written into it next to the filter.
    QVariantMap cars{{QStringLiteral("statut"), QStringLiteral("Disponible")}};
    const QJsonObject answer = runTask(_repositories.voiture.fetchCars(cars, 3));
    QCOMPARE(cars.value(QStringLiteral("page")).toInt(), 3);
    QVERIFY(answer.contains(QStringLiteral("hydra:member")));

    // An empty map gets the page as well. Code that reuses its filter map after a call must expect
    // this entry in it.
    QVariantMap clients;
    runTask(_repositories.client.fetchClients(4, clients));
    QCOMPARE(clients.value(QStringLiteral("page")).toInt(), 4);
}

// Provides main(), which creates the application object and runs the slots. The generated moc code
// is included below it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestRepositories)
#include "tst_repositories.moc"
