#pragma once

#include "agent/output_prefix.h"

#include <QCoroTask>
#include <QObject>
#include <QProcess>
#include <QStringList>

#include <chrono>
#include <optional>

namespace wexa {

class Clock;

// One program to run: no shell, standard input from the null device.
struct ProcessSpec {
    QString program;
    QStringList arguments;
    std::optional<QString> workingDirectory; // the current directory when absent
    std::chrono::seconds timeout { 120 };
};

struct ProcessOutcome {
    // The system's reason when the program could not be started at all.
    std::optional<QString> startFailure;
    // It exited by itself with status 0: not killed by a signal, not ended
    // by its time-out.
    bool succeeded = false;
    QString output; // the start of standard output
    QString errorOutput; // the start of standard error
    bool errorOutputEmpty = true;
};

// Runs one program in a process group of its own and reads its standard
// output and standard error at the same time, through the event loop, so
// neither pipe can stall the program and the thread stays free. Only the
// reported beginnings of the two streams are kept.
//
// At the time-out the whole group gets SIGTERM, and SIGKILL 5 seconds later
// if the program is still running. When the program exits, what is in the
// pipes at that moment is read and reading stops: a helper it left behind
// cannot hold the run open by keeping the pipes. Whatever is left of its
// group then gets SIGTERM, and SIGKILL 5 seconds later.
class ToolProcess : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype kOutputCharacters = 8000;
    static constexpr qsizetype kErrorCharacters = 400;
    static constexpr std::chrono::seconds kGrace { 5 };

    static QCoro::Task<ProcessOutcome> run(ProcessSpec spec, Clock* clock);

Q_SIGNALS:
    void done();

private:
    ToolProcess(ProcessSpec spec, Clock& clock);

    void start();
    void drain(QProcess::ProcessChannel channel);
    void onStarted();
    void onTimeout();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);
    void finish();
    void endGroup(int signal) const;

    ProcessSpec m_spec;
    Clock& m_clock;
    QProcess m_process;
    OutputPrefix m_output { kOutputCharacters };
    OutputPrefix m_errors { kErrorCharacters };
    ProcessOutcome m_outcome;
    qint64 m_group = 0;
    bool m_timedOut = false;
    bool m_finished = false;
};

} // namespace wexa
