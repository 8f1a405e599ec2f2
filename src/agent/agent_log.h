#pragma once

#include <QString>
#include <QTime>

namespace wexa {

// The agent's trace on standard error, one line per event:
// "[wexa-agent] <time of day> <text>". The only trace of the loop's failures.
// The text carries what the service and the tools sent (verbs, ids, failures
// that quote a tool's output or a path): it is kept on its one line.
class AgentLog {
public:
    // Writes the line in one write, so lines of several threads never mix.
    static void line(const QString& text);
    static QByteArray format(const QString& text, const QTime& time);
    // The time in the user's locale's long time style without its zone:
    // hours, minutes and seconds.
    static QString timeOfDay(const QTime& time);
};

} // namespace wexa
