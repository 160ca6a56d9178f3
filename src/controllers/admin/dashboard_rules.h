#pragma once

#include "data/models/audit_log.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointF>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

/// The start page's figures and texts, worked out from the server's answers; views only bind them.
/// Colours are palette role names ("neonGreen"...) that the dashboard theme turns into colours.
namespace DashboardRules {

enum class AlertCategory { Documents = 0, Maintenances = 1, Contracts = 2 };

/// The start page's body: a spinner, the onboarding or the panels.
[[nodiscard]] QString bodyState(bool isLoading, const QJsonObject &stats);
/// "societePhone" and "societeAddress", each as text and trimmed, both filled in.
[[nodiscard]] bool companyProfileDone(const QJsonObject &stats);
/// "total" in "cars" above 0.
[[nodiscard]] bool hasCars(const QJsonObject &stats);

/// A number under `section` -> `key`; `fallback` when the section, the key or a number is missing.
[[nodiscard]] double number(const QJsonObject &stats, const QString &section, const QString &key, double fallback = 0);
/// A value written as the server sent it ("0" when absent or null).
[[nodiscard]] QString asReceived(const QJsonObject &stats, const QString &section, const QString &key);

/// Whole dirhams in the French form: "12 345 DH".
[[nodiscard]] QString formatCurrency(double amount);
/// Axis label: "1.5M", "12K", "950".
[[nodiscard]] QString formatCompact(double value);
/// "jan".."dec" in any case to the French short month; anything else unchanged.
[[nodiscard]] QString translateMonth(const QString &month);
/// A gauge ring's fill, 0 to 1.
[[nodiscard]] double gaugeFraction(double value);
/// A gauge's centre text: the count cut to an integer, or a clamped percentage with "%".
[[nodiscard]] QString gaugeText(double value, bool isCount);

/// The fleet panel: "total" (1 by default), the three status counts and the two shares.
[[nodiscard]] QVariantMap fleet(const QJsonObject &stats);
/// Every figure of the radar, the workflow card, the chips and the booking gauges.
[[nodiscard]] QVariantMap figures(const QJsonObject &stats, double debt, double deposits, int infractions);

/// The alert rows of the panel (two per category at most) or of a category's sheet (all).
/// Each row: "title", "subtitle", "badge", "colorRole", "icon", "category", "voitureId" (null when
/// not an integer: the row is inert).
[[nodiscard]] QVariantMap alertRow(AlertCategory category, const QJsonObject &alert, bool inSheet);
[[nodiscard]] QVariantList panelAlertRows(const QList<QJsonObject> &documents, const QList<QJsonObject> &maintenances,
                                          const QList<QJsonObject> &contracts);
/// Whether the see-all row shows: more than six alerts or a category holding more than two.
[[nodiscard]] bool showsSeeAll(int documents, int maintenances, int contracts);
/// The colour role, icon and sheet title key of a category.
[[nodiscard]] QString categoryColor(AlertCategory category);
[[nodiscard]] QString categoryIcon(AlertCategory category);
[[nodiscard]] QString categoryTitleKey(AlertCategory category);
/// An ISO date text written with `pattern` on the date it holds (UTC for a zoned text); empty otherwise.
[[nodiscard]] QString alertDate(const QJsonValue &value, const QString &pattern);

/// The chart: "labels" (an empty first label, then one per point), "points" (x from 1),
/// "axisTop", "leftTicks" (inner labelled values), "curve" (sampled smooth line), "yearText".
[[nodiscard]] QVariantMap revenue(const QJsonObject &stats);
/// How far from a drawn point the pointer still reaches it, in pixels (a 28-pixel hit area).
inline constexpr double PointReach = 14;
/// The index of the position nearest to `at` no farther than `reach`, or -1 when none is.
[[nodiscard]] qsizetype nearestWithin(const QList<QPointF> &positions, QPointF at, double reach = PointReach);
/// Cubic segments through the points, control points at `smoothness` of the neighbour spacing.
[[nodiscard]] QList<QPointF> smoothCurve(const QList<QPointF> &points, double smoothness = 0.35, int samples = 12);

/// The table of recent rentals: "client", "initial", "dates", "amount", "status", "statusColor".
[[nodiscard]] QVariantList recentRentals(const QJsonObject &stats);
/// Green for active, muted for ended, amber otherwise.
[[nodiscard]] QString rentalStatusColor(const QString &status);

/// Elapsed time of a feed entry: "now" text, "5m", "3h", else "dd/MM".
[[nodiscard]] QString formatLogTime(const QDateTime &time, const QDateTime &now);
[[nodiscard]] QString logColor(const QString &action);
[[nodiscard]] QString logIcon(const QString &action);
[[nodiscard]] bool isLogClickable(const AuditLog &log);
/// The id of the car ("voiture"), client or rental ("location") an entry names, or none.
[[nodiscard]] std::optional<qint64> extractIdFromLog(const AuditLog &log, const QString &kind);
/// What a tap opens: "kind" ("voiture", "client", "location") and "id"; empty when nothing.
[[nodiscard]] QVariantMap logTarget(const AuditLog &log);
/// One feed row: "title", "subtitle", "colorRole", "icon", "clickable".
[[nodiscard]] QVariantMap feedEntry(const AuditLog &log, const QDateTime &now);

/// "done", "active" or "locked" for onboarding step 1 (company) or 2 (car).
[[nodiscard]] QString stepState(int step, bool companyDone, bool carDone);
/// Steps done out of two: "0%", "50%", "100%", and the fraction.
[[nodiscard]] double onboardingFraction(bool companyDone, bool carDone);
[[nodiscard]] QString onboardingPercent(bool companyDone, bool carDone);

/// Layout thresholds: body wider than 900, window wider than 600, onboarding wider than 800.
[[nodiscard]] bool isWideBody(double width);
[[nodiscard]] bool showsTopBarDetails(double windowWidth);
[[nodiscard]] bool isTwoPaneOnboarding(double width);
/// Whether a sheet pulled down by `pull` pixels closes when let go: past a quarter of its height
/// (at least 60 pixels, so a small sheet is not closed by a twitch).
[[nodiscard]] bool closesPulledSheet(double pull, double sheetHeight);

} // namespace DashboardRules
