#include "controllers/settings/audit_log_controller.h"

#include "core/app_error.h"
#include "data/repositories/audit_log_repository.h"
#include "core/utils/pagination_utils.h"
#include "core/services/toast_service.h"

#include <QDebug>
#include <QPointer>
#include <QSet>

namespace {
const QString kError = QStringLiteral("Erreur");
} // namespace

AuditLogController::AuditLogController(QObject *parent) : QObject(parent)
{
    Registry &registry = Registry::instance();
    if (registry.isRegistered<AuditLogRepository>())
        _repository = registry.find<AuditLogRepository>();
    _logs.setNearEndDistance(PagedListModel::DefaultNearEndDistance);
}

void AuditLogController::onInit()
{
    refresh();
}

void AuditLogController::onClose()
{
    _closed = true;
    ++_generation;
    stopPolling();
}

void AuditLogController::refresh()
{
    [](QPointer<AuditLogController> self) -> QCoro::Task<> {
        if (self) {
            QCoro::Task<> task = self->fetchLiveFeed(true);
            co_await std::move(task);
        }
    }(this);
}

void AuditLogController::loadMore()
{
    [](QPointer<AuditLogController> self) -> QCoro::Task<> {
        if (self) {
            QCoro::Task<> task = self->fetchMore();
            co_await std::move(task);
        }
    }(this);
}

void AuditLogController::loadUserLogs(int userId)
{
    [](QPointer<AuditLogController> self, int userId) -> QCoro::Task<> {
        if (self) {
            QCoro::Task<> task = self->fetchUserLogs(userId);
            co_await std::move(task);
        }
    }(this, userId);
}

bool AuditLogController::loadMoreIfNeeded(qreal contentY, qreal contentHeight, qreal viewHeight)
{
    if (!_hasMore || _isLoading || contentHeight <= 0)
        return false;
    if (contentHeight - (contentY + viewHeight) > PagedListModel::DefaultNearEndDistance)
        return false;
    loadMore();
    return true;
}

QCoro::Task<QJsonObject> AuditLogController::request(int page, std::optional<QString> action,
                                                     std::optional<QString> table, std::optional<int> userId)
{
    if (!_repository)
        throw AppError(QStringLiteral("le journal d'activité n'est pas disponible"));
    QCoro::Task<QJsonObject> task = _repository->fetchLogs(page, std::move(action), std::move(table), userId);
    co_return co_await std::move(task);
}

bool AuditLogController::hasRepository() const
{
    // Pages opened without the data layer (start-up without repositories) stay quiet.
    if (!_repository)
        qWarning() << "AuditLogController: no AuditLogRepository registered, the log is not loaded";
    return _repository != nullptr;
}

QList<AuditLog> AuditLogController::readEntries(const QJsonValue &body)
{
    QList<AuditLog> entries;
    for (const QJsonValue member : parseList(body)) {
        if (!member.isObject())
            throw AppError(QStringLiteral("une entrée du journal n'est pas un objet"));
        entries.append(AuditLog::fromJson(member.toObject()));
    }
    return entries;
}

QCoro::Task<> AuditLogController::fetchLiveFeed(bool refresh)
{
    if (_isLoading || _closed || !hasRepository())
        co_return;
    if (!refresh && _lastFetchedPage == _currentPage)
        co_return;
    if (refresh) {
        setCurrentPage(1);
        setHasMore(true);
        _lastFetchedPage = 0;
    }
    QPointer<AuditLogController> self(this);
    const quint64 generation = _generation;
    setLoading(true);
    const int page = _currentPage;
    try {
        QCoro::Task<QJsonObject> task = request(page, _actionFilter, _tableFilter, std::nullopt);
        const QJsonObject body = co_await std::move(task);
        if (!self || _generation != generation)
            co_return;
        const QList<AuditLog> entries = readEntries(body);
        if (refresh) {
            _logs.replaceAll(entries);
        } else {
            QSet<qint64> listed;
            for (const AuditLog &entry : _logs.items()) {
                if (entry.id())
                    listed.insert(*entry.id());
            }
            QList<AuditLog> fresh;
            for (const AuditLog &entry : entries) {
                if (!entry.id() || !listed.contains(*entry.id()))
                    fresh.append(entry);
            }
            _logs.append(fresh);
        }
        _lastFetchedPage = page;
        const int total = parseTotalItems(body);
        _logs.setTotalItems(total);
        setHasMore(_logs.items().size() < total);
        if (_hasMore)
            setCurrentPage(page + 1);
    } catch (const std::exception &failure) {
        if (!self || _generation != generation)
            co_return;
        const auto *app = dynamic_cast<const AppError *>(&failure);
        ToastService::showError(kError, QStringLiteral("Impossible de charger le journal d'activité: ")
                                            + (app ? app->message() : QString::fromUtf8(failure.what())));
    }
    if (self && _generation == generation)
        setLoading(false);
}

QCoro::Task<> AuditLogController::fetchMore()
{
    if (!_hasMore || _isLoading)
        co_return;
    QCoro::Task<> task = fetchLiveFeed(false);
    co_await std::move(task);
}

QCoro::Task<> AuditLogController::fetchUserLogs(int userId)
{
    if (_isLoading || _closed || !hasRepository())
        co_return;
    QPointer<AuditLogController> self(this);
    const quint64 generation = _generation;
    setCurrentPage(1);
    setHasMore(true);
    _logs.replaceAll({});
    setLoading(true);
    try {
        QCoro::Task<QJsonObject> task = request(1, std::nullopt, std::nullopt, userId);
        const QJsonObject body = co_await std::move(task);
        if (!self || _generation != generation)
            co_return;
        _logs.replaceAll(readEntries(body));
        const int total = parseTotalItems(body);
        _logs.setTotalItems(total);
        setHasMore(_logs.items().size() < total);
        if (_hasMore)
            setCurrentPage(2);
    } catch (const std::exception &failure) {
        if (!self || _generation != generation)
            co_return;
        const auto *app = dynamic_cast<const AppError *>(&failure);
        ToastService::showError(kError, QStringLiteral("Impossible de charger l'historique de l'utilisateur: ")
                                            + (app ? app->message() : QString::fromUtf8(failure.what())));
    }
    if (self && _generation == generation)
        setLoading(false);
}

void AuditLogController::setActionFilter(const QString &action)
{
    if (_actionFilter != action) {
        _actionFilter = action;
        emit actionFilterChanged();
    }
    setCurrentPage(1);
    // A load of the old filter still in flight would list entries the chip no longer asks for.
    if (_isLoading) {
        ++_generation;
        setLoading(false);
    }
    refresh();
}

void AuditLogController::toggleViewMode()
{
    _isTableView = !_isTableView;
    emit isTableViewChanged();
}

void AuditLogController::startPolling()
{
    if (_isPolling || _closed)
        return;
    if (_pollingIntervalSeconds != PollingSeconds) {
        _pollingIntervalSeconds = PollingSeconds;
        emit pollingIntervalSecondsChanged();
    }
    _isPolling = true;
    emit isPollingChanged();
    // A child timer: it dies with the controller and can never tick into a released one.
    _pollingTimer = new QTimer(this);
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
        _pollingTimer->deleteLater();
        _pollingTimer = nullptr;
    }
    if (_isPolling) {
        _isPolling = false;
        emit isPollingChanged();
    }
}

int AuditLogController::parseTotalItems(const QJsonValue &body)
{
    return PaginationUtils::parseTotalItems(body);
}

QJsonArray AuditLogController::parseList(const QJsonValue &body)
{
    return PaginationUtils::parseMembers(body, {.dataKey = true, .nullIsPresent = true, .strict = true});
}

void AuditLogController::setLoading(bool value)
{
    _logs.setLoading(value);
    if (_isLoading == value)
        return;
    _isLoading = value;
    emit isLoadingChanged();
}

void AuditLogController::setCurrentPage(int value)
{
    _logs.setCurrentPage(value);
    if (_currentPage == value)
        return;
    _currentPage = value;
    emit currentPageChanged();
}

void AuditLogController::setHasMore(bool value)
{
    _logs.setHasMore(value);
    if (_hasMore == value)
        return;
    _hasMore = value;
    emit hasMoreChanged();
}

#include "moc_audit_log_controller.cpp"
