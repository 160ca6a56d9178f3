#pragma once

// Finding and tapping items of the administrator layout in the offscreen window.

#include <QQuickItem>
#include <QSet>
#include <QQuickWindow>
#include <QTest>

namespace layout_test {

/// Depth-first over both the visual tree and the QObject tree: Repeater delegates live in the
/// first, closed popups only in the second.
inline QObject *findOnce(QObject *root, const QString &objectName, QSet<QObject *> &seen)
{
    // Each object once: the two trees overlap, and deep pages would otherwise take exponential time.
    if (!root || seen.contains(root))
        return nullptr;
    seen.insert(root);
    if (root->objectName() == objectName)
        return root;
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems()) {
            if (QObject *found = findOnce(child, objectName, seen))
                return found;
        }
    }
    for (QObject *child : root->children()) {
        if (QObject *found = findOnce(child, objectName, seen))
            return found;
    }
    return nullptr;
}

inline QObject *find(QObject *root, const QString &objectName)
{
    QSet<QObject *> seen;
    return findOnce(root, objectName, seen);
}

inline QObject *find(QQuickWindow *window, const QString &objectName)
{
    return window ? find(window->contentItem(), objectName) : nullptr;
}

template<class T>
T *findAs(QQuickWindow *window, const QString &objectName)
{
    return qobject_cast<T *>(find(window, objectName));
}

/// Whether the item and all its ancestors are visible.
inline bool shows(QObject *object)
{
    auto *item = qobject_cast<QQuickItem *>(object);
    return item && item->isVisible() && item->window();
}

/// A real mouse click in the middle of the item.
inline void click(QQuickWindow *window, QObject *object)
{
    auto *item = qobject_cast<QQuickItem *>(object);
    QVERIFY2(item, "nothing to click");
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
}

/// A click on the window's top-left corner, outside any centred dialog.
inline void clickOutside(QQuickWindow *window)
{
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
}

} // namespace layout_test
