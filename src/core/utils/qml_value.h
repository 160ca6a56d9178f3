#pragma once

#include <QVariant>

/// Values handed in from QML as C++ reads them.
namespace QmlValue {

/// A JavaScript object or array passed to a `QVariant` parameter arrives as a wrapped `QJSValue`;
/// this gives the plain `QVariantMap` / `QVariantList` (at every depth) or the value itself.
[[nodiscard]] QVariant plain(const QVariant &value);

} // namespace QmlValue
