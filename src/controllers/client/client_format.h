#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// Display-ready texts and the small rules of the client screens: amounts, ratings, dates, the
/// deletion rule, document names and icons, rental status colours.
class ClientFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ClientFormat *create(QQmlEngine *, QJSEngine *);

    /// The search columns ({value, label}) of the list for a type filter.
    Q_INVOKABLE static QVariantList searchColumns(const QString &typeFilter);
    /// The search hint of the list for a type filter.
    Q_INVOKABLE static QString searchHint(const QString &typeFilter);
    /// A client type's colour: indigo for "Entreprise", teal otherwise.
    Q_INVOKABLE static QString typeColor(const QString &typeClient);

    /// The blue of the change actions.
    Q_INVOKABLE static QString blue() { return QStringLiteral("#3B82F6"); }

    /// Rounded, no decimals, then " DH": 0 -> "0 DH", 1250.6 -> "1251 DH".
    Q_INVOKABLE static QString amount(double value);
    /// A rating with one decimal; `fallback` when there is none (4 -> "4.0").
    Q_INVOKABLE static QString rating(const QVariant &value, double fallback);
    /// The first character of the name in capitals, "?" for an empty name.
    Q_INVOKABLE static QString initial(const QString &name);
    /// A client with rentals cannot be deleted.
    Q_INVOKABLE static bool canDelete(int rentalCount);
    /// The text, or `placeholder` when it is absent or empty.
    Q_INVOKABLE static QString orPlaceholder(const QVariant &value, const QString &placeholder);
    /// The card's contact line: the phone, else the CIN, else nothing.
    Q_INVOKABLE static QString contact(const QVariant &telephone, const QVariant &cin);
    /// The table's "CIN / ICE": the CIN, else the ICE, else "-".
    Q_INVOKABLE static QString cinOrIce(const QVariant &cin, const QVariant &ice);
    /// "dd/MM/yy" of a date-time, "-" without one.
    Q_INVOKABLE static QString shortDate(const QVariant &value);
    /// "dd/MM/yyyy" of a date-time or of an ISO-8601 text, `placeholder` without one.
    Q_INVOKABLE static QString date(const QVariant &value, const QString &placeholder);
    /// "start → end" as "dd/MM/yyyy", "--" for a missing side.
    Q_INVOKABLE static QString period(const QVariant &start, const QVariant &end);
    /// A document's name: its notes when there are some, else the stored path's last part.
    Q_INVOKABLE static QString documentName(const QVariant &notes, const QString &filePath);
    /// The icon of a document type, compared in lower case.
    Q_INVOKABLE static QString documentIcon(const QString &type);
    /// The colour of a rental status, compared in lower case.
    Q_INVOKABLE static QString statusColor(const QString &status);
    /// The car of a rental as its display name, "Véhicule inconnu" without one.
    Q_INVOKABLE static QString carName(const QVariant &voiture);
};
