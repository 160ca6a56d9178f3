#pragma once

#include <QString>
#include <QUrl>

/// The origin of an address (scheme, host and port) and the same-origin test the client's
/// credential rules rest on.
namespace UrlOrigin {

/// The port a scheme uses when the address names none: 443 for https, 80 for http, -1 otherwise.
[[nodiscard]] int defaultPort(const QString &scheme);

/// Same scheme, host and port, the default port of the scheme standing in for an absent one.
/// False when either address is invalid or has no host (files, relative paths).
[[nodiscard]] bool isSameOrigin(const QUrl &a, const QUrl &b);

} // namespace UrlOrigin
