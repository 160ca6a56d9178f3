#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

/// Runs the last action it was given once calls have stopped for the interval (500 ms by default).
///
/// Make it a child of the object whose state the action touches: when that owner dies the
/// debouncer dies with it and a pending action never runs.
class Debouncer : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultIntervalMs = 500;

    explicit Debouncer(QObject *parent = nullptr, int intervalMs = DefaultIntervalMs);

    /// Replaces any pending action with this one and restarts the wait.
    void call(std::function<void()> action);
    /// Drops the pending action, if any.
    void cancel();
    /// Runs the pending action now, if any.
    void flush();

    [[nodiscard]] bool isPending() const { return _timer.isActive(); }
    [[nodiscard]] int interval() const { return _timer.interval(); }
    void setInterval(int intervalMs) { _timer.setInterval(intervalMs); }

private:
    void fire();

    QTimer _timer;
    std::function<void()> _action;
};
