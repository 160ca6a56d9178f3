#pragma once

#include "core/registry.h"
#include "data/models/location.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

class EtatDesLieuxRepository;
class LocationRepository;

/// The employee home ("/employee-home"): the active rentals still to hand over and those to take
/// back (a departure report exists), searchable, each opening its wizard.
class EmployeeMainController : public QObject, public Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the /employee-home route")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    /// The search field's text as typed.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    /// The search text trimmed and lower-cased.
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY searchTextChanged)
    /// The cards of the filtered lists: maps with "id", "contract", "statusText", "isActive",
    /// "client" and "car".
    Q_PROPERTY(QVariantList deliveryCards READ deliveryCards NOTIFY listsChanged)
    Q_PROPERTY(QVariantList returnCards READ returnCards NOTIFY listsChanged)

public:
    /// Rentals per page of the server's collection.
    static constexpr int PageSize = 30;

    explicit EmployeeMainController(QObject *parent = nullptr);

    void onInit() override;
    void onClose() override { _closed = true; }

    [[nodiscard]] bool isLoading() const { return _isLoading; }
    [[nodiscard]] QString searchText() const { return _searchText; }
    void setSearchText(const QString &text);
    [[nodiscard]] QString searchQuery() const { return _searchQuery; }
    [[nodiscard]] const QList<Location> &deliveryList() const { return _deliveryList; }
    [[nodiscard]] const QList<Location> &returnList() const { return _returnList; }
    [[nodiscard]] const QSet<int> &departedLocationIds() const { return _departed; }
    /// Refreshes not yet ended, stale ones included.
    [[nodiscard]] int runningRefreshes() const { return _running; }
    [[nodiscard]] QList<Location> filteredDeliveryList() const { return filterList(_deliveryList); }
    [[nodiscard]] QList<Location> filteredReturnList() const { return filterList(_returnList); }
    [[nodiscard]] QVariantList deliveryCards() const;
    [[nodiscard]] QVariantList returnCards() const;

    /// Reads every page of the active rentals, then the departure reports of those rentals (a few
    /// queries side by side); the last refresh started wins, and any failure keeps the lists.
    Q_INVOKABLE void refreshData();
    QCoro::Task<> runRefresh();
    Q_INVOKABLE void clearSearch() { setSearchText(QString()); }
    /// The wizard for the rental of that id (listed on either tab).
    Q_INVOKABLE void startInspection(int rentalId);
    /// The return wizard when the rental was handed over, else the departure wizard, with the
    /// rental record as the argument.
    void startInspection(const Location &rental);

    /// The rentals of `list` that match the search (client, make, model, plate, id).
    [[nodiscard]] QList<Location> filterList(const QList<Location> &list) const;

signals:
    void isLoadingChanged();
    void searchTextChanged();
    void listsChanged();

private:
    [[nodiscard]] static QVariantList cards(const QList<Location> &list);
    void setLoading(bool value);

    LocationRepository *_locations = nullptr;
    EtatDesLieuxRepository *_reports = nullptr;
    bool _isLoading = false;
    bool _closed = false;
    QString _searchText;
    QString _searchQuery;
    QList<Location> _deliveryList;
    QList<Location> _returnList;
    QSet<int> _departed;
    int _generation = 0;
    int _running = 0;
};
