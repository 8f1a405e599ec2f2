#include "agent/tool_process.h"

#include "core/later_deleter.h"

#include "core/clock.h"

#include <QCoroSignal>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace wexa {

namespace {

constexpr qint64 kReadChunk = 64 * 1024;

} // namespace

ToolProcess::ToolProcess(ProcessSpec spec, Clock& clock)
    : m_spec(std::move(spec))
    , m_clock(clock)
{
    m_process.setParent(this);
}

QCoro::Task<ProcessOutcome> ToolProcess::run(ProcessSpec spec, Clock* clock)
{
    // Deleted later: the last signal it sends is still on the stack when the
    // awaiting coroutine resumes.
    std::unique_ptr<ToolProcess, LaterDeleter> process(new ToolProcess(std::move(spec), *clock));
    process->start();
    if (!process->m_finished)
        co_await qCoro(process.get(), &ToolProcess::done);
    co_return process->m_outcome;
}

void ToolProcess::start()
{
    m_process.setProgram(m_spec.program);
    m_process.setArguments(m_spec.arguments);
    if (m_spec.workingDirectory)
        m_process.setWorkingDirectory(*m_spec.workingDirectory);
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // A group (and session) of its own, so the time-out reaches every
    // process it starts, and none of them can read the user's terminal.
    m_process.setChildProcessModifier([] { ::setsid(); });

    connect(
        &m_process, &QProcess::readyReadStandardOutput, this, [this] { drain(QProcess::StandardOutput); });
    connect(&m_process, &QProcess::readyReadStandardError, this, [this] { drain(QProcess::StandardError); });
    connect(&m_process, &QProcess::started, this, &ToolProcess::onStarted);
    connect(&m_process, &QProcess::finished, this, &ToolProcess::onFinished);
    connect(&m_process, &QProcess::errorOccurred, this, &ToolProcess::onError);
    m_process.start(QIODevice::ReadOnly);
}

void ToolProcess::drain(QProcess::ProcessChannel channel)
{
    OutputPrefix& prefix = channel == QProcess::StandardOutput ? m_output : m_errors;
    m_process.setReadChannel(channel);
    while (m_process.bytesAvailable() > 0) {
        if (prefix.wantsMore())
            prefix.append(m_process.read(kReadChunk));
        else
            prefix.discard(m_process.skip(m_process.bytesAvailable()));
    }
}

void ToolProcess::onStarted()
{
    m_group = m_process.processId();
    m_clock.callAfter(m_spec.timeout, this, [this] { onTimeout(); });
}

void ToolProcess::onTimeout()
{
    if (m_finished || m_process.state() != QProcess::Running)
        return;
    m_timedOut = true;
    endGroup(SIGTERM);
    m_clock.callAfter(kGrace, this, [this] {
        if (!m_finished && m_process.state() == QProcess::Running)
            endGroup(SIGKILL);
    });
}

void ToolProcess::onFinished(int exitCode, QProcess::ExitStatus status)
{
    drain(QProcess::StandardOutput);
    drain(QProcess::StandardError);
    // Helpers left in the group: the pipes are closed now, and the run is over.
    if (m_group > 0 && ::kill(pid_t(-m_group), 0) == 0) {
        endGroup(SIGTERM);
        const pid_t group = pid_t(m_group);
        m_clock.callAfter(kGrace, nullptr, [group] { ::kill(-group, SIGKILL); });
    }
    m_outcome.succeeded = status == QProcess::NormalExit && exitCode == 0 && !m_timedOut;
    finish();
}

void ToolProcess::onError(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart)
        return; // a crash or a signal arrives with finished()
    m_outcome.startFailure = m_process.errorString();
    finish();
}

void ToolProcess::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_outcome.output = m_output.text();
    m_outcome.errorOutput = m_errors.text();
    m_outcome.errorOutputEmpty = m_errors.isEmpty();
    // Queued, so the awaiting coroutine resumes outside QProcess's signals.
    QMetaObject::invokeMethod(this, &ToolProcess::done, Qt::QueuedConnection);
}

void ToolProcess::endGroup(int signal) const
{
    if (m_group > 0)
        ::kill(pid_t(-m_group), signal);
}

} // namespace wexa
