#pragma once

#include "data/models/model_list.h"

#include <QAbstractListModel>
#include <QJsonValue>
#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>

/// A server collection read page after page: loading flags, total, next page near the end, stale answers dropped.
///
/// Roles (from Qt::UserRole + 1):
/// - `item` (ItemRole): the record itself, a Q_GADGET value whose properties QML reads;
/// - `itemId` (IdRole): the record's id, or null when it has none.
///
/// `fetch(true)` starts a new generation: an answer still in flight when it is called is dropped
/// on arrival, so the list only ever shows the answer to the latest query. A next page asked for
/// while a fetch is in flight is dropped.
class PagedListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadingMoreChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)
    Q_PROPERTY(bool atEnd READ atEnd NOTIFY hasMoreChanged)
    Q_PROPERTY(int totalItems READ totalItems NOTIFY totalItemsChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool fetching READ isFetching NOTIFY fetchingChanged)

public:
    enum Role { ItemRole = Qt::UserRole + 1, IdRole };
    Q_ENUM(Role)

    /// Asks the server for one page; returns the decoded body or throws AppError.
    using PageRequest = std::function<QCoro::Task<QJsonValue>(int page)>;
    /// Takes the members out of a page's body; throws when the body is not a page.
    using MemberReader = std::function<QJsonArray(const QJsonValue &body)>;

    /// How a live feed differs from a plain list (all off by default).
    struct Policy
    {
        /// A reset keeps the rows on screen until its answer replaces them, and a failed reset
        /// keeps them: a periodic reload must not blank the list.
        bool keepRowsUntilAnswer = false;
        /// One load at a time: a reset asked for while a load runs is dropped, not restarted.
        bool oneLoadAtATime = false;
        /// An appended page adds only the records whose id is not listed yet.
        bool uniqueIds = false;
        /// A next-page load of the page fetched last is skipped.
        bool skipLastFetchedPage = false;
        /// No total is trusted: more pages exist until a page comes back empty.
        bool endOnEmptyPage = false;
    };

    static constexpr qreal DefaultNearEndDistance = 200.0;

    explicit PagedListModel(QObject *parent = nullptr);

    void setPageRequest(PageRequest request) { _request = std::move(request); }
    /// Failures show the notification "Erreur" / prefix + message; an empty prefix shows none.
    void setErrorPrefix(QString prefix) { _errorPrefix = std::move(prefix); }
    /// Near-the-end rule: a fraction of the extent (0.9 for 90 %), or, when 0, a distance in pixels.
    void setNearEndFraction(qreal fraction) { _nearEndFraction = fraction; }
    void setNearEndDistance(qreal distance) { _nearEndDistance = distance; }
    void setPolicy(Policy policy) { _policy = policy; }
    /// Reads the members of a page; by default "hydra:member", else "member".
    void setMemberReader(MemberReader reader) { _memberReader = std::move(reader); }

    /// With `reset`: page 1 again, the list emptied (or, under `keepRowsUntilAnswer`, replaced
    /// when answered). Without: the first page when nothing is loaded yet, else the next page when
    /// there is one. Never throws.
    QCoro::Task<> fetch(bool reset = false);
    /// One page 1 from `request` in place of the list, emptied first (a one-off query beside the
    /// configured one); it does not count as the page fetched last. Failures show `errorPrefix`.
    QCoro::Task<> fetchOnce(PageRequest request, QString errorPrefix);
    /// `fetch(true)`, not awaited.
    Q_INVOKABLE void reload();
    /// The next page, not awaited, when there is one and none is loading.
    Q_INVOKABLE void loadMore();
    /// Called by the view as it scrolls (a Flickable's contentY, contentHeight and height);
    /// loads the next page once the near-the-end rule holds. True when a load was started.
    Q_INVOKABLE bool loadMoreIfNeeded(qreal contentY, qreal contentHeight, qreal viewHeight);
    /// Drops any answer in flight and forgets the busy flags (the owner is closing, or restarts).
    void invalidate();

    [[nodiscard]] int count() const { return rowCount(); }
    [[nodiscard]] bool loading() const { return _loading; }
    [[nodiscard]] bool loadingMore() const { return _loadingMore; }
    [[nodiscard]] bool hasMore() const { return _hasMore; }
    [[nodiscard]] bool atEnd() const { return !_hasMore; }
    [[nodiscard]] int totalItems() const { return _totalItems; }
    [[nodiscard]] int currentPage() const { return _currentPage; }
    [[nodiscard]] const QString &errorMessage() const { return _errorMessage; }
    [[nodiscard]] bool isFetching() const { return _fetching; }
    [[nodiscard]] quint64 generation() const { return _generation; }
    /// The page of the last successful load of the configured query; 0 before one or after a reset.
    [[nodiscard]] int lastFetchedPage() const { return _lastFetchedPage; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // For owners that drive the list with an algorithm of their own.
    void setLoading(bool value);
    void setLoadingMore(bool value);
    void setHasMore(bool value);
    void setTotalItems(int value);
    void setCurrentPage(int value);

signals:
    void countChanged();
    void loadingChanged();
    void loadingMoreChanged();
    void hasMoreChanged();
    void totalItemsChanged();
    void currentPageChanged();
    void errorMessageChanged();
    void fetchingChanged();
    /// A page was added; `page` is the page number that was asked for.
    void pageLoaded(int page);
    void loadFailed(const QString &message);

protected:
    [[nodiscard]] virtual int itemCount() const = 0;
    [[nodiscard]] virtual QVariant itemData(int row, int role) const = 0;
    /// Reads every member of a page first, then appends them (an unreadable page adds nothing);
    /// with `uniqueIds`, only those whose id is not listed.
    virtual void appendPage(const QJsonArray &members, bool uniqueIds) = 0;
    /// Reads every member first, then replaces the rows with them.
    virtual void replaceWithPage(const QJsonArray &members) = 0;
    virtual void clearItems() = 0;

    void setErrorMessage(const QString &message);

private:
    enum class Landing { Append, Replace };
    /// Asks for one page and lands it; clears the busy flags unless superseded meanwhile.
    QCoro::Task<> load(int page, PageRequest request, Landing landing, bool recordPage, QString errorPrefix);
    void setFetching(bool value);

    PageRequest _request;
    MemberReader _memberReader;
    Policy _policy;
    int _lastFetchedPage = 0;
    QString _errorPrefix;
    qreal _nearEndFraction = 0.0;
    qreal _nearEndDistance = DefaultNearEndDistance;
    bool _loading = false;
    bool _loadingMore = false;
    bool _fetching = false;
    bool _hasMore = false;
    int _totalItems = 0;
    int _currentPage = 1;
    quint64 _generation = 0;
    QString _errorMessage;
};

/// A paged list of one record type (a value type with `fromJson`, `id()` and Q_GADGET).
template<class T>
class PagedList : public PagedListModel
{
public:
    using PagedListModel::PagedListModel;

    [[nodiscard]] const QList<T> &items() const { return _items; }

    void replaceAll(QList<T> items)
    {
        beginResetModel();
        _items = std::move(items);
        _ids.clear();
        for (const T &item : _items) {
            if (const auto id = item.id())
                _ids.insert(*id);
        }
        endResetModel();
        emit countChanged();
    }

    void append(const QList<T> &items)
    {
        if (items.isEmpty())
            return;
        const int first = static_cast<int>(_items.size());
        beginInsertRows({}, first, first + static_cast<int>(items.size()) - 1);
        _items.append(items);
        for (const T &item : items) {
            if (const auto id = item.id())
                _ids.insert(*id);
        }
        endInsertRows();
        emit countChanged();
    }

    void replaceAt(int row, const T &item)
    {
        if (row < 0 || row >= _items.size())
            return;
        if (const auto old = _items.at(row).id())
            _ids.remove(*old);
        _items[row] = item;
        for (const T &listed : _items) {
            if (const auto id = listed.id())
                _ids.insert(*id);
        }
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed);
    }

protected:
    [[nodiscard]] int itemCount() const override { return static_cast<int>(_items.size()); }

    [[nodiscard]] QVariant itemData(int row, int role) const override
    {
        const T &item = _items.at(row);
        if (role == ItemRole)
            return QVariant::fromValue(item);
        if (role == IdRole) {
            if (const auto id = item.id())
                return QVariant::fromValue(*id);
        }
        return {};
    }

    void appendPage(const QJsonArray &members, bool uniqueIds) override
    {
        QList<T> records = parseMembers<T>(members);
        // The listed ids are kept as rows come and go: a page costs its own size, not the list's.
        if (uniqueIds)
            records.removeIf([this](const T &record) { return record.id() && _ids.contains(*record.id()); });
        append(records);
    }

    void replaceWithPage(const QJsonArray &members) override { replaceAll(parseMembers<T>(members)); }

    void clearItems() override { replaceAll({}); }

private:
    QList<T> _items;
    QSet<qint64> _ids;
};
