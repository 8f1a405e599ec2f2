#pragma once

#include <QCoroTask>

#include <memory>
#include <optional>

namespace wexa::test {

// A task running in the background while the test does other things (such
// as advancing a clock); done() once it has finished.
template <typename T> class Pending {
public:
    explicit Pending(QCoro::Task<T> task)
        : m_result(std::make_shared<std::optional<T>>())
        , m_runner(run(std::move(task), m_result))
    {
    }

    bool done() const { return m_result->has_value(); }
    const T& value() const { return **m_result; }

private:
    static QCoro::Task<> run(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> result)
    {
        result->emplace(co_await std::move(task));
    }

    std::shared_ptr<std::optional<T>> m_result;
    QCoro::Task<> m_runner;
};

// The same for a task without a value.
template <> class Pending<void> {
public:
    explicit Pending(QCoro::Task<> task)
        : m_done(std::make_shared<bool>(false))
        , m_runner(run(std::move(task), m_done))
    {
    }

    bool done() const { return *m_done; }

private:
    static QCoro::Task<> run(QCoro::Task<> task, std::shared_ptr<bool> done)
    {
        co_await std::move(task);
        *done = true;
    }

    std::shared_ptr<bool> m_done;
    QCoro::Task<> m_runner;
};

} // namespace wexa::test
