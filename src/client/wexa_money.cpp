#include "client/wexa_money.h"

#include <QLocale>
#include <QRegularExpression>

#include <unicode/uchar.h>

#include <cmath>

namespace wexa {

namespace {

// The characters that carry the number: every character with a numeric value
// (any script's digits, fractions, numerals) and the decimal point. Signs,
// spaces, grouping commas, symbols and letters are dropped.
QString numericCharacters(const QString& amount)
{
    QString kept;
    for (const char32_t c : amount.toUcs4()) {
        if (c == U'.' || u_getIntPropertyValue(UChar32(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE)
            kept.append(QString::fromUcs4(&c, 1));
    }
    return kept;
}

// A plain decimal number: ASCII digits with at most one point, "1." and ".5"
// included. Digits of other scripts and lone numerals do not parse.
std::optional<double> parseDecimal(const QString& text)
{
    static const QRegularExpression decimal(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]*\\.?[0-9]*")));
    if (!text.contains(QRegularExpression(QStringLiteral("[0-9]"))) || !decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString symbolFor(const std::optional<QString>& currency)
{
    const QString code = currency.value_or(QStringLiteral("ZAR"));
    const QString upper = code.toUpper();
    if (upper == QLatin1String("ZAR") || upper == QLatin1String("R"))
        return QStringLiteral("R");
    if (upper == QLatin1String("USD"))
        return QStringLiteral("$");
    if (upper == QLatin1String("GBP"))
        return QStringLiteral("£");
    if (upper == QLatin1String("EUR"))
        return QStringLiteral("€");
    return code;
}

bool startsWithMinus(const QString& amount)
{
    const QString text = amount.trimmed();
    return text.startsWith(QLatin1Char('-')) || text.startsWith(QChar(0x2212));
}

} // namespace

QString wexaMoney(const std::optional<QString>& currency, const std::optional<QString>& amount)
{
    if (!amount || amount->isEmpty())
        return QStringLiteral("\u2014");
    const std::optional<double> value = parseDecimal(numericCharacters(*amount));
    if (!value)
        return *amount;

    // Rounded to cents half to even, then written without trailing zeros.
    const double rounded = std::nearbyint(*value * 100) / 100;
    const QLocale locale;
    const QString number = locale.toString(rounded, 'f', QLocale::FloatingPointShortest);
    const QString sign = startsWithMinus(*amount) && rounded != 0 ? locale.negativeSign() : QString();
    return sign + symbolFor(currency) + number;
}

} // namespace wexa
