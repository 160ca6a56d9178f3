/*
 * Turns doubles into display text and typed text back into numbers. Each formatter names its
 * locale (C, US English or French), so the system's own settings play no part. Reading takes two
 * stages: a regular expression decides which forms are accepted, then Qt's conversion gives the
 * value and reports one out of range. The typed-input readers put a stage in front that drops
 * group blanks and turns a comma into a point for the strict parsers.
 */
#include "core/utils/number_format.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace NumberFormat {

QString shortestDecimal(double value)
{
    // NaN and the infinities leave first: their texts hold no point, so the step below would add
    // ".0" to them.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    QString text = QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString fixed(double value, int decimals)
{
    return QLocale::c().toString(value, 'f', decimals);
}

QString currency(double value, int decimals, const QString &symbol)
{
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Formatted without its sign, which must go before the symbol. With 2 decimals, -0.004 gives
    // "0.00", has no digit from 1 to 9 and so stays unsigned.
    const QString digits = us.toString(std::abs(value), 'f', decimals);
    // An amount that rounds to zero shows no minus sign.
    const bool negative = value < 0 && digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (negative ? QStringLiteral("-") : QString()) + symbol + digits;
}

QString frenchCurrency(double value)
{
    static const QLocale french(QLocale::French, QLocale::France);
    // Halves round away from zero, 2.5 to 3. A value such as -0.4 rounds to negative zero, which
    // compares equal to 0.
    double rounded = std::round(value);
    if (rounded == 0)
        rounded = 0; // no "-0"
    return french.toString(rounded, 'f', 0) + QChar(0x00A0) + QStringLiteral("DH");
}

std::optional<double> parseDecimal(const QString &text)
{
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?\\z"));
    const QString trimmed = text.trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    // The pattern checks form, not size: "1e999" matches but is too large for a double.
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> parseWholeNumber(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+\\z"));
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

namespace {

// Digits, either ungrouped or grouped by three with blanks; the decimal pattern adds one separator.
const QString kGroupedWhole = QStringLiteral("(?:[0-9]{1,3}(?:[ \\x{00A0}\\x{202F}][0-9]{3})+|[0-9]+)");

/// The typed text with its group blanks dropped and "," read as ".", or none when it is not a number form.
std::optional<QString> plainNumberText(const QString &trimmed, bool decimals)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(?:%1(?:[.,][0-9]*)?|[.,][0-9]+)\\z").arg(kGroupedWhole));
    static const QRegularExpression whole(QStringLiteral("^[+-]?%1\\z").arg(kGroupedWhole));
    if (!(decimals ? decimal : whole).match(trimmed).hasMatch())
        return std::nullopt;
    QString plain = trimmed;
    // Blanks go only after the match, so "12 5" is refused rather than read as 125; "45 000,5"
    // becomes "45000.5".
    plain.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).remove(QChar(0x202F));
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    return plain;
}

template<class T, class Parse>
TypedNumber<T> readTyped(const QString &text, bool decimals, Parse parse)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // A text in the right form can still fail in `parse`: "3000000000" as a whole number does not
    // fit an int and ends as Invalid.
    if (const std::optional<QString> plain = plainNumberText(trimmed, decimals)) {
        if (const std::optional<T> value = parse(*plain))
            return {TypedNumber<T>::State::Number, *value};
    }
    return {TypedNumber<T>::State::Invalid, T{}};
}

} // namespace

TypedNumber<double> readTypedDecimal(const QString &text)
{
    return readTyped<double>(text, true, parseDecimal);
}

TypedNumber<int> readTypedWholeNumber(const QString &text)
{
    return readTyped<int>(text, false, parseWholeNumber);
}

} // namespace NumberFormat
