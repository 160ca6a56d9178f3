/*
 * Computes what a month calendar displays and which days can be picked, from four dates: two
 * optional bounds, the chosen day and the first day of the shown month. Incoming date-times are
 * reduced to local dates at once, so time of day plays no part in comparisons. Nothing derived is
 * cached: titles and cells are rebuilt on each read, and a single changed signal tells QML to read
 * every property again.
 */
#include "core/utils/calendar_month.h"

#include "core/utils/date_format.h"

#include <QVariantMap>

namespace {

// Six rows of seven. Five rows are too few when a month of 31 days starts on a Sunday: 6 leading
// cells plus 31 days make 37.
constexpr int CellCount = 42;

QDate firstOfMonth(QDate day)
{
    return QDate(day.year(), day.month(), 1);
}

// Converts to local time before dropping the time: 23:30 UTC on the 14th is already the 15th at
// UTC+1. An invalid value gives a null date, which stands for no bound or no day.
QDate localDay(const QDateTime &value)
{
    return value.isValid() ? value.toLocalTime().date() : QDate();
}

} // namespace

CalendarMonth::CalendarMonth(QObject *parent) : QObject(parent)
{
    _shown = firstOfMonth(QDate::currentDate());
}

void CalendarMonth::setLanguage(const QString &language)
{
    if (_language == language)
        return;
    _language = language;
    emit changed();
}

QDateTime CalendarMonth::minimum() const
{
    return _minimum.isValid() ? _minimum.startOfDay() : QDateTime();
}

void CalendarMonth::setMinimum(const QDateTime &minimum)
{
    // Neither the chosen day nor the shown month moves with a new bound; configure() and reset()
    // do that.
    _minimum = localDay(minimum);
    emit changed();
}

QDateTime CalendarMonth::maximum() const
{
    return _maximum.isValid() ? _maximum.startOfDay() : QDateTime();
}

void CalendarMonth::setMaximum(const QDateTime &maximum)
{
    _maximum = localDay(maximum);
    emit changed();
}

QString CalendarMonth::title() const
{
    return DateFormat::monthNames(DateFormat::forLanguage(_language)).at(_shown.month() - 1) + QLatin1Char(' ')
        + QString::number(_shown.year());
}

QStringList CalendarMonth::weekdayNames() const
{
    return DateFormat::weekdayNames(DateFormat::forLanguage(_language));
}

// For March 2024 the 1st is a Friday (day 5), so index 0 goes back 4 days to 26 February and index
// 4 is the 1st itself.
QDate CalendarMonth::cellDay(QDate month, int index)
{
    const QDate first = firstOfMonth(month);
    // Weeks start on Monday: the first cell is the Monday on or before the 1st.
    return first.addDays(index - (first.dayOfWeek() - 1));
}

QVariantList CalendarMonth::cells() const
{
    const QLocale locale = DateFormat::forLanguage(_language);
    const QDate today = QDate::currentDate();
    QVariantList list;
    list.reserve(CellCount);
    for (int i = 0; i < CellCount; ++i) {
        const QDate day = cellDay(_shown, i);
        list.append(QVariantMap{
            {QStringLiteral("day"), day.day()},
            {QStringLiteral("inMonth"), day.month() == _shown.month()},
            {QStringLiteral("enabled"), allowed(day)},
            {QStringLiteral("selected"), day == _selected},
            {QStringLiteral("today"), day == today},
            {QStringLiteral("label"), locale.toString(day, QStringLiteral("d MMMM yyyy"))},
        });
    }
    return list;
}

bool CalendarMonth::canGoPrevious() const
{
    // Compares first days of months: with a minimum of 15 March, April can go back but March
    // cannot.
    return !_minimum.isValid() || firstOfMonth(_minimum) < _shown;
}

bool CalendarMonth::canGoNext() const
{
    return !_maximum.isValid() || firstOfMonth(_maximum) > _shown;
}

QString CalendarMonth::selectedText() const
{
    if (!_selected.isValid())
        return {};
    return DateFormat::forLanguage(_language).toString(_selected, QStringLiteral("d MMMM yyyy"));
}

QDate CalendarMonth::clamp(QDate day, QDate minimum, QDate maximum)
{
    // When the bounds cross, the minimum wins: with a minimum of the 10th and a maximum of the
    // 5th, any day becomes the 10th.
    if (minimum.isValid() && maximum.isValid() && minimum > maximum)
        maximum = minimum;
    if (minimum.isValid() && day < minimum)
        return minimum;
    if (maximum.isValid() && day > maximum)
        return maximum;
    return day;
}

void CalendarMonth::configure(const QVariant &minimum, const QVariant &maximum, const QVariant &initial)
{
    const auto day = [](const QVariant &value) {
        return value.canConvert<QDateTime>() ? localDay(value.toDateTime()) : QDate();
    };
    // Both bounds must be in place before resetToDay() clamps to them. Writing the fields directly
    // also leaves a single changed signal for the whole setup.
    _minimum = day(minimum);
    _maximum = day(maximum);
    resetToDay(day(initial));
}

void CalendarMonth::reset(const QDateTime &initial)
{
    resetToDay(localDay(initial));
}

void CalendarMonth::resetToDay(QDate initial)
{
    _selected = clamp(initial.isValid() ? initial : QDate::currentDate(), _minimum, _maximum);
    _shown = firstOfMonth(_selected);
    emit changed();
}

void CalendarMonth::show(QDate anyDayOfMonth)
{
    _shown = firstOfMonth(anyDayOfMonth);
    emit changed();
}

void CalendarMonth::previousMonth()
{
    if (canGoPrevious())
        show(_shown.addMonths(-1));
}

void CalendarMonth::nextMonth()
{
    if (canGoNext())
        show(_shown.addMonths(1));
}

bool CalendarMonth::choose(int index)
{
    if (index < 0 || index >= CellCount)
        return false;
    // The index counts within the month shown now. Once _shown moves, the same index means another
    // day: 26 February 2024 is cell 0 under March but cell 28 under February.
    const QDate day = cellDay(_shown, index);
    if (!allowed(day))
        return false;
    _selected = day;
    // A day of the next or previous month brings its month into view.
    _shown = firstOfMonth(day);
    emit changed();
    return true;
}

QDateTime CalendarMonth::chosenAtMidnight() const
{
    return _selected.isValid() ? QDateTime(_selected, QTime(0, 0), Qt::LocalTime) : QDateTime();
}

// Both bounds are themselves allowed, and a missing one does not limit.
bool CalendarMonth::allowed(QDate day) const
{
    if (_minimum.isValid() && day < _minimum)
        return false;
    if (_maximum.isValid() && day > _maximum)
        return false;
    return true;
}

#include "moc_calendar_month.cpp"
