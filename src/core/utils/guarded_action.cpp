/*
 * Ends an action once its owner is gone or closed, and turns failures into text, a notification or
 * a log line. The guard awaits a task and then throws ActionAbandoned if the owner is no longer
 * alive, which unwinds the action's body; startAction catches what escapes a task that nobody
 * awaits.
 */
#include "core/utils/guarded_action.h"

#include "core/api_client.h"
#include "core/app_error.h"
#include "core/services/toast_service.h"

#include <QDebug>

ActionGuard::ActionGuard(QObject *owner, std::function<bool()> closed) : _owner(owner), _closed(std::move(closed)) {}

bool ActionGuard::alive() const
{
    // The owner is tested first, so the callback, which may use it, is not called after its death.
    // Without a callback the owner never counts as closed.
    return _owner && !(_closed && _closed());
}

void ActionGuard::check() const
{
    if (!alive())
        throw ActionAbandoned{};
}

QCoro::Task<> ActionGuard::operator()(QCoro::Task<> task) const
{
    co_await std::move(task);
    check();
}

QString actionFailureText(const std::exception &failure)
{
    if (const auto *app = dynamic_cast<const AppError *>(&failure))
        return app->message();
    if (const auto *api = dynamic_cast<const ApiException *>(&failure))
        return api->text();
    return QString::fromUtf8(failure.what());
}

bool answerMayHaveBeenStored(const std::exception &failure)
{
    if (const auto *app = dynamic_cast<const AppError *>(&failure))
        return app->answerLost();
    if (const auto *api = dynamic_cast<const ApiException *>(&failure))
        return api->answerLost();
    return false;
}

void showActionFailure(const ActionReport &report, const QString &text)
{
    ToastService::showError(report.title, report.prefix + text);
}

namespace {

// Both parameters are taken by value: the coroutine frame must own them, since startAction returns
// while the task may still be waiting.
QCoro::Task<> awaitStarted(QCoro::Task<> task, QString context)
{
    try {
        co_await std::move(task);
    } catch (const ActionAbandoned &) {
    } catch (const std::exception &error) {
        qWarning().noquote() << context << error.what();
    }
}

} // namespace

void startAction(QCoro::Task<> task, const QString &context)
{
    awaitStarted(std::move(task), context);
}
