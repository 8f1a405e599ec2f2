#pragma once

#include "client/wexa_api.h"
#include "wait_for.h"

#include <functional>
#include <optional>

namespace wexa::test {

// One call of a service operation, for tables that run many operations alike.
// It gives what the call failed with, or nothing when it succeeded.
using Operation = std::function<std::optional<ServiceFailure>(WexaAPI)>;

template <typename T> std::optional<ServiceFailure> failureOf(QCoro::Task<Result<T, ServiceFailure>> task)
{
    const auto result = wexa::test::waitFor(std::move(task));
    if (result)
        return std::nullopt;
    return result.error();
}

} // namespace wexa::test

Q_DECLARE_METATYPE(wexa::test::Operation)
Q_DECLARE_METATYPE(wexa::ServiceFailure)
Q_DECLARE_METATYPE(std::optional<wexa::ServiceFailure>)
