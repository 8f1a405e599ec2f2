#pragma once

#include "agent/agent_error.h"
#include "agent/tool.h"
#include "agent/tool_process.h"
#include "client/result.h"

#include <QCoroTask>
#include <QMap>

namespace wexa {

class Clock;

// Carries out one intent with a declared program: checks the intent's values
// against the tool's declared arguments and the granted folders, builds the
// argument list from the tool's templates, and runs the program. Nothing
// runs unless every check passed.
class Runner {
public:
    using Args = QMap<QString, QString>;
    static constexpr qsizetype kTextLimit = 4000;
    static constexpr std::chrono::seconds kDefaultTimeout { 120 };
    static constexpr std::chrono::seconds kShortestTimeout { 1 };
    static constexpr std::chrono::seconds kLongestTimeout { 24 * 60 * 60 };

    // {"output": the start of standard output, "ran": the tool's name} when
    // the program exits with status 0; otherwise the failure.
    static QCoro::Task<Result<Args, AgentError>> run(Tool tool, Args args, Clock* clock);

    // The checks and the argument list, without running anything.
    static Result<ProcessSpec, AgentError> prepare(const Tool& tool, const Args& args);
};

} // namespace wexa
