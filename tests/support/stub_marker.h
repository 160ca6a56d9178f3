#pragma once

// Proving that an action sent nothing, by order rather than by time: a marker request goes out
// after the action on the program's own network client; once the stub has logged it, whatever the
// action had set off stands before it in the log, however slow the machine is.

#include "api_stub/api_stub.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>

#include <memory>
#include <optional>

namespace StubMarker {

/// Sends a marker through `http` and returns the requests logged before it (empty when the
/// marker never reached the stub within `timeoutMs`, which callers report as a failure).
inline std::optional<QList<StubRequest>> requestsBefore(const ApiStub &stub, QNetworkAccessManager *http,
                                                        int timeoutMs = 60000)
{
    static int sent = 0;
    const QString path = QStringLiteral("/zz-test-marker/%1").arg(++sent);
    std::unique_ptr<QNetworkReply> reply(http->get(QNetworkRequest(QUrl(stub.baseUrl().toString() + path))));
    qsizetype at = -1;
    QList<StubRequest> log;
    const bool arrived = QTest::qWaitFor(
        [&] {
            log = stub.requests();
            for (qsizetype i = 0; i < log.size(); ++i) {
                if (log.at(i).path == path) {
                    at = i;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    if (!arrived)
        return std::nullopt;
    return log.first(at);
}

/// The requests to `path` (of `method`, any when empty) among `log`.
inline QList<StubRequest> to(const QList<StubRequest> &log, const QString &path, const QString &method = {})
{
    QList<StubRequest> found;
    for (const StubRequest &request : log) {
        if (request.path == path && (method.isEmpty() || request.method == method))
            found.append(request);
    }
    return found;
}

} // namespace StubMarker
