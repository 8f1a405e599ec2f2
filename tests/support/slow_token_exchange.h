#pragma once

#include "fake_server.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace wexa::test {

// Makes the identity service answer the next token exchanges slowly, as a
// slow network would: every request to the Wexa service exchanges a token
// first, so the request behind a slow exchange leaves late. Installed once
// per stand-in server (its guards stay).
class SlowTokenExchange {
public:
    explicit SlowTokenExchange(
        fake::FakeServer& server, std::chrono::milliseconds delay = std::chrono::milliseconds(1500))
    {
        server.guard(QStringLiteral("/identity/v1/token"),
            [left = m_left, delay](const fake::FakeRequest&) -> std::optional<fake::FakeReply> {
                int count = left->load();
                while (count > 0 && !left->compare_exchange_weak(count, count - 1)) { }
                if (count > 0)
                    std::this_thread::sleep_for(delay);
                return std::nullopt;
            });
    }

    void slowNext(int count = 1) { *m_left = count; }

private:
    std::shared_ptr<std::atomic<int>> m_left = std::make_shared<std::atomic<int>>(0);
};

} // namespace wexa::test
