#pragma once

#include "data/models/location.h"

#include <QColor>
#include <QJsonObject>
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

/// The rental detail page's readings: every text, amount and colour it shows, worked out here so
/// that the page only lays them out. Formats follow the page, not the interface language.
class LocationDetailFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static LocationDetailFormat *create(QQmlEngine *, QJSEngine *);

    /// "dd MMM yyyy HH:mm" in US English ("05 Mar 2024 14:30"); "--" without a date.
    Q_INVOKABLE static QString fmtDate(const QVariant &date);
    /// "dd/MM/yyyy" of a picked or stored date; "--" without one.
    Q_INVOKABLE static QString dayText(const QVariant &date);
    /// The pickers' bounds: 1 January 2020 to 365 days from now.
    Q_INVOKABLE static QDateTime pickerFirstDate();
    Q_INVOKABLE static QDateTime pickerLastDate();
    /// A car of the swap picker: display name and "Disponible • 45210 KM".
    Q_INVOKABLE static QVariantMap carCard(const QVariant &car);
    /// "350.0 DH"; "-- DH" without an amount.
    Q_INVOKABLE static QString money(const QVariant &amount, const QString &missing = QStringLiteral("--"));
    /// "DH 1,250.00", "-DH 50.00".
    Q_INVOKABLE static QString currency(double amount);
    /// The header's status colour: "attente" amber, "annul" red, "termin" slate, else green.
    Q_INVOKABLE static QColor statusColor(const QString &statut);

    /// The progress card's readings of a rental: total, paid, remaining, progress, settled and their texts.
    Q_INVOKABLE static QVariantMap progress(const QVariant &rental);
    /// The settlement breakdown rows: label, subLabel, amountText and kind
    /// ("header", "extension", "extra", "remise", "total", "divider", "heavyDivider").
    Q_INVOKABLE static QVariantList breakdownRows(const QVariant &rental, const QVariantList &extensions);
    /// An invoice item: numero ("FAC-XXXX" without one), dateText, totalText.
    Q_INVOKABLE static QVariantMap factureItem(const QVariant &facture);
    /// The return card's read-only rows: returnDate (planned/actual texts), length (planned/actual
    /// days, badge text and colour), mileage (text, badge), fuel (text, level, colour); each
    /// present only with its data. "editable" tells whether the edit block shows.
    Q_INVOKABLE static QVariantMap returnReadings(const QVariant &rental);
    /// The gap badge between a planned and an actual end: "Retard: 2j 3h", "Avance: Exact", "À temps".
    [[nodiscard]] static QString gapBadge(const QDateTime &planned, const QDateTime &actual, QColor *color = nullptr);
    /// Days between the date parts of start and actual end (+1 in mode 1), at least 1; 0 without a start.
    [[nodiscard]] static int actualDays(const Location &rental);
    /// Whether the return data section shows for this rental.
    Q_INVOKABLE static bool hasReturnData(const QVariant &rental);

    /// The extension dialog's "Nouveau Montant": whole days x price, no decimals, "1050 DH";
    /// days that are not a whole number above 0 give "0 DH".
    Q_INVOKABLE static QString extensionTotal(const QString &daysText, const QString &priceText);
    /// A typed amount ("12,5" or "12.5"); NaN when it is not a number, 0 when empty.
    Q_INVOKABLE static double typedAmount(const QString &text);
    /// The shortest decimal text of an amount ("350.0"), empty without one.
    Q_INVOKABLE static QString amountText(const QVariant &amount);

    /// The smart-flow button's state: "none", "departure", "return", "close", "locked".
    Q_INVOKABLE static QString smartFlowState(const QVariant &rental, bool hasDeparturePhotos, bool carReturned,
                                              bool canClose, bool wide);
    /// The app bar's allowed actions in order among "edit", "extend", "swap", "cancel", "delete".
    Q_INVOKABLE static QStringList appBarActions(const QVariant &rental, bool carReturned, bool canSwap,
                                                 bool hasPayments, bool hasInvoice);
};

/// The state of the editable return data card: its five texts, filled from the rental after each
/// load, and the change map its save hands over.
class ReturnDataEdits : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString km READ km WRITE setKm NOTIFY textsChanged)
    Q_PROPERTY(QString carburant READ carburant WRITE setCarburant NOTIFY textsChanged)
    Q_PROPERTY(QString frais READ frais WRITE setFrais NOTIFY textsChanged)
    Q_PROPERTY(QString remise READ remise WRITE setRemise NOTIFY textsChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY textsChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    using QObject::QObject;

    /// Fills the five texts from the rental (absolute amounts, as the card shows them).
    Q_INVOKABLE void fill(const QVariant &rental);
    void fill(const Location &rental);
    /// The change map, or an empty map with `error` set when a text is not a number. A field left
    /// as filled sends the stored value (a stored -50 stays -50).
    Q_INVOKABLE QVariantMap changes();

    [[nodiscard]] QString km() const { return _km; }
    [[nodiscard]] QString carburant() const { return _carburant; }
    [[nodiscard]] QString frais() const { return _frais; }
    [[nodiscard]] QString remise() const { return _remise; }
    [[nodiscard]] QString notes() const { return _notes; }
    [[nodiscard]] QString error() const { return _error; }
    void setKm(const QString &text);
    void setCarburant(const QString &text);
    void setFrais(const QString &text);
    void setRemise(const QString &text);
    void setNotes(const QString &text);

signals:
    void textsChanged();
    void errorChanged();

private:
    void setError(const QString &error);

    QString _km, _carburant, _frais, _remise, _notes;
    /// What was filled, and the stored amounts behind the shown texts.
    QString _filledFrais, _filledRemise;
    std::optional<double> _storedFrais, _storedRemise;
    QString _error;
};
