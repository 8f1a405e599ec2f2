#pragma once

#include <QString>

#include <optional>

namespace wexa {

// How a bill's amount shows: the currency's symbol and the amount in the
// user's locale with at most two fraction digits, "R1,234.5" or "-£5".
// Without an amount it is "—"; an amount that is not a number shows as it came.
// An absent currency is the rand; an unknown code is its own symbol.
QString wexaMoney(const std::optional<QString>& currency, const std::optional<QString>& amount);

} // namespace wexa
