#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

class PagedListModel;

/// What one record's page shows: the record as its controller's list holds it, else the page's
/// own copy.
///
/// A reload of the list empties it for a while and may not bring the record back (it sits on a
/// later page, or the search hides it): the page keeps its copy meanwhile, fetches the record
/// alone once the list's load has ended without it, and shows the error state only when the
/// server does not return it. The copy is never put into the list.
class RecordPageState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int recordId READ recordId WRITE setRecordId NOTIFY recordIdChanged)
    Q_PROPERTY(QVariant record READ record NOTIFY recordChanged)
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY recordChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool notFound READ notFound NOTIFY notFoundChanged)

public:
    explicit RecordPageState(QObject *parent = nullptr);

    [[nodiscard]] int recordId() const { return _recordId; }
    void setRecordId(int id);
    [[nodiscard]] const QVariant &record() const { return _record; }
    [[nodiscard]] bool hasRecord() const { return _record.isValid(); }
    [[nodiscard]] bool isLoading() const { return _isLoading; }
    [[nodiscard]] bool notFound() const { return _notFound; }

    /// Fetches the record alone again (the error state's "Réessayer").
    Q_INVOKABLE void retry();
    /// A fresher copy of the record (a write's refresh by id); the listed one wins.
    void takeRecord(const QVariant &record);

signals:
    void recordIdChanged();
    void recordChanged();
    void isLoadingChanged();
    void notFoundChanged();

protected:
    /// The record as the list holds it; invalid when it does not.
    [[nodiscard]] virtual QVariant listedRecord() const = 0;
    /// The record as the server returns it; invalid when it does not.
    virtual QCoro::Task<QVariant> fetchRecord() = 0;
    /// The list to follow (nullptr: none yet); starts the page once the id is known too.
    void followList(PagedListModel *list);
    /// The record was deleted: the page asks nothing more about it (it is closing).
    void recordDeleted();

private:
    void start();
    void listChanged();
    void fetchingChanged();
    QCoro::Task<> fetchAlone();
    void setRecord(const QVariant &record);
    void setLoading(bool value);
    void setNotFound(bool value);

    QPointer<PagedListModel> _list;
    int _recordId = 0;
    QVariant _record;
    bool _isLoading = false;
    bool _notFound = false;
    bool _started = false;
    bool _fetching = false;
    bool _deleted = false;
};
