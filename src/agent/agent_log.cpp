#include "agent/agent_log.h"

#include "core/log_text.h"

#include <QLocale>
#include <QRegularExpression>

#include <unistd.h>

namespace wexa {

QString AgentLog::timeOfDay(const QTime& time)
{
    static const QString pattern = [] {
        QString format = QLocale::system().timeFormat(QLocale::LongFormat);
        // "t" is the zone; the rest is the locale's own order of h, m and s.
        static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
        format.replace(zone, QStringLiteral(" "));
        return format.trimmed();
    }();
    return QLocale::system().toString(time, pattern);
}

QByteArray AgentLog::format(const QString& text, const QTime& time)
{
    return (QStringLiteral("[wexa-agent] ") + timeOfDay(time) + QLatin1Char(' ') + LogText::escaped(text)
        + QLatin1Char('\n'))
        .toUtf8();
}

void AgentLog::line(const QString& text)
{
    const QByteArray bytes = format(text, QTime::currentTime());
    const ssize_t written = ::write(STDERR_FILENO, bytes.constData(), size_t(bytes.size()));
    Q_UNUSED(written); // nothing better to do when standard error is gone
}

} // namespace wexa
