#pragma once

#include "data/models/audit_log.h"
#include "controllers/paged_list_model.h"
#include "core/registry.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

class AuditLogRepository;

/// The server's audit log, newest first: feed pages with an action filter, one user's entries, 60-second polling.
class AuditLogController : public QObject, public Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the administrator layout")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(PagedListModel *logs READ logsModel CONSTANT)
    Q_PROPERTY(PagedListModel *userLogs READ userLogsModel CONSTANT)
    Q_PROPERTY(bool isLoadingUserLogs READ isLoadingUserLogs NOTIFY isLoadingUserLogsChanged)
    Q_PROPERTY(QString actionFilter READ actionFilter NOTIFY actionFilterChanged)
    Q_PROPERTY(QString tableFilter READ tableFilter NOTIFY tableFilterChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)
    Q_PROPERTY(bool isTableView READ isTableView NOTIFY isTableViewChanged)
    Q_PROPERTY(bool isPolling READ isPolling NOTIFY isPollingChanged)
    Q_PROPERTY(int pollingIntervalSeconds READ pollingIntervalSeconds NOTIFY pollingIntervalSecondsChanged)

public:
    static constexpr int PollingSeconds = 60;

    /// Takes AuditLogRepository from the registry; without one nothing is loaded.
    explicit AuditLogController(QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;

    /// One feed page: with `refresh` the first page replaces the list, without it the next page is appended.
    QCoro::Task<> fetchLiveFeed(bool refresh = true);
    /// The next feed page, when there is one and nothing is loading.
    QCoro::Task<> fetchMore();
    /// The first page of one user's entries into the history list, whatever the feed does; an
    /// answer for a user asked for earlier is dropped.
    QCoro::Task<> fetchUserLogs(int userId);

    /// QML side of the loads above: started, not awaited.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void loadUserLogs(int userId);
    /// The list's near-the-end rule (200 px from the end) for the audit screen.
    Q_INVOKABLE bool loadMoreIfNeeded(qreal contentY, qreal contentHeight, qreal viewHeight);

    /// Sets the filter and reloads the first page; an answer to the old filter still in flight is dropped.
    Q_INVOKABLE void setActionFilter(const QString &action);
    Q_INVOKABLE void toggleViewMode();
    /// Opens the car's or the client's page an entry leads to; false when it leads nowhere.
    Q_INVOKABLE bool navigateToDetails(const QVariant &log);
    Q_INVOKABLE void startPolling();
    Q_INVOKABLE void stopPolling();
    /// The polling period in milliseconds (60 s unless a test shortens it); applies at the next start.
    void setPollingPeriodMs(int ms) { _pollingPeriodMs = ms; }

    /// "hydra:totalItems", else "totalItems", else "count" (integers, digit texts, reals cut), else 0.
    [[nodiscard]] static int parseTotalItems(const QJsonValue &body);
    /// "hydra:member", else "member", else "data"; throws when the key found does not hold a list.
    [[nodiscard]] static QJsonArray parseList(const QJsonValue &body);

    [[nodiscard]] bool isLoading() const { return _logs.isFetching(); }
    [[nodiscard]] PagedListModel *logsModel() { return &_logs; }
    [[nodiscard]] PagedListModel *userLogsModel() { return &_userLogs; }
    [[nodiscard]] const QList<AuditLog> &userLogs() const { return _userLogs.items(); }
    [[nodiscard]] bool isLoadingUserLogs() const { return _userLogs.loading(); }
    [[nodiscard]] std::optional<int> historyUserId() const { return _historyUserId; }
    [[nodiscard]] const QList<AuditLog> &logs() const { return _logs.items(); }
    [[nodiscard]] const QString &actionFilter() const { return _actionFilter; }
    [[nodiscard]] const QString &tableFilter() const { return _tableFilter; }
    [[nodiscard]] int currentPage() const { return _logs.currentPage(); }
    [[nodiscard]] bool hasMore() const { return _logs.hasMore(); }
    [[nodiscard]] bool isTableView() const { return _isTableView; }
    [[nodiscard]] int lastFetchedPage() const { return _logs.lastFetchedPage(); }
    [[nodiscard]] bool isPolling() const { return _isPolling; }
    [[nodiscard]] int pollingIntervalSeconds() const { return _pollingIntervalSeconds; }

signals:
    void isLoadingChanged();
    void isLoadingUserLogsChanged();
    void actionFilterChanged();
    void tableFilterChanged();
    void currentPageChanged();
    void hasMoreChanged();
    void isTableViewChanged();
    void isPollingChanged();
    void pollingIntervalSecondsChanged();

private:
    QCoro::Task<QJsonValue> request(int page, std::optional<QString> action, std::optional<QString> table,
                                    std::optional<int> userId);
    [[nodiscard]] bool hasRepository() const;

    AuditLogRepository *_repository = nullptr;
    /// The feed: pages of 50, a refresh replacing the rows only when answered, entries once by id.
    PagedList<AuditLog> _logs;
    /// One user's history: its own list and busy flag, so that neither a feed load nor a poll
    /// mixes other users' entries into it.
    PagedList<AuditLog> _userLogs;
    std::optional<int> _historyUserId;
    QString _actionFilter;
    QString _tableFilter;
    bool _isTableView = false;
    bool _isPolling = false;
    int _pollingIntervalSeconds = 30;
    int _pollingPeriodMs = 0;
    bool _closed = false;
    QTimer *_pollingTimer = nullptr;
};
