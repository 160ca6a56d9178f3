#include "api_stub.h"

#include <httplib.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMessageAuthenticationCode>
#include <QMimeDatabase>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#ifdef __linux__
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// Shared by issueToken, which signs with it, and checkToken, which recomputes the signature; a
// token signed with a different key is refused as invalid.
const QByteArray kJwtSecret = QByteArrayLiteral("zorlen-api-stub-signing-key");
const QByteArray kLdJson = QByteArrayLiteral("application/ld+json; charset=utf-8");
const QByteArray kJson = QByteArrayLiteral("application/json");
const QString kMergePatch = QStringLiteral("application/merge-patch+json");
const QString kBlank = QStringLiteral("This value should not be blank.");

// JWT parts use the URL alphabet without "=" padding. checkToken compares signatures as encoded
// text, so both sides have to go through this same form.
QByteArray base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Takes the two parts already encoded and joined by a dot, because a JWT signature covers that
// text and not the decoded JSON.
QByteArray signature(const QByteArray &headerAndPayload)
{
    return base64Url(QMessageAuthenticationCode::hash(headerAndPayload, kJwtSecret, QCryptographicHash::Sha256));
}

/// "voiture_images" -> "VoitureImage", "etat_des_lieux" -> "EtatDesLieux".
QString typeName(const QString &resource)
{
    // Each word gets a capital and the words are joined, then one plural "s" is cut:
    // "voiture_images" becomes "VoitureImages", then "VoitureImage".
    QString name;
    for (const QString &word : resource.split(QLatin1Char('_'), Qt::SkipEmptyParts))
        name += word.left(1).toUpper() + word.mid(1);
    // A double "s" belongs to the singular, so "address" stays "Address"; "etat_des_lieux" ends in
    // "x" and is left whole.
    if (name.endsWith(QLatin1Char('s')) && !name.endsWith(QLatin1String("ss")))
        name.chop(1);
    return name;
}

QString itemIri(const QString &resource, qint64 id)
{
    return QStringLiteral("/api/%1/%2").arg(resource).arg(id);
}

/// Media type without parameters, in lower case ("application/json; charset=utf-8" -> "application/json").
QString mediaType(const QString &contentType)
{
    return contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
}

// The "+" has to become a space before percent-decoding, or an encoded plus would be lost too:
// "a+b%2Bc" gives "a b+c".
QString decodeQueryPart(QString text)
{
    text.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(text.toUtf8());
}

/// The text a filter compares: numbers without a trailing ".0", flags as "true"/"false".
QString valueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Whole numbers print as integers, so a stored 7.0 equals the query text "7". The bound
        // keeps the value well inside what a double holds exactly and a qint64 can take; 12.5 goes
        // on to the general format.
        if (std::floor(number) == number && std::fabs(number) < 1e15)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', 15);
    }
    default:
        return {};
    }
}

bool isIri(const QString &text)
{
    return text.startsWith(QLatin1String("/api/"));
}

// The id in an item path as text, or an empty string when the path does not parse. Callers
// comparing with the result have to allow for that empty string.
QString iriId(const QString &iri)
{
    qint64 id = 0;
    return StubStore::parseIri(iri, nullptr, &id) ? QString::number(id) : QString();
}

/// Equality as a search filter sees it: a relation matches its path or its id.
bool filterMatches(const QJsonValue &value, const QString &wanted)
{
    // The stored value decides how the wanted text is read. Null and missing values fall to the
    // default and match nothing, not even an empty filter.
    switch (value.type()) {
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        // A list matches when one of its elements does, by the same rules.
        return std::any_of(array.begin(), array.end(), [&](const QJsonValue &v) { return filterMatches(v, wanted); });
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        // An embedded object is compared by its path when it has one and a path is wanted;
        // otherwise only the ids are compared.
        if (isIri(wanted) && object.contains(QStringLiteral("@id")))
            return object.value(QStringLiteral("@id")).toString() == wanted;
        return valueText(object.value(QStringLiteral("id"))) == (isIri(wanted) ? iriId(wanted) : wanted);
    }
    case QJsonValue::String: {
        const QString text = value.toString();
        if (text == wanted)
            return true;
        // A stored "/api/clients/7" also matches a plain "7". The test for an empty wanted text is
        // needed because iriId returns an empty string for a path that does not parse, and the two
        // would then be equal.
        return isIri(text) && !isIri(wanted) && !wanted.isEmpty() && iriId(text) == wanted;
    }
    case QJsonValue::Bool: {
        const QString w = wanted.toLower();
        return value.toBool() ? (w == QLatin1String("true") || w == QLatin1String("1"))
                              : (w == QLatin1String("false") || w == QLatin1String("0"));
    }
    case QJsonValue::Double:
        // A relation stored as a bare number still matches a path: 7 is found by "/api/clients/7"
        // as well as by "7".
        return valueText(value) == (isIri(wanted) ? iriId(wanted) : wanted);
    default:
        return false;
    }
}

/// Values reached by a dotted property path ("client.nom"), following stored relation paths.
QList<QJsonValue> valuesAt(const StubStore &store, const QJsonValue &current, const QStringList &parts, int index)
{
    // index counts the parts already used up. With all of them used, the current value is the
    // result, even when it is an array or null. For "client.nom" on a record whose client is
    // "/api/clients/7", the object step moves to index 1, the path is resolved at index 1, and the
    // client's nom is returned at index 2.
    if (index == parts.size())
        return {current};
    // A list in the middle of the path fans out with the same index, so one record can yield
    // several values.
    if (current.isArray()) {
        QList<QJsonValue> values;
        for (const QJsonValue &element : current.toArray())
            values += valuesAt(store, element, parts, index);
        return values;
    }
    if (current.isObject()) {
        const QJsonValue next = current.toObject().value(parts.at(index));
        if (next.isUndefined())
            return {};
        return valuesAt(store, next, parts, index + 1);
    }
    // Only a value reached through a property is followed as a relation; at index 0 the value is
    // the starting record itself.
    if (current.isString() && index > 0) {
        const QString iri = current.toString();
        // The id is read from the path without a lookup, so "client.id" works even when the client
        // is not in the store.
        if (parts.at(index) == QLatin1String("id")) {
            const QString id = iriId(iri);
            return id.isEmpty() ? QList<QJsonValue>{} : valuesAt(store, QJsonValue(id.toLongLong()), parts, index + 1);
        }
        // Resolving uses up no part of the path: the target record takes the place of its path and
        // the same part is then looked up in it.
        if (const auto target = store.resolve(iri))
            return valuesAt(store, *target, parts, index);
    }
    return {};
}

/// Order of two values for "order[...]": missing first, numbers (and numeric texts) by value.
int compareValues(const QJsonValue &a, const QJsonValue &b)
{
    const bool aMissing = a.isUndefined() || a.isNull();
    const bool bMissing = b.isUndefined() || b.isNull();
    // Two missing values are equal and one missing value sorts before anything present. A
    // descending order turns the sign round, which puts missing values last.
    if (aMissing || bMissing)
        return aMissing == bMissing ? 0 : (aMissing ? -1 : 1);
    const QString aText = valueText(a);
    const QString bText = valueText(b);
    bool aNumber = false;
    bool bNumber = false;
    const double aValue = aText.toDouble(&aNumber);
    const double bValue = bText.toDouble(&bNumber);
    // Amounts may be stored as decimal texts, so texts are compared by value when both are
    // numeric: "9.50" comes before "10.00", though as text it would come after. One text that is
    // not a number makes the pair compare as text.
    if (aNumber && bNumber)
        return aValue < bValue ? -1 : (aValue > bValue ? 1 : 0);
    return QString::compare(aText, bText);
}

// Implements JSON merge patch: null deletes a key, an object is merged key by key, and other
// values, arrays included, replace the old one. Patching {"a":1,"b":{"c":2,"d":3}} with
// {"a":null,"b":{"c":5}} gives {"b":{"c":5,"d":3}}.
QJsonValue mergePatch(const QJsonValue &target, const QJsonValue &patch)
{
    if (!patch.isObject())
        return patch;
    // Starting from an empty object when the target is not one also drops the nulls nested in a
    // newly added object, since each key still goes through the loop.
    QJsonObject result = target.isObject() ? target.toObject() : QJsonObject();
    const QJsonObject changes = patch.toObject();
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isNull())
            result.remove(it.key());
        else
            result.insert(it.key(), mergePatch(result.value(it.key()), it.value()));
    }
    return result;
}

/// Keys a client may send back from a read that are the server's own.
void stripServerKeys(QJsonObject *record)
{
    // The id in the URL, or the one the store gives on insert, decides which record is written; an
    // id in the body must not compete with it.
    for (const char *key : {"@context", "@id", "@type", "id"})
        record->remove(QLatin1String(key));
}

/// A number or a decimal text ("500.00"); 0 otherwise.
double amountOf(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    bool ok = false;
    const double number = value.toString().toDouble(&ok);
    return ok ? number : 0.0;
}

/// What the server computes itself on a written record: an invoice's VAT (20 %), stamp duty
/// (0.25 % of the total with VAT, cash only), total with tax, and its number when it is created.
void deriveServerFields(const QString &resource, qint64 id, QJsonObject *record, bool created)
{
    // Other resources are stored as sent. Only records written through create and itemRequest pass
    // here; seeded ones keep the amounts they were given.
    if (resource != QLatin1String("factures"))
        return;
    // Tax and totals are worked out from totalHt alone, and whatever the client sent for them is
    // overwritten. With totalHt 500 paid as "espece", tva is 100, timbre is 0.0025 * 600 = 1.5 and
    // totalTtc is 601.5; with another payment method timbre is 0 and totalTtc is 600.
    const double ht = amountOf(record->value(QStringLiteral("totalHt")));
    const double tva = ht * 0.2;
    const bool cash = record->value(QStringLiteral("methodePaiement")).toString() == QLatin1String("espece");
    const double timbre = cash ? 0.0025 * (ht + tva) : 0.0;
    record->insert(QStringLiteral("totalHt"), ApiStub::decimal(ht));
    record->insert(QStringLiteral("tva"), ApiStub::decimal(tva));
    record->insert(QStringLiteral("timbre"), ApiStub::decimal(timbre));
    record->insert(QStringLiteral("totalTtc"), ApiStub::decimal(ht + tva + timbre));
    // A new invoice gets its number from its id even if the client sent one: id 7 gives
    // "FAC-0007", and longer ids are not cut. An update keeps the number in the record, but a PUT
    // that leaves it out gets it built again from the id.
    if (created || !record->value(QStringLiteral("numeroFacture")).isString())
        record->insert(QStringLiteral("numeroFacture"), QStringLiteral("FAC-%1").arg(id, 4, 10, QLatin1Char('0')));
}

/// The fields a resource's "search" filter looks into (a text containing the words, any case).
QStringList searchFields(const QString &resource)
{
    if (resource == QLatin1String("voitures"))
        return {QStringLiteral("matricule"), QStringLiteral("marque"), QStringLiteral("modele")};
    if (resource == QLatin1String("factures"))
        return {QStringLiteral("numeroFacture"), QStringLiteral("nomClient"), QStringLiteral("cinClient"),
                QStringLiteral("vehiculeInfo")};
    if (resource == QLatin1String("voitures"))
        return {QStringLiteral("marque"), QStringLiteral("modele"), QStringLiteral("matricule")};
    // Dotted fields follow relations, embedded or given as paths.
    const QStringList rental{QStringLiteral("voiture.matricule"), QStringLiteral("voiture.marque"),
                             QStringLiteral("voiture.modele"), QStringLiteral("client.nom"), QStringLiteral("client.cin")};
    if (resource == QLatin1String("locations"))
        return rental;
    if (resource == QLatin1String("prolongations") || resource == QLatin1String("etat_des_lieux")
        || resource == QLatin1String("paiements")) {
        // These records reach the car and client through their rental, so
        // "location.voiture.matricule" makes valuesAt follow two relations.
        QStringList fields;
        for (const QString &field : rental)
            fields << QStringLiteral("location.") + field;
        return fields;
    }
    return {};
}

/// A user's password travels in the write body but is never stored in the record.
std::optional<QString> takePasswordField(const QString &resource, QJsonObject *body)
{
    // Other resources may have a property called "password" of their own; it stays in their body.
    if (resource != QLatin1String("users"))
        return std::nullopt;
    std::optional<QString> password;
    // Both keys leave the body even when their value is unusable. If both hold text,
    // "plainPassword" wins because it is read last; an empty text counts as no password, so an
    // edit form sent with a blank field leaves the old one in place.
    for (const char *key : {"password", "plainPassword"}) {
        const QJsonValue value = body->take(QLatin1String(key));
        if (value.isString() && !value.toString().isEmpty())
            password = value.toString();
    }
    return password;
}

// Separates text that is not JSON from valid JSON of another shape, such as "[1]", because
// bodyError words the two differently.
enum class BodyError { None, Syntax, NotObject };

// Sets the error on each path, so callers test it and not the returned object: an empty object is
// also what a valid "{}" gives. An empty body counts as a syntax error.
QJsonObject parseObject(const QByteArray &body, BodyError *error)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = BodyError::Syntax;
        return {};
    }
    if (!document.isObject()) {
        *error = BodyError::NotObject;
        return {};
    }
    *error = BodyError::None;
    return document.object();
}

StubResponse bodyError(BodyError error)
{
    return StubResponse::hydraError(400, error == BodyError::Syntax ? QStringLiteral("Syntax error")
                                                                    : QStringLiteral("The input data is misformatted."));
}

StubResponse unsupportedType(const QString &contentType, const QStringList &supported)
{
    QStringList quoted;
    for (const QString &type : supported)
        quoted << QLatin1Char('"') + type + QLatin1Char('"');
    return StubResponse::hydraError(415, QStringLiteral("The content-type \"%1\" is not supported. Supported MIME types are %2.")
                                             .arg(contentType, quoted.join(QStringLiteral(", "))));
}

/// Letters, digits, "-" and "_" only, so a stored name can never leave the uploads folder.
QString safeStem(const QString &fileName)
{
    // completeBaseName drops the folders and the last suffix only, so inner dots reach the loop
    // and turn into dashes. "Scan (1).pdf" goes from "Scan (1)" to "Scan--1-", then "Scan-1-",
    // then "Scan-1".
    QString stem = QFileInfo(fileName).completeBaseName();
    QString cleaned;
    for (const QChar c : stem) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('-');
        cleaned += plain ? c : QLatin1Char('-');
    }
    while (cleaned.contains(QLatin1String("--")))
        cleaned.replace(QLatin1String("--"), QLatin1String("-"));
    while (cleaned.startsWith(QLatin1Char('-')))
        cleaned.remove(0, 1);
    while (cleaned.endsWith(QLatin1Char('-')))
        cleaned.chop(1);
    cleaned.truncate(50);
    // A name made up wholly of replaced characters ends up empty; the fallback keeps the stored
    // name from starting with the dash that upload adds.
    return cleaned.isEmpty() ? QStringLiteral("file") : cleaned;
}

QString safeExtension(const QString &fileName)
{
    // A suffix with any character outside a-z and 0-9 is dropped whole, not repaired, and the file
    // is then stored without an extension.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const QChar c : suffix) {
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return {};
    }
    return suffix.left(10);
}

#ifdef __linux__
/// Calls `action(fd, peerPort)` for every connected socket of this process whose local port is `port`.
template<typename Action>
void forEachConnection(quint16 port, Action &&action)
{
    // Descriptors are gathered first and the folder is closed before any action runs, so the
    // listing's own descriptor is gone and the action cannot disturb the reading.
    std::vector<int> fds;
    if (DIR *dir = opendir("/proc/self/fd")) {
        while (const dirent *entry = readdir(dir)) {
            char *end = nullptr;
            const long fd = std::strtol(entry->d_name, &end, 10);
            // The "." and ".." entries give strtol no digits and are skipped here.
            if (end != entry->d_name && *end == '\0')
                fds.push_back(static_cast<int>(fd));
        }
        closedir(dir);
    }
    for (const int fd : fds) {
        sockaddr_in local{};
        socklen_t length = sizeof local;
        // getsockname fails on descriptors that are not sockets, which drops files and pipes.
        // Matching the local port selects the server's end: a client in the same process has this
        // port as its peer, not as its local port.
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) != 0 || local.sin_family != AF_INET
            || ntohs(local.sin_port) != port)
            continue;
        sockaddr_in peer{};
        length = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0)
            continue; // the listening socket
        // The peer port identifies a single client connection; dropConnection compares it with the
        // remote port httplib reports.
        action(fd, ntohs(peer.sin_port));
    }
}
#endif

} // namespace

ApiStub::ApiStub() = default;

ApiStub::~ApiStub()
{
    // The accept thread must be joined before the members go; destroying a std::thread that is
    // still joinable ends the program.
    stop();
}

// Binds first, then starts the accept thread, and returns true only once the server is running.
// Returns false if it already runs, if the port cannot be bound, or if the accept loop does not
// come up within five seconds. Port 0 lets the system pick a free port.
bool ApiStub::start(quint16 port)
{
    if (_server)
        return false;
    auto server = std::make_unique<httplib::Server>();
    // Idle keep-alive connections hold a worker each; room for several clients at once.
    server->new_task_queue = [] { return new httplib::ThreadPool(64); };
    // Guarantee scans of a few hundred MiB are sent as one upload.
    server->set_payload_max_length(256 * 1024 * 1024);
    server->set_tcp_nodelay(true); // headers and body go out in separate writes; no 40 ms stalls
    // A server that closes a kept-alive connection after a few requests races the client's next
    // request on it ("connection closed"); real servers allow many, so does the stub.
    server->set_keep_alive_max_count(100000);
    server->set_keep_alive_timeout(2);
    const auto handler = [this](const httplib::Request &req, httplib::Response &res) { handle(req, res); };
    server->Get(".*", handler);
    server->Post(".*", handler);
    server->Put(".*", handler);
    server->Patch(".*", handler);
    server->Delete(".*", handler);
    server->Options(".*", handler);
    // Runs once the headers are read and before httplib reads the body.
    server->set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &res) {
        return handleBeforeBody(req, res) ? httplib::Server::HandlerResponse::Handled
                                          : httplib::Server::HandlerResponse::Unhandled;
    });

    // Binding happens on the calling thread, so a port already taken is reported at once and the
    // chosen number is known before anyone asks for it.
    int bound = -1;
    if (port == 0)
        bound = server->bind_to_any_port("127.0.0.1");
    else if (server->bind_to_port("127.0.0.1", port))
        bound = port;
    if (bound <= 0)
        return false;

    {
        std::lock_guard lock(_stopMutex);
        // Clears what an earlier stop() left behind; otherwise, after a restart, each delayed
        // answer would be cut off immediately.
        _stopping = false;
    }
    _server = std::move(server);
    // The thread gets the raw pointer, which stays valid because the server object is reset only
    // after the thread has been joined.
    _thread = std::thread([server = _server.get()] { server->listen_after_bind(); });
    // stop() is a no-op until the accept loop runs, so do not hand out the port before that.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!_server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!_server->is_running()) { // the accept loop never came up: a port nobody answers is no stub
        _server->stop();
        _thread.join();
        _server.reset();
        return false;
    }
    _port = static_cast<quint16>(bound);
    return true;
}

// Wakes delayed answers, stops accepting, cuts open connections and only then joins, since the
// join waits for the workers to finish. Does nothing when not started. Stores, files and settings
// stay, so a later start() serves the same data.
void ApiStub::stop()
{
    if (!_server)
        return;
    {
        std::lock_guard lock(_stopMutex);
        _stopping = true;
    }
    // Handlers sleeping in waitUnlessStopping return at once; without this the join would last as
    // long as their delay.
    _stopCv.notify_all();
    _server->stop();
    // Workers idle on keep-alive connections would otherwise wait out their time-out.
    closeOpenConnections();
    if (_thread.joinable())
        _thread.join();
    _server.reset();
    // Cleared last, because the connections cut above are looked up by this port.
    _port = 0;
}

QUrl ApiStub::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

// Creates an empty store the first time a tenant is named. Takes no lock itself, so code that runs
// alongside requests has to hold _mutex or go through seed(), items() and item().
StubStore &ApiStub::store(const QString &tenant)
{
    return _stores[tenant];
}

// Goes straight to the store: no required-field check, no computed invoice fields and no write
// observers.
qint64 ApiStub::seed(const QString &tenant, const QString &resource, const QJsonObject &record)
{
    std::lock_guard lock(_mutex);
    return store(tenant).insert(resource, record);
}

// Puts the user in the "users" resource and hands the password to the store separately, so it is
// not part of the record that reads return. username and roles override the same keys in extra,
// while isActive is set only if extra lacks it.
qint64 ApiStub::addUser(const QString &tenant, const QString &username, const QString &password,
                        const QStringList &roles, const QJsonObject &extra)
{
    QJsonObject record = extra;
    record.insert(QStringLiteral("username"), username);
    record.insert(QStringLiteral("roles"), QJsonArray::fromStringList(roles));
    if (!record.contains(QStringLiteral("isActive")))
        record.insert(QStringLiteral("isActive"), true);
    // One lock covers both steps, so a login cannot find the user before the password is set.
    std::lock_guard lock(_mutex);
    StubStore &tenantStore = store(tenant);
    const qint64 id = tenantStore.insert(QStringLiteral("users"), record);
    tenantStore.setPassword(id, password);
    return id;
}

QList<QJsonObject> ApiStub::items(const QString &tenant, const QString &resource) const
{
    std::lock_guard lock(_mutex);
    // Uses find and not store(), which would add an empty store for an unknown tenant and could
    // not be called from a const method.
    const auto it = _stores.find(tenant);
    return it == _stores.end() ? QList<QJsonObject>{} : it->second.items(resource);
}

std::optional<QJsonObject> ApiStub::item(const QString &tenant, const QString &resource, qint64 id) const
{
    std::lock_guard lock(_mutex);
    const auto it = _stores.find(tenant);
    return it == _stores.end() ? std::nullopt : it->second.find(resource, id);
}

void ApiStub::putFile(const QString &name, const QByteArray &bytes)
{
    std::lock_guard lock(_mutex);
    _files.insert(name, bytes);
}

QStringList ApiStub::fileNames() const
{
    std::lock_guard lock(_mutex);
    return _files.keys();
}

// Empties the data, the files, the request log and the faults. Routes, filters, embedding,
// required fields, observers and the token lifetime are settings and stay as they are.
void ApiStub::clear()
{
    std::lock_guard lock(_mutex);
    _stores.clear();
    _files.clear();
    _requests.clear();
    _faults.clear();
}

// Reads "embed" and "required" as lists of properties by resource, then "tenants", each with
// "users" and "resources". It stops at the first bad entry and returns false, but what was added
// before that stays; call clear() before trying again. The lock is taken for each entry, not for
// the whole load.
bool ApiStub::loadData(const QJsonObject &data, QString *error)
{
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const QJsonObject embed = data.value(QStringLiteral("embed")).toObject();
    for (auto it = embed.begin(); it != embed.end(); ++it) {
        for (const QJsonValue &property : it.value().toArray())
            setEmbedded(it.key(), property.toString());
    }
    const QJsonObject required = data.value(QStringLiteral("required")).toObject();
    for (auto it = required.begin(); it != required.end(); ++it) {
        QStringList fields;
        for (const QJsonValue &field : it.value().toArray())
            fields << field.toString();
        setRequiredFields(it.key(), fields);
    }
    const QJsonObject tenants = data.value(QStringLiteral("tenants")).toObject();
    for (auto tenant = tenants.begin(); tenant != tenants.end(); ++tenant) {
        if (!tenant.value().isObject())
            return fail(QStringLiteral("tenant \"%1\" is not an object").arg(tenant.key()));
        const QJsonObject content = tenant.value().toObject();
        for (const QJsonValue &userValue : content.value(QStringLiteral("users")).toArray()) {
            // The known keys are taken out of the object, so what is left becomes the user's extra
            // properties and the password does not end up in the record.
            QJsonObject user = userValue.toObject();
            const QString username = user.take(QStringLiteral("username")).toString();
            const QString password = user.take(QStringLiteral("password")).toString();
            QStringList roles;
            for (const QJsonValue &role : user.take(QStringLiteral("roles")).toArray())
                roles << role.toString();
            if (username.isEmpty())
                return fail(QStringLiteral("a user of tenant \"%1\" has no username").arg(tenant.key()));
            addUser(tenant.key(), username, password, roles, user);
        }
        const QJsonObject resources = content.value(QStringLiteral("resources")).toObject();
        for (auto resource = resources.begin(); resource != resources.end(); ++resource) {
            for (const QJsonValue &record : resource.value().toArray()) {
                if (!record.isObject())
                    return fail(QStringLiteral("a record of \"%1\" is not an object").arg(resource.key()));
                seed(tenant.key(), resource.key(), record.toObject());
            }
        }
    }
    return true;
}

bool ApiStub::loadDataFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A document that failed to parse is not an object either, so one test covers both cases and
    // the parse error only decides the message.
    if (!document.isObject()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                  : QStringLiteral("the top level is not an object");
        return false;
    }
    return loadData(document.object(), error);
}

// Fixed notation with a set number of decimals, returned as text: decimal(601.5, 2) gives
// "601.50".
QString ApiStub::decimal(double amount, int decimals)
{
    return QString::number(amount, 'f', decimals);
}

void ApiStub::setEmbedded(const QString &resource, const QString &property, bool embedded)
{
    std::lock_guard lock(_mutex);
    if (embedded)
        _embedded[resource].insert(property);
    else
        _embedded[resource].remove(property);
}

void ApiStub::setRequiredFields(const QString &resource, const QStringList &fields)
{
    std::lock_guard lock(_mutex);
    _required.insert(resource, fields);
}

// Applies to logins from now on; tokens already handed out keep the expiry written in them.
void ApiStub::setTokenLifetime(qint64 seconds)
{
    std::lock_guard lock(_mutex);
    _tokenLifetime = seconds;
}

// Builds the same kind of token as a login but checks neither the user nor the password and does
// not touch the store. A lifetime of zero or less gives a token that checkToken reports as
// expired.
QString ApiStub::issueToken(const QString &tenant, const QString &username, const QStringList &roles,
                            qint64 lifetimeSeconds) const
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QJsonObject payload{
        {QStringLiteral("iat"), now},
        {QStringLiteral("exp"), now + lifetimeSeconds},
        {QStringLiteral("roles"), QJsonArray::fromStringList(roles)},
        {QStringLiteral("username"), username},
    };
    if (!tenant.isEmpty())
        payload.insert(QStringLiteral("codeSociete"), tenant);
    const QByteArray header = base64Url(QByteArrayLiteral("{\"typ\":\"JWT\",\"alg\":\"HS256\"}"));
    // The payload is encoded once and the same bytes are both signed and sent, so the signature
    // covers exactly what the client returns.
    const QByteArray signedPart = header + '.' + base64Url(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    return QString::fromLatin1(signedPart + '.' + signature(signedPart));
}

void ApiStub::setExtraFields(const QString &resource, ExtraFields extra)
{
    std::lock_guard lock(_mutex);
    _extraFields.insert(resource, std::move(extra));
}

// A query key registered here is taken out of the built-in handling: collection() calls the filter
// for each record and no longer reads the key as an equality filter, a search or an order.
// Registering the same key again replaces the filter.
void ApiStub::addCollectionFilter(const QString &resource, const QString &key, CollectionFilter filter)
{
    std::lock_guard lock(_mutex);
    _collectionFilters[resource].insert(key, std::move(filter));
}

// The pattern is anchored, so it has to match the whole path, without the query. The method is put
// in upper case because dispatch compares it that way; an empty one or "*" accepts all methods.
void ApiStub::addRoute(const QString &method, const QString &pathPattern, RouteHandler handler, bool requiresAuth)
{
    std::lock_guard lock(_mutex);
    _routes.append(Route{method.toUpper(), QRegularExpression(QRegularExpression::anchoredPattern(pathPattern)),
                         std::move(handler), requiresAuth});
}

QList<StubRequest> ApiStub::requests() const
{
    std::lock_guard lock(_mutex);
    return _requests;
}

StubRequest ApiStub::lastRequest() const
{
    std::lock_guard lock(_mutex);
    return _requests.isEmpty() ? StubRequest{} : _requests.constLast();
}

void ApiStub::clearRequests()
{
    std::lock_guard lock(_mutex);
    _requests.clear();
}

// Zero, or a negative count, means no limit. Lowering the limit trims at once: with 5 requests
// logged and a limit of 3, the oldest 2 go.
void ApiStub::setRequestLogLimit(int count)
{
    std::lock_guard lock(_mutex);
    _requestLogLimit = std::max(0, count);
    if (_requestLogLimit > 0 && _requests.size() > _requestLogLimit)
        _requests.remove(0, _requests.size() - _requestLogLimit);
}

void ApiStub::addFault(const StubFault &fault)
{
    // takeFault treats a count above zero as the uses left and a negative one as endless. Zero
    // means no use at all, so it must not enter the list, where it would act as endless.
    if (fault.times == 0)
        return;
    std::lock_guard lock(_mutex);
    _faults.append(fault);
}

void ApiStub::clearFaults()
{
    std::lock_guard lock(_mutex);
    _faults.clear();
}

// Serving ------------------------------------------------------------------------------------------

namespace {

/// The request as the log and the routes see it; the body only once httplib has read it.
StubRequest toStubRequest(const httplib::Request &req, bool withBody)
{
    StubRequest request;
    request.method = QString::fromStdString(req.method);
    request.path = QString::fromStdString(req.path);
    const auto queryStart = req.target.find('?');
    if (queryStart != std::string::npos)
        request.rawQuery = QString::fromStdString(req.target.substr(queryStart + 1));
    // Pairs are split before decoding, so an encoded "&" or "=" inside a value does not break it.
    // queryItems keeps repeated keys in the order sent, which the OR-ed filters and the sort order
    // depend on.
    for (const QString &pair : request.rawQuery.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        const QString key = decodeQueryPart(equals < 0 ? pair : pair.left(equals));
        const QString value = equals < 0 ? QString() : decodeQueryPart(pair.mid(equals + 1));
        request.queryItems.append({key, value});
        request.query.insert(key, value);
    }
    for (const auto &[name, value] : req.headers) {
        // httplib adds the connection's addresses as pseudo headers; they were not sent.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
            continue;
        // Names are stored in lower case, which is how the handlers look them up. A header sent
        // more than once is joined with ", ".
        const QString key = QString::fromStdString(name).toLower();
        const QString text = QString::fromStdString(value);
        request.headers.insert(key, request.headers.contains(key) ? request.headers.value(key) + QStringLiteral(", ") + text : text);
    }
    // Before the body has arrived there is nothing to copy. For a multipart request httplib puts
    // the content into parts, so the raw body is filled only for other types.
    if (!withBody) {
    } else if (req.is_multipart_form_data()) {
        for (const auto &[name, part] : req.files) {
            request.formParts.append(StubFormPart{QString::fromStdString(part.name), QString::fromStdString(part.filename),
                                                  QString::fromStdString(part.content_type),
                                                  QByteArray(part.content.data(), static_cast<qsizetype>(part.content.size()))});
        }
    } else {
        request.body = QByteArray(req.body.data(), static_cast<qsizetype>(req.body.size()));
    }
    // The tenant comes from this header alone and picks the store used for the rest of the
    // request.
    request.tenant = request.header(QStringLiteral("x-societe-code"));
    request.remotePort = req.remote_port;
    return request;
}

} // namespace

void ApiStub::logRequest(const StubRequest &request)
{
    std::lock_guard lock(_mutex);
    _requests.append(request);
    // Removing one entry is enough, because the log is trimmed when the limit changes and grows by
    // one here.
    if (_requestLogLimit > 0 && _requests.size() > _requestLogLimit)
        _requests.removeFirst();
}

// Deals only with faults that cut the connection while the client is still sending. Returning
// false lets httplib read the body and go on to handle; the request is logged here only when a
// fault is taken, so it is not logged twice.
bool ApiStub::handleBeforeBody(const httplib::Request &req, httplib::Response &res)
{
    const StubRequest request = toStubRequest(req, false);
    if (!takeFault(request, true))
        return false;
    logRequest(request);
    dropConnection(req.remote_port);
    // The client gets this status only where dropConnection does nothing, that is, outside Linux.
    res.status = 500;
    return true;
}

void ApiStub::handle(const httplib::Request &req, httplib::Response &res)
{
    StubRequest request = toStubRequest(req, true);
    // Logged before any fault or delay, so a test sees the request even if the client got no
    // answer.
    logRequest(request);

    StubResponse response;
    const std::optional<StubFault> fault = takeFault(request, false);
    using Kind = StubFault::Kind;
    if (fault && fault->kind == Kind::Drop) {
        dropConnection(req.remote_port);
        res.status = 500;
        return;
    }
    if (fault && fault->kind == Kind::Redirect) {
        res.status = fault->status;
        res.set_header("Location", fault->location.toStdString());
        res.set_content(std::string(), "text/plain"); // an explicit empty length, as servers send with a redirect
        return;
    }
    // Only a Delay fault waits here. When the wait runs its full time the request goes on to
    // dispatch as usual; when stop() cuts it short, the request is dropped without touching the
    // store.
    if (fault && fault->kind == Kind::Delay && !waitUnlessStopping(fault->delayMs)) {
        dropConnection(req.remote_port);
        res.status = 503;
        return;
    }
    // These are the cases in which the request is really carried out. The other faults answer in
    // its place, so the store stays unchanged.
    if (!fault || fault->kind == Kind::Delay || fault->kind == Kind::StoredThenDropped
        || fault->kind == Kind::StoredThenLate) {
        response = dispatch(request);
        // A lost answer: the store keeps the change and the client never hears of it.
        if (fault
            && (fault->kind == Kind::StoredThenDropped
                || (fault->kind == Kind::StoredThenLate && !waitUnlessStopping(fault->delayMs)))) {
            dropConnection(req.remote_port);
            res.status = 500;
            return;
        }
    } else if (fault->kind == StubFault::Kind::Status) {
        response.status = fault->status;
        response.body = fault->body;
        response.contentType = fault->contentType;
    } else if (fault->kind == StubFault::Kind::MalformedJson) {
        response.status = 200;
        response.body = QByteArrayLiteral("{not json");
    } else {
        response = StubResponse::json(200, fault->json);
    }

    res.status = response.status;
    // An empty body still gets an explicit content, and so a length, except for 204 and 304, which
    // must not carry one.
    if (!response.body.isEmpty() || (response.status != 204 && response.status != 304))
        res.set_content(response.body.toStdString(), response.contentType.toStdString());
}

// Goes through the faults in the order they were added and uses up the first one that fits.
// beforeBody splits them between the two callers, so a fault is tried at just one stage of a
// request.
std::optional<StubFault> ApiStub::takeFault(const StubRequest &request, bool beforeBody)
{
    std::lock_guard lock(_mutex);
    for (qsizetype i = 0; i < _faults.size(); ++i) {
        StubFault &fault = _faults[i];
        if ((fault.kind == StubFault::Kind::DropBeforeBody) != beforeBody)
            continue;
        if (!fault.method.isEmpty() && fault.method != QLatin1String("*")
            && fault.method.compare(request.method, Qt::CaseInsensitive) != 0)
            continue;
        // The pattern must match the whole path; the query is not part of it.
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(fault.pathPattern));
        if (!pattern.match(request.path).hasMatch())
            continue;
        // An upload name narrows a fault to requests with a "file" part whose name matches in
        // full, so one upload among several can be made to fail. Without body there are no parts,
        // and such a fault does not match.
        const QRegularExpression uploadName(QRegularExpression::anchoredPattern(fault.uploadName));
        if (!fault.uploadName.isEmpty()
            && std::none_of(request.formParts.begin(), request.formParts.end(), [&uploadName](const StubFormPart &part) {
                   return part.name == QLatin1String("file") && uploadName.match(part.fileName).hasMatch();
               }))
            continue;
        // Copied before counting down, because removeAt invalidates the reference. A negative
        // count is not touched and the fault stays.
        const StubFault taken = fault;
        if (fault.times > 0 && --fault.times == 0)
            _faults.removeAt(i);
        return taken;
    }
    return std::nullopt;
}

// Returns true when the full delay has passed and false as soon as stop() is called, or at once if
// stopping has already begun. The flag is tested under _stopMutex, so a stop that comes just
// before the wait is not missed.
bool ApiStub::waitUnlessStopping(int delayMs)
{
    std::unique_lock lock(_stopMutex);
    return !_stopCv.wait_for(lock, std::chrono::milliseconds(delayMs), [this] { return _stopping; });
}

void ApiStub::dropConnection([[maybe_unused]] int remotePort) const
{
#ifdef __linux__
    // Shutting the socket down (not closing it) leaves the descriptor to httplib, which closes it
    // once its write fails; the client sees the connection end without a status line.
    forEachConnection(port(), [remotePort](int fd, quint16 peerPort) {
        if (peerPort == remotePort)
            shutdown(fd, SHUT_RDWR);
    });
#endif
}

// Counts the server's ends of connected sockets, idle keep-alive ones included. Outside Linux the
// result is 0.
int ApiStub::openConnectionCount() const
{
    int count = 0;
#ifdef __linux__
    forEachConnection(port(), [&count](int, quint16) { ++count; });
#endif
    return count;
}

void ApiStub::closeOpenConnections() const
{
#ifdef __linux__
    // Shutting down both directions makes a worker blocked in a read return, while the descriptor
    // stays with httplib to close.
    forEachConnection(port(), [](int fd, quint16) { shutdown(fd, SHUT_RDWR); });
#endif
}

// The order of the tests is part of the behaviour: added routes come before the built-in paths and
// can replace them, and login and stored files come before the token check because they need no
// token.
StubResponse ApiStub::dispatch(StubRequest &request)
{
    const QString &path = request.path;
    const QString method = request.method.toUpper();
    {
        // Held while the route's handler runs, so the handler can use the store it is given
        // without locking, but a slow handler holds up other requests that need the lock. The
        // first matching route ends the search, even when its token check refuses.
        std::lock_guard lock(_mutex);
        for (const Route &route : std::as_const(_routes)) {
            if (!route.method.isEmpty() && route.method != QLatin1String("*") && route.method != method)
                continue;
            const QRegularExpressionMatch match = route.pattern.match(path);
            if (!match.hasMatch())
                continue;
            if (route.requiresAuth) {
                if (auto refused = checkToken(request))
                    return *refused;
            }
            // Entry 0 is the whole path and the groups of the pattern follow from 1.
            request.pathCaptures = match.capturedTexts();
            return route.handler(request, store(request.tenant));
        }
    }

    const auto methodNotAllowed = [] { return StubResponse::hydraError(405, QStringLiteral("Method Not Allowed")); };
    if (path == QLatin1String("/api/login_check"))
        return method == QLatin1String("POST") ? login(request) : methodNotAllowed();
    // "/uploads/" is 9 characters long, so mid(9) leaves the bare name under which upload stored
    // the file.
    if (path.startsWith(QLatin1String("/uploads/")))
        return method == QLatin1String("GET") ? serveFile(path.mid(9)) : methodNotAllowed();
    if (path != QLatin1String("/api") && !path.startsWith(QLatin1String("/api/")))
        return StubResponse::hydraError(404, QStringLiteral("Not Found"));

    // The firewall guards all of /api before routing, unknown paths included.
    if (auto refused = checkToken(request))
        return *refused;
    // Has to come before the collection pattern, which would take "upload" for the name of a
    // resource.
    if (path == QLatin1String("/api/upload"))
        return method == QLatin1String("POST") ? upload(request) : methodNotAllowed();

    static const QRegularExpression collectionPath(QStringLiteral("^/api/([A-Za-z_]+)$"));
    // The second part may be any text without a slash; itemRequest turns down what is not a
    // positive number, so such a path gets 404 there.
    static const QRegularExpression itemPath(QStringLiteral("^/api/([A-Za-z_]+)/([^/]+)$"));
    if (const QRegularExpressionMatch match = collectionPath.match(path); match.hasMatch()) {
        if (method == QLatin1String("GET"))
            return collection(request, match.captured(1));
        if (method == QLatin1String("POST"))
            return create(request, match.captured(1));
        return methodNotAllowed();
    }
    if (const QRegularExpressionMatch match = itemPath.match(path); match.hasMatch())
        return itemRequest(request, match.captured(1), match.captured(2));
    return StubResponse::hydraError(404, QStringLiteral("Not Found"));
}

// Returns the refusal, or nothing when the token is good. The signature is checked before the
// payload is read, and the expiry last, so a forged token is called invalid even if it has also
// expired.
std::optional<StubResponse> ApiStub::checkToken(const StubRequest &request) const
{
    const QString authorization = request.header(QStringLiteral("authorization")).trimmed();
    if (!authorization.startsWith(QLatin1String("Bearer "), Qt::CaseInsensitive)
        || authorization.mid(7).trimmed().isEmpty())
        return StubResponse::authError(401, QStringLiteral("JWT Token not found"));
    const QByteArray token = authorization.mid(7).trimmed().toLatin1();
    const QList<QByteArray> parts = token.split('.');
    const auto invalid = [] { return StubResponse::authError(401, QStringLiteral("Invalid JWT Token")); };
    // Recomputed over the parts as received; a change to one character of the header or payload
    // makes the comparison fail.
    if (parts.size() != 3 || signature(parts.at(0) + '.' + parts.at(1)) != parts.at(2))
        return invalid();
    const QJsonDocument payload = QJsonDocument::fromJson(QByteArray::fromBase64(parts.at(1), QByteArray::Base64UrlEncoding));
    const QJsonValue expiry = payload.object().value(QStringLiteral("exp"));
    if (!payload.isObject() || !expiry.isDouble())
        return invalid();
    // The second of expiry already counts as expired, so a token issued with a lifetime of 0 is
    // refused at once.
    if (expiry.toInteger() <= QDateTime::currentSecsSinceEpoch())
        return StubResponse::authError(401, QStringLiteral("Expired JWT Token"));
    return std::nullopt;
}

void ApiStub::addWriteObserver(WriteObserver observer)
{
    std::lock_guard lock(_mutex);
    _writeObservers.append(std::move(observer));
}

// Takes no lock: login, create and itemRequest hold _mutex when they call it. Observers run in the
// order they were added, on the request's thread, and get the store itself, so they may change it
// before the answer is built.
void ApiStub::notifyWrite(const StubRequest &request, StubStore &store, const Write &write) const
{
    for (const WriteObserver &observer : _writeObservers)
        observer(request, store, write);
}

// A body that is not an object, or a username or password that is missing or not text, gives 400;
// a pair the store does not accept gives 401.
StubResponse ApiStub::login(const StubRequest &request)
{
    BodyError error = BodyError::None;
    const QJsonObject body = parseObject(request.body, &error);
    if (error != BodyError::None)
        return StubResponse::hydraError(400, QStringLiteral("Invalid JSON."));
    for (const char *key : {"username", "password"}) {
        if (!body.value(QLatin1String(key)).isString())
            return StubResponse::hydraError(400, QStringLiteral("The key \"%1\" must be a string.").arg(QLatin1String(key)));
    }
    std::lock_guard lock(_mutex);
    const auto user = store(request.tenant).authenticate(body.value(QStringLiteral("username")).toString(),
                                                         body.value(QStringLiteral("password")).toString());
    if (!user)
        return StubResponse::authError(401, QStringLiteral("Invalid credentials."));
    // A login is reported like a write, with no earlier state and the user's record as the new
    // one.
    notifyWrite(request, store(request.tenant),
                {QStringLiteral("LOGIN"), QStringLiteral("users"), user->value(QStringLiteral("id")).toInteger(), std::nullopt, *user});
    QStringList roles;
    for (const QJsonValue &role : user->value(QStringLiteral("roles")).toArray())
        roles << role.toString();
    StubResponse response = StubResponse::json(
        200, QJsonObject{{QStringLiteral("token"),
                          issueToken(request.tenant, user->value(QStringLiteral("username")).toString(), roles, _tokenLifetime)}});
    response.contentType = kJson;
    return response;
}

StubResponse ApiStub::upload(const StubRequest &request)
{
    const auto part = std::find_if(request.formParts.begin(), request.formParts.end(),
                                   [](const StubFormPart &p) { return p.name == QLatin1String("file"); });
    // Only a part named "file" counts, whatever else the form holds.
    if (part == request.formParts.end())
        return StubResponse::hydraError(400, QStringLiteral("No file uploaded"));
    const QString stem = safeStem(part->fileName);
    const QString extension = safeExtension(part->fileName);
    std::lock_guard lock(_mutex);
    QString name;
    do {
        // The random part keeps two uploads of the same file name apart, and the loop draws again
        // if the name is still taken. The lock is held from the test to the insert, so no other
        // upload can take the name in between.
        name = stem + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(13);
        if (!extension.isEmpty())
            name += QLatin1Char('.') + extension;
    } while (_files.contains(name));
    _files.insert(name, part->content);
    StubResponse response = StubResponse::json(201, QJsonObject{{QStringLiteral("url"), QStringLiteral("/uploads/") + name}});
    response.contentType = kJson;
    return response;
}

StubResponse ApiStub::serveFile(const QString &name) const
{
    std::lock_guard lock(_mutex);
    const auto it = _files.constFind(name);
    if (it == _files.constEnd())
        return StubResponse{404, QByteArrayLiteral("<html><body><h1>404 Not Found</h1></body></html>"), "text/html"};
    // The type comes from the extension alone and the bytes are not looked at; an unknown
    // extension gives application/octet-stream.
    const QString type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name();
    return StubResponse{200, *it, type.toLatin1()};
}

// Checks the paging values, sorts the query into filters, search and order, then filters, sorts
// and cuts the page in that order. The total is therefore the number of records that match, not
// the number on the page.
StubResponse ApiStub::collection(const StubRequest &request, const QString &resource)
{
    const QString pagination = request.queryValue(QStringLiteral("pagination")).toLower();
    // Pages are on unless the client sends "false" or "0"; with them off the whole result is
    // returned, but bad page values are still refused.
    const bool paginate = pagination != QLatin1String("false") && pagination != QLatin1String("0");
    qint64 page = 1;
    // Offences come in pages of the server's own size, smaller than the usual 30.
    qint64 perPage = resource == QLatin1String("infractions") ? 20 : 30;
    if (request.hasQuery(QStringLiteral("page"))) {
        bool ok = false;
        page = request.queryValue(QStringLiteral("page")).toLongLong(&ok);
        if (!ok || page < 1)
            return StubResponse::hydraError(400, QStringLiteral("Page should not be less than 1"));
    }
    if (request.hasQuery(QStringLiteral("itemsPerPage"))) {
        bool ok = false;
        perPage = request.queryValue(QStringLiteral("itemsPerPage")).toLongLong(&ok);
        if (!ok || perPage < 0)
            return StubResponse::hydraError(400, QStringLiteral("Item per page parameter should not be less than 0"));
    }

    // Equality filters, values of one key OR-ed; range and existence filters ("x[after]") are not known here.
    static const QRegularExpression orderKey(QStringLiteral("^order\\[(.+)\\]$"));
    // Each filter is a split property path with its accepted values. A record has to satisfy all
    // filters, with one matching value being enough for each.
    QList<QPair<QStringList, QStringList>> filters;
    QList<QPair<QStringList, bool>> ordering;
    QString search;
    QList<CollectionFilter> ownFilters;
    QSet<QString> ownKeys;
    {
        std::lock_guard lock(_mutex);
        const QHash<QString, CollectionFilter> known = _collectionFilters.value(resource);
        for (const auto &[key, value] : request.queryItems) {
            // A key sent several times adds its filter once; the filter gets the whole request and
            // can read the other values itself.
            if (known.contains(key) && !ownKeys.contains(key))
                ownFilters.append(known.value(key));
            if (known.contains(key))
                ownKeys.insert(key);
        }
    }
    for (const auto &[key, value] : request.queryItems) {
        if (key == QLatin1String("page") || key == QLatin1String("itemsPerPage") || key == QLatin1String("pagination"))
            continue;
        if (ownKeys.contains(key))
            continue;
        // Only resources with search fields treat "search" specially; for the rest it falls
        // through and becomes an equality filter on a property of that name.
        if (key == QLatin1String("search") && !searchFields(resource).isEmpty()) {
            search = value.trimmed();
            continue;
        }
        if (const QRegularExpressionMatch match = orderKey.match(key); match.hasMatch()) {
            // "order[client.nom]=desc" becomes the path client, nom with descending set; any value
            // other than "desc" sorts upwards.
            ordering.append({match.captured(1).split(QLatin1Char('.')), value.toLower() == QLatin1String("desc")});
            continue;
        }
        QString field = key;
        // "etat[]=a&etat[]=b" and "etat=a&etat=b" end up as the same filter with two accepted
        // values.
        if (field.endsWith(QLatin1String("[]")))
            field.chop(2);
        if (field.contains(QLatin1Char('[')))
            continue;
        const QStringList parts = field.split(QLatin1Char('.'));
        const auto existing = std::find_if(filters.begin(), filters.end(), [&](const auto &f) { return f.first == parts; });
        if (existing != filters.end())
            existing->second << value;
        else
            filters.append({parts, QStringList{value}});
    }

    // Held until the answer is built, so members and total describe one state of the store.
    std::lock_guard lock(_mutex);
    const StubStore &tenantStore = store(request.tenant);
    QList<QJsonObject> records = tenantStore.items(resource);
    // Returns true for the records to drop. Own filters, search and equality filters must all
    // pass.
    records.removeIf([&](const QJsonObject &record) {
        for (const CollectionFilter &filter : ownFilters) {
            if (!filter(record, request, tenantStore))
                return true;
        }
        if (!search.isEmpty()) {
            const QStringList fields = searchFields(resource);
            // The text must occur in full in one of the fields; its words are not looked for
            // separately.
            if (std::none_of(fields.begin(), fields.end(), [&](const QString &field) {
                    const QList<QJsonValue> values = valuesAt(tenantStore, record, field.split(QLatin1Char('.')), 0);
                    return std::any_of(values.begin(), values.end(), [&](const QJsonValue &value) {
                        return valueText(value).contains(search, Qt::CaseInsensitive);
                    });
                }))
                return true;
        }
        for (const auto &filter : filters) {
            // Named, not a structured binding: clang 14 cannot capture a binding in a lambda.
            const auto &wanted = filter.second;
            const QList<QJsonValue> values = valuesAt(tenantStore, record, filter.first, 0);
            const bool matched = std::any_of(values.begin(), values.end(), [&](const QJsonValue &value) {
                return std::any_of(wanted.begin(), wanted.end(), [&](const QString &w) { return filterMatches(value, w); });
            });
            // A property the record does not have yields no values, so it matches nothing and the
            // record is dropped.
            if (!matched)
                return true;
        }
        return false;
    });
    if (!ordering.isEmpty()) {
        const auto firstValue = [&](const QJsonObject &record, const QStringList &parts) {
            const QList<QJsonValue> values = valuesAt(tenantStore, record, parts, 0);
            // A path leading to several values sorts by the first one, and a missing value becomes
            // undefined, which compareValues puts first.
            return values.isEmpty() ? QJsonValue(QJsonValue::Undefined) : values.constFirst();
        };
        // The first key that differs decides. Records equal on each key keep the order the store
        // gave them, so pages do not shuffle between requests.
        std::stable_sort(records.begin(), records.end(), [&](const QJsonObject &a, const QJsonObject &b) {
            for (const auto &[parts, descending] : ordering) {
                const int order = compareValues(firstValue(a, parts), firstValue(b, parts));
                if (order != 0)
                    return descending ? order > 0 : order < 0;
            }
            return false;
        });
    }

    const qint64 total = records.size();
    QJsonArray members;
    // With 45 records and 30 a page, page 2 runs from 30 to 45. Page 3 would start at 60 while
    // last is still 45, so the loop does not run and the member list is empty, not an error.
    const qint64 first = paginate ? (page - 1) * perPage : 0;
    const qint64 last = paginate ? std::min(total, first + perPage) : total;
    for (qint64 i = first; i < last; ++i)
        members.append(present(tenantStore, resource, records.at(i), 0));

    const QString collectionIri = QStringLiteral("/api/") + resource;
    QJsonObject body{
        {QStringLiteral("@context"), QStringLiteral("/api/contexts/") + typeName(resource)},
        {QStringLiteral("@id"), collectionIri},
        {QStringLiteral("@type"), QStringLiteral("hydra:Collection")},
        {QStringLiteral("hydra:member"), members},
        {QStringLiteral("hydra:totalItems"), total},
    };
    // A single full answer has no view. The test on perPage also protects the division below,
    // since a page size of 0 is accepted.
    if (paginate && perPage > 0 && (total > perPage || page > 1)) {
        // Rounds up: 45 records at 30 a page give (45 + 29) / 30 = 2 pages. An empty result still
        // has one page.
        const qint64 lastPage = std::max<qint64>(1, (total + perPage - 1) / perPage);
        const auto pageIri = [&](qint64 n) { return collectionIri + QStringLiteral("?page=%1").arg(n); };
        QJsonObject view{{QStringLiteral("@id"), pageIri(page)},
                         {QStringLiteral("@type"), QStringLiteral("hydra:PartialCollectionView")},
                         {QStringLiteral("hydra:first"), pageIri(1)},
                         {QStringLiteral("hydra:last"), pageIri(lastPage)}};
        if (page > 1)
            view.insert(QStringLiteral("hydra:previous"), pageIri(page - 1));
        if (page < lastPage)
            view.insert(QStringLiteral("hydra:next"), pageIri(page + 1));
        body.insert(QStringLiteral("hydra:view"), view);
    }
    return StubResponse::json(200, body);
}

// Type, syntax and required fields are checked before anything is stored, so a refused request
// leaves the store as it was.
StubResponse ApiStub::create(const StubRequest &request, const QString &resource)
{
    const QString type = mediaType(request.header(QStringLiteral("content-type")));
    if (type != QLatin1String("application/json") && type != QLatin1String("application/ld+json"))
        return unsupportedType(type, {QStringLiteral("application/ld+json"), QStringLiteral("application/json")});
    BodyError error = BodyError::None;
    QJsonObject record = parseObject(request.body, &error);
    if (error != BodyError::None)
        return bodyError(error);
    stripServerKeys(&record);
    const std::optional<QString> password = takePasswordField(resource, &record);
    if (auto refused = validate(resource, record))
        return *refused;

    std::lock_guard lock(_mutex);
    StubStore &tenantStore = store(request.tenant);
    const qint64 id = tenantStore.insert(resource, record);
    if (password)
        tenantStore.setPassword(id, *password);
    // The invoice number needs the id, which exists only after the insert; the record is therefore
    // read back, completed and replaced. All of it happens under one lock, so no other request
    // sees the unfinished record.
    QJsonObject stored = *tenantStore.find(resource, id);
    deriveServerFields(resource, id, &stored, true);
    tenantStore.replace(resource, id, stored);
    notifyWrite(request, tenantStore, {QStringLiteral("INSERT"), resource, id, std::nullopt, stored});
    // Read again from the store and not taken from the local copy, as an observer may have changed
    // the record.
    QJsonObject answer = present(tenantStore, resource, *tenantStore.find(resource, id), 0);
    answer.insert(QStringLiteral("@context"), QStringLiteral("/api/contexts/") + typeName(resource));
    return StubResponse::json(201, answer);
}

// The method is judged first, then the id, then whether the record exists, and only then the body.
// A PUT to an unknown id thus gives 404 whatever its content type.
StubResponse ApiStub::itemRequest(const StubRequest &request, const QString &resource, const QString &idText)
{
    const QString method = request.method.toUpper();
    bool isNumber = false;
    const qint64 id = idText.toLongLong(&isNumber);
    const StubResponse notFound = StubResponse::hydraError(404, QStringLiteral("Not Found"));
    const bool known = method == QLatin1String("GET") || method == QLatin1String("PUT")
        || method == QLatin1String("PATCH") || method == QLatin1String("DELETE");
    if (!known)
        return StubResponse::hydraError(405, QStringLiteral("Method Not Allowed"));
    if (!isNumber || id <= 0)
        return notFound;

    std::lock_guard lock(_mutex);
    StubStore &tenantStore = store(request.tenant);
    // A copy of the record as it was; it is the base for a PATCH and the earlier state passed to
    // observers, also after the record has been removed.
    const std::optional<QJsonObject> existing = tenantStore.find(resource, id);
    if (!existing)
        return notFound;
    if (method == QLatin1String("DELETE")) {
        tenantStore.remove(resource, id);
        notifyWrite(request, tenantStore, {QStringLiteral("DELETE"), resource, id, existing, std::nullopt});
        return StubResponse{204, {}, {}};
    }
    if (method != QLatin1String("GET")) {
        const QString type = mediaType(request.header(QStringLiteral("content-type")));
        if (method == QLatin1String("PATCH") && type != kMergePatch)
            return unsupportedType(type, {kMergePatch});
        if (method == QLatin1String("PUT") && type != QLatin1String("application/json") && type != QLatin1String("application/ld+json"))
            return unsupportedType(type, {QStringLiteral("application/ld+json"), QStringLiteral("application/json")});
        BodyError error = BodyError::None;
        QJsonObject body = parseObject(request.body, &error);
        if (error != BodyError::None)
            return bodyError(error);
        stripServerKeys(&body);
        const std::optional<QString> password = takePasswordField(resource, &body);
        // A PUT uses the body alone, so fields it leaves out are not carried over here, while a
        // PATCH is merged into the existing record. Required fields are checked on the result, so
        // a PATCH may send just the field it changes.
        QJsonObject record = method == QLatin1String("PUT") ? body : mergePatch(*existing, body).toObject();
        if (auto refused = validate(resource, record))
            return *refused;
        // Runs after the merge, so a PATCH that changes only totalHt or the payment method still
        // updates the tax and totals.
        deriveServerFields(resource, id, &record, false);
        tenantStore.replace(resource, id, record);
        if (password)
            tenantStore.setPassword(id, *password);
        notifyWrite(request, tenantStore, {QStringLiteral("UPDATE"), resource, id, existing, record});
    }
    // Shared by GET, PUT and PATCH; after a write it shows the record as the store now holds it,
    // observers' changes included.
    QJsonObject answer = present(tenantStore, resource, *tenantStore.find(resource, id), 0);
    answer.insert(QStringLiteral("@context"), QStringLiteral("/api/contexts/") + typeName(resource));
    return StubResponse::json(200, answer);
}

std::optional<StubResponse> ApiStub::validate(const QString &resource, const QJsonObject &record) const
{
    // itemRequest already holds this mutex when it calls here, while create does not, so the same
    // thread must be able to lock it twice.
    std::lock_guard lock(_mutex);
    QStringList descriptions;
    QJsonArray violations;
    for (const QString &field : _required.value(resource)) {
        const QJsonValue value = record.value(field);
        // Missing, null and text of spaces only are blank. Zero, false and an empty list are
        // values and pass.
        const bool blank = value.isUndefined() || value.isNull() || (value.isString() && value.toString().trimmed().isEmpty());
        if (!blank)
            continue;
        descriptions << field + QStringLiteral(": ") + kBlank;
        // Every blank field is reported in one answer, in the order the required fields were set,
        // both as an entry here and as a line of the description.
        violations.append(QJsonObject{{QStringLiteral("propertyPath"), field}, {QStringLiteral("message"), kBlank}});
    }
    if (violations.isEmpty())
        return std::nullopt;
    return StubResponse::json(422, QJsonObject{
                                       {QStringLiteral("@context"), QStringLiteral("/api/contexts/ConstraintViolationList")},
                                       {QStringLiteral("@type"), QStringLiteral("ConstraintViolationList")},
                                       {QStringLiteral("hydra:title"), QStringLiteral("An error occurred")},
                                       {QStringLiteral("hydra:description"), descriptions.join(QLatin1Char('\n'))},
                                       {QStringLiteral("violations"), violations},
                                   });
}

// Turns a stored record into what a client reads. It calls presentValue for the properties, which
// calls back here for embedded records with a greater depth. Takes no lock; the handlers above
// hold _mutex.
QJsonObject ApiStub::present(const StubStore &tenantStore, const QString &resource, const QJsonObject &record, int depth) const
{
    QJsonObject out;
    out.insert(QStringLiteral("@id"), itemIri(resource, record.value(QStringLiteral("id")).toInteger()));
    out.insert(QStringLiteral("@type"), typeName(resource));
    for (auto it = record.begin(); it != record.end(); ++it) {
        // A null property is left out of the answer, so clients have to treat a missing key as no
        // value.
        if (it.value().isNull())
            continue;
        out.insert(it.key(), presentValue(tenantStore, resource, it.key(), it.value(), depth));
    }
    // Runs last, on the stored record and the finished output, so it can replace properties as
    // well as add them. It runs for embedded records of this resource too.
    if (const auto extra = _extraFields.constFind(resource); extra != _extraFields.constEnd())
        (*extra)(tenantStore, record, &out);
    return out;
}

QJsonValue ApiStub::presentValue(const StubStore &tenantStore, const QString &resource, const QString &property,
                                 const QJsonValue &value, int depth) const
{
    // Embedding stops a few levels down so that relations pointing at each other cannot loop.
    if (depth >= 3 || !_embedded.value(resource).contains(property))
        return value;
    const auto embed = [&](const QJsonValue &element) -> QJsonValue {
        QString target;
        qint64 id = 0;
        // Values that are not item paths, such as an object stored inline, pass through unchanged.
        if (!element.isString() || !StubStore::parseIri(element.toString(), &target, &id))
            return element;
        const std::optional<QJsonObject> record = tenantStore.find(target, id);
        // A path whose record is not in the store stays a path. With two records embedding each
        // other, A at depth 0 holds B at 1, A at 2 and B at 3, and the last B shows A as a path
        // only.
        return record ? QJsonValue(present(tenantStore, target, *record, depth + 1)) : element;
    };
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &element : value.toArray())
            array.append(embed(element));
        return array;
    }
    return embed(value);
}
