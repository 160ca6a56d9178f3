/*
 * Turns the payment records of a rental into ready-to-show rows and serves them to QML by role.
 * setPayments builds the rows and the sum in local variables, then swaps both in within one model
 * reset, so a view reads either the old set or the new one. The count and total texts are computed
 * from the same stored rows and sum, and contentChanged tells their bindings to read again.
 */
#include "controllers/location/payment_history_model.h"

#include "controllers/location/location_detail_controller.h"
#include "core/utils/date_format.h"
#include "core/utils/iso_date.h"
#include "core/utils/number_format.h"

void PaymentHistoryModel::setPayments(const QList<QJsonObject> &payments)
{
    QList<Row> rows;
    rows.reserve(payments.size());
    // Payments of 500 and then 250 give running totals of 500 and 750; the last value also becomes
    // the total of the header text.
    double cumul = 0;
    for (const QJsonObject &payment : payments) {
        const double amount = LocationDetailController::amountOf(payment, QStringLiteral("montant"));
        cumul += amount;
        const std::optional<QDateTime> date = IsoDate::fromTextForm(payment.value(QStringLiteral("datePaiement")));
        // A record whose method is missing or is not a string counts as cash. An unknown code ends
        // as cash too, because the cash word and icon are set first and replaced for three exact,
        // case-sensitive codes.
        const QString method = payment.value(QStringLiteral("methodePaiement")).toString(QStringLiteral("espece"));
        Row row;
        row.rowNumber = static_cast<int>(rows.size()) + 1;
        row.date = date ? DateFormat::format(*date, QStringLiteral("dd/MM/yyyy")) : QStringLiteral("--");
        row.methodWord = QStringLiteral("Espèces");
        row.methodIcon = QStringLiteral("money");
        if (method == QLatin1String("TPE")) {
            row.methodWord = QStringLiteral("Carte");
            row.methodIcon = QStringLiteral("account_balance_wallet");
        } else if (method == QLatin1String("cheque")) {
            row.methodWord = QStringLiteral("Chèque");
            row.methodIcon = QStringLiteral("document");
        } else if (method == QLatin1String("virement")) {
            row.methodWord = QStringLiteral("Virement");
            row.methodIcon = QStringLiteral("business");
        }
        row.notes = payment.value(QStringLiteral("notes")).toString();
        row.amountText = NumberFormat::currency(amount);
        row.cumulText = NumberFormat::currency(cumul);
        rows.append(std::move(row));
    }
    beginResetModel();
    _rows = std::move(rows);
    _total = cumul;
    endResetModel();
    // The reset signals do not cover the count and text properties, so they need this one, sent
    // once the new rows are in place.
    emit contentChanged();
}

QString PaymentHistoryModel::countText() const
{
    return QString::number(_rows.size()) + QStringLiteral(" versement(s)");
}

QString PaymentHistoryModel::totalText() const
{
    return QStringLiteral("Total: ") + NumberFormat::currency(_total);
}

int PaymentHistoryModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has children under the invalid root index alone.
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

QVariant PaymentHistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= _rows.size())
        return {};
    const Row &row = _rows.at(index.row());
    switch (role) {
    case RowNumberRole:
        return row.rowNumber;
    case DateRole:
        return row.date;
    case MethodWordRole:
        return row.methodWord;
    case MethodIconRole:
        return row.methodIcon;
    case NotesRole:
        return row.notes;
    case AmountTextRole:
        return row.amountText;
    case CumulTextRole:
        return row.cumulText;
    default:
        return {};
    }
}

QHash<int, QByteArray> PaymentHistoryModel::roleNames() const
{
    return {{RowNumberRole, "rowNumber"}, {DateRole, "date"},           {MethodWordRole, "methodWord"},
            {MethodIconRole, "methodIcon"}, {NotesRole, "notes"},       {AmountTextRole, "amountText"},
            {CumulTextRole, "cumulText"}};
}

#include "moc_payment_history_model.cpp"
