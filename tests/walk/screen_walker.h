#pragma once

// Walks the visible item tree of a screen and lists what a keyboard or screen-reader user, or a
// server text, would trip on: clickable items without an accessible name or keyboard reach, and
// text items that would read markup.

#include <QMetaMethod>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QStringList>
#include <QTextDocument>

namespace walk {

/// Our own QML files live in the module's resource folder; everything else is the toolkit's.
inline constexpr const char *OurFiles = "qrc:/Zorlen/";

/// Whether a QML handler or a connection listens to any signal of that name.
struct SignalProbe : QObject
{
    // Reached through a member pointer named here, so no object is cast to a type it is not.
    using QObject::isSignalConnected;

    static bool listened(QObject *object, const char *name)
    {
        bool (QObject::*connected)(const QMetaMethod &) const = &SignalProbe::isSignalConnected;
        const QMetaObject *meta = object->metaObject();
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal && method.name() == name && (object->*connected)(method))
                return true;
        }
        return false;
    }
};

inline QString accessibleName(QObject *item)
{
    QQmlContext *context = qmlContext(item);
    if (!context)
        return {};
    return QQmlProperty::read(item, QStringLiteral("Accessible.name"), context).toString();
}

inline bool declaredByUs(QObject *item)
{
    QQmlContext *context = qmlContext(item);
    return context && context->baseUrl().toString().startsWith(QLatin1String(OurFiles));
}

inline QString describe(QObject *item)
{
    QString where = QString::fromLatin1(item->metaObject()->className());
    if (!item->objectName().isEmpty())
        where += QLatin1Char('"') + item->objectName() + QLatin1Char('"');
    if (QQmlContext *context = qmlContext(item))
        where += QStringLiteral(" in ") + context->baseUrl().fileName();
    return where;
}

/// Reached by Tab: a control whose focus policy includes Tab, or an item taking focus on Tab.
inline bool reachedByTab(QQuickItem *item)
{
    if (item->activeFocusOnTab())
        return true;
    const QVariant policy = item->property("focusPolicy");
    return policy.isValid() && (policy.toInt() & Qt::TabFocus);
}

/// A pointer area is fine inside a named button or a named item that takes keyboard focus.
inline bool keyboardOwnerAbove(QQuickItem *item)
{
    for (QQuickItem *it = item; it; it = it->parentItem()) {
        const bool button = it->inherits("QQuickAbstractButton");
        if ((button || it->activeFocusOnTab()) && reachedByTab(it) && !accessibleName(it).isEmpty())
            return true;
    }
    return false;
}

class Walker
{
public:
    QStringList problems;

    void walk(QQuickItem *item)
    {
        if (!item || !item->isVisible())
            return;
        checkClickable(item);
        checkText(item);
        for (QQuickItem *child : item->childItems())
            walk(child);
    }

private:
    void fail(QObject *item, const QString &what) { problems << describe(item) + QStringLiteral(": ") + what; }

    void checkClickable(QQuickItem *item)
    {
        if (!item->isEnabled())
            return;
        if (item->inherits("QQuickAbstractButton")) {
            if (accessibleName(item).isEmpty())
                fail(item, QStringLiteral("button without an accessible name"));
            if (!reachedByTab(item))
                fail(item, QStringLiteral("button that Tab does not reach"));
            return;
        }
        const bool mouseArea = item->inherits("QQuickMouseArea") && item->property("acceptedButtons").toInt() != 0
                               && (SignalProbe::listened(item, "clicked") || SignalProbe::listened(item, "pressed")
                                   || SignalProbe::listened(item, "released")
                                   || SignalProbe::listened(item, "doubleClicked")
                                   || SignalProbe::listened(item, "pressAndHold"));
        if (mouseArea && !keyboardOwnerAbove(item))
            fail(item, QStringLiteral("pointer-only click area (no named, keyboard-reachable item holds it)"));
        for (QObject *child : item->children()) {
            if (!child->inherits("QQuickTapHandler") || !child->property("enabled").toBool())
                continue;
            const bool handled = SignalProbe::listened(child, "tapped") || SignalProbe::listened(child, "singleTapped")
                                 || SignalProbe::listened(child, "doubleTapped")
                                 || SignalProbe::listened(child, "longPressed");
            if (handled && !keyboardOwnerAbove(item))
                fail(item, QStringLiteral("tap handler without a named, keyboard-reachable item"));
        }
    }

    void checkText(QQuickItem *item)
    {
        if (!item->inherits("QQuickText") && !item->inherits("QQuickTextEdit"))
            return;
        const QString text = item->property("text").toString();
        if (text.isEmpty())
            return;
        if (declaredByUs(item)) {
            // Only our own fixed texts may be styled, and they say so.
            if (item->property("textFormat").toInt() != Qt::PlainText && !item->property("ownStyledText").toBool())
                fail(item, QStringLiteral("text item that is not plain: ") + text.left(40));
        } else if (Qt::mightBeRichText(text)) {
            fail(item, QStringLiteral("toolkit text item showing markup: ") + text.left(40));
        }
    }
};

} // namespace walk
