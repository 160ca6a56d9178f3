#pragma once

#include "controllers/paged_list_model.h"
#include "data/models/location.h"

#include <QPointer>
#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

/// The loaded rentals as the deposits tab (rentals holding a deposit, searched and filtered by
/// type) or the extras tab (rentals with extra fees, and their total) list them. Filtering is
/// on the screen only; the rentals stay the shared controller's.
class FinanceRentalFilter : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PagedListModel *rentals READ rentals WRITE setRentals NOTIFY rentalsChanged)
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString typeFilter READ typeFilter WRITE setTypeFilter NOTIFY typeFilterChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(double totalFees READ totalFees NOTIFY countChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY countChanged)
    Q_PROPERTY(QStringList depositTypes READ depositTypes CONSTANT)

public:
    enum Mode { Deposits, Extras };
    Q_ENUM(Mode)

    explicit FinanceRentalFilter(QObject *parent = nullptr);

    [[nodiscard]] PagedListModel *rentals() const { return _rentals; }
    /// The controller's rentals (a list of `Location`).
    void setRentals(PagedListModel *rentals);
    [[nodiscard]] Mode mode() const { return _mode; }
    void setMode(Mode mode);
    /// Kept in lower case, as the search compares.
    [[nodiscard]] QString searchText() const { return _searchText; }
    void setSearchText(const QString &text);
    /// A deposit type; empty or "Toutes" for all.
    [[nodiscard]] QString typeFilter() const { return _typeFilter; }
    void setTypeFilter(const QString &type);

    [[nodiscard]] int count() const { return static_cast<int>(_rows.size()); }
    /// The sum of the listed rentals' extra fees.
    [[nodiscard]] double totalFees() const { return _totalFees; }
    [[nodiscard]] QString totalText() const;
    /// The chips: "Toutes", then the deposit types the new-rental wizard offers.
    [[nodiscard]] static QStringList depositTypes();

    /// The rental of a listed row, or none.
    [[nodiscard]] std::optional<Location> rentalAt(int row) const;
    Q_INVOKABLE QVariantMap cardAt(int row) const;

    /// A listed view that does not fill its height cannot be scrolled to its end: ask for the next
    /// page as that scroll would, while more rentals exist and none is loading. True when asked.
    Q_INVOKABLE bool askMoreIfShort(qreal contentHeight, qreal viewHeight);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void rentalsChanged();
    void modeChanged();
    void searchTextChanged();
    void typeFilterChanged();
    void countChanged();

private:
    [[nodiscard]] const QList<Location> *items() const;
    [[nodiscard]] bool accepts(int sourceRow) const;
    /// Filters every loaded rental again (a reset of the rows).
    void refilter();
    /// Rentals appended at the end of the source: the accepted ones are appended, the view keeps its place.
    void sourceRowsAppended(int first, int last);
    void sourceDataChanged(int first, int last);
    void summarise();

    QPointer<PagedListModel> _rentals;
    Mode _mode = Deposits;
    QString _searchText;
    QString _typeFilter;
    double _totalFees = 0;
    /// The source rows shown, in order.
    QList<int> _rows;
    /// Lower-cased search text of each source row.
    QStringList _haystacks;
};
