/*
 * Keeps the record a page shows, taken from a followed list when it is there and fetched alone
 * otherwise. The id and the list may be set in either order: both setters call start(), which does
 * nothing until both are present. Later changes of the list arrive through listChanged() and
 * fetchingChanged(). Where both a listed and a fetched copy exist, the listed one wins.
 */
#include "controllers/record_page_state.h"

#include "controllers/paged_list_model.h"
#include "core/utils/guarded_action.h"

RecordPageState::RecordPageState(QObject *parent) : QObject(parent) {}

void RecordPageState::setRecordId(int id)
{
    if (_recordId == id)
        return;
    _recordId = id;
    emit recordIdChanged();
    start();
}

void RecordPageState::followList(PagedListModel *list)
{
    if (_list == list)
        return;
    if (_list)
        disconnect(_list, nullptr, this, nullptr);
    _list = list;
    if (_list) {
        connect(_list, &QAbstractItemModel::dataChanged, this, &RecordPageState::listChanged);
        connect(_list, &QAbstractItemModel::rowsInserted, this, &RecordPageState::listChanged);
        connect(_list, &QAbstractItemModel::modelReset, this, &RecordPageState::listChanged);
        connect(_list, &PagedListModel::fetchingChanged, this, &RecordPageState::fetchingChanged);
    }
    start();
}

// Leaving the list here means its next reload cannot trigger a fetch of the deleted record. A
// fetch already running is ignored when it returns.
void RecordPageState::recordDeleted()
{
    _deleted = true;
    if (_list)
        disconnect(_list, nullptr, this, nullptr);
    _list = nullptr;
}

void RecordPageState::start()
{
    if (_deleted || !_list || _recordId <= 0)
        return;
    if (const QVariant listed = listedRecord(); listed.isValid()) {
        _started = true;
        setRecord(listed);
        setLoading(false);
        return;
    }
    if (_started && hasRecord())
        return;
    _started = true;
    // The list's load in flight may bring it; when it ends without it, it is fetched alone.
    if (_list->isFetching()) {
        // fetchingChanged() takes over from here when the list's load ends.
        setLoading(true);
        return;
    }
    startAction(fetchAlone(), QStringLiteral("Loading a record page stopped:"));
}

void RecordPageState::listChanged()
{
    if (!_started)
        return;
    // When a reset leaves the record out, nothing is changed here and the last copy stays on
    // screen.
    if (const QVariant listed = listedRecord(); listed.isValid()) {
        setRecord(listed);
        setNotFound(false);
        setLoading(false);
    }
}

void RecordPageState::fetchingChanged()
{
    // The signal also fires when a load starts, which isFetching() filters out; _fetching keeps a
    // second lone fetch from starting beside the first.
    if (!_started || !_list || _list->isFetching() || _fetching || listedRecord().isValid())
        return;
    // A load that ended without the record: fetch it alone, keep showing the copy meanwhile.
    startAction(fetchAlone(), QStringLiteral("Reloading a record page stopped:"));
}

void RecordPageState::retry()
{
    setNotFound(false);
    if (!_fetching && !_deleted)
        startAction(fetchAlone(), QStringLiteral("Loading a record page stopped:"));
}

void RecordPageState::takeRecord(const QVariant &record)
{
    if (!record.isValid())
        return;
    const QVariant listed = listedRecord();
    setRecord(listed.isValid() ? listed : record);
    setNotFound(false);
    setLoading(false);
}

QCoro::Task<> RecordPageState::fetchAlone()
{
    // This object may be destroyed while the coroutine is suspended. The pointer lives in the
    // coroutine's frame, so it can be tested before any member is touched.
    QPointer<RecordPageState> self(this);
    // Set before the suspension, so that retry() and fetchingChanged() see the fetch as running.
    _fetching = true;
    if (!hasRecord())
        setLoading(true);
    QCoro::Task<QVariant> task = fetchRecord();
    const QVariant fetched = co_await std::move(task);
    if (!self)
        co_return;
    // Cleared before the deleted test, so the flag does not stay set on that early exit.
    _fetching = false;
    if (_deleted)
        co_return;
    // The list may have brought it meanwhile.
    const QVariant listed = listedRecord();
    if (listed.isValid() || fetched.isValid()) {
        setRecord(listed.isValid() ? listed : fetched);
        setNotFound(false);
    } else {
        // Neither source has the record: a copy shown until now is dropped as well.
        setRecord({});
        setNotFound(true);
    }
    setLoading(false);
}

// Emits even for an equal record, unlike the two setters below, which stay silent when nothing
// changes.
void RecordPageState::setRecord(const QVariant &record)
{
    _record = record;
    emit recordChanged();
}

void RecordPageState::setLoading(bool value)
{
    if (_isLoading == value)
        return;
    _isLoading = value;
    emit isLoadingChanged();
}

void RecordPageState::setNotFound(bool value)
{
    if (_notFound == value)
        return;
    _notFound = value;
    emit notFoundChanged();
}

#include "moc_record_page_state.cpp"
