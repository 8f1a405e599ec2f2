/*
 * Turns a declared tool and the values given for it into a process, runs it and returns its output
 * or an error. prepare() does the checks before anything starts: it first collects accepted values
 * by name, then fills the argument templates from those alone, so what was checked is what is
 * passed. run() starts nothing when prepare() fails.
 */
#include "agent/runner.h"

#include "agent/grants.h"
#include "agent/graphemes.h"
#include "core/clock.h"

#include <QFile>
#include <QRegularExpression>

#include <unistd.h>

namespace wexa {

namespace {

const QString kPathType = QStringLiteral("path");
const QString kNumberType = QStringLiteral("number");

// A type name other than these two counts as free text, so an unknown type still gets the length
// limit and the leading dash check.
bool isFreeText(const Tool::Arg& arg) { return arg.type != kPathType && arg.type != kNumberType; }

bool isWholeNumber(const QString& value)
{
    // "-42" and "007" match; "+5", "1.5" and a number of thirteen digits do not.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]{1,12}")));
    return pattern.match(value).hasMatch();
}

const Tool::Arg* declared(const Tool& tool, const QString& name)
{
    for (const Tool::Arg& arg : tool.args) {
        if (arg.name == name)
            return &arg;
    }
    return nullptr;
}

std::chrono::seconds timeoutOf(const Tool& tool)
{
    if (!tool.timeout)
        return Runner::kDefaultTimeout;
    // An unset timeout skips this; a set one outside the range is moved to the nearest bound.
    return std::chrono::seconds(
        std::clamp<qint64>(*tool.timeout, Runner::kShortestTimeout.count(), Runner::kLongestTimeout.count()));
}

} // namespace

Result<ProcessSpec, AgentError> Runner::prepare(const Tool& tool, const Args& args)
{
    if (!tool.executable.startsWith(QLatin1Char('/')))
        return fail(AgentError::notPermitted(tool.executable));
    if (::access(QFile::encodeName(tool.executable).constData(), X_OK) != 0)
        return fail(AgentError::unreadable(tool.executable));

    // The accepted value of each declared argument that was given one.
    Args values;
    for (const Tool::Arg& arg : tool.args) {
        // A missing key and an empty value look the same here: an error when the argument is
        // required, otherwise skipped.
        const QString value = args.value(arg.name);
        if (value.isEmpty()) {
            if (arg.required)
                return fail(AgentError::missing(arg.name));
            continue;
        }
        if (arg.type == kPathType) {
            const std::optional<QString> resolved = Grants::permits(value);
            if (!resolved)
                return fail(AgentError::notPermitted(value));
            // The resolved path goes to the program, not the text that was given.
            values.insert(arg.name, *resolved);
        } else if (arg.type == kNumberType) {
            if (!isWholeNumber(value))
                return fail(AgentError::badArgument(arg.name));
            values.insert(arg.name, value);
        } else {
            if (Graphemes::exceeds(value, kTextLimit))
                return fail(AgentError::badArgument(arg.name));
            values.insert(arg.name, value);
        }
    }
    for (auto it = args.cbegin(); it != args.cend(); ++it) {
        if (!declared(tool, it.key()))
            return fail(AgentError::badArgument(it.key()));
    }

    QStringList arguments;
    for (const QString& argTemplate : tool.arguments) {
        const qsizetype open = argTemplate.indexOf(QLatin1String("{{"));
        const qsizetype close = argTemplate.indexOf(QLatin1String("}}"));
        // In "--in={{file}}" open is 5 and close is 11, so the name is the 4 characters from 7.
        // "{{}}" has open 0 and close 2 and is passed as it stands.
        if (open < 0 || close < 0 || open + 2 >= close) {
            arguments.append(argTemplate);
            continue;
        }
        const QString name = argTemplate.sliced(open + 2, close - open - 2);
        // values holds declared names only, so declared() below cannot return null. For the text
        // "-x", the template "{{q}}" is refused but "--q={{q}}" is accepted; a negative number
        // passes in both.
        const auto value = values.constFind(name);
        if (value == values.cend())
            continue; // an argument that was not given: the template goes too
        // A free-text value that would begin an argument must not be taken
        // for an option.
        if (open == 0 && value->startsWith(QLatin1Char('-')) && isFreeText(*declared(tool, name)))
            return fail(AgentError::badArgument(name));
        QString entry = argTemplate;
        entry.replace(QStringLiteral("{{") + name + QStringLiteral("}}"), *value);
        arguments.append(entry);
    }

    ProcessSpec spec { tool.executable, arguments, std::nullopt, timeoutOf(tool) };
    if (tool.workingDirectory) {
        // The tool's own working folder has to be granted too, and the resolved form is used.
        const std::optional<QString> folder = Grants::permits(*tool.workingDirectory);
        if (!folder)
            return fail(AgentError::notPermitted(*tool.workingDirectory));
        spec.workingDirectory = *folder;
    }
    return spec;
}

QCoro::Task<Result<Runner::Args, AgentError>> Runner::run(Tool tool, Args args, Clock* clock)
{
    Result<ProcessSpec, AgentError> spec = prepare(tool, args);
    if (!spec)
        co_return fail(spec.error());
    const ProcessOutcome outcome = co_await ToolProcess::run(std::move(spec).value(), clock);
    if (outcome.startFailure)
        co_return fail(AgentError::notStarted(*outcome.startFailure));
    // A program that fails without error output is reported with its ordinary output instead.
    if (!outcome.succeeded)
        co_return fail(AgentError::failed(outcome.errorOutputEmpty ? outcome.output : outcome.errorOutput));
    co_return Args { { QStringLiteral("output"), outcome.output }, { QStringLiteral("ran"), tool.name } };
}

} // namespace wexa
