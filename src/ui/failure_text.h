#pragma once

#include "client/result.h"
#include "client/service_failure.h"

#include <QCoroTask>
#include <QString>

namespace wexa {

// A request whose failure, of whatever kind, is told as the action's own
// sentence ("Couldn't clear that."), for a list kit piece that shows the
// failure's text.
template <typename T>
QCoro::Task<Result<T, ServiceFailure>> withFailureText(
    QCoro::Task<Result<T, ServiceFailure>> request, QString text)
{
    auto result = co_await std::move(request);
    if (!result.ok())
        co_return fail(ServiceFailure::server(std::move(text)));
    co_return result;
}

} // namespace wexa
