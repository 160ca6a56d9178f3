#pragma once

#include "core/api_client.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

class BaseRepository;

/// List filters in the order they are appended to the path (a QVariantMap would sort them).
using QueryFilters = QList<QPair<QString, QVariant>>;

/// Request pieces the repositories share: filter texts, the file upload and strict item lists.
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

    /// Multipart POST of `file` as the part "file" to "/api/upload"; the answer's "url", or none.
    static QCoro::Task<std::optional<QString>> uploadFile(BaseRepository *repository, UploadFile file, QString source);

    /// The items of "hydra:member", else "member", else none; throws JsonTypeError when the list
    /// found is not a list or holds something other than objects.
    [[nodiscard]] static QJsonArray objectMembers(const QJsonValue &body);

    /// Logs `failureText` under `source` and throws the unexpected-error message with it.
    [[noreturn]] static void raiseUnexpected(const QString &source, const QString &failureText);
};
