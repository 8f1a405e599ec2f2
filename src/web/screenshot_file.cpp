#include "web/screenshot_file.h"

#include "core/safe_file_name.h"

namespace wexa {

QString ScreenshotFile::name(const QString& host, const QDateTime& time, quint64 serial)
{
    const QDateTime utc = time.toUTC();
    const QString ending = QStringLiteral("-%1Z-%2-%3.png")
                               .arg(utc.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss")),
                                   utc.toString(QStringLiteral("zzz")), QString::number(serial));
    // A host from a parsed address holds no "/" and no control character;
    // the file stays in its folder whatever comes. A long host is shortened
    // so that the name fits the file system.
    return SafeFileName::fitted(host.isEmpty() ? QStringLiteral("page") : host, ending);
}

} // namespace wexa
