#include "ui/outside_window_title.h"

namespace wexa {

QString outsideWindowTitle(const QString& title)
{
    QString escaped = title;
    escaped.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    return escaped;
}

} // namespace wexa
