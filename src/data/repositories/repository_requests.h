#pragma once

#include "core/api_client.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>

class BaseRepository;

/// List filters in the order they are appended to the path (a QVariantMap would sort them).
using QueryFilters = QList<QPair<QString, QVariant>>;

/// Request pieces the repositories share: filter texts, the item requests, the file upload and
/// the reading of answers into records.
class RepositoryRequests
{
public:
    RepositoryRequests() = delete;

    /// Percent-encodes a URI component: everything but letters, digits and "-_.!~*'()".
    [[nodiscard]] static QString encodeComponent(const QString &text);
    /// A filter value as text: flags as "true"/"false", whole reals without decimals.
    [[nodiscard]] static QString valueText(const QVariant &value);
    /// `path` followed by "&" + key + "=" + encoded value for every filter, in order; keys stay as given.
    [[nodiscard]] static QString appendFilters(QString path, const QueryFilters &filters);
    /// The filters of a map, in key order.
    [[nodiscard]] static QueryFilters fromMap(const QVariantMap &map);

    /// "<collection>/<id>".
    [[nodiscard]] static QString itemPath(const QString &collection, int id);

    // Item requests: one record by id, a new record, a merge-patch of some fields, a deletion.
    // Each goes through the repository's error path; an empty `source` logs the verb and path.
    // The record answers must be JSON objects (anything else is the unexpected-error message).
    static QCoro::Task<QJsonObject> fetchItem(BaseRepository &repository, QString collection, int id,
                                              QString source = {});
    static QCoro::Task<QJsonObject> createItem(BaseRepository &repository, QString collection, QVariantMap record,
                                               QString source = {});
    static QCoro::Task<QJsonObject> updateItem(BaseRepository &repository, QString collection, int id,
                                               QVariantMap changes, QString source = {});
    /// The answer as it comes (a 204 gives an undefined value).
    static QCoro::Task<QJsonValue> deleteItem(BaseRepository &repository, QString collection, int id,
                                              QString source = {});

    /// Multipart POST of `file` as the part "file" to "/api/upload"; the answer's "url", or none.
    static QCoro::Task<std::optional<QString>> uploadFile(BaseRepository *repository, UploadFile file, QString source);

    /// The members of a collection answer ("hydra:member", else "member", else none), each read by
    /// `read`. Members that are not a list of objects, or a record `read` cannot read, are the
    /// unexpected-error message, logged under `source`.
    template<class Read>
    [[nodiscard]] static auto readMembers(const QJsonValue &body, const QString &source, Read read)
        -> QList<std::invoke_result_t<Read, const QJsonObject &>>
    {
        QList<std::invoke_result_t<Read, const QJsonObject &>> records;
        try {
            const QJsonArray items = strictObjectMembers(body);
            records.reserve(items.size());
            for (const QJsonValue &item : items)
                records.append(read(item.toObject()));
        } catch (const std::exception &e) {
            raiseUnexpected(source, QString::fromUtf8(e.what()));
        }
        return records;
    }

    /// One answer read by `read`; an unreadable one is the unexpected-error message under `source`.
    template<class Read>
    [[nodiscard]] static auto readRecord(const QJsonObject &json, const QString &source, Read read)
        -> std::invoke_result_t<Read, const QJsonObject &>
    {
        try {
            return read(json);
        } catch (const std::exception &e) {
            raiseUnexpected(source, QString::fromUtf8(e.what()));
        }
    }

    /// Logs `failureText` under `source` and throws the unexpected-error message with it.
    [[noreturn]] static void raiseUnexpected(const QString &source, const QString &failureText);

private:
    /// The members as `readMembers` takes them: strict, objects only (JsonTypeError otherwise).
    [[nodiscard]] static QJsonArray strictObjectMembers(const QJsonValue &body);
};
