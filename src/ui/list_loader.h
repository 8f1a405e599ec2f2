#pragma once

#include "client/result.h"
#include "client/service_failure.h"
#include "core/task_scope.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <ranges>

namespace wexa {

// Loads what a section lists, one load at a time: starting a load drops the
// one under way (its answer is never shown, however late it comes) and calls
// that load's abort, if it gave one. Destroying the loader aborts the
// requests under way. The state says what the section shows.
//
//     m_loader.load([api] { return api.lists(); },
//         [this](QList<WexaList> lists) { m_model.replace(std::move(lists)); });
//
// fetch returns QCoro::Task<Result<T, ServiceFailure>>; show takes the T of
// a success. A T with isEmpty() or empty() that is empty makes the state
// Empty, any other success Loaded. retry() runs the last load again.
class ListLoader : public QObject {
    Q_OBJECT

public:
    enum class State { Idle, Loading, Empty, Failed, Loaded };
    Q_ENUM(State)

    explicit ListLoader(QObject* parent = nullptr);
    ~ListLoader() override;

    State state() const { return m_state; }
    // The failure's text while Failed.
    QString failure() const { return m_failure; }
    // Whether a load has ever succeeded: later loads refresh what is shown.
    bool hasLoaded() const { return m_hasLoaded; }
    // Whether a load has ended, well or not (a dropped one does not count):
    // the section has its first answer to show. Stays true from then on.
    bool hasFinished() const { return m_hasFinished; }
    quint64 generation() const { return m_generation; }

    template <typename Fetch, typename Show>
    void load(Fetch fetch, Show show, std::function<void()> abort = {})
    {
        m_again = [this, fetch, show, abort] { load(fetch, show, abort); };
        const quint64 generation = start(std::move(abort));
        m_tasks.spawn([this, generation, fetch, show]() mutable -> ScopedTask {
            auto result = co_await fetch();
            if (generation != m_generation)
                co_return;
            m_abort = nullptr;
            if (!result.ok()) {
                finish(State::Failed, result.error().text());
                co_return;
            }
            const bool empty = isEmptyValue(result.value());
            show(std::move(result).value());
            finish(empty ? State::Empty : State::Loaded, {});
        });
    }

    // Runs the last load again (nothing before the first).
    void retry();
    // Drops the load under way, if any, as a new load would (its answer is
    // never shown; its abort is called), and goes back to Idle. What earlier
    // loads showed stays.
    void cancel();
    // Begins again as a new loader: drops the load under way, and the next
    // load is a first one (nothing earlier is there to keep in view).
    void startOver();

Q_SIGNALS:
    void stateChanged(wexa::ListLoader::State state);

private:
    template <typename T> static bool isEmptyValue(const T& value)
    {
        if constexpr (requires { value.isEmpty(); })
            return value.isEmpty();
        else if constexpr (std::ranges::sized_range<const T>)
            return std::ranges::empty(value);
        else
            return false;
    }

    // Drops the load under way and begins a new generation.
    quint64 start(std::function<void()> abort);
    void finish(State state, QString failure);
    void setState(State state);

    State m_state = State::Idle;
    QString m_failure;
    bool m_hasLoaded = false;
    bool m_hasFinished = false;
    quint64 m_generation = 0;
    std::function<void()> m_abort; // of the load under way
    std::function<void()> m_again;
    TaskScope m_tasks; // last: its tasks go before anything they use
};

} // namespace wexa
