#include "core/utils/debouncer.h"

#include <utility>

Debouncer::Debouncer(QObject *parent, int intervalMs) : QObject(parent)
{
    _timer.setSingleShot(true);
    // Never earlier than the quiet interval (a coarse timer may fire 5 % early).
    _timer.setTimerType(Qt::PreciseTimer);
    _timer.setInterval(intervalMs);
    connect(&_timer, &QTimer::timeout, this, &Debouncer::fire);
}

void Debouncer::call(std::function<void()> action)
{
    _action = std::move(action);
    _timer.start();
}

void Debouncer::cancel()
{
    _timer.stop();
    _action = nullptr;
}

void Debouncer::flush()
{
    if (!_timer.isActive())
        return;
    _timer.stop();
    fire();
}

void Debouncer::fire()
{
    // Taken out first: the action may call again, or delete this debouncer's owner.
    std::function<void()> action = std::exchange(_action, nullptr);
    if (action)
        action();
}

#include "moc_debouncer.cpp"
