#pragma once

#include "core/registry.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class SecureStore;
class SettingsService;

/// One answer of the server: status, raw bytes, headers and the body decoded when it is JSON.
class ApiResponse
{
public:
    ApiResponse() = default;
    ApiResponse(int status, QByteArray raw, QList<QPair<QByteArray, QByteArray>> headers);

    [[nodiscard]] int status() const { return _status; }
    [[nodiscard]] bool isSuccess() const { return _status >= 200 && _status <= 299; }
    /// The decoded body: JSON for a JSON media type, otherwise the body as text (undefined when empty).
    [[nodiscard]] const QJsonValue &data() const { return _data; }
    [[nodiscard]] const QByteArray &raw() const { return _raw; }
    [[nodiscard]] const QList<QPair<QByteArray, QByteArray>> &headers() const { return _headers; }
    /// Header value by case-insensitive name, empty when absent.
    [[nodiscard]] QByteArray header(const QByteArray &name) const;
    /// The media type in lower case without its parameters ("application/ld+json").
    [[nodiscard]] QString mediaType() const;
    /// True when the media type announces JSON but the body could not be read as such.
    [[nodiscard]] bool isMalformedJson() const { return !_decodeError.isEmpty(); }
    [[nodiscard]] const QString &decodeError() const { return _decodeError; }

    /// "application/json", "application/ld+json" and every "+json" type.
    [[nodiscard]] static bool isJsonMediaType(const QString &mediaType);

private:
    int _status = 0;
    QByteArray _raw;
    QList<QPair<QByteArray, QByteArray>> _headers;
    QJsonValue _data{QJsonValue::Undefined};
    QString _decodeError;
};

/// A failed request: the server answered outside 2xx, or there was no usable answer at all.
class ApiException : public std::exception
{
public:
    enum class Kind {
        Status,       ///< the server answered with a status outside 200..299 (response present)
        Timeout,      ///< nothing (or nothing more) came within the time-out
        Refused,      ///< the connection was refused
        Closed,       ///< the server closed the connection without an answer
        HostNotFound, ///< the host name could not be resolved
        Cancelled,    ///< the request was abandoned (client gone)
        Network,      ///< any other transport failure
        Malformed,    ///< a 2xx answer whose JSON body cannot be read (response present)
        RefusedRedirect, ///< a redirect of a request of ours not followed: off the configured origin,
                         ///< of an upload, or one too many (response present: the redirect answer)
    };

    /// `request` is the method and address, `reason` what went wrong.
    ApiException(Kind kind, QString request, QString reason, std::optional<ApiResponse> response = std::nullopt);

    [[nodiscard]] Kind kind() const { return _kind; }
    /// True for a write (it may store data) that reached, or may have reached, the server but
    /// whose answer never came (closed connection, time-out, transport failure): whether it was
    /// stored is unknown, and it is not sent again.
    [[nodiscard]] bool answerLost() const { return _answerLost; }
    void setAnswerLost(bool lost) { _answerLost = lost; }
    /// True when the server answered (Status, Malformed and RefusedRedirect).
    [[nodiscard]] bool hasResponse() const { return _response.has_value(); }
    [[nodiscard]] const std::optional<ApiResponse> &response() const { return _response; }
    [[nodiscard]] int status() const { return _response ? _response->status() : 0; }
    /// Method, address and what went wrong; never headers or request bodies.
    [[nodiscard]] const QString &text() const { return _text; }
    /// What went wrong, without the method and address.
    [[nodiscard]] const QString &reason() const { return _reason; }
    [[nodiscard]] const char *what() const noexcept override { return _utf8.constData(); }

private:
    Kind _kind;
    bool _answerLost = false;
    QString _reason;
    QString _text;
    QByteArray _utf8;
    std::optional<ApiResponse> _response;
};

/// A file to upload as one multipart part, from bytes in memory or from a path on disk.
struct UploadFile
{
    QString fileName;
    QByteArray bytes;
    QString filePath;

    [[nodiscard]] static UploadFile fromBytes(QString fileName, QByteArray bytes);
    [[nodiscard]] static UploadFile fromPath(QString filePath);
    /// Content type by the name's extension, "application/octet-stream" when it gives none.
    [[nodiscard]] QString contentType() const;
};

/// The one client of the REST server: headers, time-outs, the 401 rule; callers get ApiResponse or ApiException.
///
/// "Authorization" and "X-Societe-Code" go only to the configured server (scheme, host and port of
/// the base URL), and "Authorization" never with the sign-in or the agency registration. A request
/// to the configured server follows a redirect only while every hop stays on that origin (at most
/// MaxRedirects hops, never for an upload); a hop elsewhere is not taken (it would carry the token,
/// the company code or a posted password) and the request fails with Kind::RefusedRedirect.
///
/// The 401 rule: a 401 from our server, while the rule applies (see setSessionRuleApplies),
/// deletes the token and emits sessionExpired before the request fails for its caller. It runs
/// once per burst: a burst is every request that left before the rule last ran, so 401s of
/// requests already in flight are passed on without running it again, while a request sent
/// afterwards (after a new sign-in) can run it anew.
class ApiClient : public QObject, public Lifecycle
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeoutMs = 15000;
    static constexpr const char *TokenKey = "jwt_token";
    static constexpr const char *MergePatchType = "application/merge-patch+json";
    /// Same-origin hops a request of ours follows before it fails.
    static constexpr int MaxRedirects = 5;

    /// Takes SettingsService from the registry; a null store means the system keyring.
    explicit ApiClient(std::shared_ptr<SecureStore> store = {}, QObject *parent = nullptr);
    ApiClient(SettingsService *settings, std::shared_ptr<SecureStore> store, QObject *parent = nullptr);
    ~ApiClient() override;

    /// Builds the HTTP client on the current base URL.
    QCoro::Task<ApiClient *> init();
    /// Takes the base URL from the settings again (after the server settings changed).
    void refreshBaseUrl();

    [[nodiscard]] QUrl baseUrl() const { return _baseUrl; }
    [[nodiscard]] int timeoutMs() const { return _timeoutMs; }
    /// Connect and receive time-out (tests shorten it).
    void setTimeoutMs(int ms) { _timeoutMs = ms; }
    [[nodiscard]] const std::shared_ptr<SecureStore> &secureStorage() const { return _store; }
    [[nodiscard]] QNetworkAccessManager *httpClient() const { return _http; }
    /// The access manager of writes, each on a connection of its own.
    [[nodiscard]] QNetworkAccessManager *writeHttpClient() const { return _writeHttp; }
    [[nodiscard]] SettingsService *settingsService() const { return _settings; }

    /// `path` is relative to the base URL (it may carry a query) or an absolute URL; list values repeat their key.
    QCoro::Task<ApiResponse> get(QString path, QVariantMap queryParameters = {});
    QCoro::Task<ApiResponse> post(QString path, QJsonValue body = {});
    QCoro::Task<ApiResponse> put(QString path, QJsonValue body = {});
    /// PATCH as "application/merge-patch+json" unless another content type is given.
    QCoro::Task<ApiResponse> patch(QString path, QJsonValue body = {}, QString contentType = {});
    QCoro::Task<ApiResponse> del(QString path);
    /// GET whose body is kept as bytes (files, logos); same headers and rules as `get`.
    QCoro::Task<ApiResponse> getBytes(QString pathOrUrl);
    /// POST of a multipart form with one file part named `fieldName` and optional text fields.
    QCoro::Task<ApiResponse> upload(QString path, UploadFile file, QString fieldName = QStringLiteral("file"),
                                    QVariantMap fields = {});

    /// The absolute address of a path, as requests use it.
    [[nodiscard]] QUrl resolve(const QString &pathOrUrl) const;
    /// Whether `url` is the configured server (same scheme, host and port as the base URL).
    [[nodiscard]] bool isConfiguredServer(const QUrl &url) const;
    /// Whether the 401 rule may run at the moment a 401 arrives (the app exempts the sign-in page);
    /// without one it always may.
    void setSessionRuleApplies(std::function<bool()> applies) { _sessionRuleApplies = std::move(applies); }
    /// The sign-in and agency registration: never sent with a stored token.
    [[nodiscard]] static bool isTokenFreePath(const QString &path);
    /// Whether a request may store data on the server: every method but GET, HEAD and OPTIONS,
    /// except the sign-in. Such a request reaches the server at most once per call.
    [[nodiscard]] static bool isWrite(const QByteArray &verb, const QString &path);

signals:
    /// The 401 rule ran and the token is deleted. Emitted before the failing request resumes its
    /// caller: a direct connection acts before the caller sees the failure (the app layer sends
    /// the user to the sign-in page and tells them).
    void sessionExpired();

private:
    struct Outgoing;
    QCoro::Task<ApiResponse> send(Outgoing request);
    QCoro::Task<> applySessionExpiry();

    SettingsService *_settings = nullptr;
    std::shared_ptr<SecureStore> _store;
    QNetworkAccessManager *_http = nullptr;
    /// Writes only, each on a connection of its own (see send()).
    QNetworkAccessManager *_writeHttp = nullptr;
    QUrl _baseUrl;
    int _timeoutMs = DefaultTimeoutMs;
    /// Bumped each time the 401 rule runs; a 401 to a request sent before that is part of the same burst.
    quint64 _sessionEpoch = 0;
    std::function<bool()> _sessionRuleApplies;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
