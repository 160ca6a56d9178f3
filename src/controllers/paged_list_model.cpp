/*
 * Loads a paged list from an asynchronous request and exposes it as a Qt list model. fetch() and
 * fetchOnce() prepare the page number and flags, then load() awaits the answer, puts the rows in
 * place and works out whether more pages remain. Each new query raises _generation, and a load
 * whose number is outdated drops its answer and leaves the flags to whoever raised it. Scrolling
 * views reach fetch() through loadMoreIfNeeded().
 */
#include "controllers/paged_list_model.h"

#include "core/app_error.h"
#include "core/utils/observable.h"
#include "core/utils/pagination_utils.h"
#include "core/services/toast_service.h"

#include <QPointer>

PagedListModel::PagedListModel(QObject *parent) : QAbstractListModel(parent) {}

QCoro::Task<> PagedListModel::fetch(bool reset)
{
    // A reset may overtake a running load unless the policy allows one at a time; a request for
    // the next page never does.
    if (_fetching && (!reset || _policy.oneLoadAtATime))
        co_return;
    // After the last page _currentPage stays on the page just fetched, so this stops it from being
    // requested again. A failed page isn't recorded and can be retried.
    if (!reset && _policy.skipLastFetchedPage && _lastFetchedPage == _currentPage)
        co_return;
    Landing landing = Landing::Append;
    if (reset) {
        // A new query: whatever is still in flight answers an old one.
        ++_generation;
        setCurrentPage(1);
        _lastFetchedPage = 0;
        // Old rows stay visible until the answer replaces them; otherwise the list is emptied at
        // once.
        if (_policy.keepRowsUntilAnswer)
            landing = Landing::Replace;
        else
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
    QCoro::Task<> task = load(_currentPage, _request, landing, true, _errorPrefix);
    co_await std::move(task);
}

// Runs a one-off request without storing it in _request, so a later fetch() still uses the regular
// one. It does nothing while another load is running, and leaves _lastFetchedPage alone.
QCoro::Task<> PagedListModel::fetchOnce(PageRequest request, QString errorPrefix)
{
    if (_fetching)
        co_return;
    ++_generation;
    setCurrentPage(1);
    clearItems();
    setLoadingMore(false);
    setLoading(true);
    setHasMore(true);
    QCoro::Task<> task = load(1, std::move(request), Landing::Replace, false, std::move(errorPrefix));
    co_await std::move(task);
}

// The request is taken by value because its callable must outlive the suspension: a lambda
// coroutine reads its captures from the closure object.
QCoro::Task<> PagedListModel::load(int page, PageRequest request, Landing landing, bool recordPage, QString errorPrefix)
{
    QPointer<PagedListModel> self(this);
    setFetching(true);
    setErrorMessage({});
    const quint64 generation = _generation;
    QString failure;
    bool failed = false;
    try {
        // Thrown inside the try, so a missing request is reported like any other failed load.
        if (!request)
            throw AppError(QStringLiteral("no page request"));
        QCoro::Task<QJsonValue> asked = request(page);
        const QJsonValue body = co_await std::move(asked);
        // The model may have been deleted or given a new query during the wait. The flags then
        // belong to the newer load or were already reset by invalidate().
        if (!self || _generation != generation)
            co_return;
        const QJsonArray members = _memberReader ? _memberReader(body) : PaginationUtils::parseMembers(body);
        const int total = PaginationUtils::parseTotalItems(body);
        if (landing == Landing::Replace)
            replaceWithPage(members);
        else
            appendPage(members, _policy.uniqueIds);
        if (recordPage)
            _lastFetchedPage = page;
        setTotalItems(total);
        // With a total of 45 and pages of 20, the list holds 20, 40, then 45 rows; 45 < 45 is
        // false, so loading ends and _currentPage stays at 3. With endOnEmptyPage the total is
        // ignored and one empty page marks the end.
        const bool more = _policy.endOnEmptyPage ? !members.isEmpty() : itemCount() < total;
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
    // Checked again because an exception skips the test inside the try, and a pageLoaded handler
    // may have started a new query.
    if (!self || _generation != generation)
        co_return;
    if (failed) {
        setErrorMessage(failure);
        if (!errorPrefix.isEmpty())
            ToastService::showError(QStringLiteral("Erreur"), errorPrefix + failure);
        emit loadFailed(failure);
    }
    setLoading(false);
    setLoadingMore(false);
    setFetching(false);
}

// The returned task is dropped; a QCoro task starts at once and carries on without being awaited.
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
    // With a content height of 1000 and a fraction of 0.8, loading starts once the bottom of the
    // view reaches 800. With a fraction of 0 the remaining distance decides: at most
    // _nearEndDistance may be left.
    const bool nearEnd = _nearEndFraction > 0 ? seen >= contentHeight * _nearEndFraction
                                              : contentHeight - seen <= _nearEndDistance;
    if (!nearEnd)
        return false;
    fetch(false);
    return true;
}

// Abandons the running load but keeps the rows and page number. The outdated load returns without
// touching the flags, so they are cleared here.
void PagedListModel::invalidate()
{
    ++_generation;
    setFetching(false);
    setLoading(false);
    setLoadingMore(false);
}

// A flat list: rows have no children, so a valid parent gives 0.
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

// Holds the next page to request while more remain, and moves on only after a page has landed.
void PagedListModel::setCurrentPage(int value)
{
    setObservable(this, _currentPage, value, &PagedListModel::currentPageChanged);
}

// Covers both kinds of load, while loading and loadingMore tell a first page from a following one.
void PagedListModel::setFetching(bool value)
{
    setObservable(this, _fetching, value, &PagedListModel::fetchingChanged);
}

void PagedListModel::setErrorMessage(const QString &message)
{
    setObservable(this, _errorMessage, message, &PagedListModel::errorMessageChanged);
}

#include "moc_paged_list_model.cpp"
