#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The month a day picker shows: six weeks of cells from Monday, the bounds, the chosen day.
///
/// Bounds and the initial day come in as date-times (what QML dates are) and count by their local
/// calendar date; the chosen day goes out at local midnight.
class CalendarMonth : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed)
    Q_PROPERTY(QDateTime minimum READ minimum WRITE setMinimum NOTIFY changed)
    Q_PROPERTY(QDateTime maximum READ maximum WRITE setMaximum NOTIFY changed)
    Q_PROPERTY(int year READ year NOTIFY changed)
    Q_PROPERTY(int month READ month NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QStringList weekdayNames READ weekdayNames NOTIFY changed)
    Q_PROPERTY(QVariantList cells READ cells NOTIFY changed)
    Q_PROPERTY(bool canGoPrevious READ canGoPrevious NOTIFY changed)
    Q_PROPERTY(bool canGoNext READ canGoNext NOTIFY changed)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY changed)

public:
    explicit CalendarMonth(QObject *parent = nullptr);

    [[nodiscard]] QString language() const { return _language; }
    void setLanguage(const QString &language);
    [[nodiscard]] QDateTime minimum() const;
    void setMinimum(const QDateTime &minimum);
    [[nodiscard]] QDateTime maximum() const;
    void setMaximum(const QDateTime &maximum);
    [[nodiscard]] int year() const { return _shown.year(); }
    [[nodiscard]] int month() const { return _shown.month(); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QStringList weekdayNames() const;
    [[nodiscard]] QVariantList cells() const;
    [[nodiscard]] bool canGoPrevious() const;
    [[nodiscard]] bool canGoNext() const;
    [[nodiscard]] bool hasSelection() const { return _selected.isValid(); }
    /// The chosen day written out ("15 mars 2024"), empty without one.
    [[nodiscard]] QString selectedText() const;

    [[nodiscard]] QDate minimumDay() const { return _minimum; }
    [[nodiscard]] QDate maximumDay() const { return _maximum; }
    [[nodiscard]] QDate selectedDay() const { return _selected; }
    [[nodiscard]] QDate shownMonth() const { return _shown; }

    /// Sets the bounds and starts on `initial`; each may be a date or none (null, undefined).
    Q_INVOKABLE void configure(const QVariant &minimum, const QVariant &maximum, const QVariant &initial);
    /// Starts on `initial` (today when invalid), brought within the bounds, chosen and shown.
    Q_INVOKABLE void reset(const QDateTime &initial);
    void resetToDay(QDate initial);
    Q_INVOKABLE void previousMonth();
    Q_INVOKABLE void nextMonth();
    /// Chooses the cell at `index` (0 to 41); false when it lies outside the bounds.
    Q_INVOKABLE bool choose(int index);
    /// The chosen day at local midnight; invalid (none in QML) without one.
    Q_INVOKABLE QDateTime chosenAtMidnight() const;

    /// `day` brought within [minimum, maximum]; an invalid bound does not limit.
    [[nodiscard]] static QDate clamp(QDate day, QDate minimum, QDate maximum);
    /// The day shown in cell `index` of the grid of the month that holds `month`.
    [[nodiscard]] static QDate cellDay(QDate month, int index);

signals:
    void changed();

private:
    [[nodiscard]] bool allowed(QDate day) const;
    void show(QDate anyDayOfMonth);

    QString _language = QStringLiteral("fr");
    QDate _minimum;
    QDate _maximum;
    QDate _selected;
    QDate _shown;
};
