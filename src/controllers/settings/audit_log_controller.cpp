/*
 * Loads the audit log into two separate paged lists, the filtered feed and one user's history, and
 * forwards the lists' signals to QML. The invokable calls start coroutines that stop at once when
 * the controller is closed or has no repository, and otherwise hand the load to a list. The list
 * calls back into request() for a page and parseList() for its rows. Polling repeats the feed's
 * refresh on a timer. onClose() sets _closed, which nothing here resets, so a closed controller
 * loads nothing more.
 */
#include "controllers/settings/audit_log_controller.h"

#include "controllers/client/client_controller.h"
#include "controllers/settings/audit_rules.h"
#include "controllers/voiture/voiture_controller.h"
#include "core/app_error.h"
#include "core/utils/guarded_action.h"
#include "core/utils/observable.h"
#include "data/repositories/audit_log_repository.h"
#include "core/utils/pagination_utils.h"

#include <QDebug>

AuditLogController::AuditLogController(QObject *parent) : QObject(parent)
{
    Registry &registry = Registry::instance();
    if (registry.isRegistered<AuditLogRepository>())
        _repository = registry.find<AuditLogRepository>();
    _logs.setNearEndDistance(PagedListModel::DefaultNearEndDistance);
    _logs.setErrorPrefix(QStringLiteral("Impossible de charger le journal d'activité: "));
    _logs.setMemberReader(&AuditLogController::parseList);
    // The feed runs newest first, so an entry written between two loads pushes the last row of
    // page 1 to the top of page 2; uniqueIds keeps that row from being listed twice.
    // keepRowsUntilAnswer spares the reader an empty list at each poll.
    _logs.setPolicy({.keepRowsUntilAnswer = true, .oneLoadAtATime = true, .uniqueIds = true, .skipLastFetchedPage = true});
    // The filters are read when a page is requested, not when this is set up, so a new filter
    // needs no new request function.
    _logs.setPageRequest([this](int page) { return request(page, _actionFilter, _tableFilter, std::nullopt); });
    // More entries are expected until an answer says otherwise.
    _logs.setHasMore(true);
    // isLoading() reads isFetching(), so it follows fetchingChanged; the history's flag below
    // reads loading() and follows loadingChanged. Each getter must stay paired with its own
    // signal.
    connect(&_logs, &PagedListModel::fetchingChanged, this, &AuditLogController::isLoadingChanged);
    _userLogs.setErrorPrefix(QStringLiteral("Impossible de charger l'historique de l'utilisateur: "));
    _userLogs.setMemberReader(&AuditLogController::parseList);
    _userLogs.setPageRequest([this](int page) {
        // Page 1 of that user only, whatever the feed's filters hold.
        return request(page, std::nullopt, std::nullopt, _historyUserId);
    });
    connect(&_userLogs, &PagedListModel::loadingChanged, this, &AuditLogController::isLoadingUserLogsChanged);
    connect(&_logs, &PagedListModel::currentPageChanged, this, &AuditLogController::currentPageChanged);
    connect(&_logs, &PagedListModel::hasMoreChanged, this, &AuditLogController::hasMoreChanged);
}

void AuditLogController::onInit()
{
    refresh();
}

void AuditLogController::onClose()
{
    // Set before the lists are invalidated, so that a load started by a handler of their signals
    // already finds the controller closed.
    _closed = true;
    _logs.invalidate();
    _userLogs.invalidate();
    stopPolling();
}

void AuditLogController::refresh()
{
    startAction(fetchLiveFeed(true), QStringLiteral("Loading the audit log stopped:"));
}

void AuditLogController::loadMore()
{
    startAction(fetchMore(), QStringLiteral("Loading more of the audit log stopped:"));
}

void AuditLogController::loadUserLogs(int userId)
{
    startAction(fetchUserLogs(userId), QStringLiteral("Loading a user's audit log stopped:"));
}

bool AuditLogController::loadMoreIfNeeded(qreal contentY, qreal contentHeight, qreal viewHeight)
{
    // Tests the pointer itself rather than calling hasRepository(), which would log a warning at
    // every scroll step.
    if (_closed || !_repository)
        return false;
    return _logs.loadMoreIfNeeded(contentY, contentHeight, viewHeight);
}

QCoro::Task<QJsonValue> AuditLogController::request(int page, std::optional<QString> action,
                                                    std::optional<QString> table, std::optional<int> userId)
{
    if (!_repository)
        throw AppError(QStringLiteral("le journal d'activité n'est pas disponible"));
    // The filters were taken by value because a coroutine can outlive its caller's arguments; here
    // they are moved on to the repository.
    QCoro::Task<QJsonObject> task = _repository->fetchLogs(page, std::move(action), std::move(table), userId);
    co_return QJsonValue(co_await std::move(task));
}

bool AuditLogController::hasRepository() const
{
    // Pages opened without the data layer (start-up without repositories) stay quiet.
    if (!_repository)
        qWarning() << "AuditLogController: no AuditLogRepository registered, the log is not loaded";
    return _repository != nullptr;
}

QCoro::Task<> AuditLogController::fetchLiveFeed(bool refresh)
{
    if (_closed || !hasRepository())
        co_return;
    QCoro::Task<> task = _logs.fetch(refresh);
    co_await std::move(task);
}

QCoro::Task<> AuditLogController::fetchMore()
{
    // hasMore() is true from the constructor on, so this can also load the first page of a list
    // never fetched.
    if (!hasMore() || isLoading())
        co_return;
    QCoro::Task<> task = fetchLiveFeed(false);
    co_await std::move(task);
}

QCoro::Task<> AuditLogController::fetchUserLogs(int userId)
{
    if (_closed || !hasRepository())
        co_return;
    // Must be stored before the fetch: the history's page request reads the user from this member.
    _historyUserId = userId;
    // A reset starts a new generation: the answer for a user opened before is dropped on arrival.
    QCoro::Task<> task = _userLogs.fetch(true);
    co_await std::move(task);
}

void AuditLogController::setActionFilter(const QString &action)
{
    // Stored before refresh() because the page request reads it. Choosing the same filter again
    // still reloads the feed.
    setObservable(this, _actionFilter, action, &AuditLogController::actionFilterChanged);
    // A load of the old filter still in flight would list entries the chip no longer asks for.
    if (isLoading())
        _logs.invalidate();
    refresh();
}

void AuditLogController::toggleViewMode()
{
    _isTableView = !_isTableView;
    emit isTableViewChanged();
}

bool AuditLogController::navigateToDetails(const QVariant &log)
{
    if (_closed || !log.canConvert<AuditLog>())
        return false;
    const QVariantMap target = AuditRules::detailsTarget(log.value<AuditLog>());
    if (target.isEmpty())
        return false;
    const qint64 id = target.value(QStringLiteral("id")).toLongLong();
    // A car opens only through a VoitureController that is already built; a client needs no such
    // check.
    if (target.value(QStringLiteral("kind")) == QLatin1String("voiture")) {
        VoitureController *cars = Registry::instance().findIfBuilt<VoitureController>();
        if (!cars)
            return false;
        cars->openCar(int(id));
        return true;
    }
    ClientController::openClient(id);
    return true;
}

void AuditLogController::startPolling()
{
    // A second start is ignored, so there is at most one timer.
    if (_isPolling || _closed)
        return;
    setObservable(this, _pollingIntervalSeconds, int(PollingSeconds), &AuditLogController::pollingIntervalSecondsChanged);
    setObservable(this, _isPolling, true, &AuditLogController::isPollingChanged);
    // A child timer: it dies with the controller and can never tick into a released one.
    _pollingTimer = new QTimer(this);
    // With no shortened period this gives 60 * 1000 = 60000 ms; a period of 200 gives 200 ms. The
    // first tick comes one full period after the start.
    _pollingTimer->setInterval(_pollingPeriodMs > 0 ? _pollingPeriodMs : _pollingIntervalSeconds * 1000);
    connect(_pollingTimer, &QTimer::timeout, this, [this] {
        if (!_closed)
            refresh();
    });
    _pollingTimer->start();
}

void AuditLogController::stopPolling()
{
    if (_pollingTimer) {
        _pollingTimer->stop();
        // Deleted later rather than here, so stopping from within a tick does not destroy the
        // timer while it is still emitting.
        _pollingTimer->deleteLater();
        _pollingTimer = nullptr;
    }
    setObservable(this, _isPolling, false, &AuditLogController::isPollingChanged);
}

int AuditLogController::parseTotalItems(const QJsonValue &body)
{
    return PaginationUtils::parseTotalItems(body);
}

QJsonArray AuditLogController::parseList(const QJsonValue &body)
{
    return PaginationUtils::parseMembers(body, {.dataKey = true, .nullIsPresent = true, .strict = true});
}

#include "moc_audit_log_controller.cpp"
