#pragma once

// Drives a real window as a user does: controls are found by the name a screen reader reads,
// pressed with mouse events at their centre, typed into with key events, scrolled with the wheel.

#include <QAccessible>
#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

#include <optional>

/// A user in front of one window. Every action waits (up to the time-out) for the control to be
/// there, shown and enabled, and fails with a message (see error()) instead of acting on a control
/// the user could not reach: missing, hidden, disabled, outside the window or covered by another item.
class UserDriver
{
public:
    explicit UserDriver(QQuickWindow *window, int timeoutMs = 20000);

    /// The `index`-th shown control whose accessible name is `name`; waits for it; null when none came.
    QQuickItem *find(const QString &name, int index = 0);
    /// The whole name of the first shown control whose name holds `fragment` (a card's title, say);
    /// waits for it; empty when none came.
    QString nameContaining(const QString &fragment);
    /// Every shown control named `name` now, in the item tree's order (no waiting).
    [[nodiscard]] QList<QQuickItem *> findAll(const QString &name) const;
    /// Whether a shown control named `name` is there now (no waiting).
    [[nodiscard]] bool isShown(const QString &name) const { return !findAll(name).isEmpty(); }
    /// Waits until no shown control is named `name`.
    bool waitGone(const QString &name);

    /// Scrolls it into the window with the wheel if needed, then clicks its centre.
    bool press(const QString &name, int index = 0);
    bool press(QQuickItem *control);
    /// Presses the field, selects what it holds and types `text` over it with key events.
    bool type(const QString &name, const QString &text, int index = 0);
    /// Key events for each character of `text` to whatever has the focus.
    void typeText(const QString &text);
    /// A key press and release to whatever has the focus.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    /// Wheel notches over the control (negative: down, as a finger pulls the wheel; sideways,
    /// negative: towards the right, as a tilted wheel or a touchpad swipe gives them).
    bool wheel(const QString &name, int notches, int index = 0);
    bool wheel(QQuickItem *over, int notches, Qt::Orientation orientation = Qt::Vertical);
    /// Presses over the middle of the control's shown part, moves the mouse by `distance` in small
    /// steps and lets go there (a pull, a drag).
    bool drag(QQuickItem *over, QPointF distance);
    /// Moves the mouse, no button held, to `local` (the control's own coordinates).
    bool hover(QQuickItem *over, QPointF local);
    /// Rolls the wheel over its scrollable ancestors until the control lies inside the window
    /// and its scroll area.
    bool scrollIntoView(QQuickItem *control);

    /// What a screen reader reads of a control.
    [[nodiscard]] static QString accessibleName(QQuickItem *item);
    [[nodiscard]] static QString accessibleValue(QQuickItem *item);
    [[nodiscard]] static QAccessible::State accessibleState(QQuickItem *item);
    [[nodiscard]] static QAccessible::Role accessibleRole(QQuickItem *item);
    /// The popup (dialog, sheet) that shows the item; null when it lies on a page.
    [[nodiscard]] static QObject *popupOf(QQuickItem *item);
    /// Whether the accessibility layer gives this item an interface (else its attached name is read).
    [[nodiscard]] static bool hasInterface(QQuickItem *item);
    /// Every shown accessible name, for failure messages.
    [[nodiscard]] QStringList accessibleNames() const;

    /// Why the last action failed; empty after a success.
    [[nodiscard]] const QString &error() const { return _error; }
    [[nodiscard]] QQuickWindow *window() const { return _window; }

    /// The topmost item at a scene point that takes a mouse press (what a click there reaches).
    [[nodiscard]] QQuickItem *itemTakingPressAt(const QPointF &scenePoint) const;
    /// Where a press reaches the control: its centre, else a point of the part that shows.
    [[nodiscard]] std::optional<QPointF> pressPoint(QQuickItem *control, QString *why = nullptr) const;
    /// Whether a press can reach the control; `why` says what is in the way.
    [[nodiscard]] bool reachable(QQuickItem *control, QString *why = nullptr) const;

private:
    bool fail(const QString &message);
    /// No popup is fading in or out: a press during a fade lands on its dimmer.
    bool popupsSettled() const;
    /// One wheel notch of its scroll area away from what covers it; false when nothing moved.
    bool nudgeIntoReach(QQuickItem *control);
    /// Waits until the control stays in the same place over two drawn frames.
    bool settledInPlace(QQuickItem *control) const;
    /// Why the control cannot be pressed now; empty when it can.
    QString blocker(QQuickItem *control) const;

    QQuickWindow *_window = nullptr;
    int _timeoutMs = 20000;
    QString _error;
};
