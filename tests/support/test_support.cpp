// Holds the precompiled headers every test reuses, and the test helpers with a body of their own.
#include <QtTest/QtTest>

#include "quick_items.h"

namespace QuickItems {

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    // Depth first: a match deep under the first child comes before the second child itself.
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

bool shows(const QQuickItem *item)
{
    // opacity() is the item's own value, so a transparent ancestor shows up only by climbing the
    // parents.
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (!at->isVisible() || at->opacity() <= 0)
            return false;
    }
    // A null item skips the loop and counts as not shown.
    return item != nullptr;
}

QQuickItem *sceneRoot(QQuickWindow *window)
{
    QQuickItem *item = window ? window->contentItem() : nullptr;
    // Climbs above the content item, so its siblings are searched too.
    while (item && item->parentItem())
        item = item->parentItem();
    return item;
}

QQuickItem *findShown(QQuickWindow *window, const QString &name)
{
    QQuickItem *item = findItem(sceneRoot(window), name);
    return item && shows(item) ? item : nullptr;
}

} // namespace QuickItems
