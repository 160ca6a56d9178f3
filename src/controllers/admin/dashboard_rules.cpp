/*
 * Turns the raw statistics, alert and audit data into the maps, texts and colour or icon names
 * that the dashboard's views bind. The functions hold no mutable state: each result depends on the
 * arguments, plus the translation table where a text is translated, so they can be called in any
 * order. Small readers at the top absorb missing or mistyped JSON and the larger builders go
 * through them, so a partial answer gives fallback values instead of an error. Audit entries take
 * a path of their own, in which one ordered list of kinds decides whether an entry can be clicked
 * and what it opens.
 */
#include "controllers/admin/dashboard_rules.h"

#include "core/localization/app_translations.h"
#include "core/utils/date_format.h"
#include "core/utils/iso_date.h"
#include "core/utils/json_readers.h"
#include "core/utils/number_format.h"

#include <QJsonArray>

#include <algorithm>
#include <array>
#include <cmath>

namespace DashboardRules {

namespace {

// Without a translation table the key itself is returned, so a label shows its key rather than
// nothing.
QString translated(const char *key)
{
    const QString k = QString::fromLatin1(key);
    AppTranslations *table = AppTranslations::instance();
    return table ? table->text(k) : k;
}

QString textOrNull(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // Absent and null are written out, as the alert texts always have.
    return value.isUndefined() || value.isNull() ? QStringLiteral("null") : JsonReaders::jsonValueToText(value);
}

// Keeps "not sent" apart from "sent but empty": absent and null give nullopt, so a caller's
// value_or applies, while an empty string comes back as a value and suppresses the fallback.
std::optional<QString> optionalText(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return JsonReaders::jsonValueToText(value);
}

// Drops the fraction toward zero, so 7.9 gives 7 and -7.9 gives -7. Converting a NaN, an infinity
// or an out-of-range double to an integer is undefined behaviour in C++, hence the finite test and
// the clamp before the cast. The bound of 9.0e15 also stays below 2^53, where doubles still hold
// every whole number exactly.
qint64 truncated(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<qint64>(std::trunc(std::clamp(value, -9.0e15, 9.0e15)));
}

// A missing key or a value that is not an object yields an empty object, so lookups in the result
// are simply undefined and need no check of their own.
QJsonObject section(const QJsonObject &stats, const QString &key)
{
    return stats.value(key).toObject();
}

} // namespace

// Both the phone and the address must hold something other than white space; a phone of "  " trims
// to nothing and leaves the step open.
bool companyProfileDone(const QJsonObject &stats)
{
    const auto filled = [&](const char *key) {
        const QJsonValue value = stats.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return false;
        return !JsonReaders::jsonValueToText(value).trimmed().isEmpty();
    };
    return filled("societePhone") && filled("societeAddress");
}

// The fallback of 0 makes a missing or non-numeric total count as no cars. fleet() reads the same
// field with a fallback of 1, so the two must not be merged.
bool hasCars(const QJsonObject &stats)
{
    return number(stats, QStringLiteral("cars"), QStringLiteral("total"), 0) > 0;
}

QString bodyState(bool isLoading, const QJsonObject &stats)
{
    // Loading is tested first because statistics that have not arrived look the same as an
    // unfinished profile, and the onboarding would show during the load.
    if (isLoading)
        return QStringLiteral("loading");
    return companyProfileDone(stats) && hasCars(stats) ? QStringLiteral("panels") : QStringLiteral("onboarding");
}

// Accepts JSON numbers only. A number sent as text, such as "12", is not converted and gives the
// fallback, as do a missing section and a missing key.
double number(const QJsonObject &stats, const QString &sectionKey, const QString &key, double fallback)
{
    const QJsonValue value = section(stats, sectionKey).value(key);
    return value.isDouble() ? value.toDouble() : fallback;
}

// Unlike number(), this keeps whatever type was sent and only turns it into text, so a count sent
// as "12" is still displayed. Absent and null become "0".
QString asReceived(const QJsonObject &stats, const QString &sectionKey, const QString &key)
{
    const QJsonValue value = section(stats, sectionKey).value(key);
    return value.isUndefined() || value.isNull() ? QStringLiteral("0") : JsonReaders::jsonValueToText(value);
}

QString formatCurrency(double amount)
{
    return NumberFormat::frenchCurrency(amount);
}

// Shortens axis labels: 1500000 gives "1.5M", 12400 gives "12K" and 950 gives "950". The larger
// unit must be tested first, or millions would be caught by the thousands branch. Negative values
// match neither test and are written in full.
QString formatCompact(double value)
{
    if (value >= 1000000)
        return QString::number(value / 1000000, 'f', 1) + QLatin1Char('M');
    if (value >= 1000)
        return QString::number(value / 1000, 'f', 0) + QLatin1Char('K');
    return QString::number(value, 'f', 0);
}

// Matches the three-letter English abbreviation in any letter case, so "FEB" gives "Fév". Any
// other text, a full month name included, is returned with its original spelling.
QString translateMonth(const QString &month)
{
    static const std::array<std::pair<const char *, const char *>, 12> months = {{
        {"jan", "Jan"}, {"feb", "Fév"}, {"mar", "Mar"}, {"apr", "Avr"}, {"may", "Mai"}, {"jun", "Juin"},
        {"jul", "Juil"}, {"aug", "Août"}, {"sep", "Sep"}, {"oct", "Oct"}, {"nov", "Nov"}, {"dec", "Déc"},
    }};
    const QString lower = month.toLower();
    for (const auto &[english, french] : months) {
        // The French names hold accented letters, so they are decoded as UTF-8; the English keys
        // are plain ASCII and can be compared as Latin-1.
        if (lower == QLatin1String(english))
            return QString::fromUtf8(french);
    }
    return month;
}

// Maps a percentage to the 0 to 1 range of a gauge: 45 gives 0.45 and 130 is held at 1. NaN is
// caught beforehand, since clamping would let it through.
double gaugeFraction(double value)
{
    if (!std::isfinite(value))
        return 0;
    return std::clamp(value / 100.0, 0.0, 1.0);
}

// A count is written as it is, even above 100, while a share is held between 0 and 100 and then
// cut, not rounded: 99.9 reads "99%", so "100%" appears only once the share is really full.
QString gaugeText(double value, bool isCount)
{
    if (isCount)
        return QString::number(truncated(value));
    const double clamped = std::isfinite(value) ? std::clamp(value, 0.0, 100.0) : 0.0;
    return QString::number(truncated(clamped)) + QLatin1Char('%');
}

QVariantMap fleet(const QJsonObject &stats)
{
    const QString cars = QStringLiteral("cars");
    // A missing total counts as 1, which also shows in totalText. A total actually sent as 0 stays
    // 0, and the tests below then set the shares to 0 instead of dividing by it.
    const double total = number(stats, cars, QStringLiteral("total"), 1);
    const double available = number(stats, cars, QStringLiteral("disponible"));
    const double rented = number(stats, cars, QStringLiteral("louee"));
    const double maintenance = number(stats, cars, QStringLiteral("maintenance"));
    // Shares are percentages, so 5 available cars out of 20 give 25. They are not clamped here:
    // counts larger than the total give more than 100, which gaugeFraction() and gaugeText() then
    // limit.
    const double availableShare = total > 0 ? available / total * 100 : 0;
    const double maintenanceShare = total > 0 ? maintenance / total * 100 : 0;
    return {{QStringLiteral("totalText"), QStringLiteral("Total: ") + QString::number(truncated(total))},
            {QStringLiteral("availableShare"), availableShare},
            {QStringLiteral("maintenanceShare"), maintenanceShare},
            {QStringLiteral("availableCount"), QStringLiteral(" (%1)").arg(truncated(available))},
            {QStringLiteral("rentedCount"), QStringLiteral(" (%1)").arg(truncated(rented))},
            {QStringLiteral("maintenanceCount"), QStringLiteral(" (%1)").arg(truncated(maintenance))}};
}

// The active and pending contracts appear twice on purpose: as text just as it was received, for
// display, and as numbers for calculation. The numeric copies use the fallback when the server
// sends text, so the two can differ.
QVariantMap figures(const QJsonObject &stats, double debt, double deposits, int infractions)
{
    const QString contracts = QStringLiteral("contracts");
    const QString incomes = QStringLiteral("incomes");
    return {{QStringLiteral("debtText"), formatCurrency(debt)},
            {QStringLiteral("depositText"), formatCurrency(deposits)},
            {QStringLiteral("infractionText"), QString::number(infractions)},
            {QStringLiteral("contractsTotal"), asReceived(stats, contracts, QStringLiteral("total"))},
            {QStringLiteral("contractsActive"), asReceived(stats, contracts, QStringLiteral("active"))},
            {QStringLiteral("contractsPending"), asReceived(stats, contracts, QStringLiteral("pending"))},
            {QStringLiteral("activeCount"), number(stats, contracts, QStringLiteral("active"))},
            {QStringLiteral("pendingCount"), number(stats, contracts, QStringLiteral("pending"))},
            {QStringLiteral("todayText"), formatCurrency(number(stats, incomes, QStringLiteral("today")))},
            {QStringLiteral("monthText"), formatCurrency(number(stats, incomes, QStringLiteral("month")))},
            {QStringLiteral("yearText"), formatCurrency(number(stats, incomes, QStringLiteral("year")))}};
}

QString categoryColor(AlertCategory category)
{
    switch (category) {
    case AlertCategory::Documents:
        return QStringLiteral("neonRed");
    case AlertCategory::Maintenances:
        return QStringLiteral("neonAmber");
    case AlertCategory::Contracts:
        // Contracts leaves the switch and shares the final return with any integer cast to the
        // enum that matches no category. categoryIcon() and categoryTitleKey() follow the same
        // pattern, so such a value looks like a contract in all three.
        break;
    }
    return QStringLiteral("neonBlue");
}

QString categoryIcon(AlertCategory category)
{
    switch (category) {
    case AlertCategory::Documents:
        return QStringLiteral("document");
    case AlertCategory::Maintenances:
        return QStringLiteral("settings");
    case AlertCategory::Contracts:
        break;
    }
    return QStringLiteral("lock");
}

QString categoryTitleKey(AlertCategory category)
{
    switch (category) {
    case AlertCategory::Documents:
        return QStringLiteral("documents_expiring");
    case AlertCategory::Maintenances:
        return QStringLiteral("maintenances");
    case AlertCategory::Contracts:
        break;
    }
    return QStringLiteral("expected_returns");
}

// A value that is not a string, or a text that cannot be parsed, gives an empty badge, so one bad
// date does not cost the whole row.
QString alertDate(const QJsonValue &value, const QString &pattern)
{
    if (!value.isString())
        return {};
    const std::optional<QDateTime> date = IsoDate::parse(value.toString());
    // A zoned text is held in UTC, so its UTC date is the one written.
    return date ? DateFormat::format(*date, pattern) : QString();
}

// Builds the same set of keys for the panel and for the sheet, with different wording. The panel
// uses a two-digit year and "car · plate"; the sheet uses a four-digit year and "car (plate)".
// Missing car fields appear as the word "null" in both.
QVariantMap alertRow(AlertCategory category, const QJsonObject &alert, bool inSheet)
{
    const QString shortDate = QStringLiteral("dd/MM/yy");
    const QString longDate = QStringLiteral("dd/MM/yyyy");
    const QString datePattern = inSheet ? longDate : shortDate;
    const QString car = textOrNull(alert, "marque") + QLatin1Char(' ') + textOrNull(alert, "modele");
    const QString plate = textOrNull(alert, "matricule");
    const QString subtitle = inSheet ? car + QStringLiteral(" (") + plate + QLatin1Char(')')
                                     : car + QStringLiteral(" · ") + plate;
    QString title;
    QString badge;
    switch (category) {
    case AlertCategory::Documents:
        // A missing title gets a translated default in the panel but stays empty in the sheet. The
        // same rule holds for the other two categories.
        title = optionalText(alert, "typeDocument").value_or(inSheet ? QString() : translated("document_default"));
        badge = alertDate(alert.value(QStringLiteral("dateExpiration")), datePattern);
        break;
    case AlertCategory::Maintenances:
        title = optionalText(alert, "typeMaintenance").value_or(inSheet ? QString() : translated("maintenance_default"));
        // Maintenance can fall due by distance or by date. Only the exact reason "km" selects the
        // distance; a missing or different reason falls through to the date. For 50000 the sheet
        // shows "KM: 50000" and the panel "50000 km".
        if (alert.value(QStringLiteral("reason")) == QJsonValue(QStringLiteral("km"))) {
            const QString km = textOrNull(alert, "nextMaintenanceKm");
            badge = inSheet ? QStringLiteral("KM: ") + km : km + QStringLiteral(" km");
        } else {
            badge = alertDate(alert.value(QStringLiteral("nextMaintenanceDate")), datePattern);
        }
        break;
    case AlertCategory::Contracts:
        title = optionalText(alert, "clientName").value_or(inSheet ? QString() : translated("client_default"));
        badge = alertDate(alert.value(QStringLiteral("dateFinPrevue")), datePattern);
        break;
    }
    const QJsonValue carId = alert.value(QStringLiteral("voitureId"));
    // Only a whole number names a car; anything else leaves the row inert.
    const QVariant voitureId = JsonReaders::isWholeNumber(carId) ? QVariant(carId.toInteger()) : QVariant();
    return {{QStringLiteral("title"), title},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("badge"), badge},
            {QStringLiteral("colorRole"), categoryColor(category)},
            {QStringLiteral("icon"), categoryIcon(category)},
            {QStringLiteral("category"), static_cast<int>(category)},
            {QStringLiteral("voitureId"), voitureId}};
}

// Takes the first two alerts of each list in the order received, so the panel holds at most six
// rows, grouped as documents, maintenances, then contracts. A short list does not give its free
// places to another: 5, 0 and 1 alerts make three rows.
QVariantList panelAlertRows(const QList<QJsonObject> &documents, const QList<QJsonObject> &maintenances,
                            const QList<QJsonObject> &contracts)
{
    QVariantList rows;
    // Pointers avoid copying the lists into the array; they are used only during this call, while
    // the arguments are alive.
    const std::array<std::pair<AlertCategory, const QList<QJsonObject> *>, 3> lists = {
        {{AlertCategory::Documents, &documents},
         {AlertCategory::Maintenances, &maintenances},
         {AlertCategory::Contracts, &contracts}}};
    for (const auto &[category, list] : lists) {
        for (qsizetype i = 0; i < std::min<qsizetype>(2, list->size()); ++i)
            rows.append(alertRow(category, list->at(i), false));
    }
    return rows;
}

// True as soon as panelAlertRows() has left something out: counts of 2, 2 and 2 all fit, whereas
// 3, 0 and 0 hide one document. The limits of 2 and 6 must change together with the two rows per
// category taken there.
bool showsSeeAll(int documents, int maintenances, int contracts)
{
    return documents + maintenances + contracts > 6 || documents > 2 || maintenances > 2 || contracts > 2;
}

// Joins the points with cubic Bézier segments that pass through every given point. The result has
// 1 + (n - 1) * samples points, so 3 points with 10 samples give 21. A smoothness of 0 puts the
// control points on the ends and yields straight lines.
QList<QPointF> smoothCurve(const QList<QPointF> &points, double smoothness, int samples)
{
    // A curve needs two ends; this also keeps constFirst() below from being called on an empty
    // list.
    if (points.size() < 2)
        return points;
    // Tangent of point i from its neighbours (one-sided at the ends), scaled by the smoothness.
    const auto tangent = [&](qsizetype i) {
        const QPointF previous = points.at(std::max<qsizetype>(0, i - 1));
        const QPointF next = points.at(std::min<qsizetype>(points.size() - 1, i + 1));
        return (next - previous) / 2.0 * smoothness;
    };
    QList<QPointF> curve;
    curve.append(points.constFirst());
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const QPointF p0 = points.at(i);
        const QPointF p3 = points.at(i + 1);
        // Both segments meeting at a point use the same tangent there, added on one side and
        // subtracted on the other, so the line has no corner at that point.
        const QPointF p1 = p0 + tangent(i);
        const QPointF p2 = p3 - tangent(i + 1);
        // Starts at 1 because the segment's first point is already in the curve, as the start or
        // as the end of the previous segment. At s equal to samples, t is 1 and the sum is exactly
        // p3.
        for (int s = 1; s <= samples; ++s) {
            const double t = double(s) / samples;
            const double u = 1 - t;
            curve.append(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
        }
    }
    return curve;
}

// Returns the index of the closest position, or -1 when none lies within reach. The positions, the
// pointer and the reach must share one unit, since x and y weigh equally in the distance.
qsizetype nearestWithin(const QList<QPointF> &positions, QPointF at, double reach)
{
    qsizetype best = -1;
    double bestDistance = reach;
    for (qsizetype i = 0; i < positions.size(); ++i) {
        const QPointF d = positions.at(i) - at;
        const double distance = std::hypot(d.x(), d.y());
        // The best distance starts at the reach and shrinks with each hit, so one test covers both
        // limits. A point exactly at the reach counts, and of two equally near points the later
        // one wins.
        if (distance <= bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

QVariantMap revenue(const QJsonObject &stats)
{
    // The empty first label fills position 0, because months are drawn from x = 1. The label of a
    // point is therefore found at the index equal to its x.
    QVariantList labels{QString()};
    QVariantList points;
    QList<QPointF> line;
    // Starting at 100 keeps the axis usable when the history is empty or holds only small amounts;
    // its top is then 125.
    double maximum = 100;
    const QJsonArray history = stats.value(QStringLiteral("revenueHistory")).toArray();
    for (qsizetype i = 0; i < history.size(); ++i) {
        const QJsonObject point = history.at(i).toObject();
        const QJsonValue month = point.value(QStringLiteral("month"));
        labels.append(translateMonth(month.isString() ? month.toString() : QString()));
        const QJsonValue amountValue = point.value(QStringLiteral("amount"));
        // An amount that is not a number is drawn as 0 instead of being skipped, so that labels,
        // points and x positions stay aligned.
        const double amount = amountValue.isDouble() ? amountValue.toDouble() : 0;
        line.append(QPointF(double(i + 1), amount));
        points.append(QVariantMap{{QStringLiteral("x"), double(i + 1)},
                                  {QStringLiteral("y"), amount},
                                  {QStringLiteral("label"), labels.constLast()},
                                  {QStringLiteral("amountText"), formatCurrency(amount)}});
        maximum = std::max(maximum, amount);
    }
    // Leaves a quarter of the maximum as headroom. A highest month of 32000 gives a top of 40000
    // and ticks at 10000, 20000 and 30000, labelled "10K", "20K" and "30K".
    const double top = 1.25 * maximum;
    QVariantList ticks;
    // Four bands; the ends (0 and the top) carry no label.
    for (int i = 1; i < 4; ++i) {
        const double value = top * i / 4;
        ticks.append(QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), formatCompact(value)}});
    }
    QVariantList curve;
    for (const QPointF &p : smoothCurve(line))
        curve.append(p);
    return {{QStringLiteral("labels"), labels},
            {QStringLiteral("points"), points},
            {QStringLiteral("axisTop"), top},
            {QStringLiteral("leftTicks"), ticks},
            {QStringLiteral("curve"), curve},
            {QStringLiteral("pointCount"), int(history.size())},
            {QStringLiteral("yearText"), formatCurrency(number(stats, QStringLiteral("incomes"), QStringLiteral("year")))}};
}

// Looks for fragments in any letter case, so "En cours" is green and both "Terminé" and "terminee"
// match the stem "termin". The first match wins, and an empty or unknown status is amber.
QString rentalStatusColor(const QString &status)
{
    const QString lower = status.toLower();
    if (lower.contains(QLatin1String("actif")) || lower.contains(QLatin1String("cours")))
        return QStringLiteral("neonGreen");
    if (lower.contains(QLatin1String("termin")))
        return QStringLiteral("textMuted");
    return QStringLiteral("neonAmber");
}

QVariantList recentRentals(const QJsonObject &stats)
{
    QVariantList rows;
    for (const QJsonValue &value : stats.value(QStringLiteral("recentRentals")).toArray()) {
        const QJsonObject rental = value.toObject();
        // Only an absent or null client becomes "N/A", whose initial is then "N". An empty name
        // stays empty and gets "?" as its initial.
        const QString client = optionalText(rental, "client").value_or(QStringLiteral("N/A"));
        const QString status = optionalText(rental, "status").value_or(QString());
        rows.append(QVariantMap{{QStringLiteral("client"), client},
                                {QStringLiteral("initial"), client.isEmpty() ? QStringLiteral("?") : client.left(1).toUpper()},
                                {QStringLiteral("dates"), optionalText(rental, "date").value_or(QString())},
                                {QStringLiteral("amount"), optionalText(rental, "amount").value_or(QString())},
                                {QStringLiteral("status"), status.left(8)},
                                {QStringLiteral("statusColor"), rentalStatusColor(status)}});
    }
    return rows;
}

// Ages are cut down, not rounded: 90 seconds reads "1m" and 119 minutes "1h". From 24 hours on,
// the day and month replace the age. An invalid time gives an empty text.
QString formatLogTime(const QDateTime &time, const QDateTime &now)
{
    if (!time.isValid())
        return {};
    const qint64 ms = time.msecsTo(now);
    const qint64 minutes = ms / 60000;
    // A time later than `now` gives a negative age and also lands here, so a server clock running
    // slightly ahead still reads as now.
    if (minutes < 1)
        return translated("now");
    if (minutes < 60)
        return QString::number(minutes) + QLatin1Char('m');
    const qint64 hours = ms / 3600000;
    if (hours < 24)
        return QString::number(hours) + QLatin1Char('h');
    return DateFormat::format(time, QStringLiteral("dd/MM"));
}

// Action names are compared exactly, including upper case; anything unlisted takes the last
// colour. logIcon() compares in the same way but gives LOGIN an icon of its own.
QString logColor(const QString &action)
{
    if (action == QLatin1String("INSERT"))
        return QStringLiteral("neonGreen");
    if (action == QLatin1String("UPDATE") || action == QLatin1String("LOGIN"))
        return QStringLiteral("neonBlue");
    if (action == QLatin1String("DELETE"))
        return QStringLiteral("neonRed");
    return QStringLiteral("neonVio");
}

QString logIcon(const QString &action)
{
    if (action == QLatin1String("INSERT"))
        return QStringLiteral("add");
    if (action == QLatin1String("UPDATE"))
        return QStringLiteral("edit");
    if (action == QLatin1String("DELETE"))
        return QStringLiteral("delete");
    if (action == QLatin1String("LOGIN"))
        return QStringLiteral("logout");
    return QStringLiteral("info");
}

namespace {

// The order is the priority in which logTarget() looks for something to open. The names must stay
// lower case, as they are compared with lowered table names, and they also serve as JSON keys and,
// with an "s" added, as API path parts.
const QStringList kKinds{QStringLiteral("voiture"), QStringLiteral("client"), QStringLiteral("location")};

/// The new values, or the old ones when there are no new ones.
std::optional<QJsonObject> changedValues(const AuditLog &log)
{
    return log.newValue() ? log.newValue() : log.oldValue();
}

} // namespace

// An entry without an entity id is never clickable, even if its values name a car. For other
// tables only the presence of a kind's key is tested, not whether an id can be read from it, so a
// caller must still expect an empty map from logTarget().
bool isLogClickable(const AuditLog &log)
{
    if (!log.entityId())
        return false;
    if (kKinds.contains(log.tableName().toLower()))
        return true;
    const std::optional<QJsonObject> values = changedValues(log);
    if (!values)
        return false;
    return std::any_of(kKinds.cbegin(), kKinds.cend(), [&](const QString &kind) { return values->contains(kind); });
}

// Finds the id of one kind in an entry. When the entry's own table is that kind, its entity id is
// the answer and the values are not consulted; otherwise the relation stored under the kind's key
// is read. `kind` must be lower case.
std::optional<qint64> extractIdFromLog(const AuditLog &log, const QString &kind)
{
    if (log.tableName().toLower() == kind)
        return log.entityId();
    const std::optional<QJsonObject> values = changedValues(log);
    if (!values || !values->contains(kind))
        return std::nullopt;
    const QJsonValue value = values->value(kind);
    // A relation may be a nested object with an "id", a path or a bare number. Each form needs a
    // whole number; anything else gives nullopt.
    if (value.isObject()) {
        const QJsonValue id = value.toObject().value(QStringLiteral("id"));
        return JsonReaders::isWholeNumber(id) ? std::optional<qint64>(id.toInteger()) : std::nullopt;
    }
    if (value.isString()) {
        const QString text = value.toString();
        if (!text.contains(QStringLiteral("/api/") + kind + QStringLiteral("s/")))
            return std::nullopt;
        bool ok = false;
        // The id is the part after the last slash: "/api/clients/42" gives 42. A path with a
        // trailing slash or further text ends in something that is not a number and is refused.
        const qint64 id = text.section(QLatin1Char('/'), -1).toLongLong(&ok);
        return ok ? std::optional<qint64>(id) : std::nullopt;
    }
    if (JsonReaders::isWholeNumber(value))
        return value.toInteger();
    return std::nullopt;
}

QVariantMap logTarget(const AuditLog &log)
{
    if (!log.entityId())
        return {};
    // The car first, then the client, then the rental.
    for (const QString &kind : kKinds) {
        // The first kind with a readable id wins, even over the entry's own table. A "location"
        // entry with id 9 whose values hold "/api/voitures/12" opens car 12, not rental 9.
        if (const std::optional<qint64> id = extractIdFromLog(log, kind))
            return {{QStringLiteral("kind"), kind}, {QStringLiteral("id"), *id}};
    }
    return {};
}

// The title falls back from the description to the action's label and then to the raw action. The
// age is fixed at `now`, so an entry must be rebuilt for its time to advance. Without a creation
// time the subtitle ends after the bullet.
QVariantMap feedEntry(const AuditLog &log, const QDateTime &now)
{
    const QString title = log.description().value_or(log.actionLabel().value_or(log.action()));
    const QString time = log.createdAt() ? formatLogTime(*log.createdAt(), now) : QString();
    return {{QStringLiteral("title"), title},
            {QStringLiteral("subtitle"), log.userName().value_or(translated("system")) + QStringLiteral(" • ") + time},
            {QStringLiteral("colorRole"), logColor(log.action())},
            {QStringLiteral("icon"), logIcon(log.action())},
            {QStringLiteral("clickable"), isLogClickable(log)}};
}

// Any step other than 1 is treated as the car step. It is locked until the company is done, but a
// car that already exists shows as done even if the company profile is still incomplete.
QString stepState(int step, bool companyDone, bool carDone)
{
    if (step == 1)
        return companyDone ? QStringLiteral("done") : QStringLiteral("active");
    if (carDone)
        return QStringLiteral("done");
    return companyDone ? QStringLiteral("active") : QStringLiteral("locked");
}

// Each finished step counts for half, giving 0, 0.5 or 1. Dividing by 2.0 matters, as an integer
// division would turn one finished step into 0.
double onboardingFraction(bool companyDone, bool carDone)
{
    return (int(companyDone) + int(carDone)) / 2.0;
}

QString onboardingPercent(bool companyDone, bool carDone)
{
    return QString::number(truncated(100 * onboardingFraction(companyDone, carDone))) + QLatin1Char('%');
}

// The limit itself is excluded: a width of exactly 900 is still narrow. The two width tests below
// treat 600 and 800 the same way.
bool isWideBody(double width)
{
    return width > 900;
}

bool showsTopBarDetails(double windowWidth)
{
    return windowWidth > 600;
}

bool isTwoPaneOnboarding(double width)
{
    return width > 800;
}

// The pull must exceed a quarter of the sheet's height and at least 60. A sheet of 400 closes
// beyond 100, while one of 200 needs more than 60 rather than 50, so a short sheet does not close
// at a slight touch.
bool closesPulledSheet(double pull, double sheetHeight)
{
    if (!std::isfinite(pull) || !std::isfinite(sheetHeight))
        return false;
    return pull > std::max(60.0, sheetHeight / 4);
}

} // namespace DashboardRules
