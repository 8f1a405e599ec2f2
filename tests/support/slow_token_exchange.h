#pragma once

#include "fake_server.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace wexa::test {

// Holds the identity service's next token exchanges, as a slow network
// would: every request to the Wexa service exchanges a token first, so the
// request behind a held exchange leaves late. A held exchange waits until
// release() (or the object going), at most `longest`. Installed once per
// stand-in server (its guards stay).
//
//     slowTokens.slowNext();          // the next exchange will be held
//     ... ask for the first save ...
//     QTRY_COMPARE(slowTokens.held(), 1);
//     QCOMPARE(slowTokens.seen(), 1); // the held one is the first asked for
//     ... ask for the later saves ...
//     slowTokens.release();
class SlowTokenExchange {
public:
    explicit SlowTokenExchange(
        fake::FakeServer& server, std::chrono::milliseconds longest = std::chrono::milliseconds(10000))
    {
        server.guard(QStringLiteral("/identity/v1/token"),
            [state = m_state, longest](const fake::FakeRequest&) -> std::optional<fake::FakeReply> {
                std::unique_lock lock(state->mutex);
                ++state->seen;
                if (state->left <= 0)
                    return std::nullopt;
                --state->left;
                ++state->held;
                const int round = state->round;
                state->changed.wait_for(lock, longest, [&] { return state->round != round; });
                return std::nullopt;
            });
    }

    ~SlowTokenExchange() { release(); }
    SlowTokenExchange(const SlowTokenExchange&) = delete;
    SlowTokenExchange& operator=(const SlowTokenExchange&) = delete;

    // Holds the next count exchanges, and counts from zero again.
    void slowNext(int count = 1)
    {
        std::lock_guard lock(m_state->mutex);
        m_state->left = count;
        m_state->held = 0;
        m_state->seen = 0;
    }

    // The exchanges held since slowNext() (waiting, or let go since), and all
    // the exchanges that came since, held or not.
    int held() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->held;
    }
    int seen() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->seen;
    }

    // Lets every exchange held now go on; one held later waits again.
    void release()
    {
        std::lock_guard lock(m_state->mutex);
        ++m_state->round;
        m_state->changed.notify_all();
    }

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable changed;
        int left = 0;
        int held = 0;
        int seen = 0;
        int round = 0;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace wexa::test
