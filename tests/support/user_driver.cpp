/*
 * Reads a QQuickWindow's items through the accessibility layer and acts on them with synthetic
 * mouse, key and wheel events. A name is looked up by walking the item tree from the scene root;
 * press() then lets the item come to rest, scrolls it into view, checks what covers it and clicks.
 * Geometry is in scene coordinates, compared with the window's rectangle starting at (0,0).
 * hitAt() models where a press would land, so a covered control is refused before a click is sent.
 * Actions that can fail leave their reason in _error through fail() and clear it on success;
 * type() relies on press() to give the field the focus.
 */
#include "user_driver.h"

#include "quick_items.h"
#include "test_waits.h"

#include <QAccessibleInterface>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>
#include <functional>

namespace {

/// The `Accessible` attached object of an item, when QML gave it one (it is a child of the item).
QObject *attachedAccessible(QQuickItem *item)
{
    // These are QObject children, not childItems(): the attached object is no visual item, so the
    // item tree would not list it.
    const auto children = item->children();
    for (QObject *child : children) {
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    }
    return nullptr;
}

// Null when the item has no accessible interface. Qt's accessibility cache owns the result, so
// callers must not delete it.
QAccessibleInterface *interfaceOf(QQuickItem *item)
{
    // Interfaces exist only while the accessibility layer is on, as it is under a screen reader.
    if (!QAccessible::isActive())
        QAccessible::setActive(true);
    return QAccessible::queryAccessibleInterface(item);
}

// An item without an attached object counts as not ignored. The flag concerns this item alone: the
// tree walks still visit its children.
bool isIgnored(QQuickItem *item)
{
    QObject *attached = attachedAccessible(item);
    return attached && attached->property("ignored").toBool();
}

// Matching by class name through the meta-object also covers derived types such as ListView, and
// needs none of Qt Quick's private headers.
bool isFlickable(const QQuickItem *item)
{
    return item->inherits("QQuickFlickable");
}

/// The popup layer stops a press only while a modal popup is open; otherwise presses go through it.
bool overlayBlocks(const QQuickItem *overlay)
{
    // One visible modal popup is enough to block; a hidden one that stays in the overlay is passed
    // over.
    const auto layers = overlay->childItems();
    return std::any_of(layers.cbegin(), layers.cend(), [](const QQuickItem *layer) {
        const QObject *popup = layer->parent(); // a popup's item is owned by the popup
        return layer->inherits("QQuickPopupItem") && layer->isVisible() && popup && popup->property("modal").toBool();
    });
}

// Whether a left press would stop at this item. The overlay is judged first and by its popups
// alone, whatever buttons it accepts. For other items an accepted left button or one enabled
// pointer handler is enough.
bool takesPress(const QQuickItem *item)
{
    if (item->inherits("QQuickOverlay"))
        return overlayBlocks(item);
    if (item->acceptedMouseButtons() & Qt::LeftButton)
        return true;
    // Pointer handlers (TapHandler, DragHandler...) are children of the item they act on.
    const auto children = item->children();
    return std::any_of(children.cbegin(), children.cend(), [](const QObject *child) {
        return child->inherits("QQuickPointerHandler") && child->property("enabled").toBool();
    });
}

/// The children in the order a press tries them: topmost (highest z, latest) first.
QList<QQuickItem *> topmostFirst(const QQuickItem *item)
{
    // The stable sort keeps siblings of equal z in their list order, and the reversal then puts
    // the later one first. Children A, B, C with z 0, 1, 0 sort to A, C, B and come out as B, C,
    // A.
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    std::reverse(children.begin(), children.end());
    return children;
}

// Searches in reverse painting order: children with z of 0 or more, then the item itself, then
// children with negative z, which lie behind it. A hidden, fully transparent or disabled item ends
// the search for its whole subtree, so the press falls to what lies behind.
QQuickItem *hitAt(QQuickItem *item, const QPointF &scenePoint)
{
    if (!item->isVisible() || item->opacity() <= 0 || !item->isEnabled())
        return nullptr;
    const QPointF local = item->mapFromScene(scenePoint);
    // A clipping item hides whatever sticks out of it, so a point outside rules out its children
    // too. Without clipping, children outside the item's bounds are still tried.
    if (item->clip() && !item->contains(local))
        return nullptr;
    const QList<QQuickItem *> children = topmostFirst(item);
    for (QQuickItem *child : children) {
        if (child->z() < 0)
            continue;
        if (QQuickItem *hit = hitAt(child, scenePoint))
            return hit;
    }
    if (item->contains(local) && takesPress(item))
        return item;
    for (QQuickItem *child : children) {
        if (child->z() >= 0)
            continue;
        if (QQuickItem *hit = hitAt(child, scenePoint))
            return hit;
    }
    return nullptr;
}

/// The control itself when it takes presses, else its nearest ancestor that does.
const QQuickItem *pressTaker(const QQuickItem *control)
{
    // Only the parent chain is followed; position and visibility play no part here. pressPoint()
    // compares the result with what the hit test really found.
    for (const QQuickItem *item = control; item; item = item->parentItem()) {
        if (takesPress(item))
            return item;
    }
    return nullptr;
}

// Builds the item text used in failure messages: class name, then accessible name and object name
// where they exist, as in QQuickButton "Save" (saveButton). Null gives "nothing", so the result of
// a failed hit test can be passed straight in.
QString describe(const QQuickItem *item)
{
    if (!item)
        return QStringLiteral("nothing");
    QString text = QString::fromLatin1(item->metaObject()->className());
    const QString name = UserDriver::accessibleName(const_cast<QQuickItem *>(item));
    if (!name.isEmpty())
        text += QStringLiteral(" \"%1\"").arg(name);
    if (!item->objectName().isEmpty())
        text += QStringLiteral(" (%1)").arg(item->objectName());
    return text;
}

// For a rotated or scaled item this is the upright bounding rectangle in the scene, so its corners
// may lie outside the item's real shape.
QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

// The window is borrowed, not owned, and must outlive the driver. Accessibility is switched on
// here so that it is already active before the first lookup.
UserDriver::UserDriver(QQuickWindow *window, int timeoutMs) : _window(window), _timeoutMs(timeoutMs)
{
    if (!QAccessible::isActive())
        QAccessible::setActive(true);
}

// Returns false so that a caller can store the message and leave in one statement.
bool UserDriver::fail(const QString &message)
{
    _error = message;
    return false;
}

// Reading what a screen reader reads -------------------------------------------------------------

bool UserDriver::hasInterface(QQuickItem *item)
{
    return item && interfaceOf(item) != nullptr;
}

// Tries three sources and keeps the first that is not empty: the accessible interface, the
// attached object's name, then a button's own text. Lookups and failure messages both go through
// here, so a change alters which controls are found by name.
QString UserDriver::accessibleName(QQuickItem *item)
{
    if (!item)
        return {};
    QString name;
    if (QAccessibleInterface *iface = interfaceOf(item))
        name = iface->text(QAccessible::Name);
    if (name.isEmpty()) {
        if (QObject *attached = attachedAccessible(item))
            name = attached->property("name").toString();
    }
    // A button without a name of its own is named by its text; Qt Quick Controls write that name
    // only while a platform accessibility bridge is active, which the offscreen platform has not.
    if (name.isEmpty() && item->inherits("QQuickAbstractButton"))
        name = item->property("text").toString();
    return name;
}

// The search starts at the item itself, so a popup's own item gives its popup too. The last step
// takes the QObject parent, since the visual parent of a popup item is the overlay rather than the
// popup.
QObject *UserDriver::popupOf(QQuickItem *item)
{
    for (QQuickItem *up = item; up; up = up->parentItem()) {
        if (up->inherits("QQuickPopupItem"))
            return up->parent();
    }
    return nullptr;
}

QString UserDriver::accessibleValue(QQuickItem *item)
{
    QAccessibleInterface *iface = item ? interfaceOf(item) : nullptr;
    if (!iface)
        return {};
    // An item with a text interface, such as a text field, is read in full from the first
    // character to the last; other items give their Value text, a slider's number for instance.
    if (QAccessibleTextInterface *text = iface->textInterface())
        return text->text(0, text->characterCount());
    return iface->text(QAccessible::Value);
}

QAccessible::State UserDriver::accessibleState(QQuickItem *item)
{
    // Without an interface the result is a default state with no flag set. A caller who must tell
    // that from a real state asks hasInterface() first.
    QAccessibleInterface *iface = item ? interfaceOf(item) : nullptr;
    return iface ? iface->state() : QAccessible::State();
}

QAccessible::Role UserDriver::accessibleRole(QQuickItem *item)
{
    QAccessibleInterface *iface = item ? interfaceOf(item) : nullptr;
    return iface ? iface->role() : QAccessible::NoRole;
}

// Walks depth first, a parent before its children, so the index that find() takes counts in this
// order. An ignored item is left out but its children are still searched.
QList<QQuickItem *> UserDriver::findAll(const QString &name) const
{
    QList<QQuickItem *> found;
    // A std::function rather than a plain lambda, because the walk has to call itself by name.
    std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
        if (!item->isVisible() || item->opacity() <= 0)
            return; // nothing under a hidden item is shown
        if (!isIgnored(item) && accessibleName(item) == name)
            found.append(item);
        for (QQuickItem *child : item->childItems())
            visit(child);
    };
    if (QQuickItem *root = QuickItems::sceneRoot(_window))
        visit(root);
    return found;
}

// Visits the same items in the same order as findAll(), so a name listed here can be found there.
// Repeated names stay in the list; the failure messages remove the duplicates themselves.
QStringList UserDriver::accessibleNames() const
{
    QStringList names;
    std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
        if (!item->isVisible() || item->opacity() <= 0)
            return;
        const QString name = isIgnored(item) ? QString() : accessibleName(item);
        if (!name.isEmpty())
            names.append(name);
        for (QQuickItem *child : item->childItems())
            visit(child);
    };
    if (QQuickItem *root = QuickItems::sceneRoot(_window))
        visit(root);
    return names;
}

// The tree is searched afresh on each poll, so a control created or renamed during the wait is
// found. With index 1 and a single match the wait goes on until a second one appears or the time
// runs out.
QQuickItem *UserDriver::find(const QString &name, int index)
{
    QQuickItem *item = nullptr;
    QTest::qWaitFor([&] {
        // all.size() > index guards the access: an index of 2 needs three matches before at(2) is
        // read.
        const QList<QQuickItem *> all = findAll(name);
        item = all.size() > index ? all.at(index) : nullptr;
        return item != nullptr;
    }, _timeoutMs);
    if (!item) {
        QStringList names = accessibleNames();
        names.removeDuplicates();
        fail(QStringLiteral("no shown control named \"%1\"%2; the window shows: %3")
                 .arg(name, index > 0 ? QStringLiteral(" (#%1)").arg(index) : QString(),
                      names.join(QStringLiteral(" | "))));
        return nullptr;
    }
    _error.clear();
    return item;
}

// Since accessibleNames() drops empty names, an empty result can only mean that nothing matched.
// An empty fragment matches the first name shown.
QString UserDriver::nameContaining(const QString &fragment)
{
    QString found;
    QTest::qWaitFor([&] {
        const QStringList names = accessibleNames();
        for (const QString &name : names) {
            if (name.contains(fragment)) {
                found = name;
                return true;
            }
        }
        return false;
    }, _timeoutMs);
    if (found.isEmpty()) {
        QStringList names = accessibleNames();
        names.removeDuplicates();
        fail(QStringLiteral("no shown control's name holds \"%1\"; the window shows: %2")
                 .arg(fragment, names.join(QStringLiteral(" | "))));
    } else {
        _error.clear();
    }
    return found;
}

// Succeeds at once when the name is not shown at the time of the call, so it does not prove that
// the control was ever there.
bool UserDriver::waitGone(const QString &name)
{
    if (QTest::qWaitFor([&] { return findAll(name).isEmpty(); }, _timeoutMs)) {
        _error.clear();
        return true;
    }
    return fail(QStringLiteral("\"%1\" is still shown").arg(name));
}

// Reaching a control -----------------------------------------------------------------------------

QQuickItem *UserDriver::itemTakingPressAt(const QPointF &scenePoint) const
{
    QQuickItem *root = QuickItems::sceneRoot(_window);
    return root ? hitAt(root, scenePoint) : nullptr;
}

// Tries the centre first, then a grid of 7 by 7 points over the part inside the window. It does
// not wait, and `why` is written only when no point reaches the control.
std::optional<QPointF> UserDriver::pressPoint(QQuickItem *control, QString *why) const
{
    const auto reaches = [&](const QPointF &at) {
        // A hit on the control or on an item inside it counts. A hit on an ancestor counts only
        // when that ancestor is the one that would act for the control; a Flickable is excluded
        // because a press on it would merely scroll.
        QQuickItem *hit = itemTakingPressAt(at);
        // The nearest ancestor that takes presses acts for a control that takes none (a card
        // around its label), unless it only scrolls.
        return hit && (hit == control || control->isAncestorOf(hit) || (hit == pressTaker(control) && !isFlickable(hit)));
    };
    const QRectF rect = sceneRect(control);
    if (reaches(rect.center()))
        return rect.center();
    // Partly under a bar or a header: a user presses the part that shows.
    const QRectF shown = rect.intersected(QRectF(0, 0, _window->width(), _window->height()));
    // Counting from 1 to 7 in eighths keeps the points off the edges, where a neighbour could take
    // the press. A shown width of 80 starting at x = 100 is tried at 110, 120 and so on up to 170.
    for (int row = 1; row < 8; ++row) {
        for (int column = 1; column < 8; ++column) {
            const QPointF at(shown.left() + shown.width() * column / 8, shown.top() + shown.height() * row / 8);
            if (reaches(at))
                return at;
        }
    }
    // The message names what lies at the centre, even though the grid points failed as well.
    if (why)
        *why = QStringLiteral("covered by %1").arg(describe(itemTakingPressAt(rect.center())));
    return std::nullopt;
}

bool UserDriver::reachable(QQuickItem *control, QString *why) const
{
    return pressPoint(control, why).has_value();
}

// Goes from the plainest reason to the least obvious. Hidden and disabled must come before the hit
// test, which skips such items and would blame whatever lies behind them. An empty string means
// that the control can be pressed now.
QString UserDriver::blocker(QQuickItem *control) const
{
    if (!QuickItems::shows(control))
        return QStringLiteral("hidden");
    if (!control->isEnabled())
        return QStringLiteral("disabled");
    const QPointF centre = sceneRect(control).center();
    // The centre itself has to be inside the window, even when another part of the control shows.
    if (!QRectF(0, 0, _window->width(), _window->height()).contains(centre))
        return QStringLiteral("outside the window (centre at %1,%2 in a %3x%4 window)")
            .arg(centre.x()).arg(centre.y()).arg(_window->width()).arg(_window->height());
    QString why;
    if (!reachable(control, &why))
        return why;
    return {};
}

// A popup counts as fading while its opacity lies strictly between 0 and 1; fully shown and fully
// hidden ones are both settled. Without a scene root the condition is never met and the wait ends
// in false.
bool UserDriver::popupsSettled() const
{
    QQuickItem *scene = QuickItems::sceneRoot(_window);
    return QTest::qWaitFor([scene] {
        std::function<bool(QQuickItem *)> fading = [&](QQuickItem *item) {
            // The walk ends at the overlay, because popups are its direct children and their
            // contents say nothing about the fade.
            if (qstrcmp(item->metaObject()->className(), "QQuickOverlay") == 0) {
                for (QQuickItem *popup : item->childItems()) {
                    if (popup->isVisible() && popup->opacity() > 0 && popup->opacity() < 1)
                        return true;
                }
                return false;
            }
            for (QQuickItem *child : item->childItems()) {
                if (fading(child))
                    return true;
            }
            return false;
        };
        return scene && !fading(scene);
    }, _timeoutMs);
}

// `over` must not be null. The events go to the middle of its visible part, one for each notch, so
// zero notches send nothing and still succeed. The call returns without waiting for the scrolling
// to finish.
bool UserDriver::wheel(QQuickItem *over, int notches, Qt::Orientation orientation)
{
    const QRectF visible = sceneRect(over).intersected(QRectF(0, 0, _window->width(), _window->height()));
    if (visible.isEmpty())
        return fail(QStringLiteral("%1 is not inside the window: nothing to roll the wheel over").arg(describe(over)));
    const QPointF at = visible.center();
    // Qt counts wheel angles in eighths of a degree, and 120 is one notch of 15 degrees.
    const int step = notches < 0 ? -120 : 120;
    const QPoint angle = orientation == Qt::Vertical ? QPoint(0, step) : QPoint(step, 0);
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent event(at, _window->mapToGlobal(at.toPoint()), QPoint(), angle,
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Flickable measures the wheel's speed from the events' times, as a real wheel gives them.
        static QElapsedTimer clock;
        // The clock and the last timestamp are static, so the times keep growing across several
        // drivers in one process.
        if (!clock.isValid())
            clock.start();
        static quint64 last = 0;
        // Keeps events at least 100 ms apart on paper, however fast the loop runs. With the clock
        // at 5 ms the first event gets 1005; the next, sent at 6 ms, gets the larger of 1105 and
        // 1006, so 1105.
        last = std::max(last + 100, quint64(clock.elapsed()) + 1000);
        event.setTimestamp(last);
        QGuiApplication::sendEvent(_window, &event);
    }
    _error.clear();
    return true;
}

// The pointer starts at the middle of the visible part, and the distance is in scene pixels.
// Success means that the events were sent; the caller checks what they changed.
bool UserDriver::drag(QQuickItem *over, QPointF distance)
{
    if (!over)
        return fail(QStringLiteral("nothing to drag"));
    const QRectF visible = sceneRect(over).intersected(QRectF(0, 0, _window->width(), _window->height()));
    if (visible.isEmpty())
        return fail(QStringLiteral("%1 is not inside the window: nothing to drag").arg(describe(over)));
    const QPoint start = visible.center().toPoint();
    // Steps of about 10 pixels, as a hand moves a mouse.
    const int steps = std::max(1, int(std::hypot(distance.x(), distance.y()) / 10));
    QTest::mousePress(_window, Qt::LeftButton, Qt::NoModifier, start);
    // A distance of (0, -95) gives 9 steps of about 10.6 pixels, and one under 10 pixels still
    // gets a single step. Each position is worked out from the start rather than added to the
    // last, so rounding does not build up and the final move lands on the release point.
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(_window, start + (distance * i / steps).toPoint());
    QTest::mouseRelease(_window, Qt::LeftButton, Qt::NoModifier, start + distance.toPoint());
    _error.clear();
    return true;
}

bool UserDriver::hover(QQuickItem *over, QPointF local)
{
    if (!over)
        return fail(QStringLiteral("nothing to hover"));
    // The point is mapped first and checked against the window afterwards, since local coordinates
    // alone do not tell whether it can be seen.
    const QPointF at = over->mapToScene(local);
    if (!QRectF(0, 0, _window->width(), _window->height()).contains(at))
        return fail(QStringLiteral("%1 at %2,%3 is outside the window").arg(describe(over)).arg(local.x()).arg(local.y()));
    QTest::mouseMove(_window, at.toPoint());
    _error.clear();
    return true;
}

// Rolls vertically only. When the name is not found, find() has already stored the message.
bool UserDriver::wheel(const QString &name, int notches, int index)
{
    QQuickItem *item = find(name, index);
    return item && wheel(item, notches);
}

// Works from the innermost scroll area outwards: once the control shows in one area, the next area
// out brings it further into the window. Only vertical positions are compared and only contentY is
// watched. A control without a scrollable ancestor succeeds at once.
bool UserDriver::scrollIntoView(QQuickItem *control)
{
    const QRectF windowRect(0, 0, _window->width(), _window->height());
    for (QQuickItem *area = control->parentItem(); area; area = area->parentItem()) {
        if (!isFlickable(area))
            continue;
        // A function rather than a stored rectangle, because the area's visible part is measured
        // again for each check. The half pixel in the test below absorbs fractional positions.
        const auto view = [&] { return sceneRect(area).intersected(windowRect); };
        const auto inside = [&] {
            const QRectF item = sceneRect(control);
            const QRectF port = view();
            // A control taller than the view is in view once its top is.
            return item.top() >= port.top() - 0.5
                   && (item.bottom() <= port.bottom() + 0.5 || item.height() > port.height());
        };
        const auto moving = [&] { return area->property("moving").toBool() || area->property("flicking").toBool(); };
        qreal step = 0; // what one notch moved last time
        for (int notch = 0; !inside();) {
            if (notch > 400)
                return fail(QStringLiteral("%1 stays outside its scroll area after 400 wheel notches").arg(describe(control)));
            const qreal before = area->property("contentY").toReal();
            // A top edge below the view's top means rolling down, and the distance is then how far
            // the bottom sticks out; otherwise it is how far the top lies above.
            const bool down = sceneRect(control).top() > view().top();
            const qreal distance = down ? sceneRect(control).bottom() - view().bottom() : view().top() - sceneRect(control).top();
            // Far away, several notches at once, as a user spins the wheel; near, one at a time.
            const int notches = step > 0 ? std::clamp(int(distance / step) / 2, 1, 10) : 1;
            notch += notches;
            if (!wheel(area, down ? -notches : notches))
                return false;
            // Waits for the movement to start before waiting for it to end: right after the event
            // the area may not be moving yet, and the second wait would pass too early. Running
            // out of time here is no failure in itself; the check below decides.
            QTest::qWaitFor([&] { return area->property("contentY").toReal() != before; }, 1000);
            QTest::qWaitFor([&] { return !moving(); }, _timeoutMs);
            // The average travel of one notch in this round, used to estimate the next one.
            step = std::abs(area->property("contentY").toReal() - before) / notches;
            // Adding 1 to both sides is needed because qFuzzyCompare does not work when a value is
            // 0, which is where an unscrolled area stands. No travel with the control still
            // outside means that more notches would not help, so it fails now instead of at the
            // limit.
            if (qFuzzyCompare(area->property("contentY").toReal() + 1, before + 1) && !inside())
                return fail(QStringLiteral("the wheel does not scroll %1 into view (its scroll area %2 stays at %3)")
                                .arg(describe(control), describe(area))
                                .arg(before));
        }
    }
    _error.clear();
    return true;
}

// Acting -----------------------------------------------------------------------------------------

bool UserDriver::nudgeIntoReach(QQuickItem *control)
{
    QQuickItem *area = control->parentItem();
    while (area && !isFlickable(area))
        area = area->parentItem();
    if (!area)
        return false;
    const QRectF rect = sceneRect(control);
    // What would take the press at the control's centre decides the direction. A bar centred at y
    // = 700 over a control centred at y = 680 counts as below, so the wheel rolls down one notch
    // and the content moves up. When nothing is hit, the cover is taken to be below.
    QQuickItem *cover = itemTakingPressAt(rect.center());
    // Away from what covers it: a bar below pushes the control up, a header above pushes it down.
    const bool coverBelow = !cover || sceneRect(cover).center().y() >= rect.center().y();
    const qreal before = area->property("contentY").toReal();
    if (!wheel(area, coverBelow ? -1 : 1))
        return false;
    QTest::qWaitFor([&] { return area->property("contentY").toReal() != before; }, 1000);
    QTest::qWaitFor([&] { return !area->property("moving").toBool(); }, _timeoutMs);
    // False when the area ends where it began, which stops the loop in press().
    return area->property("contentY").toReal() != before;
}

bool UserDriver::settledInPlace(QQuickItem *control) const
{
    // A user aims at a control once it has come to rest: the same place over two drawn frames.
    QSignalSpy frames(_window, &QQuickWindow::frameSwapped);
    QRectF last = sceneRect(control);
    int still = 0;
    QElapsedTimer waited;
    waited.start();
    while (still < 2) {
        if (waited.elapsed() > _timeoutMs)
            return false;
        // The spy is emptied and a redraw requested on each round, so the wait below sees a new
        // frame rather than one drawn earlier.
        frames.clear();
        _window->update();
        if (!frames.wait(1000))
            ++still; // nothing was drawn: nothing moves
        const QRectF now = sceneRect(control);
        // A move resets the count. When no frame comes within a second and the place is unchanged,
        // the count rises twice in that round, from 0 to 2, and the wait is over.
        still = now == last ? still + 1 : 0;
        last = now;
    }
    return true;
}

// The steps depend on their order: the window must be active, the page and popups settled and the
// control enabled before its position means anything. Each wait has its own time limit, so a
// failing press can take longer than _timeoutMs in all. Success means that the click was sent, not
// that the control reacted.
bool UserDriver::press(QQuickItem *control)
{
    if (!control)
        return fail(QStringLiteral("no control to press"));
    // A user works in the window in front; an inactive window gives no item the keyboard.
    if (!_window->isActive()) {
        _window->requestActivate();
        if (!QTest::qWaitForWindowActive(_window))
            return fail(QStringLiteral("the window never became active"));
    }
    // A window without a page stack skips this wait.
    if (QQuickItem *stack = TestWaits::pageStack(_window)) {
        if (!QTest::qWaitFor([stack] { return !stack->property("busy").toBool(); }, _timeoutMs))
            return fail(QStringLiteral("the page stack never settled"));
    }
    if (!popupsSettled())
        return fail(QStringLiteral("a dialog never finished opening or closing"));
    if (!QTest::qWaitFor([control] { return QuickItems::shows(control) && control->isEnabled(); }, _timeoutMs))
        return fail(QStringLiteral("%1 is %2").arg(describe(control), blocker(control)));
    // At rest first (a list still laying out its rows moves them), then scrolled, then at rest.
    if (!settledInPlace(control) || !scrollIntoView(control))
        return _error.isEmpty() ? fail(QStringLiteral("%1 never stopped moving").arg(describe(control))) : false;
    // Rolling the wheel moves the control, so its place is measured anew before the reach is
    // tested.
    if (!settledInPlace(control))
        return fail(QStringLiteral("%1 never stopped moving").arg(describe(control)));
    QString why;
    // A cover that goes away by itself gets a quarter of the time-out before the wheel is used. Up
    // to 12 nudges follow, and they end early when one moves nothing. `why` keeps the latest
    // reason throughout.
    QTest::qWaitFor([&] { return (why = blocker(control)).isEmpty(); }, _timeoutMs / 4);
    // Half hidden under a bar or a header, as a user would: roll the wheel a little further.
    for (int nudge = 0; !why.isEmpty() && nudge < 12 && nudgeIntoReach(control); ++nudge)
        QTest::qWaitFor([&] { return (why = blocker(control)).isEmpty(); }, 1000);
    if (!why.isEmpty())
        return fail(QStringLiteral("cannot press %1: %2").arg(describe(control), why));
    // The point is worked out again here, as blocker() returns only a reason and the scene may
    // have changed since.
    const std::optional<QPointF> at = pressPoint(control, &why);
    if (!at)
        return fail(QStringLiteral("cannot press %1: %2").arg(describe(control), why));
    // USER_DRIVER_DEBUG=1 traces every press: where it lands and what takes it.
    if (qEnvironmentVariableIsSet("USER_DRIVER_DEBUG"))
        qDebug() << "press" << describe(control) << sceneRect(control) << "at" << *at << "reaching" << describe(itemTakingPressAt(*at));
    QTest::mouseClick(_window, Qt::LeftButton, Qt::NoModifier, at->toPoint());
    _error.clear();
    return true;
}

bool UserDriver::press(const QString &name, int index)
{
    QQuickItem *control = find(name, index);
    return control && press(control);
}

void UserDriver::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(_window, key, modifiers);
}

// Characters go one by one to the window, which passes them to the item with the focus; type()
// sets that focus first.
void UserDriver::typeText(const QString &text)
{
    for (const QChar c : text) {
        const char latin = c.toLatin1();
        // Printable ASCII is sent as an ordinary key click. A letter such as é (U+00E9) is not
        // below 0x80, so it goes as an event that carries the text with an unknown key code.
        if (c.unicode() < 0x80 && c.isPrint())
            QTest::keyClick(_window, latin);
        else
            QTest::sendKeyEvent(QTest::Click, _window, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

bool UserDriver::type(const QString &name, const QString &text, int index)
{
    // A field's caption often carries the field's name too: only what takes text counts here.
    QQuickItem *field = nullptr;
    QTest::qWaitFor([&] {
        // The index counts text fields only: with a caption and a field both named "Name", index 0
        // is the field.
        QList<QQuickItem *> fields = findAll(name);
        fields.removeIf([](QQuickItem *item) { return accessibleRole(item) != QAccessible::EditableText; });
        field = fields.size() > index ? fields.at(index) : nullptr;
        return field != nullptr;
    }, _timeoutMs);
    if (!field) {
        // Called for its message alone. If nothing has the name, _error lists what the window
        // shows and is added to the text; if a control has the name but takes no text, _error is
        // cleared and the short message stands. This can wait for a second time-out.
        find(name, index);
        return fail(QStringLiteral("no shown text field named \"%1\"%2").arg(name, _error.isEmpty() ? QString() : QStringLiteral(": ") + _error));
    }
    if (!press(field))
        return false;
    // In a composite control the focus may sit on an inner text input, so a descendant of the
    // field counts as well.
    const auto focused = [&] {
        QQuickItem *focus = _window->activeFocusItem();
        return focus && (focus == field || field->isAncestorOf(focus));
    };
    if (!QTest::qWaitFor(focused, _timeoutMs))
        return fail(QStringLiteral("pressing %1 did not give it the keyboard (focus is on %2)")
                        .arg(describe(field), describe(_window->activeFocusItem())));
    // Typing replaces the selection, so the old text goes with the first character. An empty text
    // types nothing, hence the explicit Delete.
    key(Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        key(Qt::Key_Delete);
    else
        typeText(text);
    // Success means that the keys were sent. A validator or input mask may still have refused
    // some, so a test that cares reads accessibleValue() afterwards.
    _error.clear();
    return true;
}
