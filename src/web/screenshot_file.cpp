#include "web/screenshot_file.h"

namespace wexa {

QString ScreenshotFile::name(const QString& host, const QDateTime& time, quint64 serial)
{
    const QDateTime utc = time.toUTC();
    // A host from a parsed address holds no "/"; the check keeps the file in
    // its folder whatever comes.
    QString stem = host.isEmpty() ? QStringLiteral("page") : host;
    stem.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("%1-%2Z-%3-%4.png")
        .arg(stem, utc.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss")), utc.toString(QStringLiteral("zzz")),
            QString::number(serial));
}

} // namespace wexa
