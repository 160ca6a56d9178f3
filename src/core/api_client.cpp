#include "core/api_client.h"

#include "core/secure_store.h"
#include "core/settings_service.h"
#include "core/utils/url_origin.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>

#include <algorithm>
#include <coroutine>
#include <cstring>

namespace {

/// Resumes the awaiting coroutine directly from `finished`, so that an abort in the client's
/// destructor reaches it while the reply still exists.
struct ReplyFinished
{
    QNetworkReply *reply;

    [[nodiscard]] bool await_ready() const noexcept { return reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QObject::connect(reply, &QNetworkReply::finished, reply, [handle] { handle.resume(); },
                         Qt::SingleShotConnection);
    }
    void await_resume() const noexcept {}
};

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

QByteArray encodeJson(const QJsonValue &body)
{
    if (body.isObject())
        return QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    if (body.isArray())
        return QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    if (body.isUndefined() || body.isNull())
        return {};
    // A bare scalar: written through a one-element array.
    const QByteArray wrapped = QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QString describe(const QByteArray &verb, const QUrl &url)
{
    return QString::fromLatin1(verb) + QLatin1Char(' ')
           + url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

ApiException::Kind transportKind(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // what the transfer time-out gives; our own aborts are told apart
        return ApiException::Kind::Timeout;
    case QNetworkReply::ConnectionRefusedError:
        return ApiException::Kind::Refused;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError: // the connection closed before the answer; a write is not sent again
    case QNetworkReply::UnknownNetworkError: // what Qt reports for a connection closed while a body is sent
        return ApiException::Kind::Closed;
    case QNetworkReply::HostNotFoundError:
        return ApiException::Kind::HostNotFound;
    default:
        return ApiException::Kind::Network;
    }
}

/// A write's body that Qt reads once and can never rewind. When a connection closes before any
/// answer, Qt's HTTP layer rewinds the body to send the request again on a new connection; with
/// this device the rewind fails and the request ends with ContentReSendError instead of reaching
/// the server a second time. Without its length announced, Qt would copy it into a rewindable buffer.
/// An upload's file is read from its device as Qt sends, between the bytes before and after it.
class OneShotBody : public QIODevice
{
public:
    explicit OneShotBody(QByteArray head, std::shared_ptr<QIODevice> file = {}, qint64 fileSize = 0, QByteArray tail = {})
        : _head(std::move(head)), _file(std::move(file)), _fileSize(_file ? fileSize : 0), _tail(std::move(tail))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    [[nodiscard]] bool isSequential() const override { return true; }
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }
    [[nodiscard]] qint64 size() const override { return _head.size() + _fileSize + _tail.size(); }
    [[nodiscard]] qint64 bytesAvailable() const override { return size() - _sent; }
    [[nodiscard]] bool atEnd() const override { return _sent >= size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        qint64 done = 0;
        while (done < maxSize && _sent < size()) {
            const qint64 fileEnd = _head.size() + _fileSize;
            qint64 count = 0;
            if (_sent < _head.size()) {
                count = std::min(maxSize - done, _head.size() - _sent);
                std::memcpy(data + done, _head.constData() + _sent, static_cast<size_t>(count));
            } else if (_sent < fileEnd) {
                count = _file->read(data + done, std::min(maxSize - done, fileEnd - _sent));
                if (count <= 0) // the file shrank or cannot be read: the announced length cannot be met
                    return done > 0 ? done : -1;
            } else {
                count = std::min(maxSize - done, size() - _sent);
                std::memcpy(data + done, _tail.constData() + (_sent - fileEnd), static_cast<size_t>(count));
            }
            done += count;
            _sent += count;
        }
        return done > 0 || maxSize == 0 ? done : -1;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray _head;
    std::shared_ptr<QIODevice> _file;
    qint64 _fileSize = 0;
    QByteArray _tail;
    qint64 _sent = 0;
};

QString escapeQuoted(QString text)
{
    // A file name goes into a quoted header parameter: no quotes, backslashes or line breaks.
    text.replace(QLatin1Char('\\'), QLatin1Char('_'));
    text.replace(QLatin1Char('"'), QLatin1Char('_'));
    text.replace(QLatin1Char('\r'), QLatin1Char('_'));
    text.replace(QLatin1Char('\n'), QLatin1Char('_'));
    return text;
}

} // namespace

// ApiResponse -------------------------------------------------------------------------------------

ApiResponse::ApiResponse(int status, QByteArray raw, QList<QPair<QByteArray, QByteArray>> headers)
    : _status(status), _raw(std::move(raw)), _headers(std::move(headers))
{
    if (_raw.trimmed().isEmpty())
        return;
    if (!isJsonMediaType(mediaType())) {
        _data = QString::fromUtf8(_raw);
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(_raw, &error);
    if (error.error == QJsonParseError::NoError) {
        _data = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        return;
    }
    // A bare scalar ("true", "42", "\"ok\"") is valid JSON too.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + _raw + ']');
    if (wrapped.isArray() && wrapped.array().size() == 1) {
        _data = wrapped.array().first();
        return;
    }
    _decodeError = error.errorString();
    _data = QString::fromUtf8(_raw);
}

QByteArray ApiResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : _headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString ApiResponse::mediaType() const
{
    const QByteArray value = header("Content-Type");
    const qsizetype semicolon = value.indexOf(';');
    return QString::fromLatin1(semicolon < 0 ? value : value.left(semicolon)).trimmed().toLower();
}

bool ApiResponse::isJsonMediaType(const QString &mediaType)
{
    return mediaType == QLatin1String("application/json") || mediaType == QLatin1String("application/ld+json")
           || mediaType.endsWith(QLatin1String("+json"));
}

// ApiException ------------------------------------------------------------------------------------

ApiException::ApiException(Kind kind, QString request, QString reason, std::optional<ApiResponse> response)
    : _kind(kind), _reason(std::move(reason)), _text(request + QStringLiteral(": ") + _reason), _utf8(_text.toUtf8()),
      _response(std::move(response))
{
}

// UploadFile --------------------------------------------------------------------------------------

UploadFile UploadFile::fromBytes(QString fileName, QByteArray bytes)
{
    UploadFile file;
    file.fileName = std::move(fileName);
    file.bytes = std::move(bytes);
    return file;
}

UploadFile UploadFile::fromPath(QString filePath)
{
    UploadFile file;
    file.fileName = QFileInfo(filePath).fileName();
    file.filePath = std::move(filePath);
    return file;
}

QString UploadFile::contentType() const
{
    if (QFileInfo(fileName).suffix().isEmpty())
        return QStringLiteral("application/octet-stream");
    // Unknown extensions give the default type, which is application/octet-stream.
    return QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name();
}

// ApiClient ---------------------------------------------------------------------------------------

struct ApiClient::Outgoing
{
    QByteArray verb;
    QUrl url;
    QByteArray body;
    QByteArray contentType = "application/json";
    /// An upload's file, sent from its device after `body` and before `bodyTail`.
    std::shared_ptr<QIODevice> bodyFile;
    qint64 bodyFileSize = 0;
    QByteArray bodyTail;
    bool isUpload = false;
    bool keepBytes = false;
};

ApiClient::ApiClient(std::shared_ptr<SecureStore> store, QObject *parent)
    : ApiClient(Registry::instance().find<SettingsService>(), std::move(store), parent)
{
}

ApiClient::ApiClient(SettingsService *settings, std::shared_ptr<SecureStore> store, QObject *parent)
    : QObject(parent), _settings(settings), _store(store ? std::move(store) : SecureStore::createDefault())
{
}

ApiClient::~ApiClient()
{
    // Callers waiting on a reply are resumed with a cancellation before the replies go away.
    *_alive = false;
    for (QNetworkAccessManager *http : {_http, _writeHttp}) {
        if (!http)
            continue;
        const auto replies = http->findChildren<QNetworkReply *>();
        for (QNetworkReply *reply : replies) {
            if (!reply->isFinished())
                reply->abort();
        }
    }
}

QCoro::Task<ApiClient *> ApiClient::init()
{
    if (!_http)
        _http = new QNetworkAccessManager(this);
    if (!_writeHttp)
        _writeHttp = new QNetworkAccessManager(this);
    refreshBaseUrl();
    co_return this;
}

void ApiClient::refreshBaseUrl()
{
    _baseUrl = _settings ? QUrl(_settings->baseUrl()) : QUrl();
}

QUrl ApiClient::resolve(const QString &pathOrUrl) const
{
    if (pathOrUrl.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || pathOrUrl.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return QUrl(pathOrUrl);
    QString base = _baseUrl.toString();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + (pathOrUrl.startsWith(QLatin1Char('/')) ? pathOrUrl : QLatin1Char('/') + pathOrUrl));
}

bool ApiClient::isConfiguredServer(const QUrl &url) const
{
    return UrlOrigin::isSameOrigin(url, _baseUrl);
}

bool ApiClient::isWrite(const QByteArray &verb, const QString &path)
{
    if (verb == "GET" || verb == "HEAD" || verb == "OPTIONS")
        return false;
    return path != QLatin1String("/api/login_check");
}

bool ApiClient::isTokenFreePath(const QString &path)
{
    return path == QLatin1String("/api/login_check") || path == QLatin1String("/api/register-tenant");
}

QCoro::Task<ApiResponse> ApiClient::get(QString path, QVariantMap queryParameters)
{
    QUrl url = resolve(path);
    if (!queryParameters.isEmpty()) {
        QStringList pairs;
        const QString existing = url.query(QUrl::FullyEncoded);
        if (!existing.isEmpty())
            pairs << existing;
        const auto encode = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
        for (auto it = queryParameters.cbegin(); it != queryParameters.cend(); ++it) {
            const QVariant &value = it.value();
            const QStringList values = value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList
                                           ? value.toStringList()
                                           : QStringList{value.toString()};
            for (const QString &v : values)
                pairs << encode(it.key()) + QLatin1Char('=') + encode(v);
        }
        url.setQuery(pairs.join(QLatin1Char('&')), QUrl::StrictMode);
    }
    Outgoing out;
    out.verb = "GET";
    out.url = url;
    return send(std::move(out));
}

QCoro::Task<ApiResponse> ApiClient::post(QString path, QJsonValue body)
{
    Outgoing out;
    out.verb = "POST";
    out.url = resolve(path);
    out.body = encodeJson(body);
    return send(std::move(out));
}

QCoro::Task<ApiResponse> ApiClient::put(QString path, QJsonValue body)
{
    Outgoing out;
    out.verb = "PUT";
    out.url = resolve(path);
    out.body = encodeJson(body);
    return send(std::move(out));
}

QCoro::Task<ApiResponse> ApiClient::patch(QString path, QJsonValue body, QString contentType)
{
    Outgoing out;
    out.verb = "PATCH";
    out.url = resolve(path);
    out.body = encodeJson(body);
    out.contentType = contentType.isEmpty() ? QByteArray(MergePatchType) : contentType.toLatin1();
    return send(std::move(out));
}

QCoro::Task<ApiResponse> ApiClient::del(QString path)
{
    Outgoing out;
    out.verb = "DELETE";
    out.url = resolve(path);
    return send(std::move(out));
}

QCoro::Task<ApiResponse> ApiClient::getBytes(QString pathOrUrl)
{
    Outgoing out;
    out.verb = "GET";
    out.url = resolve(pathOrUrl);
    out.keepBytes = true;
    return send(std::move(out));
}

QCoro::Task<ApiResponse> ApiClient::upload(QString path, UploadFile file, QString fieldName, QVariantMap fields)
{
    std::shared_ptr<QIODevice> device;
    qint64 deviceSize = 0;
    if (!file.filePath.isEmpty()) {
        auto opened = std::make_shared<QFile>(file.filePath);
        if (!opened->open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QStringLiteral("cannot read %1: %2").arg(file.fileName, opened->errorString()).toStdString());
        deviceSize = opened->size();
        device = std::move(opened);
    }

    // Built here rather than by QHttpMultiPart so that it travels as a body that is never sent twice;
    // a file on disk is read while it is sent, not held in memory.
    const QByteArray boundary = "zorlen-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray head;
    const auto beginPart = [&head, &boundary](const QString &disposition) {
        head += "--" + boundary + "\r\nContent-Disposition: " + disposition.toUtf8() + "\r\n";
    };
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        beginPart(QStringLiteral("form-data; name=\"%1\"").arg(escapeQuoted(it.key())));
        head += "\r\n" + it.value().toString().toUtf8() + "\r\n";
    }
    beginPart(QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                  .arg(escapeQuoted(fieldName), escapeQuoted(file.fileName)));
    head += "Content-Type: " + file.contentType().toUtf8() + "\r\n\r\n";
    QByteArray tail = "\r\n--" + boundary + "--\r\n";
    if (!device)
        head += file.bytes;

    Outgoing out;
    out.verb = "POST";
    out.url = resolve(path);
    out.body = std::move(head);
    out.bodyFile = std::move(device);
    out.bodyFileSize = deviceSize;
    out.bodyTail = std::move(tail);
    out.contentType = "multipart/form-data; boundary=" + boundary;
    out.isUpload = true;
    co_return co_await send(std::move(out));
}

QCoro::Task<ApiResponse> ApiClient::send(Outgoing out)
{
    const std::shared_ptr<bool> alive = _alive;
    const QString what = describe(out.verb, out.url);
    if (!_http)
        throw ApiException(ApiException::Kind::Cancelled, what, QStringLiteral("the client is not initialised"));

    QNetworkRequest request(out.url);
    request.setRawHeader("Accept", "application/ld+json, application/json");
    request.setRawHeader("Content-Type", out.contentType);
    request.setTransferTimeout(_timeoutMs);

    // A request belongs to the session that was current when it left; see the 401 rule below.
    const quint64 epoch = _sessionEpoch;
    const bool ours = isConfiguredServer(out.url);
    if (ours) {
        if (!isTokenFreePath(out.url.path())) {
            const std::shared_ptr<SecureStore> store = _store;
            std::optional<QString> token;
            try {
                token = co_await store->read(QString::fromLatin1(TokenKey));
            } catch (const SecureStoreError &e) {
                qWarning().noquote() << "The session token could not be read:" << e.what();
            }
            if (!*alive)
                throw ApiException(ApiException::Kind::Cancelled, what, QStringLiteral("the client is gone"));
            if (token && !token->isEmpty())
                request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
        }
        if (_settings && !_settings->societeCode().isEmpty())
            request.setRawHeader("X-Societe-Code", _settings->societeCode().toUtf8());
        // Redirects of our requests are followed here, hop by hop (see below): Qt's own following
        // would carry these headers and a posted body wherever the server points.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    }

    QByteArray verb = out.verb;
    QByteArray body = out.body;
    int hops = 0;
    for (;;) {
        const bool write = isWrite(verb, request.url().path());
        QNetworkReply *raw = nullptr;
        std::unique_ptr<OneShotBody, DeleteLater> oneShot;
        request.setRawHeader("Connection", QByteArray()); // a redirected write goes on as a read
        if (write) {
            // Sent once whatever happens to the connection (see OneShotBody); a DELETE too, with
            // an empty body, since Qt sends a request without a body again on its own.
            oneShot.reset(new OneShotBody(body, out.bodyFile, out.bodyFileSize, out.bodyTail));
            request.setHeader(QNetworkRequest::ContentLengthHeader, oneShot->size());
            request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
            request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false); // HTTP/2 queues requests again itself
            // A kept-alive connection may be closed by the server at the instant the write leaves on
            // it, and then the write cannot be sent again: each write opens its own and closes it.
            request.setRawHeader("Connection", "close");
            raw = _writeHttp->sendCustomRequest(request, verb, oneShot.get());
        } else if (verb == "GET") {
            request.setHeader(QNetworkRequest::ContentLengthHeader, QVariant());
            request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, QVariant());
            request.setAttribute(QNetworkRequest::Http2AllowedAttribute, QVariant());
            raw = _http->get(request);
        } else {
            raw = _http->sendCustomRequest(request, verb, body);
        }
        std::unique_ptr<QNetworkReply, DeleteLater> reply(raw);

        co_await ReplyFinished{reply.get()};
        if (!*alive) {
            reply.release(); // goes with the access manager
            throw ApiException(ApiException::Kind::Cancelled, what, QStringLiteral("the client is gone"));
        }

        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
                    const ApiException::Kind kind = transportKind(reply->error()); 
            ApiException failure(kind, what, reply->errorString());
            // Refused or unknown host: the request never left. Otherwise it may have been stored.
            failure.setAnswerLost(write
                                  && (kind == ApiException::Kind::Timeout || kind == ApiException::Kind::Closed
                                      || kind == ApiException::Kind::Network));
            throw failure;
        }

        ApiResponse response(status.toInt(), reply->readAll(), reply->rawHeaderPairs());
        const QByteArray location = response.header("Location");
        if (ours && isRedirectStatus(response.status()) && !location.isEmpty()) {
            // A hop is taken only when it stays on the configured origin (the base URL the request
            // left with), and never for an upload, whose body is not kept to be sent again.
            const QUrl target = request.url().resolved(QUrl(QString::fromUtf8(location)));
            QString refusal;
            if (!UrlOrigin::isSameOrigin(target, _baseUrl))
                // Only the target's origin is named: its path or query may carry anything.
                refusal = QStringLiteral("redirect %1 to another origin (%2) not followed")
                              .arg(response.status())
                              .arg(target.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment
                                                   | QUrl::RemoveUserInfo)
                                       .toString());
            else if (out.isUpload)
                refusal = QStringLiteral("redirect %1 of an upload not followed").arg(response.status());
            else if (++hops > MaxRedirects)
                refusal = QStringLiteral("more than %1 redirects").arg(MaxRedirects);
            if (!refusal.isEmpty())
                throw ApiException(ApiException::Kind::RefusedRedirect, what, refusal, response);
            // As browsers do: 303, and 301/302 after a POST, go on as a GET without a body.
            if ((response.status() == 303 && verb != "GET" && verb != "HEAD")
                || ((response.status() == 301 || response.status() == 302) && verb == "POST")) {
                verb = "GET";
                body.clear();
            }
            request.setUrl(target);
            continue;
        }
        if (response.isSuccess()) {
            if (response.isMalformedJson() && !out.keepBytes)
                throw ApiException(ApiException::Kind::Malformed, what,
                                   QStringLiteral("unreadable JSON in the answer: ") + response.decodeError(), response);
            co_return response;
        }

        // The 401 rule: once per burst (the requests that left before it ran), only for our own
        // server's session endpoints, and only where the app lets it run (not on the sign-in page).
        if (response.status() == 401 && ours && !isTokenFreePath(out.url.path()) && epoch == _sessionEpoch
            && (!_sessionRuleApplies || _sessionRuleApplies())) {
            co_await applySessionExpiry();
        }
        throw ApiException(ApiException::Kind::Status, what,
                           QStringLiteral("the server answered %1").arg(response.status()), response);
    }
}


QCoro::Task<> ApiClient::applySessionExpiry()
{
    ++_sessionEpoch;
    const std::shared_ptr<bool> alive = _alive;
    const std::shared_ptr<SecureStore> store = _store;
    try {
        co_await store->remove(QString::fromLatin1(TokenKey));
    } catch (const SecureStoreError &e) {
        qWarning().noquote() << "The session token could not be deleted:" << e.what();
    }
    if (!*alive)
        co_return;
    emit sessionExpired();
}

#include "moc_api_client.cpp"
