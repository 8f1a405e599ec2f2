#pragma once

#include "client/result.h"
#include "client/service_failure.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QObject>

#include <memory>
#include <optional>

namespace wexa::test {

// List this header among a test's SOURCES: moc reads this class.
class AnswerSignal : public QObject {
    Q_OBJECT

Q_SIGNALS:
    void answered();
};

// A request whose answer the test gives when it likes: task() is what the
// code under test awaits; answer() resolves it and lets the code that awaits
// it run before it returns. Answer every gate whose task was awaited, or the
// suspended coroutine leaks.
template <typename T> class AnswerGate {
public:
    QCoro::Task<Result<T, ServiceFailure>> task()
    {
        auto state = m_state;
        co_await qCoro(&state->signal, &AnswerSignal::answered);
        co_return *state->result;
    }

    void answer(Result<T, ServiceFailure> result)
    {
        m_state->result.emplace(std::move(result));
        Q_EMIT m_state->signal.answered();
        QCoreApplication::processEvents();
    }
    bool answered() const { return m_state->result.has_value(); }
    void refuse(const QString& message) { answer(fail(ServiceFailure::server(message))); }

private:
    struct State {
        AnswerSignal signal;
        std::optional<Result<T, ServiceFailure>> result;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace wexa::test
