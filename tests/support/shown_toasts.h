#pragma once

// Reading the notifications as the user sees them: the cards of the toast stack that are on
// screen, their title and message as a screen reader reads them.

#include "quick_items.h"
#include "user_driver.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace ShownToasts {

struct Card
{
    QString title;
    QString message;
};

/// Every notification card shown now, top to bottom.
inline QList<Card> cards(QQuickWindow *window)
{
    QList<Card> found;
    std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
        if (!item->isVisible() || item->opacity() <= 0)
            return;
        if (item->objectName() == QLatin1String("toastCard")) {
            QQuickItem *title = QuickItems::findItem(item, QStringLiteral("toastTitle"));
            QQuickItem *message = QuickItems::findItem(item, QStringLiteral("toastMessage"));
            found.append({UserDriver::accessibleName(title),
                          message && QuickItems::shows(message) ? UserDriver::accessibleName(message) : QString()});
            return;
        }
        for (QQuickItem *child : item->childItems())
            visit(child);
    };
    if (QQuickItem *root = QuickItems::sceneRoot(window))
        visit(root);
    return found;
}

/// Whether a card titled `title` whose message starts with `start` (and is `start` exactly when
/// `whole`) is shown now.
inline bool shows(QQuickWindow *window, const QString &title, const QString &start, bool whole = true)
{
    const QList<Card> shown = cards(window);
    return std::any_of(shown.cbegin(), shown.cend(), [&](const Card &card) {
        return card.title == title && (whole ? card.message == start : card.message.startsWith(start));
    });
}

/// The shown cards as "title / message" lines, for failure messages.
inline QString describe(QQuickWindow *window)
{
    QStringList lines;
    for (const Card &card : cards(window))
        lines << card.title + QStringLiteral(" / ") + card.message;
    return lines.isEmpty() ? QStringLiteral("no notification shown") : lines.join(QLatin1Char('\n'));
}

} // namespace ShownToasts
