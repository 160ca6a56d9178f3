#pragma once

#include "stub_fault.h"
#include "stub_request.h"
#include "stub_response.h"
#include "stub_store.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

/// In-memory JSON-LD REST server on 127.0.0.1 for tests and the demo, scriptable from the test thread.
class ApiStub
{
public:
    /// Handler of a custom route: gets the request and the store of its tenant (the stub's lock is held).
    using RouteHandler = std::function<StubResponse(const StubRequest &, StubStore &)>;
    /// A query key a collection understands beyond equality: keeps the records it returns true for
    /// (it may read the request's other keys).
    using CollectionFilter = std::function<bool(const QJsonObject &record, const StubRequest &, const StubStore &)>;
    /// One write the server accepted: "INSERT", "UPDATE", "DELETE" (on `resource`'s record `id`,
    /// with the record before and after) or "LOGIN" (`after` is the signed-in user).
    struct Write
    {
        QString action;
        QString resource;
        qint64 id = 0;
        std::optional<QJsonObject> before;
        std::optional<QJsonObject> after;
    };
    /// Told of every accepted write and sign-in, with the stub's lock held (it may write the store).
    using WriteObserver = std::function<void(const StubRequest &, StubStore &, const Write &)>;
    /// Fields a resource's answers carry beyond the stored record (children, short forms of authors).
    using ExtraFields = std::function<void(const StubStore &, const QJsonObject &record, QJsonObject *presented)>;

    ApiStub();
    ~ApiStub();
    ApiStub(const ApiStub &) = delete;
    ApiStub &operator=(const ApiStub &) = delete;

    /// Listens on 127.0.0.1 (port 0: any free port) in a background thread; false when it cannot bind.
    bool start(quint16 port = 0);
    /// Stops listening, cuts delayed answers short and closes open connections.
    void stop();
    /// Connections of clients the stub holds open (kept alive between requests); Linux only, else 0.
    [[nodiscard]] int openConnectionCount() const;
    /// Closes every client connection it holds, as a server ending kept-alive connections does.
    void closeOpenConnections() const;
    [[nodiscard]] bool isRunning() const { return _port.load() != 0; }
    [[nodiscard]] quint16 port() const { return _port.load(); }
    /// "http://127.0.0.1:<port>".
    [[nodiscard]] QUrl baseUrl() const;

    // Data ------------------------------------------------------------------------------------
    /// Stores a record for a tenant; the id is assigned when the record has none. Returns the id.
    qint64 seed(const QString &tenant, const QString &resource, const QJsonObject &record);
    /// Creates a "/api/users" record ("username", "roles" and the extra fields such as "nom",
    /// "prenom", "email") that can sign in with the password. Returns its id.
    qint64 addUser(const QString &tenant, const QString &username, const QString &password,
                   const QStringList &roles, const QJsonObject &extra = {});
    [[nodiscard]] QList<QJsonObject> items(const QString &tenant, const QString &resource) const;
    [[nodiscard]] std::optional<QJsonObject> item(const QString &tenant, const QString &resource, qint64 id) const;
    /// Serves `bytes` at "/uploads/<name>" as if they had been uploaded (a logo, a photo).
    void putFile(const QString &name, const QByteArray &bytes);
    /// Names of the files uploaded or put, as served under "/uploads/".
    [[nodiscard]] QStringList fileNames() const;
    /// Forgets every tenant's data, the uploaded files, the request log and the pending faults;
    /// the server's shape (custom routes, embed and validation settings, token lifetime) stays.
    void clear();
    /// Loads {"embed": {res: [prop...]}, "required": {res: [field...]},
    /// "tenants": {code: {"users": [{username, password, roles, ...}], "resources": {res: [record...]}}}}.
    bool loadData(const QJsonObject &data, QString *error = nullptr);
    bool loadDataFile(const QString &path, QString *error = nullptr);
    /// A decimal amount as such servers write it: 500 -> "500.00".
    [[nodiscard]] static QString decimal(double amount, int decimals = 2);

    // Server behaviour --------------------------------------------------------------------------
    /// Answers the relation `property` of `resource` as the embedded record instead of its path.
    void setEmbedded(const QString &resource, const QString &property, bool embedded = true);
    /// Fields that must be present and not blank on every write to `resource` (else 422).
    void setRequiredFields(const QString &resource, const QStringList &fields);
    /// Lifetime of the tokens that "/api/login_check" issues (3600 s by default; 0 or less: already expired).
    void setTokenLifetime(qint64 seconds);
    /// A signed token, as "/api/login_check" would issue it.
    [[nodiscard]] QString issueToken(const QString &tenant, const QString &username, const QStringList &roles,
                                     qint64 lifetimeSeconds) const;
    /// Adds an endpoint; custom routes are tried before the built-in ones, in the order added.
    /// `pathPattern` must match the whole decoded path; its groups reach the handler.
    void addRoute(const QString &method, const QString &pathPattern, RouteHandler handler, bool requiresAuth = true);
    /// Makes `key` of `resource`'s collection a filter of its own (ranges, availability...).
    void addCollectionFilter(const QString &resource, const QString &key, CollectionFilter filter);
    /// Adds an observer of the built-in writes and sign-ins (an audit trail, for instance).
    void addWriteObserver(WriteObserver observer);
    /// Adds fields to every item and collection member of `resource` the stub answers with.
    void setExtraFields(const QString &resource, ExtraFields extra);

    // Request log -----------------------------------------------------------------------------
    [[nodiscard]] QList<StubRequest> requests() const;
    /// The last request received, or an empty one.
    [[nodiscard]] StubRequest lastRequest() const;
    void clearRequests();
    /// Keeps only the newest `count` requests (0: all, the default); for long demo runs.
    void setRequestLogLimit(int count);

    // Faults ----------------------------------------------------------------------------------
    void addFault(const StubFault &fault);
    void clearFaults();

private:
    struct Route
    {
        QString method;
        QRegularExpression pattern;
        RouteHandler handler;
        bool requiresAuth = true;
    };

    void handle(const httplib::Request &req, httplib::Response &res);
    /// Applies a fault that cuts the connection before the body is read; true when one did.
    bool handleBeforeBody(const httplib::Request &req, httplib::Response &res);
    void logRequest(const StubRequest &request);
    StubResponse dispatch(StubRequest &request);
    std::optional<StubResponse> checkToken(const StubRequest &request) const;
    StubResponse login(const StubRequest &request);
    StubResponse upload(const StubRequest &request);
    StubResponse serveFile(const QString &name) const;
    StubResponse collection(const StubRequest &request, const QString &resource);
    StubResponse itemRequest(const StubRequest &request, const QString &resource, const QString &idText);
    StubResponse create(const StubRequest &request, const QString &resource);
    std::optional<StubResponse> validate(const QString &resource, const QJsonObject &record) const;
    QJsonObject present(const StubStore &store, const QString &resource, const QJsonObject &record, int depth) const;
    QJsonValue presentValue(const StubStore &store, const QString &resource, const QString &property,
                            const QJsonValue &value, int depth) const;
    /// The first pending fault that matches, among those applied before the body or among the others.
    std::optional<StubFault> takeFault(const StubRequest &request, bool beforeBody);
    bool waitUnlessStopping(int delayMs);
    void dropConnection(int remotePort) const;
    StubStore &store(const QString &tenant);

    mutable std::recursive_mutex _mutex;
    std::map<QString, StubStore> _stores; // node-based: a handler's store reference survives new tenants
    QHash<QString, QByteArray> _files;
    QList<StubRequest> _requests;
    int _requestLogLimit = 0;
    QList<StubFault> _faults;
    QList<Route> _routes;
    QHash<QString, QHash<QString, CollectionFilter>> _collectionFilters;
    QHash<QString, ExtraFields> _extraFields;
    QList<WriteObserver> _writeObservers;
    void notifyWrite(const StubRequest &request, StubStore &store, const Write &write) const;
    QHash<QString, QSet<QString>> _embedded;
    QHash<QString, QStringList> _required;
    qint64 _tokenLifetime = 3600;

    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    std::atomic<quint16> _port{0};
    std::mutex _stopMutex;
    std::condition_variable _stopCv;
    bool _stopping = false;
};
