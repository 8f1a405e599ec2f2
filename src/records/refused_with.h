#pragma once

#include "client/result.h"
#include "client/service_failure.h"

#include <QCoroTask>

namespace wexa {

// A request whose refusal reads as the section's own sentence for the change
// ("Couldn't tick that off.") instead of the service's reason.
template <typename T>
QCoro::Task<Result<T, ServiceFailure>> refusedWith(
    QString text, QCoro::Task<Result<T, ServiceFailure>> request)
{
    auto result = co_await std::move(request);
    if (!result.ok())
        co_return fail(ServiceFailure::server(std::move(text)));
    co_return result;
}

} // namespace wexa
