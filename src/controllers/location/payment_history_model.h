#pragma once

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// The rental detail's payment history: one row per payment, in the order given, with its running
/// total. Filled once per load of the payments; the view builds only the rows it shows.
///
/// Roles (from Qt::UserRole + 1): `rowNumber` (1 for the first payment), `date` ("dd/MM/yyyy",
/// "--" without one), `methodWord`, `methodIcon`, `notes`, `amountText` and `cumulText`
/// ("DH 1,250.00").
class PaymentHistoryModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by LocationDetailController")
    Q_PROPERTY(int count READ count NOTIFY contentChanged)
    /// "3 versement(s)".
    Q_PROPERTY(QString countText READ countText NOTIFY contentChanged)
    /// "Total: DH 1,250.00".
    Q_PROPERTY(QString totalText READ totalText NOTIFY contentChanged)

public:
    enum Role { RowNumberRole = Qt::UserRole + 1, DateRole, MethodWordRole, MethodIconRole, NotesRole, AmountTextRole, CumulTextRole };
    Q_ENUM(Role)

    struct Row
    {
        int rowNumber = 0;
        QString date;
        QString methodWord;
        QString methodIcon;
        QString notes;
        QString amountText;
        QString cumulText;
    };

    using QAbstractListModel::QAbstractListModel;

    /// Replaces every row with those of `payments`, in one reset.
    void setPayments(const QList<QJsonObject> &payments);

    [[nodiscard]] int count() const { return static_cast<int>(_rows.size()); }
    [[nodiscard]] QString countText() const;
    [[nodiscard]] QString totalText() const;
    [[nodiscard]] const QList<Row> &rows() const { return _rows; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void contentChanged();

private:
    QList<Row> _rows;
    double _total = 0;
};
