/*
 * Unwraps QJSValue to plain variants by recursion, going down through maps and lists so that
 * wrapped values nested inside are converted too.
 */
#include "core/utils/qml_value.h"

#include <QJSValue>
#include <QVariantList>
#include <QVariantMap>

namespace QmlValue {

QVariant plain(const QVariant &value)
{
    // The converted value goes through `plain` again, since its own items may need unwrapping.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return plain(value.value<QJSValue>().toVariant());
    if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = plain(it.value());
        return map;
    }
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        QVariantList list = value.toList();
        for (QVariant &item : list)
            item = plain(item);
        return list;
    }
    return value;
}

} // namespace QmlValue
