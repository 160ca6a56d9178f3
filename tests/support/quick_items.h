#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

/// Finding and judging items of a loaded view by the visual tree (items a Repeater or a
/// Loader makes are not QObject children of the view).
namespace QuickItems {

/// The first item named `name` at or under `root`; nullptr when none.
QQuickItem *findItem(QQuickItem *root, const QString &name);
/// Whether a user sees it: the item and every ancestor visible and not transparent.
bool shows(const QQuickItem *item);
/// The top of the window's item tree: pages and the overlay (dialogs, sheets) under one root.
QQuickItem *sceneRoot(QQuickWindow *window);
/// The first item named `name` under the window's scene root that the user sees; nullptr when none.
QQuickItem *findShown(QQuickWindow *window, const QString &name);

} // namespace QuickItems
