#pragma once

#include <QString>
#include <optional>

/// Where the helpers read the agency's loaded company configuration, without depending on the
/// controller that loads it: that controller sets itself as current once registered and loaded,
/// and clears it when released. No current source means the defaults apply.
class CompanyConfigSource
{
public:
    virtual ~CompanyConfigSource() = default;
    /// The configuration's "nbJoursCalculMode", none when it has none.
    [[nodiscard]] virtual std::optional<int> dayCountMode() const = 0;
    /// An alert threshold of the configuration by its key, none when it has none.
    [[nodiscard]] virtual std::optional<int> alertThreshold(const QString &key) const = 0;

    [[nodiscard]] static const CompanyConfigSource *current();
    static void setCurrent(const CompanyConfigSource *source);
};
