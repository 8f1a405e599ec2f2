#pragma once

#include <QString>

namespace wexa {

// Why a tool run failed, with the message the service is told.
class AgentError {
public:
    enum class Kind {
        NotPermitted, // a path outside the granted folders, or a relative program
        Missing, // a required argument without a value
        Unreadable, // the program is not an executable file
        BadArgument, // a value that is not allowed, or an undeclared argument
        Failed, // the program ran and did not succeed; carries its output
        NotStarted, // the program could not be started; carries the system's reason
    };

    static AgentError notPermitted(QString path) { return { Kind::NotPermitted, std::move(path) }; }
    static AgentError missing(QString name) { return { Kind::Missing, std::move(name) }; }
    static AgentError unreadable(QString program) { return { Kind::Unreadable, std::move(program) }; }
    static AgentError badArgument(QString name) { return { Kind::BadArgument, std::move(name) }; }
    static AgentError failed(QString output) { return { Kind::Failed, std::move(output) }; }
    static AgentError notStarted(QString reason) { return { Kind::NotStarted, std::move(reason) }; }

    Kind kind() const { return m_kind; }
    const QString& detail() const { return m_detail; }
    // The text reported to the service. A program's output is cut to its
    // first 400 characters (user-perceived).
    QString message() const;

    friend bool operator==(const AgentError&, const AgentError&) = default;

private:
    AgentError(Kind kind, QString detail)
        : m_kind(kind)
        , m_detail(std::move(detail))
    {
    }

    Kind m_kind;
    QString m_detail;
};

} // namespace wexa
