#include "core/utils/rental_utils.h"

#include "core/utils/company_config_source.h"

#include <algorithm>
#include <limits>

int RentalUtils::effectiveMode(std::optional<int> mode)
{
    if (mode)
        return *mode;
    try {
        if (const CompanyConfigSource *source = CompanyConfigSource::current())
            return source->dayCountMode().value_or(StandardMode);
    } catch (...) {
        // A configuration that cannot be read counts in the standard way.
    }
    return StandardMode;
}

int RentalUtils::calculateRentalDays(const QDateTime &start, const QDateTime &end, std::optional<int> mode)
{
    if (!start.isValid() || !end.isValid())
        return 0;
    // Calendar days, not elapsed time: a span over a clock change is not 24 h a day.
    const qint64 days = start.date().daysTo(end.date());
    const int count = static_cast<int>(std::clamp<qint64>(days, std::numeric_limits<int>::min() + 1LL,
                                                          std::numeric_limits<int>::max() - 1LL));
    if (effectiveMode(mode) == InclusiveMode)
        return count + 1;
    return count >= 1 ? count : 1;
}

int RentalUtils::calculateRentalDays(const std::optional<QDateTime> &start, const std::optional<QDateTime> &end,
                                     std::optional<int> mode)
{
    if (!start || !end)
        return 0;
    return calculateRentalDays(*start, *end, mode);
}
