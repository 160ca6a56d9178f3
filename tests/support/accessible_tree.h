#pragma once

// Reads a window the way a screen reader does: through the QAccessible interfaces of its items
// (role, name, value, state, position), never through QML properties.

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <functional>

namespace AccessibleTree {

/// Tells the controls that an assistive technology listens, as the platform does when one
/// connects: each control then sets up its role, name and states. Offscreen, Qt 6.4 has no
/// platform to keep that flag, so controls made later miss it; every read below calls this first.
inline void activate()
{
    QAccessible::setActive(true);
}

/// The interface a screen reader gets for `object`, or nullptr.
inline QAccessibleInterface *of(QObject *object)
{
    activate();
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

/// Calls `visit` on `root` and each interface under it, depth first, in the tree's own order.
/// A branch is left when `visit` returns false.
inline void walk(QAccessibleInterface *root, const std::function<bool(QAccessibleInterface *)> &visit,
                 int depth = 0)
{
    if (!root || depth > 200 || !visit(root))
        return;
    for (int i = 0; i < root->childCount(); ++i)
        walk(root->child(i), visit, depth + 1);
}

/// The names (and, where there is one, the values) read under `root`, of the parts not invisible,
/// in reading order: what a screen reader says when it reads that part of the screen.
inline QStringList spoken(QAccessibleInterface *root)
{
    QStringList words;
    walk(root, [&](QAccessibleInterface *node) {
        if (node->state().invisible)
            return false;
        const QString name = node->text(QAccessible::Name);
        const QString value = node->text(QAccessible::Value);
        if (!name.isEmpty())
            words << name;
        if (!value.isEmpty() && value != name)
            words << value;
        return true;
    });
    return words;
}

/// Every interface under `root` (shown or not) whose name is `name`.
inline QList<QAccessibleInterface *> named(QAccessibleInterface *root, const QString &name)
{
    QList<QAccessibleInterface *> found;
    walk(root, [&](QAccessibleInterface *node) {
        if (node->text(QAccessible::Name) == name)
            found << node;
        return true;
    });
    return found;
}

/// The first interface under the window's content whose name is `name` and that is not invisible.
inline QAccessibleInterface *shownNamed(QQuickWindow *window, const QString &name)
{
    QAccessibleInterface *found = nullptr;
    walk(of(window), [&](QAccessibleInterface *node) {
        if (found || node->state().invisible)
            return false;
        if (node->text(QAccessible::Name) == name)
            found = node;
        return !found;
    });
    return found;
}

/// The item behind an interface, when it is an item.
inline QQuickItem *itemOf(QAccessibleInterface *node)
{
    return node ? qobject_cast<QQuickItem *>(node->object()) : nullptr;
}

} // namespace AccessibleTree
