/*
 * Turns asynchronous signals into calls on the event loop by way of a non-blocking pipe. The
 * constructor opens the pipe and its notifier before it installs the handlers, and the destructor
 * undoes this in reverse. The pipe is global because a handler receives no object.
 */
#include "platform/termination_signals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace wexa {

namespace {

constexpr std::array kSignals { SIGTERM, SIGINT, SIGHUP };

// [0] is read by the event loop, [1] written by the handler.
int g_pipe[2] = { -1, -1 };

extern "C" void onTerminationSignal(int signal)
{
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char number = char(signal);
    // A full pipe already holds enough to wake the loop.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    // Without a pipe no handler is installed, and the -1 makes the destructor leave the signals
    // alone.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (g_pipe[0] < 0)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
    // The notifier has to stop watching the descriptor before it is closed.
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignals::readPipe()
{
    char numbers[16];
    ssize_t read = 0;
    // An empty pipe returns -1 and ends the loop; a blocking read would stall here.
    while ((read = ::read(g_pipe[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < read; ++i)
            Q_EMIT received(int(numbers[i]));
    }
}

} // namespace wexa
