#pragma once

#include <QString>
#include <optional>

/// Number texts shown to the user and read back from typed input.
namespace NumberFormat {

/// Shortest decimal text that reads back as the same double, always with a decimal point and a
/// digit after it: 150 -> "150.0", 0.05 -> "0.05", 1e-7 -> "0.0000001". Never an exponent.
[[nodiscard]] QString shortestDecimal(double value);

/// Plain fixed decimals, "." as separator and no grouping: fixed(1250.5, 2) -> "1250.50".
[[nodiscard]] QString fixed(double value, int decimals);

/// The currency form in US English: symbol first, "," between thousands, "." and `decimals`
/// digits; the minus sign before the symbol. currency(1250) -> "DH 1,250.00", currency(-50) -> "-DH 50.00".
[[nodiscard]] QString currency(double value, int decimals = 2, const QString &symbol = QStringLiteral("DH "));

/// The French whole-dirham form: rounded, grouped as the French locale groups, symbol after:
/// frenchCurrency(12345) -> "12 345 DH" (the locale's narrow no-break space between groups,
/// a no-break space before the symbol).
[[nodiscard]] QString frenchCurrency(double value);

/// A decimal number text: blanks around ignored, "." as the only decimal separator, an optional
/// sign and exponent; no grouping. None for anything else, including NaN, infinities and overflow.
[[nodiscard]] std::optional<double> parseDecimal(const QString &text);

/// A typed whole number: blanks around ignored, optional sign, decimal digits only; none when the
/// text is not one or does not fit in an int.
[[nodiscard]] std::optional<int> parseWholeNumber(const QString &text);

/// What a user typed in a number field: nothing, a number, or a text that is not one.
template<class T>
struct TypedNumber
{
    enum class State { Empty, Number, Invalid };
    State state = State::Empty;
    T value{};

    [[nodiscard]] bool isEmpty() const { return state == State::Empty; }
    [[nodiscard]] bool isNumber() const { return state == State::Number; }
    [[nodiscard]] bool isInvalid() const { return state == State::Invalid; }
};

/// A number typed by a user: "12,5" and "12.5" are 12.5; the whole part may be grouped by three
/// digits with a space, a no-break space or a narrow no-break space ("45 000"); an optional sign;
/// blanks around ignored. Empty when only blanks; Invalid for anything else ("12 5", "1,250.00",
/// "1e3", letters), never read as 0.
[[nodiscard]] TypedNumber<double> readTypedDecimal(const QString &text);

/// The same for a whole number: no decimal separator, groups of three allowed ("10 000").
[[nodiscard]] TypedNumber<int> readTypedWholeNumber(const QString &text);

} // namespace NumberFormat
