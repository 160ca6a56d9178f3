#include "user_driver.h"

#include "quick_items.h"
#include "test_waits.h"

#include <QAccessibleInterface>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <functional>

namespace {

/// The `Accessible` attached object of an item, when QML gave it one (it is a child of the item).
QObject *attachedAccessible(QQuickItem *item)
{
    const auto children = item->children();
    for (QObject *child : children) {
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    }
    return nullptr;
}

QAccessibleInterface *interfaceOf(QQuickItem *item)
{
    // Interfaces exist only while the accessibility layer is on, as it is under a screen reader.
    if (!QAccessible::isActive())
        QAccessible::setActive(true);
    return QAccessible::queryAccessibleInterface(item);
}

bool isIgnored(QQuickItem *item)
{
    QObject *attached = attachedAccessible(item);
    return attached && attached->property("ignored").toBool();
}

bool isFlickable(const QQuickItem *item)
{
    return item->inherits("QQuickFlickable");
}

/// The window's overlay holds the popups and the notification layer; it stops a press itself only
/// while a modal popup is open (outside that popup).
bool overlayBlocks(const QQuickItem *overlay)
{
    const auto children = overlay->childItems();
    return std::any_of(children.cbegin(), children.cend(), [](const QQuickItem *child) {
        const QObject *popup = child->parent();
        return child->isVisible() && child->inherits("QQuickPopupItem") && popup && popup->property("modal").toBool();
    });
}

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
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    std::reverse(children.begin(), children.end());
    return children;
}

QQuickItem *hitAt(QQuickItem *item, const QPointF &scenePoint)
{
    if (!item->isVisible() || item->opacity() <= 0 || !item->isEnabled())
        return nullptr;
    const QPointF local = item->mapFromScene(scenePoint);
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

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

UserDriver::UserDriver(QQuickWindow *window, int timeoutMs) : _window(window), _timeoutMs(timeoutMs)
{
    if (!QAccessible::isActive())
        QAccessible::setActive(true);
}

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

QString UserDriver::accessibleValue(QQuickItem *item)
{
    QAccessibleInterface *iface = item ? interfaceOf(item) : nullptr;
    if (!iface)
        return {};
    if (QAccessibleTextInterface *text = iface->textInterface())
        return text->text(0, text->characterCount());
    return iface->text(QAccessible::Value);
}

QAccessible::State UserDriver::accessibleState(QQuickItem *item)
{
    QAccessibleInterface *iface = item ? interfaceOf(item) : nullptr;
    return iface ? iface->state() : QAccessible::State();
}

QAccessible::Role UserDriver::accessibleRole(QQuickItem *item)
{
    QAccessibleInterface *iface = item ? interfaceOf(item) : nullptr;
    return iface ? iface->role() : QAccessible::NoRole;
}

QList<QQuickItem *> UserDriver::findAll(const QString &name) const
{
    QList<QQuickItem *> found;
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

QQuickItem *UserDriver::find(const QString &name, int index)
{
    QQuickItem *item = nullptr;
    QTest::qWaitFor([&] {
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

bool UserDriver::reachable(QQuickItem *control, QString *why) const
{
    const QPointF centre = sceneRect(control).center();
    QQuickItem *hit = itemTakingPressAt(centre);
    if (hit && (hit == control || control->isAncestorOf(hit) || hit->isAncestorOf(control)))
        return true;
    if (why)
        *why = QStringLiteral("covered by %1").arg(describe(hit));
    return false;
}

QString UserDriver::blocker(QQuickItem *control) const
{
    if (!QuickItems::shows(control))
        return QStringLiteral("hidden");
    if (!control->isEnabled())
        return QStringLiteral("disabled");
    const QPointF centre = sceneRect(control).center();
    if (!QRectF(0, 0, _window->width(), _window->height()).contains(centre))
        return QStringLiteral("outside the window (centre at %1,%2 in a %3x%4 window)")
            .arg(centre.x()).arg(centre.y()).arg(_window->width()).arg(_window->height());
    QString why;
    if (!reachable(control, &why))
        return why;
    return {};
}

bool UserDriver::popupsSettled() const
{
    QQuickItem *scene = QuickItems::sceneRoot(_window);
    return QTest::qWaitFor([scene] {
        std::function<bool(QQuickItem *)> fading = [&](QQuickItem *item) {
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

bool UserDriver::wheel(QQuickItem *over, int notches)
{
    const QRectF visible = sceneRect(over).intersected(QRectF(0, 0, _window->width(), _window->height()));
    if (visible.isEmpty())
        return fail(QStringLiteral("%1 is not inside the window: nothing to roll the wheel over").arg(describe(over)));
    const QPointF at = visible.center();
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent event(at, _window->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, notches < 0 ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Flickable measures the wheel's speed from the events' times, as a real wheel gives them.
        static QElapsedTimer clock;
        if (!clock.isValid())
            clock.start();
        static quint64 last = 0;
        last = std::max(last + 100, quint64(clock.elapsed()) + 1000);
        event.setTimestamp(last);
        QGuiApplication::sendEvent(_window, &event);
    }
    _error.clear();
    return true;
}

bool UserDriver::wheel(const QString &name, int notches, int index)
{
    QQuickItem *item = find(name, index);
    return item && wheel(item, notches);
}

bool UserDriver::scrollIntoView(QQuickItem *control)
{
    const QRectF windowRect(0, 0, _window->width(), _window->height());
    for (QQuickItem *area = control->parentItem(); area; area = area->parentItem()) {
        if (!isFlickable(area))
            continue;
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
            const bool down = sceneRect(control).top() > view().top();
            const qreal distance = down ? sceneRect(control).bottom() - view().bottom() : view().top() - sceneRect(control).top();
            // Far away, several notches at once, as a user spins the wheel; near, one at a time.
            const int notches = step > 0 ? std::clamp(int(distance / step) / 2, 1, 10) : 1;
            notch += notches;
            if (!wheel(area, down ? -notches : notches))
                return false;
            QTest::qWaitFor([&] { return area->property("contentY").toReal() != before; }, 1000);
            QTest::qWaitFor([&] { return !moving(); }, _timeoutMs);
            step = std::abs(area->property("contentY").toReal() - before) / notches;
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

bool UserDriver::press(QQuickItem *control)
{
    if (!control)
        return fail(QStringLiteral("no control to press"));
    if (QQuickItem *stack = TestWaits::pageStack(_window)) {
        if (!QTest::qWaitFor([stack] { return !stack->property("busy").toBool(); }, _timeoutMs))
            return fail(QStringLiteral("the page stack never settled"));
    }
    if (!popupsSettled())
        return fail(QStringLiteral("a dialog never finished opening or closing"));
    if (!QTest::qWaitFor([control] { return QuickItems::shows(control) && control->isEnabled(); }, _timeoutMs))
        return fail(QStringLiteral("%1 is %2").arg(describe(control), blocker(control)));
    if (!scrollIntoView(control))
        return false;
    QString why;
    QTest::qWaitFor([&] { return (why = blocker(control)).isEmpty(); }, _timeoutMs);
    if (!why.isEmpty())
        return fail(QStringLiteral("cannot press %1: %2").arg(describe(control), why));
    const QPointF centre = sceneRect(control).center();
    QTest::mouseClick(_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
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

void UserDriver::typeText(const QString &text)
{
    for (const QChar c : text) {
        const char latin = c.toLatin1();
        if (c.unicode() < 0x80 && c.isPrint())
            QTest::keyClick(_window, latin);
        else
            QTest::sendKeyEvent(QTest::Click, _window, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

bool UserDriver::type(const QString &name, const QString &text, int index)
{
    QQuickItem *field = find(name, index);
    if (!field || !press(field))
        return false;
    const auto focused = [&] {
        QQuickItem *focus = _window->activeFocusItem();
        return focus && (focus == field || field->isAncestorOf(focus) || focus->isAncestorOf(field));
    };
    if (!QTest::qWaitFor(focused, _timeoutMs))
        return fail(QStringLiteral("pressing %1 did not give it the keyboard (focus is on %2)")
                        .arg(describe(field), describe(_window->activeFocusItem())));
    key(Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        key(Qt::Key_Delete);
    else
        typeText(text);
    _error.clear();
    return true;
}
