#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

/// Ends an action whose owner went away during an await, without touching the owner. Not a
/// std::exception, so that an action's own `catch (const std::exception &)` lets it through.
struct ActionAbandoned
{
};

/// The lifetime guard of one controller action: the owner behind a QPointer, and whether it was
/// closed (released by its route) while an answer was awaited.
class ActionGuard
{
public:
    explicit ActionGuard(QObject *owner, std::function<bool()> closed = {});

    /// The owner still exists (closed or not).
    [[nodiscard]] bool exists() const { return !_owner.isNull(); }
    /// The owner exists and is not closed: the action may change it.
    [[nodiscard]] bool alive() const;
    explicit operator bool() const { return alive(); }
    /// Throws ActionAbandoned when the owner is no longer alive.
    void check() const;

    /// Awaits `task`, then checks the owner: what follows may use it.
    template<class T>
    QCoro::Task<T> operator()(QCoro::Task<T> task) const
    {
        T value = co_await std::move(task);
        check();
        co_return value;
    }
    QCoro::Task<> operator()(QCoro::Task<> task) const;

private:
    QPointer<QObject> _owner;
    std::function<bool()> _closed;
};

/// How an action shows itself: its busy flag and the one notification of a failure.
struct ActionReport
{
    explicit ActionReport(QString prefix = {}, std::function<void(bool)> busy = {},
                          QString title = QStringLiteral("Erreur"))
        : busy(std::move(busy)), title(std::move(title)), prefix(std::move(prefix))
    {
    }

    /// Set as the action starts, cleared as it ends (failures included) while the owner exists.
    std::function<void(bool)> busy;
    /// A failure shows the error notification `title` / `prefix` + the failure's text.
    QString title;
    QString prefix;
};

/// The text a failure shows: an AppError's message, a request failure's text, else `what()`.
[[nodiscard]] QString actionFailureText(const std::exception &failure);
/// A write whose answer was lost (cut connection, time-out): the server may have made the record.
[[nodiscard]] bool answerMayHaveBeenStored(const std::exception &failure);
/// The error notification of a failed action.
void showActionFailure(const ActionReport &report, const QString &text);

/// Runs one controller action: the busy flag, the body awaited through its guard, a failure turned
/// into one error notification, shown once and only while the owner is alive. `body` takes the
/// guard (`const ActionGuard &`) and returns a QCoro::Task<>; it is kept alive until it ends.
template<class Body>
QCoro::Task<> runAction(ActionGuard guard, ActionReport report, Body body)
{
    if (report.busy)
        report.busy(true);
    std::optional<QString> failure;
    try {
        QCoro::Task<> task = body(guard);
        co_await std::move(task);
    } catch (const ActionAbandoned &) {
        // Closed or gone: nothing to say; a closed owner still gets its flag back.
    } catch (const std::exception &error) {
        failure = actionFailureText(error);
    }
    if (failure && guard.alive())
        showActionFailure(report, *failure);
    if (report.busy && guard.exists())
        report.busy(false);
}

/// Starts an action from QML without awaiting it. Whatever escapes the action is logged with
/// `context`, never lost; an abandoned action ends quietly.
void startAction(QCoro::Task<> task, const QString &context);
