#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// Display-ready texts and the small rules of the fleet screens: prices, dates, status colours,
/// document groups, the next service mileage and the reading of the maintenance sheet.
class FleetFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// Fallback service interval when no company configuration is loaded.
    static constexpr int DefaultIntervalKm = 10000;

    static FleetFormat *create(QQmlEngine *, QJSEngine *);

    /// 300 -> "300.0", 249.5 -> "249.5".
    Q_INVOKABLE static QString price(double value);
    /// An optional number as a price ("-" when none).
    Q_INVOKABLE static QString optionalPrice(const QVariant &value, const QString &suffix);
    /// "dd/MM/yyyy HH:mm" of a date-time, "-" when none.
    Q_INVOKABLE static QString dateTime(const QVariant &value);
    /// "dd/MM/yyyy" of a date, empty when none.
    Q_INVOKABLE static QString date(const QVariant &value);
    /// Now plus `days` days (the default expiry of new papers, the next service's first day shown).
    Q_INVOKABLE static QDateTime daysFromNow(int days);
    /// The last part of a stored path (the whole path without "/").
    Q_INVOKABLE static QString fileName(const QString &path);
    /// Colour of the fleet list's badge: green, blue, orange, red or grey.
    Q_INVOKABLE static QString badgeColor(const QString &statut);
    /// Colour of the car page's status card: grey, amber, red or green.
    Q_INVOKABLE static QString statusCardColor(const QString &statut);
    /// The empty-list line of the fleet section.
    Q_INVOKABLE static QString emptyText(const QString &searchQuery, const QString &alertFilter);

    /// The car's documents grouped by type (an empty type as "Autre"), in order of first
    /// appearance: maps with "type", "documents", "expiry" (earliest date text or "") and
    /// "expired" (that date already past, a date alone meaning the start of its day).
    Q_INVOKABLE static QVariantList documentGroups(const QVariantList &documents);
    /// Same for client documents: grouped by their exact type.
    Q_INVOKABLE static QVariantList exactDocumentGroups(const QVariantList &documents);

    /// The next service mileage of an oil change: empty when the type does not name "vidange";
    /// the km read as a number (0 when it is not one) plus the configured interval.
    Q_INVOKABLE static QString nextServiceKm(const QString &type, const QString &kmText);

    /// Reads the maintenance sheet: {"ok", "message", "values"}. Type, km and cost are required;
    /// km and cost use the typed-number reader ("45 000", "12,5"); letters refuse the save with
    /// the field's message; an empty next mileage is none.
    Q_INVOKABLE static QVariantMap readMaintenanceSheet(const QVariantMap &sheet);

private:
    static QVariantList groups(const QVariantList &documents, bool emptyAsOther);
};
