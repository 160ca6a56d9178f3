#include "controllers/paged_list_model.h"

#include "core/app_error.h"
#include "core/utils/observable.h"
#include "core/utils/pagination_utils.h"
#include "core/services/toast_service.h"

#include <QPointer>

PagedListModel::PagedListModel(QObject *parent) : QAbstractListModel(parent) {}

QCoro::Task<> PagedListModel::fetch(bool reset)
{
    if (_fetching && !reset)
        co_return;
    QPointer<PagedListModel> self(this);
    if (reset) {
        // A new query: whatever is still in flight answers an old one.
        ++_generation;
        setCurrentPage(1);
        clearItems();
        setLoadingMore(false);
        setLoading(true);
        setHasMore(true);
    } else if (itemCount() == 0 && _currentPage == 1) {
        setLoading(true);
    } else {
        if (_loadingMore || !_hasMore)
            co_return;
        setLoadingMore(true);
    }
    _fetching = true;
    setErrorMessage({});
    const quint64 generation = _generation;
    const int page = _currentPage;
    QString failure;
    bool failed = false;
    try {
        if (!_request)
            throw AppError(QStringLiteral("no page request"));
        QCoro::Task<QJsonValue> request = _request(page);
        const QJsonValue body = co_await std::move(request);
        if (!self || _generation != generation)
            co_return;
        const int total = PaginationUtils::parseTotalItems(body);
        appendPage(body);
        setTotalItems(total);
        const bool more = itemCount() < total;
        setHasMore(more);
        if (more)
            setCurrentPage(page + 1);
        emit pageLoaded(page);
    } catch (const AppError &e) {
        failed = true;
        failure = e.message();
    } catch (const std::exception &e) {
        failed = true;
        failure = QString::fromUtf8(e.what());
    }
    if (!self || _generation != generation)
        co_return;
    if (failed) {
        setErrorMessage(failure);
        if (!_errorPrefix.isEmpty())
            ToastService::showError(QStringLiteral("Erreur"), _errorPrefix + failure);
        emit loadFailed(failure);
    }
    setLoading(false);
    setLoadingMore(false);
    _fetching = false;
}

void PagedListModel::reload()
{
    fetch(true);
}

void PagedListModel::loadMore()
{
    if (_hasMore && !_loadingMore)
        fetch(false);
}

bool PagedListModel::loadMoreIfNeeded(qreal contentY, qreal contentHeight, qreal viewHeight)
{
    if (!_hasMore || _loadingMore || _fetching || contentHeight <= 0)
        return false;
    const qreal seen = contentY + viewHeight;
    const bool nearEnd = _nearEndFraction > 0 ? seen >= contentHeight * _nearEndFraction
                                              : contentHeight - seen <= _nearEndDistance;
    if (!nearEnd)
        return false;
    fetch(false);
    return true;
}

void PagedListModel::invalidate()
{
    ++_generation;
    _fetching = false;
    setLoading(false);
    setLoadingMore(false);
}

int PagedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : itemCount();
}

QVariant PagedListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= itemCount())
        return {};
    return itemData(index.row(), role);
}

QHash<int, QByteArray> PagedListModel::roleNames() const
{
    return {{ItemRole, "item"}, {IdRole, "itemId"}};
}

void PagedListModel::setLoading(bool value)
{
    setObservable(this, _loading, value, &PagedListModel::loadingChanged);
}

void PagedListModel::setLoadingMore(bool value)
{
    setObservable(this, _loadingMore, value, &PagedListModel::loadingMoreChanged);
}

void PagedListModel::setHasMore(bool value)
{
    setObservable(this, _hasMore, value, &PagedListModel::hasMoreChanged);
}

void PagedListModel::setTotalItems(int value)
{
    setObservable(this, _totalItems, value, &PagedListModel::totalItemsChanged);
}

void PagedListModel::setCurrentPage(int value)
{
    setObservable(this, _currentPage, value, &PagedListModel::currentPageChanged);
}

void PagedListModel::setErrorMessage(const QString &message)
{
    setObservable(this, _errorMessage, message, &PagedListModel::errorMessageChanged);
}

#include "moc_paged_list_model.cpp"
