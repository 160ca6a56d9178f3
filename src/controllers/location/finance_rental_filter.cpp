/*
 * Shows a chosen part of a shared rental list as a model of its own, by keeping the source row
 * numbers that pass the current mode, search and type. refilter() rebuilds those rows, while
 * appended or changed source rows take shorter paths that fall back to it. The cached search texts
 * run parallel to the source, one per row, so a change of the source's order or content must clear
 * or rewrite them before rows are judged. summarise() ends each path that changes the rows and
 * refreshes the count and the fee total.
 */
#include "controllers/location/finance_rental_filter.h"

#include "controllers/location/finance_rules.h"

#include <algorithm>

FinanceRentalFilter::FinanceRentalFilter(QObject *parent) : QAbstractListModel(parent) {}

void FinanceRentalFilter::setRentals(PagedListModel *rentals)
{
    if (_rentals == rentals)
        return;
    // Drops all connections from the old source to this filter, so its later signals cannot
    // disturb rows that now come from another list.
    if (_rentals)
        disconnect(_rentals, nullptr, this, nullptr);
    _rentals = rentals;
    if (_rentals) {
        // Rentals replaced, removed or moved: the cached search texts go with them.
        const auto anew = [this] {
            _haystacks.clear();
            refilter();
        };
        connect(_rentals, &QAbstractItemModel::modelReset, this, anew);
        connect(_rentals, &QAbstractItemModel::rowsRemoved, this, anew);
        connect(_rentals, &QAbstractItemModel::rowsMoved, this, anew);
        connect(_rentals, &QAbstractItemModel::layoutChanged, this, anew);
        connect(_rentals, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { sourceRowsAppended(first, last); });
        connect(_rentals, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &from, const QModelIndex &to) { sourceDataChanged(from.row(), to.row()); });
        // When destroyed is emitted the QPointer already reads null, so items() gives nothing and
        // refilter() empties the list.
        connect(_rentals, &QObject::destroyed, this, anew);
    }
    _haystacks.clear();
    refilter();
    emit rentalsChanged();
}

void FinanceRentalFilter::setMode(Mode mode)
{
    if (_mode == mode)
        return;
    _mode = mode;
    refilter();
    emit modeChanged();
}

void FinanceRentalFilter::setSearchText(const QString &text)
{
    const QString lower = text.toLower();
    if (_searchText == lower)
        return;
    _searchText = lower;
    refilter();
    emit searchTextChanged();
}

void FinanceRentalFilter::setTypeFilter(const QString &type)
{
    // "Toutes" is stored as an empty text, so choosing it while no type is set changes nothing and
    // emits no signal.
    const QString chosen = type == QLatin1String("Toutes") ? QString() : type;
    if (_typeFilter == chosen)
        return;
    _typeFilter = chosen;
    refilter();
    emit typeFilterChanged();
}

QStringList FinanceRentalFilter::depositTypes()
{
    return {QStringLiteral("Toutes"), QStringLiteral("Garantie bancaire"), QStringLiteral("Garantie en espèces"),
            QStringLiteral("engagement écrit"), QStringLiteral("Aucune garantie")};
}

QString FinanceRentalFilter::totalText() const
{
    return FinanceRules::amountText(_totalFees);
}

const QList<Location> *FinanceRentalFilter::items() const
{
    // Null when no list is set or when the list holds another type; callers treat both as having
    // no rentals.
    const auto *list = dynamic_cast<const PagedList<Location> *>(_rentals.data());
    return list ? &list->items() : nullptr;
}

// Needs a non-null items() and a cached search text for the row, which the callers see to first.
// The extras mode ignores the search and the type.
bool FinanceRentalFilter::accepts(int sourceRow) const
{
    const Location &rental = items()->at(sourceRow);
    if (_mode == Extras)
        return FinanceRules::hasExtraFees(rental);
    return FinanceRules::depositShown(rental, _haystacks.at(sourceRow), _searchText, _typeFilter);
}

void FinanceRentalFilter::refilter()
{
    const QList<Location> *rentals = items();
    beginResetModel();
    _rows.clear();
    if (rentals) {
        // A size mismatch is what triggers a rebuild of the texts, so a new search, type or mode
        // reuses them.
        if (_haystacks.size() != rentals->size()) {
            _haystacks.clear();
            _haystacks.reserve(rentals->size());
            for (const Location &rental : *rentals)
                _haystacks.append(FinanceRules::searchHaystack(rental));
        }
        for (int row = 0; row < rentals->size(); ++row) {
            if (accepts(row))
                _rows.append(row);
        }
    } else {
        _haystacks.clear();
    }
    endResetModel();
    summarise();
}

void FinanceRentalFilter::sourceRowsAppended(int first, int last)
{
    const QList<Location> *rentals = items();
    // Only an append at the end keeps the shown rows valid; anything else filters anew.
    if (!rentals || first != _haystacks.size() || last >= rentals->size() || first > last) {
        _haystacks.clear();
        refilter();
        return;
    }
    QList<int> added;
    for (int row = first; row <= last; ++row) {
        _haystacks.append(FinanceRules::searchHaystack(rentals->at(row)));
        if (accepts(row))
            added.append(row);
    }
    // The shown rows are the same, so the count and the total still stand.
    if (added.isEmpty())
        return;
    const int at = static_cast<int>(_rows.size());
    // The range is inclusive: with 5 rows shown and 3 accepted, rows 5 to 7 are announced.
    beginInsertRows({}, at, at + static_cast<int>(added.size()) - 1);
    _rows.append(added);
    endInsertRows();
    summarise();
}

void FinanceRentalFilter::sourceDataChanged(int first, int last)
{
    const QList<Location> *rentals = items();
    if (!rentals || last >= _haystacks.size()) {
        _haystacks.clear();
        refilter();
        return;
    }
    bool same = true;
    for (int row = first; row <= last && row >= 0; ++row) {
        _haystacks[row] = FinanceRules::searchHaystack(rentals->at(row));
        // accepts() reads the text rewritten just above. A difference from _rows means that a
        // rental enters or leaves the list.
        same = same && accepts(row) == _rows.contains(row);
    }
    if (!same) {
        refilter();
        return;
    }
    // The shown rows stay; their cards read the changed records.
    for (int row = first; row <= last && row >= 0; ++row) {
        const qsizetype at = _rows.indexOf(row);
        if (at >= 0)
            emit dataChanged(index(static_cast<int>(at)), index(static_cast<int>(at)));
    }
    // A changed fee can alter the total even though the same rows stay listed.
    summarise();
}

int FinanceRentalFilter::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

QVariant FinanceRentalFilter::data(const QModelIndex &index, int role) const
{
    if (!_rentals || !index.isValid() || index.row() >= _rows.size())
        return {};
    return _rentals->data(_rentals->index(_rows.at(index.row())), role);
}

QHash<int, QByteArray> FinanceRentalFilter::roleNames() const
{
    return {{PagedListModel::ItemRole, "item"}, {PagedListModel::IdRole, "itemId"}};
}

std::optional<Location> FinanceRentalFilter::rentalAt(int row) const
{
    const QList<Location> *rentals = items();
    // The last test covers a stored row number that the source list no longer reaches.
    if (!rentals || row < 0 || row >= _rows.size() || _rows.at(row) >= rentals->size())
        return std::nullopt;
    return rentals->at(_rows.at(row));
}

QVariantMap FinanceRentalFilter::cardAt(int row) const
{
    const std::optional<Location> rental = rentalAt(row);
    if (!rental)
        return {};
    return _mode == Extras ? FinanceRules::extraCard(*rental) : FinanceRules::depositCard(*rental);
}

bool FinanceRentalFilter::askMoreIfShort(qreal contentHeight, qreal viewHeight)
{
    if (!_rentals || _rentals->loading() || _rentals->loadingMore() || _rentals->isFetching() || !_rentals->hasMore())
        return false;
    // Equal heights count as short: a content of 600 in a view of 600 asks for a page, one of 601
    // does not.
    if (contentHeight > viewHeight)
        return false;
    _rentals->loadMore();
    return true;
}

void FinanceRentalFilter::summarise()
{
    double total = 0;
    const QList<Location> *rentals = items();
    // The deposits mode has no total, so it stays 0 there.
    if (_mode == Extras && rentals) {
        for (const int row : std::as_const(_rows))
            total += rentals->at(row).fraisSupplementaires().value_or(0.0);
    }
    _totalFees = total;
    emit countChanged();
}

#include "moc_finance_rental_filter.cpp"
