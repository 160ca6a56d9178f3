#pragma once

#include <QDateTime>
#include <optional>

/// The number of days of a rental by the agency's day-count mode.
class RentalUtils
{
public:
    RentalUtils() = delete;

    /// Standard count (whole days, at least one).
    static constexpr int StandardMode = 0;
    /// Inclusive count (whole days plus one).
    static constexpr int InclusiveMode = 1;

    /// Calendar days between the dates the two instants hold (a UTC instant its UTC date, a local
    /// one its local date; the time of day plays no part). Mode 1 adds one day with no lower bound;
    /// any other mode gives at least 1. Without a mode: the loaded company configuration's
    /// "nbJoursCalculMode", else 0. A missing (invalid) start or end gives 0.
    [[nodiscard]] static int calculateRentalDays(const QDateTime &start, const QDateTime &end,
                                                 std::optional<int> mode = std::nullopt);
    [[nodiscard]] static int calculateRentalDays(const std::optional<QDateTime> &start,
                                                 const std::optional<QDateTime> &end,
                                                 std::optional<int> mode = std::nullopt);

    /// The mode given, else the loaded configuration's, else the standard one.
    [[nodiscard]] static int effectiveMode(std::optional<int> mode);
};
