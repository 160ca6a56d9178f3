#pragma once

// Waiting on conditions rather than on the clock, so that a busy machine only makes tests slower.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace TestWaits {

/// Lets every timer of this thread that falls due within `ms` from now fire first.
/// Timers fire in the order they fall due, so a sentinel due later proves the earlier ones ran,
/// however slow the machine is.
inline bool letTimersDueWithin(int ms)
{
    QTimer sentinel;
    sentinel.setSingleShot(true);
    sentinel.setTimerType(Qt::PreciseTimer);
    QSignalSpy fired(&sentinel, &QTimer::timeout);
    // Coarse timers may fire up to 5 % late: the sentinel falls due after that margin.
    sentinel.start(ms + ms / 10 + 20);
    if (!fired.wait(ms * 4 + 60000))
        return false;
    // Queued work the fired timers posted runs before the caller looks.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return true;
}

/// The frame's page stack: null when the window shows none.
inline QQuickItem *pageStack(const QQuickWindow *window)
{
    return window ? window->findChild<QQuickItem *>(QStringLiteral("navigatorStack")) : nullptr;
}

/// Waits until the page stack has finished its fades (it takes no input while it fades).
inline bool stackSettled(const QQuickWindow *window, int timeoutMs = 30000)
{
    QQuickItem *stack = pageStack(window);
    return stack && QTest::qWaitFor([stack] { return !stack->property("busy").toBool(); }, timeoutMs);
}

} // namespace TestWaits
