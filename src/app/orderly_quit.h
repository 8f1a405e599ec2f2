#pragma once

#include <QObject>

#include <chrono>
#include <memory>

namespace wexa {

class Clock;

// The one way out of the client. The first request asks every editor to send
// what it holds, then waits for the changes the user asked for that are still
// on their way (UnfinishedWork) while the client says it is finishing, up to
// a bound. Past the bound, or at a second request, what is left is given up:
// its requests are aborted and named in the log. Then the client ends.
//
// A second request is a person asking again (a second Quit): it ends at once.
// What the desktop sends may come twice without anyone asking twice (a
// stopping session sends SIGTERM and SIGHUP together; a second click on the
// window's close button), so the desktop's ways out begin() instead, which
// lets a quit under way go on.
class OrderlyQuit : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kBound { 10'000 };

    explicit OrderlyQuit(Clock& clock, std::chrono::milliseconds bound = kBound, QObject* parent = nullptr);
    ~OrderlyQuit() override;

    // Begins quitting; once begun, ends at once.
    void request();
    // Begins quitting; once begun, lets the wait go on.
    void begin();
    // As begin(), and returns only once the quit has ended (the desktop's
    // logout, which goes on as soon as its handler returns): the wait runs
    // in a nested event loop.
    void beginAndWait();

    bool isStarted() const { return m_started; }
    bool isFinished() const { return m_finished; }

Q_SIGNALS:
    // Quitting has begun; nothing has been sent yet.
    void started();
    // Work is still under way: the client says it is finishing.
    void waiting();
    // Nothing is left to wait for, or it was given up: the client ends.
    void finished();

private:
    void finish();

    Clock& m_clock;
    std::chrono::milliseconds m_bound;
    bool m_started = false;
    bool m_finished = false;
    std::unique_ptr<QObject> m_bounded; // the bound's timer lives while this does
};

} // namespace wexa
