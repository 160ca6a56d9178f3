#pragma once

#include "controllers/paged_list_model.h"
#include "core/registry.h"
#include "data/models/location.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

class Debouncer;
class LocationRepository;

/// The contracts tab: rentals read page after page, searched on the server and filtered by
/// status on the loaded rentals.
class LocationListController : public QObject, public Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the operations page")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY isLoadingMoreChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(QString statusFilter READ statusFilter WRITE setStatusFilter NOTIFY statusFilterChanged)
    /// The loaded rentals that pass the status filter (role `item`).
    Q_PROPERTY(PagedListModel *displayedItems READ displayedItems CONSTANT)
    /// The six chips: "key", "labelKey", "icon".
    Q_PROPERTY(QVariantList filters READ filters CONSTANT)

public:
    explicit LocationListController(QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;

    [[nodiscard]] bool isLoading() const { return _isLoading; }
    [[nodiscard]] bool isLoadingMore() const { return _isLoadingMore; }
    [[nodiscard]] bool hasMore() const { return _hasMore; }
    [[nodiscard]] int currentPage() const { return _currentPage; }
    [[nodiscard]] QString searchQuery() const { return _searchQuery; }
    void setSearchQuery(const QString &text);
    [[nodiscard]] QString statusFilter() const { return _statusFilter; }
    void setStatusFilter(const QString &key);
    [[nodiscard]] PagedList<Location> *displayedItems() const { return _displayed; }
    [[nodiscard]] const QList<Location> &allItems() const { return _allItems; }
    [[nodiscard]] QVariantList filters() const;

    /// With `reset`: page 1 again, the lists emptied. Without: the next page. Dropped while a
    /// fetch runs.
    QCoro::Task<> fetchRentals(bool reset);
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void reload();
    /// Asks for the next page once the view is scrolled within 200 px of its end.
    Q_INVOKABLE bool loadMoreIfNeeded(qreal contentY, qreal contentHeight, qreal viewHeight);
    /// Rebuilds the shown rentals from the loaded ones and the status filter; asks nothing.
    void _applyFilters();
    /// What a rentals change does: reload on the dashboard, or on the operations page while the
    /// contracts tab shows (or no operations controller is registered).
    void onRentalsChanged();

    /// Whether `rental` passes the filter `key`, given the rentals with a loaded departure report.
    [[nodiscard]] static bool passes(const Location &rental, const QString &key, const QSet<int> &withDeparture);
    /// The rentals whose departure report the operations controller has loaded.
    [[nodiscard]] static QSet<int> rentalsWithDepartureReport();
    /// The status colour ("#RRGGBB") of a status text.
    [[nodiscard]] static QString statusColor(const QString &statut);

    /// A card's ready texts: "id", "title", "statusText", "statusColor", "client", "author",
    /// "start", "end", "paymentLabel", "paymentAmount", "paymentIsDebt", "showPhotos", "imagePath".
    Q_INVOKABLE QVariantMap card(const QVariant &rental) const;
    Q_INVOKABLE void openRental(int id);
    Q_INVOKABLE void openDeparturePhotos(int id);

signals:
    void isLoadingChanged();
    void isLoadingMoreChanged();
    void hasMoreChanged();
    void currentPageChanged();
    void searchQueryChanged();
    void statusFilterChanged();

private:
    void setLoading(bool value);
    void setLoadingMore(bool value);
    void setHasMore(bool value);
    void setCurrentPage(int value);

    LocationRepository *_repository = nullptr;
    PagedList<Location> *_displayed = nullptr;
    Debouncer *_searchDebounce = nullptr;
    QList<Location> _allItems;
    bool _isLoading = true;
    bool _isLoadingMore = false;
    bool _hasMore = false;
    bool _isFetching = false;
    bool _closed = false;
    int _currentPage = 1;
    QString _searchQuery;
    QString _statusFilter = QStringLiteral("all");
};
