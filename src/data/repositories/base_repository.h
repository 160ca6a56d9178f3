#pragma once

#include "core/api_client.h"
#include "core/app_error.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <type_traits>

/// Base of every repository: runs requests through one error path that throws the user's message as AppError.
class BaseRepository
{
public:
    /// The shape of body a caller expects; another shape is an unexpected error.
    enum class Expect { Any, Object, Array };
    using Action = std::function<QCoro::Task<ApiResponse>()>;

    explicit BaseRepository(ApiClient *apiClient = nullptr) : _apiClient(apiClient) {}
    virtual ~BaseRepository() = default;
    BaseRepository(const BaseRepository &) = delete;
    BaseRepository &operator=(const BaseRepository &) = delete;

    [[nodiscard]] ApiClient *apiClient() const { return _apiClient; }
    void setApiClient(ApiClient *apiClient) { _apiClient = apiClient; }

    /// The user-facing message of a failed request; a failure without a response also marks the
    /// network offline when the network state is registered.
    [[nodiscard]] static QString parseError(const ApiException &failure);
    /// The user-facing message of a failed request by the message table, nothing else changed.
    [[nodiscard]] static QString userMessage(const ApiException &failure);
    /// For the few callers that use ApiClient directly (company configuration, agency
    /// registration, logo downloads): logs the technical lines under `source` and returns the
    /// table's message in place of the transport's own text; the offline flag stays as it is.
    [[nodiscard]] static QString directCallMessage(const ApiException &failure, const QString &source);
    /// `message` followed by AnswerLostSuffix when the answer of a write was lost: the one place that says it.
    [[nodiscard]] static QString markAnswerLost(const QString &message, bool answerLost);
    /// Writes the failure line and, when the server answered, the line with its body, to standard output.
    static void logError(const QString &source, const QString &failureText,
                         const std::optional<QByteArray> &responseBody = std::nullopt);

    /// Runs `action`; returns the decoded body of a 2xx answer or throws AppError after logging.
    QCoro::Task<QJsonValue> handleError(Action action, QString source, Expect expect = Expect::Any);

    static constexpr const char *UnexpectedPrefix = "Une erreur inattendue est survenue: ";
    /// Follows the message of a write whose answer was lost (ApiException::answerLost).
    static constexpr const char *AnswerLostSuffix = AppError::AnswerLostSuffix;

protected:
    /// T is QJsonValue (any body), QJsonObject or QJsonArray; `source` defaults to the verb and path.
    template<class T = QJsonValue>
    QCoro::Task<T> get(QString path, QVariantMap queryParameters = {}, QString source = {})
    {
        ApiClient *client = requireClient();
        Action action = [client, path, queryParameters] { return client->get(path, queryParameters); };
        co_return co_await run<T>(std::move(action), orDefault(source, "GET", path));
    }

    template<class T = QJsonValue>
    QCoro::Task<T> post(QString path, QJsonValue body = {}, QString source = {})
    {
        ApiClient *client = requireClient();
        Action action = [client, path, body] { return client->post(path, body); };
        co_return co_await run<T>(std::move(action), orDefault(source, "POST", path));
    }

    template<class T = QJsonValue>
    QCoro::Task<T> put(QString path, QJsonValue body = {}, QString source = {})
    {
        ApiClient *client = requireClient();
        Action action = [client, path, body] { return client->put(path, body); };
        co_return co_await run<T>(std::move(action), orDefault(source, "PUT", path));
    }

    /// An empty `contentType` sends "application/merge-patch+json".
    template<class T = QJsonValue>
    QCoro::Task<T> patch(QString path, QJsonValue body = {}, QString contentType = {}, QString source = {})
    {
        ApiClient *client = requireClient();
        Action action = [client, path, body, contentType] { return client->patch(path, body, contentType); };
        co_return co_await run<T>(std::move(action), orDefault(source, "PATCH", path));
    }

    template<class T = QJsonValue>
    QCoro::Task<T> del(QString path, QString source = {})
    {
        ApiClient *client = requireClient();
        Action action = [client, path] { return client->del(path); };
        co_return co_await run<T>(std::move(action), orDefault(source, "DELETE", path));
    }

    /// Multipart POST with the file as the part `fieldName`.
    template<class T = QJsonValue>
    QCoro::Task<T> upload(QString path, UploadFile file, QString source = {},
                          QString fieldName = QStringLiteral("file"))
    {
        ApiClient *client = requireClient();
        Action action = [client, path, file, fieldName] { return client->upload(path, file, fieldName); };
        co_return co_await run<T>(std::move(action), orDefault(source, "POST", path));
    }

private:
    // The item requests every repository shares are built on the protected requests above.
    friend class RepositoryRequests;

    [[nodiscard]] ApiClient *requireClient() const;

    template<class T>
    QCoro::Task<T> run(Action action, QString source)
    {
        // Named, not a temporary inside co_await: GCC 12 destroys such temporaries twice.
        QCoro::Task<QJsonValue> task = handleError(std::move(action), std::move(source), expectOf<T>());
        const QJsonValue answer = co_await std::move(task);
        co_return as<T>(answer);
    }

    [[nodiscard]] static QString orDefault(const QString &source, const char *verb, const QString &path)
    {
        return source.isEmpty() ? QString::fromLatin1(verb) + QLatin1Char(' ') + path : source;
    }

    template<class T>
    [[nodiscard]] static constexpr Expect expectOf()
    {
        if constexpr (std::is_same_v<T, QJsonObject>)
            return Expect::Object;
        else if constexpr (std::is_same_v<T, QJsonArray>)
            return Expect::Array;
        else {
            static_assert(std::is_same_v<T, QJsonValue>, "a repository answer is a QJsonValue, QJsonObject or QJsonArray");
            return Expect::Any;
        }
    }

    template<class T>
    [[nodiscard]] static T as(const QJsonValue &value)
    {
        if constexpr (std::is_same_v<T, QJsonObject>)
            return value.toObject();
        else if constexpr (std::is_same_v<T, QJsonArray>)
            return value.toArray();
        else
            return value;
    }

    ApiClient *_apiClient = nullptr;
};
