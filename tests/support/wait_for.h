#pragma once

#include <QCoroTask>
#include <QEventLoop>

#include <optional>

namespace wexa::test {

// Runs the event loop until the task finishes and returns its value. Unlike
// QCoro::waitFor it works for values that have no default constructor.
template <typename T> T waitFor(QCoro::Task<T> task)
{
    std::optional<T> result;
    QEventLoop loop;
    auto runner = [&]() -> QCoro::Task<> {
        result.emplace(co_await std::move(task));
        loop.quit();
    };
    auto running = runner();
    if (!result)
        loop.exec();
    return std::move(*result);
}

} // namespace wexa::test
